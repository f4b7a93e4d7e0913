// The freehand tool's setup dialog, opened from the tool strip: the curve fit, the pen options
// and widths, and the cap and join of expanded strokes, all kept in the preferences.
#pragma once

#include <cstdint>

namespace vm {

class OutlineWindow;

/// The pen options of the preferences.
inline constexpr int32_t kPenPressureBit = 1;
inline constexpr int32_t kPenCalligraphicBit = 2;

/// The tool strip's picture of the freehand tool, by the pen options: 0 the calligraphic pen
/// (whether pressure is on or not), 2 the pressure pen, 1 the plain one.
int16_t FreehandIconFor(int32_t pressureOn);

/// What the dialog did to the preferences.
enum class PenSetupResult : uint8_t {
    Cancelled,
    /// OK, with the cap or the join at most changed.
    StrokeEndsOnly,
    /// OK, with the fit, a pen option, a width or the angle changed.
    PenChanged,
};

/// Runs the dialog on the pen settings of the preferences; OK stores what was changed.
PenSetupResult EditPenSettings();

/// The dialog for a window: when the pen changed, the window's freehand picture follows it.
void FreehandSetupDialog(OutlineWindow& window);

}  // namespace vm
