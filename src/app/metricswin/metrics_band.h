// Where the marker strip and the label band of the metrics window lie: pixels counted up from
// the bottom of the client area, as both are fixed in height whatever the window's size.
#pragma once

#include <cstdint>

namespace vm {

/// The line at the top of the marker strip, the markers' top, and the strip's bottom.
inline constexpr int32_t kStripTopLine = 71;
inline constexpr int32_t kMarkerTop = 70;
inline constexpr int32_t kStripBottom = 54;
/// A marker is hit from just above the strip's line to the strip's bottom.
inline constexpr int32_t kMarkerHitTop = 72;
inline constexpr int32_t kMarkerHitLeft = 3;
inline constexpr int32_t kMarkerHitRight = 4;
/// The width marker is drawn squeezed to this size, centred on the advance.
inline constexpr int32_t kMarkerWidth = 7;
inline constexpr int32_t kMarkerHeight = 15;
inline constexpr int32_t kMarkerHalf = 3;

/// The double line at the top of the label band, the name box and the name's text, the rules
/// under the names (given from the label height), and the width and kern rows.
inline constexpr int32_t kBandTopLine = 55;
inline constexpr int32_t kNameBoxTop = 53;
inline constexpr int32_t kNameRowTop = 51;
inline constexpr int32_t kNameRuleAboveLabel = 51;
inline constexpr int32_t kWidthRowTop = 30;
inline constexpr int32_t kKernRowTop = 16;
/// Within a column: the captions' indent and the right edge of the values.
inline constexpr int32_t kCaptionIndent = 3;
inline constexpr int32_t kValueRight = 86;
/// The column rules lie this far left of each column.
inline constexpr int32_t kColumnRuleInset = 2;

}  // namespace vm
