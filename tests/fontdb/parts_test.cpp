// Composite parts: the paste check, the use test and Get part, also over cyclic and broken
// references such as a damaged file can hold.
#include "fontdb/parts.h"

#include "fontdb/serialized_char.h"
#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

class PartsTest : public FontDbTest {
protected:
    FontHandle font_;
    void SetUp() override {
        FontDbTest::SetUp();
        font_ = NewFont(256);
    }
    /// A character holding one part for each of `codes`.
    CharHandle Composite(uint16_t code, std::initializer_list<uint16_t> codes) {
        const CharHandle ch = NewChar(font_, code);
        for (const uint16_t used : codes) AddPart(ch, used);
        return ch;
    }
    /// A character that belongs to no slot, as a pasted one does before it is linked.
    CharHandle Pasted(std::initializer_list<uint16_t> codes) {
        const CharHandle ch = NewChar(FontHandle(), 0);
        ch->font = font_;
        for (const uint16_t used : codes) AddPart(ch, used);
        return ch;
    }
    void TearDown() override {
        for (const CharHandle ch : pasted_) UnlinkAndFreeChar({}, ch);
        FontDbTest::TearDown();
    }
    std::vector<CharHandle> pasted_;
};

constexpr uint16_t kBg = kBackgroundBit;

TEST_F(PartsTest, PastingChecksTheChainBelowForDepthSelfReferenceAndPlanes) {
    // A chain: 'a' uses 'b' uses 'c' ... down to 'f', which holds no part.
    for (uint16_t code = 'a'; code < 'f'; ++code) Composite(code, {uint16_t(code + 1)});
    NewChar(font_, 'f');
    Composite('g', {'a'});  // six levels below 'g'

    struct Case {
        std::initializer_list<uint16_t> parts;
        uint16_t target;
        std::optional<Message> expected;
    };
    for (const Case& c : {
             Case{{'b'}, 'Z', std::nullopt},  // five levels below the target
             Case{{'a'}, 'Z', Message::PartTooDeeplyNested},
             Case{{'A'}, 'A', Message::PartTooDeeplyNested},
             Case{{'b'}, 'e', Message::PartTooDeeplyNested},  // the chain reaches the target
             Case{{'A'}, uint16_t('B' | kBg), Message::CannotMixPlaneParts},
             Case{{uint16_t('A' | kBg)}, 'B', Message::CannotMixPlaneParts},
             Case{{uint16_t('A' | kBg)}, uint16_t('B' | kBg), std::nullopt},
             // A missing character ends nothing: the parts after it are still checked.
             Case{{'X', 'e'}, 'f', Message::PartTooDeeplyNested},
         }) {
        const CharHandle ch = Pasted(c.parts);
        pasted_.push_back(ch);
        EXPECT_EQ(FailureOf([&] { CheckPartNesting(ch, c.target); }), c.expected)
            << "into " << c.target;
    }
    // Every lookup was released again.
    for (uint16_t code = 'a'; code <= 'g'; ++code) {
        const HeldChar ch(font_, code);
        EXPECT_EQ(ch->useCount, 2) << code;
    }
}

TEST_F(PartsTest, UseFollowsPartsPastMissingOnesAndThroughCycles) {
    const CharHandle a = NewChar(font_, 'A');
    const CharHandle agrave = Composite(0xC0, {'A', '`'});
    const CharHandle broken = Composite('B', {'Q', 'A'});  // 'Q' does not exist
    const CharHandle notReference = Composite('C', {'A'});
    Handle<PartElement>(CharElement(notReference, 0))->notReference = 1;
    // A file can bring a cycle: 'x' and 'y' use each other, and 'z' uses the cycle.
    const CharHandle x = Composite('x', {'y'});
    Composite('y', {'x', 'x'});
    const CharHandle z = Composite('z', {'x'});

    EXPECT_TRUE(CharUsesChar(agrave, a));
    EXPECT_TRUE(CharUsesChar(broken, a));
    EXPECT_FALSE(CharUsesChar(notReference, a));
    EXPECT_TRUE(CharUsesChar(a, a));
    EXPECT_FALSE(CharUsesChar(a, agrave));
    EXPECT_FALSE(CharUsesChar(a, {}));
    EXPECT_FALSE(CharUsesChar({}, a));
    EXPECT_TRUE(CharUsesChar(z, x));
    EXPECT_FALSE(CharUsesChar(z, a));
    // The paste check ends in a message on the cycle too.
    const CharHandle ch = Pasted({'x'});
    pasted_.push_back(ch);
    EXPECT_EQ(FailureOf([&] { CheckPartNesting(ch, 'w'); }), Message::PartTooDeeplyNested);
}

