// Fonts, characters, planes and the ring of open fonts.
#include "fontdb/font.h"

#include <vector>

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/kerning.h"
#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

using FontTest = FontDbTest;

// Creates fonts and characters and checks how they are found, linked, marked as changed and
// closed. A font has a table of slots indexed by code; each slot heads a chain in which the
// foreground character comes before the background one, and the guideline character is kept apart
// from the table. Lookups add to a character's use count and must be paired with a release. Open
// fonts form a ring, which the fixture empties after each test.
constexpr uint16_t kA = 'A';

TEST_F(FontTest, LookupFindsExactlyThePlaneAsked) {
    const FontHandle font = NewFont(100);
    const CharHandle background = NewChar(font, kA | kBackgroundBit);  // linked first: the head
    const CharHandle foreground = NewChar(font, kA);                   // becomes the new head
    const CharHandle guides = NewChar(font, kGuidelineCode);
    EXPECT_EQ(SlotHead(font, kA), foreground.raw());
    EXPECT_EQ(foreground->next, background.raw());

    struct Case {
        uint16_t code;
        CharHandle expected;
    };
    // 'B' is an empty slot within the table, 100 is the first code past its end and 4000 is far
    // beyond; all three give a null handle and no failure.
    for (const Case& c :
         {Case{kA, foreground}, Case{uint16_t(kA | kBackgroundBit), background},
          Case{kGuidelineCode, guides}, Case{'B', {}}, Case{100, {}}, Case{4000, {}}}) {
        SCOPED_TRACE(c.code);
        const CharHandle found = GetCharByCode(font, c.code);
        EXPECT_EQ(found, c.expected);
        if (found) {
            // A new character starts with a count of 1, the lookup makes it 2 and the release
            // brings it back to 1, so the character may still be read afterwards.
            EXPECT_EQ(found->useCount, 2);
            ReleaseChar(font, found);
            EXPECT_EQ(found->useCount, 1);
        }
    }
}

TEST_F(FontTest, TheCharactersInCodeOrderAreWhatALookupOfEachCodeFinds) {
    const FontHandle font = NewFont(100);
    NewChar(font, uint16_t('B' | kBackgroundBit));  // the head of its chain, before its foreground
    NewChar(font, 'B');
    NewChar(font, kA);
    NewChar(font, uint16_t(kA | kBackgroundBit));   // after its foreground
    NewChar(font, uint16_t('C' | kBackgroundBit));  // a background alone
    NewChar(font, kGuidelineCode);
    NewChar(font, 0);
    NewChar(font, 99);  // the last slot
    std::vector<CharHandle> lookedUp;
    // Only codes below the slot count are looked up, so background and guideline characters are
    // not found. That leaves 0, 'A', 'B' and 99, since 'C' has only a background.
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch) lookedUp.push_back(ch.get());
    }
    ASSERT_EQ(lookedUp.size(), 4u);
    const std::vector<CharHandle> walked = CharsInCodeOrder(font);
    EXPECT_EQ(walked, lookedUp);
    // Each HeldChar has let go at the end of its pass, and the walk must leave no hold of its own,
    // so the counts are back at 1.
    for (const CharHandle ch : walked) EXPECT_EQ(ch->useCount, 1) << ch->code;
    EXPECT_TRUE(CharsInCodeOrder(NewFont(0)).empty());
}

TEST_F(FontTest, UnlinkingTakesACharacterOutOfAnyPlaceInItsChain) {
    const FontHandle font = NewFont(100);
    const CharHandle foreground = NewChar(font, kA);
    const CharHandle background = NewChar(font, kA | kBackgroundBit);  // goes after the head
    EXPECT_EQ(foreground->next, background.raw());
    // The character behind the head goes first, then the head itself, which leaves the slot empty.
    UnlinkAndFreeChar(font, background);
    EXPECT_FALSE(CharExists(font, kA | kBackgroundBit));
    EXPECT_TRUE(CharExists(font, kA));
    UnlinkAndFreeChar(font, foreground);
    EXPECT_FALSE(SlotHead(font, kA));
}

TEST_F(FontTest, ASecondGuidelinePlaneReplacesTheFirst) {
    const FontHandle font = NewFont(10);
    NewChar(font, kGuidelineCode);
    const CharHandle second = NewChar(font, kGuidelineCode);
    EXPECT_EQ(font->guidelineChar, second.raw());
    EXPECT_EQ(font->slotCount, 10);  // the guideline plane never grows the slot table
}

TEST_F(FontTest, LinkingBeyondTheTableGrowsItWithEmptySlots) {
    const FontHandle font = NewFont(4);
    // Set before the table grows, to show that growth keeps the flags of the slots already there.
    SetSlotFlag(font, 2, true, SlotFlag::Selected);
    NewChar(font, 300);
    // Code 300 needs a slot at index 300, hence 301 slots. Below, 4 is the first slot added and
    // 299 the last one before the new character.
    EXPECT_EQ(font->slotCount, 301);
    EXPECT_TRUE(TestSlotFlag(font, 2, SlotFlag::Selected));
    for (uint16_t slot : {4, 150, 299}) {
        EXPECT_FALSE(SlotHead(font, slot));
        EXPECT_FALSE(TestSlotFlag(font, slot, SlotFlag::Selected | SlotFlag::RedrawPending));
    }
    SetSlotFlag(font, 500, true, SlotFlag::Selected);  // beyond the table: nothing
    EXPECT_FALSE(TestSlotFlag(font, 500, SlotFlag::Selected));
}

