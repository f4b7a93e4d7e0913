// Correcting path directions, and the filled area of a character as a region.
//
// After correction every path starts at its rightmost point, outer closed paths run clockwise on
// the screen and holes counter-clockwise, and outer paths come before the paths nested in them.
// Nesting is found with regions of the paths drawn at about 200 units to the em, which keeps the
// pairwise tests cheap.
#pragma once

#include <optional>

#include "fontdb/geometry/db_records.h"
#include "platform/draw/region.h"

namespace vm {

/// One em spans about this many region units in the nesting test.
inline constexpr uint16_t kRegionUnitsPerEm = 200;

/// Restarts, reverses and reorders the character's paths into canonical form. Polls for
/// cancellation, which ends it with the silent failure; any other failure is raised as
/// CannotCorrectDirection. What was done before a failure stays done.
void CorrectPathDirections(FontHandle font, CharHandle ch);

/// Adds one element's filled area (a closed path, or a part's character through the part's
/// matrix) to the region. `m` places the element, for parts met inside parts.
void AddElementToRegion(FontHandle font, MemHandle element, Region& region, bool evenOdd,
                        const AffineMatrix& m, int depth = 0);

/// The even-odd area of one path through the current render state, as the region of its
/// polygons; none when they hold three points or fewer. The render path is left empty.
std::optional<Region> PathToRegion(MemHandle path);

}  // namespace vm
