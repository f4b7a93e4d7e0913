// The TrueType hinting as the writer calls it.
#include "hinting/truetype/truetype_hinting.h"

#include <algorithm>

#include "hinting/truetype/glyph_instructions.h"
#include "hinting/truetype/glyph_preparation.h"
#include "hinting/truetype/tt_glyph_record.h"
#include "hinting/truetype/tt_hinting_state.h"
#include "hinting/truetype/tt_programs.h"

namespace vm {

// Carries one generation's state from call to call. BuildTTControlValues fills the control values
// that the control program and the glyph programs read later, so it has to come first.
// MakeTrueTypeGlyph then leaves a glyph's stems and diagonals in the state, and
// WriteTTGlyphInstructions must run before the next glyph overwrites them. The maxp needs are
// handed to the program builders, which raise them as they go.
TTHintingWork::TTHintingWork(uint32_t generatorFlags) : state_(std::make_unique<State>()) {
    state_->generatorFlags = generatorFlags;
}

TTHintingWork::~TTHintingWork() = default;

uint32_t TTHintingWork::generatorFlags() const { return state_->generatorFlags; }

std::vector<int16_t> TTHintingWork::controlValues() const {
    std::vector<int16_t> values;
    values.reserve(state_->controlValues.size());
    for (const ControlValue& v : state_->controlValues) values.push_back(v.value);
    return values;
}

const TTMaxpNeeds& TTHintingWork::maxpNeeds() const { return state_->maxp; }

void BuildTTControlValues(FontHandle font, TTHintingWork& work) {
    TTHintingWork::State& s = work.state();
    s.unitsPerEm = font->em;
    FontControlValues values = BuildFontControlValues(font, s.stems, s.diagonals, s.generatorFlags);
    s.controlValues = std::move(values.list);
    // The references are indices into the list stored just above, so the two must be replaced
    // together.
    s.references = values.references;
    s.heightTolerance = values.heightTolerance;
}

std::vector<uint8_t> WriteTTFontProgram(TTHintingWork& work) {
    return BuildFontProgram(work.state().maxp);
}

std::vector<uint8_t> WriteTTPrepProgram(TTHintingWork& work) {
    TTHintingWork::State& s = work.state();
    return BuildControlProgram(s.controlValues, s.references, s.generatorFlags, s.maxp);
}

MemHandle MakeTrueTypeGlyph(CharHandle character, TTHintingWork& work) {
    TTHintingWork::State& s = work.state();
    // Drops the previous glyph's diagonals before the conversion can add its own.
    s.diagonals.clear();
    return MakeQuadraticGlyph(character, s.stems, s.diagonals, s.generatorFlags).release().raw();
}

namespace {

GlyphOutline ReadGlyphOutline(MemHandle glyphRecord) {
    const TTGlyphRecord record = *Handle<TTGlyphRecord>(glyphRecord);
    GlyphOutline glyph;
    glyph.yMin = record.yMin;
    glyph.yMax = record.yMax;
    if (record.numberOfContours <= 0 || !record.points || !record.endPoints) return glyph;
    // The smaller of the stated count and the handle's entries keeps the copy inside the array: a
    // count of 40 over 32 entries copies 32.
    const size_t pointCount =
        std::min<size_t>(record.pointCount, Handle<TTGlyphPoint>(record.points).count());
    const size_t contourCount = std::min<size_t>(static_cast<size_t>(record.numberOfContours),
                                                 Handle<uint16_t>(record.endPoints).count());
    const TTGlyphPoint* points = Handle<TTGlyphPoint>(record.points).get();
    glyph.points.assign(points, points + pointCount);
    // Fetched after the points are copied and used at once, because handle contents can move at an
    // allocation.
    const uint16_t* ends = Handle<uint16_t>(record.endPoints).get();
    glyph.endPoints.assign(ends, ends + contourCount);
    return glyph;
}

}  // namespace

void WriteTTGlyphInstructions(TTHintingWork& work, MemHandle glyphRecord) {
    TTHintingWork::State& s = work.state();
    const GlyphOutline glyph = ReadGlyphOutline(glyphRecord);
    const GlyphProgramInputs inputs{s.stems,           s.diagonals,  s.controlValues, s.references,
                                    s.heightTolerance, s.unitsPerEm, s.generatorFlags};
    const std::optional<std::vector<uint8_t>> program = BuildGlyphProgram(glyph, inputs, s.maxp);
    // Without a program the record keeps the instructions and the length it had.
    if (!program) return;
    // Allocated before the record is dereferenced, since the allocation may move the record. The
    // old handle is freed last, when the record no longer refers to it.
    const MemHandle bytes = NewHandleFromData(*program);
    Handle<TTGlyphRecord> record(glyphRecord);
    MemHandle old = record->instructions;
    record->instructions = bytes;
    record->instructionLength = static_cast<uint16_t>(program->size());
    DisposeHandleAndClear(old);
}

}  // namespace vm
