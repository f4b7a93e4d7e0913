// Small TrueType files written here byte by byte, in file order, for the reader's tests: each
// table is given or made from a few lines, and the directory is laid out around them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/bytes.h"

namespace vm::testing {

using Bytes = std::vector<uint8_t>;

// An outline point in font units with y pointing up; a point with `on` false is a quadratic
// control point.
struct TtPoint {
    int16_t x = 0;
    int16_t y = 0;
    bool on = true;
};

/// A simple glyph with every coordinate a 16-bit delta.
inline Bytes SimpleGlyph(const std::vector<std::vector<TtPoint>>& contours) {
    // The box starts inverted so the first point sets all four sides. Off-curve points count too,
    // so it can be larger than the drawn curve.
    int16_t xMin = 0x7FFF, yMin = 0x7FFF, xMax = -32768, yMax = -32768;
    for (const auto& c : contours)
        for (const TtPoint& p : c) {
            xMin = std::min(xMin, p.x);
            yMin = std::min(yMin, p.y);
            xMax = std::max(xMax, p.x);
            yMax = std::max(yMax, p.y);
        }
    ByteWriter out;
    out.i16be(static_cast<int16_t>(contours.size()));
    for (const int16_t v : {xMin, yMin, xMax, yMax}) out.i16be(v);
    uint16_t end = 0;
    for (const auto& c : contours) {
        // Each contour is stored as the index of its last point, counted over the whole glyph:
        // contours of 4 and 1 points give 3 and 4.
        end = static_cast<uint16_t>(end + c.size());
        out.u16be(static_cast<uint16_t>(end - 1));
    }
    out.u16be(0);
    // Only the on-curve bit is set. With the short-vector, same-value and repeat bits clear, a
    // reader expects one flag per point and a signed word for each delta.
    for (const auto& c : contours)
        for (const TtPoint& p : c) out.u8(p.on ? 1 : 0);
    for (const bool xAxis : {true, false}) {
        // Deltas run on from one contour to the next and restart only for the other axis. The x
        // values 100, 100, 400, 400 are written as 100, 0, 300, 0.
        int16_t previous = 0;
        for (const auto& c : contours)
            for (const TtPoint& p : c) {
                const int16_t v = xAxis ? p.x : p.y;
                out.i16be(static_cast<int16_t>(v - previous));
                previous = v;
            }
    }
    // One flag byte per point can make the length odd, and short loca entries can only express
    // even offsets.
    out.align(2);
    return out.take();
}

// A glyph index with the offset at which it is placed, in font units.
struct Component {
    uint16_t glyph = 0;
    int16_t dx = 0;
    int16_t dy = 0;
};

/// A composite whose components are moved by word offsets.
inline Bytes CompositeGlyph(const std::vector<Component>& components) {
    constexpr uint16_t kWordArgsAsOffsets = 0x0003, kMore = 0x0020;
    ByteWriter out;
    out.i16be(-1);
    // The box stays zero, so Build also gives a composite a left side bearing of 0.
    for (int i = 0; i < 4; ++i) out.i16be(0);
    for (size_t i = 0; i < components.size(); ++i) {
        // The flag for further components must be clear on the last one, because that is how a
        // reader knows where the list ends.
        out.u16be(
            static_cast<uint16_t>(kWordArgsAsOffsets | (i + 1 < components.size() ? kMore : 0)));
        out.u16be(components[i].glyph);
        out.i16be(components[i].dx);
        out.i16be(components[i].dy);
    }
    return out.take();
}

/// A format 4 subtable with one segment per character.
inline Bytes Format4(const std::map<uint16_t, uint16_t>& glyphs) {
    std::vector<std::pair<uint16_t, uint16_t>> keys(glyphs.begin(), glyphs.end());
    // The format requires a closing segment at 0xFFFF. The map keeps the other keys ascending, as
    // segment search needs, and must not hold 0xFFFF itself.
    keys.push_back({0xFFFF, 0});
    const auto segments = static_cast<uint16_t>(keys.size());
    ByteWriter out;
    out.u16be(4);
    out.u16be(static_cast<uint16_t>(16 + 8 * segments));
    out.u16be(0);
    out.u16be(static_cast<uint16_t>(2 * segments));
    out.zeros(6);
    for (const auto& k : keys) out.u16be(k.first);
    out.u16be(0);
    for (const auto& k : keys) out.u16be(k.first);
    // Glyphs are reached by adding the delta modulo 65536. 'A' (65) to glyph 2 stores 65473, and
    // 65 + 65473 wraps to 2. The closing segment's delta of 1 wraps 0xFFFF to glyph 0.
    for (const auto& k : keys)
        out.u16be(k.first == 0xFFFF ? 1 : static_cast<uint16_t>(k.second - k.first));
    // A zero range offset makes the reader use the delta alone, so no glyph array follows.
    for (size_t i = 0; i < keys.size(); ++i) out.u16be(0);
    return out.take();
}

// A trimmed cmap subtable: `glyphs` covers consecutive codes from `first`, so a gap needs an
// explicit 0.
inline Bytes Format6(uint16_t first, const std::vector<uint16_t>& glyphs) {
    ByteWriter out;
    out.u16be(6);
    out.u16be(static_cast<uint16_t>(10 + 2 * glyphs.size()));
    out.u16be(0);
    out.u16be(first);
    out.u16be(static_cast<uint16_t>(glyphs.size()));
    for (const uint16_t g : glyphs) out.u16be(g);
    return out.take();
}

struct NameRecord {
    uint16_t platform, encoding, language, id;
    std::string text;
};

// Records keep the caller's order. Their strings gather in a second writer, appended once the
// records are complete, so string offsets count from the start of that storage.
inline Bytes NameTable(const std::vector<NameRecord>& records) {
    ByteWriter strings, out;
    out.u16be(0);
    out.u16be(static_cast<uint16_t>(records.size()));
    out.u16be(static_cast<uint16_t>(6 + 12 * records.size()));
    for (const NameRecord& r : records) {
        const auto offset = static_cast<uint16_t>(strings.size());
        // Windows strings are two bytes per character, made by widening each char, so the text
        // should be plain ASCII. The length field counts bytes: "Test" is 8 here and 4 on other
        // platforms.
        if (r.platform == 3) {
            for (const char c : r.text) strings.u16be(static_cast<uint8_t>(c));
        } else {
            strings.append(r.text);
        }
        for (const uint16_t v : {r.platform, r.encoding, r.language, r.id,
                                 static_cast<uint16_t>(strings.size() - offset), offset})
            out.u16be(v);
    }
    out.append(strings.bytes());
    return out.take();
}

/// A post table of format 2.0 with the given name indices and custom names.
inline Bytes PostTable(int32_t italicAngle, const std::vector<uint16_t>& indices,
                       const std::vector<std::string>& names) {
    ByteWriter out;
    out.u32be(0x00020000);
    // The angle is 16.16 fixed point: -12 * 65536 - 32768 means -12.5 degrees.
    out.i32be(italicAngle);
    out.zeros(24);
    out.u16be(static_cast<uint16_t>(indices.size()));
    // Indices below 258 name standard Macintosh glyphs and higher ones count into `names`: 259 is
    // the second custom name. They are not checked, so a test can point past the list.
    for (const uint16_t i : indices) out.u16be(i);
    for (const std::string& n : names) {
        out.u8(static_cast<uint8_t>(n.size()));
        out.append(n);
    }
    return out.take();
}

/// One kern subtable of format 0.
inline Bytes KernSubtable(const std::vector<std::tuple<uint16_t, uint16_t, int16_t>>& pairs) {
    ByteWriter out;
    out.u16be(0);
    out.u16be(static_cast<uint16_t>(14 + 6 * pairs.size()));
    // Coverage 1 marks horizontal kerning, with the format number 0 in the high byte.
    out.u16be(1);
    out.u16be(static_cast<uint16_t>(pairs.size()));
    out.zeros(6);
    for (const auto& [l, r, v] : pairs) {
        out.u16be(l);
        out.u16be(r);
        out.i16be(v);
    }
    return out.take();
}

// A font description that tests adjust field by field before Build turns it into a file. The
// defaults give a box as glyph 0, a blank glyph 1 and no cmap subtables, so added glyphs start at
// index 2.
struct TestFont {
    uint16_t em = 1000;
    /// glyph 0 first; an empty entry is a glyph without outline.
    std::vector<Bytes> glyphs = {SimpleGlyph({{{0, 0}, {0, 700}, {500, 700}, {500, 0}}}), {}};
    /// One advance per glyph (every glyph has its long metric unless longMetrics says less).
    std::vector<uint16_t> advances;
    // Build limits this to the glyph count. Glyphs past it store only a bearing and take the last
    // long advance, so 1 makes a monospaced font.
    size_t longMetrics = SIZE_MAX;
    /// (platform, encoding) and the subtable.
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, Bytes>> cmaps;
    std::vector<Bytes> kernSubtables;
    Bytes post;
    Bytes name = NameTable({{3, 1, 1033, 4, "Test"}});
    Bytes os2;
    bool withHhea = true;
    bool shortLoca = false;
    /// Tables given as they are, by tag.
    std::map<std::string, Bytes> extra;

