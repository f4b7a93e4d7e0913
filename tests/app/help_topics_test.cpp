// The help file that the build makes: every context number the editor can ask for has a topic
// of its own, and the index lists every topic.
//
// The context numbers are gathered from where the editor asks for them (the menus and keys in
// help mode, the window list, F1 in each dialog, Using help and the index), so that a new
// command or dialog without a topic is found here.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/help.h"
#include "foundation/help_file.h"
#include "resources/dialog_templates.h"
#include "resources/menu_resource.h"

namespace vm {
namespace {

const HelpBook& BuiltBook() {
    static const HelpBook book = ReadHelpFile(VM_HELP_FILE_PATH);
    return book;
}

/// A menu item's text as a topic title: without its mnemonic, its key and a trailing "...".
std::string MenuTitle(std::string_view text) {
    text = text.substr(0, text.find('\t'));
    if (text.ends_with("...")) text.remove_suffix(3);
    std::string title;
    for (const char c : text)
        if (c != '&') title += c;
    return title;
}

using Contexts = std::map<int32_t, std::string>;  // context number, where it is asked for

void AddMenuCommands(const MenuEntry& entry, Contexts& contexts) {
    if (entry.kind == MenuEntry::Kind::Command)
        contexts.emplace(CommandHelpContext(entry.command), "menu item " + entry.text);
    for (const MenuEntry& inner : entry.entries) AddMenuCommands(inner, contexts);
}

Contexts AskedContexts() {
    Contexts contexts;
    const MenuBarSpec bar = AppMenuBar();
    for (const MenuEntry& menu : bar.menus) AddMenuCommands(menu, contexts);
    for (const Accelerator& key : AppAccelerators())
        contexts.emplace(CommandHelpContext(key.command), "a key of the frame");
    // The window list grows with every window opened; its far entries reach the dialogs' range.
    constexpr uint16_t kFarWindowEntry = 1000;
    for (const uint16_t entry : {uint16_t{0}, uint16_t{1}, kFarWindowEntry})
        contexts.emplace(CommandHelpContext(bar.firstWindowCommand + entry), "the window list");
    for (const DialogTemplateId id : DialogTemplateIds())
        contexts.emplace(id, "F1 in dialog " + FindDialogTemplate(id)->caption);
    contexts.emplace(kUsingHelpContext, "Help > Using help");
    contexts.emplace(BuiltBook().indexContext, "Help > Index");
    return contexts;
}

bool HasText(const HelpTopic& topic) {
    for (const HelpParagraph& paragraph : topic.paragraphs)
        for (const HelpSpan& span : paragraph)
            if (!span.text.empty()) return true;
    return false;
}

TEST(HelpTopics, EveryContextTheEditorAsksForHasATopicWithText) {
    const HelpBook& book = BuiltBook();
    const Contexts contexts = AskedContexts();
    // Commands, the window list, the dialogs, Using help and the index at the least.
    EXPECT_GT(contexts.size(), size_t{kLastCommandId} + DialogTemplateIds().size());
    for (const auto& [context, where] : contexts) {
        const HelpTopic* topic = book.find(context);
        if (topic == nullptr) {
            ADD_FAILURE() << "no topic " << context << " for " << where;
            continue;
        }
        EXPECT_TRUE(HasText(*topic)) << "topic " << context << " is empty";
    }
}

TEST(HelpTopics, CommandAndDialogTopicsAreTitledAsTheUserSeesThem) {
    const HelpBook& book = BuiltBook();
    for (const CommandEntry& command : CommandTable()) {
        const HelpTopic* topic = book.find(CommandHelpContext(CommandNumberOf(command.id)));
        ASSERT_NE(topic, nullptr) << command.text;
        EXPECT_EQ(topic->title, MenuTitle(command.text));
    }
    for (const DialogTemplateId id : DialogTemplateIds()) {
        const HelpTopic* topic = book.find(id);
        ASSERT_NE(topic, nullptr) << id;
        EXPECT_EQ(topic->title, FindDialogTemplate(id)->caption) << id;
    }
}

TEST(HelpTopics, TheIndexListsEveryTopic) {
    const HelpBook& book = BuiltBook();
    const HelpTopic* index = book.find(book.indexContext);
    ASSERT_NE(index, nullptr);
    std::set<int32_t> listed;
    for (const HelpParagraph& paragraph : index->paragraphs)
        for (const HelpSpan& span : paragraph)
            if (span.link != HelpSpan::kNoLink) listed.insert(span.link);
    for (const HelpTopic& topic : book.topics) {
        if (topic.context == book.indexContext) continue;
        EXPECT_TRUE(listed.contains(topic.context))
            << "the index does not list topic " << topic.context << ' ' << topic.title;
    }
}

}  // namespace
}  // namespace vm
