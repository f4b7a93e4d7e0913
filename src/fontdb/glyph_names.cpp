// Custom and default glyph names, key labels and the standard-encoding look-ups.
#include "fontdb/glyph_names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "fontdb/encoding.h"
#include "foundation/failure.h"
#include "foundation/handle_string_list.h"
#include "foundation/text_utils.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// Custom names for these codes leave the standard encoding (the control codes do not).
constexpr uint32_t kFirstEncodedCode = 32;
constexpr uint32_t kLastEncodedCode = 255;
/// The standard encoding and the key labels cover one byte.
constexpr uint32_t kByteCodes = 256;
/// The font window's label field holds five characters.
constexpr size_t kMaxKeyLabelLength = 5;
/// A name made from a code: this letter, then the code in decimal.
constexpr char kCodeGlyphNamePrefix = 'c';
constexpr size_t kCodeGlyphNameCapacity = 1 + std::numeric_limits<uint32_t>::digits10 + 1;

/// Item code + 1 of a list, or nothing when it is missing or empty.
std::optional<std::string> CodeItem(StringListId list, uint32_t code) {
    std::optional<std::string> item = GetIndexedString(list, static_cast<int>(code) + 1);
    if (item && item->empty()) return std::nullopt;
    return item;
}

/// The code-to-standard-code table and its inverse.
struct StandardCodeTables {
    /// The standard code of each character code; 0 for none.
    std::vector<uint16_t> toStandard;
    /// The first character code of each standard code (0 to 256), or -1.
    std::array<int32_t, kByteCodes + 1> toCode;
};

StandardCodeTables ReadStandardCodeTables() {
    const auto bytes =
        LoadAppResource(ResourceType::Data, static_cast<int16_t>(DataTableId::CodeToStandardCode));
    if (!bytes) Failure(Message::ResourceNotLoaded);
    StandardCodeTables tables;
    for (size_t at = 0; at + 1 < bytes->size(); at += 2)
        tables.toStandard.push_back(static_cast<uint16_t>((*bytes)[at] | ((*bytes)[at + 1] << 8)));
    tables.toCode.fill(-1);
    for (size_t code = 0; code < tables.toStandard.size(); ++code) {
        const uint16_t standard = tables.toStandard[code];
        if (standard < tables.toCode.size() && tables.toCode[standard] < 0)
            tables.toCode[standard] = static_cast<int32_t>(code);
    }
    return tables;
}

/// The tables, read from their resource once: the resources are built in and never change.
const StandardCodeTables& StandardCodes() {
    static const StandardCodeTables tables = ReadStandardCodeTables();
    return tables;
}

MemHandle& GlyphNameBlock(FontHandle font, uint32_t code) {
    return font->glyphNameBlocks[code / kGlyphNamesPerBlock];
}

/// The name of a code that has no custom name, from the default names of the codes: code n's is
/// item n + 1 of their list, and an empty item stands for none.
NameResult DefaultGlyphName(uint32_t code, const std::vector<std::string_view>& defaults) {
    if (code < defaults.size() && !defaults[code].empty())
        return {std::string(defaults[code]), NameOrigin::Stored};
    return {CodeGlyphName(code), NameOrigin::Derived};
}

/// The name of a code that has no custom name.
NameResult DefaultGlyphName(uint32_t code) {
    if (std::optional<std::string> name = CodeItem(StringListId::DefaultGlyphNames, code))
        return {std::move(*name), NameOrigin::Stored};
    return {CodeGlyphName(code), NameOrigin::Derived};
}

/// The custom name at `entry` as GetGlyphName reads it: cut to kMaxShortText bytes.
std::string_view CustomNameAt(MemHandle block, HandleListEntry entry) {
    return HandleListEntryText(block, entry).substr(0, kMaxShortText);
}

