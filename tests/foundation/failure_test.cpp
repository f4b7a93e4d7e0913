/*
 * Checks how a failure travels from the point where it is raised to the handler of the enclosing
 * frame. RunUnderFailureFrame runs a body, passes a failure to the handler as a FailureError, and
 * returns whether the body completed. Code inside the body may catch the error first and raise it
 * again. With no frame around it, a failure must end the program.
 */
#include "foundation/failure.h"

#include <gtest/gtest.h>

#include <new>

namespace vm {
namespace {

TEST(FailureFrame, InnerHandlerSeesTheFailureFirstAndCanRaiseItAgain) {
    std::vector<std::string> order;
    Message seen = Message::Silent;
    int32_t seenDetail = 0;
    const bool completed = RunUnderFailureFrame(
        [&] {
            try {
                Failure(Message::CannotSaveFont, 42);
            } catch (const FailureError& error) {
                order.push_back("inner");
                // Raising the caught error again keeps its code and detail, so the outer handler
                // still sees 42.
                Failure(error);
            }
        },
        [&](const FailureError& error) {
            order.push_back("outer");
            seen = error.code();
            seenDetail = error.detail();
        });
    EXPECT_FALSE(completed);
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(seen, Message::CannotSaveFont);
    EXPECT_EQ(seenDetail, 42);
    // The frame must be gone after a failure as well, or later failures would count on a handler
    // that no longer exists.
    EXPECT_EQ(ActiveFailureFrames(), 0);
}

TEST(FailureFrame, ForeignExceptionsBecomeFailureCodes) {
    Message seen = Message::Silent;
    RunUnderFailureFrame([] { throw std::bad_alloc(); },
                         [&](const FailureError& error) { seen = error.code(); });
    EXPECT_EQ(seen, Message::OutOfMemory);
}

TEST(FailureFrame, CompletedBodyReportsNothing) {
    // Starts at a depth no frame can have, so the later check for 1 also proves that the body ran.
    int depthInside = -1;
    bool reported = false;
    EXPECT_TRUE(RunUnderFailureFrame([&] { depthInside = ActiveFailureFrames(); },
                                     [&](const FailureError&) { reported = true; }));
    EXPECT_EQ(depthInside, 1);
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

TEST(FailureFrameDeathTest, FailureOutsideEveryFrameNeverReturns) {
    // Code after a failure holds nothing valid, so with no frame to catch it the program ends
    // rather than go on. (The lambda keeps the test framework from catching it.)
    const auto outsideEveryFrame = []() noexcept {
        Failure(Message::CannotSaveFont);
        // Reached only if Failure returns. An exit with status 0 does not count as a death, so the
        // test would then fail.
        std::exit(0);
    };
    EXPECT_DEATH(outsideEveryFrame(), "");
}

}  // namespace
}  // namespace vm
