#include "app/char_info_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "docwin/documents.h"
#include "fontdb/font_names.h"
#include "fontdb/undo.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/text_utils.h"
#include "outlinewin/transform_dialogs.h"
#include "resources/dialogs/font_dialog_ids.h"

namespace vm {
namespace {

constexpr uint16_t kFirstEncodedCode = 32;
constexpr uint16_t kLastEncodedCode = 255;
/// A character holds one 16-bit Unicode value.
constexpr uint16_t kLargestUnicode = 0xFFFF;
constexpr int kHexBase = 16;
/// Glyph names are cleaned as PostScript names: spaces, parentheses, backslashes and bytes
/// outside printable ASCII cannot stand in them as they are.
constexpr Flags<SafeName> kGlyphNameCleaning =
    SafeName::HyphenForSpace | SafeName::EscapeParens | SafeName::OctalEscapes;

std::string UnicodeText(uint16_t unicode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", unicode);
    return text;
}

/// Reads the text as "%x" does: blanks, an optional sign and "0x", then hexadecimal digits. A
/// value too large for any number reads as the largest, so that it is refused like any other.
std::optional<unsigned long long> ReadHex(const std::string& text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, kHexBase);
    if (end == text.c_str()) return std::nullopt;
    return value;
}

/// A Unicode value beyond 16 bits is refused: the nearest value the character can hold goes
/// into the field and the dialog stays open.
bool ValidateUnicode(DialogWindow& dialog) {
    using namespace char_info_items;
    const std::optional<unsigned long long> value = ReadHex(GetDlgItemString(dialog, kUnicode));
    if (!value || *value <= kLargestUnicode) return true;
    SetDialogItemText(dialog, kUnicode, UnicodeText(kLargestUnicode));
    ShowDlgItemError(&dialog, kUnicode, Message::ValueOutOfRange);
    return false;
}

}  // namespace

void CharInfoDialog(FontHandle font, CharHandle ch) {
    using namespace char_info_items;
    const uint16_t code = ch->code;
    const std::string shownName = GetFontString(font, FontStringKind::GlyphName, code).text;
    const DialogItemsScope table;
    // The width field takes what the Width dialog takes: 8 em, at most what 16 bits hold.
    const WidthLimits widths = GetWidthLimits(font);
    AddDialogIntItem(kWidth, ch->width, widths.minimum, widths.maximum);
    AddDialogTextItem(kUnicode, UnicodeText(ch->unicode));
    AddDialogTextItem(kName, shownName);
    if (!RunDialog(kCharInfoDialog, ValidateUnicode)) return;

    SaveCharUndo(ch, UndoKind::SetInfo);
    const std::string name = GetDialogItemText(kName);
    const std::optional<unsigned long long> unicode = ReadHex(GetDialogItemText(kUnicode));
    if (unicode && *unicode != ch->unicode) {
        ch->unicode = static_cast<uint16_t>(*unicode);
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
