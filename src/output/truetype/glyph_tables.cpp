// The glyph step of TrueType output: the glyph order, the four glyphs every file opens with,
// each character converted and encoded, composites resolved, and the glyf, loca, post, cmap,
// hmtx and cvt tables with the glyph-dependent values of head, hhea and maxp.
//
// Glyph order: .notdef, .null, nonmarkingreturn and space, then the characters of codes 33 to
// 255, of the low codes the format keeps and of the codes from 256 on, and last those of the
// low codes it passes over that hold outlines. With the code-order flag the characters follow
// their codes from 0 instead.
//
// The glyphs' bytes are kept apart until every glyph has its index: only then can a composite
// name its components' glyphs, and leave out those that draw nothing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/geometry/decompose.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "hinting/truetype/truetype_hinting.h"
#include "output/truetype/glyph_encoding.h"
#include "output/truetype/truetype_build.h"

namespace vm {
namespace {

constexpr uint16_t kSpaceCode = 32;
constexpr uint16_t kFirstByteCode = 33;
constexpr uint16_t kByteCodes = 256;
/// The low codes that the format keeps, in the order they follow the byte codes.
constexpr std::array<uint16_t, 21> kKeptLowCodes = {3,  4,  5,  6,  14, 15, 27, 1,  2,  7, 8,
                                                    11, 12, 28, 29, 23, 26, 25, 21, 22, 24};
/// The low codes it leaves out; a character there with an outline is placed after the others.
constexpr std::array<uint16_t, 12> kOmittedLowCodes = {0,  9,  10, 13, 16, 17,
                                                       18, 19, 20, 30, 31, 32};
/// Codes of the fixed glyphs.
constexpr std::array<std::pair<uint16_t, FixedGlyph>, 8> kFixedCodes = {{{0, kNullGlyph},
                                                                         {3, kNullGlyph},
                                                                         {8, kNullGlyph},
                                                                         {9, kReturnGlyph},
                                                                         {13, kReturnGlyph},
                                                                         {29, kNullGlyph},
                                                                         {32, kSpaceGlyph},
                                                                         {202, kSpaceGlyph}}};
constexpr bool IsLowCode(uint16_t code) { return code < kFirstByteCode; }

/// How deep composites may nest, and how many components a composite may have.
constexpr int kMaxCompositeDepth = 16;

enum class Outline { Optional, Required };

struct GlyphState {
    bool composite = false;
    /// For a composite: its components, translated, once resolved.
    enum class Resolution : uint8_t { Open, Resolving, Done } resolution = Resolution::Open;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint32_t points = 0;
    uint32_t contours = 0;
    uint32_t components = 0;
    int depth = 0;
};

/// The glyph record's header: the contour count and the box, five words.
constexpr size_t kGlyphHeaderBytes = 10;
/// A component's flags and glyph index, before its arguments.
constexpr size_t kComponentHeadBytes = 4;
/// 1.0 in the 2.14 fixed point of a component's transform.
constexpr int32_t kTransformOne = 0x4000;

/// One component of a composite glyph as stored: where it starts and ends in the record, its
/// flags and glyph (or code), its offset, and its 2.14 transform.
struct Component {
    size_t start = 0;
    size_t end = 0;
    uint16_t flags = 0;
    uint16_t glyph = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    std::array<int32_t, 4> m = {kTransformOne, 0, 0, kTransformOne};
};

Component ReadComponent(ByteReader& in) {
    Component c;
    c.start = in.position();
    c.flags = in.u16();
    c.glyph = in.u16();
    if (c.flags & kComponentArgWords) {
        c.dx = in.i16();
        c.dy = in.i16();
    } else {
        const uint16_t packed = in.u16();
        c.dx = static_cast<int8_t>(packed >> 8);
        c.dy = static_cast<int8_t>(packed & 0xFF);
    }
    if (c.flags & kComponentScale) {
        c.m[0] = c.m[3] = in.i16();
    } else if (c.flags & kComponentXYScale) {
        c.m[0] = in.i16();
        c.m[3] = in.i16();
    } else if (c.flags & kComponentTwoByTwo) {
        for (int32_t& v : c.m) v = in.i16();
    }
    c.end = in.position();
    return c;
}

/// Reads a simple glyph's box and counts from its record, once.
void MeasureSimpleGlyph(GlyphState& state, std::span<const uint8_t> record) {
    ByteReader simple(record, Message::UndefinedError);
    const int16_t contours = simple.i16();
    state.xMin = simple.i16();
    state.yMin = simple.i16();
    state.xMax = simple.i16();
    state.yMax = simple.i16();
    // The last contour's end point, whose number is one less than the points.
    simple.seek(kGlyphHeaderBytes + 2 * size_t(contours - 1));
    state.points = uint32_t{simple.u16()} + 1;
    state.contours = static_cast<uint32_t>(contours);
}

/// A box that grows from nothing.
struct GlyphBox {
    int16_t xMin = INT16_MAX, yMin = INT16_MAX, xMax = INT16_MIN, yMax = INT16_MIN;
};

/// Adds the component's box to `box`: its glyph's box through the transform, moved by the
/// offset.
void AddComponentBox(GlyphBox& box, const GlyphState& glyph, const Component& c) {
    for (const int16_t x : {glyph.xMin, glyph.xMax}) {
        for (const int16_t y : {glyph.yMin, glyph.yMax}) {
            const int32_t tx = (c.m[0] * x + c.m[2] * y) / kTransformOne + c.dx;
            const int32_t ty = (c.m[1] * x + c.m[3] * y) / kTransformOne + c.dy;
            box.xMin = static_cast<int16_t>(std::min<int32_t>(box.xMin, tx));
            box.xMax = static_cast<int16_t>(std::max<int32_t>(box.xMax, tx));
            box.yMin = static_cast<int16_t>(std::min<int32_t>(box.yMin, ty));
            box.yMax = static_cast<int16_t>(std::max<int32_t>(box.yMax, ty));
        }
    }
}

class GlyphBuilder {
public:
    GlyphBuilder(TTBuild& b) : b_(b), work_(b.flags) {}

