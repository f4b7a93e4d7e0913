// Joins the frame and the windows to the font database and the importers: opening and making
// fonts, their windows, the announcements of font changes, and the clipboard.
#pragma once

namespace vm {

/// Once at start-up, after the desktop exists.
void InstallFontJoins();
/// The outline window's share of the joins (InstallFontJoins makes it).
void InstallOutlineWindowJoins();
/// At shut-down.
void RemoveFontJoins();

}  // namespace vm