TEST_F(PartsTest, AWideFanOfCyclicPartsEndsQuickly) {
    // Every character uses every other: without remembering what it has seen, a walk would
    // take 20^8 steps.
    constexpr uint16_t kFirst = 'a';
    constexpr uint16_t kCount = 20;
    for (uint16_t code = kFirst; code < kFirst + kCount; ++code) {
        const CharHandle ch = NewChar(font_, code);
        for (uint16_t used = kFirst; used < kFirst + kCount; ++used) AddPart(ch, used);
    }
    const CharHandle outside = NewChar(font_, 'Z');
    const HeldChar first(font_, kFirst);
    EXPECT_FALSE(CharUsesChar(first.get(), outside));
}

TEST_F(PartsTest, AWideGraphOfPartsIsCheckedQuickly) {
    // Five levels of twenty characters, each using all twenty of the level below: 20^5 paths.
    constexpr uint16_t kWidth = 20;
    constexpr uint16_t kLevels = 5;
    for (uint16_t level = 0; level < kLevels; ++level) {
        for (uint16_t i = 0; i < kWidth; ++i) {
            const CharHandle ch = NewChar(font_, uint16_t(level * kWidth + i));
            if (level + 1 == kLevels) continue;
            for (uint16_t used = 0; used < kWidth; ++used)
                AddPart(ch, uint16_t((level + 1) * kWidth + used));
        }
    }
    const CharHandle ch = Pasted({0, 1, 2});
    pasted_.push_back(ch);
    EXPECT_EQ(FailureOf([&] { CheckPartNesting(ch, 200); }), std::nullopt);
    EXPECT_EQ(FailureOf([&] { CheckPartNesting(ch, 99); }), Message::PartTooDeeplyNested);
}

TEST_F(PartsTest, GetPartMakesABlockOfOneReferringCharacter) {
    EXPECT_EQ(MakePartClipboardBlock(font_, 'A'), std::nullopt);
    const CharHandle a = NewChar(font_, 'A');
    a->width = 640;
    // Its bounds were never asked for, as after a file is read: the block has them all the same.
    AddPath(a, ElementKind::ClosedPath, {Corner(10, -700), Corner(600, -700), Corner(300, 0)});
    ASSERT_FALSE(a->flags.has(CharFlag::BoundsValid));

    const std::optional<std::vector<uint8_t>> block = MakePartClipboardBlock(font_, 'A', 7);
    ASSERT_TRUE(block);
    const std::vector<CharHandle> chars = ReadClipboardBlock(font_, *block);
    ASSERT_EQ(chars.size(), 1u);
    const CharHandle carrier = chars[0];
    EXPECT_EQ(carrier->width, 640);
    ASSERT_EQ(carrier->elementCount, 1);
    const PartElement part = *Handle<PartElement>(CharElement(carrier, 0));
    EXPECT_EQ(part.kind, ElementKind::Part);
    EXPECT_EQ(part.code, 'A');
    EXPECT_EQ(part.notReference, 7);
    EXPECT_EQ(part.cachedBounds, (FontRect{10, -700, 600, 0}));
    EXPECT_TRUE(IsIdentityMatrix(GetElementMatrix(part)));
    UnlinkAndFreeChar({}, carrier);
    EXPECT_EQ(HeldChar(font_, 'A')->useCount, 2);
}

}  // namespace
}  // namespace vm::testing
