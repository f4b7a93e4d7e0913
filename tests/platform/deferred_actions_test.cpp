/*
 * Checks that actions run at once when no KeyPollBusyScope is alive, and otherwise queue until
 * RunDeferredActions is called after the outermost scope has ended.
 */
#include "platform/deferred_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

TEST(DeferredActions, RunAtOnceWhenNoPollIsUnderWay) {
    int ran = 0;
    EXPECT_TRUE(RunOrDefer([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(DeferredActionCount(), 0u);
}

TEST(DeferredActions, WaitForThePollToEndAndRunInArrivalOrder) {
    std::vector<std::string> order;
    {
        KeyPollBusyScope poll;
        EXPECT_FALSE(RunOrDefer([&] { order.push_back("command"); }));
        {
            KeyPollBusyScope nested;
            EXPECT_FALSE(RunOrDefer([&] { order.push_back("close"); }));
        }
        // The inner scope has ended but the outer one still counts, so scopes nest.
        EXPECT_TRUE(KeyPollBusy());
        EXPECT_EQ(RunDeferredActions(), 0u) << "nothing runs inside the operation";
        EXPECT_TRUE(order.empty());
    }
    EXPECT_FALSE(KeyPollBusy());
    EXPECT_EQ(RunDeferredActions(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"command", "close"}));
}

TEST(DeferredActions, ActionThatStartsAnotherLongOperationKeepsTheQueueInOrder) {
    std::vector<std::string> order;
    {
        KeyPollBusyScope poll;
        // While "first" runs, its own scope makes "drop" wait behind "second", which was already
        // queued. RunDeferredActions goes on until the queue is empty, so one call reports all
        // three.
        RunOrDefer([&] {
            order.push_back("first");
            KeyPollBusyScope innerPoll;  // the first action polls, and a drop arrives meanwhile
            RunOrDefer([&] { order.push_back("drop"); });
        });
        RunOrDefer([&] { order.push_back("second"); });
    }
    EXPECT_EQ(RunDeferredActions(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "drop"}));
}

}  // namespace
}  // namespace vm
