// The Display Control dialog and Show points.
#include "outlinewin/display_control.h"

#include "docwin/documents.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/preferences.h"
#include "resources/dialogs/display_control_dialog_ids.h"

namespace vm {
namespace {

constexpr int32_t kNoButton = -1;

}  // namespace

bool DisplayControlDialog(DisplaySettings& settings) {
    using namespace display_items;
    const DialogItemsScope table;
    const auto plane = static_cast<int32_t>(settings.drawingPlane);
    const bool onHints = settings.drawingPlane == DrawingPlane::Hints;
    AddDialogRadioGroup(kDrawForeground, kDrawGuidelines, onHints ? kNoButton : plane - 1);
    for (const auto& [id, on] : {std::pair{kShowForeground, settings.showForeground},
                                 std::pair{kShowBackground, settings.showBackground},
                                 std::pair{kShowGuidelines, settings.showGuidelines},
                                 std::pair{kShowBcpLines, settings.showBcpLines}})
        AddDialogItem(id, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                      CheckBoxValue(on));
    AddDialogRadioGroup(kLargePoints, kNoPoints, settings.showPoints ? settings.pointSize : 2);
    AddDialogButton(kShowAll, [](DialogWindow& dialog, int32_t) {
        for (const ControlId id : {kShowForeground, kShowBackground, kShowGuidelines})
            dialog.setCheckState(id, CheckState::Checked);
        return true;
    });
    if (!RunDialog(kDisplayControlDialog)) return false;
    const int32_t drawn = GetDialogItemValue(kDrawForeground);
    if (drawn >= kDrawForeground && drawn <= kDrawGuidelines)
        settings.drawingPlane = static_cast<DrawingPlane>(drawn - kDrawForeground + 1);
    settings.showForeground = GetDialogItemValue(kShowForeground) != 0;
    settings.showBackground = GetDialogItemValue(kShowBackground) != 0;
    settings.showGuidelines = GetDialogItemValue(kShowGuidelines) != 0;
    settings.showBcpLines = GetDialogItemValue(kShowBcpLines) != 0;
    const int32_t points = GetDialogItemValue(kLargePoints);
    settings.showPoints = points != kNoPoints;
    if (points == kLargePoints || points == kSmallPoints)
        settings.pointSize = static_cast<int16_t>(points - kLargePoints);
    return true;
}

void ApplyDisplaySettings(OutlineWindow& window, const DisplaySettings& settings) {
    window.pointMarkerSize = settings.pointSize;
    window.savedPointMarkerSize = settings.pointSize;
    Prefs().pointSize = settings.pointSize;
    Prefs().showPoints = settings.showPoints;
    Prefs().showBCPLines = settings.showBcpLines ? 1 : 0;
    ViewFlags flags;
    if (settings.showForeground) flags.set(ViewFlag::ForegroundVisible);
    if (settings.showBackground) flags.set(ViewFlag::BackgroundVisible);
    if (settings.showGuidelines) flags.set(ViewFlag::GuidelineVisible | ViewFlag::WidthLine);
    if (settings.showPoints) flags.set(ViewFlag::PointMarkers | ViewFlag::BasepointMarker);
    window.viewFlags = flags;
    window.drawingPlane = settings.drawingPlane;
    window.applyDrawingPlane();
}

void DisplayControlCmd(OutlineWindow& window) {
    DisplaySettings settings{
        .drawingPlane = window.drawingPlane,
        .showForeground = window.viewFlags.has(ViewFlag::ForegroundVisible),
        .showBackground = window.viewFlags.has(ViewFlag::BackgroundVisible),
        .showGuidelines = window.viewFlags.has(ViewFlag::GuidelineVisible),
        .pointSize = window.pointMarkerSize,
        .showPoints = window.viewFlags.has(ViewFlag::PointMarkers),
        .showBcpLines = Prefs().showBCPLines != 0,
    };
    if (DisplayControlDialog(settings)) ApplyDisplaySettings(window, settings);
}

void ToggleShowPoints(OutlineWindow& window) {
    const bool on = !window.viewFlags.has(ViewFlag::PointMarkers);
    window.viewFlags.set(ViewFlag::PointMarkers, on);
    Prefs().showPoints = on;
    window.invalidatePane();
    if (window.activePlane) {
        SetBroadcastSender(&window);
        BroadcastCharChanged(window.font(), window.activePlane.raw(), kWholeCharArea,
                             ChangeFlag::Outline);
    }
}

}  // namespace vm
