// The Hinting Control dialog: edits a font's alignment zones and standard stems, its automatic
// hinting switch and the editor's hinting options, and recomputes zones, stems and hints on
// request.
//
// OK stores what the fields hold; values that differ from the font's count as set by hand.
// Cancel puts the font's zones, stems and flags back as they were when the dialog opened,
// whatever was pressed meanwhile. Two things stay: the hints that Rehint made, and the manual
// hint plane, which its box switches at once.
#pragma once

#include "fontdb/geometry/db_records.h"

namespace vm {

/// Runs the dialog for the font; true for OK, false for Cancel. The font is marked modified
/// after OK and after Rehint. A failure inside it puts the font back as Cancel does and passes on.
bool HintingControlDialog(FontHandle font);

}  // namespace vm
