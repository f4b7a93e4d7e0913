/*
 * Runs the editor from start to end. RunEditor fills the shared App() context, does the start-up
 * steps behind a splash, creates the frame, opens a file named on the command line and enters the
 * event loop. Afterwards it stores the preferences and undoes the joins and the context. The order
 * matters: the settings path must be set before the preferences load, and the preferences must be
 * loaded before the interface sizes are chosen.
 */
#include "app/startup.h"

#include <array>
#include <cstdlib>
#include <ctime>

#include "app/about_box.h"
#include "app/app_context.h"
#include "app/font_joins.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/open_file.h"
#include "foundation/app_cursor.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/failure.h"
#include "foundation/preferences.h"
#include "foundation/report_log.h"
#include "foundation/show_message.h"
#include "hinting/stem_finder.h"
#include "import/eps/eps_interpreter.h"
#include "output/proof/printer_device.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/settings_file.h"
#include "resources/menu_resource.h"
#include "resources/pictures.h"
#include "resources/resources.h"

namespace vm {
namespace {

constexpr int32_t kSmallScreenWidth = 800;
constexpr int kStartupFailed = 1;
// Values follow the field order of UiMetrics. The two sets differ in the first four; button margin
// and gap stay the same.
constexpr UiMetrics kSmallScreen{1.0F, 18, 33, 9, 20, 8};
constexpr UiMetrics kLargeScreen{1.3F, 24, 43, 11, 20, 8};

// Set by SetUIMetrics during start-up; until then IsTwoColourDisplay answers false.
bool g_twoColours = false;

std::filesystem::path SettingsPath() { return UserConfigDirectory() / kSettingsFileName; }

void LoadStartupTables() {
    Prefs() = LoadPreferences(SettingsFile::Load(App().settingsPath), App().dataDirectory.string());
}

void SetUIMetrics(const ScreenInfo& screen) {
    // Reads Prefs(), so LoadStartupTables must have run before.
    Ui() = ChooseUiMetrics(screen.width, Prefs().scaleToScreenResolution != 0);
    g_twoColours = screen.colours == 2;
}

/// The cursors of the tools, drawn from the resources.
void LoadCursors() {
    constexpr std::array kCursors{
        std::pair{CursorShape::Pencil, PictureId::PencilCursor},
        std::pair{CursorShape::Pen, PictureId::PenCursor},
        std::pair{CursorShape::ZoomIn, PictureId::ZoomInCursor},
        std::pair{CursorShape::ZoomOut, PictureId::ZoomOutCursor},
        std::pair{CursorShape::ZoomLimit, PictureId::ZoomLimitCursor},
        std::pair{CursorShape::Help, PictureId::HelpCursor},
        std::pair{CursorShape::Hand, PictureId::HandCursor},
    };
    for (const auto& [shape, picture] : kCursors) SetCursorPicture(shape, LoadPicture(picture));
}

/// The start-up steps behind the splash, each once, in order.
void AppStartup(Desktop& desktop) {
    LoadStartupTables();
    LoadKeywordTables();
    InstallAutomaticHintFinder();
    SetUIMetrics(desktop.screen());
    LoadCursors();
    OpenReportLog();
    SetDialogHelpHandler([](int32_t context) { ShowHelpContext(context); });
    InstallFontJoins();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void CreateFrameWindow(Desktop& desktop, AppFrame& handler) {
    const std::optional<std::string_view> title = LoadAppString(AppStringId::ProductName);
    FrameWindow& frame = desktop.createFrame(handler, title.value_or(""));
    // Set before attach, so that code reached from there can already find the frame through App().
    App().frame = &frame;
    handler.attach(frame);
    frame.setIcon(LoadPicture(PictureId::FrameIcon));
    frame.setMenuBar(AppMenuBar());
    frame.setAccelerators(AppAccelerators());
    frame.acceptDrops(true);
    // Comes last, so the window appears with its icon, menu and accelerators in place.
    frame.showMaximized();
}

void AppShutdown() {
    // Loads the file again and stores the preferences into that copy, rather than writing from an
    // empty one.
    SettingsFile settings = SettingsFile::Load(App().settingsPath);
    StorePreferences(Prefs(), settings);
    (void)settings.save();  // a settings file that cannot be written costs only the settings
    CloseReportLog();
}

}  // namespace

UiMetrics ChooseUiMetrics(int32_t screenWidth, bool scaleToScreenResolution) {
    // A width of 800 still gets the small set; 801 gets the large one, but only if scaling is on.
    return screenWidth <= kSmallScreenWidth || !scaleToScreenResolution ? kSmallScreen
                                                                        : kLargeScreen;
}

UiMetrics& Ui() {
    // Holds the defaults of UiMetrics, equal to the small set, until SetUIMetrics replaces them.
    static UiMetrics metrics;
    return metrics;
}

bool IsTwoColourDisplay() { return g_twoColours; }

AppContext& App() {
    static AppContext context;
    return context;
}

// An unquoted path with spaces arrives in pieces: "My" and "Font.ttf" become "My Font.ttf". Two
// file names would therefore be joined into one path.
std::string CommandLinePath(const std::vector<std::string>& arguments) {
    std::string path;
    for (const std::string& argument : arguments) {
        if (!path.empty()) path += ' ';
        path += argument;
    }
    return path;
}

int RunEditor(Desktop& desktop, const std::vector<std::string>& arguments) {
    App().desktop = &desktop;
    SetPrintTextRenderer(&desktop.textRenderer());
    App().settingsPath = SettingsPath();
    App().dataDirectory = desktop.dataDirectory();

    AboutBox splash(desktop);
    splash.showSplash();
    // The handler is empty because the message waits until the splash is closed. A failed start
    // returns before AppShutdown, so the settings file is not rewritten.
    const bool started =
        RunUnderFailureFrame([&] { AppStartup(desktop); }, [](const FailureError&) {});
    splash.close();
    if (!started) {
        ShowMessage(Message::CannotInitialize, Caption::Error, Box::OkStop);
        return kStartupFailed;
    }

    // A local of RunEditor, so it outlives the event loop that calls into it.
    AppFrame handler;
    CreateFrameWindow(desktop, handler);
    const std::string path = CommandLinePath(arguments);
    if (!path.empty()) {
        // A file that fails to open is reported, and the editor still goes on to its event loop.
        RunUnderFailureFrame(
            [&] { OpenFileByType(AbsolutePath(path)); },
            [](const FailureError& failure) { ShowFailure(failure, Caption::SystemError); });
    }
    const int status = desktop.run();
    // Skipped if the desktop pointer was cleared during the run.
    if (App().desktop != nullptr) desktop.helpViewer().quit();
    // Needs App().settingsPath, so it must run before the context is reset below.
    AppShutdown();
    RemoveFontJoins();
    SetDialogHelpHandler(nullptr);
    App() = AppContext();
    return status;
}

}  // namespace vm
