// The font window: the document window of a font, showing one cell per character slot in a grid
// of rows and columns. Each cell has a label strip (the code in one of seven label modes) and the
// character's picture from the font's screen strike.
//
// It is the first window of its font's window list, and closing it closes the font. The grid
// holds the font's selection, on which every command of the window acts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/fontwin/grid_layout.h"
#include "docwin/doc_window.h"
#include "fontdb/font.h"
#include "platform/draw/text_renderer.h"
#include "platform/window.h"

namespace vm {

class DeviceContext;

/// What a cell's label shows: the mode numbers are stored in the font and the preferences.
enum class LabelMode : uint8_t {
    Key = 1,
    Decimal = 2,
    Hex = 3,
    Octal = 4,
    Width = 5,
    Char = 6,
    Unicode = 7,
};
inline constexpr int kLabelModeCount = 7;

/// The label of a code in that mode ("--" where the mode has nothing to show).
std::string CellLabel(FontHandle font, uint16_t code, LabelMode mode);

/// The font's name, and with the "FullTitle" preference " from " and its path, shortened to its
/// first three and last 25 characters when it has 32 or more.
std::string MakeFontWindowTitle(FontHandle font);

class FontWindow final : public DocWindow, public WindowHandler {
public:
    /// Opens the font window of a font; null when none was made. A failure restores the cursor
    /// and travels on.
    static FontWindow* Open(FontHandle font);
    /// The font window of a font, or null.
    static FontWindow* Of(FontHandle font);

    ~FontWindow() override;

    FontHandle fontHandle() const { return FontHandle(font()); }

    // The document window's operations.
    void runCommand(MenuCommand command) override;
    void enableMenus(MenuState& state) override;
    bool dropFile(DropFileKind kind, const std::filesystem::path& path) override;
    void charChanged(MemHandle character, const FontArea& area, ChangeFlags flags) override;
    void fontChanged(MemHandle font, FontChangeReason reason) override;
    void fontClosing(MemHandle font) override;
    bool saveFont(MemHandle font) override;
    bool saveFontAs(MemHandle font) override;
    bool requestClose() override;
    void activate() override;

    // The desktop's events.
    void handleEvent(ChildId from, const WindowEvent& event) override;
    bool closeRequested() override;

    /// Has the cell of a code drawn again (nothing when it is not visible).
    void invalidateCell(uint16_t code);
    void invalidateGrid();
    /// Draws what is pending at once.
    void updateGrid();
    /// The picture rectangle of a code in the grid pane, when it has a visible cell.
    std::optional<Rect> cellRect(uint16_t code) const {
        return CellPictureRect(view_, metrics_, code);
    }
    const GridView& view() const { return view_; }
    const GridMetrics& metrics() const { return metrics_; }
    LabelMode labelMode() const;
    /// As the label buttons do: stores the mode in the font and the preferences.
    void setLabelMode(LabelMode mode);

    /// File > Save of this window; true when the whole font was saved.
    bool save();
    bool saveAs();
    void revert();

    /// The window's surface for tests and screenshots.
    const Surface* gridSurface() const;
    std::string title() const;

private:
    explicit FontWindow(FontHandle font);
    void create();
    void measure();
    void layoutChildren();
    void createLabelButtons();
    void checkLabelButton();
    void resized();
    void snapWindowToCells();

    void paintGrid(const Rect& area);
    void drawLabels(DeviceContext& dc);
    void drawPictures(DeviceContext& dc);
    void showGrid(const Rect& area);

    void scrollTo(int32_t first, bool movePixels);
    void scrollBarMoved(const Scrolled& scrolled);
    void scrollOneRow(bool forward);
    void setScrollPosition();

    void keyDown(const KeyDown& key);
    void charTyped(const CharTyped& typed);
    void selectOnly(int32_t target);
    void mouseDown(const MouseDown& down);
    void mouseUp(const MouseUp& up);
    void mouseMove(const MouseMove& move);
    int32_t codeUnder(Point at) const;
    void extendForward(int32_t from, int32_t current, bool mode);
    void extendBackward(int32_t from, int32_t current, bool mode);
    void restoreOrDeselect(int32_t code, bool restore);

    bool queryClose();
    void destroyWindow();
    void dispatchEvent(ChildId from, const WindowEvent& event);

    std::unique_ptr<DocumentWindow> window_;
    Pane* grid_ = nullptr;
    Pane* header_ = nullptr;
    ScrollBarControl* scrollBar_ = nullptr;
    std::array<PushButton*, kLabelModeCount> buttons_{};
    GridView view_;
    GridMetrics metrics_;
    TextFont labelFont_;
    int32_t gridWidth_ = 0;
    int32_t gridHeight_ = 0;
    int32_t headerHeight_ = 0;
    bool ready_ = false;
    bool resizing_ = false;

    // A mouse selection in progress.
    int32_t previousCode_ = 0;
    int32_t currentCode_ = 0;
    int32_t anchorCode_ = 0;
    HeldButtons mouseButtons_;
    /// True while the drag selects, false while it deselects.
    bool dragSelects_ = true;
    bool dragRestores_ = false;

    bool closing_ = false;
};

/// Child ids of the font window.
inline constexpr ChildId kFontScrollBarId = 3243;
inline constexpr ChildId kFontHeaderId = 3244;
inline constexpr ChildId kFontGridId = 3245;

/// The top-left cell of a new window shows this code's row, and the code starts selected.
inline constexpr uint16_t kFirstShownCode = 65;

}  // namespace vm
