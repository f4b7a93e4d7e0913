// The Trace Tool dialog.
#include "outline/trace_dialog.h"

#include "foundation/dialog/dialog_engine.h"
#include "foundation/preferences.h"
#include "outline/trace.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

// The buttons run from the tightest fit to the loosest, the settings the other way.
int32_t ButtonIndex(int32_t tightness) {
    return static_cast<int32_t>(CurveTightness::Tight) -
           std::clamp(tightness, static_cast<int32_t>(CurveTightness::Loose),
                      static_cast<int32_t>(CurveTightness::Tight));
}

}  // namespace

bool TraceToolDialog() {
    Preferences& prefs = Prefs();
    const DialogItemsScope items;
    AddDialogRadioGroup(kTraceTightButton, kTraceLooseButton, ButtonIndex(prefs.curveTightness));
    if (!RunDialog(kTraceToolDialog)) return false;
    prefs.curveTightness = static_cast<int32_t>(CurveTightness::Tight) -
                           (GetDialogItemValue(kTraceTightButton) - kTraceTightButton);
    return true;
}

}  // namespace vm
