// The stored stem hints: the table's layout, lazy finding, dropping on change, and a full table.
#include "fontdb/hint_table.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>

#include "fontdb/native_file/stored_tables.h"
#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

/// A finder that stores `found` as both lists, or two empty lists and reports failure.
class FakeFinder : public HintFinder {
public:
    bool autoHintChar(FontHandle font, CharHandle ch) override {
        ++runs;
        SetCharHints(font, ch, HintList::Vertical, found);
        SetCharHints(font, ch, HintList::Horizontal, found);
        return !found.empty();
    }
    std::vector<StemHint> found;
    int runs = 0;
};

StemHint Hint(int16_t edge, Flags<StemHintFlag> flags = StemHintFlag::Automatic) {
    return {flags, edge, int16_t(edge + 80), 80};
}

std::vector<StemHint> Hints(size_t count, int16_t first, Flags<StemHintFlag> flags) {
    std::vector<StemHint> hints;
    for (size_t i = 0; i < count; ++i) hints.push_back(Hint(int16_t(first + 100 * i), flags));
    return hints;
}

class HintTableTest : public FontDbTest {
protected:
    void SetUp() override {
        FontDbTest::SetUp();
        previous_ = InstallHintFinder(&finder_);
        font_ = NewFont(256);
    }
    void TearDown() override {
        InstallHintFinder(previous_);
        FontDbTest::TearDown();
    }
    uint32_t offset(uint16_t code) const { return GetHintBlockOffset(font_->hints, code); }
    void expectSound() const {
        EXPECT_EQ(FailureOf([&] {
                      CheckHintTable(ByteReader(HandleData(font_->hints), Message::Silent));
                  }),
                  std::nullopt);
    }

    FakeFinder finder_;
    HintFinder* previous_ = nullptr;
    FontHandle font_;
};

TEST_F(HintTableTest, HintsAreFoundOnceOnDemand) {
    const CharHandle a = NewChar(font_, 'A');
    a->flags.set(CharFlag::HintsByHand | CharFlag::HintsCleaned);
    finder_.found = {Hint(10), Hint(300)};
    EXPECT_EQ(GetCharHints(font_, a, HintList::Horizontal), finder_.found);
    EXPECT_FALSE(a->flags.hasAny(CharFlag::HintsByHand | CharFlag::HintsCleaned));
    EXPECT_EQ(GetCharHints(font_, a, HintList::Vertical), finder_.found);
    EXPECT_EQ(finder_.runs, 1);

    // A character without stems keeps a block of two empty lists, so the finder runs once.
    finder_.found.clear();
    const CharHandle b = NewChar(font_, 'B');
    EXPECT_TRUE(GetCharHints(font_, b, HintList::Vertical).empty());
    EXPECT_TRUE(GetCharHints(font_, b, HintList::Vertical).empty());
    EXPECT_EQ(finder_.runs, 2);
    EXPECT_NE(offset('B'), 0u);

    // Background and guideline planes have no hints.
    const CharHandle background = NewChar(font_, 'A' | kBackgroundBit);
    const CharHandle guides = NewChar(font_, kGuidelineCode);
    EXPECT_TRUE(GetCharHints(font_, background, HintList::Vertical).empty());
    EXPECT_TRUE(GetCharHints(font_, guides, HintList::Vertical).empty());
    SetCharHints(font_, background, HintList::Vertical, finder_.found);
    InvalidateCharHints(background);
    EXPECT_EQ(finder_.runs, 2);
    expectSound();
}

