// What the hinting tests share: a memory manager that moves every unlocked block at each
// allocation, a host that records messages and cursors, the automatic finder installed, and
// builders of small fonts and glyphs drawn in y-up coordinates (as type designers think of them).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "fontdb/hint_table.h"
#include "foundation/failure.h"
#include "foundation/handle.h"
#include "hinting/hint_options.h"
#include "hinting/stem_finder.h"
#include "platform/recording_host.h"

namespace vm::testing {

class HintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        SetMoveEveryAllocation(true);
        InstallAutomaticHintFinder();
        SetHintOptions({});
    }
    void TearDown() override {
        SetMoveEveryAllocation(false);
        SetHintOptions({});
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }

    RecordingHost host;
};

/// A font of 256 slots with the given metrics, and no characters.
inline FontHandle MakeFont(int16_t em, int16_t ascent, int16_t descent) {
    const FontHandle font = NewFont(256);
    font->em = em;
    font->ascent = ascent;
    font->descent = descent;
    font->BlueValues[0] = kBlueValuesNotSet;
    return font;
}

/// A point given with y up, stored as the font keeps it (y down).
struct Up {
    int16_t x;
    int16_t y;
};

inline FontPoint Db(Up p) { return {p.x, static_cast<int16_t>(-p.y)}; }

inline PathPoint CornerAt(Up p) {
    PathPoint point{};
    point.type = PointType::Corner;
    point.pos = point.in = point.out = Db(p);
    return point;
}

inline PathPoint CurveAt(Up p, Up in, Up out) {
    PathPoint point{};
    point.type = PointType::Curve;
    point.pos = Db(p);
    point.in = Db(in);
    point.out = Db(out);
    return point;
}

inline MemHandle AddContour(CharHandle ch, std::initializer_list<PathPoint> points,
                            ElementKind kind = ElementKind::ClosedPath) {
    const MemHandle path = AddNewElement(ch, kind);
    int32_t index = 0;
    for (const PathPoint& point : points) InsertPoint(path, index++, &point);
    return path;
}

inline MemHandle AddPolygon(CharHandle ch, std::initializer_list<Up> corners,
                            ElementKind kind = ElementKind::ClosedPath) {
    const MemHandle path = AddNewElement(ch, kind);
    int32_t index = 0;
    for (const Up& corner : corners) {
        const PathPoint point = CornerAt(corner);
        InsertPoint(path, index++, &point);
    }
    return path;
}

/// An H drawn as one outline: stems 80 wide from x 100 and from x 420, joined by a crossbar 70
/// high from y 330.
inline MemHandle AddLetterH(CharHandle ch) {
    return AddPolygon(ch, {{100, 700},
                           {180, 700},
                           {180, 400},
                           {420, 400},
                           {420, 700},
                           {500, 700},
                           {500, 0},
                           {420, 0},
                           {420, 330},
                           {180, 330},
                           {180, 0},
                           {100, 0}});
}

/// A rectangle running clockwise as seen (the direction of outer contours), or the other way.
inline MemHandle AddBox(CharHandle ch, int16_t left, int16_t bottom, int16_t right, int16_t top,
                        bool clockwise = true) {
    if (clockwise)
        return AddPolygon(ch, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    return AddPolygon(ch, {{left, top}, {left, bottom}, {right, bottom}, {right, top}});
}

inline CharHandle MakeChar(FontHandle font, uint16_t code) { return NewChar(font, code); }

inline std::vector<StemHint> Hints(FontHandle font, CharHandle ch, HintList list) {
    return GetCharHints(font, ch, list);
}

/// The edges of each hint, smaller first, and the width: what a designer compares.
struct StemSpan {
    int16_t lo;
    int16_t hi;
    int16_t width;
    bool operator==(const StemSpan&) const = default;
};

inline std::vector<StemSpan> Spans(const std::vector<StemHint>& hints) {
    std::vector<StemSpan> spans;
    for (const StemHint& h : hints)
        spans.push_back({std::min(h.edge1, h.edge2), std::max(h.edge1, h.edge2), h.width});
    std::sort(spans.begin(), spans.end(),
              [](const StemSpan& a, const StemSpan& b) { return a.lo < b.lo; });
    return spans;
}

inline void PrintTo(const StemSpan& s, std::ostream* os) {
    *os << "[" << s.lo << ", " << s.hi << "] w" << s.width;
}

}  // namespace vm::testing
