// Name tables: AVL trees of names in handles, checked against a map, and the registry's
// current table and stack.
#include "import/name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fontdb/font.h"
#include "fontdb/glyph_names.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"

namespace vm {
namespace {

// Checks the name tree against simple models: a std::map for single insertions, a second table for
// adding in bulk, and hand-made resource bytes for the registry of keyword tables. The helpers
// walk the tree from its root through the node handles, one proving the balance codes and the
// others listing the contents in key order. While a test runs, allocations are made to move memory
// blocks, so code that held on to a pointer across an allocation would be caught. The registry
// outlives a test, so the test that fills it also empties it.
class NameTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        SetMoveEveryAllocation(true);
    }
    // The setting would otherwise stay on for the tests that run after these.
    void TearDown() override { SetMoveEveryAllocation(false); }
};

/// The height of the subtree, or -1 when some node's balance code is wrong.
int CheckedHeight(MemHandle node) {
    if (!node) return 0;
    // Works on a copy of the node, so nothing here points into the handle's block during the
    // recursion.
    const NameTreeNode head = *Handle<NameTreeNode>(node);
    const int left = CheckedHeight(head.left);
    const int right = CheckedHeight(head.right);
    // Passes a fault upward, so one bad node anywhere makes the result for the root -1.
    if (left < 0 || right < 0) return -1;
    // The stored code must match heights measured afresh: left 2 and right 1 call for kLeftHigher,
    // equal heights for kEvenHeight.
    const uint16_t expected = left > right    ? kLeftHigher
                              : left == right ? kEvenHeight
                                              : kRightHigher;
    if (std::abs(left - right) > 1 || head.balance != expected) return -1;
    return std::max(left, right) + 1;
}

/// The keys of the subtree in order, left to right.
void AppendKeysInOrder(MemHandle node, std::vector<std::string>& keys) {
    if (!node) return;
    const NameTreeNode head = *Handle<NameTreeNode>(node);
    AppendKeysInOrder(head.left, keys);
    // The key is copied into a string of its own, so the list does not depend on the node's
    // memory.
    keys.emplace_back(NodeKey(node));
    AppendKeysInOrder(head.right, keys);
}

TEST_F(NameTableTest, StaysBalancedAndAgreesWithAMap) {
    NameTable table;
    std::map<std::string, int16_t> expected;
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Prefixes of one another, and bytes above 127, which order as unsigned.
    const std::string starts[] = {"g", "\xE9", ""};
    // 600 draws from 3 * 400 = 1200 possible names, so both new names and repeats come up.
    for (int i = 0; i < 600; ++i) {
        const std::string name = starts[i % 3] + std::to_string(random() % 400);
        const auto added = table.add(name, static_cast<int16_t>(i));
        // emplace refuses a key that is already there and keeps its first value, which is just
        // what add has to do.
        EXPECT_EQ(added.inserted, expected.emplace(name, static_cast<int16_t>(i)).second);
    }
    const int height = CheckedHeight(table.root());
    ASSERT_GT(height, 0);
    // With at most 600 nodes, log2 is about 9.2, and 1.44 times that is about 13.3.
    EXPECT_LE(height, 13);  // 1.44 log2 of the node count
    std::vector<std::string> keys;
    AppendKeysInOrder(table.root(), keys);
    std::vector<std::string> sorted;
    // std::string compares its characters as unsigned bytes, so the map's order is the one the
    // tree must have, 0xE9 after "g" included.
    for (const auto& entry : expected) sorted.push_back(entry.first);
    EXPECT_EQ(keys, sorted);
    for (const auto& [name, value] : expected) EXPECT_EQ(table.lookup(name), value);
    EXPECT_EQ(table.lookup("G1"), kNameAbsent);  // case counts
    // Digits follow each of the starts, so the bare byte is only a prefix of keys and not a key
    // itself.
    EXPECT_EQ(table.lookup("\xE9"), kNameAbsent);
    const std::string& present = expected.begin()->first;
    EXPECT_EQ(table.lookup(present + '\0'), kNameAbsent);  // a key ends at its NUL

    // The first value stays; the node counts the repeat.
    const auto first = table.add(present, 98);
    // Read after the first repeat, so that the second must raise it by exactly one.
    const uint16_t repeats = Handle<NameTreeNode>(first.node)->count;
    const auto again = table.add(present, 99);
    EXPECT_FALSE(again.inserted);
    EXPECT_EQ(again.node, first.node);
    EXPECT_EQ(table.lookup(present), expected.begin()->second);
    EXPECT_EQ(Handle<NameTreeNode>(again.node)->count, repeats + 1);
}

/// Each key of the subtree with its number and repeat count, in key order.
void AppendEntriesInOrder(MemHandle node,
                          std::vector<std::tuple<std::string, int16_t, uint16_t>>& entries) {
    if (!node) return;
    const NameTreeNode head = *Handle<NameTreeNode>(node);
    AppendEntriesInOrder(head.left, entries);
    entries.emplace_back(NodeKey(node), head.value, head.count);
    AppendEntriesInOrder(head.right, entries);
}

