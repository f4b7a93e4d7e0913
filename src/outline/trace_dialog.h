// The Trace Tool dialog: how tightly traced curves follow the pixels.
#pragma once

namespace vm {

/// Runs the dialog on the CurveTightness preference; OK stores the choice. True on OK.
bool TraceToolDialog();

}  // namespace vm
