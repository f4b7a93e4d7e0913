/*
 * Walks the codes in ascending order, unpacking a block's custom names when its first code comes
 * up and falling back to default names.
 */
#include "fontdb/glyph_names_below.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/handle_string_list.h"

namespace vm {

std::vector<NameResult> GetGlyphNamesBelow(FontHandle font, uint32_t count) {
    count = std::min(count, kGlyphNameCodes);
    std::vector<NameResult> names;
    names.reserve(count);
    std::vector<std::string> custom;  // of the block that holds `code`
    for (uint32_t code = 0; code < count; ++code) {
        const uint32_t slot = code % kGlyphNamesPerBlock;
        // Code 256 is slot 0 of block 1, so the list is replaced there.
        if (slot == 0) {
            const MemHandle block =
                font ? font->glyphNameBlocks[code / kGlyphNamesPerBlock] : MemHandle{};
            custom = block ? GetHandleListStrings(block) : std::vector<std::string>{};
        }
        // The list may end before slot 255; each slot is visited once, so its string can be moved
        // out.
        if (slot < custom.size() && !custom[slot].empty())
            names.push_back({std::move(custom[slot]), NameOrigin::Stored});
        else
            names.push_back(GetGlyphName(FontHandle{}, code));  // the code's default name
    }
    return names;
}

}  // namespace vm
