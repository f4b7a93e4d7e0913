// Stem width normalisation: stems of one design role get one width.
//
// The stems of, say, the lower-case verticals come out of drawing and of the automatic finder a
// few units apart. The widths of all hints of a font are counted per direction, the most used
// widths seed clusters that take in every width within 5 units of their moving weighted mean
// (weights are squared counts, so common widths dominate), and each hint then gets the value of
// the cluster its edge distance falls in. Only widths change; edges stay where they are, so
// running it twice gives the same result as running it once. Ghost hints mark single edges,
// not stems, and are neither counted nor changed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/geometry/db_records.h"

namespace vm {

/// Widths from 0 up to this (exclusive) are counted; wider stems keep their own width.
inline constexpr int32_t kCountedStemWidths = 1000;
/// A width's counter stops here.
inline constexpr uint8_t kMaxWidthCount = 255;
/// Only the narrowest this many used widths are clustered.
inline constexpr size_t kMaxClusteredWidths = 250;
inline constexpr size_t kMaxWidthClusters = 100;
/// A width joins a cluster whose value is nearer than this.
inline constexpr int32_t kClusterReach = 6;

using WidthHistogram = std::array<uint8_t, kCountedStemWidths>;

struct WidthCluster {
    int16_t lowest = 0;
    int16_t highest = 0;
    int32_t weight = 0;
    /// The weighted mean of the members, rounded half up.
    int16_t value = 0;
    int32_t weightedSum = 0;
};

/// The clusters of one direction's widths, in the order they were made.
std::vector<WidthCluster> ClusterStemWidths(const WidthHistogram& histogram);
/// The value of the first cluster whose range holds `width`; otherwise `width` itself.
int32_t MapStemWidth(std::span<const WidthCluster> clusters, int32_t width);

/// Normalises the widths of every hint of every character of the font (characters without
/// stored hints get automatic ones first).
void NormalizeStemWidths(FontHandle font);

}  // namespace vm