    void Run();

private:
    void PrepareHinting();
    void MakeFixedGlyphs();
    std::vector<uint16_t> GlyphOrder() const;
    bool MakeGlyphForCode(uint16_t code, Outline outline);
    /// Appends one glyph's bytes and metrics; returns its index.
    uint16_t AddGlyph(std::vector<uint8_t> bytes, TTGlyphMetric metric, bool composite);
    void EncodeCharacter(CharHandle source, TTEncodedGlyph& out);
    void AddSimpleGlyph(MemHandle record, uint16_t advance);
    void ResolveComposites();
    void ResolveComposite(uint16_t glyph);
    void AddTables();

    TTBuild& b_;
    TTHintingWork work_;
    std::vector<std::vector<uint8_t>> bytes_;
    std::vector<GlyphState> states_;
};

void GlyphBuilder::PrepareHinting() {
    if (b_.hinted()) {
        BuildTTControlValues(b_.font, work_);
        b_.image.AddTableBytes(SfntTag("fpgm"), WriteTTFontProgram(work_));
    }
    if (b_.hinted() || b_.has(TTWriterFlag::DropoutStandard) || b_.has(TTWriterFlag::DropoutMore))
        b_.image.AddTableBytes(SfntTag("prep"), WriteTTPrepProgram(work_));
}

uint16_t GlyphBuilder::AddGlyph(std::vector<uint8_t> bytes, TTGlyphMetric metric, bool composite) {
    const auto index = static_cast<uint16_t>(b_.metrics.size());
    bytes_.push_back(std::move(bytes));
    b_.metrics.push_back(metric);
    GlyphState state;
    state.composite = composite;
    states_.push_back(state);
    return index;
}

/// The TrueType form of a character: parts beside paths are drawn in first, since a glyph is
/// either simple or composite.
void GlyphBuilder::EncodeCharacter(CharHandle source, TTEncodedGlyph& out) {
    bool hasPaths = false, hasParts = false;
    for (uint16_t i = 0; i < source->elementCount; ++i) {
        const MemHandle element = CharElement(source, i);
        hasPaths = hasPaths || IsPathElement(element);
        hasParts = hasParts || GetElementKind(element) == ElementKind::Part;
    }
    CharHandle flat;
    if (hasPaths && hasParts) {
        flat = CopyChar(source, false);
        try {
            DecomposeComposite(flat, true);
        } catch (...) {
            UnlinkAndFreeChar(FontHandle{}, flat);
            throw;
        }
    }
    MemHandle converted;
    try {
        converted = MakeTrueTypeGlyph(flat ? flat : source, work_);
    } catch (...) {
        if (flat) UnlinkAndFreeChar(FontHandle{}, flat);
        throw;
    }
    if (flat) UnlinkAndFreeChar(FontHandle{}, flat);
    const CharHandle ttChar(converted);
    try {
        out = BuildTTGlyphRecord(ttChar);
    } catch (...) {
        UnlinkAndFreeChar(FontHandle{}, ttChar);
        throw;
    }
    UnlinkAndFreeChar(FontHandle{}, ttChar);
}

/// A simple glyph of one point or none draws nothing and is stored empty.
void GlyphBuilder::AddSimpleGlyph(MemHandle record, uint16_t advance) {
    WriteTTGlyphInstructions(work_, record);
    const TTGlyphRecord r = *Handle<TTGlyphRecord>(record);
    std::vector<uint8_t> bytes;
    if (r.pointCount > 1) {
        bytes = PackSimpleGlyph(record);
        b_.RaiseMaxp(kMaxpMaxPoints, r.pointCount);
        b_.RaiseMaxp(kMaxpMaxContours, static_cast<uint16_t>(r.numberOfContours));
    }
    AddGlyph(std::move(bytes), {advance, r.xMin}, false);
    b_.TakeInGlyph(r.xMin, r.yMin, r.xMax, r.yMax, advance);
}

void GlyphBuilder::MakeFixedGlyphs() {
    const FontHandle font = b_.font;
    constexpr uint8_t kPitchMask = 0x0F;
    constexpr int kNotdefThicknessShift = 4;  // a sixteenth of its width
    const int16_t halfEm = static_cast<int16_t>(font->em / 2);
    int16_t spaceWidth = halfEm;
    if (const HeldChar space(font, kSpaceCode); space) spaceWidth = space->width;
    const int16_t w = (font->pitchAndFamily & kPitchMask) != 0 ? halfEm : spaceWidth;
    const auto t = static_cast<int16_t>(w >> kNotdefThicknessShift);
    const int16_t top = static_cast<int16_t>(-font->ascent);

    // .notdef: a frame from the baseline to the ascent.
    const CharHandle notdef = NewChar(FontHandle{}, 0);
    TTEncodedGlyph encoded;
    try {
        const auto addFrame = [&](std::initializer_list<FontPoint> corners) {
            const MemHandle path = AddNewElement(notdef, ElementKind::ClosedPath);
            for (const FontPoint p : corners) {
                PathPoint point{};
                point.type = PointType::Corner;
                point.pos = point.in = point.out = p;
                InsertPoint(path, PathPointCount(path), &point);
            }
        };
        addFrame({{t, 0},
                  {t, top},
                  {static_cast<int16_t>(w - t), top},
                  {static_cast<int16_t>(w - t), 0}});
        addFrame({{static_cast<int16_t>(w - 2 * t), static_cast<int16_t>(-t)},
                  {static_cast<int16_t>(w - 2 * t), static_cast<int16_t>(top + t)},
                  {static_cast<int16_t>(2 * t), static_cast<int16_t>(top + t)},
                  {static_cast<int16_t>(2 * t), static_cast<int16_t>(-t)}});
        notdef->width = w;
        EncodeCharacter(notdef, encoded);
    } catch (...) {
        UnlinkAndFreeChar(FontHandle{}, notdef);
        throw;
    }
    UnlinkAndFreeChar(FontHandle{}, notdef);
    try {
        if (encoded.record) {
            AddSimpleGlyph(encoded.record, static_cast<uint16_t>(w));
        } else {
            AddGlyph({}, {static_cast<uint16_t>(w), 0}, false);
        }
    } catch (...) {
        DisposeTTGlyphRecord(encoded.record);
        throw;
    }
    DisposeTTGlyphRecord(encoded.record);

    // The empty glyphs count as the box (0, 0, 0, 0).
    AddGlyph({}, {0, 0}, false);
    b_.TakeInGlyph(0, 0, 0, 0, 0);
    AddGlyph({}, {static_cast<uint16_t>(spaceWidth), 0}, false);
    AddGlyph({}, {static_cast<uint16_t>(spaceWidth), 0}, false);
    for (const auto& [code, glyph] : kFixedCodes)
        if (code < b_.map.size()) b_.map[code] = glyph;
}

std::vector<uint16_t> GlyphBuilder::GlyphOrder() const {
    std::vector<uint16_t> order;
    const uint16_t slots = b_.font->slotCount;
    if (b_.has(TTWriterFlag::CodeOrder)) {
        for (uint16_t code = 0; code < slots; ++code) order.push_back(code);
        return order;
    }
    for (uint16_t code = kFirstByteCode; code < std::min(slots, kByteCodes); ++code)
        order.push_back(code);
    for (const uint16_t code : kKeptLowCodes)
        if (code < slots) order.push_back(code);
    for (uint16_t code = kByteCodes; code < slots; ++code) order.push_back(code);
    return order;
}

bool GlyphBuilder::MakeGlyphForCode(uint16_t code, Outline outline) {
    const HeldChar ch(b_.font, code);
    if (!ch) return false;
    const auto advance = static_cast<uint16_t>(ch->width);
    TTEncodedGlyph encoded;
    EncodeCharacter(ch.get(), encoded);
    const auto dispose = [&] { DisposeTTGlyphRecord(encoded.record); };
    try {
        if (encoded.record) {
            AddSimpleGlyph(encoded.record, advance);
        } else if (!encoded.composite.empty()) {
            AddGlyph(std::move(encoded.composite), {advance, 0}, true);
        } else if (code == kSpaceCode || outline == Outline::Required) {
            // The space without outline stays glyph 3, with this advance for glyph 2 as well.
            if (code == kSpaceCode) b_.metrics[kReturnGlyph].advance = advance;
            dispose();
            return false;
        } else {
            AddGlyph({}, {advance, 0}, false);
        }
    } catch (...) {
        dispose();
        throw;
    }
    dispose();
    if (outline == Outline::Required && b_.metrics.size() > 0 && bytes_.back().empty()) {
        // A one-point path draws nothing: such a low code keeps its fixed glyph.
        bytes_.pop_back();
        b_.metrics.pop_back();
        states_.pop_back();
        return false;
    }
    return true;
}

void GlyphBuilder::ResolveComposite(uint16_t g) {
    GlyphState& state = states_[g];
    if (state.resolution != GlyphState::Resolution::Open) return;
    state.resolution = GlyphState::Resolution::Resolving;
    ByteReader in(bytes_[g], Message::UndefinedError);
    in.seek(kGlyphHeaderBytes);
    ByteWriter out;
    out.zeros(kGlyphHeaderBytes);
    GlyphBox box;
    uint32_t kept = 0;
    std::vector<size_t> flagOffsets;
    uint16_t flags = 0;
    do {
        const Component component = ReadComponent(in);
        flags = component.flags;
        uint16_t glyph = component.glyph;
        if (flags & kComponentNamesCode) {
            constexpr uint16_t kNoCode = 0xFFFF;
            glyph = glyph == kNoCode ? 0 : b_.GlyphOfCode(glyph);
        }
        // A component that draws nothing, or that leads back into this glyph, is left out.
        if (glyph == kNotdefGlyph || glyph >= states_.size() || bytes_[glyph].empty()) continue;
        GlyphState& c = states_[glyph];
        if (c.composite) {
            ResolveComposite(glyph);
            if (c.resolution != GlyphState::Resolution::Done || bytes_[glyph].empty()) continue;
        } else if (c.points == 0) {
            MeasureSimpleGlyph(c, bytes_[glyph]);
        }
        AddComponentBox(box, c, component);
        state.points += c.points;
        state.contours += c.contours;
        state.depth = std::max(state.depth, (c.composite ? c.depth : 0) + 1);
        ++kept;
        flagOffsets.push_back(out.size());
        out.u16(static_cast<uint16_t>((flags & ~kComponentNamesCode) | kComponentMore));
        out.u16(glyph);
        out.append(
            std::span(bytes_[g]).subspan(component.start + kComponentHeadBytes,
                                         component.end - component.start - kComponentHeadBytes));
    } while (flags & kComponentMore);

    state.resolution = GlyphState::Resolution::Done;
    state.components = kept;
    if (kept == 0 || state.depth > kMaxCompositeDepth) {
        bytes_[g].clear();
        b_.metrics[g].leftSideBearing = 0;
        return;
    }
    out.patchU16(flagOffsets.back(), static_cast<uint16_t>(HostU16(out.bytes(), flagOffsets.back(),
                                                                   Message::UndefinedError) &
                                                           ~kComponentMore));
    // A composite's contour count is -1, and its box follows.
    out.patchU16(0, static_cast<uint16_t>(-1));
    out.patchU16(2, static_cast<uint16_t>(box.xMin));
    out.patchU16(4, static_cast<uint16_t>(box.yMin));
    out.patchU16(6, static_cast<uint16_t>(box.xMax));
    out.patchU16(8, static_cast<uint16_t>(box.yMax));
    state.xMin = box.xMin;
    state.yMin = box.yMin;
    state.xMax = box.xMax;
    state.yMax = box.yMax;
    bytes_[g] = out.take();
}

void GlyphBuilder::ResolveComposites() {
    for (size_t index = 0; index < states_.size(); ++index) {
        const auto g = static_cast<uint16_t>(index);
        CheckCancel();
        if (!states_[g].composite) continue;
        ResolveComposite(g);
        const GlyphState& s = states_[g];
        if (bytes_[g].empty()) continue;
        b_.RaiseMaxp(kMaxpMaxCompositePoints,
                     static_cast<uint16_t>(std::min<uint32_t>(s.points, 0xFFFF)));
        b_.RaiseMaxp(kMaxpMaxCompositeContours,
                     static_cast<uint16_t>(std::min<uint32_t>(s.contours, 0xFFFF)));
        b_.RaiseMaxp(kMaxpMaxComponentElements, static_cast<uint16_t>(s.components));
        b_.RaiseMaxp(kMaxpMaxComponentDepth, static_cast<uint16_t>(s.depth));
        b_.metrics[g].leftSideBearing = s.xMin;
        b_.TakeInGlyph(s.xMin, s.yMin, s.xMax, s.yMax, b_.metrics[g].advance);
    }
}

void GlyphBuilder::AddTables() {
    // glyf and loca (long offsets).
    std::vector<uint8_t> glyf;
    ByteWriter loca;
    for (const std::vector<uint8_t>& bytes : bytes_) {
        loca.u32(static_cast<uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), bytes.begin(), bytes.end());
    }
    loca.u32(static_cast<uint32_t>(glyf.size()));
    b_.glyfLength = static_cast<uint32_t>(glyf.size());
    b_.image.AddTableBytes(SfntTag("glyf"), glyf);
    glyf = {};
    b_.image.AddTableBytes(SfntTag("loca"), loca.bytes());

