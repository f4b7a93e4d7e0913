// The rules that the frame and every document window share: the command table, the reset menu
// state, help mode's filter and the kinds of dropped files.
#include <gtest/gtest.h>

#include <set>

#include "docwin/dropped_files.h"
#include "docwin/help_mode_filter.h"
#include "docwin/menu_command.h"
#include "foundation/app_cursor.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

// Walks the menu tree depth first. A multiset keeps repeats, so a command placed in two menus
// counts 2 where a set would hide it. Entries that are not commands add nothing themselves, but
// their children are still visited.
void CollectCommands(const MenuEntry& entry, std::multiset<CommandNumber>& commands) {
    if (entry.kind == MenuEntry::Kind::Command) commands.insert(entry.command);
    for (const MenuEntry& child : entry.entries) CollectCommands(child, commands);
}

TEST(CommandTable, EveryCommandHasOnePlaceAndOneMenuItem) {
    std::multiset<CommandNumber> inMenus;
    for (const MenuEntry& menu : AppMenuBar().menus) CollectCommands(menu, inMenus);
    std::set<std::pair<uint16_t, uint16_t>> places;
    for (uint16_t id = kFirstCommandId; id <= kLastCommandId; ++id) {
        // Exactly one: 0 means a command no menu offers, 2 a command offered twice.
        EXPECT_EQ(inMenus.count(id), 1U) << id;
        const MenuCommand pair = CommandToMenuItem(id);
        // The insertion fails when an earlier command already holds the same menu and item.
        EXPECT_TRUE(places.insert({pair.menu, pair.item}).second) << id;
        EXPECT_EQ(MenuItemToCommand(pair), static_cast<CommandId>(id));
    }
    // Numbers outside the command range, here 0 and the first window list number, have no menu
    // item.
    EXPECT_EQ(CommandToMenuItem(0), kNoMenuCommand);
    EXPECT_EQ(CommandToMenuItem(kFirstWindowListId), kNoMenuCommand);
    // Two fixed positions anchor the table. The loop above would also pass if all items were
    // shifted alike, as it checks only that the mapping is unique and reversible.
    EXPECT_TRUE(CommandToMenuItem(CommandNumberOf(CommandId::Exit)).is(MenuId::File, 16));
    EXPECT_TRUE(CommandToMenuItem(CommandNumberOf(CommandId::HintingSetup)).is(MenuId::Expert, 7));
    for (const Accelerator& accelerator : AppAccelerators())
        EXPECT_EQ(inMenus.count(accelerator.command), 1U) << accelerator.command;
}

TEST(MenuState, StartsWithOnlyTheCommandsThatNeedNoDocument) {
    const MenuState state;
    std::set<uint16_t> enabled;
    for (uint16_t id = kFirstCommandId; id <= kLastCommandId; ++id)
        if (state.isEnabled(static_cast<CommandId>(id))) enabled.insert(id);
    // Compares the whole set, so a command enabled by mistake fails the test just as a missing one
    // does.
    EXPECT_EQ(enabled, (std::set<uint16_t>{1, 2, 11, 12, 67, 68, 69, 70}));
}

TEST(HelpModeFilter, SwallowsInputAndEndsOnEscape) {
    RecordingHost host;  // installs itself for the test's lifetime
    // A reference, so that back() below sees cursors recorded after this line.
    const std::vector<CursorShape>& shown = host.cursors;
    // Sets a cursor other than the help one first, so that its return at the end of help mode can
    // be seen.
    SetAppCursor(CursorShape::Cross);
    EXPECT_FALSE(HelpModeFilter(KeyDown{Key::Delete}));

    EnterHelpMode();
    struct Case {
        WindowEvent event;
        bool consumed;
    };
    // Keys, typed characters, mouse presses and moves are swallowed. The release of a button,
    // resizing and scrolling still get through.
    const Case cases[] = {
        {KeyDown{Key::Delete}, true}, {KeyUp{Key::Delete}, true},
        {CharTyped{'a'}, true},       {MouseDown{{1, 1}, MouseButton::Right}, true},
        {MouseMove{{2, 2}}, true},    {MouseUp{{1, 1}}, false},
        {Resized{10, 10}, false},     {Scrolled{ScrollAction::LineDown}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HelpModeFilter(c.event), c.consumed);
    // None of the events above, swallowed or not, ends help mode.
    EXPECT_TRUE(InHelpMode());
    EXPECT_EQ(shown.back(), CursorShape::Help);

    // 27 is the Escape character. It ends the mode and is itself swallowed.
    EXPECT_TRUE(HelpModeFilter(CharTyped{27}));
    EXPECT_FALSE(InHelpMode());
    EXPECT_EQ(shown.back(), CursorShape::Cross);
}

TEST(DroppedFiles, AreClassifiedByTheWholeExtensionInAnyCase) {
    struct Case {
        const char* path;
        DropFileKind kind;
    };
    // The extension must match as a whole, so ".epsf" is not taken for ".eps". A dot in a folder
    // name does not count: "/a/A.B/FILE" has no extension.
    const Case cases[] = {
        {"/fonts/Book.vlm", DropFileKind::Native},
        {"/fonts/BOOK.VLM", DropFileKind::Native},
        {"/fonts/Mes polices/Ærø.pfb", DropFileKind::Type1},
        {"/a/b.ttf", DropFileKind::TrueType},
        {"/a/b.Afm", DropFileKind::Afm},
        {"/a/b.pfm", DropFileKind::Pfm},
        {"/a/art.ai", DropFileKind::Illustrator},
        {"/a/art.eps", DropFileKind::Eps},
        {"/a/art.epsf", DropFileKind::Unknown},
        {"/a/pic.bmp", DropFileKind::Bmp},
        {"/a/font.nxt", DropFileKind::Type1Unix},
        {"/a/A.B/FILE", DropFileKind::Unknown},
        {"/a/noextension", DropFileKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyDroppedFile(c.path), c.kind) << c.path;
}

TEST(DroppedFiles, UnknownFilesAreReportedAndCancelStopsTheRest) {
    RecordingHost host;
    // One answer is queued, and the box for one.txt in the first drop uses it up.
    host.answers = {BoxButton::Cancel};
    std::vector<std::filesystem::path> opened;
    HandleDroppedFiles(nullptr, {"/x/one.txt", "/x/two.txt", "/x/three.vlm"},
                       [&](const std::filesystem::path& path) { opened.push_back(path); });
    // A single message shows that two.txt was never reached; three.vlm is not opened either,
    // though its kind is known.
    ASSERT_EQ(host.messages.size(), 1U);
    EXPECT_NE(host.messages[0].text.find("/x/one.txt"), std::string::npos);
    EXPECT_TRUE(opened.empty());

    // With OK the drop goes on, and the frame opens every known kind, as fonts.
    HandleDroppedFiles(nullptr, {"/x/one.txt", "/x/pic.BMP", "/x/font.vlm"},
                       [&](const std::filesystem::path& path) { opened.push_back(path); });
    // The list was still empty after the first drop, so both entries come from the second, in the
    // order dropped.
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{"/x/pic.BMP", "/x/font.vlm"}));
}

}  // namespace
}  // namespace vm
