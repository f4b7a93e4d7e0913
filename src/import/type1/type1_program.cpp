#include "import/type1/type1_program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "fontdb/glyph_names.h"
#include "foundation/failure.h"
#include "foundation/fixed_text.h"
#include "foundation/progress.h"
#include "foundation/text_scanner.h"
#include "foundation/text_utils.h"
#include "import/import_font.h"
#include "import/type1/type1_file.h"
#include "import/type1/type1_limits.h"
#include "output/type1/type1_cipher.h"

namespace vm {
namespace {

constexpr int32_t kType1FontType = 1;
constexpr int32_t kDefaultLeadBytes = 4;
/// The font matrix maps charstring units to the em; the editor's em has 1000 units.
constexpr double kUnitsPerEm = 1000.0;
/// The longest part of a name line looked at, and of the notice line.
constexpr size_t kNameLineLimit = 254;
constexpr size_t kNoticeLineLimit = 999;
/// "for" this close after the size of an encoding starts the usual .notdef fill loop.
constexpr int32_t kFillLoopReach = 100;
constexpr int32_t kMaxEncodingCode = 255;
/// The bases of base#digits numbers.
constexpr int32_t kMinRadix = 2;
constexpr int32_t kMaxRadix = 36;
/// Zone numbers read at most; the ninth and tenth replace the seventh and eighth.
constexpr int kMaxZoneNumbers = 10;
constexpr size_t kReplacedZoneSlots = 2;

[[noreturn]] void BadData() { Failure(Message::Type1DataError); }

void Require(bool condition) {
    if (!condition) BadData();
}

int16_t TruncateToShort(double value) {
    const double whole = std::trunc(value);
    return static_cast<int16_t>(std::clamp(whole, -32768.0, 32767.0));
}

/// The first integer after the key, searching on past tokens that are not integers.
int32_t ReadIntegerKey(TextBytes text, std::string_view key, int32_t fallback) {
    int32_t at = 0;
    while (true) {
        TextFindAndSkip(text, at, key);
        if (at == kNotFound) return fallback;
        if (const std::optional<int32_t> value = TextReadInteger(text, at)) return *value;
    }
}

/// The text inside the first parentheses on the key's line.
std::string ReadNameKey(TextBytes text, std::string_view key, size_t lineLimit) {
    int32_t at = 0;
    TextFindAndSkip(text, at, key);
    TextSkipBlanks(text, at);
    if (at == kNotFound) return {};
    const std::string line = TextReadLine(text, at, lineLimit);
    const std::optional<ParenPair> parens = FindOuterParens(line);
    if (!parens) return {};
    return line.substr(parens->open + 1, parens->close - parens->open - 1);
}

AffineMatrix ReadFontMatrix(TextBytes text) {
    int32_t at = 0;
    TextFindAndSkip(text, at, "/FontMatrix");
    TextFindAndSkip(text, at, "[");
    Require(at != kNotFound);
    std::array<double, kMatrixElementCount> m{};
    for (size_t i = 0; i < m.size(); ++i) {
        const std::optional<double> value = TextReadReal(text, at);
        if (i + 1 == m.size()) Require(value.has_value());
        m[i] = value.value_or(0.0);
    }
    // Scaled to the editor's em, and seen with y downwards: F·M·F with F = (1, -1).
    const std::array<float, kMatrixElementCount> stored = {static_cast<float>(m[0] * kUnitsPerEm),
                                                           static_cast<float>(-m[1] * kUnitsPerEm),
                                                           static_cast<float>(-m[2] * kUnitsPerEm),
                                                           static_cast<float>(m[3] * kUnitsPerEm),
                                                           static_cast<float>(m[4]),
                                                           static_cast<float>(-m[5])};
    AffineMatrix matrix;
    SetMatrixFromFloats(stored, matrix);
    return matrix;
}

std::optional<int32_t> ParseDecimal(std::string_view token) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

/// A decimal number, or base#digits.
std::optional<int32_t> ParseCodeToken(std::string_view token) {
    const size_t hash = token.find('#');
    if (hash == std::string_view::npos) return ParseDecimal(token);
    const std::optional<int32_t> base = ParseDecimal(token.substr(0, hash));
    if (!base || *base < kMinRadix || *base > kMaxRadix) return std::nullopt;
    return ParseNumberInBase(static_cast<int16_t>(*base), token.substr(hash + 1));
}

/// Names between the position and `end` get the codes 0, 1, 2... in order.
void ReadSequentialNames(TextBytes text, int32_t at, int32_t end, NameTable& encoding) {
    for (int16_t code = 0; at != kNotFound && code <= kMaxEncodingCode; ++code) {
        TextFindAndSkip(text, at, "/");
        if (at == kNotFound) return;
        const std::string name = TextReadToken(text, at);
        if (at > end) return;
        encoding.add(name, code);
    }
}

/// The sized form: "N array 0 1 N-1 {...} for" and then "dup code /name put" entries.
void ReadEncodingEntries(TextBytes text, int32_t at, int32_t size, NameTable& encoding) {
    int32_t afterFor = at;
    TextFindWordAndSkip(text, afterFor, "for");
    if (afterFor != kNotFound && afterFor - at <= kFillLoopReach) at = afterFor;
    int32_t readonly = at;
    int32_t def = at;
    TextFindWord(text, readonly, "readonly");
    TextFindWord(text, def, "def");
    const int32_t end = readonly == kNotFound ? def
                        : def == kNotFound    ? readonly
                                              : std::min(readonly, def);
    for (int32_t i = 0; i < size; ++i) {
        CheckCancel();
        TextFindAndSkip(text, at, "dup");
        TextSkipBlanks(text, at);
        if (at == kNotFound || (end != kNotFound && at >= end)) return;
        const std::optional<int32_t> code = ParseCodeToken(TextReadToken(text, at));
        Require(code && *code >= 0 && *code <= kMaxEncodingCode);
        TextFindAndSkip(text, at, "/");
        Require(at != kNotFound);
        const std::string name = TextReadToken(text, at);
        encoding.add(name, static_cast<int16_t>(*code));
    }
}

void ReadEncoding(TextBytes text, ParsedType1Font& font) {
    int32_t at = 0;
    TextFindAndSkip(text, at, "/Encoding");
    Require(at != kNotFound);
    const std::string kind = TextReadToken(text, at);
    if (kind == "StandardEncoding") {
        RegisterDefaultEncodingNames(font.encoding);
        font.standardEncoding = true;
        return;
    }
    if (kind == "mark" || kind == "[") {
        int32_t end = at;
        TextFindAndSkip(text, end, kind == "mark" ? "counttomark" : "]");
        if (end != kNotFound) ReadSequentialNames(text, at, end, font.encoding);
        return;
    }
    const std::optional<int32_t> size = ParseCodeToken(kind);
    Require(size.has_value());
    ReadEncodingEntries(text, at, *size, font.encoding);
}

/// Passes over what stands between entries ("ND", "|-", "noaccess def") and takes the next
/// token that begins an entry, as it stands in the text. At the end of the text, the position
/// stays and the token is empty.
std::string_view TakeEntryStart(TextBytes text, int32_t& at, bool (*isStart)(std::string_view)) {
    for (int i = 0; i <= kMaxSeparatorTokens; ++i) {
        int32_t next = at;
        const std::string_view token = TextReadTokenView(text, next);
        if (at == kNotFound || token.empty()) return token;
        at = next;
        if (isStart(token)) return token;
    }
    BadData();
}

/// The length, the RD word, the one space, then the encrypted bytes, decrypted onto the end of
/// the font's charstring bytes.
Type1Charstring ReadEncryptedRange(TextBytes text, int32_t& at, int32_t length, int32_t leadBytes,
                                   ParsedType1Font& font) {
    TextReadTokenView(text, at);
    Require(at != kNotFound);
    ++at;
    const std::optional<TextBytes> bytes = TextTakeRange(text, at, length);
    Require(bytes.has_value());
    const size_t offset = font.charstringBytes.size();
    AppendDecryptedCharString(*bytes, leadBytes, font.charstringBytes);
    return {offset, font.charstringBytes.size() - offset};
}

bool StartsGlyphEntry(std::string_view token) { return token == "end" || token.front() == '/'; }

void ReadCharStrings(TextBytes text, int32_t leadBytes, bool hires, ParsedType1Font& font) {
    int32_t at = 0;
    TextFindAndSkip(text, at, "/CharStrings");
    Require(at != kNotFound);
    if (hires) {
        int32_t begin = at;
        TextFindWordAndSkip(text, begin, "begin");
        Require(begin != kNotFound);
        TextFindAndSkip(text, begin, "hires");
        if (begin != kNotFound) at = begin;
    }
    int32_t dict = at;
    TextFindWord(text, dict, "dict");
    Require(dict != kNotFound);
    std::optional<int32_t> count;
    for (int32_t scan = at; scan != kNotFound && scan < dict && !count;) {
        count = TextReadInteger(text, scan);
    }
    Require(count && *count > 0 && static_cast<size_t>(*count) <= text.size());
    at = dict;
    TextFindWordAndSkip(text, at, "begin");
    Require(at != kNotFound);

    font.glyphs.reserve(static_cast<size_t>(*count));
    for (int32_t i = 0; i < *count; ++i) {
        CheckCancel();
        const std::string_view start = TakeEntryStart(text, at, StartsGlyphEntry);
        if (start == "end") return;
        Require(start.size() > 1 && start.front() == '/');
        const std::optional<int32_t> length = TextReadInteger(text, at);
        Require(length && *length >= 0);
        if (*length == 0) return;
        font.glyphs.push_back(
            {std::string(start.substr(1)), ReadEncryptedRange(text, at, *length, leadBytes, font)});
    }
}

bool StartsSubrEntry(std::string_view token) {
    return token == "dup" || token == "def" || token == "ND" || token == "|-" ||
           token == "readonly" || token == "end";
}

void ReadSubrs(TextBytes text, int32_t leadBytes, bool hires, ParsedType1Font& font) {
    int32_t at = 0;
    TextFindAndSkip(text, at, "/Subrs");
    if (hires && at != kNotFound) {
        // The Subrs for high resolution come second; "hires" may also be just a word in the
        // text (a notice), and then the one array is the font's.
        int32_t second = at;
        TextFindAndSkip(text, second, "/Subrs");
        if (second != kNotFound) at = second;
    }
    int32_t count = 0;
    if (at != kNotFound) {
        const std::optional<int32_t> declared = TextReadInteger(text, at);
        Require(declared && *declared >= 0 && static_cast<size_t>(*declared) <= text.size());
        count = *declared;
        if (count != 0) {
            TextFindWordAndSkip(text, at, "array");
            Require(at != kNotFound);
        }
    }
    font.subrs.assign(static_cast<size_t>(std::max(count, 1)), std::nullopt);
    for (int32_t i = 0; i < count; ++i) {
        CheckCancel();
        // A font may define fewer Subrs than it declares: the array then ends early.
        if (TakeEntryStart(text, at, StartsSubrEntry) != "dup") return;
        const std::optional<int32_t> index = TextReadInteger(text, at);
        const std::optional<int32_t> length = TextReadInteger(text, at);
        Require(index && length && *index >= 0 && *index < count && *length >= 0);
        Type1Subr& subr = font.subrs[static_cast<size_t>(*index)];
        if (*length == 0) {
            subr.reset();
            TextReadTokenView(text, at);
            continue;
        }
        subr = ReadEncryptedRange(text, at, *length, leadBytes, font);
    }
}

/// Numbers up to the first token that is not one, inside the brackets after the key.
std::optional<double> ReadBracketedNumber(TextBytes text, int32_t& at) {
    TextFindAndSkip(text, at, "[");
    Require(at != kNotFound);
    return TextReadReal(text, at);
}

/// The first value of a stem array after `from`; zero when the key or its def is missing.
int16_t ReadStemValue(TextBytes text, int32_t from, std::string_view key) {
    int32_t at = from;
    TextFindAndSkip(text, at, key);
    int32_t def = at;
    TextFindAndSkip(text, def, "def");
    if (def == kNotFound) return 0;
    const std::optional<double> value = ReadBracketedNumber(text, at);
    return value ? TruncateToShort(*value) : int16_t{0};
}

void ReadZoneValues(TextBytes text, ParsedType1Font& font) {
    font.zoneValues.fill(kNoZoneValue);
    font.stdHW = {};
    font.stdVW = {};
    int32_t at = 0;
    TextFindAndSkip(text, at, "BlueValues");
    int32_t def = at;
    TextFindAndSkip(text, def, "def");
    if (def == kNotFound) return;
    TextFindAndSkip(text, at, "[");
    Require(at != kNotFound);
    for (int i = 0; i < kMaxZoneNumbers; ++i) {
        const std::optional<double> value = TextReadReal(text, at);
        if (!value) break;
        const size_t slot = static_cast<size_t>(i) < kZoneValueCount
                                ? static_cast<size_t>(i)
                                : static_cast<size_t>(i) - kReplacedZoneSlots;
        font.zoneValues[slot] = TruncateToShort(*value);
    }
    std::ranges::sort(font.zoneValues);
    if (at == kNotFound) return;
    // The two stems are independent: a font may give StdVW alone.
    font.stdHW[0] = ReadStemValue(text, at, "StdHW");
    font.stdVW[0] = ReadStemValue(text, at, "StdVW");
}

void ReadAdlComment(TextBytes text, ParsedType1Font& font) {
    int32_t at = 0;
    TextFindAndSkip(text, at, "% ADL:");
    if (at == kNotFound) return;
    for (int16_t* value : {&font.adlAscent, &font.adlDescent, &font.adlLineGap}) {
        const std::optional<double> number = TextReadReal(text, at);
        Require(number.has_value());
        *value = TruncateToShort(*number);
    }
}

std::string WithLimit(std::string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

ParsedType1Font ParseType1Program(std::vector<uint8_t>& program) {
    Require(!program.empty());
    if (ReadIntegerKey(program, "/FontType", 0) != kType1FontType) Failure(Message::NotType1Font);
    DecryptEexecSection(program);
    const TextBytes text(program);

    ParsedType1Font font;
    // The encrypted ranges lie in the text one after another, so the text's size bounds theirs.
    font.charstringBytes.reserve(text.size());
    int32_t hiresAt = 0;
    TextFindWord(text, hiresAt, "hires");
    const bool hires = hiresAt != kNotFound;
    const int32_t leadBytes = ReadIntegerKey(text, "/lenIV", kDefaultLeadBytes);
    font.fontMatrix = ReadFontMatrix(text);
    font.fullName = ReadNameKey(text, "/FullName", kNameLineLimit) + "A";
    font.familyName = ReadNameKey(text, "/FamilyName", kNameLineLimit);
    font.notice = WithLimit(ReadNameKey(text, "/Notice", kNoticeLineLimit), kMaxType1NameLength);
    font.underlinePosition = static_cast<int16_t>(std::clamp<int32_t>(
        ReadIntegerKey(text, "/UnderlinePosition", kNoUnderlineValue), INT16_MIN, INT16_MAX));
    font.underlineThickness = static_cast<int16_t>(std::clamp<int32_t>(
        ReadIntegerKey(text, "/UnderlineThickness", kNoUnderlineValue), INT16_MIN, INT16_MAX));
    ReadCharStrings(text, leadBytes, hires, font);
    ReadSubrs(text, leadBytes, hires, font);
    ReadEncoding(text, font);
    font.masterCount = 0;
    ReadZoneValues(text, font);
    ReadAdlComment(text, font);
    return font;
}

ParsedType1Font ParseType1Font(const std::filesystem::path& path) {
    std::vector<uint8_t> program = ReadType1FontFile(path);
    return ParseType1Program(program);
}

}  // namespace vm
