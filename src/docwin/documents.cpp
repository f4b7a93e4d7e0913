/*
 * Keeps one entry per open font, with its windows in the order they were registered, and runs
 * announcements, saves and closes over those entries. The first window in a list acts for its font
 * when the font is saved, closed or told that another font is closing. Broadcasts start at the
 * font given and work on a copy of the lists, looking each window up again before calling it,
 * because a handler may change the lists. The entries hold plain pointers and own no window.
 */
#include "docwin/documents.h"

#include <algorithm>

namespace vm {
namespace {

struct FontEntry {
    MemHandle font;
    std::vector<DocWindow*> windows;  // the font window first
};

/// In the order the fonts were opened.
std::vector<FontEntry> g_fonts;
DocWindow* g_sender = nullptr;

// The pointer leads into g_fonts, so it holds only until a font is added or removed.
FontEntry* EntryOf(MemHandle font) {
    const auto it = std::ranges::find(g_fonts, font, &FontEntry::font);
    return it == g_fonts.end() ? nullptr : &*it;
}

/// The kind bit that a window must find in an announcement to hear it.
ChangeFlag ReceiverBit(DocWindowKind kind) {
    switch (kind) {
        case DocWindowKind::Metrics:
            return ChangeFlag::ToMetricsWindows;
        case DocWindowKind::Outline:
            return ChangeFlag::ToOutlineWindows;
        case DocWindowKind::Font:
            return ChangeFlag::ToFontWindows;
        case DocWindowKind::Bitmap:
            return ChangeFlag::ToBitmapWindows;
    }
    // Reached only by a value outside the enumeration; it hears announcements that carry AllKinds,
    // including those widened in DispatchCharChanged().
    return ChangeFlag::AllKinds;
}

/// Every window of every open font, fonts from `start` on; a copy, since a handler may open or
/// close windows.
std::vector<DocWindow*> AllWindowsFrom(MemHandle start) {
    std::vector<DocWindow*> all;
    for (MemHandle font : OpenDocumentFonts(start))
        for (DocWindow* window : FontWindows(font)) all.push_back(window);
    return all;
}

}  // namespace

void RegisterDocWindow(DocWindow& window) {
    FontEntry* entry = EntryOf(window.font());
    if (entry == nullptr) entry = &g_fonts.emplace_back(FontEntry{window.font(), {}});
    entry->windows.push_back(&window);
}

void UnregisterDocWindow(DocWindow& window) {
    // A closed window must not stay behind as the sender, where its pointer would dangle.
    if (g_sender == &window) g_sender = nullptr;
    FontEntry* entry = EntryOf(window.font());
    if (entry == nullptr) return;
    std::erase(entry->windows, &window);
    // An entry never stays with an empty list, so a font counts as open exactly while it has a
    // window here.
    if (entry->windows.empty())
        std::erase_if(g_fonts, [&](const FontEntry& e) { return e.font == window.font(); });
}

bool IsDocWindowRegistered(const DocWindow& window) {
    const FontEntry* entry = EntryOf(window.font());
    return entry != nullptr && std::ranges::find(entry->windows, &window) != entry->windows.end();
}

std::vector<DocWindow*> FontWindows(MemHandle font) {
    const FontEntry* entry = EntryOf(font);
    return entry == nullptr ? std::vector<DocWindow*>{} : entry->windows;
}

DocWindow* FontWindowOf(MemHandle font) {
    const FontEntry* entry = EntryOf(font);
    return entry == nullptr || entry->windows.empty() ? nullptr : entry->windows.front();
}

std::vector<MemHandle> OpenDocumentFonts(MemHandle start) {
    std::vector<MemHandle> fonts;
    fonts.reserve(g_fonts.size());
    for (const FontEntry& entry : g_fonts) fonts.push_back(entry.font);
    const auto first = std::ranges::find(fonts, start);
    // With fonts A, B, C open and B as the start, the result is B, C, A. A start that is not open
    // leaves the opening order.
    if (first != fonts.end()) std::ranges::rotate(fonts, first);
    return fonts;
}

DocWindow* BroadcastSender() { return g_sender; }
void SetBroadcastSender(DocWindow* window) { g_sender = window; }

void DispatchCharChanged(DocWindow& window, MemHandle character, const FontArea& area,
                         ChangeFlags flags) {
    // Flags of 0x0002 name no kind and become 0x1F02, which every kind hears; 0x0402 stays as it
    // is and reaches metrics windows only. The window is handed the widened flags.
    if ((flags.bits & kKindBits) == 0) flags = flags | ChangeFlags::FromBits(kKindBits);
    if (flags.has(ReceiverBit(window.kind()))) window.charChanged(character, area, flags);
}

void BroadcastCharChanged(MemHandle font, MemHandle character, const FontArea& area,
                          ChangeFlags flags) {
    // The lookup reads the window's font(), so a window that closes during the walk must still
    // exist as an object until the walk ends.
    for (DocWindow* window : AllWindowsFrom(font))
        if (IsDocWindowRegistered(*window)) DispatchCharChanged(*window, character, area, flags);
}

void BroadcastFontChanged(MemHandle font, FontChangeReason reason) {
    for (DocWindow* window : AllWindowsFrom(font))
        if (IsDocWindowRegistered(*window)) window->fontChanged(font, reason);
}

void BroadcastFontClosing(MemHandle font) {
    for (MemHandle other : OpenDocumentFonts(font)) {
        if (other == font) continue;
        if (DocWindow* head = FontWindowOf(other)) head->fontClosing(font);
    }
}

bool SaveFontFromWindow(MemHandle font) {
    DocWindow* head = FontWindowOf(font);
    return head != nullptr && head->saveFont(font);
}

void CloseFollowingWindows(const DocWindow& window) {
    const std::vector<DocWindow*> windows = FontWindows(window.font());
    const auto self = std::ranges::find(windows, &window);
    if (self == windows.end()) return;
    // The list was copied because closing a window takes it out of the real one. A window that
    // refuses to close does not stop the rest.
    for (auto it = std::next(self); it != windows.end(); ++it)
        if (IsDocWindowRegistered(**it)) (*it)->requestClose();
}

bool CanDisposeStrike(MemHandle font, MemHandle strike) {
    return std::ranges::all_of(FontWindows(font),
                               [&](DocWindow* window) { return window->strikeFree(strike); });
}

bool CloseAllFonts(MemHandle first) {
    for (MemHandle font : OpenDocumentFonts(first)) {
        DocWindow* head = FontWindowOf(font);
        if (head == nullptr) continue;  // closed meanwhile with another font
        // Both tests are needed: a window that answers true but is still registered also counts as
        // open. Fonts closed before that point stay closed.
        if (!head->requestClose() || IsDocWindowRegistered(*head)) return false;
    }
    return true;
}

}  // namespace vm
