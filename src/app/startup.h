// The editor's run: start-up behind the splash, the frame, the file named on the command line,
// the event loop, and shut-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

class Desktop;

/// Sizes that follow the screen: a larger interface on screens wider than 800 pixels, unless
/// the preferences ask for the small one.
struct UiMetrics {
    float uiScale = 1.0F;
    int16_t toolCellSize = 18;
    int16_t gridCellWidth = 33;
    int16_t labelFontHeight = 9;
    int16_t buttonTextMargin = 20;
    int16_t buttonGap = 8;
    bool operator==(const UiMetrics&) const = default;
};

UiMetrics ChooseUiMetrics(int32_t screenWidth, bool scaleToScreenResolution);
/// The sizes in force.
UiMetrics& Ui();

/// True when the display shows only black and white.
bool IsTwoColourDisplay();

/// The path named on the command line: all arguments, joined by spaces; empty for none.
std::string CommandLinePath(const std::vector<std::string>& arguments);

/// Runs the editor on the desktop and returns the program's exit status: 0 after a normal end,
/// non-zero when start-up failed (after telling the user).
int RunEditor(Desktop& desktop, const std::vector<std::string>& arguments);

}  // namespace vm
