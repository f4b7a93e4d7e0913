// View > Display control: which plane the outline window draws on, which planes it shows and how
// it marks points; and Point > Show points.
#pragma once

#include <cstdint>

#include "outlinewin/outline_window.h"

namespace vm {

/// What Display Control shows and gives back.
struct DisplaySettings {
    DrawingPlane drawingPlane = DrawingPlane::Foreground;
    bool showForeground = true;
    bool showBackground = true;
    bool showGuidelines = true;
    /// 0 large, 1 small.
    int16_t pointSize = 0;
    bool showPoints = true;
    bool showBcpLines = true;
};

/// The dialog; true on OK with `settings` changed. While the hint plane is drawn on, none of the
/// three plane buttons is checked, and OK with none checked keeps the hint plane.
bool DisplayControlDialog(DisplaySettings& settings);

/// The command: the window's settings into the dialog and, on OK, back into the window.
void DisplayControlCmd(OutlineWindow& window);
/// Applies settings as OK does: the width line follows the guideline plane and the basepoint
/// marker the point markers.
void ApplyDisplaySettings(OutlineWindow& window, const DisplaySettings& settings);

void ToggleShowPoints(OutlineWindow& window);

}  // namespace vm
