// The freehand tool: a stroke sampled while the button is held, previewed as it goes, and at
// the release fitted with cubic curves into a new open path of the active plane. By the pen
// settings the path stays a line, is stroked with a calligraphic nib, or is expanded into an
// outline whose width follows the pen: the pressure of a tablet pen when there is one and
// pressure is on, otherwise the Left and Right arrow keys, which lower and raise a simulated
// pressure while the stroke is drawn.
#pragma once

#include <cstdint>
#include <optional>

namespace vm {

class OutlineWindow;

/// Pressure runs from 0 to this many steps, whatever the pen reports.
inline constexpr int16_t kPressureSteps = 64;
/// An arrow key held moves the simulated pressure by this many steps per sample.
inline constexpr int16_t kSimulatedPressureStep = 2;
/// Sample coordinates are font units times this.
inline constexpr int16_t kSampleScale = 4;

/// The pen width for the next sample, in font units, by the pen settings. `pressure` is the
/// pen's (0 to 1), or nothing without a pen; the keys move the simulated pressure otherwise.
int16_t ReadPenWidth(std::optional<double> pressure, bool leftHeld, bool rightHeld);
/// The pressure the arrow keys simulate, carried from stroke to stroke.
int16_t SimulatedPressure();
void SetSimulatedPressure(int16_t steps);

void FreehandMouse(OutlineWindow& window);

}  // namespace vm
