// Joins the frame and the windows to the font database and the importers: opening and making
// fonts, their windows, the announcements of font changes, and the clipboard.
#pragma once

namespace vm {

/// Once at start-up, after the desktop exists.
void InstallFontJoins();
/// At shut-down.
void RemoveFontJoins();

}  // namespace vm