TEST_F(FontTest, UntitledFontsAreNumberedAndComplete) {
    const FontHandle first = NewUntitledFont(800, 200, 256);
    const FontHandle second = NewUntitledFont(800, 200, 256);
    const std::string firstName = GetFontPath(first).string();
    const std::string secondName = GetFontPath(second).string();
    ASSERT_TRUE(firstName.starts_with("New_") && firstName.ends_with(".VLM"));
    // The name has the form New_<number>.VLM: substr(4) skips the prefix and stoi stops at the
    // dot. Only the difference is checked, because the first number depends on how many untitled
    // fonts were made earlier.
    EXPECT_EQ(std::stoi(secondName.substr(4)), std::stoi(firstName.substr(4)) + 1);
    EXPECT_TRUE(IsUntitledFont(first));

    const Font f = *first;
    EXPECT_EQ(f.slotCount, 256);
    // The em is the sum of the first two arguments, 800 + 200.
    EXPECT_EQ(f.em, 1000);
    EXPECT_EQ(f.underlinePosition, -133);
    EXPECT_EQ(f.underlineWidth, 20);
    EXPECT_EQ(f.viewExtent, 1000);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.pitchAndFamily, 0x11);
    EXPECT_TRUE(
        f.flags.hasAll(FontFlag::Modified | FontFlag::AutoHint | FontFlag::DownloadAsType1));
    // The ids are checked by range and not by value: 1024 to 3071 here, 4000000 to 4999990 for the
    // unique id.
    EXPECT_GE(f.fontId, 1024);
    EXPECT_LE(f.fontId, 3071);
    EXPECT_GE(f.uniqueId, 4000000);
    EXPECT_LE(f.uniqueId, 4999990);
    EXPECT_EQ(f.BlueValues[0], kBlueValuesNotSet);
    EXPECT_EQ(KernPairCount(f.kernTable), 0);
    EXPECT_EQ(f.extra.pclSymbolSet, 629);
    EXPECT_EQ(f.extra.trueTypeOutputFlags, 139u);

    const HeldChar space(first, 32);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->width, 500);
    EXPECT_EQ(space->elementCount, 1);
    // The space is not left without elements: it holds one path with a single point.
    EXPECT_EQ(PathPointCount(CharElement(space.get(), 0)), 1);
    EXPECT_TRUE(space->flags.hasAll(CharFlag::ChangedSinceBitmaps | CharFlag::ScreenImageStale |
                                    CharFlag::Modified));
}

TEST_F(FontTest, MarkingAChangeSetsTheBitsAndDropsTheRightCaches) {
    const FontHandle font = NewFont(256);
    const CharHandle x = NewChar(font, kXHeightCode);
    const CharHandle xBackground = NewChar(font, kXHeightCode | kBackgroundBit);
    const MemHandle path = AddPath(x, ElementKind::ClosedPath, {Corner(0, 0), Corner(10, 0)});
    Handle<PathHeader>(path)->flags.set(ElementFlag::DirectionKnown |
                                        ElementFlag::DirectionClockwise);
    // BoundsValid must be cleared by the change while Stroked, which is not a cached result, must
    // stay.
    x->flags.set(CharFlag::BoundsValid | CharFlag::Stroked);

    // Any value other than 0 would do; it shows whether the call below resets the stored x-height.
    font->xHeight = -480;
    MarkCharChanged(xBackground);
    EXPECT_EQ(font->xHeight, -480);  // only the foreground of 'x' sets the x-height
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));

    MarkCharChanged(x);
    EXPECT_EQ(font->xHeight, 0);
    EXPECT_TRUE(x->flags.hasAll(CharFlag::ChangedSinceBitmaps | CharFlag::ScreenImageStale |
                                CharFlag::Modified | CharFlag::Stroked));
    EXPECT_FALSE(x->flags.has(CharFlag::BoundsValid));
    // Editing points may reverse a path, so its known direction is dropped along with the bounds.
    EXPECT_FALSE(GetElementFlags(path).has(ElementFlag::DirectionKnown));
}

TEST_F(FontTest, TheRingKeepsOrderAndEmptiesCompletely) {
    const FontHandle a = NewFont(1);
    const FontHandle b = NewFont(1);
    const FontHandle c = NewFont(1);
    EXPECT_EQ(FirstOpenFont(), a);
    EXPECT_EQ(LastOpenFont(), c);
    // The font after the last one is the first again.
    EXPECT_EQ(NextOpenFont(c), a);
    // Closing the middle font, then the first, then the only one left covers each way of relinking
    // the ring.
    CloseFont(b);
    EXPECT_EQ(NextOpenFont(a), c);
    CloseFont(a);
    EXPECT_EQ(FirstOpenFont(), c);
    CloseFont(c);
    EXPECT_FALSE(FirstOpenFont());
    EXPECT_FALSE(LastOpenFont());
    CloseFont({});  // a null font is ignored
}

TEST_F(FontTest, PathsAreKeptWhole) {
    const FontHandle font = NewFont(1);
    // The path is 316 characters long, more than a one-byte length could count, and has a space in
    // its file name; both must come back unchanged.
    const std::filesystem::path path = "/" + std::string(300, 'f') + "/Sans Serif.VLM";
    SetFontPath(font, path);
    EXPECT_EQ(GetFontPath(font), path);
    EXPECT_FALSE(IsUntitledFont(font));
}

}  // namespace
}  // namespace vm::testing