    Bytes Build() const {
        // Starting from `extra` means a table built below replaces one given under the same tag.
        // An hhea given there survives only when withHhea is false.
        std::map<std::string, Bytes> tables = extra;
        const auto n = static_cast<uint16_t>(glyphs.size());
        ByteWriter glyf, loca;
        for (const Bytes& g : glyphs) {
            // Short entries hold half the offset, so glyph data must have even length. A blank
            // glyph adds no bytes, which makes its entry equal the next one.
            if (shortLoca)
                loca.u16be(static_cast<uint16_t>(glyf.size() / 2));
            else
                loca.u32be(static_cast<uint32_t>(glyf.size()));
            glyf.append(g);
        }
        // The extra closing entry gives the last glyph its end.
        if (shortLoca)
            loca.u16be(static_cast<uint16_t>(glyf.size() / 2));
        else
            loca.u32be(static_cast<uint32_t>(glyf.size()));
        tables["glyf"] = glyf.take();
        tables["loca"] = loca.take();

        ByteWriter head;
        head.u32be(0x00010000);
        head.u32be(0x00010000);
        head.zeros(8);
        head.u16be(0);
        head.u16be(em);
        head.zeros(16);
        head.zeros(8);  // box
        head.zeros(4);  // macStyle, lowestRecPPEM
        head.i16be(2);
        // This must agree with the entry size used for loca above, or every glyph offset is
        // misread.
        head.i16be(shortLoca ? 0 : 1);
        head.i16be(0);
        tables["head"] = head.take();

        const size_t metrics = std::min<size_t>(longMetrics, n);
        ByteWriter hhea;
        hhea.u32be(0x00010000);
        // The metrics test expects this ascent, descent and line gap in the opened font.
        hhea.i16be(800);
        hhea.i16be(-200);
        hhea.i16be(90);
        hhea.zeros(8);
        hhea.i16be(1);
        hhea.zeros(14);
        hhea.u16be(static_cast<uint16_t>(metrics));
        if (withHhea) tables["hhea"] = hhea.take();

        ByteWriter hmtx;
        for (size_t g = 0; g < n; ++g) {
            const uint16_t advance = g < advances.size() ? advances[g] : 600;
            if (g < metrics) hmtx.u16be(advance);
            // The left side bearing is the glyph's xMin, as fonts have it.
            const Bytes& glyph = glyphs[g];
            // Bytes 2 and 3 follow the contour count and hold xMin, high byte first. The cast
            // restores the sign: 0xFFCE becomes -50.
            hmtx.i16be(glyph.size() < 4 ? 0 : static_cast<int16_t>(glyph[2] << 8 | glyph[3]));
        }
        tables["hmtx"] = hmtx.take();

        ByteWriter maxp;
        maxp.u32be(0x00010000);
        maxp.u16be(n);
        maxp.zeros(26);
        tables["maxp"] = maxp.take();

        ByteWriter cmap;
        cmap.u16be(0);
        cmap.u16be(static_cast<uint16_t>(cmaps.size()));
        // Offsets count from the start of cmap, past its header and records: a single subtable
        // lies at 12. Order is kept, since tests depend on which subtable comes first.
        uint32_t offset = 4 + 8 * static_cast<uint32_t>(cmaps.size());
        for (const auto& [id, sub] : cmaps) {
            cmap.u16be(id.first);
            cmap.u16be(id.second);
            cmap.u32be(offset);
            offset += static_cast<uint32_t>(sub.size());
        }
        for (const auto& [id, sub] : cmaps) cmap.append(sub);
        tables["cmap"] = cmap.take();

        if (!kernSubtables.empty()) {
            ByteWriter kern;
            kern.u16be(0);
            kern.u16be(static_cast<uint16_t>(kernSubtables.size()));
            for (const Bytes& s : kernSubtables) kern.append(s);
            tables["kern"] = kern.take();
        }
        tables["post"] = post.empty() ? PostTable(0, {}, {}) : post;
        tables["name"] = name;
        if (!os2.empty()) tables["OS/2"] = os2;

        ByteWriter file;
        file.u32be(0x00010000);
        file.u16be(static_cast<uint16_t>(tables.size()));
        file.zeros(6);
        // Table data begins after the 12-byte header and 16 bytes per directory entry. The map
        // yields tags in ascending order, as the directory needs.
        uint32_t at = 12 + 16 * static_cast<uint32_t>(tables.size());
        for (const auto& [tag, bytes] : tables) {
            file.append(tag);
            file.u32be(0);
            file.u32be(at);
            file.u32be(static_cast<uint32_t>(bytes.size()));
            // The directory holds the true length, while the position advances by the padded one:
            // 54 bytes take 56. This must match the align(4) below, and both loops must visit the
            // tables in the same order.
            at += static_cast<uint32_t>((bytes.size() + 3) & ~size_t{3});
        }
        for (const auto& [tag, bytes] : tables) {
            file.append(bytes);
            file.align(4);
        }
        return file.take();
    }
};

}  // namespace vm::testing