TEST_F(HintTableTest, BothListsReadAtOnceAsEachAlone) {
    std::array<StemHint, kMaxHintsPerList> vertical;
    std::array<StemHint, kMaxHintsPerList> horizontal;
    const auto readBoth = [&](CharHandle ch) {
        const auto [nv, nh] = ReadCharHintLists(font_, ch, vertical, horizontal);
        return std::pair(std::vector(vertical.begin(), vertical.begin() + std::ptrdiff_t(nv)),
                         std::vector(horizontal.begin(), horizontal.begin() + std::ptrdiff_t(nh)));
    };
    // Stored lists of different lengths, the horizontal one empty for the second character.
    const CharHandle a = NewChar(font_, 'A');
    SetCharHints(font_, a, HintList::Vertical, Hints(3, 0, {}));
    SetCharHints(font_, a, HintList::Horizontal, Hints(2, 7, {}));
    const CharHandle b = NewChar(font_, 'B');
    SetCharHints(font_, b, HintList::Vertical, Hints(1, 5, {}));
    for (const CharHandle ch : {a, b}) {
        EXPECT_EQ(readBoth(ch), std::pair(GetCharHints(font_, ch, HintList::Vertical),
                                          GetCharHints(font_, ch, HintList::Horizontal)));
    }
    EXPECT_EQ(finder_.runs, 0);

    // A character with none runs the finder once for both; background characters have none.
    finder_.found = {Hint(10), Hint(300)};
    const CharHandle c = NewChar(font_, 'C');
    EXPECT_EQ(readBoth(c), std::pair(finder_.found, finder_.found));
    EXPECT_EQ(finder_.runs, 1);
    const CharHandle background = NewChar(font_, 'A' | kBackgroundBit);
    EXPECT_EQ(readBoth(background), std::pair(std::vector<StemHint>{}, std::vector<StemHint>{}));
    EXPECT_EQ(finder_.runs, 1);
}

TEST_F(HintTableTest, TheTableKeepsItsLayoutThroughEveryChange) {
    const FontHandle font = NewFont(256);
    const CharHandle c5 = NewChar(font, 5);
    const CharHandle c9 = NewChar(font, 9);
    SetCharHints(font, c9, HintList::Vertical, Hints(1, 0, {}));
    SetCharHints(font, c5, HintList::Vertical, Hints(3, 0, {}));
    SetCharHints(font, c5, HintList::Horizontal, Hints(2, 7, {}));
    EXPECT_EQ(GetHandleSize(font->hints), 4u + 10 * 4 + 6 * 8 + 2 * 8);
    const uint32_t block9 = GetHintBlockOffset(font->hints, 9);

    // The horizontal list of 5 grows from 2 to 5: 24 bytes after its vertical entries.
    SetCharHints(font, c5, HintList::Horizontal, Hints(5, 7, StemHintFlag::Ghost));
    EXPECT_EQ(GetHintBlockOffset(font->hints, 9), block9 + 24);
    EXPECT_EQ(GetCharHints(font, c5, HintList::Vertical), Hints(3, 0, {}));
    EXPECT_EQ(GetCharHints(font, c5, HintList::Horizontal), Hints(5, 7, StemHintFlag::Ghost));

    // Code 200 grows the offsets to 201 entries: every block moves by 764 bytes.
    const uint32_t block5 = GetHintBlockOffset(font->hints, 5);
    const CharHandle c200 = NewChar(font, 200);
    SetCharHints(font, c200, HintList::Vertical, Hints(70, 1, {}));  // cut to 64
    EXPECT_EQ(GetHintBlockOffset(font->hints, 5), block5 + 764);
    EXPECT_EQ(GetHintBlockOffset(font->hints, 9), block9 + 24 + 764);
    EXPECT_EQ(GetCharHints(font, c200, HintList::Vertical).size(), kMaxHintsPerList);

    // Deleting shifts the later blocks back; their offsets still name their blocks.
    const uint32_t block200 = GetHintBlockOffset(font->hints, 200);
    c5->flags.set(CharFlag::HintsByHand);
    DeleteCharHints(font, c5);
    EXPECT_FALSE(c5->flags.has(CharFlag::HintsByHand));
    EXPECT_EQ(GetHintBlockOffset(font->hints, 5), 0u);
    EXPECT_EQ(GetHintBlockOffset(font->hints, 200), block200 - 9 * 8);
    EXPECT_EQ(GetCharHints(font, c9, HintList::Vertical), Hints(1, 0, {}));
    EXPECT_EQ(GetCharHints(font, c200, HintList::Vertical)[63], Hints(64, 1, {})[63]);
    EXPECT_EQ(
        FailureOf([&] { CheckHintTable(ByteReader(HandleData(font->hints), Message::Silent)); }),
        std::nullopt);
}

