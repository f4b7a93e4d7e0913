// The pictures of the outline window's tool strip and lock box, and the width marker of the
// metrics window, by number.
//
// Each picture is drawn once, as text, for a large colour screen. The other sets are derived
// from it: the highlighted picture of a tool is its plain one inverted, the small-screen set
// squeezes the tools into the shorter cells, and the two-colour set turns colours black and
// grey into a dither.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/window.h"

namespace vm {

/// The pictures by number; "On" is the highlighted cell of a chosen tool.
enum class ToolPicture : uint8_t {
    BackgroundPlane = 1,
    CalligraphicPen = 2,
    CalligraphicPenOn = 3,
    TangentPoint = 4,
    TangentPointOn = 5,
    CornerPoint = 6,
    CornerPointOn = 7,
    CurvePoint = 8,
    CurvePointOn = 9,
    Freehand = 10,
    FreehandOn = 11,
    PressurePen = 12,
    PressurePenOn = 13,
    ForegroundPlane = 14,
    GuidelinePlane = 15,
    HintPlane = 16,
    ReverseHint = 17,
    ReverseHintOn = 18,
    AddVerticalHint = 19,
    AddVerticalHintOn = 20,
    DeleteHint = 21,
    DeleteHintOn = 22,
    AddHorizontalHint = 23,
    AddHorizontalHintOn = 24,
    Locked = 25,
    Zoom = 26,
    ZoomOn = 27,
    WidthLine = 28,
    WidthLineOn = 29,
    Circle = 30,
    CircleOn = 31,
    Pen = 32,
    PenOn = 33,
    Pointer = 34,
    PointerOn = 35,
    Basepoint = 36,
    BasepointOn = 37,
    WidthMarker = 38,
    Unlocked = 39,
};

inline constexpr int kToolPictureCount = 39;

/// A tool cell of the strip is as wide as the strip less its right edge line, and as high as the
/// screen's tool cell size.
inline constexpr int32_t kToolCellWidth = 25;
inline constexpr int32_t kLargeToolCellHeight = 24;
inline constexpr int32_t kSmallToolCellHeight = 18;

struct ToolPictureStyle {
    bool smallScreen = false;
    bool twoColour = false;
};

/// The resource number of a picture in a set: 1-39 large and in colour, 101-139 large in two
/// colours, 201-239 small in colour, 301-339 small in two colours.
int32_t ToolPictureResource(ToolPicture picture, ToolPictureStyle style);

PixelPicture LoadToolPicture(ToolPicture picture, ToolPictureStyle style);
/// The picture of a resource number; nothing for a number of no picture.
std::optional<PixelPicture> LoadToolPictureResource(int32_t resource);

}  // namespace vm
