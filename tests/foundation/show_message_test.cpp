/*
 * Checks how a message, a caption and a box style become the request that the host receives. A
 * RecordingHost keeps each request and replies from a list of prepared answers, so no box appears.
 * ShowMessage looks up the text, puts the given strings in place of the markers and falls back to
 * fixed wording when a text or caption is lacking. The modality depends on the message and on
 * whether a progress dialog is open, which is state shared with the progress functions.
 */
#include "foundation/show_message.h"

#include <gtest/gtest.h>

#include "foundation/progress.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

TEST(ShowMessage, ExpandsTheFourStringsAndDropsOtherCarets) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A caret takes the next character with it. In "a^9b^xc^0d" the pairs ^9, ^x and ^0 vanish and
    // leave "abcd". In "^^1" the first caret takes the second, so "1" stays as plain text and
    // doubling does not produce a caret. A caret at the very end is dropped alone.
    for (const Case& c : {Case{"^1 and ^2, ^3, ^4", "one and two, three, four"},
                          Case{"a^9b^xc^0d", "abcd"}, Case{"ends with ^", "ends with "},
                          Case{"^^1", "1"}, Case{"no carets", "no carets"}, Case{"", ""}}) {
        EXPECT_EQ(ExpandMessage(c.text, "one", "two", "three", "four"), c.expected) << c.text;
    }
    EXPECT_EQ(ExpandMessage("'^1'"), "''") << "a string not given is empty";
}

TEST(ShowMessage, ExpandedTextMayBeOfAnyLength) {
    // The 400-character name has to arrive whole, which text cut to a small fixed buffer would
    // not.
    const std::string longPath = "/home/ann/" + std::string(400, 'f') + "/Sans.vlm";
    RecordingHost host;
    ShowMessage(Message::CannotOpenFile, Caption::Open, Box::OkStop, longPath);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Cannot open file '" + longPath + "'.");
}

TEST(ShowMessage, SilentShowsNothingAndAnswersOk) {
    RecordingHost host;
    // The prepared answer is Cancel, so an Ok can only come from ShowMessage itself without asking
    // the host.
    host.answers = {BoxButton::Cancel};
    EXPECT_EQ(ShowMessage(Message::Silent, Caption::Error, Box::OkCancelQuestion), BoxButton::Ok);
    ShowFailure(FailureError(Message::Silent), Caption::SystemError);
    EXPECT_TRUE(host.messages.empty());
}

TEST(ShowMessage, QuestionShowsTheNameAndPathAndReturnsTheAnswer) {
    RecordingHost host;
    host.answers = {BoxButton::No};
    // The two strings replace ^1 and ^2 in that order. With no progress dialog open, an ordinary
    // question is modal to the task only.
    EXPECT_EQ(ShowMessage(Message::SaveChanges, Caption::Close, Box::YesNoCancelQuestion,
                          "Sans Bold", "/home/ann/Sans.vlm"),
              BoxButton::No);
    ASSERT_EQ(host.messages.size(), 1u);
    const MessageBoxRequest& box = host.messages[0];
    EXPECT_EQ(box.text, "Save changed Sans Bold to file '/home/ann/Sans.vlm'?");
    EXPECT_EQ(box.caption, "Close");
    EXPECT_EQ(box.style, Box::YesNoCancelQuestion);
    EXPECT_EQ(box.modality, Modality::Task);
}

TEST(ShowMessage, FallBacksAndModality) {
    struct Case {
        const char* what;
        Message message;
        Caption caption;
        const char* text;
        const char* shownCaption;
        Box style;
        Modality modality;
    };
    // A value with no caption behind it. The fall-back reads "Error." with a full stop, which
    // tells it apart from the ordinary caption "Error".
    constexpr auto kNoSuchCaption = static_cast<Caption>(99);
    const char* kResourceText =
        "Resource could not be loaded due to low memory. Close some windows and try again.";
    // A lacking text or caption turns the box into a system-modal OkStop, even where the other
    // half was found. The two memory messages have texts, so they keep the requested style and
    // change only the modality. The ordinary question keeps both.
    const Case cases[] = {
        {"interpreter code has no text", InterpreterError(0), Caption::Open, kResourceText, "Open",
         Box::OkStop, Modality::System},
        {"memory fault has no text", Message::MemoryFault, Caption::Open, kResourceText, "Open",
         Box::OkStop, Modality::System},
        {"beyond the last item", static_cast<Message>(kLastMessageItem + 1), Caption::Open,
         kResourceText, "Open", Box::OkStop, Modality::System},
        {"missing caption", Message::NoSelection, kNoSuchCaption, "No selection made.", "Error.",
         Box::OkStop, Modality::System},
        {"out of memory shows its message", Message::OutOfMemory, Caption::SystemError,
         "Out of memory, or attempt to create memory block larger than 64KB.", "System Error",
         Box::YesNoQuestion, Modality::System},
        {"out of resources", Message::OutOfSystemResources, Caption::Error,
         "Out of memory or system resources. Close one or more windows and try again.", "Error",
         Box::YesNoQuestion, Modality::System},
        {"ordinary question", Message::RemoveKerningPairs, Caption::KerningPairs,
         "Remove kerning pairs?", "Kerning Pairs", Box::YesNoQuestion, Modality::Task},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        // The style asked for is the same each time, so an OkStop in the result shows that it was
        // replaced.
        ShowMessage(c.message, c.caption, Box::YesNoQuestion);
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].text, c.text) << c.what;
        EXPECT_EQ(host.messages[0].caption, c.shownCaption) << c.what;
        EXPECT_EQ(host.messages[0].style, c.style) << c.what;
        EXPECT_EQ(host.messages[0].modality, c.modality) << c.what;
    }
}

TEST(ShowMessage, EveryBoxIsSystemModalWhileProgressIsOpen) {
    RecordingHost host;
    // Declared after the host and so destroyed first, which closes the dialog while its host still
    // exists.
    ProgressScope progress(false, 10);
    ShowMessage(Message::RemoveKerningPairs, Caption::KerningPairs, Box::OkCancelQuestion);
    // No style is passed here; a failure is shown as OkStop.
    ShowFailure(FailureError(Message::CannotSaveFont), Caption::SystemError);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].modality, Modality::System);
    EXPECT_EQ(host.messages[1].text, "Cannot save font onto file.");
    EXPECT_EQ(host.messages[1].style, Box::OkStop);
    EXPECT_EQ(host.messages[1].modality, Modality::System);
}

TEST(ShowMessage, EveryMessageItemHasAText) {
    RecordingHost host;
    // Items are numbered from 1. Each must produce exactly one box, so the count below would also
    // reveal an item that shows nothing.
    for (int16_t n = 1; n <= kLastMessageItem; ++n)
        ShowMessage(static_cast<Message>(n), Caption::Error);
    ASSERT_EQ(host.messages.size(), static_cast<size_t>(kLastMessageItem));
    for (const MessageBoxRequest& box : host.messages) {
        EXPECT_EQ(box.caption, "Error");
        // Works in both directions. The fall-back for a lacking text is system modal but starts
        // with "Resource", so an item without a text fails this comparison.
        EXPECT_EQ(box.modality == Modality::System, box.text.starts_with("Out of memory"))
            << box.text;
    }
}

}  // namespace
}  // namespace vm
