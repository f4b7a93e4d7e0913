// Sampling, clustering and choosing the control values of a font.
#include "hinting/truetype/control_values.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/fixed.h"
#include "foundation/progress.h"
#include "hinting/alignment_zones.h"
#include "hinting/truetype/glyph_preparation.h"
#include "hinting/truetype/truetype_hinting.h"

namespace vm {

namespace {

/// Characters with more elements than this are too complex to sample (and get no program).
constexpr uint16_t kMostSampledElements = 8;
/// BlueValues are kept in thousandths of the em.
constexpr int16_t kBlueValuesEm = 1000;
// Used only for the height tolerance that ClusterControlValues returns; the clustering itself goes
// by the table of classes below.
constexpr int kHeightTolerancePercent = 2;

/// The clustering tolerance of each class, in percent of the em.
constexpr std::array<int, 9> kClassTolerancePercent = {3, 2, 50, 50, 10, 10, 2, 2, 50};

// Kinds without a class of their own yield None, which AddControlValueSample discards, so their
// widths never reach the list.
ControlValueClass VerticalStemClass(StemKind kind) {
    switch (kind) {
        case StemKind::CenteredStem:
        case StemKind::BlackStem:
        case StemKind::TerminalStem:
        case StemKind::GapStem:
            return ControlValueClass::VerticalStemWidths;
        case StemKind::SideSpace:
            return ControlValueClass::SideSpaceWidths;
        case StemKind::SerifPart:
            return ControlValueClass::VerticalSerifWidths;
        case StemKind::CounterStem:
            return ControlValueClass::CounterWidths;
        default:
            return ControlValueClass::None;
    }
}

// Differs from the vertical mapping: baseline stems count here, while centred stems and side
// spaces are dropped.
ControlValueClass HorizontalStemClass(StemKind kind) {
    switch (kind) {
        case StemKind::BlackStem:
        case StemKind::TerminalStem:
        case StemKind::GapStem:
        case StemKind::BaselineStem:
            return ControlValueClass::HorizontalStemWidths;
        case StemKind::SerifPart:
            return ControlValueClass::HorizontalSerifWidths;
        case StemKind::CounterStem:
            return ControlValueClass::CounterWidths;
        default:
            return ControlValueClass::None;
    }
}

// ChooseCvtReferences stops at the first entry that is not a height, so it relies on both height
// classes sorting ahead of the width classes.
bool IsHeightClass(ControlValueClass cls) {
    return cls == ControlValueClass::TopHeights || cls == ControlValueClass::BottomHeights;
}

void SampleCharacter(CharHandle ch, ControlValueList& list, TTStemSet& stems,
                     DiagonalStemList& diagonals, AlignmentZones& zones, uint32_t flags) {
    const AnalyzedBox box = AnalyzeGlyphStems(ch, stems, diagonals, flags);
    for (const StemRecord& s : stems.vertical)
        AddControlValueSample(list, s.width, VerticalStemClass(s.kind));
    for (const StemRecord& s : stems.horizontal)
        AddControlValueSample(list, s.width, HorizontalStemClass(s.kind));
    for (const DiagonalStem& d : diagonals)
        AddControlValueSample(list, d.width, ControlValueClass::DiagonalStemWidths);
    AddCharToZones(zones, ch);
    if (box.valid) {
        // Negated so that heights grow upwards, like the estimates based on the ascent they are
        // later compared with: a top of -700 is sampled as 700.
        AddControlValueSample(list, static_cast<int16_t>(-box.bounds.top),
                              ControlValueClass::TopHeights);
        AddControlValueSample(list, static_cast<int16_t>(-box.bounds.bottom),
                              ControlValueClass::BottomHeights);
    }
}

// Keeps count and sum apart, so that an empty zone can be told from one whose mean is 0.
ZoneStatistic Statistic(const Zone& zone) { return {zone.count, zone.sum}; }

/// Zones set by hand stand in for the measured ones, turned into font units first.
void ApplyHandSetZones(FontHandle font, ZoneStatistics& stats) {
    if (!font->flags.has(FontFlag::ZonesSetByHand)) return;
    const int16_t em = font->em;
    // The order matches the pairs in BlueValues: entries 0 and 1 belong to the baseline, 2 and 3
    // to the x-height, 4 and 5 to the capitals. The descender is not listed and keeps its measured
    // statistic.
    ZoneStatistic* targets[] = {&stats.baseline, &stats.xHeight, &stats.capHeight};
    for (size_t pair = 0; pair < std::size(targets); ++pair) {
        const int16_t low = font->BlueValues[2 * pair];
        const int16_t high = font->BlueValues[2 * pair + 1];
        // A pair with either half unset leaves the measured zone in place.
        if (low == kBlueValuesNotSet || high == kBlueValuesNotSet) continue;
        // The pair is stored as two samples, so the later division by the count gives its
        // midpoint. With an em of 2000, 500 and 510 become 1000 and 1020, the sum is 2020 and the
        // estimate 1010.
        const auto sum = static_cast<int16_t>(MulDiv16(low, em, kBlueValuesEm) +
                                              MulDiv16(high, em, kBlueValuesEm));
        *targets[pair] = {2, sum};
    }
}

}  // namespace

void AddControlValueSample(ControlValueList& list, int16_t value, ControlValueClass cls) {
    if (cls == ControlValueClass::None) return;
    for (ControlValue& entry : list) {
        if (entry.value == value && entry.cls == cls) {
            // The count stops at its limit instead of wrapping: a count of 0 would make the mean
            // in ClusterControlValues divide by zero.
            if (entry.count < UINT16_MAX) ++entry.count;
            return;
        }
    }
    list.push_back({value, cls, 1});
}

// Orders by class, then by falling count. Clustering needs this so that frequent samples seed the
// clusters, and ChooseCvtReferences so that the first match is the most used one.
void SortControlValues(ControlValueList& list) {
    const auto before = [](const ControlValue& a, const ControlValue& b) {
        return a.cls < b.cls || (a.cls == b.cls && a.count > b.count);
    };
    for (size_t p = 0; p < list.size(); ++p)
        for (size_t q = p + 1; q < list.size(); ++q)
            if (before(list[q], list[p])) std::swap(list[q], list[p]);
}

int16_t ClusterControlValues(ControlValueList& list, int16_t em) {
    SortControlValues(list);
    struct Cluster {
        ControlValueClass cls;
        int32_t lowest, highest, count, sum;
        int32_t mean() const { return sum / count; }
    };
    std::vector<Cluster> clusters;
    for (const ControlValue& sample : list) {
        const auto classIndex = static_cast<size_t>(sample.cls);
        // The class value indexes the table directly. At 2 percent of a 1000-unit em the tolerance
        // is 20, and since half of it is compared below, a sample 10 units from the nearest mean
        // belongs to that cluster while one 11 units away starts its own.
        const int32_t tolerance = int32_t{em} * kClassTolerancePercent[classIndex] / 100;
        Cluster* nearest = nullptr;
        int32_t best = 0;
        for (Cluster& c : clusters) {
            if (c.cls != sample.cls) continue;
            const int32_t d = std::abs(c.mean() - sample.value);
            if (!nearest || d < best) nearest = &c, best = d;
        }
        if (!nearest || best > tolerance / 2) {
            clusters.push_back({sample.cls, sample.value, sample.value, sample.count,
                                int32_t{sample.value} * sample.count});
        } else if (IsHeightClass(sample.cls)) {
            nearest->lowest = std::min<int32_t>(nearest->lowest, sample.value);
            nearest->highest = std::max<int32_t>(nearest->highest, sample.value);
            // The mean moves with each height that joins: 700 seen 3 times and 706 seen once give
            // 2806 / 4, which is 701.
            nearest->count += sample.count;
            nearest->sum += int32_t{sample.value} * sample.count;
        }
        // A width cluster keeps the value of its most frequent sample.
    }
    list.clear();
    for (const Cluster& c : clusters)
        list.push_back({static_cast<int16_t>(c.mean()), c.cls,
                        static_cast<uint16_t>(std::min<int32_t>(c.count, UINT16_MAX))});
    // Merged heights have new counts, so the order must be made again. A width cluster still ranks
    // by the count of its first sample alone. References are indexes into this final order, so the
    // list must not be reordered once they are chosen.
    SortControlValues(list);
    return MulDiv16(em, kHeightTolerancePercent, 100);
}

CvtReferences ChooseCvtReferences(FontHandle font, const ControlValueList& list,
                                  const ZoneStatistics& zones, uint32_t generatorFlags) {
    const int32_t ascent = font->ascent, descent = font->descent;
    const int32_t xDefault = ascent / 2, capDefault = ascent * 3 / 4;
    const int32_t descDefault = -descent * 3 / 4;
    const bool simplified =
        (generatorFlags & static_cast<uint32_t>(TTGeneratorFlag::SimplifiedHinting)) != 0;
    const auto estimate = [&](const ZoneStatistic& z, int32_t fallback) {
        return simplified || z.count <= 0 ? fallback : z.sum / z.count;
    };
    const int32_t baseline = estimate(zones.baseline, 0);
    const int32_t xHeight = estimate(zones.xHeight, xDefault);
    const int32_t capHeight = estimate(zones.capHeight, capDefault);
    const int32_t descender = estimate(zones.descender, descDefault);
    // Half the gap between the two heights, so their ranges meet midway. With 400 and 600 it is
    // 100, and a top of 500 is near both; the capital height is tested first and takes it. If the
    // capital estimate lies well below the x-height, this is negative and nothing matches.
    const int32_t t = (capHeight - xHeight) / 2;

    CvtReferences refs;
    const auto near = [&](int16_t v, int32_t estimate) { return std::abs(v - estimate) <= t; };
    for (size_t i = 0; i < list.size() && IsHeightClass(list[i].cls); ++i) {
        const auto index = static_cast<int16_t>(i);
        const int16_t v = list[i].value;
        if (list[i].cls == ControlValueClass::TopHeights) {
            if (near(v, capHeight)) {
                // A negative index means not chosen yet, so later, less frequent matches do not
                // replace the first.
                if (refs.capHeight < 0) refs.capHeight = index;
            } else if (near(v, xHeight) && refs.xHeight < 0) {
                refs.xHeight = index;
            }
        } else {
            if (near(v, baseline)) {
                if (refs.baseline < 0) refs.baseline = index;
            } else if (near(v, descender) && refs.descender < 0) {
                refs.descender = index;
            }
        }
    }
    return refs;
}

// The steps depend on each other: the zones are complete only after the last character, hand-set
// zones must replace them before the estimates are made, and references are chosen from the
// clustered list.
FontControlValues BuildFontControlValues(FontHandle font, TTStemSet& stems,
                                         DiagonalStemList& diagonals, uint32_t generatorFlags) {
    AlignmentZones zones = BeginAutoZones(font);
    FontControlValues result;
    const uint16_t slots = font->slotCount;
    for (uint32_t code = 0; code < slots; ++code) {
        // Progress advances for every slot, including the empty and too complex ones skipped
        // below, so the total equals the slot count.
        AdvanceProgress(1);
        CheckCancel();
        const HeldChar ch(font, static_cast<uint16_t>(code));
        if (!ch || ch->elementCount == 0 || ch->elementCount > kMostSampledElements) continue;
        SampleCharacter(ch.get(), result.list, stems, diagonals, zones, generatorFlags);
    }
    ZoneStatistics stats{Statistic(zones[ZoneSlot::Descender]),
                         Statistic(zones[ZoneSlot::Baseline]), Statistic(zones[ZoneSlot::XHeight]),
                         Statistic(zones[ZoneSlot::CapHeight])};
    ApplyHandSetZones(font, stats);
    result.heightTolerance = ClusterControlValues(result.list, font->em);
    result.references = ChooseCvtReferences(font, result.list, stats, generatorFlags);
    return result;
}

}  // namespace vm
