#include "output/postscript/postscript_names.h"

#include "fontdb/font_names.h"
#include "fontdb/glyph_names.h"
#include "foundation/text_utils.h"

namespace vm {
namespace {

constexpr char kReplacement = '_';
constexpr std::string_view kNameDelimiters = "()<>[]{}/%";
constexpr std::string_view kFileSeparators = "/\\:";
constexpr std::string_view kDefaultFontName = "Untitled";

bool IsNameCharacter(unsigned char c) {
    return c > ' ' && c < 0x7F &&
           kNameDelimiters.find(static_cast<char>(c)) == std::string_view::npos;
}

}  // namespace

std::string MakePostScriptName(std::string_view text, std::string_view fallback) {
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
    prefix.resize(length, kReplacement);
    return prefix;
}

}  // namespace vm
