// Glyph names, key labels and the standard encoding.
#include "fontdb/glyph_names.h"

#include <algorithm>
#include <span>

#include "fontdb/encoding.h"
#include "fontdb_fixture.h"
#include "platform/system_memory.h"

namespace vm::testing {
namespace {

using GlyphNameTest = FontDbTest;

// An empty font handle asks for the default names alone, with no custom names to consult. The
// origin tells a name read from the list (Stored) from one built as "c" plus the decimal code
// (Derived).
TEST_F(GlyphNameTest, DefaultNamesComeFromTheListOrTheCode) {
    struct Case {
        uint32_t code;
        NameResult expected;
    };
    // The list ends at 273, so 274 is the first code past it and becomes "c274". Code 4095 is 15 *
    // 256 + 255, the last of block 15; 4096 belongs to no block and gets empty text with origin
    // None, not "c4096".
    for (const Case& c : {
             Case{32, {"space", NameOrigin::Stored}},
             Case{45, {"hyphen", NameOrigin::Stored}},
             Case{39, {"quotesingle", NameOrigin::Stored}},
             Case{14, {"dotlessi", NameOrigin::Stored}},
             Case{1, {"c1", NameOrigin::Derived}},  // an empty item
             Case{259, {"fi", NameOrigin::Stored}},
             Case{273, {"Idotaccent", NameOrigin::Stored}},
             Case{274, {"c274", NameOrigin::Derived}},
             Case{300, {"c300", NameOrigin::Derived}},
             Case{4095, {"c4095", NameOrigin::Derived}},
             Case{4096, {"", NameOrigin::None}},
         }) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetGlyphName({}, c.code), c.expected);
    }
}

TEST_F(GlyphNameTest, CustomNamesAreStoredPerBlockAndChangeTheCharacterSet) {
    const FontHandle font = NewFont(256);
    font->charSet = kAnsiCharSet;
    SetGlyphName(font, 20, "ctrl");  // below the encoded range: the set stays
    EXPECT_EQ(font->charSet, kAnsiCharSet);
    EXPECT_TRUE(font->flags.has(FontFlag::CustomGlyphNames));
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));

    // Code 65 lies in the encoded range, so a custom name there means the font no longer matches
    // the ANSI set, and the set turns to symbol.
    SetGlyphName(font, 65, "Alpha");
    EXPECT_EQ(font->charSet, kSymbolCharSet);
    // 1000 is 3 * 256 + 232, so the name goes into block 3.
    SetGlyphName(font, 1000, "thousand");
    // An unset name takes one byte and a set one that byte plus its text, hence 256 + 8 for
    // "thousand".
    EXPECT_EQ(GetHandleSize(font->glyphNameBlocks[3]), 256u + 8);  // 256 names, one set
    EXPECT_EQ(GetGlyphName(font, 65), (NameResult{"Alpha", NameOrigin::Stored}));
    EXPECT_EQ(GetGlyphName(font, 1000).text, "thousand");
    // Block 0 exists by now, but 66 was never set in it, so the lookup still falls back to the
    // default.
    EXPECT_EQ(GetGlyphName(font, 66).text, "B");

    // A code beyond the blocks, or the name a code has already, changes nothing.
    const FontHandle other = NewFont(256);
    // Cleared so that the check below sees only flags set by the two calls that follow.
    other->flags = {};
    SetGlyphName(other, 4096, "refused");
    SetGlyphName(other, 66, "B");
    EXPECT_FALSE(other->glyphNameBlocks[0]);
    EXPECT_TRUE(other->flags.empty());

    ResetGlyphNames(font);
    EXPECT_EQ(GetGlyphName(font, 65).text, "A");
    EXPECT_EQ(GetGlyphName(font, 1000).text, "thousand");  // only codes 0 to 255 are reset
    // The flag is clear although block 3 still holds "thousand", so a clear flag does not prove
    // that every name is a default.
    EXPECT_FALSE(font->flags.has(FontFlag::CustomGlyphNames));
}

