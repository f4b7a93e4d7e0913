// Interpolation between two masters.
//
// A blend is only meaningful between sources that correspond element for element and, inside
// each path, point for point. The check establishes that: it can first bring every source's
// paths into canonical direction and order, and where point counts differ it pairs the points
// (point matching) or, failing that, spreads each path's points over the other. The blend then
// moves every coordinate of the first source towards the second by the fraction; fractions
// outside 0..1 extrapolate, which designers use on purpose.
#include "outline/interpolation.h"

#include <algorithm>
#include <bit>

#include "fontdb/geometry/correct_direction.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "foundation/report_log.h"
#include "outline/point_matching.h"

namespace vm {
namespace {

constexpr Fixed kPercent = Fixed::FromInt(100);
/// A path of fewer points has no start point to choose.
constexpr uint16_t kMinMatchedPoints = 2;

/// Elements that belong to no character yet; disposed unless handed over.
class LooseElements {
public:
    LooseElements() = default;
    LooseElements(const LooseElements&) = delete;
    LooseElements& operator=(const LooseElements&) = delete;
    ~LooseElements() {
        for (const MemHandle element : elements_) DisposeElement(element);
    }
    void Add(MemHandle element) { elements_.push_back(element); }
    /// Appends them to the character in order, each leaving this list as the character takes it.
    void HandTo(CharHandle ch) {
        while (!elements_.empty()) {
            AppendElement(ch, elements_.front());
            elements_.erase(elements_.begin());
        }
    }
    MemHandle Last() const { return elements_.back(); }

private:
    std::vector<MemHandle> elements_;
};

/// Records that source i changed, and marks it so at once: a failure later on must not leave a
/// changed master looking unchanged.
void NoteChanged(std::span<const CharHandle> sources, std::vector<size_t>& changed, size_t i) {
    MarkCharChanged(sources[i]);
    if (std::ranges::find(changed, i) == changed.end()) changed.push_back(i);
}

/// Marks the sources whose paths were restarted.
void NoteRestarted(std::span<const CharHandle> sources, std::vector<size_t>& changed,
                   const std::vector<bool>& restarted) {
    for (size_t i = 0; i < restarted.size(); ++i)
        if (restarted[i]) NoteChanged(sources, changed, i);
}

/// The element j of every source.
std::vector<MemHandle> ElementsAt(std::span<const CharHandle> sources, uint16_t j) {
    std::vector<MemHandle> paths;
    for (const CharHandle ch : sources) paths.push_back(CharElement(ch, j));
    return paths;
}

/// Restarts element j of the sources where their start points lie in different corners, as
/// matching would: paths of equal counts pair point for point, so a bolder master that starts
/// at another corner would otherwise blend into a tangle. No point is added.
void AlignSourceStarts(std::span<const CharHandle> sources, uint16_t j,
                       std::vector<size_t>& changed) {
    std::vector<MemHandle> paths = ElementsAt(sources, j);
    std::vector<bool> rotated;
    const auto noteRotated = [&] { NoteRestarted(sources, changed, rotated); };
    try {
        AlignPathStarts(paths, rotated);
    } catch (...) {
        noteRotated();
        throw;
    }
    noteRotated();
}

/// Pairs the points of element j of every source, replacing an element by its matched copy, or
/// spreads the points evenly when matching fails.
void MakePointCompatible(std::span<const CharHandle> sources, uint16_t j,
                         std::vector<size_t>& changed) {
    std::vector<MemHandle> paths = ElementsAt(sources, j);
    std::vector<bool> rotated;
    // Matching may move start points even when it goes on to fail or is cancelled.
    const auto noteRotated = [&] { NoteRestarted(sources, changed, rotated); };
    MatchResult result;
    try {
        result = MatchPathPoints(paths, &rotated);
    } catch (...) {
        noteRotated();
        throw;
    }
    noteRotated();
    if (result == MatchResult::Matched) {
        for (size_t i = 0; i < sources.size(); ++i) {
            if (!paths[i]) continue;
            const MemHandle old = CharElement(sources[i], j);
            CharElements(sources[i])[j] = paths[i];
            DisposeElement(old);
            NoteChanged(sources, changed, i);
        }
        return;
    }
    // Every source is touched by the fallback, and marked before, so that a failure in the
    // middle of it leaves none looking unchanged.
    for (size_t i = 0; i < sources.size(); ++i) NoteChanged(sources, changed, i);
    const MemHandle first = CharElement(sources[0], j);
    for (size_t i = 1; i < sources.size(); ++i)
        EqualizePathPoints(first, CharElement(sources[i], j));
}

/// The drawing of a character as far as direction correction changes it: the order of its
/// elements and the points of its paths.
struct DrawingShape {
    std::vector<MemHandle> elements;
    std::vector<PathPoint> points;
    bool operator==(const DrawingShape& other) const {
        return elements == other.elements &&
               std::ranges::equal(points, other.points, [](const PathPoint& a, const PathPoint& b) {
                   return a.pos == b.pos && a.in == b.in && a.out == b.out && a.type == b.type;
               });
    }
};

DrawingShape ShapeOf(CharHandle ch) {
    DrawingShape shape;
    for (uint16_t i = 0; i < ch->elementCount; ++i) shape.elements.push_back(CharElement(ch, i));
    for (const MemHandle element : shape.elements) {
        const std::span<const PathPoint> points = PathPoints(element);
        shape.points.insert(shape.points.end(), points.begin(), points.end());
    }
    return shape;
}

/// Corrects the source's directions, and marks it changed when that restarted, reversed or
/// reordered anything, also when the correction fails half-way.
void CorrectSourceDirections(std::span<const CharHandle> sources, std::vector<size_t>& changed,
                             size_t i) {
    const DrawingShape before = ShapeOf(sources[i]);
    const auto noteChange = [&] {
        if (!(ShapeOf(sources[i]) == before)) NoteChanged(sources, changed, i);
    };
    try {
        CorrectPathDirections(sources[i]->font, sources[i]);
    } catch (...) {
        noteChange();
        throw;
    }
    noteChange();
}

bool IsPart(MemHandle element) { return GetElementKind(element) == ElementKind::Part; }

/// Puts the parts of the character in ascending order of their codes; other elements keep their
/// places. True when anything moved.
bool SortPartsByCode(CharHandle ch) {
    bool moved = false;
    const std::span<MemHandle> elements = CharElements(ch);
    // An exchange sort over the parts alone: each exchange removes one inversion.
    for (bool again = true; again;) {
        again = false;
        size_t previous = elements.size();
        for (size_t i = 0; i < elements.size() && !again; ++i) {
            if (!IsPart(elements[i])) continue;
            if (previous != elements.size() && Handle<PartElement>(elements[i])->code <
                                                   Handle<PartElement>(elements[previous])->code) {
                std::swap(elements[i], elements[previous]);
                again = moved = true;
            }
            previous = i;
        }
    }
    return moved;
}

/// The message of the first way in which the sources fail to correspond; Silent when they do.
Message CheckCorrespondence(CharHandle first, CharHandle second) {
    if (first->elementCount != second->elementCount) return Message::MastersContourCount;
    for (uint16_t j = 0; j < first->elementCount; ++j) {
        const MemHandle a = CharElement(first, j), b = CharElement(second, j);
        if (GetElementKind(a) != GetElementKind(b)) return Message::MastersFilledState;
        if (IsPathElement(a) && PathPointCount(a) != PathPointCount(b))
            return Message::MastersPointCount;
    }
    return Message::Silent;
}

float MatrixTranslation(const AffineMatrix& m, MatrixElement e) {
    return static_cast<float>(GetMatrixElement(m, e));
}

void StoreMatrixWord(AffineMatrix& m, MatrixElement e, float value) {
    m.words[static_cast<size_t>(e)] = m.IsFloat()
                                          ? std::bit_cast<uint32_t>(value)
                                          : static_cast<uint32_t>(DoubleToFixed(value).raw());
}

/// The part's translation and cached bounds move towards the second part's; its linear part
/// stays the first's.
void BlendPart(MemHandle copy, MemHandle second, Fixed t) {
    const AffineMatrix m2 = LoadElementMatrix<PartElement>(second);
    AffineMatrix m = LoadElementMatrix<PartElement>(copy);
    const auto ft = static_cast<float>(FixedToDouble(t));
    for (const MatrixElement e : {MatrixElement::Tx, MatrixElement::Ty}) {
        const float a = MatrixTranslation(m, e), b = MatrixTranslation(m2, e);
        StoreMatrixWord(m, e, a + (b - a) * ft);
    }
    UpdateMatrixFlags(m);
    StoreElementMatrix<PartElement>(copy, m);
    const FontRect b = Handle<PartElement>(second)->cachedBounds;
    PartElement& part = *Handle<PartElement>(copy);
    part.flags = {};
    part.cachedBounds = {BlendCoordinate(part.cachedBounds.left, b.left, t),
                         BlendCoordinate(part.cachedBounds.top, b.top, t),
                         BlendCoordinate(part.cachedBounds.right, b.right, t),
                         BlendCoordinate(part.cachedBounds.bottom, b.bottom, t)};
}

/// The pen width that a character's stroke width stands for: its font's for kFontStrokeWidth.
int16_t EffectiveStrokeWidth(CharHandle ch, int16_t otherwise) {
    if (ch->strokeWidth != kFontStrokeWidth) return ch->strokeWidth;
    return ch->font ? ch->font->strokeWidth : otherwise;
}

/// "The font's width" is a mark, not a number: two sources that both use it keep it, and a
/// source that uses it against an explicit width blends with the width it stands for.
int16_t BlendStrokeWidth(CharHandle first, CharHandle second, Fixed t) {
    const int16_t a = first->strokeWidth, b = second->strokeWidth;
    if (a == kFontStrokeWidth && b == kFontStrokeWidth) return kFontStrokeWidth;
    return BlendCoordinate(EffectiveStrokeWidth(first, b), EffectiveStrokeWidth(second, a), t);
}

FontPoint BlendPoint(FontPoint a, FontPoint b, Fixed t) {
    return {BlendCoordinate(a.x, b.x, t), BlendCoordinate(a.y, b.y, t)};
}

}  // namespace

InterpolationSettings& CurrentInterpolationSettings() {
    static InterpolationSettings settings;
    return settings;
}

InterpolationFlags FlagsFromSettings(const InterpolationSettings& settings) {
    InterpolationFlags flags;
    flags.set(InterpolationFlag::InsertPoints, settings.insertPoints);
    flags.set(InterpolationFlag::CorrectDirection, settings.correctDirection);
    return flags;
}

Fixed BlendFraction(const InterpolationSettings& settings) {
    return FixedDivide(settings.amount, kPercent);
}

int16_t BlendCoordinate(int16_t a, int16_t b, Fixed t) {
    // The difference of two coordinates needs 17 bits, and its product with t more.
    const int64_t difference = int64_t{b} - a;
    const int64_t step = (int64_t{t.raw()} * difference + (kFixedOneRaw / 2)) >> 16;
    return static_cast<int16_t>(std::clamp<int64_t>(a + step, INT16_MIN, INT16_MAX));
}

InterpolationCheck CheckInterpolationSources(std::span<const CharHandle> sources,
                                             InterpolationFlags flags) {
    InterpolationCheck check;
    if (sources.empty()) return check;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (flags.has(InterpolationFlag::CorrectDirection))
            CorrectSourceDirections(sources, check.changed, i);
        if (sources[i]->elementCount != sources[0]->elementCount) {
            check.problem = Message::MastersContourCount;
            check.character = static_cast<int16_t>(i + 1);
            return check;
        }
    }
    const auto fail = [&](Message problem, size_t i) {
        check.problem = problem;
        check.character = static_cast<int16_t>(i + 1);
        return check;
    };
    for (uint16_t j = 0; j < sources[0]->elementCount; ++j) {
        CheckCancel();
        check.element = static_cast<int16_t>(j + 1);
        const MemHandle reference = CharElement(sources[0], j);
        const ElementKind kind = GetElementKind(reference);
        const uint16_t count = PathPointCount(reference);
        bool countsDiffer = false;
        for (size_t i = 0; i < sources.size(); ++i) {
            check.character = static_cast<int16_t>(i + 1);
            const MemHandle element = CharElement(sources[i], j);
            if (GetElementKind(element) != kind) return fail(Message::MastersFilledState, i);
            if (IsPathKind(kind) && PathPointCount(element) != count) {
                if (!flags.has(InterpolationFlag::InsertPoints))
                    return fail(Message::MastersPointCount, i);
                countsDiffer = true;
            }
        }
        if (!flags.has(InterpolationFlag::InsertPoints) || !IsPathKind(kind)) continue;
        if (!countsDiffer) {
            if (count >= kMinMatchedPoints) AlignSourceStarts(sources, j, check.changed);
            continue;
        }
        MakePointCompatible(sources, j, check.changed);
        // Blending must never pair the wrong points, whatever the insertion achieved.
        for (size_t i = 1; i < sources.size(); ++i)
            if (PathPointCount(CharElement(sources[i], j)) !=
                PathPointCount(CharElement(sources[0], j)))
                return fail(Message::MastersPointCount, i);
    }
    check.character = static_cast<int16_t>(sources.size());
    return check;
}