TEST_F(NameTableTest, AddingAllAtOnceHoldsWhatAddingEachHolds) {
    using namespace std::string_view_literals;
    std::mt19937 random(11);
    std::vector<std::string> spelled;
    // 300 draws from 200 names guarantee at least 100 repeats.
    for (int i = 0; i < 300; ++i) spelled.push_back("g" + std::to_string(random() % 200));
    std::vector<NamedValue> many;
    // The names are views into spelled, which is why it is filled completely first: growing it
    // later could move the strings away.
    for (size_t i = 0; i < spelled.size(); ++i)
        many.push_back({spelled[i], static_cast<int16_t>(i)});
    struct Case {
        const char* what;
        std::vector<NamedValue> names;
        bool startFilled;
    };
    // In the case with repeats, b keeps 1 and counts two more sightings, while a keeps 2. The "sv"
    // suffix matters in the next one: a plain literal would be cut at the NUL before the table saw
    // it.
    for (const Case& c : {
             Case{"nothing", {}, false},
             Case{"one name", {{"A", 65}}, false},
             Case{"repeats keep the first number", {{"b", 1}, {"a", 2}, {"b", 3}, {"b", 4}}, false},
             Case{"a key ends at its NUL", {{"ab\0x"sv, 1}, {"ab", 2}, {"a", 3}}, false},
             Case{"bytes order unsigned", {{"\xE9", 1}, {"z", 2}, {"\x01", 3}}, false},
             Case{"many, with repeats", many, false},
             Case{"into a filled table", many, true},
         }) {
        SCOPED_TRACE(c.what);
        NameTable eachInTurn;
        NameTable allAtOnce;
        if (c.startFilled) {
            // Should g5 also be among the many names, its value must stay -5, since the first
            // number wins across both ways of adding.
            for (NameTable* table : {&eachInTurn, &allAtOnce}) table->add("g5", -5);
        }
        for (const NamedValue& name : c.names) eachInTurn.add(name.name, name.value);
        allAtOnce.addAll(c.names);
        // Zero is allowed because the case without names leaves an empty tree.
        EXPECT_GE(CheckedHeight(allAtOnce.root()), 0);
        std::vector<std::tuple<std::string, int16_t, uint16_t>> expected;
        std::vector<std::tuple<std::string, int16_t, uint16_t>> got;
        AppendEntriesInOrder(eachInTurn.root(), expected);
        AppendEntriesInOrder(allAtOnce.root(), got);
        // Compares contents in key order and not the shape, since two balanced trees with the same
        // keys may be built differently.
        EXPECT_EQ(got, expected);
        for (const NamedValue& name : c.names)
            EXPECT_EQ(allAtOnce.lookup(name.name), eachInTurn.lookup(name.name));
    }
}

TEST_F(NameTableTest, GlyphNamesOfAFontKeepTheLowerCode) {
    const FontHandle font = NewUntitledFont(800, 200, 256);
    SetGlyphName(font, 300, "ornament");
    // The lookup below must therefore give 65, the code of 'A', and not 301.
    SetGlyphName(font, 301, "A");  // 'A' has that name already
    const NameTable names = MakeGlyphNameTable(font);
    EXPECT_EQ(names.lookup("ornament"), 300);
    EXPECT_EQ(names.lookup("A"), 'A');
    EXPECT_EQ(names.lookup("c1000"), kNameAbsent);  // made-up names are not entered
    CloseFont(font);
}

TEST_F(NameTableTest, TheRegistryKeepsTheCurrentTableAndAStack) {
    // The resource is a 16-bit count of tables, then for each table its entries, a 16-bit slot and
    // a name ended by a NUL, closed by 0xFFFF. Here table 0 holds "m" and "l", and table 1 holds
    // "moveto".
    ByteWriter resource;
    resource.u16(2);
    for (const auto& [slot, name] : {std::pair{6, "m"}, std::pair{4, "l"}}) {
        resource.u16(static_cast<uint16_t>(slot));
        resource.append(std::string_view(name));
        resource.u8(0);
    }
    resource.u16(0xFFFF);
    resource.u16(6);
    resource.append(std::string_view("moveto"));
    resource.u8(0);
    resource.u16(0xFFFF);
    FillKeywordTables(resource.bytes());

    SelectNameTable(0);
    EXPECT_EQ(LookupTableName("m"), 6);
    SelectNameTable(1);
    EXPECT_EQ(LookupTableName("m"), kNameAbsent);
    EXPECT_EQ(LookupTableName("moveto"), 6);

    // The stack belongs to the registry, so it is emptied first to make the count of pushes below
    // exact.
    ResetNameTableStack();
    for (size_t i = 0; i < kMaxSavedNameTables; ++i) PushNameTable();
    EXPECT_THROW(PushNameTable(), FailureError);
    // Table 1 was current during the pushes. Moving to table 0 first shows that the pops really
    // bring table 1 back.
    SelectNameTable(0);
    for (size_t i = 0; i < kMaxSavedNameTables; ++i) PopNameTable();
    EXPECT_EQ(CurrentNameTable(), 1);
    EXPECT_THROW(PopNameTable(), FailureError);
    // A pop that fails leaves the current table as it was.
    EXPECT_EQ(CurrentNameTable(), 1);

    // One table whose entry has slot 5 and then its NUL at once, low byte first: an empty name is
    // refused. So is the count of zero tables below.
    const std::vector<uint8_t> emptyName = {1, 0, 5, 0, 0};
    EXPECT_THROW(FillKeywordTables(emptyName), FailureError);
    EXPECT_THROW(FillKeywordTables(std::vector<uint8_t>{0, 0}), FailureError);
    for (int id = 0; id < static_cast<int>(kNameTableCount); ++id) FreeNameTable(id);
}

}  // namespace
}  // namespace vm