/// The bytes of a table holding `lists` (code to vertical and horizontal hints), laid out as
/// the stored form says: offsets for codes up to the highest, then the blocks in code order.
std::vector<uint8_t> ExpectedTable(
    const std::map<uint16_t, std::pair<std::vector<StemHint>, std::vector<StemHint>>>& lists,
    uint16_t entries) {
    ByteWriter out;
    out.u16(entries);
    out.u16(kHintTableVersion);
    uint32_t at = 4 + 4u * entries;
    for (uint16_t code = 0; code < entries; ++code) {
        const auto found = lists.find(code);
        out.u32(found == lists.end() ? 0 : at);
        if (found != lists.end())
            at += 8 * static_cast<uint32_t>(1 + found->second.first.size() +
                                            found->second.second.size());
    }
    for (const auto& [code, both] : lists) {
        out.u16(0);
        out.u16(static_cast<uint16_t>(both.first.size()));
        out.u16(static_cast<uint16_t>(both.second.size()));
        out.u16(code);
        for (const auto* list : {&both.first, &both.second})
            for (const StemHint& hint : *list) {
                out.u16(hint.flags.bits());
                out.i16(hint.edge1);
                out.i16(hint.edge2);
                out.i16(hint.width);
            }
    }
    return out.take();
}

TEST_F(HintTableTest, EditsInAnyOrderGiveTheSameLayout) {
    // In code order, against it, and at random, with lists growing and shrinking, one list at
    // a time or both at once: the table always holds the one layout its contents give.
    std::mt19937 random(7);
    const FontHandle font = NewFont(kMaxSlotCount);
    std::map<uint16_t, std::pair<std::vector<StemHint>, std::vector<StemHint>>> lists;
    uint16_t entries = 0;
    std::vector<uint16_t> order;
    for (uint16_t code = 0; code < 120; ++code) order.push_back(code);
    for (uint16_t code = 300; code > 180; --code) order.push_back(code);
    for (int i = 0; i < 400; ++i) order.push_back(static_cast<uint16_t>(random() % 320));
    for (const uint16_t code : order) {
        const CharHandle ch =
            CharExists(font, code) ? GetCharByCode(font, code) : NewChar(font, code);
        const std::vector<StemHint> hints =
            Hints(random() % 5, static_cast<int16_t>(code), StemHintFlag::Automatic);
        auto& both = lists[code];
        switch (random() % 3) {
            case 0:
                SetCharHints(font, ch, HintList::Vertical, hints);
                both.first = hints;
                break;
            case 1:
                SetCharHints(font, ch, HintList::Horizontal, hints);
                both.second = hints;
                break;
            default: {
                const std::vector<StemHint> other = Hints(random() % 5, 0, {});
                SetCharHintLists(font, ch, hints, other);
                both = {hints, other};
            }
        }
        entries = std::max<uint16_t>(entries, static_cast<uint16_t>(code + 1));
        ASSERT_EQ(HandleData(font->hints), ExpectedTable(lists, entries)) << "after code " << code;
    }
}

TEST_F(HintTableTest, AChangedOutlineDropsHintsUnlessEditedByHand) {
    const CharHandle a = NewChar(font_, 'A');
    const CharHandle b = NewChar(font_, 'B');
    SetCharHints(font_, a, HintList::Vertical, Hints(2, 0, StemHintFlag::Automatic));
    SetCharHints(font_, b, HintList::Vertical, Hints(2, 0, {}));
    b->flags.set(CharFlag::HintsByHand);
    MarkCharChanged(a);
    MarkCharChanged(b);
    EXPECT_EQ(offset('A'), 0u);
    EXPECT_NE(offset('B'), 0u);

    // A font without a table: deleting only clears the flags.
    const FontHandle bare = NewFont(256);
    const CharHandle c = NewChar(bare, 'C');
    c->flags.set(CharFlag::HintsCleaned);
    InvalidateCharHints(c);
    EXPECT_FALSE(c->flags.has(CharFlag::HintsCleaned));
    EXPECT_FALSE(bare->hints);
}

