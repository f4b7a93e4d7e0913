/*
 * Checks a list of strings packed end to end in one handle, each ended by a NUL and numbered from
 * 0. Edits go through SetHandleListString, which returns the byte offset where the string begins,
 * or are raw bytes copied into the handle, which also allows a list whose last NUL is missing. The
 * result is then read back one string at a time, all at once, as an offset and length, or as plain
 * bytes.
 */
#include "foundation/handle_string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vm {
namespace {

std::string Contents(MemHandle handle) {
    return {reinterpret_cast<const char*>(DerefHandle(handle)), GetHandleSize(handle)};
}

class HandleStringListTest : public testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        list_ = OwnedHandle<>(NewHandle(0));
    }
    OwnedHandle<> list_;
};

TEST_F(HandleStringListTest, SettingBeyondTheEndAddsEmptyStringsBefore) {
    EXPECT_EQ(SetHandleListString(list_.raw(), 3, "Sans"), 3u);
    // Strings 0 to 2 are one NUL each, so "Sans" starts at 3 and the list takes 3 + 4 + 1 = 8
    // bytes. The length is given because the literal has NULs inside.
    EXPECT_EQ(Contents(list_.raw()), std::string("\0\0\0Sans\0", 8));
    EXPECT_EQ(GetHandleListString(list_.raw(), 0), "");
    EXPECT_EQ(GetHandleListString(list_.raw(), 3), "Sans");
    EXPECT_EQ(GetHandleListString(list_.raw(), 4), std::nullopt);
    EXPECT_EQ(GetHandleListString(list_.raw(), -1), std::nullopt);
}

/// Many short names, as a block of glyph names holds them, each with its NUL.
std::string ShortNames(int count) {
    std::string names;
    for (int i = 0; i < count; ++i) names += "n" + std::to_string(i) + '\0';
    return names;
}

TEST_F(HandleStringListTest, AllStringsAtOnceAgreeWithEachString) {
    // Five strings: empty, "Sans", empty, 300 x's, and a "Bold" that ends with the handle instead
    // of a NUL.
    const std::string lastWithoutNul =
        std::string("\0Sans\0\0", 7) + std::string(300, 'x') + std::string("\0Bold", 5);
    const std::string manyNames = ShortNames(200);
    for (const std::string& contents :
         {std::string(), std::string("\0", 1), lastWithoutNul, manyNames,
          manyNames.substr(0, manyNames.size() - 1), std::string(130, '\0'),
          ShortNames(16) + std::string(200, 'y')}) {
        SetHandleSize(list_.raw(), static_cast<uint32_t>(contents.size()));
        std::copy(contents.begin(), contents.end(), DerefHandle(list_.raw()));
        const std::vector<std::string> all = GetHandleListStrings(list_.raw());
        // Runs one past the last string, where the single getter must give nullopt and not an
        // empty string.
        for (int n = 0; n <= static_cast<int>(all.size()); ++n) {
            SCOPED_TRACE(n);
            const std::optional<std::string> one = GetHandleListString(list_.raw(), n);
            if (n < static_cast<int>(all.size())) {
                EXPECT_EQ(one, all[static_cast<size_t>(n)]);
            } else {
                EXPECT_EQ(one, std::nullopt);
            }
        }
    }
    // The handle still holds the last contents: 16 names and the run of y's, which counts as a
    // string without its NUL.
    EXPECT_EQ(GetHandleListStrings(list_.raw()).size(), 17u);
}

TEST_F(HandleStringListTest, SettingBeyondALongListKeepsItsStrings) {
    const std::string names = ShortNames(100);
    for (const size_t cut : {size_t{0}, size_t{1}}) {  // with and without the last NUL
        SCOPED_TRACE(cut);
        // With a cut of 1, "n99" has lost its NUL, so the setter has to end it before it adds the
        // empty strings 100 to 149.
        SetHandleSize(list_.raw(), static_cast<uint32_t>(names.size() - cut));
        std::copy(names.begin(), names.end() - static_cast<ptrdiff_t>(cut),
                  DerefHandle(list_.raw()));
        SetHandleListString(list_.raw(), 150, "late");
        const std::vector<std::string> all = GetHandleListStrings(list_.raw());
        ASSERT_EQ(all.size(), 151u);
        EXPECT_EQ(all[99], "n99");
        EXPECT_EQ(all[100], "");
        EXPECT_EQ(all[150], "late");
    }
}

TEST_F(HandleStringListTest, ReplacingTheMiddleStringMovesTheNextOne) {
    SetHandleListString(list_.raw(), 0, "Sans");
    SetHandleListString(list_.raw(), 1, "Bold");
    SetHandleListString(list_.raw(), 2, "Sans Bold");
    // Offset 5 + 5 = 10, and a length of 9 that leaves out the NUL. "Extra Bold" takes 11 bytes,
    // which moves this entry to 5 + 11 = 16.
    EXPECT_EQ(FindHandleListEntry(list_.raw(), 2), (HandleListEntry{10, 9}));
    EXPECT_EQ(SetHandleListString(list_.raw(), 1, "Extra Bold"), 5u);
    EXPECT_EQ(FindHandleListEntry(list_.raw(), 2), (HandleListEntry{16, 9}));
    EXPECT_EQ(Contents(list_.raw()), std::string("Sans\0Extra Bold\0Sans Bold\0", 26));
    EXPECT_EQ(SetHandleListString(list_.raw(), 1, ""), 5u);
    EXPECT_EQ(Contents(list_.raw()), std::string("Sans\0\0Sans Bold\0", 16));
}

TEST_F(HandleStringListTest, NumbersOutsideTheListRangeChangeNothing) {
    SetHandleListString(list_.raw(), 0, "Sans");
    EXPECT_EQ(SetHandleListString(list_.raw(), 256, "x"), std::nullopt);
    EXPECT_EQ(SetHandleListString(list_.raw(), -1, "x"), std::nullopt);
    // "Sans" takes 5 bytes and strings 1 to 254 one each, so the highest number starts at 5 + 254
    // = 259.
    EXPECT_EQ(SetHandleListString(list_.raw(), 255, "last"), 259u);
    EXPECT_EQ(GetHandleListString(list_.raw(), 255), "last");
}

TEST_F(HandleStringListTest, LongStringIsReadAsIts255FirstBytes) {
    SetHandleListString(list_.raw(), 0, std::string(300, 'n'));
    EXPECT_EQ(GetHandleListString(list_.raw(), 0), std::string(255, 'n'));
    // All 300 bytes and the NUL are stored; only reading stops at 255.
    EXPECT_EQ(GetHandleSize(list_.raw()), 301u);
}

}  // namespace
}  // namespace vm
