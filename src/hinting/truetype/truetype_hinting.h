// What the TrueType writer asks of the hinting: the quadratic form of each glyph with its stems,
// the control values, and the instruction programs of the font and of each glyph.
//
// Hinting produces program bytes and says what they need of the maxp table; the writer adds the
// tables to its image. One TTHintingWork lives for one generation and is passed to every call, in
// this order: BuildTTControlValues, WriteTTFontProgram and WriteTTPrepProgram once; then for every
// glyph MakeTrueTypeGlyph, and WriteTTGlyphInstructions on the record built from its result.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/font.h"
#include "foundation/handle.h"

namespace vm {

/// The generator flags that the hinting reads (the TrueType flags of the Generate Fonts dialog).
enum class TTGeneratorFlag : uint32_t {
    StemHints = 0x001,
    DiagonalHints = 0x002,
    ScanType1 = 0x008,
    ScanType0 = 0x010,
    SimplifiedHinting = 0x200,
};

/// What the generated programs need of maxp; the writer raises its table's fields to these.
struct TTMaxpNeeds {
    uint16_t maxZones = 1;
    uint16_t maxTwilightPoints = 0;
    uint16_t maxStackElements = 0;
    uint16_t maxSizeOfInstructions = 0;
    uint16_t maxInstructionDefs = 0;
};

/// The state of one generation: the glyph's stem set and diagonal stems (overwritten for each
/// glyph), the font's control values and their reference indices, and the maxp needs so far.
class TTHintingWork {
public:
    explicit TTHintingWork(uint32_t generatorFlags);
    ~TTHintingWork();
    TTHintingWork(const TTHintingWork&) = delete;
    TTHintingWork& operator=(const TTHintingWork&) = delete;

    uint32_t generatorFlags() const;
    /// The 'cvt ' table's values in order; empty when there are none.
    std::vector<int16_t> controlValues() const;
    const TTMaxpNeeds& maxpNeeds() const;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

/// Fills the control values and their references from every character of the font.
void BuildTTControlValues(FontHandle font, TTHintingWork& work);
/// The bytes of the fpgm table.
std::vector<uint8_t> WriteTTFontProgram(TTHintingWork& work);
/// The bytes of the prep table; raises the maxp needs.
std::vector<uint8_t> WriteTTPrepProgram(TTHintingWork& work);
/// A new character, linked into no font and owned by the caller, holding the TrueType form of
/// `character`: quadratic contours and the character's parts. Fills the work's stem set and
/// diagonal stems for this glyph.
MemHandle MakeTrueTypeGlyph(CharHandle character, TTHintingWork& work);
/// Sets the instructions of a simple glyph's record (see tt_glyph_record.h) built from the
/// result of MakeTrueTypeGlyph; raises the maxp needs.
void WriteTTGlyphInstructions(TTHintingWork& work, MemHandle glyphRecord);

}  // namespace vm
