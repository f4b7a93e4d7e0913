// Setting the scan converter up for one character of a font: its bounds, its stem hints and the
// font's vertical metrics go into the grid-fitting table.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "foundation/fixed.h"

namespace vm {

/// Builds the grid-fitting table of the character at sx, sy (`Fixed` pixels per font unit) with
/// the offset gx, gy (see scan_converter.h). Declines, leaving grid fitting not set up, when a
/// scale is above 1.0. Finding the character's hints may run the automatic hinting.
bool RasterSetupGridFit(FontHandle font, CharHandle ch, Fixed sx, Fixed sy, int16_t gx, int16_t gy);

}  // namespace vm
