// Small Type 1 fonts made to order for the import tests: charstrings assembled from operators,
// and a whole font program around them, encrypted as the format wants.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "output/type1/charstring_tokens.h"
#include "output/type1/type1_cipher.h"

namespace vm::testing {

using Op = Type1Operator;
/// A charstring written as numbers and operators: {0, 500, Op::Hsbw, Op::EndChar}.
using CharstringItem = std::variant<int32_t, Op>;

inline std::vector<uint8_t> Charstring(std::initializer_list<CharstringItem> items) {
    std::vector<uint8_t> bytes;
    for (const CharstringItem& item : items) {
        if (const auto* number = std::get_if<int32_t>(&item)) {
            AppendCharStringNumber(bytes, *number);
        } else {
            AppendCharStringOperator(bytes, std::get<Op>(item));
        }
    }
    return bytes;
}

struct FixtureGlyph {
    std::string name;
    std::vector<uint8_t> charstring;
    /// The length written before the charstring, when not its own.
    std::optional<int> declaredLength = std::nullopt;
};

struct FixtureFont {
    std::vector<FixtureGlyph> glyphs;
    std::vector<std::vector<uint8_t>> subrs;
    /// The Subrs count the font declares; -1 for the true count.
    int declaredSubrs = -1;
    /// "StandardEncoding", or the lines of a custom encoding after "/Encoding".
    std::string encoding = "StandardEncoding";
    std::string fontMatrix = "[0.001 0 0 0.001 0 0]";
    std::string notice = "Made for tests";
    /// Written into the private dictionary before the Subrs.
    std::string privateValues =
        "/BlueValues [-10 0 450 460 650 660 700 710] def\n"
        "/StdHW [50] def\n/StdVW [80] def\n";
    /// The lead bytes of every charstring; below 0 they are stored in the clear.
    int lenIV = 4;
    /// What follows "eexec" before the encrypted part.
    std::string afterEexec = "\r";
    /// Every CharStrings entry on one line.
    bool entriesOnOneLine = false;
};

inline std::vector<uint8_t> EncryptedRange(std::vector<uint8_t> charstring, int lenIV) {
    if (lenIV >= 0) EncryptCharString(charstring, lenIV);
    return charstring;
}

inline void AppendText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

/// The font program in its text form, the private part encrypted in binary.
inline std::vector<uint8_t> BuildFixtureProgram(const FixtureFont& font) {
    std::vector<uint8_t> out;
    AppendText(out,
               "%!FontType1-1.0: Fixture 001\n11 dict begin\n/FontName /Fixture def\n"
               "/FontType 1 def\n/FontMatrix " +
                   font.fontMatrix +
                   " readonly def\n/FontInfo 3 dict dup begin\n"
                   "/FullName (Fixture Bold) readonly def\n/FamilyName (Fixture) readonly def\n"
                   "/Notice (" +
                   font.notice + ") readonly def\nend readonly def\n/Encoding " + font.encoding +
                   " def\ncurrentdict end\ncurrentfile eexec" + font.afterEexec);

    std::vector<uint8_t> priv;
    AppendText(priv,
               "dup /Private 10 dict dup begin\n/RD{string currentfile exch readstring pop}"
               "executeonly def\n/ND{noaccess def}executeonly def\n"
               "/NP{noaccess put}executeonly def\n");
    if (font.lenIV != 4) AppendText(priv, "/lenIV " + std::to_string(font.lenIV) + " def\n");
    AppendText(priv, font.privateValues);
    const int declared =
        font.declaredSubrs >= 0 ? font.declaredSubrs : static_cast<int>(font.subrs.size());
    AppendText(priv, "/Subrs " + std::to_string(declared) + " array\n");
    for (size_t i = 0; i < font.subrs.size(); ++i) {
        const std::vector<uint8_t> bytes = EncryptedRange(font.subrs[i], font.lenIV);
        AppendText(priv, "dup " + std::to_string(i) + " " + std::to_string(bytes.size()) + " RD ");
        priv.insert(priv.end(), bytes.begin(), bytes.end());
        AppendText(priv, " NP\n");
    }
    AppendText(priv, "ND\n2 index /CharStrings " + std::to_string(font.glyphs.size() + 1) +
                         " dict dup begin\n");
    std::vector<FixtureGlyph> glyphs = font.glyphs;
    glyphs.insert(glyphs.begin(), {".notdef", Charstring({0, 500, Op::Hsbw, Op::EndChar})});
    for (const FixtureGlyph& glyph : glyphs) {
        const std::vector<uint8_t> bytes = EncryptedRange(glyph.charstring, font.lenIV);
        const int length = glyph.declaredLength.value_or(static_cast<int>(bytes.size()));
        AppendText(priv, "/" + glyph.name + " " + std::to_string(length) + " RD ");
        priv.insert(priv.end(), bytes.begin(), bytes.end());
        AppendText(priv, font.entriesOnOneLine ? " ND " : " ND\n");
    }
    AppendText(priv,
               "\nend\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\n"
               "mark currentfile closefile\n");
    EncryptEexec(priv);
    out.insert(out.end(), priv.begin(), priv.end());
    AppendText(out, "\n" + std::string(64, '0') + "\ncleartomark\n");
    return out;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

/// The program in the PC form: a text segment, a binary segment, the end mark.
inline std::vector<uint8_t> AsPfbSegments(const std::vector<uint8_t>& program) {
    const std::string marker = "eexec\r";
    const auto split = std::search(program.begin(), program.end(), marker.begin(), marker.end()) +
                       static_cast<ptrdiff_t>(marker.size());
    std::vector<uint8_t> out;
    const auto segment = [&](uint8_t type, auto first, auto last) {
        const auto length = static_cast<uint32_t>(last - first);
        out.insert(out.end(),
                   {0x80, type, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                    static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)});
        out.insert(out.end(), first, last);
    };
    segment(1, program.begin(), split);
    segment(2, split, program.end());
    out.insert(out.end(), {0x80, 3});
    return out;
}

}  // namespace vm::testing
