// The menu bar and the accelerators, described as data.
//
// The engine hands the frame a description of its menus once; afterwards it refers to every item
// by its command id. Texts are code page 1252, with '&' before the mnemonic and the key shown
// after a tab ("&Save\t^S").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"

namespace vm {

/// The number that a menu item and an accelerator send to the frame.
using CommandNumber = uint16_t;

struct MenuEntry {
    enum class Kind : uint8_t {
        Command,
        Separator,
        Submenu,
        /// The list of open document windows; its entries send the numbers from
        /// MenuBarSpec::firstWindowCommand on, in the order the windows were opened.
        WindowList,
    };
    Kind kind = Kind::Command;
    CommandNumber command = 0;
    std::string text;
    std::vector<MenuEntry> entries;  // of a submenu
};

struct MenuBarSpec {
    /// The menus of the bar, each a MenuEntry::Kind::Submenu.
    std::vector<MenuEntry> menus;
    CommandNumber firstWindowCommand = 0;
};

/// A key that sends a command from anywhere in the frame. A greyed command is not sent.
struct Accelerator {
    Key key = Key::None;
    Modifiers modifiers;
    CommandNumber command = 0;
};

}  // namespace vm