void WriteInterpolationReport(const InterpolationCheck& check, uint16_t code) {
    if (check.compatible()) return;
    if (check.problem == Message::MastersContourCount) {
        WriteReport(ReportFormat::PathCountDiffers, {code, check.character});
    } else {
        // The check names no point, so the line names point 0.
        WriteReport(ReportFormat::CongruencyError, {check.character, code, check.element, 0});
    }
}

void BlendPathPoints(MemHandle copy, MemHandle second, Fixed t) {
    const uint16_t count = PathPointCount(copy);
    int16_t i = 0, k = 0;
    for (uint16_t n = 0; n < count && i >= 0 && k >= 0; ++n) {
        PathPoint& p = PathPoints(copy)[static_cast<size_t>(i)];
        const PathPoint& q = PathPoints(second)[static_cast<size_t>(k)];
        p.pos = BlendPoint(p.pos, q.pos, t);
        p.in = BlendPoint(p.in, q.in, t);
        p.out = BlendPoint(p.out, q.out, t);
        p.type = PointType::Corner;
        p.flags = {};
        i = NextPointIndex(copy, i);
        k = NextPointIndex(second, k);
    }
}

void BlendChars(CharHandle first, CharHandle second, CharHandle destination, Fixed t,
                bool sortParts) {
    if (sortParts) {
        // The masters themselves are reordered, so they are marked changed too.
        for (const CharHandle source : {first, second})
            if (SortPartsByCode(source)) MarkCharChanged(source);
    }
    const Message problem = CheckCorrespondence(first, second);
    if (problem != Message::Silent) Failure(problem);

    // The blend is built apart and replaces the destination's elements only once complete.
    LooseElements blended;
    for (uint16_t i = 0; i < first->elementCount; ++i) {
        CheckCancel();
        blended.Add(CopyElementClearSelection(CharElement(first, i)));
        const MemHandle copy = blended.Last();
        const MemHandle other = CharElement(second, i);
        switch (GetElementKind(copy)) {
            case ElementKind::OpenPath:
            case ElementKind::ClosedPath:
                BlendPathPoints(copy, other, t);
                break;
            case ElementKind::Part:
                BlendPart(copy, other, t);
                break;
            case ElementKind::Image:
                break;
        }
    }
    while (destination->elementCount > 0)
        DeleteElement(destination, static_cast<uint16_t>(destination->elementCount - 1));
    blended.HandTo(destination);
    destination->width = BlendCoordinate(first->width, second->width, t);
    destination->strokeWidth = BlendStrokeWidth(first, second, t);
    AutoSetPointTypes(destination);
}

}  // namespace vm
