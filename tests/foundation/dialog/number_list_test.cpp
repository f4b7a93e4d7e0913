/*
 * Checks the conversion between a comma-separated text and a sorted list of 16-bit numbers held in
 * caller-supplied slots. Parsing reports a success flag and a count, and the slots are inspected
 * even after a refusal, since the values accepted up to that point stay stored. A list shorter
 * than its slots ends with kEmptyListSlot, while a full one has no room for that mark. Formatting
 * goes the other way and sorts the caller's slots as a side effect.
 */
#include "foundation/dialog/number_list.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vm {
namespace {

// `stored` is what the slots must hold after the call, also when `ok` is false: "12, 9, 12" fails
// at the repeated 12 but leaves 9 and 12 behind.
struct ListCase {
    const char* text;
    ListValues values;
    bool ok;
    std::vector<int16_t> stored;
};

std::vector<int16_t> Stored(std::span<const int16_t> slots, int count) {
    return {slots.begin(), slots.begin() + count};
}

TEST(NumberList, ParsesSortedUniqueValues) {
    // The range depends on the kind of list. An empty value reads as 0, which ListValues::Any
    // accepts; pixel sizes refuse 0, so "10," fails after storing 10.
    const ListCase cases[] = {
        {"12, 9, 10", ListValues::PixelSizes, true, {9, 10, 12}},
        {"", ListValues::PixelSizes, true, {}},
        {" 255 ,1", ListValues::PixelSizes, true, {1, 255}},
        {"-12,0,9999", ListValues::Any, true, {-12, 0, 9999}},
        {"12,,9", ListValues::Any, true, {0, 9, 12}},  // an empty value is 0
        {"12, 9, 12", ListValues::PixelSizes, false, {9, 12}},
        {"9, 10000", ListValues::Any, false, {9}},  // five characters
        {"300", ListValues::PixelSizes, false, {}},
        {"0", ListValues::PixelSizes, false, {}},
        {"10,", ListValues::PixelSizes, false, {10}},
        {"10;12", ListValues::PixelSizes, false, {}},
        {"1-2, 5", ListValues::Any, true, {1, 5}},  // read as far as the digits go
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<int16_t, 128> slots{};
        const ParsedNumberList parsed = ParseNumberList(c.text, slots, c.values);
        EXPECT_EQ(parsed.ok, c.ok);
        EXPECT_EQ(Stored(slots, parsed.count), c.stored);
        // 128 slots leave room behind the values in each case, so the slot at `count` exists and
        // must hold the end mark.
        EXPECT_EQ(slots[parsed.count], kEmptyListSlot);
    }
}

TEST(NumberList, FillsEverySlotAndRefusesOneMore) {
    std::array<int16_t, 9> slots{};
    // The ninth value lands in the last slot, wherever it sorts.
    for (const char* text : {"1,2,3,4,5,6,7,8,9", "9,8,7,6,5,4,3,2,1", "2,3,4,5,6,7,8,9,1"}) {
        SCOPED_TRACE(text);
        const ParsedNumberList parsed = ParseNumberList(text, slots, ListValues::PixelSizes);
        EXPECT_TRUE(parsed.ok);
        EXPECT_EQ(Stored(slots, parsed.count), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
    // A tenth is refused, not cut off: nothing the user typed is dropped silently.
    for (const char* text : {"1,2,3,4,5,6,7,8,9,10", "2,3,4,5,6,7,8,9,10,1"}) {
        SCOPED_TRACE(text);
        const ParsedNumberList parsed = ParseNumberList(text, slots, ListValues::PixelSizes);
        EXPECT_FALSE(parsed.ok);
        // The nine values already accepted stay counted; only the flag tells that the text was
        // refused.
        EXPECT_EQ(parsed.count, 9);
    }
}

TEST(NumberList, FormatSortsInPlace) {
    // The count passed below is 3, so the end mark in the fourth slot takes no part in the sort.
    std::array<int16_t, 4> slots{12, 9, 10, kEmptyListSlot};
    EXPECT_EQ(FormatNumberList(slots, 3), "9, 10, 12");
    EXPECT_EQ(slots, (std::array<int16_t, 4>{9, 10, 12, kEmptyListSlot}));
    EXPECT_EQ(FormatNumberList(slots, 0), "");
}

}  // namespace
}  // namespace vm
