// What the desktop tells a window: plain event records, one std::variant.
//
// The backend turns the toolkit's events into these records and hands them to the window's
// handler together with the child they happened in. Coordinates are pixels of the child's
// surface, origin at its top left. Nothing here refers to the toolkit.
//
// A drag is a MouseDown, then MouseMoves with buttons held, then a MouseUp; while a button is
// held the child that saw the press has the capture and gets every move, inside or outside it.
// When the capture is taken away (another program grabs the pointer, the window is closed) the
// drag still ends with a MouseUp for each held button, marked as a lost capture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <variant>
#include <vector>

#include "platform/draw/geometry.h"

namespace vm {

/// Keys, numbered as the editor has always numbered them: letters and digits by their capital
/// ASCII code, the rest by their own code. The digits of the numeric keypad arrive as the digits.
enum class Key : uint16_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Shift = 16,
    Ctrl = 17,
    Alt = 18,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    Digit0 = '0',
    Digit9 = '9',
    A = 'A',
    Z = 'Z',
    F1 = 112,
    F12 = 123,
};

/// The key of a digit 0 to 9, of a capital letter, or of function key n (1 to 12).
constexpr Key DigitKey(int digit) { return static_cast<Key>('0' + digit); }
constexpr Key LetterKey(char capital) { return static_cast<Key>(capital); }
constexpr Key FunctionKey(int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); }
constexpr bool IsDigitKey(Key key) { return key >= Key::Digit0 && key <= Key::Digit9; }
constexpr bool IsLetterKey(Key key) { return key >= Key::A && key <= Key::Z; }

/// The modifier keys held when an event happened.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    constexpr bool operator==(const Modifiers&) const = default;
};

inline constexpr Modifiers kNoModifiers{};
inline constexpr Modifiers kShift{.shift = true};
inline constexpr Modifiers kCtrl{.ctrl = true};
inline constexpr Modifiers kAlt{.alt = true};
inline constexpr Modifiers kAltShift{.shift = true, .alt = true};

enum class MouseButton : uint8_t { Left = 1, Right = 2 };

/// The mouse buttons held, as a set of MouseButton bits.
struct HeldButtons {
    uint8_t bits = 0;
    constexpr bool has(MouseButton button) const {
        return (bits & static_cast<uint8_t>(button)) != 0;
    }
    constexpr bool any() const { return bits != 0; }
    constexpr bool operator==(const HeldButtons&) const = default;
};

struct MouseDown {
    Point at;
    MouseButton button = MouseButton::Left;
    Modifiers modifiers;
    /// The second press of a double click. It arrives instead of a plain press; its release
    /// follows as usual.
    bool doubleClick = false;
};

struct MouseUp {
    Point at;
    MouseButton button = MouseButton::Left;
    Modifiers modifiers;
    /// The capture was taken away; the button may still be down.
    bool captureLost = false;
};

struct MouseMove {
    Point at;
    HeldButtons buttons;
    Modifiers modifiers;
};

/// A key went down. Auto-repeat arrives as further KeyDowns marked as repeats.
struct KeyDown {
    Key key = Key::None;
    Modifiers modifiers;
    bool repeat = false;
};

struct KeyUp {
    Key key = Key::None;
    Modifiers modifiers;
};

/// A typed character, in code page 1252. Characters the code page cannot hold are not sent.
struct CharTyped {
    uint8_t character = 0;
};

enum class ScrollAction : uint8_t {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    Top,
    Bottom,
    /// The thumb is being dragged; `position` is where it is now.
    ThumbTrack,
    /// The thumb was let go at `position`.
    ThumbPosition,
    EndScroll,
};

/// From a scroll bar child. The bar does not move by itself: the handler sets its position.
struct Scrolled {
    ScrollAction action = ScrollAction::EndScroll;
    int32_t position = 0;
};

/// From a push button child.
struct ButtonClicked {};

/// The window's client area has a new size (not sent while it is minimised).
struct Resized {
    int32_t width = 0;
    int32_t height = 0;
};

/// The window became the active one, or stopped being it.
struct Activated {
    bool active = false;
};

struct FocusChanged {
    bool focused = false;
};

/// Files dropped on the window, in the order the desktop gave them; absolute paths.
struct FilesDropped {
    std::vector<std::filesystem::path> paths;
};

using WindowEvent = std::variant<MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, CharTyped, Scrolled,
                                 ButtonClicked, Resized, Activated, FocusChanged, FilesDropped>;

}  // namespace vm
