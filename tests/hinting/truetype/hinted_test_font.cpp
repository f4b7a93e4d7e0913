/*
 * Turns a few characters into a TrueType font file held in memory, hinted by the generator.
 * Control values and the font-wide programs come first and share one TTHintingWork with the
 * glyphs. Each character is then converted to quadratic curves, copied into a Glyph and handed to
 * the generator as a TTGlyphRecord to receive its instructions. Tables that depend on all glyphs,
 * such as maxp, are written after that loop, and Assemble joins everything into one file.
 */
#include "hinted_test_font.h"

#include <algorithm>
#include <map>
#include <string>

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "foundation/bytes.h"
#include "hinting/truetype/truetype_hinting.h"
#include "hinting/truetype/tt_glyph_record.h"

namespace vm::testing {
namespace {

// A default Glyph has no points and stands for an empty glyph.
struct Glyph {
    std::vector<TTGlyphPoint> points;
    std::vector<uint16_t> ends;
    std::vector<uint8_t> instructions;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint16_t advance = 0;
};

/// The quadratic character's closed contours as TrueType points: each piece gives its start on
/// the curve (with the analysis marks) and its control point off it unless the piece is straight.
Glyph GlyphFromQuadratic(CharHandle q) {
    Glyph g;
    for (uint16_t e = 0; e < q->elementCount; ++e) {
        const MemHandle path = CharElement(q, e);
        // Other elements, and contours of fewer than two points, leave no trace, so the result may
        // have no points.
        if (GetElementKind(path) != ElementKind::ClosedPath || PathPointCount(path) < 2) continue;
        for (const PathPoint& p : PathPoints(path)) {
            // y changes sign because the character has it growing downwards and TrueType upwards.
            g.points.push_back({static_cast<uint8_t>(p.flags.bits() | kTTOnCurve), 0, p.pos.x,
                                static_cast<int16_t>(-p.pos.y)});
            if (p.in != p.pos) g.points.push_back({0, 0, p.in.x, static_cast<int16_t>(-p.in.y)});
        }
        // TrueType stores the index of a contour's last point, not a count: contours of 4 and 3
        // points give 3 and 6.
        g.ends.push_back(static_cast<uint16_t>(g.points.size() - 1));
    }
    if (g.points.empty()) return g;
    g.xMin = g.xMax = g.points[0].x;
    g.yMin = g.yMax = g.points[0].y;
    for (const TTGlyphPoint& p : g.points) {
        g.xMin = std::min(g.xMin, p.x);
        g.xMax = std::max(g.xMax, p.x);
        g.yMin = std::min(g.yMin, p.y);
        g.yMax = std::max(g.yMax, p.y);
    }
    return g;
}

MemHandle RecordOf(const Glyph& g) {
    // Cleared memory leaves the instructions handle null until the generator fills it, which the
    // caller tests. The caller also disposes of the record.
    const MemHandle h = NewHandleClear(sizeof(TTGlyphRecord));
    const MemHandle ends = NewHandleFromData(
        {reinterpret_cast<const uint8_t*>(g.ends.data()), g.ends.size() * sizeof(uint16_t)});
    const MemHandle points = NewHandleFromData({reinterpret_cast<const uint8_t*>(g.points.data()),
                                                g.points.size() * sizeof(TTGlyphPoint)});
    TTGlyphRecord& r = *Handle<TTGlyphRecord>(h);
    r.numberOfContours = static_cast<int16_t>(g.ends.size());
    r.xMin = g.xMin, r.yMin = g.yMin, r.xMax = g.xMax, r.yMax = g.yMax;
    r.endPoints = ends;
    r.pointCount = static_cast<uint16_t>(g.points.size());
    r.points = points;
    return h;
}

std::vector<uint8_t> GlyfEntry(const Glyph& g) {
    ByteWriter w;
    // An empty glyph takes no bytes, so the loca offsets on either side of it come out equal.
    if (g.points.empty()) return {};
    w.i16be(static_cast<int16_t>(g.ends.size()));
    for (int16_t v : {g.xMin, g.yMin, g.xMax, g.yMax}) w.i16be(v);
    for (uint16_t e : g.ends) w.u16be(e);
    w.u16be(static_cast<uint16_t>(g.instructions.size()));
    for (uint8_t b : g.instructions) w.u8(b);
    // The analysis marks use bits that mean other things in the file, such as short coordinates
    // and repeats, so they are masked off: 0xE1 becomes 1.
    for (const TTGlyphPoint& p : g.points) w.u8(p.flags & kTTOnCurve);  // 16-bit deltas
    int16_t last = 0;
    // Each value is the distance from the previous point, the first from 0: x values 100, 100, 180
    // become 100, 0, 80.
    for (const TTGlyphPoint& p : g.points) w.i16be(static_cast<int16_t>(p.x - last)), last = p.x;
    last = 0;
    for (const TTGlyphPoint& p : g.points) w.i16be(static_cast<int16_t>(p.y - last)), last = p.y;
    std::vector<uint8_t> bytes = w.take();
    while (bytes.size() % 4) bytes.push_back(0);
    return bytes;
}

uint32_t Tag(const char* t) {
    // The name must have four characters, which is why that of the cvt table ends in a space. The
    // casts to uint8_t keep a negative char from spreading its sign over the higher bytes.
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
           uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

// The map keeps its keys sorted, and the table directory has to list the tags in that order.
std::vector<uint8_t> Assemble(const std::map<std::string, std::vector<uint8_t>>& tables) {
    ByteWriter w;
    const auto n = static_cast<uint16_t>(tables.size());
    // Finds the greatest power of two not above the table count, and its exponent. For 9 tables
    // they are 8 and 3, so the header gets 128, 3 and 144 - 128 = 16.
    uint16_t power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    w.u32be(0x00010000);
    w.u16be(n);
    w.u16be(static_cast<uint16_t>(power * 16));
    w.u16be(log);
    w.u16be(static_cast<uint16_t>(n * 16 - power * 16));
    uint32_t offset = 12 + 16u * n;
    for (const auto& [tag, bytes] : tables) {
        w.u32be(Tag(tag.c_str()));
        w.u32be(0);
        w.u32be(offset);
        w.u32be(static_cast<uint32_t>(bytes.size()));
        // The directory states the true length, but the offset moves on in steps of 4 to match the
        // padding added below: 30 bytes advance it by 32.
        offset += static_cast<uint32_t>((bytes.size() + 3) & ~size_t{3});
    }
    std::vector<uint8_t> file = w.take();
    for (const auto& [tag, bytes] : tables) {
        file.insert(file.end(), bytes.begin(), bytes.end());
        while (file.size() % 4) file.push_back(0);
    }
    return file;
}

}  // namespace

std::vector<uint8_t> BuildHintedTestFont(FontHandle font, const std::vector<uint16_t>& codes,
                                         uint32_t generatorFlags) {
    TTHintingWork work(generatorFlags);
    std::map<std::string, std::vector<uint8_t>> tables;
    // Without either of the two lowest bits the font gets no control values from the generator and
    // no fpgm.
    const uint32_t hints = generatorFlags & 3u;
    if (hints) {
        BuildTTControlValues(font, work);
        tables["fpgm"] = WriteTTFontProgram(work);
    }
    std::vector<uint8_t> prep = WriteTTPrepProgram(work);
    if (!prep.empty()) tables["prep"] = prep;

    // Glyph 0 is an empty one, so codes[i] becomes glyph i + 1.
    std::vector<Glyph> glyphs(1);
    for (uint16_t code : codes) {
        const HeldChar ch(font, code);
        MemHandle q = MakeTrueTypeGlyph(ch.get(), work);
        Glyph g = GlyphFromQuadratic(CharHandle(q));
        g.advance = static_cast<uint16_t>(ch->width);
        // g has its own copy of the points by now, so the converted character can go.
        UnlinkAndFreeChar({}, CharHandle(q));
        if (!g.points.empty()) {
            MemHandle record = RecordOf(g);
            WriteTTGlyphInstructions(work, record);
            const TTGlyphRecord r = *Handle<TTGlyphRecord>(record);
            if (r.instructions) {
                // The bytes are copied out before the record that refers to them is disposed of.
                const uint8_t* bytes = DerefHandle(r.instructions);
                g.instructions.assign(bytes, bytes + r.instructionLength);
            }
            DisposeTTGlyphRecord(record);
        }
        glyphs.push_back(std::move(g));
    }

    const std::vector<int16_t> cvt = work.controlValues();
    if (!cvt.empty()) {
        ByteWriter w;
        for (int16_t v : cvt) w.i16be(v);
        tables["cvt "] = w.take();
    }
    ByteWriter glyf, loca, hmtx;
    uint16_t maxPoints = 0, maxContours = 0;
    for (const Glyph& g : glyphs) {
        // The offset is taken before the glyph is appended. One more follows the loop to mark the
        // end of the last glyph, so loca has one entry more than there are glyphs.
        loca.u32be(static_cast<uint32_t>(glyf.size()));
        for (uint8_t b : GlyfEntry(g)) glyf.u8(b);
        hmtx.u16be(g.advance);
        hmtx.i16be(g.xMin);
        maxPoints = std::max<uint16_t>(maxPoints, static_cast<uint16_t>(g.points.size()));
        maxContours = std::max<uint16_t>(maxContours, static_cast<uint16_t>(g.ends.size()));
    }
    loca.u32be(static_cast<uint32_t>(glyf.size()));
    tables["glyf"] = glyf.take();
    tables["loca"] = loca.take();
    tables["hmtx"] = hmtx.take();

    // Read after the glyph loop, so that the needs of all the programs are in it.
    const TTMaxpNeeds& needs = work.maxpNeeds();
    ByteWriter maxp;
    maxp.u32be(0x00010000);
    maxp.u16be(static_cast<uint16_t>(glyphs.size()));
    maxp.u16be(maxPoints);
    maxp.u16be(maxContours);
    maxp.u16be(0);
    maxp.u16be(0);
    maxp.u16be(std::max<uint16_t>(1, needs.maxZones));
    maxp.u16be(needs.maxTwilightPoints);
    maxp.u16be(64);  // storage
    maxp.u16be(10);  // function definitions
    maxp.u16be(needs.maxInstructionDefs);
    maxp.u16be(needs.maxStackElements);
    maxp.u16be(needs.maxSizeOfInstructions);
    maxp.u16be(1);
    maxp.u16be(1);
    tables["maxp"] = maxp.take();

    ByteWriter head;
    head.u32be(0x00010000);
    head.u32be(0x00010000);
    head.u32be(0);
    head.u32be(0x5F0F3CF5);
    head.u16be(0x000B);  // baseline and left sidebearing at 0, integer scaling
    head.u16be(static_cast<uint16_t>(font->em));
    for (int i = 0; i < 4; ++i) head.u32be(0);  // dates
    for (int16_t v : {int16_t(-1000), int16_t(-1000), int16_t(3000), int16_t(3000)}) head.i16be(v);
    head.u16be(0);
    head.u16be(8);
    head.i16be(2);
    head.i16be(1);  // long offsets
    head.i16be(0);
    tables["head"] = head.take();

    ByteWriter hhea;
    hhea.u32be(0x00010000);
    hhea.i16be(font->ascent);
    // The font holds descent as a positive distance, while hhea wants a negative height below the
    // baseline.
    hhea.i16be(static_cast<int16_t>(-font->descent));
    hhea.i16be(0);
    hhea.u16be(3000);
    for (int i = 0; i < 3; ++i) hhea.i16be(0);
    hhea.i16be(1);
    hhea.i16be(0);
    hhea.i16be(0);
    for (int i = 0; i < 4; ++i) hhea.i16be(0);
    hhea.i16be(0);
    // hmtx has a full advance and side bearing for each glyph, so this equals the glyph count.
    hhea.u16be(static_cast<uint16_t>(glyphs.size()));
    tables["hhea"] = hhea.take();
    return Assemble(tables);
}

}  // namespace vm::testing
