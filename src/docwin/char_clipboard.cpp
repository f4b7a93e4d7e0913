/*
 * Passes character blocks to and from the installed clipboard under one private format name,
 * without looking into their bytes.
 */
#include "docwin/char_clipboard.h"

namespace vm {
namespace {

// Never deleted here. While it is null, storing and asking answer false and reading gives nothing.
Clipboard* g_clipboard = nullptr;

}  // namespace

void InstallDocClipboard(Clipboard* clipboard) { g_clipboard = clipboard; }

Clipboard* DocClipboard() { return g_clipboard; }

bool PutCharBlockOnClipboard(std::span<const uint8_t> block) {
    return g_clipboard != nullptr && g_clipboard->setPrivateData(kPrivateClipboardFormat, block);
}

bool ClipboardHasCharBlock() {
    return g_clipboard != nullptr && g_clipboard->hasPrivateData(kPrivateClipboardFormat);
}

std::optional<std::vector<uint8_t>> CharBlockFromClipboard() {
    if (g_clipboard == nullptr) return std::nullopt;
    return g_clipboard->privateData(kPrivateClipboardFormat);
}

}  // namespace vm
