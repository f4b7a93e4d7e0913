// The window lists of open fonts: who hears which announcement, and the walks that save and
// close fonts.
#include "docwin/documents.h"

#include <gtest/gtest.h>

#include <vector>

namespace vm {
namespace {

/// A document window that records what it hears and answers as told.
class FakeWindow : public DocWindow {
public:
    // A window is on the lists from construction to destruction, so each test starts without
    // windows of an earlier one. A window closed by requestClose is unregistered a second time
    // here in the destructor, so UnregisterDocWindow has to accept one already gone.
    FakeWindow(DocWindowKind kind, uint32_t font) : DocWindow(kind, MemHandle(font)) {
        RegisterDocWindow(*this);
    }
    ~FakeWindow() override { UnregisterDocWindow(*this); }

    void runCommand(MenuCommand) override {}
    void enableMenus(MenuState&) override {}
    bool dropFile(DropFileKind, const std::filesystem::path&) override { return false; }
    // Keeps the raw bits as delivered, so a test sees both whether a window was reached and with
    // which flags.
    void charChanged(MemHandle, const FontArea&, ChangeFlags flags) override {
        heard.push_back(flags.bits);
    }
    void fontChanged(MemHandle font, FontChangeReason) override { fontsHeard.push_back(font); }
    // Windows of other kinds answer false, so a true result can only come from the font window.
    bool saveFont(MemHandle) override { return kind() == DocWindowKind::Font && saves; }
    bool strikeFree(MemHandle strike) override { return strike != shownStrike; }
    bool requestClose() override {
        // Counted before the refusal, so a request that is turned down shows up too.
        ++closeRequests;
        // The refusal comes before any other window is closed; a font kept open keeps all its
        // windows.
        if (kind() == DocWindowKind::Font && keepOpen) return false;
        // The font window closes the font's other windows before itself.
        if (kind() == DocWindowKind::Font) CloseFollowingWindows(*this);
        UnregisterDocWindow(*this);
        return true;
    }
    void activate() override {}

    std::vector<uint16_t> heard;
    std::vector<MemHandle> fontsHeard;
    bool saves = true;
    bool keepOpen = false;
    int closeRequests = 0;
    MemHandle shownStrike;
};

TEST(Broadcasts, ReachTheKindsTheFlagsName) {
    FakeWindow fontA(DocWindowKind::Font, 1);
    FakeWindow outlineA(DocWindowKind::Outline, 1);
    FakeWindow metricsB(DocWindowKind::Metrics, 2);
    FakeWindow bitmapB(DocWindowKind::Bitmap, 2);

    // The first call names no window kind and reaches even the windows of font 2. The second names
    // font windows, so outlineA misses it although it shows the same font.
    BroadcastCharChanged(MemHandle(1), MemHandle(50), kWholeCharArea, ChangeFlag::Outline);
    BroadcastCharChanged(MemHandle(1), MemHandle(50), kWholeCharArea,
                         ChangeFlag::Outline | ChangeFlag::ToFontWindows | ChangeFlag::SkipSender);
    BroadcastCharChanged(MemHandle(2), MemHandle(60), kWholeCharArea,
                         ChangeFlag::BitmapChar | ChangeFlag::ToBitmapWindows);

    // No kind bit reaches every kind, of every font; 0x2801 reaches font windows only.
    EXPECT_EQ(fontA.heard, (std::vector<uint16_t>{0x1F01, 0x2801}));
    EXPECT_EQ(outlineA.heard, (std::vector<uint16_t>{0x1F01}));
    EXPECT_EQ(metricsB.heard, (std::vector<uint16_t>{0x1F01}));
    EXPECT_EQ(bitmapB.heard, (std::vector<uint16_t>{0x1F01, 0x1004}));

    BroadcastFontChanged(MemHandle(1), FontChangeReason::Kerning);
    // The window shows font 2 but hears of font 1: the handle recorded is that of the changed
    // font, not its own.
    EXPECT_EQ(metricsB.fontsHeard, std::vector<MemHandle>{MemHandle(1)});
}

TEST(SaveFontFromWindow, AnswersTheFontWindowsSaveHoweverManyWindowsTheFontHas) {
    FakeWindow font(DocWindowKind::Font, 7);
    EXPECT_TRUE(SaveFontFromWindow(MemHandle(7)));
    FakeWindow outline(DocWindowKind::Outline, 7);
    FakeWindow metrics(DocWindowKind::Metrics, 7);
    EXPECT_TRUE(SaveFontFromWindow(MemHandle(7)));
    font.saves = false;
    EXPECT_FALSE(SaveFontFromWindow(MemHandle(7)));
    // No window belongs to font 8, and the answer is then false.
    EXPECT_FALSE(SaveFontFromWindow(MemHandle(8)));
}

TEST(CanDisposeStrike, IsFalseWhileAnyWindowOfTheFontShowsIt) {
    FakeWindow font(DocWindowKind::Font, 3);
    FakeWindow bitmap(DocWindowKind::Bitmap, 3);
    bitmap.shownStrike = MemHandle(90);
    // The font window has no objection; the bitmap window's alone is enough.
    EXPECT_FALSE(CanDisposeStrike(MemHandle(3), MemHandle(90)));
    EXPECT_TRUE(CanDisposeStrike(MemHandle(3), MemHandle(91)));
}

TEST(CloseAllFonts, StopsAtTheFirstFontKeptOpenAndStartsAtTheGivenFont) {
    // Closing only unregisters a fake window and does not destroy it, so both pointers can still
    // be examined afterwards.
    auto first = std::make_unique<FakeWindow>(DocWindowKind::Font, 11);
    auto firstOutline = std::make_unique<FakeWindow>(DocWindowKind::Outline, 11);
    FakeWindow second(DocWindowKind::Font, 12);
    FakeWindow third(DocWindowKind::Font, 13);
    second.keepOpen = true;

    // Font 11 closes and takes its outline window along, 12 refuses, and 13 is never asked.
    EXPECT_FALSE(CloseAllFonts());
    EXPECT_FALSE(IsDocWindowRegistered(*first));
    EXPECT_FALSE(IsDocWindowRegistered(*firstOutline));
    EXPECT_TRUE(IsDocWindowRegistered(second));
    EXPECT_TRUE(IsDocWindowRegistered(third));
    EXPECT_EQ(third.closeRequests, 0);

    // Starting from the third font, every font is still gone through.
    second.keepOpen = false;
    // The walk begins at 13 and still comes to 12, which now agrees. Its count of 2 is one refused
    // request and one granted.
    EXPECT_TRUE(CloseAllFonts(MemHandle(13)));
    EXPECT_EQ(third.closeRequests, 1);
    EXPECT_EQ(second.closeRequests, 2);
    EXPECT_TRUE(OpenDocumentFonts().empty());
}

}  // namespace
}  // namespace vm
