#include "app/char_info_dialog.h"

#include <cstdio>
#include <string>

#include "docwin/documents.h"
#include "fontdb/font_names.h"
#include "fontdb/undo.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/text_utils.h"
#include "resources/dialogs/font_dialog_ids.h"

namespace vm {
namespace {

constexpr int32_t kWidthEms = 8;
constexpr uint16_t kFirstEncodedCode = 32;
constexpr uint16_t kLastEncodedCode = 255;
/// Glyph names are cleaned as PostScript names: spaces, parentheses, backslashes and bytes
/// outside printable ASCII cannot stand in them as they are.
constexpr Flags<SafeName> kGlyphNameCleaning =
    SafeName::HyphenForSpace | SafeName::EscapeParens | SafeName::OctalEscapes;

std::string UnicodeText(uint16_t unicode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", unicode);
    return text;
}

/// Reads the text as "%x" does: blanks, an optional "0x", then hexadecimal digits.
std::optional<uint16_t> ParseUnicode(const std::string& text) {
    unsigned value = 0;
    if (std::sscanf(text.c_str(), "%x", &value) != 1) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

void CharInfoDialog(FontHandle font, CharHandle ch) {
    using namespace char_info_items;
    const uint16_t code = ch->code;
    const std::string shownName = GetFontString(font, FontStringKind::GlyphName, code).text;
    const DialogItemsScope table;
    AddDialogIntItem(kWidth, ch->width, 0, kWidthEms * font->em);
    AddDialogTextItem(kUnicode, UnicodeText(ch->unicode));
    AddDialogTextItem(kName, shownName);
    if (!RunDialog(kCharInfoDialog)) return;

    SaveCharUndo(ch, UndoKind::SetInfo);
    const std::string name = GetDialogItemText(kName);
    const std::optional<uint16_t> unicode = ParseUnicode(GetDialogItemText(kUnicode));
    if (unicode && *unicode != ch->unicode) {
        ch->unicode = *unicode;
        if (code >= kFirstEncodedCode && code <= kLastEncodedCode) font->charSet = kSymbolCharSet;
    }
    // A name stored already in its clean form is shown that way: cleaning it again would add
    // escapes to escapes, so only a name the user changed is cleaned and stored.
    if (name != shownName) {
        SetFontString(font, FontStringKind::GlyphName, code,
                      MakeSafeName(name, kGlyphNameCleaning));
    }
    ch->width = static_cast<int16_t>(GetDialogItemValue(kWidth));
    MarkCharChanged(ch);
    BroadcastFontChanged(font.raw(), FontChangeReason::CharInfo);
}

}  // namespace vm
