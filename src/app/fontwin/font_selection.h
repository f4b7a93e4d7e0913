// The selection of the font window: the selected codes are slot flags of the font, with the
// first and last selected code kept beside them (kNoSelection when nothing is selected).
//
// Every command of the font window walks the selection in ascending order.
#pragma once

#include <cstdint>

#include "fontdb/font.h"

namespace vm {

/// Selects or deselects one code and has its cell drawn again; nothing for a code beyond the
/// slots or one already in that state. The first and last codes are not touched.
void SetCodeSelected(FontHandle font, bool selected, uint16_t code);
/// Selecting all also sets the range to every slot; deselecting leaves the range as it was.
void SetAllSelected(FontHandle font, bool selected);
/// Sets the first and last selected codes from the slot flags.
void UpdateSelectionRange(FontHandle font);
bool HasSelection(FontHandle font);

/// A walk over the selected codes, from the first selected code up to the last one as it was
/// when the walk began.
class SelectionWalk {
public:
    explicit SelectionWalk(FontHandle font);
    /// The next selected code; false at the end.
    bool next(uint16_t& code);

private:
    FontHandle font_;
    int32_t cursor_;
    int32_t last_;
};

}  // namespace vm
