// The grid-fitting set-up of one character; see char_grid_fit.h.
#include "raster/char_grid_fit.h"

#include <vector>

#include "fontdb/geometry/path_bounds.h"
#include "fontdb/hint_table.h"
#include "raster/scan_converter.h"

namespace vm {
namespace {

// Keeps the hints in list order, which matters to GridFitTable::Build: it places stems one after
// another, so an edge shared by two stems keeps the pixel the earlier one gave it, and once the
// axis is full a stem needing new edges is left out.
std::vector<StemEdges> CharStems(FontHandle font, CharHandle ch, HintList list) {
    std::vector<StemEdges> stems;
    for (const StemHint& hint : GetCharHints(font, ch, list)) {
        stems.push_back({hint.edge1, hint.edge2, hint.width});
    }
    return stems;
}

}  // namespace

bool RasterSetupGridFit(FontHandle font, CharHandle ch, Fixed sx, Fixed sy, int16_t gx,
                        int16_t gy) {
    FontRect bounds;
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    const std::vector<StemEdges> vertical = CharStems(font, ch, HintList::Vertical);
    const std::vector<StemEdges> horizontal = CharStems(font, ch, HintList::Horizontal);
    // The source holds only spans over the two vectors, so both must stay alive and unchanged
    // until SetupScanConverter returns.
    const GridFitSource source{.bounds = bounds,
                               .verticalStems = vertical,
                               .horizontalStems = horizontal,
                               .xHeight = GetXHeight(font),
                               .ascent = font->ascent,
                               .descent = font->descent};
    return SetupScanConverter(source, sx, sy, gx, gy);
}

}  // namespace vm
