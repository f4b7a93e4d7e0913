/*
 * Loads tool pictures by resource number and checks their sizes, their colours and that no two in
 * a set are the same. A number is a set offset, 0, 100, 200 or 300, plus the index of the picture,
 * counted from 1.
 */
#include "resources/tool_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vm {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// Tells the pictures that must fill a standard tool cell from the three that are not held to its
// size.
bool IsToolCell(int index) {
    const auto picture = static_cast<ToolPicture>(index);
    return picture != ToolPicture::Locked && picture != ToolPicture::Unlocked &&
           picture != ToolPicture::WidthMarker;
}

size_t Ink(const PixelPicture& picture) {
    return static_cast<size_t>(
        std::ranges::count_if(picture.pixels, [](uint32_t p) { return p != kWhite; }));
}

TEST(ToolPictures, EverySetHasEveryPictureAtItsSize) {
    for (const int32_t set : {0, 100, 200, 300}) {
        // Sets from 200 up are small, and the remainder picks the two-colour ones: 100 % 200 and
        // 300 % 200 are both 100.
        const bool small = set >= 200;
        const bool twoColour = set % 200 == 100;
        std::set<std::vector<uint32_t>> seen;
        for (int index = 1; index <= kToolPictureCount; ++index) {
            SCOPED_TRACE(set + index);
            const std::optional<PixelPicture> picture = LoadToolPictureResource(set + index);
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(ToolPictureResource(static_cast<ToolPicture>(index), {small, twoColour}),
                      set + index);
            if (IsToolCell(index)) {
                EXPECT_EQ(picture->width, kToolCellWidth);
                EXPECT_EQ(picture->height, small ? kSmallToolCellHeight : kLargeToolCellHeight);
            }
            EXPECT_EQ(picture->pixels.size(), size_t(picture->width * picture->height));
            EXPECT_GT(Ink(*picture), 0u);
            // The insert reports false when a picture with the same pixels is already in the set.
            EXPECT_TRUE(seen.insert(picture->pixels).second) << "each picture is its own";
            if (twoColour) {
                for (uint32_t p : picture->pixels) ASSERT_TRUE(p == kWhite || p == kBlack);
            }
        }
    }
    EXPECT_EQ(LoadToolPictureResource(ToolPictureResource(ToolPicture::WidthMarker, {}))->height,
              17);
}

TEST(ToolPictures, AHighlightedToolIsItsPlainPictureInverted) {
    const PixelPicture plain = LoadToolPicture(ToolPicture::Pointer, {});
    const PixelPicture chosen = LoadToolPicture(ToolPicture::PointerOn, {});
    ASSERT_EQ(plain.pixels.size(), chosen.pixels.size());
    for (size_t i = 0; i < plain.pixels.size(); ++i) {
        // Pure white and pure black must swap; other colours are left free.
        if (plain.pixels[i] == kWhite) {
            EXPECT_EQ(chosen.pixels[i], kBlack);
        } else if (plain.pixels[i] == kBlack) {
            EXPECT_EQ(chosen.pixels[i], kWhite);
        }
    }
}

TEST(ToolPictures, NumbersOfNoPictureGiveNothing) {
    // 0 and 100 fall before the first picture of a set, 40, 140, 240 and 340 after the last, and
    // 400 beyond the sets.
    for (const int32_t resource : {0, 40, 100, 140, 240, 340, 400, -1})
        EXPECT_FALSE(LoadToolPictureResource(resource).has_value()) << resource;
}

}  // namespace
}  // namespace vm