TEST_F(GlyphNameTest, AllNamesAtOnceAgreeWithEachName) {
    const FontHandle font = NewFont(256);
    SetGlyphName(font, 65, "Alpha");
    SetGlyphName(font, 255, "last");                  // the end of a block
    SetGlyphName(font, 256, "first");                 // the start of the next
    SetGlyphName(font, 1000, std::string(300, 'x'));  // cut as a single name is
    SetGlyphName(font, 1001, "y");
    SetGlyphName(font, 1001, "");  // an emptied name falls back to the default
    for (const FontHandle which : {FontHandle{}, font}) {
        const std::vector<NameResult> names = GetGlyphNames(which);
        ASSERT_EQ(names.size(), kGlyphNameCodes);
        for (uint32_t code = 0; code < kGlyphNameCodes; ++code)
            ASSERT_EQ(names[code], GetGlyphName(which, code)) << code;
        // The counts stop just before, at and just after the end of block 0, and then inside block
        // 3 right after the emptied name at 1001. Zero must give an empty list.
        for (const uint32_t count : {0u, 255u, 256u, 257u, 1002u}) {
            SCOPED_TRACE(count);
            const std::vector<NameResult> below = GetGlyphNamesBelow(which, count);
            EXPECT_TRUE(std::ranges::equal(below, std::span(names).first(count)));
        }
    }
    // No code beyond the last that can have a name.
    EXPECT_EQ(GetGlyphNamesBelow(font, kGlyphNameCodes + 10).size(), kGlyphNameCodes);
}

// Two fonts start out alike; one takes the changes singly, the other in one call. Flags, character
// set and the bytes of each block must then match, so the batch call may not take a shortcut that
// leaves a different block behind.
TEST_F(GlyphNameTest, ManyNamesAtOnceLeaveWhatEachNameInTurnLeaves) {
    using namespace std::string_view_literals;
    const std::string longName(300, 'x');
    // 255 characters is the longest name kept, so setting this after the 300-character name
    // repeats what is already stored.
    const std::string longNameAsShown = longName.substr(0, 255);
    struct Case {
        const char* what;
        std::vector<GlyphNameChange> changes;
    };
    // Codes 274, 275 and 300 share block 1 while 600 is in block 2, so the first case crosses from
    // one block to another. The NUL case needs the sv literal, because a plain literal would
    // already end at "ab".
    for (const Case& c : {
             Case{"rising codes in two blocks", {{274, "a"}, {275, "b"}, {300, "c"}, {600, "d"}}},
             Case{"a default name is no custom name", {{65, "A"}, {300, "c300"}, {301, "e"}}},
             Case{"an encoded code leaves the standard set", {{20, "ctrl"}, {65, "Alpha"}}},
             Case{"a code named again", {{300, "x"}, {300, "c300"}, {300, "x"}, {301, "y"}}},
             Case{"an emptied name", {{300, "y"}, {300, ""}}},
             Case{"only an empty name", {{700, ""}}},
             Case{"the name before a NUL", {{300, "ab\0cd"sv}, {300, "ab"}}},
             Case{"a long name", {{300, longName}, {300, longNameAsShown}}},
             Case{"the block that exists", {{10, "ten"}, {11, "eleven"}, {300, "z"}}},
             Case{"beyond the blocks", {{4095, "last"}, {4096, "none"}}},
         }) {
        SCOPED_TRACE(c.what);
        const FontHandle oneByOne = NewFont(256);
        const FontHandle atOnce = NewFont(256);
        for (const FontHandle font : {oneByOne, atOnce}) {
            SetGlyphName(font, 12, "twelve");  // block 0 exists beforehand
            // Storing "twelve" has itself set flags. Left in place, they would hide a batch call
            // that fails to set them.
            font->flags = {};
            font->charSet = kAnsiCharSet;
        }
        for (const GlyphNameChange& change : c.changes)
            SetGlyphName(oneByOne, change.code, change.name);
        SetGlyphNames(atOnce, c.changes);
        EXPECT_EQ(atOnce->flags, oneByOne->flags);
        EXPECT_EQ(atOnce->charSet, oneByOne->charSet);
        for (size_t block = 0; block < kGlyphNameBlocks; ++block) {
            SCOPED_TRACE(block);
            const MemHandle expected = oneByOne->glyphNameBlocks[block];
            const MemHandle got = atOnce->glyphNameBlocks[block];
            // A block made on one side only is a difference too, even if all its names are empty.
            ASSERT_EQ(static_cast<bool>(got), static_cast<bool>(expected));
            if (!expected) continue;
            const HandleLock want(expected);
            const HandleLock have(got);
            EXPECT_TRUE(std::ranges::equal(have.bytes(), want.bytes()));
        }
    }
}