/// Whether setting `name` at a code whose custom name is `custom` (empty for none) changes
/// nothing: it is the name the code shows now. `defaultName` gives the code's default name,
/// which is needed only when it has no custom one.
template <class DefaultName>
bool IsCurrentGlyphName(std::string_view custom, std::string_view name, DefaultName defaultName) {
    return !custom.empty() ? custom == name : defaultName().text == name;
}

/// What a string list keeps of a name: the bytes before its first NUL.
std::string_view StoredName(std::string_view name) { return name.substr(0, name.find('\0')); }

/// The font has a new custom name at `code`.
void NoteCustomName(FontHandle font, uint32_t code) {
    font->flags.set(FontFlag::Modified).set(FontFlag::CustomGlyphNames);
    if (code >= kFirstEncodedCode && code <= kLastEncodedCode) font->charSet = kSymbolCharSet;
}

/// The custom names of a block that SetGlyphNames makes, one per slot (empty for none).
using NewNameBlock = std::vector<std::string_view>;

/// The block's string list: every slot's name and its NUL, as a block of 256 empty strings has
/// once the names are set in it one by one.
OwnedHandle<> BuildNameBlock(const NewNameBlock& names) {
    std::vector<uint8_t> bytes;
    for (const std::string_view name : names) {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }
    return OwnedHandle<>(NewHandleFromData(bytes));
}

}  // namespace

std::string CodeGlyphName(uint32_t code) {
    std::array<char, kCodeGlyphNameCapacity> text{kCodeGlyphNamePrefix};
    char* end = std::to_chars(text.data() + 1, text.data() + text.size(), code).ptr;
    return std::string(text.data(), end);
}

NameResult GetGlyphName(FontHandle font, uint32_t code) {
    if (code >= kGlyphNameCodes) return {};
    if (font) {
        if (const MemHandle block = GlyphNameBlock(font, code)) {
            std::optional<std::string> custom =
                GetHandleListString(block, static_cast<int>(code % kGlyphNamesPerBlock));
            if (custom && !custom->empty()) return {std::move(*custom), NameOrigin::Stored};
        }
    }
    return DefaultGlyphName(code);
}

std::vector<NameResult> GetGlyphNames(FontHandle font) {
    return GetGlyphNamesBelow(font, kGlyphNameCodes);
}

std::vector<NameResult> GetGlyphNamesBelow(FontHandle font, uint32_t count) {
    count = std::min(count, kGlyphNameCodes);
    const std::vector<std::string_view> defaults =
        GetIndexedStrings(StringListId::DefaultGlyphNames);
    std::vector<NameResult> names;
    names.reserve(count);
    std::vector<std::string> custom;  // of the block that holds `code`
    for (uint32_t code = 0; code < count; ++code) {
        const uint32_t slot = code % kGlyphNamesPerBlock;
        if (slot == 0) {
            const MemHandle block = font ? GlyphNameBlock(font, code) : MemHandle{};
            custom = block ? GetHandleListStrings(block) : std::vector<std::string>{};
        }
        if (slot < custom.size() && !custom[slot].empty())
            names.push_back({std::move(custom[slot]), NameOrigin::Stored});
        else
            names.push_back(DefaultGlyphName(code, defaults));
    }
    return names;
}

void SetGlyphName(FontHandle font, uint32_t code, std::string_view name) {
    if (code >= kGlyphNameCodes) return;
    const int slot = static_cast<int>(code % kGlyphNamesPerBlock);
    const MemHandle block = GlyphNameBlock(font, code);
    // The custom name is found once, both to compare it and to replace it.
    const std::optional<HandleListEntry> entry =
        block ? FindHandleListEntry(block, slot) : std::nullopt;
    const std::string_view custom = entry ? CustomNameAt(block, *entry) : std::string_view{};
    if (IsCurrentGlyphName(custom, name, [code] { return DefaultGlyphName(code); })) return;

    if (entry) {
        ReplaceHandleListEntry(block, *entry, name);
    } else if (block) {
        SetHandleListString(block, slot, name);
    } else {
        OwnedHandle<> fresh(NewHandleClear(kGlyphNamesPerBlock));  // 256 empty strings
        SetHandleListString(fresh.raw(), slot, name);
        GlyphNameBlock(font, code) = fresh.release();
    }
    NoteCustomName(font, code);
}

