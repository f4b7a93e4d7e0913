// The open documents: every font's window list, the announcements that reach every window of
// every open font, and the walks over them (save, close, strike in use).
//
// Fonts are walked in the order they were opened, starting from a given font and wrapping
// round, as the ring of open fonts runs. A font is here while it has at least one window; its
// first window is its font window.
#pragma once

#include <vector>

#include "docwin/doc_window.h"

namespace vm {

/// Appends the window to its font's list (a font's first window starts the list).
void RegisterDocWindow(DocWindow& window);
/// Takes the window out of its font's list; the font leaves when its last window goes.
void UnregisterDocWindow(DocWindow& window);
bool IsDocWindowRegistered(const DocWindow& window);

/// The windows of a font, the font window first.
std::vector<DocWindow*> FontWindows(MemHandle font);
/// The font window of a font, or null.
DocWindow* FontWindowOf(MemHandle font);
/// Every font with a window, starting with `start` (when it has one) and wrapping round.
std::vector<MemHandle> OpenDocumentFonts(MemHandle start = {});

/// The outline window that sends an announcement with ChangeFlag::SkipSender.
DocWindow* BroadcastSender();
void SetBroadcastSender(DocWindow* window);

/// Delivers the change to one window when its kind is among the receivers.
void DispatchCharChanged(DocWindow& window, MemHandle character, const FontArea& area,
                         ChangeFlags flags);
/// Every window of every font hears of a character of `font`, since any font may use it as a
/// part.
void BroadcastCharChanged(MemHandle font, MemHandle character, const FontArea& area,
                          ChangeFlags flags);
void BroadcastFontChanged(MemHandle font, FontChangeReason reason);
/// The font windows of the other fonts hear that `font` is closing.
void BroadcastFontClosing(MemHandle font);

/// Saves the font through its font window, whichever of its windows asked; true when saved.
bool SaveFontFromWindow(MemHandle font);
/// Closes every window of the font after `window`, in list order.
void CloseFollowingWindows(const DocWindow& window);
/// False while a window of the strike's font shows that strike.
bool CanDisposeStrike(MemHandle font, MemHandle strike);

/// Asks each open font's font window to close, starting with `first` (the font of the top
/// window, when there is one); false as soon as one stays open (the user kept it).
bool CloseAllFonts(MemHandle first = {});

}  // namespace vm
