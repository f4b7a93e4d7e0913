/*
 * Opens fonts by routing each request through the functions that other parts store in Openers(),
 * the state shared by all the code here. Creating, importing or loading yields a font handle,
 * which is then given a window, or closed if no window comes. Type 1 fonts take in kerning from a
 * metrics file before they are shown. Failures while creating or importing travel up to the
 * caller, while OpenDatabaseFile shows its own message and returns an empty handle.
 */
#include "app/open_file.h"

#include <algorithm>
#include <system_error>

#include "docwin/documents.h"
#include "foundation/app_cursor.h"
#include "foundation/dialog/file_dialogs.h"
#include "foundation/failure.h"
#include "foundation/show_message.h"
#include "platform/cp1252.h"
#include "platform/key_state.h"
#include "platform/paths.h"

namespace vm {
namespace {

constexpr uint16_t kPlainSlots = 256;
constexpr uint16_t kAltSlots = 512;
constexpr uint16_t kAltShiftSlots = 4096;
constexpr std::string_view kMetricsFolder = "PFM";

/// Restores the arrow cursor on every way out.
struct ArrowAtEnd {
    ~ArrowAtEnd() { SetAppCursor(CursorShape::Arrow); }
};

// Folds only the ASCII letters A to Z. The sizes are compared first because std::equal reads as
// many characters from b as a has.
bool SameLettersAnyCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

/// The folder "PFM" beside the font, in any case.
std::optional<std::filesystem::path> MetricsFolder(const std::filesystem::path& font) {
    // A bare name such as "A.PFB" has no parent path, so the current directory is searched
    // instead.
    const std::filesystem::path parent = font.has_parent_path() ? font.parent_path() : ".";
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty loop and so no result,
    // where the plain constructor would throw.
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        if (SameLettersAnyCase(name, kMetricsFolder) && entry.is_directory(error))
            return entry.path();
    }
    return std::nullopt;
}

MemHandle Import(const std::function<MemHandle(const std::filesystem::path&)>& importer,
                 const std::filesystem::path& path, Message failure) {
    if (!importer) Failure(failure);
    return importer(path);
}

// Takes charge of the font: it ends up in a window or is closed. An empty handle, as from an
// import that gave no font, does nothing. A missing showFontInWindow counts as not shown.
void ShowFont(MemHandle font) {
    if (!font) return;
    const CursorShape before = CurrentCursorShape();
    SetAppCursor(CursorShape::Wait);
    const bool shown = Openers().showFontInWindow && Openers().showFontInWindow(font);
    if (!shown && Openers().closeFont) Openers().closeFont(font);
    SetAppCursor(before);
}

void OpenType1(const std::filesystem::path& path) {
    const MemHandle font = Import(Openers().importType1, path, Message::CannotOpenType1Font);
    if (!font) return;
    try {
        // Kerning goes in before ShowFont, so the window opens on a font that already has its
        // pairs. Finding no kerning is no error, and the result is ignored.
        ImportKerningBesideFont(path, font);
    } catch (...) {
        // A damaged metrics file stops the open: the font made so far is closed again.
        if (Openers().closeFont) Openers().closeFont(font);
        throw;
    }
    ShowFont(font);
}

}  // namespace

FontOpeners& Openers() {
    static FontOpeners openers;
    return openers;
}

// Any other extension, or none, counts as Native, so an unknown file is left for the native loader
// to accept or refuse.
FontFileKind ClassifyFontFile(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    if (HasExtension(name, ".PFB") || HasExtension(name, ".NXT")) return FontFileKind::Type1;
    if (HasExtension(name, ".TTF")) return FontFileKind::TrueType;
    return FontFileKind::Native;
}

std::vector<std::filesystem::path> KerningCandidates(const std::filesystem::path& font) {
    std::vector<std::filesystem::path> found;
    // An AFM holds every pair of the font, a PFM only those of byte codes: the AFM comes first.
    for (std::string_view extension : {".AFM", ".PFM"})
        if (auto sibling = FindSiblingFile(font, extension)) found.push_back(*sibling);
    // For "A.PFB" the full list is "A.AFM", "A.PFM", then "PFM/A.PFM". The order matters to
    // ImportKerningBesideFont, which stops at the first file that imports.
    if (const auto folder = MetricsFolder(font))
        if (auto inFolder = FindSiblingFile(*folder / font.filename(), ".PFM"))
            found.push_back(*inFolder);
    return found;
}