void SetGlyphNames(FontHandle font, std::span<const GlyphNameChange> changes) {
    // The names of the blocks that the font lacks; a block is made only once a name goes in.
    std::array<NewNameBlock, kGlyphNameBlocks> fresh;
    std::vector<uint32_t> namedCodes;
    const std::vector<std::string_view> defaults =
        GetIndexedStrings(StringListId::DefaultGlyphNames);
    for (const GlyphNameChange& change : changes) {
        const uint32_t code = change.code;
        if (code >= kGlyphNameCodes) continue;
        if (GlyphNameBlock(font, code)) {
            SetGlyphName(font, code, change.name);
            continue;
        }
        NewNameBlock& names = fresh[code / kGlyphNamesPerBlock];
        const uint32_t slot = code % kGlyphNamesPerBlock;
        const std::string_view custom =
            names.empty() ? std::string_view{} : names[slot].substr(0, kMaxShortText);
        const auto defaultName = [&] { return DefaultGlyphName(code, defaults); };
        if (IsCurrentGlyphName(custom, change.name, defaultName)) continue;
        if (names.empty()) names.resize(kGlyphNamesPerBlock);
        names[slot] = StoredName(change.name);
        namedCodes.push_back(code);
    }
    // Every new block is built before any goes into the font, so that a failure adds none.
    std::array<OwnedHandle<>, kGlyphNameBlocks> blocks;
    for (size_t i = 0; i < kGlyphNameBlocks; ++i)
        if (!fresh[i].empty()) blocks[i] = BuildNameBlock(fresh[i]);
    for (size_t i = 0; i < kGlyphNameBlocks; ++i)
        if (blocks[i]) font->glyphNameBlocks[i] = blocks[i].release();
    for (const uint32_t code : namedCodes) NoteCustomName(font, code);
}

void ResetGlyphNames(FontHandle font) {
    DisposeHandleAndClear(font->glyphNameBlocks[0]);
    font->flags.clear(FontFlag::CustomGlyphNames).set(FontFlag::Modified);
}

NameResult GetStandardGlyphName(uint32_t code) {
    if (code < kByteCodes)
        if (std::optional<std::string> name = CodeItem(StringListId::StandardEncodingNames, code))
            return {std::move(*name), NameOrigin::Stored};
    return {CodeGlyphName(code), NameOrigin::Derived};
}

KeyLabel GetCharKeyLabel(uint32_t code) {
    if (code < kByteCodes) {
        std::optional<std::string> label = CodeItem(StringListId::KeyLabels, code);
        if (label && *label != kNoKeyLabel) {
            if (label->size() > kMaxKeyLabelLength) label->resize(kMaxKeyLabelLength);
            return {std::move(*label), true};
        }
    }
    return {std::string(kNoKeyLabel), false};
}

int32_t FindStandardEncodingName(std::string_view name) {
    if (name.empty()) return -1;  // an empty item names no glyph
    for (uint32_t code = 0; code < kByteCodes; ++code)
        if (CodeItem(StringListId::StandardEncodingNames, code) == name)
            return static_cast<int32_t>(code);
    return -1;
}

int32_t CodeToStandardCode(uint32_t code) {
    const std::vector<uint16_t>& table = StandardCodes().toStandard;
    if (code >= table.size() || code >= CodeToUnicodeVector().size()) return -1;
    return table[code] == 0 ? -1 : table[code];
}

int32_t StandardCodeToCode(int32_t standardCode) {
    if (standardCode < 0 || standardCode > static_cast<int32_t>(kByteCodes)) return -1;
    return StandardCodes().toCode[static_cast<size_t>(standardCode)];
}

}  // namespace vm