TEST_F(GlyphNameTest, FailedAllocationLeavesTheFontUnchanged) {
    const FontHandle font = NewFont(256);
    // Stored while memory is still available, so block 1 exists and the later attempt on 300 has
    // to grow it.
    SetGlyphName(font, 300, "first");
    font->flags = {};
    SetSystemMemoryTestSettings({.refuse = [](uint32_t) { return true; }});
    // Fill what is left of the zones, so that the block cannot be made.
    SetMoveEveryAllocation(false);
    std::vector<OwnedHandle<>> filler;
    // Going from large to small fills the gaps that the previous size could not use. Each inner
    // loop ends only when NewHandle throws.
    for (const uint32_t size : {1024u, 64u, 4u}) {
        try {
            for (;;) filler.emplace_back(NewHandle(size));
        } catch (const FailureError&) {
        }
    }
    // Block 0 does not exist yet, so naming 65 must allocate it and fails there.
    EXPECT_EQ(FailureOf([&] { SetGlyphName(font, 65, "Alpha"); }), Message::OutOfMemory);
    // A custom name that cannot grow stays as it was.
    EXPECT_EQ(FailureOf([&] { SetGlyphName(font, 300, std::string(2000, 'x')); }),
              Message::OutOfMemory);
    EXPECT_EQ(GetGlyphName(font, 300).text, "first");
    EXPECT_FALSE(font->glyphNameBlocks[0]);
    // Flags and character set may change only once the memory is secured; a successful store at 65
    // would have set the flags and switched the set to symbol.
    EXPECT_TRUE(font->flags.empty());
    EXPECT_EQ(font->charSet, kAnsiCharSet);
    // The checks above are EXPECTs, which do not end the test, so a failed one still lets the
    // memory and the refusal setting be restored.
    filler.clear();
    ClearSystemMemoryTestSettings();
}

TEST_F(GlyphNameTest, KeyLabelsAndStandardNames) {
    struct Label {
        uint32_t code;
        std::string text;
        bool found;
    };
    // Space is labelled "sp" so that the key does not look blank. Codes without a character, and
    // those past 255, get "**" with found false.
    for (const Label& c :
         {Label{65, "A", true}, Label{32, "sp", true}, Label{0xE9, "\xE9", true},
          Label{7, "**", false}, Label{129, "**", false}, Label{256, "**", false}}) {
        SCOPED_TRACE(c.code);
        const KeyLabel label = GetCharKeyLabel(c.code);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.found, c.found);
    }
    EXPECT_EQ(FindStandardEncodingName("space"), 32);
    EXPECT_EQ(FindStandardEncodingName("hyphen"), 45);
    // The standard encoding has quoteright at 39, whereas the default name of code 39 is
    // quotesingle, so the two numberings cannot be interchanged.
    EXPECT_EQ(FindStandardEncodingName("quoteright"), 39);
    EXPECT_EQ(FindStandardEncodingName("germandbls"), 251);
    EXPECT_EQ(FindStandardEncodingName("Euro"), -1);
    EXPECT_EQ(FindStandardEncodingName(""), -1);  // an empty item names nothing
    EXPECT_EQ(GetStandardGlyphName(200), (NameResult{"dieresis", NameOrigin::Stored}));
    EXPECT_EQ(GetStandardGlyphName(128), (NameResult{"c128", NameOrigin::Derived}));
}

TEST_F(GlyphNameTest, StandardCodesAgreeWithTheNamesBothWays) {
    for (uint32_t code = 0; code < 274; ++code) {
        SCOPED_TRACE(code);
        const int32_t standard = CodeToStandardCode(code);
        // A derived name such as "c1" is not in the standard encoding, so both ways give -1 for
        // it.
        const int32_t byName = FindStandardEncodingName(GetGlyphName({}, code).text);
        EXPECT_EQ(standard, byName);
        if (standard >= 0) {
            // The way back must reach the same code, which also means that no two codes share a
            // standard place.
            EXPECT_EQ(StandardCodeToCode(standard), int32_t(code));
        }
    }
    EXPECT_EQ(CodeToStandardCode(39), 169);
    EXPECT_EQ(CodeToStandardCode(146), 39);
    EXPECT_EQ(StandardCodeToCode(174), 259);  // fi
    // Nothing beyond the table's 274 entries is read.
    EXPECT_EQ(CodeToStandardCode(274), -1);
    EXPECT_EQ(CodeToStandardCode(70000), -1);
    // Standard codes run from 0 to 255; values on either side, such as 257 and -3, give -1.
    EXPECT_EQ(StandardCodeToCode(257), -1);
    EXPECT_EQ(StandardCodeToCode(-3), -1);
    EXPECT_EQ(StandardCodeToCode(176), -1);  // an empty place of the encoding
}

}  // namespace
}  // namespace vm::testing
