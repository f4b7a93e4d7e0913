// Commands as the document windows see them: (menu, item) pairs, and the menu state that a
// window's menu updater fills in each time a menu opens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/command_ids.h"
#include "resources/menu_resource.h"

namespace vm {

/// A command by its place in the menus. Command ids outside the table map to kNoMenuCommand.
struct MenuCommand {
    uint16_t menu = 0;
    uint16_t item = 0;
    constexpr bool operator==(const MenuCommand&) const = default;
    constexpr bool is(MenuId id, uint16_t number) const {
        return menu == static_cast<uint16_t>(id) && item == number;
    }
};

inline constexpr MenuCommand kNoMenuCommand{0xFFFF, 0xFFFF};

/// The pair of a command number; kNoMenuCommand for numbers outside 1 to 73 (the window list).
MenuCommand CommandToMenuItem(uint16_t command);
/// The command of a pair, when there is one.
std::optional<CommandId> MenuItemToCommand(MenuCommand pair);

/// Which commands are greyed, and the texts and check marks the active window wants, rebuilt
/// each time a menu opens.
class MenuState {
public:
    /// The reset state: everything greyed except New font, Open, Printer setup, Exit and the
    /// four Help items.
    MenuState();

    void enable(CommandId id, bool on = true) { enabled_[Index(id)] = on; }
    bool isEnabled(CommandId id) const { return enabled_[Index(id)]; }
    void enableAll() { enabled_.fill(true); }
    /// The four Window items.
    void enableWindowCommands();

    void setText(CommandId id, std::string text) { texts_.push_back({id, std::move(text)}); }
    void setChecked(CommandId id, bool checked) { checks_.push_back({id, checked}); }

    struct TextChange {
        CommandId id;
        std::string text;
    };
    struct CheckChange {
        CommandId id;
        bool checked;
    };
    const std::vector<TextChange>& textChanges() const { return texts_; }
    const std::vector<CheckChange>& checkChanges() const { return checks_; }

private:
    static size_t Index(CommandId id) { return static_cast<size_t>(id) - kFirstCommandId; }

    std::array<bool, kLastCommandId> enabled_{};
    std::vector<TextChange> texts_;
    std::vector<CheckChange> checks_;
};

}  // namespace vm
