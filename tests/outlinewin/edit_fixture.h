// What the tests of the outline window's commands share: a font with a foreground and a
// background plane, the EditTarget a window would pass, a clipboard in memory, scripted dialogs,
// a window that counts its repaints, and small readers of what a character holds.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../fontdb/fontdb_fixture.h"
#include "docwin/char_clipboard.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/limits.h"
#include "fontdb/serialized_char.h"
#include "fontdb/undo.h"
#include "outlinewin/edit/edit_target.h"
#include "platform/dialog_script.h"
#include "platform/recording_host.h"

namespace vm::testing {

class MemoryClipboard : public Clipboard {
public:
    bool setPrivateData(std::string_view format, std::span<const uint8_t> bytes) override {
        if (refuse) return false;
        data[std::string(format)] = {bytes.begin(), bytes.end()};
        return true;
    }
    bool hasPrivateData(std::string_view format) const override {
        return data.contains(std::string(format));
    }
    std::optional<std::vector<uint8_t>> privateData(std::string_view format) const override {
        const auto it = data.find(std::string(format));
        if (it == data.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::vector<uint8_t>> data;
    bool refuse = false;
};

class CountingWindow : public EditWindow {
public:
    void redrawAroundPoint(MemHandle, int16_t, ChangeFlags) override { ++redraws; }
    DocWindow* sender() override { return nullptr; }
    int redraws = 0;
};

inline constexpr uint16_t kTestCode = 'A';
inline constexpr int16_t kTestEm = 1000;

class EditTest : public FontDbTest {
protected:
    void SetUp() override {
        FontDbTest::SetUp();
        previousBackend_ = InstallDialogBackend(&dialogs);
        InstallDocClipboard(&clipboard);
        font = NewFont(kDefaultSlotCount);
        font->em = kTestEm;
        foreground = NewChar(font, kTestCode);
        background = NewChar(font, kTestCode | kBackgroundBit);
    }
    void TearDown() override {
        InstallDocClipboard(nullptr);
        InstallDialogBackend(previousBackend_);
        FontDbTest::TearDown();
    }

    /// What the window passes when `plane` is the plane it draws on.
    EditTarget Target(CharHandle plane) {
        return {.font = font,
                .plane = plane,
                .foreground = foreground,
                .background = background,
                .drawingPlane =
                    plane == background ? DrawingPlane::Background : DrawingPlane::Foreground,
                .current = current,
                .scale = scale,
                .window = &window};
    }
    EditTarget Target() { return Target(foreground); }

    RecordingHost host;
    ScriptedDialogBackend dialogs;
    MemoryClipboard clipboard;
    CountingWindow window;
    FontHandle font;
    CharHandle foreground;
    CharHandle background;
    CurrentItem current;
    ScaleFraction scale;

private:
    DialogBackend* previousBackend_ = nullptr;
};

/// The character's content as stored, without the caches that a walk over it may fill in.
inline std::vector<uint8_t> Content(CharHandle ch) {
    const CharHandle copy = CopyChar(ch, true);
    std::vector<uint8_t> bytes = SerializeChar(copy);
    UnlinkAndFreeChar({}, copy);
    return bytes;
}

/// Selects the points of a path with these indices (and the path when any is).
inline void SelectPoints(MemHandle path, std::initializer_list<int> indices) {
    for (int i : indices) PathPoints(path)[i].flags.set(PointFlag::Selected);
    if (indices.size() > 0) Handle<ElementHead>(path)->flags.set(ElementFlag::Selected);
}

inline void SelectElement(MemHandle element) {
    Handle<ElementHead>(element)->flags.set(ElementFlag::Selected);
}

/// A path of corner points at (x, 0) for each x.
inline MemHandle AddPathAt(CharHandle ch, ElementKind kind, std::initializer_list<int16_t> xs) {
    const MemHandle path = AddNewElement(ch, kind);
    for (int16_t x : xs) {
        const PathPoint point = Corner(x, 0);
        InsertPoint(path, PathPointCount(path), &point);
    }
    return path;
}

/// The x of every point of a path, in order.
inline std::vector<int16_t> PointXs(MemHandle path) {
    std::vector<int16_t> xs;
    for (const PathPoint& point : PathPoints(path)) xs.push_back(point.pos.x);
    return xs;
}

/// Each element as a letter of its kind ('o' open, 'c' closed, 'i' image, 'p' part) and, for a
/// path, its points' x.
struct ElementShape {
    char kind;
    std::vector<int16_t> xs;
    bool operator==(const ElementShape&) const = default;
};

inline std::vector<ElementShape> Shapes(CharHandle ch) {
    std::vector<ElementShape> shapes;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        switch (GetElementKind(element)) {
            case ElementKind::OpenPath:
                shapes.push_back({'o', PointXs(element)});
                break;
            case ElementKind::ClosedPath:
                shapes.push_back({'c', PointXs(element)});
                break;
            case ElementKind::Image:
                shapes.push_back({'i', {}});
                break;
            case ElementKind::Part:
                shapes.push_back({'p', {}});
                break;
        }
    }
    return shapes;
}

inline void PrintTo(const ElementShape& shape, std::ostream* out) {
    *out << shape.kind << "[";
    for (int16_t x : shape.xs) *out << x << " ";
    *out << "]";
}

}  // namespace vm::testing
