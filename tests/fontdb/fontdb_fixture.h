// What the font database tests share: a memory manager that moves every unlocked block at each
// allocation (so a pointer kept too long reads poisoned memory), and small builders of
// characters.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "foundation/failure.h"
#include "foundation/handle.h"

namespace vm::testing {

class FontDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        SetMoveEveryAllocation(true);
    }
    void TearDown() override {
        SetMoveEveryAllocation(false);
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }
};

inline PathPoint Corner(int16_t x, int16_t y) {
    PathPoint point{};
    point.type = PointType::Corner;
    point.pos = {x, y};
    point.in = point.pos;
    point.out = point.pos;
    return point;
}

inline PathPoint Curve(int16_t x, int16_t y, FontPoint in, FontPoint out) {
    PathPoint point{};
    point.type = PointType::Curve;
    point.pos = {x, y};
    point.in = in;
    point.out = out;
    return point;
}

inline MemHandle AddPath(CharHandle ch, ElementKind kind, std::initializer_list<PathPoint> points) {
    const MemHandle path = AddNewElement(ch, kind);
    int32_t index = 0;
    for (const PathPoint& point : points) InsertPoint(path, index++, &point);
    return path;
}

/// An image of `width` × `height` pixels whose bits are `fill` bytes (no bits when height is 0).
inline MemHandle AddImage(CharHandle ch, int16_t width, int16_t height, uint8_t fill = 0xA5) {
    const MemHandle element = AddNewElement(ch, ElementKind::Image);
    const auto rowBytes = static_cast<int16_t>(((width + 15) / 16) * 2);
    {
        const Handle<ImageElement> image(element);
        image->placement = {0, 0, width, height};
        image->bitmap = {0, width, height, rowBytes, 1, 1, {}};
    }
    if (height > 0) {
        const std::vector<uint8_t> bits(size_t(rowBytes) * size_t(height), fill);
        const MemHandle handle = NewHandleFromData(bits);
        Handle<ImageElement>(element)->bits = handle;
    }
    return element;
}

inline MemHandle AddPart(CharHandle ch, uint16_t code, int32_t tx = 0, int32_t ty = 0) {
    const MemHandle element = AddNewElement(ch, ElementKind::Part);
    AffineMatrix m;
    SetTranslateMatrix(m, static_cast<int16_t>(tx), static_cast<int16_t>(ty));
    const Handle<PartElement> part(element);
    part->code = code;
    SetElementMatrix(*part, m);
    return element;
}

inline std::vector<uint8_t> HandleData(MemHandle handle) {
    if (!handle) return {};
    const uint8_t* data = DerefHandle(handle);
    return {data, data + GetHandleSize(handle)};
}

/// The failure code that `body` raises, or nothing when it succeeds.
template <class Body>
std::optional<Message> FailureOf(Body&& body) {
    try {
        body();
    } catch (const FailureError& error) {
        return error.code();
    }
    return std::nullopt;
}

}  // namespace vm::testing
