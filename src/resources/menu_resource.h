// The menu bar and the accelerator table of the frame.
//
// Every command has a fixed place: its menu and its item number in that menu. Item numbers
// count from 1 and leave a gap where a menu has a separator, so they stay the same whatever the
// menu looks like; the document windows act on these pairs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/menu.h"
#include "resources/command_ids.h"

namespace vm {

enum class MenuId : uint16_t {
    File = 0,
    Edit = 1,
    View = 2,
    Path = 3,
    Point = 4,
    Special = 5,
    Window = 6,
    Help = 7,
    Expert = 8,
    Import = 9,
};

struct CommandEntry {
    CommandId id;
    /// The item's text as the menu shows it at start.
    std::string_view text;
    MenuId menu;
    uint16_t item;
};

/// Every command, in the order of its id (entry i has id i + 1).
std::span<const CommandEntry> CommandTable();

/// The menu bar: File (holding Import), Edit, View, Path, Point, Special (holding Expert),
/// Window (with the list of open windows) and Help.
MenuBarSpec AppMenuBar();

std::span<const Accelerator> AppAccelerators();

}  // namespace vm
