// The private clipboard block of characters: a 16-bit count, then that many serialised
// characters back to back. Other editors of ours find it on the desktop's clipboard by the
// format's name, so characters travel between running editors too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/clipboard.h"

namespace vm {

inline constexpr std::string_view kPrivateClipboardFormat = "Velmet3C1";

/// The desktop's clipboard; the application installs it (null: there is none).
void InstallDocClipboard(Clipboard* clipboard);
/// The clipboard installed, or null: the bitmap pictures go through it too.
Clipboard* DocClipboard();

/// False when the clipboard cannot be taken (or there is none).
bool PutCharBlockOnClipboard(std::span<const uint8_t> block);
bool ClipboardHasCharBlock();
/// A copy of the block on the clipboard, or nothing.
std::optional<std::vector<uint8_t>> CharBlockFromClipboard();

}  // namespace vm
