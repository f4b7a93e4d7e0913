#include "platform/key_state.h"

#include <array>

namespace vm {
namespace {

// Left and Right are held to vary a freehand stroke's width without a pen.
constexpr std::array kTrackedKeys{Key::Shift,  Key::Ctrl, Key::Alt,  Key::Space,
                                  Key::Escape, Key::Left, Key::Right};

std::array<bool, kTrackedKeys.size()> g_held{};

/// The slot of a tracked key, or -1.
int SlotOf(Key key) {
    for (size_t i = 0; i < kTrackedKeys.size(); ++i)
        if (kTrackedKeys[i] == key) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool IsKeyHeld(Key key) {
    const int slot = SlotOf(key);
    return slot >= 0 && g_held[slot];
}

Modifiers HeldModifiers() {
    return {
        .shift = IsKeyHeld(Key::Shift), .ctrl = IsKeyHeld(Key::Ctrl), .alt = IsKeyHeld(Key::Alt)};
}

void NoteKeyEvent(Key key, bool down, bool repeat) {
    const int slot = SlotOf(key);
    if (slot < 0 || repeat) return;
    g_held[slot] = down;
}

void ReleaseHeldKeys() { g_held.fill(false); }

}  // namespace vm
