/*
 * Evens out stem widths in two sweeps over a font's characters. The first counts edge distances
 * into one histogram per direction, the second replaces each hint's width by the value of the
 * cluster that holds its edge distance. The clusters are built between the sweeps, because a
 * width's cluster depends on the counts of the whole font. The two directions share one
 * WidthTables but never mix their widths.
 */
#include "hinting/stem_widths.h"

#include <algorithm>

#include "fontdb/geometry/db_records.h"
#include "hinting/shell_sort.h"
#include "hinting/stem_list.h"

namespace vm {
namespace {

constexpr HintList kDirections[] = {HintList::Vertical, HintList::Horizontal};

struct UsedWidth {
    int16_t width;
    uint8_t count;
};

struct WidthTables {
    WidthHistogram vertical{};
    WidthHistogram horizontal{};
    std::vector<WidthCluster> verticalClusters;
    std::vector<WidthCluster> horizontalClusters;

    WidthHistogram& histogram(HintList d) {
        return d == HintList::Vertical ? vertical : horizontal;
    }
    const std::vector<WidthCluster>& clusters(HintList d) const {
        return d == HintList::Vertical ? verticalClusters : horizontalClusters;
    }
};

void CountStemWidths(FontHandle font, CharHandle ch, WidthTables& tables) {
    for (const HintList direction : kDirections) {
        WidthHistogram& histogram = tables.histogram(direction);
        const StemList list = LoadStemList(font, ch, direction);
        for (const StemHint& hint : list.used()) {
            if (hint.flags.has(StemHintFlag::Ghost)) continue;
            const int32_t width = EdgeDistance(hint);
            // The cap keeps the 8-bit counter from wrapping to 0, which NarrowestUsedWidths would
            // read as a width nobody uses.
            if (width < kCountedStemWidths &&
                histogram[static_cast<size_t>(width)] < kMaxWidthCount)
                ++histogram[static_cast<size_t>(width)];
        }
    }
}

void RemapStemWidths(FontHandle font, CharHandle ch, const WidthTables& tables) {
    for (const HintList direction : kDirections) {
        StemList list = LoadStemList(font, ch, direction);
        if (list.count == 0) continue;
        // A ghost hint marks an edge and has no stem width to share: it keeps the width that
        // says which edge it marks.
        for (StemHint& hint : list.used())
            if (!hint.flags.has(StemHintFlag::Ghost))
                hint.width = static_cast<int16_t>(
                    MapStemWidth(tables.clusters(direction), EdgeDistance(hint)));
        StoreStemList(font, ch, direction, list);
    }
}

std::vector<UsedWidth> NarrowestUsedWidths(const WidthHistogram& histogram) {
    std::vector<UsedWidth> used;
    for (size_t w = 0; w < histogram.size() && used.size() < kMaxClusteredWidths; ++w)
        if (histogram[w] != 0) used.push_back({static_cast<int16_t>(w), histogram[w]});
    return used;
}

void Join(WidthCluster& cluster, int32_t width, int32_t weight) {
    cluster.weightedSum += weight * width;
    cluster.weight += weight;
    // Adding half the weight first rounds to nearest. A cluster of width 50 used 3 times has
    // weight 9 and sum 450; width 54 used twice adds 4 and 216, and (666 + 6) / 13 gives 51. Width
    // 56 now lies within reach, which it did not at 50.
    cluster.value =
        static_cast<int16_t>((cluster.weightedSum + cluster.weight / 2) / cluster.weight);
    cluster.lowest = static_cast<int16_t>(std::min<int32_t>(cluster.lowest, width));
    cluster.highest = static_cast<int16_t>(std::max<int32_t>(cluster.highest, width));
}

}  // namespace

std::vector<WidthCluster> ClusterStemWidths(const WidthHistogram& histogram) {
    std::vector<UsedWidth> used = NarrowestUsedWidths(histogram);
    ShellSort(std::span<UsedWidth>(used),
              [](const UsedWidth& u, const UsedWidth& before) { return before.count < u.count; });
    std::vector<WidthCluster> clusters;
    for (const UsedWidth& u : used) {
        const int32_t weight = int32_t{u.count} * u.count;
        // Clusters are searched in the order they were made, against their current values.
        const auto home = std::ranges::find_if(clusters, [&](const WidthCluster& c) {
            const int32_t d = u.width - c.value;
            return (d < 0 ? -d : d) < kClusterReach;
        });
        if (home != clusters.end()) {
            Join(*home, u.width, weight);
            continue;
        }
        // Ends the clustering, not just this width: the less used widths still to come join
        // nothing, and MapStemWidth leaves them alone unless an existing range happens to hold
        // them.
        if (clusters.size() == kMaxWidthClusters) break;
        clusters.push_back({u.width, u.width, weight, u.width, weight * u.width});
    }
    return clusters;
}

int32_t MapStemWidth(std::span<const WidthCluster> clusters, int32_t width) {
    // Ranges can overlap, since a cluster's value drifts as members join, so the order of creation
    // decides and the cluster seeded by the more used width wins.
    for (const WidthCluster& c : clusters)
        if (c.lowest <= width && width <= c.highest) return c.value;
    return width;
}

void NormalizeStemWidths(FontHandle font) {
    WidthTables tables;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch) CountStemWidths(font, ch.get(), tables);
    }
    tables.verticalClusters = ClusterStemWidths(tables.vertical);
    tables.horizontalClusters = ClusterStemWidths(tables.horizontal);
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch) RemapStemWidths(font, ch.get(), tables);
    }
}

}  // namespace vm
