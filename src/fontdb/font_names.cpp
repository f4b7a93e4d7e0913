// Stored and derived font names, and the file-name prefix.
#include "fontdb/font_names.h"

#include <algorithm>
#include <optional>

#include "foundation/handle_string_list.h"
#include "foundation/preferences.h"
#include "foundation/text_utils.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "resources/resources.h"

namespace vm {
namespace {

constexpr char kPathSeparator = '/';
constexpr char kExtensionMark = '.';

/// The weight names go in steps of 100, item 1 ("Unknown") standing for any other weight.
constexpr int32_t kWeightStep = 100;
constexpr int kUnknownWeightItem = 1;
// GetIndexedString items count from 1, so weights 0 to 1099 give items 1 to 11; a weight under 100
// therefore shares item 1 with the unknown ones.
constexpr int kLastWeightItem = 11;

/// The prefix keeps this many leading characters, then capitals only.
constexpr size_t kPrefixLeadLength = 2;
/// A prefix that would have this many characters or more is cut to six and ended with '_'.
constexpr size_t kPrefixCutLength = 7;
constexpr size_t kPrefixKeptLength = 6;
constexpr char kPrefixFill = '_';

/// The PCL file name: the first three characters of the full name, then this.
constexpr size_t kPclFileNameLead = 3;
constexpr std::string_view kPclFileNameSuffix = "R00";

constexpr std::string_view kVersionPrefix = "1.0 ";
constexpr char kUniqueNameSeparator = ':';

NameResult Stored(std::string text) { return {std::move(text), NameOrigin::Stored}; }
NameResult Derived(std::string text) { return {std::move(text), NameOrigin::Derived}; }

// Goes back through GetFontString, so a derived name is built from the stored or derived form of
// another, already cut to the length limit. The chains must stay free of cycles: PclName asks for
// VenturaName, that for FamilyName, which ends at the file's base name.
std::string Text(FontHandle font, FontStringId id) { return GetFontString(font, id).text; }

std::optional<std::string> StoredString(FontHandle font, FontStringId id) {
    const MemHandle strings = font->fontStrings;
    if (!strings) return std::nullopt;
    std::optional<std::string> text = GetHandleListString(strings, static_cast<int>(id));
    // An empty entry counts as absent, so the caller derives the name instead of showing a blank
    // one.
    if (text && text->empty()) return std::nullopt;
    return text;
}

std::string PathText(FontHandle font) { return PathToCp1252(GetFontPath(font)); }

/// The path without the extension of its last component.
std::string PathWithoutExtension(FontHandle font) {
    std::string path = PathText(font);
    const size_t dot = path.rfind(kExtensionMark);
    const size_t separator = path.rfind(kPathSeparator);
    // A dot counts only after the last separator: "/a.b/Font" stays whole, while "/a.b/Font.VLM"
    // loses ".VLM".
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        path.resize(dot);
    return path;
}

/// The file's name without its extension.
std::string BaseName(FontHandle font) {
    const std::string path = PathWithoutExtension(font);
    const size_t separator = path.rfind(kPathSeparator);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string WeightName(FontHandle font) {
    // Weight 400 gives 400 / 100 + 1 = item 5. Weight 1100 gives 12, past the last item, and falls
    // back to item 1, as does a result below 1.
    int item = font->weight / kWeightStep + 1;
    if (item < kUnknownWeightItem || item > kLastWeightItem) item = kUnknownWeightItem;
    return GetIndexedString(StringListId::WeightNames, item).value_or("");
}

/// The full name after the family name that it is taken to begin with, less one space and then
/// one hyphen; the weight name when that leaves nothing.
std::string Style(FontHandle font) {
    const std::string full = Text(font, FontStringId::FullName);
    const std::string family = Text(font, FontStringId::FamilyName);
    if (full == family) return WeightName(font);
    std::string_view rest(full);
    // Only the length of the family name is used, without comparing the text; the minimum keeps
    // the view valid when the full name is the shorter. Family "Foo" and full name "Foo Bold"
    // leave " Bold", and then "Bold".
    rest.remove_prefix(std::min(family.size(), rest.size()));
    if (rest.starts_with(' ')) rest.remove_prefix(1);
    if (rest.starts_with('-')) rest.remove_prefix(1);
    return rest.empty() ? WeightName(font) : std::string(rest);
}

// Works out a name when the string list holds none. Nothing is written back, so each request
// computes it afresh from the font's current path, weight and other names.
NameResult DeriveFontString(FontHandle font, FontStringId id) {
    switch (id) {
        case FontStringId::PathWithoutExtension:
            return Derived(PathWithoutExtension(font));
        case FontStringId::Path:
            // Marked as stored because the path is the font's own data, although it is kept
            // outside the string list.
            return Stored(PathText(font));
        case FontStringId::FullName:
            // A stored family name keeps the origin Stored here, so the caller can't tell it from
            // a full name that was itself stored.
            if (std::optional<std::string> family = StoredString(font, FontStringId::FamilyName))
                return Stored(std::move(*family));
            return Derived(BaseName(font));
        case FontStringId::FamilyName:
            return Derived(BaseName(font));
        case FontStringId::PostScriptName:
            return Derived(MakeSafeName(
                Text(font, FontStringId::FullName),
                SafeName::HyphenForSpace | SafeName::EscapeParens | SafeName::OctalEscapes));
        case FontStringId::Vendor:
            return Derived(DefaultVendor());
        case FontStringId::Notice:
            return Derived(std::string(LoadAppString(AppStringId::FontNotice).value_or("")));
        case FontStringId::Style:
            return Derived(Style(font));
        case FontStringId::UniqueName:
            return Derived(Text(font, FontStringId::Vendor) + kUniqueNameSeparator +
                           Text(font, FontStringId::FullName));
        case FontStringId::Version:
            return Derived(std::string(kVersionPrefix) + GetDateTimeString());
        case FontStringId::Reserved8:
            return {};
        case FontStringId::FileNamePrefix:
            return Derived(MakeFileNamePrefix(Text(font, FontStringId::FullName)));
        case FontStringId::WindowsMenuName:
            return Derived(MakeSafeName(Text(font, FontStringId::FamilyName),
                                        SafeName::HyphenForSpace | SafeName::EscapeParens));
        case FontStringId::VenturaName:
            return Derived(MakeSafeName(Text(font, FontStringId::FamilyName),
                                        Flags<SafeName>(SafeName::EscapeParens)));
        case FontStringId::WeightName:
            return Derived(WeightName(font));
        case FontStringId::PclName:
            return Derived(Text(font, FontStringId::VenturaName));
        case FontStringId::PclFileName: {
            const std::string full = Text(font, FontStringId::FullName);
            // A name shorter than three characters is used whole: "Ab" becomes "AbR00".
            return Derived(full.substr(0, kPclFileNameLead) + std::string(kPclFileNameSuffix));
        }
    }
    return {};
}

}  // namespace

NameResult GetFontString(FontHandle font, FontStringId id) {
    NameResult result;
    // Identifiers below FullName never consult the string list; their values come from the font's
    // path.
    if (id >= FontStringId::FullName) {
        if (std::optional<std::string> stored = StoredString(font, id))
            result = Stored(std::move(*stored));
    }
    if (result.origin == NameOrigin::None) result = DeriveFontString(font, id);
    // The cut covers stored and derived text alike, after the origin has been settled.
    if (result.text.size() > kMaxFontStringLength) result.text.resize(kMaxFontStringLength);
    return result;
}

NameResult GetFontString(FontHandle font, FontStringKind kind, int32_t id) {
    switch (kind) {
        case FontStringKind::FontString:
            // The range is checked before the cast, so only identifiers within the known bounds
            // reach the enumeration.
            if (id < kFirstFontStringId || id > kLastFontStringId) return {};
            return GetFontString(font, static_cast<FontStringId>(id));
        case FontStringKind::GlyphName:
            return id < 0 ? NameResult{} : GetGlyphName(font, static_cast<uint32_t>(id));
        case FontStringKind::EncodingName:
            if (id < 0) return {};
            // The standard names are used only with the ANSI character set; a font with another
            // set answers with its own glyph names.
            if (font->charSet != kAnsiCharSet) return GetGlyphName(font, static_cast<uint32_t>(id));
            return GetStandardGlyphName(static_cast<uint32_t>(id));
    }
    return {};
}

void SetFontString(FontHandle font, FontStringKind kind, int32_t id, std::string_view text) {
    if (kind == FontStringKind::GlyphName) {
        // A negative index is dropped, since the cast would turn it into a huge unsigned one.
        if (id >= 0) SetGlyphName(font, static_cast<uint32_t>(id), text);
        return;
    }
    // Encoding names can be read but not set, so a request to change one has no effect.
    if (kind != FontStringKind::FontString) return;
    if (id == static_cast<int32_t>(FontStringId::Path)) {
        // The path is held as UTF-8 while callers pass code page 1252 text, the reverse of the
        // conversion in PathText.
        SetFontPath(font, std::filesystem::path(Cp1252ToUtf8(text)));
        return;
    }
    // This also turns away PathWithoutExtension, which is always computed from the path.
    if (id < static_cast<int32_t>(FontStringId::FullName) || id > kLastFontStringId) return;
    // The list can be null, for instance after FreeFontContents, so it is made on first use.
    if (!font->fontStrings) font->fontStrings = NewHandle(0);
    SetHandleListString(font->fontStrings, id, text);
}

std::string MakeFileNamePrefix(std::string_view name) {
    const size_t lead = std::min(kPrefixLeadLength, name.size());
    std::string prefix(name.substr(0, lead));
    // Only the plain letters A to Z count; accented capitals are skipped. "Garamond Bold Italic"
    // gives "Ga" and then "BI".
    for (const char c : name.substr(lead))
        if (c >= 'A' && c <= 'Z') prefix.push_back(c);
    // Eight capitals "ABCDEFGH" reach the limit and become "ABCDEF_"; a shorter result such as
    // "GaBI" is instead filled up with '_' to the fixed prefix length.
    if (prefix.size() >= kPrefixCutLength) {
        prefix.resize(kPrefixKeptLength);
        prefix.push_back(kPrefixFill);
    } else {
        prefix.resize(kFileNamePrefixLength, kPrefixFill);
    }
    return prefix;
}

// A preference shorter than the vendor code length is returned as it is, without padding.
std::string DefaultVendor() { return Prefs().developer4CharName.substr(0, kVendorCodeLength); }

}  // namespace vm
