/*
 * Fills the callback tables through which the frame and the windows reach the importers, dialogs,
 * generators and other windows, and empties them at shut-down. InstallFontJoins sets them and
 * calls InstallOutlineWindowJoins for the outline window's own table; RemoveFontJoins undoes both.
 * The openers pass fonts as raw MemHandles, so the functions here convert to and from FontHandle
 * at that border. The desktop has to exist before installation, because its pointer and its
 * clipboard are handed on then.
 */
#include "app/font_joins.h"

// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "app/app_context.h"
#include "app/bitmapwin/bitmap_window.h"
#include "app/char_info_dialog.h"
#include "app/font_attributes_dialog.h"
#include "app/fontwin/command_hooks.h"
#include "app/fontwin/font_window.h"
#include "app/fontwin/screen_strike.h"
#include "app/fontwin/window_openers.h"
#include "app/generate_fonts_dialog.h"
#include "app/metricswin/metrics_window.h"
#include "app/open_file.h"
#include "app/startup.h"
#include "docwin/char_clipboard.h"
#include "docwin/documents.h"
#include "fontdb/announcements.h"
#include "fontdb/native_file/native_file.h"
#include "foundation/preferences.h"
#include "foundation/show_message.h"
#include "hinting/hinting_control_dialog.h"
#include "import/eps/eps_import.h"
#include "import/kerning/kerning_import.h"
#include "import/truetype/truetype_import.h"
#include "import/type1/type1_import.h"
#include "outlinewin/outline_window.h"
#include "output/artwork/ai_export.h"
#include "output/fon/fon_writer.h"
#include "output/proof/print_sample.h"
#include "output/truetype/generate_truetype.h"
#include "platform/cp1252.h"
#include "platform/desktop.h"
#include "raster/strike_generation.h"

