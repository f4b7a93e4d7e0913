/*
 * Checks which button a message box style answers with by default, and that a RecordingHost
 * replaces the current host and clock while it lives, then gives the previous host back.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

#include "platform/recording_host.h"

namespace vm {
namespace {

TEST(Host, DefaultButtonFollowsTheStyle) {
    struct Case {
        Box box;
        BoxButton expected;
    };
    for (const Case& c :
         {Case{Box::OkStop, BoxButton::Ok}, Case{Box::OkCancelQuestion, BoxButton::Ok},
          Case{Box::YesNoCancelQuestion, BoxButton::Yes},
          Case{Box::YesNo | Box::IconWarning | Box::DefaultSecond, BoxButton::No},
          Case{Box::YesNoCancel | Box::DefaultThird, BoxButton::Cancel},
          Case{Box::Ok | Box::DefaultThird, BoxButton::Ok},
          Case{Box::RetryCancel, BoxButton::Retry}}) {
        EXPECT_EQ(DefaultButton(c.box), c.expected) << static_cast<int>(c.box);
    }
}

TEST(Host, RecordingHostIsInstalledForItsLifetime) {
    Host* before = &CurrentHost();
    {
        RecordingHost host;
        EXPECT_EQ(&CurrentHost(), &host);
        EXPECT_EQ(&CurrentClock(), &host.clock);
        host.answers = {BoxButton::No};
        EXPECT_EQ(CurrentHost().showMessageBox({.text = "a", .style = Box::YesNo}), BoxButton::No);
        // The one queued answer is used up by now, so this call returns the style's default
        // button.
        EXPECT_EQ(CurrentHost().showMessageBox({.text = "b", .style = Box::YesNo}), BoxButton::Yes);
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[1].text, "b");
    }
    EXPECT_EQ(&CurrentHost(), before);
}

}  // namespace
}  // namespace vm
