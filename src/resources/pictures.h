// The small pictures of the editor: window icons and mouse cursors, written as text.
//
// Each picture is rows of characters of equal length, one character a pixel: ' ' clear, 'X'
// black, 'o' white, and for icons 'b' blue, 'r' red, 'g' grey. A cursor's hot spot is the pixel
// the pointer points with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/draw/geometry.h"
#include "platform/window.h"

namespace vm {

enum class PictureId : int16_t {
    FrameIcon = 10,
    FontWindowIcon = 20,
    OutlineWindowIcon = 30,
    MetricsWindowIcon = 40,
    BitmapWindowIcon = 50,
    HandCursor = 128,
    ZoomInCursor = 129,
    ZoomOutCursor = 130,
    ZoomLimitCursor = 131,
    PenCursor = 132,
    PencilCursor = 136,
    HelpCursor = 137,
    // The cap and join buttons of the stroke dialog, each a stroke in grey over its centre line.
    ButtCapIcon = 200,
    RoundCapIcon = 201,
    SquareCapIcon = 202,
    MiterJoinIcon = 203,
    RoundJoinIcon = 204,
    BevelJoinIcon = 205,
};

struct Picture {
    std::span<const std::string_view> rows;
    Point hotSpot;
    int32_t width() const { return rows.empty() ? 0 : static_cast<int32_t>(rows[0].size()); }
    int32_t height() const { return static_cast<int32_t>(rows.size()); }
};

/// The picture of that id; nothing for an id that has none.
std::optional<Picture> FindPicture(PictureId id);

/// The picture that a dialog template names (an icon radio button's label); nothing for a name
/// that has none.
std::optional<PictureId> FindPictureByName(std::string_view name);

/// The colour of a picture character as 0xAARRGGBB (0 for clear).
uint32_t PictureColour(char pixel);

/// The picture as pixels; an empty picture for an id that has none.
PixelPicture LoadPicture(PictureId id);

}  // namespace vm
