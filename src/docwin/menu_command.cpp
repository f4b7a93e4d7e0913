/*
 * Converts between command numbers and menu positions through a shared table, and sets which
 * commands a fresh menu state enables.
 */
#include "docwin/menu_command.h"

namespace vm {
namespace {

/// Usable whatever window is active, and with none.
constexpr std::array kAlwaysEnabled{
    CommandId::NewFont,   CommandId::OpenFont,    CommandId::PrinterSetup, CommandId::Exit,
    CommandId::HelpIndex, CommandId::TopicSearch, CommandId::UsingHelp,    CommandId::About};

constexpr std::array kWindowCommands{CommandId::Tile, CommandId::Cascade, CommandId::ArrangeIcons,
                                     CommandId::CloseAll};

}  // namespace

MenuCommand CommandToMenuItem(uint16_t command) {
    if (command < kFirstCommandId || command > kLastCommandId) return kNoMenuCommand;
    // Indexing by number needs the table sorted by id without gaps from kFirstCommandId on, or a
    // command would get another one's place.
    const CommandEntry& entry = CommandTable()[command - kFirstCommandId];
    return {static_cast<uint16_t>(entry.menu), entry.item};
}

std::optional<CommandId> MenuItemToCommand(MenuCommand pair) {
    // Searches in table order; the first entry with the pair wins.
    for (const CommandEntry& entry : CommandTable())
        if (static_cast<uint16_t>(entry.menu) == pair.menu && entry.item == pair.item)
            return entry.id;
    return std::nullopt;
}

MenuState::MenuState() {
    for (CommandId id : kAlwaysEnabled) enable(id);
}

void MenuState::enableWindowCommands() {
    // Only adds to what is enabled; nothing is greyed.
    for (CommandId id : kWindowCommands) enable(id);
}

}  // namespace vm