    SetTableU16(b_.image, "maxp", kMaxpNumGlyphs, b_.glyphCount());
    AddPostTable(b_);
    BuildCmapTable(b_);
    ByteWriter hmtx;
    for (const TTGlyphMetric& m : b_.metrics) {
        hmtx.u16(m.advance);
        hmtx.i16(m.leftSideBearing);
    }
    b_.image.AddTableBytes(SfntTag("hmtx"), hmtx.bytes());
    const std::vector<int16_t> cvt = work_.controlValues();
    if (!cvt.empty()) {
        ByteWriter values;
        for (const int16_t v : cvt) values.i16(v);
        b_.image.AddTableBytes(SfntTag("cvt "), values.bytes());
    }

    SetTableU16(b_.image, "hhea", kHheaNumberOfHMetrics, b_.glyphCount());
    const int16_t ascender = TableI16(b_.image, "hhea", kHheaAscender);
    const int16_t descender = TableI16(b_.image, "hhea", kHheaDescender);
    if (!b_.has(TTWriterFlag::ConfineToEm) &&
        ascender - descender == TableU16(b_.image, "head", kHeadUnitsPerEm)) {
        SetTableI16(b_.image, "hhea", kHheaAscender,
                    std::max(ascender, TableI16(b_.image, "head", kHeadYMax)));
        SetTableI16(b_.image, "hhea", kHheaDescender,
                    std::min(descender, TableI16(b_.image, "head", kHeadYMin)));
    }
    const TTMaxpNeeds& needs = work_.maxpNeeds();
    b_.RaiseMaxp(kMaxpMaxZones, needs.maxZones);
    b_.RaiseMaxp(kMaxpMaxTwilightPoints, needs.maxTwilightPoints);
    b_.RaiseMaxp(kMaxpMaxStackElements, needs.maxStackElements);
    b_.RaiseMaxp(kMaxpMaxSizeOfInstructions, needs.maxSizeOfInstructions);
    b_.RaiseMaxp(kMaxpMaxInstructionDefs, needs.maxInstructionDefs);
}

void GlyphBuilder::Run() {
    PrepareHinting();
    MakeFixedGlyphs();
    for (const uint16_t code : GlyphOrder()) {
        AdvanceProgress(1);
        CheckCancel();
        const auto index = static_cast<uint16_t>(b_.metrics.size());
        if (!MakeGlyphForCode(code, Outline::Optional)) continue;
        b_.map[code] = index;
        if (!IsLowCode(code)) b_.lastCode = std::max(b_.lastCode, code);
    }
    if (!b_.has(TTWriterFlag::CodeOrder)) {
        for (const uint16_t code : kOmittedLowCodes) {
            const auto index = static_cast<uint16_t>(b_.metrics.size());
            if (code < b_.font->slotCount && MakeGlyphForCode(code, Outline::Required))
                b_.map[code] = index;
        }
    }
    AdvanceProgress(0);
    ResolveComposites();
    AddTables();
}

}  // namespace

void BuildGlyphTables(TTBuild& b) { GlyphBuilder(b).Run(); }

}  // namespace vm