TEST_F(HintTableTest, AFullTableDropsOnlyHintsTheFinderCanFindAgain) {
    // Four vertical and four horizontal hints a character: 72 bytes, after 16 KB of offsets.
    const FontHandle font = NewFont(kMaxSlotCount);
    constexpr uint16_t kHandEdited = 3;
    constexpr uint16_t kImported = 7;
    const auto store = [&](CharHandle ch, Flags<StemHintFlag> flags) {
        SetCharHints(font, ch, HintList::Vertical, Hints(4, 0, flags));
        SetCharHints(font, ch, HintList::Horizontal, Hints(4, -700, flags));
    };
    uint16_t code = 0;
    for (; code < 1500; ++code) {
        const CharHandle ch = NewChar(font, code);
        if (code == kHandEdited) ch->flags.set(CharFlag::HintsByHand);
        store(ch, code == kImported ? Flags<StemHintFlag>() : StemHintFlag::Automatic);
        ASSERT_NE(GetHintBlockOffset(font->hints, code), 0u) << code;
    }
    EXPECT_LE(GetHandleSize(font->hints), kMaxHandleSize);
    EXPECT_EQ(
        FailureOf([&] { CheckHintTable(ByteReader(HandleData(font->hints), Message::Silent)); }),
        std::nullopt);
    size_t kept = 0;
    for (uint16_t at = 0; at < code; ++at) kept += GetHintBlockOffset(font->hints, at) != 0;
    const HeldChar handEdited(font, kHandEdited);
    const HeldChar imported(font, kImported);
    EXPECT_EQ(GetCharHints(font, handEdited.get(), HintList::Vertical).size(), 4u);
    EXPECT_EQ(GetCharHints(font, imported.get(), HintList::Horizontal).size(), 4u);
    // The lowest codes stay, since the next pass over the font needs them first.
    EXPECT_NE(GetHintBlockOffset(font->hints, 0), 0u);
    EXPECT_GT(kept, 600u);
    EXPECT_LT(kept, size_t{code});
    RecordProperty("CharactersKept", std::to_string(kept));

    // When only hints that cannot be found again are left, storing more fails at last, and the
    // store that fails changes nothing.
    for (uint16_t at = 0; at < code; ++at) {
        const HeldChar ch(font, at);
        ch->flags.set(CharFlag::HintsByHand);
    }
    std::optional<Message> failure;
    for (; code < kMaxSlotCount && !failure; ++code) {
        const CharHandle extra = NewChar(font, code);
        extra->flags.set(CharFlag::HintsByHand);
        const std::vector<uint8_t> before = HandleData(font->hints);
        failure = FailureOf([&] {
            SetCharHints(font, extra, HintList::Vertical, Hints(4, 0, StemHintFlag::Automatic));
        });
        if (failure) {
            EXPECT_EQ(HandleData(font->hints), before);
        }
    }
    EXPECT_EQ(failure, Message::OutOfMemory);
}

TEST_F(HintTableTest, TryingAFullTableGivesFalseAndChangesNothing) {
    // Hints read from a font, which are never dropped, until the table takes no more; the one
    // automatic block at code 0 is given up for them first.
    const FontHandle font = NewFont(kMaxSlotCount);
    const Flags<StemHintFlag> imported;
    SetCharHintLists(font, NewChar(font, 0), Hints(4, 0, StemHintFlag::Automatic),
                     Hints(4, -700, StemHintFlag::Automatic));
    uint16_t code = 1;
    for (;; ++code) {
        ASSERT_LT(code, kMaxSlotCount);
        const CharHandle ch = NewChar(font, code);
        if (!TrySetCharHintLists(font, ch, Hints(4, 0, imported), Hints(4, -700, imported))) break;
        ASSERT_NE(GetHintBlockOffset(font->hints, code), 0u) << code;
    }
    EXPECT_EQ(GetHintBlockOffset(font->hints, 0), 0u);
    EXPECT_EQ(GetHintBlockOffset(font->hints, code), 0u);
    EXPECT_EQ(
        FailureOf([&] { CheckHintTable(ByteReader(HandleData(font->hints), Message::Silent)); }),
        std::nullopt);

    // What it refuses, storing would fail; a list that does not grow still goes in.
    const HeldChar refused(font, code);
    const HeldChar stored(font, static_cast<uint16_t>(code - 1));
    const std::vector<uint8_t> before = HandleData(font->hints);
    EXPECT_FALSE(
        TrySetCharHintLists(font, refused.get(), Hints(4, 0, imported), Hints(4, -700, imported)));
    EXPECT_EQ(HandleData(font->hints), before);
    EXPECT_EQ(FailureOf([&] {
                  SetCharHintLists(font, refused.get(), Hints(4, 0, imported),
                                   Hints(4, -700, imported));
              }),
              Message::OutOfMemory);
    EXPECT_TRUE(
        TrySetCharHintLists(font, stored.get(), Hints(2, 0, imported), Hints(4, -700, imported)));
    EXPECT_EQ(GetCharHints(font, stored.get(), HintList::Vertical).size(), 2u);
}