bool ImportKerningBesideFont(const std::filesystem::path& fontPath, MemHandle font) {
    if (!Openers().importKerning) return false;
    const std::vector<std::filesystem::path> candidates = KerningCandidates(fontPath);
    // The predicate does the import itself, so the search changes the font and must stop at the
    // first success. Later candidates are not imported.
    const auto taken = std::ranges::find_if(candidates, [&](const std::filesystem::path& metrics) {
        return Openers().importKerning(metrics, font);
    });
    if (taken == candidates.end()) return false;
    if (HasExtension(taken->filename(), ".AFM") && Openers().importPfmStyle) {
        // Starts after the file taken. If "A.AFM" gave the pairs and "A.PFM" is missing,
        // "PFM/A.PFM" supplies the style. When a PFM was taken, this step is skipped.
        const auto pfm = std::find_if(std::next(taken), candidates.end(), [](const auto& metrics) {
            return HasExtension(metrics.filename(), ".PFM");
        });
        if (pfm != candidates.end()) Openers().importPfmStyle(*pfm, font);
    }
    return true;
}

void NewFontCommand() {
    // Alt (and Alt with Shift) held as the command is chosen asks for a larger font.
    const uint16_t slots = !IsKeyHeld(Key::Alt)    ? kPlainSlots
                           : IsKeyHeld(Key::Shift) ? kAltShiftSlots
                                                   : kAltSlots;
    MemHandle font;
    // Any exception, whatever its cause, becomes the one message CannotCreateFont, after the arrow
    // cursor is back.
    try {
        SetAppCursor(CursorShape::Wait);
        if (!Openers().newFont) Failure(Message::CannotCreateFont);
        font = Openers().newFont(kNewFontAscent, kNewFontDescent, slots);
        SetAppCursor(CursorShape::Arrow);
    } catch (...) {
        SetAppCursor(CursorShape::Arrow);
        Failure(Message::CannotCreateFont);
    }
    // An empty handle here means the user cancelled, so it ends quietly, without a message.
    if (!font) return;
    // From here on a font exists, so a failure must also close it before it is reported.
    try {
        ShowFont(font);
    } catch (...) {
        if (Openers().closeFont) Openers().closeFont(font);
        Failure(Message::CannotCreateFont);
    }
}

void OpenFileByType(const std::optional<std::filesystem::path>& given) {
    // Declared first, so it is destroyed last and covers the cancelled dialog, exceptions and the
    // wait cursor set for native files.
    const ArrowAtEnd arrow;
    std::filesystem::path path;
    if (given) {
        path = *given;
    } else if (RunOpenFileDialog(path, FileFilterList::Fonts) != FileChoice::Chosen) {
        return;
    }
    switch (ClassifyFontFile(path)) {
        case FontFileKind::TrueType:
            ShowFont(Import(Openers().importTrueType, path, Message::CannotOpenTrueTypeFont));
            break;
        case FontFileKind::Type1:
            OpenType1(path);
            break;
        case FontFileKind::Native:
            SetAppCursor(CursorShape::Wait);
            OpenDatabaseFile(path);
            break;
    }
}

MemHandle FindOpenFont(const std::filesystem::path& path) {
    if (!Openers().fontPath) return {};
    // Paths are compared as written, so "A.x" and "./A.x" count as different files.
    for (MemHandle font : OpenDocumentFonts())
        if (Openers().fontPath(font) == path) return font;
    return {};
}

MemHandle OpenDatabaseFile(const std::filesystem::path& path) {
    if (const MemHandle open = FindOpenFont(path)) {
        if (DocWindow* window = FontWindowOf(open)) window->activate();
        // Empty although the font is open: callers cannot read an empty result as a failure.
        return {};
    }
    MemHandle font;
    // The font lives outside both lambdas so that the failure handler can close one that was
    // loaded before the failure came.
    const bool opened = RunUnderFailureFrame(
        [&] {
            if (!Openers().loadNative) Failure(Message::CannotOpenFile);
            font = Openers().loadNative(path);
            if (font && !(Openers().showFontInWindow && Openers().showFontInWindow(font))) {
                if (Openers().closeFont) Openers().closeFont(font);
                // Cleared after closing, so the function returns no handle to a closed font. This
                // path shows no message here.
                font = {};
            }
        },
        [&](const FailureError&) {
            if (font && Openers().closeFont) Openers().closeFont(font);
            font = {};
            ShowMessage(Message::CannotOpenFile, Caption::Open, Box::OkStop, PathToCp1252(path));
        });
    return opened ? font : MemHandle{};
}

}  // namespace vm
