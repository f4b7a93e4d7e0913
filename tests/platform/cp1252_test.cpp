/*
 * Converts text between code page 1252 and UTF-8 in both directions, including input that the
 * target cannot express.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// The 256 bytes include zero and the five values the code page leaves undefined, so those too need
// characters of their own.
TEST(Cp1252, EveryByteSurvivesTheWayToUtf8AndBack) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, CharactersMapBothWays) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    for (const Case& c : {Case{"\x80", "\u20AC"}, Case{"\x9F", "\u0178"}, Case{"\xE9t\xE9", "été"},
                          Case{"\xA9 2026", "© 2026"}, Case{"plain", "plain"}}) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, WhatItCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(Utf8ToCp1252("\u4E2D\u6587"), "??");
    // The literal is split because the b would otherwise be read as another digit of the hex
    // escape.
    EXPECT_EQ(Utf8ToCp1252("a\xFF"
                           "b"),
              "a?b")
        << "a byte that is not UTF-8";
    EXPECT_EQ(Utf8ToCp1252("\xC3"), "?") << "a sequence cut short";
    EXPECT_EQ(PathToCp1252("/fonts/Caf\u00E9.vlm"), "/fonts/Caf\xE9.vlm");
}

}  // namespace
}  // namespace vm