TEST_F(HintTableTest, ATableMadeAtOnceEqualsOneStoredCharacterByCharacter) {
    // Codes in a random order, lists from empty to beyond the limit, and a background
    // character, which is not hinted: made at once, the table is the one that storing each
    // character in turn builds.
    std::mt19937 random(11);
    std::vector<uint16_t> codes;
    for (uint16_t code = 0; code < 400; code += 1 + random() % 3) codes.push_back(code);
    std::shuffle(codes.begin(), codes.end(), random);
    codes.push_back('A' | kBackgroundBit);
    std::vector<std::pair<std::vector<StemHint>, std::vector<StemHint>>> hints;
    for (const uint16_t code : codes) {
        hints.emplace_back(Hints(random() % (kMaxHintsPerList + 6), int16_t(code), {}),
                           Hints(random() % 4, -700, {}));
    }
    const auto listsOf = [&](FontHandle font) {
        std::vector<CharHintLists> lists;
        for (size_t i = 0; i < codes.size(); ++i)
            lists.push_back({NewChar(font, codes[i]), hints[i].first, hints[i].second});
        return lists;
    };
    const FontHandle atOnce = NewFont(kMaxSlotCount);
    const FontHandle inTurn = NewFont(kMaxSlotCount);
    ASSERT_TRUE(TryMakeHintTable(atOnce, listsOf(atOnce)));
    for (const CharHintLists& lists : listsOf(inTurn))
        ASSERT_TRUE(TrySetCharHintLists(inTurn, lists.ch, lists.vertical, lists.horizontal));
    EXPECT_EQ(HandleData(atOnce->hints), HandleData(inTurn->hints));

    // Nothing is done where storing in turn must decide: a table already there, a character
    // given twice, lists that would not all fit.
    const std::vector<uint8_t> before = HandleData(inTurn->hints);
    const std::vector<CharHintLists> again = {{GetCharByCode(inTurn, codes[0]), {}, {}}};
    EXPECT_FALSE(TryMakeHintTable(inTurn, again));
    EXPECT_EQ(HandleData(inTurn->hints), before);
    const FontHandle twice = NewFont(kMaxSlotCount);
    const CharHandle once = NewChar(twice, 7);
    const std::vector<CharHintLists> doubled = {{once, hints[0].first, {}}, {once, {}, {}}};
    EXPECT_FALSE(TryMakeHintTable(twice, doubled));
    const std::vector<StemHint> full = Hints(kMaxHintsPerList, 0, {});
    std::vector<CharHintLists> tooMany;
    for (uint16_t code = 0; code < kMaxSlotCount && tooMany.size() * 1024 <= kMaxHandleSize; ++code)
        tooMany.push_back({NewChar(twice, static_cast<uint16_t>(code + 8)), full, full});
    EXPECT_FALSE(TryMakeHintTable(twice, tooMany));
    EXPECT_EQ(twice->hints, MemHandle{});
    EXPECT_TRUE(TryMakeHintTable(twice, {}));
    EXPECT_EQ(twice->hints, MemHandle{});
}

TEST_F(HintTableTest, MakingRoomLeavesRoomForTheNextCharacters) {
    // Hinting a large font in code order must not rebuild the whole table for every character.
    const FontHandle font = NewFont(kMaxSlotCount);
    const auto blocks = [&] {
        size_t count = 0;
        for (uint16_t at = 0; at < kMaxSlotCount; ++at)
            count += GetHintBlockOffset(font->hints, at) != 0;
        return count;
    };
    const auto store = [&](uint16_t code) {
        const CharHandle ch = NewChar(font, code);
        SetCharHints(font, ch, HintList::Vertical, Hints(8, 0, StemHintFlag::Automatic));
    };
    uint16_t code = 0;
    for (; blocks() == code; ++code) {
        ASSERT_LT(code, kMaxSlotCount);
        store(code);
    }
    // Room was made when `code` - 1 was stored; the next twenty fit beside it.
    const size_t afterDropping = blocks();
    for (int more = 0; more < 20; ++more, ++code) store(code);
    EXPECT_EQ(blocks(), afterDropping + 20);
    EXPECT_NE(GetHintBlockOffset(font->hints, 0), 0u);
    EXPECT_EQ(GetHintBlockOffset(font->hints, static_cast<uint16_t>(code - 22)), 0u);
}

}  // namespace
}  // namespace vm::testing
