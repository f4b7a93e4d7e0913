/*
 * Turns the strings kept for a font into text that the generated files can carry. Font and glyph
 * names share one table of legal bytes and one fallback rule, so that a given input yields the
 * same name in each file. Notices and file-name prefixes are cleaned byte by byte instead.
 */
#include "output/postscript/postscript_names.h"

#include <algorithm>
#include <array>

#include "fontdb/font_names.h"
#include "fontdb/glyph_names.h"
#include "foundation/text_utils.h"

namespace vm {
namespace {

constexpr char kReplacement = '_';
constexpr std::string_view kNameDelimiters = "()<>[]{}/%";
constexpr std::string_view kFileSeparators = "/\\:";
constexpr std::string_view kDefaultFontName = "Untitled";

constexpr size_t kByteValues = 256;

/// Whether each byte may stand in a PostScript name, made by the compiler: every glyph name
/// of a font passes through here.
constexpr std::array<bool, kByteValues> kNameCharacters = [] {
    std::array<bool, kByteValues> allowed{};
    for (size_t c = 0; c < kByteValues; ++c)
        allowed[c] = c > ' ' && c < 0x7F &&
                     kNameDelimiters.find(static_cast<char>(c)) == std::string_view::npos;
    return allowed;
}();

// The parameter is unsigned because a plain char above 0x7F may be negative and would index
// outside the table.
bool IsNameCharacter(unsigned char c) { return kNameCharacters[c]; }

}  // namespace

std::string MakePostScriptName(std::string_view text, std::string_view fallback) {
    // Nearly every name is made of name characters only, which leave it as it is.
    if (!text.empty() && std::ranges::all_of(text, [](char c) {
            return IsNameCharacter(static_cast<unsigned char>(c));
        }))
        return std::string(text);
    // A text with even one space lands here. The loop below replaces byte for byte, so the name is
    // empty only when MakeSafeName left nothing; the fallback is returned unchecked and must be
    // legal already.
    std::string name = MakeSafeName(text, SafeName::HyphenForSpace);
    for (char& c : name)
        if (!IsNameCharacter(static_cast<unsigned char>(c))) c = kReplacement;
    return name.empty() ? std::string(fallback) : name;
}

std::string OutputFontName(FontHandle font) {
    return MakePostScriptName(GetFontString(font, FontStringId::PostScriptName).text,
                              kDefaultFontName);
}

std::string OutputGlyphName(FontHandle font, uint16_t code) {
    return MakePostScriptName(GetGlyphName(font, code).text, CodeGlyphName(code));
}

std::string EscapePostScriptString(std::string_view text) {
    return MakeSafeName(text, SafeName::EscapeParens | SafeName::OctalEscapes);
}

std::string PlainMetricsText(std::string_view text) { return MakeSafeName(text, {}); }

std::string CleanNotice(std::string_view notice, bool cut) {
    std::string text(cut ? notice.substr(0, kPrinterNoticeLength) : notice);
    int open = 0;
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < ' ' || u > '~' || c == '%') {
            c = '*';
        } else if (c == '(') {
            ++open;
        } else if (c == ')') {
            // In "a)b(c)" the first ')' finds nothing open and becomes '*', while the second
            // closes the '(' before it, which gives "a*b(c)".
            if (open == 0) {
                c = '*';
            } else {
                --open;
            }
        }
    }
    return text;
}

std::string OutputFilePrefix(FontHandle font, size_t length) {
    std::string prefix = GetFontString(font, FontStringId::FileNamePrefix).text;
    for (char& c : prefix) {
        const auto u = static_cast<unsigned char>(c);
        if (u < ' ' || u == 0x7F || kFileSeparators.find(c) != std::string_view::npos)
            c = kReplacement;
    }
    // Counts bytes: with a length of 5, "AB" becomes "AB___" and "ABCDEFG" becomes "ABCDE".
    prefix.resize(length, kReplacement);
    return prefix;
}

}  // namespace vm