namespace vm {
namespace {

/// The font database's announcements reach every window of every open font.
class WindowAnnouncer : public ChangeAnnouncer {
public:
    void fontChanged(FontHandle font, FontChangeReason reason) override {
        BroadcastFontChanged(font.raw(), reason);
    }
};

// Installed by address, so it has static storage and stays valid until RemoveFontJoins puts null
// in its place.
WindowAnnouncer g_announcer;

/// A strike that a window shows stays.
class WindowStrikeUse : public StrikeUseQuery {
public:
    bool canDisposeStrike(StrikeNodeHandle node) override {
        return CanDisposeStrike(node->font.raw(), node->strike);
    }
};

WindowStrikeUse g_strikeUse;

// The font is made before the dialog opens, since the dialog works on an existing font; the caller
// gets it only after OK. FontAttributesDialog is called directly because DoFontAttributes returns
// no answer. Cancel closes the font and gives an empty handle.
MemHandle MakeNewFont(int16_t ascent, int16_t descent, uint16_t slots) {
    const FontHandle font =
        NewUntitledFont(ascent, descent, slots, static_cast<uint8_t>(Prefs().fontWndButton));
    try {
        if (FontAttributesDialog(font)) return font.raw();
    } catch (...) {
        // The caller never receives the handle when the dialog fails and so could not close the
        // font itself; it is closed here before the failure travels on.
        CloseFont(font);
        throw;
    }
    CloseFont(font);
    return {};
}

MemHandle LoadNative(const std::filesystem::path& path) {
    const LoadedFont loaded = LoadFontDatabase(path);
    // A file cut short does not stop the opening: the message only informs, and the handle is
    // returned the same way for each outcome.
    if (loaded.outcome == ReadOutcome::CutShort)
        ShowMessage(Message::FileIncomplete, Caption::Open, Box::OkInformation, PathToCp1252(path));
    return loaded.font.raw();
}

}  // namespace

void InstallFontJoins() {
    FontOpeners& openers = Openers();
    openers.newFont = MakeNewFont;
    openers.loadNative = LoadNative;
    openers.importType1 = [](const std::filesystem::path& path) {
        return ImportType1Font(path).raw();
    };
    openers.importTrueType = [](const std::filesystem::path& path) {
        return ImportTrueTypeFont(path).raw();
    };
    openers.importKerning = [](const std::filesystem::path& path, MemHandle font) {
        return ImportKerningFile(path, FontHandle(font), PfmStyle::Apply);
    };
    // Runs the same importer as importKerning, with BesideAfm in place of Apply, and drops its
    // result.
    openers.importPfmStyle = [](const std::filesystem::path& path, MemHandle font) {
        ImportKerningFile(path, FontHandle(font), PfmStyle::BesideAfm);
    };
    openers.showFontInWindow = [](MemHandle font) {
        return FontWindow::Open(FontHandle(font)) != nullptr;
    };
    openers.closeFont = [](MemHandle font) { CloseFont(FontHandle(font)); };
    openers.fontPath = [](MemHandle font) { return GetFontPath(FontHandle(font)); };
    InstallChangeAnnouncer(&g_announcer);
    InstallStrikeUseQuery(&g_strikeUse);
    ScreenStrikes().screenStrike = [](FontHandle font, uint16_t first, uint16_t last) {
        return GetScreenStrikeCodes(font, first, last)->strike;
    };
    // Acts only when the font already has a strike of kScreenStrikeSize; a font without one does
    // not get it through this call.
    ScreenStrikes().completeStrike = [](FontHandle font) {
        if (FindStrike(font, kScreenStrikeSize)) GetScreenStrike(font);
    };
    ScreenStrikes().renderChar = [](FontHandle font, CharHandle ch) {
        RenderCharToScreenStrike(font, ch->code);
    };
    Generators().trueType = GenerateTrueTypeFont;
    // Both calls work on one copied list, so the caller's span stays untouched; pruning runs
    // before the strikes are generated.
    Generators().strikes = [](FontHandle font, std::span<const int16_t> sizes, bool selected) {
        std::vector<int16_t> listed(sizes.begin(), sizes.end());
        PruneStrikes(font, listed);
        GenerateBitmapStrikes(font, listed, selected, false);
    };
    Generators().artwork = [](FontHandle font) { ExportAiFile(font, true); };
    FontWindowCommandHooks().hintingSetup = HintingControlDialog;
    InstallOutlineWindowJoins();
    FontWindowCommandHooks().importEps = [](FontHandle font, uint16_t code,
                                            const std::optional<std::filesystem::path>& path) {
        return ImportEpsFile(path, font, code);
    };
    Generators().fon = [](FontHandle font, std::span<const int16_t> sizes) {
        GenerateFonFile(font, sizes);
    };
    InstallBitmapWindowOpener();
    InstallMetricsWindowOpener();
    // Without a desktop no clipboard is installed. The address is that of the desktop's own
    // clipboard, so it must be withdrawn before the desktop goes.
    if (App().desktop) InstallDocClipboard(&App().desktop->clipboard());
}

void InstallOutlineWindowJoins() {
    OutlineWindowJoins& joins = OutlineJoins();
    // The frame is looked up at each call, so one created or replaced later is found. The desktop,
    // the sizes and the display kind below are copied once and keep the values they had at
    // installation.
    joins.frame = [] { return App().frame; };
    joins.desktop = App().desktop;
    joins.toolCellSize = Ui().toolCellSize;
    joins.labelFontHeight = Ui().labelFontHeight;
    joins.twoColourDisplay = IsTwoColourDisplay();
    joins.fontAttributes = DoFontAttributes;
    joins.charInfo = CharInfoDialog;
    joins.hintingSetup = HintingControlDialog;
    joins.refreshCharCell = RefreshCharCell;
    joins.print = PrintCommand;
    joins.importKerning = [](FontHandle font) { ImportKerningCommand(font); };
    // The bitmap window's opener is installed after this; it is looked up at each use.
    joins.openBitmap = [](FontHandle font, uint16_t code) {
        if (OtherWindows().bitmap) OtherWindows().bitmap(font, code);
    };
    // -1 when the window has no foreground: the metrics window then opens with empty slots.
    joins.openMetrics = [](FontHandle font, int32_t code) { MetricsWindow::Open(font, code); };
    OtherWindows().outline = OpenOutlineWindow;
}

void RemoveFontJoins() {
    Openers() = FontOpeners();
    ScreenStrikes() = {};
    Generators() = {};
    FontWindowCommandHooks() = {};
    OutlineJoins() = {};
    // Null is the state that the outline window's openBitmap join tests for before it calls the
    // bitmap opener.
    OtherWindows().outline = nullptr;
    OtherWindows().bitmap = nullptr;
    OtherWindows().metrics = nullptr;
    InstallStrikeUseQuery(nullptr);
    InstallChangeAnnouncer(nullptr);
    InstallDocClipboard(nullptr);
}

}  // namespace vm
