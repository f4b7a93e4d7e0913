// The native file reader.
//
// The whole file is read into memory, then its chunks are applied to the font in the order they
// come. Every chunk is checked before the font takes it; a damaged one fails the read with a
// message naming the file, and the font is left empty. A file that ends before its end mark keeps
// what its complete chunks hold, and the caller tells the user that it is incomplete.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/guide_list.h"
#include "fontdb/kerning.h"
#include "fontdb/native_file/chunk_format.h"
#include "fontdb/native_file/font_info.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/native_file/stored_tables.h"
#include "fontdb/serialized_char.h"
#include "fontdb/strike_list.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/handle_string_list.h"

namespace vm {
namespace {

/// The failure code for damaged data: "File ^1 is of unknown file format."
constexpr Message kDamaged = Message::UnknownFileFormat;

[[noreturn]] void FailOnFile(const std::filesystem::path& path, Message code) {
    SetFailureFileName(path);
    Failure(code);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

/// A new handle holding data the font keeps as it is; it must fit one handle.
MemHandle KeptHandle(std::span<const uint8_t> data) {
    if (data.size() > kMaxHandleSize) Failure(kDamaged);
    return NewHandleFromData(data);
}

/// Puts `data` in a field of a record in a handle, and frees what the field held. Pass the field
/// only once `data` is made: the record may have moved while it was.
void Replace(MemHandle& field, MemHandle data) {
    MemHandle old = field;
    field = data;
    DisposeHandleAndClear(old);
}

/// Applies the chunks of one file to one font.
class FontFileReader {
public:
    explicit FontFileReader(FontHandle font) : font_(font) {}

    ReadOutcome read(std::span<const uint8_t> file);

private:
    void applyChunk(ChunkTag tag, uint16_t id, std::span<const uint8_t> data);
    void readFontRecord(FontRecordId id, std::span<const uint8_t> data);
    void readFontInfo(std::span<const uint8_t> data);
    void readGuides(std::span<const uint8_t> data);
    void readOS2(std::span<const uint8_t> data);
    void readExtraPrefix(std::span<const uint8_t> data);
    void readOldString(int stringId, std::span<const uint8_t> data);
    void readCharChunk(uint16_t code, std::span<const uint8_t> data);
    void readStrikeChunk(uint16_t pixelSize, std::span<const uint8_t> data);
    MemHandle readStringList(std::span<const uint8_t> data);

    FontHandle font_;
    bool sawFontInfo_ = false;
};

ReadOutcome FontFileReader::read(std::span<const uint8_t> file) {
    ByteReader in(file, kDamaged);
    while (in.remaining() >= kChunkHeaderSize) {
        const auto tag = static_cast<ChunkTag>(in.u16());
        const uint16_t id = in.u16();
        const uint32_t length = in.u32();
        if (length > in.remaining()) break;  // cut short inside this chunk
        const std::span<const uint8_t> data = in.bytes(length);
        if (tag == ChunkTag::End) {
            if (!sawFontInfo_) Failure(kDamaged);
            return ReadOutcome::Complete;
        }
        applyChunk(tag, id, data);
    }
    if (!sawFontInfo_) Failure(kDamaged);
    return ReadOutcome::CutShort;
}

void FontFileReader::applyChunk(ChunkTag tag, uint16_t id, std::span<const uint8_t> data) {
    switch (tag) {
        case ChunkTag::FontRecord:
            readFontRecord(static_cast<FontRecordId>(id), data);
            break;
        case ChunkTag::Character:
            readCharChunk(id, data);
            break;
        case ChunkTag::Strike:
            readStrikeChunk(id, data);
            break;
        case ChunkTag::FontStrings: {
            const MemHandle strings = readStringList(data);
            Replace(font_->fontStrings, strings);
            break;
        }
        case ChunkTag::GlyphNames:
            if (id < kGlyphNameBlocks) {
                const MemHandle names = readStringList(data);
                Replace(font_->glyphNameBlocks[id], names);
            }
            break;
        default:
            break;  // the signature, and chunks of kinds this version does not know
    }
}

void FontFileReader::readFontRecord(FontRecordId id, std::span<const uint8_t> data) {
    switch (id) {
        case FontRecordId::Info:
            readFontInfo(data);
            break;
        case FontRecordId::Kerning: {
            const std::vector<uint8_t> table = CheckedKernTable(ByteReader(data, kDamaged));
            const MemHandle kept = KeptHandle(table);
            Replace(font_->kernTable, kept);
            break;
        }
        case FontRecordId::Guides:
            readGuides(data);
            break;
        case FontRecordId::Hints: {
            CheckHintTable(ByteReader(data, kDamaged));
            const MemHandle kept = KeptHandle(data);
            Replace(font_->hints, kept);
            break;
        }
        case FontRecordId::BlueValues: {
            ByteReader in(data, kDamaged);
            const size_t count = std::min<size_t>(data.size() / 2, std::size(font_->BlueValues));
            for (size_t i = 0; i < count; ++i) {
                const int16_t value = in.i16();
                font_->BlueValues[i] = value;
            }
            break;
        }
        case FontRecordId::StandardStems: {
            ByteReader in(data, kDamaged);
            const uint16_t count = in.u16();
            if (count > kStoredStemCount) break;
            int16_t stems[2 * kStoredStemCount] = {};
            for (uint16_t i = 0; i < 2 * count; ++i) stems[i] = in.i16();
            for (uint16_t i = 0; i < count; ++i) {
                font_->StdVW[i] = stems[i];
                font_->StdHW[i] = stems[count + i];
            }
            break;
        }
        case FontRecordId::OldNotice:
            readOldString(kNoticeString, data);
            break;
        case FontRecordId::OldFamilyName:
            readOldString(kFamilyNameString, data);
            break;
        case FontRecordId::OldFullName:
            readOldString(kFullNameString, data);
            break;
        case FontRecordId::OldStrike24:
            readStrikeChunk(kOldStrikePixelSize, data);
            break;
        case FontRecordId::OldOS2AndExtra: {
            ByteReader in(data, kDamaged);
            in.require(data.size() >= kOldExtraOffset);
            SetFontExtraDefaults(font_);
            readOS2(data.subspan(kOldOS2Offset, kFontOS2RecordSize));
            readExtraPrefix(data.subspan(kOldExtraOffset));
            break;
        }
        case FontRecordId::OS2:
            readOS2(data);
            break;
        case FontRecordId::Extra:
            readExtraPrefix(data);
            break;
        default:
            break;  // records of kinds this version does not know
    }
}

void FontFileReader::readFontInfo(std::span<const uint8_t> data) {
    ByteReader in(data, kDamaged);
    in.require(data.size() >= kFontInfoSize);
    const StoredFontInfo info = PeekFontInfo(in);
    if (info.slotCount > kMaxSlotCount) Failure(Message::MoreThan256Characters);
    if (info.version != kFontInfoVersion && info.version != kOldFontInfoVersion)
        Failure(Message::BadDatabaseNumber);
    GrowSlotTable(font_, info.slotCount);
    UnpackFontInfo(in, font_);
    if (font_->em <= 0) Failure(kDamaged);
    sawFontInfo_ = true;
}

void FontFileReader::readGuides(std::span<const uint8_t> data) {
    CheckGuideList(ByteReader(data, kDamaged));
    const MemHandle guides = KeptHandle(data);
    Replace(font_->guides, guides);
    const uint16_t count = GuideCount(guides);
    auto* positions = reinterpret_cast<int16_t*>(DerefHandle(guides) + kGuideListHeaderSize);
    for (uint16_t i = 0; i < count; ++i) {
        if (positions[i] < kGuideClampLimit) positions[i] = kGuideClampValue;
    }
}

void FontFileReader::readOS2(std::span<const uint8_t> data) {
    ByteReader in(data, kDamaged);
    const std::span<const uint8_t> record = in.bytes(kFontOS2RecordSize);
    const MemHandle os2 = NewHandleFromData(record);
    Replace(font_->os2, os2);
}

void FontFileReader::readExtraPrefix(std::span<const uint8_t> data) {
    std::array<uint8_t, kFontExtraRecordSize> packed = PackFontExtra(font_->extra);
    const size_t count = std::min<size_t>(data.size(), packed.size());
    std::copy_n(data.begin(), count, packed.begin());
    font_->extra = UnpackFontExtra(packed);
}

void FontFileReader::readOldString(int stringId, std::span<const uint8_t> data) {
    // The text ends at its first NUL, or with the record.
    const auto end = std::find(data.begin(), data.end(), uint8_t{0});
    const std::string text(data.begin(), end);
    if (!font_->fontStrings) font_->fontStrings = NewHandle(0);
    SetHandleListString(font_->fontStrings, stringId, text);
}

/// A list of NUL-ended strings, as the font's names are kept.
MemHandle FontFileReader::readStringList(std::span<const uint8_t> data) {
    CheckStringList(ByteReader(data, kDamaged), kMaxHandleListStrings);
    return KeptHandle(data);
}

void FontFileReader::readCharChunk(uint16_t code, std::span<const uint8_t> data) {
    const uint16_t slot = code & kSlotCodeMask;
    if (slot >= kMaxSlotCount && slot != kGuidelineCode) Failure(kDamaged);
    ByteReader in(data, kDamaged);
    const CharHandle ch = DeserializeChar(font_, in);
    ch->code = code;
    // The stored Unicode value stands as it is: 0 is a character without one (an unencoded
    // glyph of an opened font), which must not gain a value by being saved.
    // A code that comes twice keeps its last character.
    if (const CharHandle old = GetCharByCode(font_, code)) UnlinkAndFreeChar(font_, old);
    try {
        LinkCharIntoFont(font_, ch);
    } catch (...) {
        UnlinkAndFreeChar({}, ch);
        throw;
    }
}

void FontFileReader::readStrikeChunk(uint16_t pixelSize, std::span<const uint8_t> data) {
    CheckStrike(ByteReader(data, kDamaged));
    OwnedHandle<> strike(KeptHandle(data));
    const StrikeNodeHandle node = NewStrikeNode(pixelSize, strike.raw());
    strike.release();
    LinkStrikeNode(font_, node);
}

/// The state a font is given before a file is read into it.
void PrepareForRead(FontHandle font) {
    Font& f = *font;
    f.StdHW[0] = f.StdHW[1] = 0;
    f.StdVW[0] = f.StdVW[1] = 0;
    f.xHeight = 0;
    for (MemHandle& master : f.masters) master = {};
}

/// What every font has, whether the file held it or not.
void CompleteAfterRead(FontHandle font) {
    if (!font->kernTable) {
        const MemHandle table = NewKernTable();
        font->kernTable = table;
    }
    if (!font->guides) {
        const MemHandle guides = NewGuideList();
        font->guides = guides;
    }
    if (!font->fontStrings) {
        const MemHandle strings = NewHandle(0);
        font->fontStrings = strings;
    }
    font->viewExtent = font->em;
}

}  // namespace

ReadOutcome ReadFontDatabase(FontHandle font) {
    const std::filesystem::path path = GetFontPath(font);
    const std::optional<std::vector<uint8_t>> file = ReadWholeFile(path);
    if (!file || file->size() < kChunkHeaderSize) FailOnFile(path, Message::CannotOpenFile);
    if (ByteReader(*file, kDamaged).u16() != static_cast<uint16_t>(ChunkTag::Signature))
        FailOnFile(path, Message::UnknownFileFormat);
    try {
        PrepareForRead(font);
        FontFileReader reader(font);
        const ReadOutcome outcome = reader.read(*file);
        CompleteAfterRead(font);
        return outcome;
    } catch (const FailureError& error) {
        FreeFontContents(font);
        if (error.code() == kDamaged) FailOnFile(path, kDamaged);
        throw;
    } catch (...) {
        FreeFontContents(font);
        throw;
    }
}

LoadedFont LoadFontDatabase(const std::filesystem::path& path) {
    const FontHandle font = NewFont(kDefaultSlotCount);
    try {
        SetFontPath(font, path);
        const ReadOutcome outcome = ReadFontDatabase(font);
        return {font, outcome};
    } catch (...) {
        CloseFont(font);
        throw;
    }
}

namespace {

/// Keeps with a font what belongs to the open document rather than to its file: its path,
/// windows, place in the ring, the font window's selection and slot flags, and the output metrics
/// that font generation keeps.
void KeepDocumentFields(Font& target, const Font& owner) {
    target.path = owner.path;
    target.windows = owner.windows;
    target.nextFont = owner.nextFont;
    target.prevFont = owner.prevFont;
    target.selFirst = owner.selFirst;
    target.selLast = owner.selLast;
    target.newWindowCode = owner.newWindowCode;
    target.slotFlags = owner.slotFlags;
    target.blueScaleBits = owner.blueScaleBits;
    target.fontBBox = owner.fontBBox;
    target.capHeight = owner.capHeight;
    target.ascender = owner.ascender;
    target.descender = owner.descender;
    target.glyphCount = owner.glyphCount;
}

/// Makes every character and strike of the font name it as their owner.
void ClaimContents(FontHandle font) {
    for (uint16_t slot = 0; slot < font->slotCount; ++slot) {
        for (MemHandle at = SlotHead(font, slot); at; at = CharHandle(at)->next)
            CharHandle(at)->font = font;
    }
    if (const MemHandle guides = font->guidelineChar) CharHandle(guides)->font = font;
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next)
        StrikeNodeHandle(at)->font = font;
}

/// Hands the contents of `from` (a font just read) to `to`, and the old contents of `to` to
/// `from`, which is then closed with them.
void ExchangeFontContents(FontHandle to, FontHandle from) {
    const uint16_t slots = from->slotCount;
    const uint32_t flagBytes = GetHandleSize(to->slotFlags);
    if (flagBytes < slots) {
        SetHandleSize(to->slotFlags, slots);
        std::memset(DerefHandle(to->slotFlags) + flagBytes, 0, slots - flagBytes);
    }
    // Nothing below allocates.
    const Font old = *to;
    const Font read = *from;
    Font next = read;
    KeepDocumentFields(next, old);
    Font rest = old;
    KeepDocumentFields(rest, read);
    *to = next;
    *from = rest;
    ClaimContents(to);
    ClaimContents(from);
}

}  // namespace

ReadOutcome ReloadFontDatabase(FontHandle font) {
    const FontHandle aside = NewFont(kDefaultSlotCount);
    try {
        SetFontPath(aside, GetFontPath(font));
        const ReadOutcome outcome = ReadFontDatabase(aside);
        ExchangeFontContents(font, aside);
        CloseFont(aside);
        return outcome;
    } catch (...) {
        CloseFont(aside);
        throw;
    }
}

}  // namespace vm
