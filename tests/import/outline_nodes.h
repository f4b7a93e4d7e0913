// Outlines in a form that two programs can agree on: each contour a cycle of on-curve points,
// each with its incoming and outgoing control point (the point itself on a straight side), in
// font units with y upwards. Parts are drawn in place, so a composite is its full outline.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "foundation/matrix.h"

namespace vm::testing {

struct Pt {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Pt&) const = default;
};

struct Node {
    Pt in;
    Pt at;
    Pt out;
};

using Contour = std::vector<Node>;

inline bool Near(Pt a, Pt b, int32_t tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

/// Joins nodes that a zero-length straight side separates.
inline Contour WithoutEmptySides(Contour c) {
    for (size_t i = 0; c.size() > 1 && i < c.size();) {
        Node& a = c[i];
        Node& b = c[(i + 1) % c.size()];
        if (a.at == b.at && a.out == a.at && b.in == b.at) {
            b.in = a.in;
            c.erase(c.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return c;
}

/// True when `b` is `a` started elsewhere, in either direction, within the tolerance.
inline bool SameContour(const Contour& a, const Contour& b, int32_t tolerance) {
    if (a.size() != b.size()) return false;
    const size_t n = a.size();
    for (int direction = 0; direction < 2; ++direction) {
        for (size_t shift = 0; shift < n; ++shift) {
            bool same = true;
            for (size_t i = 0; i < n && same; ++i) {
                const Node& x = a[i];
                const size_t j = direction == 0 ? (i + shift) % n : (shift + n - i) % n;
                const Node& y = b[j];
                const Pt yin = direction == 0 ? y.in : y.out;
                const Pt yout = direction == 0 ? y.out : y.in;
                same = Near(x.at, y.at, tolerance) && Near(x.in, yin, tolerance) &&
                       Near(x.out, yout, tolerance);
            }
            if (same) return true;
        }
    }
    return false;
}

/// The contours of a character of the font, parts drawn in place through their whole transform
/// (to a depth of 8). `placed` maps the character's own coordinates into the outermost one's.
/// Paths of one point draw nothing and are no contour; `lone`, when given, collects them.
inline void CollectContours(FontHandle font, uint16_t code, const AffineMatrix& placed, int depth,
                            std::vector<Contour>& out, std::vector<Pt>* lone) {
    const HeldChar ch(font, code);
    if (!ch || depth > 8) return;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch.get(), i);
        if (GetElementKind(element) == ElementKind::Part) {
            // The part's own transform first, then the one that places this character.
            AffineMatrix inPlace = placed;
            ConcatMatrix(GetElementMatrix(*Handle<PartElement>(element)), inPlace);
            CollectContours(font, Handle<PartElement>(element)->code, inPlace, depth + 1, out,
                            lone);
            continue;
        }
        if (!IsPathElement(element) || PathPointCount(element) == 0) continue;
        const auto up = [&](FontPoint p) {
            const LongPoint mapped = TransformPointLong(placed, IntPoint{p.x, p.y});
            return Pt{mapped.x, -mapped.y};
        };
        if (PathPointCount(element) == 1) {
            if (lone) lone->push_back(up(PathPoints(element)[0].pos));
            continue;
        }
        Contour contour;
        for (const PathPoint& p : PathPoints(element))
            contour.push_back({up(p.in), up(p.pos), up(p.out)});
        if (GetElementKind(element) == ElementKind::OpenPath) {
            // Drawn closed by a straight side, as every renderer closes it.
            contour.front().in = contour.front().at;
            contour.back().out = contour.back().at;
        }
        out.push_back(WithoutEmptySides(contour));
    }
}

inline std::vector<Contour> CharContours(FontHandle font, uint16_t code,
                                         std::vector<Pt>* lone = nullptr) {
    std::vector<Contour> out;
    AffineMatrix identity;
    SetTranslateMatrix(identity, 0, 0);
    CollectContours(font, code, identity, 0, out, lone);
    return out;
}

/// True when every contour of `expected` has its own match in `actual`, and no more are left.
inline bool SameOutline(const std::vector<Contour>& expected, std::vector<Contour> actual,
                        int32_t tolerance) {
    for (const Contour& c : expected) {
        const auto match = std::ranges::find_if(
            actual, [&](const Contour& a) { return SameContour(c, a, tolerance); });
        if (match == actual.end()) return false;
        actual.erase(match);
    }
    return actual.empty();
}

}  // namespace vm::testing
