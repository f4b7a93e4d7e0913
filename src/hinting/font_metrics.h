// The font-wide metrics that every PostScript output needs, measured from the characters.
//
// One pass over the font gives its bounding box, its glyph count, the descender (from "p") and
// the automatic alignment zones, from which come the cap height, x-height and ascender, the eight
// BlueValues at 1000 units per em and BlueScale. Zones the letters make too tall (more than
// 44 units per 1000 em) are narrowed around their mean; a few corrections keep every zone above
// the previous one and at least one unit high.
#pragma once

#include <array>
#include <cstdint>

#include "fontdb/geometry/db_records.h"

namespace vm {

/// The eight BlueValues, pairs (low, high) at 1000 units per em, y up: the baseline zone, then
/// the x-height, cap-height and ascender zones.
using BlueValueSet = std::array<int16_t, 8>;

/// Characters beyond this many units from the origin in any direction are reported.
inline constexpr int16_t kCharacterExtentLimit = 8000;

/// Computes and stores the font's bounding box, glyph count, cap height, x-height, ascender,
/// descender and BlueScale, and its BlueValues unless the designer set them (the hand-set flag
/// with a first value that is set). A character beyond the extent limit asks whether to go on;
/// Cancel raises the silent failure.
void PrepareFontMetrics(FontHandle font);

/// The depth of a flex at this em: 6 units per 1000 em, rounded.
int16_t FlexLimitFor(int16_t em);

/// Copies the eight values into the font (`intoFont`) or out of it.
void CopyBlueValues(FontHandle font, BlueValueSet& values, bool intoFont);

/// The font's BlueValues, computed first when they are not set.
BlueValueSet CurrentBlueValues(FontHandle font);

}  // namespace vm
