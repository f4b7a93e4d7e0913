// Closing the font window (which closes the font), saving, saving under a new name and going
// back to the saved file.
#include "app/ask_save_as_name.h"
#include "app/fontwin/font_selection.h"
#include "app/fontwin/font_window.h"
#include "app/fontwin/screen_strike.h"
#include "docwin/documents.h"
#include "fontdb/announcements.h"
#include "fontdb/font_names.h"
#include "fontdb/native_file/native_file.h"
#include "foundation/app_cursor.h"
#include "foundation/failure.h"
#include "foundation/message_file_name.h"
#include "foundation/preferences.h"
#include "foundation/show_message.h"
#include "platform/cp1252.h"

namespace vm {
namespace {

/// Sets the arrow cursor on every way out.
struct ArrowAtEnd {
    ~ArrowAtEnd() { SetAppCursor(CursorShape::Arrow); }
};

std::string FontPathText(FontHandle font) { return PathToCp1252(GetFontPath(font)); }

}  // namespace

bool FontWindow::closeRequested() {
    bool closed = false;
    RunUnderFailureFrame(
        [&] {
            CloseFollowingWindows(*this);
            closing_ = true;
            closed = queryClose();
        },
        [&](const FailureError& failure) {
            // A failed save keeps the font and this window; whoever asked (Exit) stops.
            SetAppCursor(CursorShape::Arrow);
            ShowFailure(failure, Caption::SystemError, MessageFileName());
        });
    closing_ = false;
    return closed;
}

bool FontWindow::requestClose() {
    if (!window_) return true;
    return window_->close();
}

bool FontWindow::queryClose() {
    const FontHandle font = fontHandle();
    if (IsFontModified(font)) {
        SetAppCursor(CursorShape::Arrow);
        const BoxButton answer =
            ShowMessage(Message::SaveChanges, Caption::Close, Box::YesNoCancelQuestion,
                        GetFontString(font, FontStringId::FullName).text, FontPathText(font));
        if (answer == BoxButton::Cancel) return false;
        if (answer == BoxButton::Yes && !save()) return false;
    }
    BroadcastFontClosing(font.raw());
    destroyWindow();
    CloseFont(font);
    return true;
}

bool FontWindow::save() {
    const FontHandle font = fontHandle();
    try {
        if (!SaveFontFromWindow(font.raw())) return false;
    } catch (...) {
        const FailureError failure = CurrentFailure();
        invalidateGrid();
        if (failure.code() == Message::Silent) throw;
        MessageFileName() = FontPathText(font);
        Failure(Message::CannotSaveFont);
    }
    // With the font window alone, the selection marks go; the range follows the marks.
    if (FontWindows(font.raw()).size() == 1) {
        SetAllSelected(font, false);
        UpdateSelectionRange(font);
    }
    invalidateGrid();
    return true;
}

bool FontWindow::saveAs() {
    const FontHandle font = fontHandle();
    bool saved = false;
    try {
        saved = saveFontAs(font.raw());
    } catch (...) {
        const FailureError failure = CurrentFailure();
        if (failure.code() == Message::Silent) throw;
        Failure(Message::CannotSaveFont);
    }
    // Unlike Save, which goes through every window of the font, Save as is the font window's
    // alone: whatever other windows are open, a font saved under its new name drops its marks.
    if (saved) {
        SetAllSelected(font, false);
        UpdateSelectionRange(font);
    }
    invalidateGrid();
    return saved;
}

bool FontWindow::saveFont(MemHandle which) {
    if (which != font()) return false;
    const FontHandle font = fontHandle();
    if (IsUntitledFont(font)) return saveFontAs(which);
    const ArrowAtEnd arrow;
    SetAppCursor(CursorShape::Wait);
    try {
        if (ScreenStrikes().completeStrike) ScreenStrikes().completeStrike(font);
        SaveFont(font);
    } catch (...) {
        // The file and the font are as they were, undo histories included.
        MessageFileName() = FontPathText(font);
        Failure(Message::CannotSaveFont);
    }
    invalidateGrid();
    return true;
}

bool FontWindow::saveFontAs(MemHandle which) {
    if (which != font()) return false;
    const FontHandle font = fontHandle();
    const std::filesystem::path oldPath = GetFontPath(font);
    if (AskFontSaveAsName(font) == SaveAsAnswer::Cancelled) return false;
    const ArrowAtEnd arrow;
    SetAppCursor(CursorShape::Wait);
    try {
        if (ScreenStrikes().completeStrike) ScreenStrikes().completeStrike(font);
        SaveFont(font);
    } catch (...) {
        const FailureError failure = CurrentFailure();
        SetFontPath(font, oldPath);
        MessageFileName() = PathToCp1252(oldPath);
        MarkFontChanged(font, FontChangeReason::Font);
        Failure(failure);
    }
    invalidateGrid();
    return true;
}

void FontWindow::revert() {
    const FontHandle font = fontHandle();
    if (ShowMessage(Message::RevertToLastSaved, Caption::Revert, Box::YesNoCancelQuestion) !=
        BoxButton::Yes)
        return;
    const CursorShape before = CurrentCursorShape();
    SetAppCursor(CursorShape::Wait);
    ReadOutcome outcome = ReadOutcome::Complete;
    try {
        CloseFollowingWindows(*this);
        // The file is read aside: when it cannot be read, the open font stays as it is.
        outcome = ReloadFontDatabase(font);
    } catch (...) {
        MessageFileName() = FontPathText(font);
        SetAppCursor(before);
        Failure(Message::CannotRevertFile);
    }
    font->labelMode = static_cast<uint8_t>(Prefs().fontWndButton);
    view_.slotCount = font->slotCount;
    UpdateSelectionRange(font);
    checkLabelButton();
    MarkFontChanged(font, FontChangeReason::Font);
    font->flags.clear(FontFlag::Modified);
    SetAppCursor(before);
    // A file cut short gives only what it holds before the cut, as it does when opened.
    if (outcome == ReadOutcome::CutShort)
        ShowMessage(Message::FileIncomplete, Caption::Revert, Box::OkInformation,
                    FontPathText(font));
}

}  // namespace vm
