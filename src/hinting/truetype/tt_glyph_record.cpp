// Disposal of a TrueType glyph record and the arrays it owns.
#include "hinting/truetype/tt_glyph_record.h"

namespace vm {

void DisposeTTGlyphRecord(MemHandle& record) {
    if (!record) return;
    // A copy, so that no reference into the record outlives a disposal.
    TTGlyphRecord glyph = *Handle<TTGlyphRecord>(record);
    DisposeHandleAndClear(record);
    if (glyph.numberOfContours < 0) return;
    DisposeHandleAndClear(glyph.endPoints);
    DisposeHandleAndClear(glyph.points);
    DisposeHandleAndClear(glyph.instructions);
}

}  // namespace vm
