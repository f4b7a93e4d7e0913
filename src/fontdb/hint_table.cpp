// The hint table: lookups in place, changes on a working copy taken over whole.
#include "fontdb/hint_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "foundation/failure.h"

namespace vm {
namespace {

constexpr uint32_t kTableHeaderSize = 4;
constexpr uint32_t kOffsetSize = 4;
constexpr uint32_t kBlockHeaderSize = 8;
constexpr uint32_t kHintSize = sizeof(StemHint);
/// Byte positions in the table: the offset entry of a code, and a hint within its block.
size_t EntryAt(uint32_t code) { return kTableHeaderSize + size_t{code} * kOffsetSize; }
size_t HintAt(uint32_t index) { return kBlockHeaderSize + size_t{index} * kHintSize; }

/// Byte positions of the words of a block's header.
constexpr uint32_t kVerticalCountAt = 2;
constexpr uint32_t kHorizontalCountAt = 4;
constexpr uint32_t kBlockCodeAt = 6;
constexpr uint32_t kVersionAt = 2;

constexpr Flags<CharFlag> kHintStateBits = CharFlag::HintsByHand | CharFlag::HintsCleaned;

HintFinder* g_finder = nullptr;

uint16_t ReadU16(const uint8_t* at) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
uint32_t ReadU32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

/// A working copy of a table. Offsets and counts are trusted: the file reader checked them.
class TableImage {
public:
    explicit TableImage(MemHandle table) {
        if (table) {
            const uint8_t* data = DerefHandle(table);
            bytes_.assign(data, data + GetHandleSize(table));
        } else {
            bytes_.assign(kTableHeaderSize, 0);
            putU16(kVersionAt, kHintTableVersion);
        }
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    uint32_t entryCount() const { return ReadU16(bytes_.data()); }
    uint32_t offset(uint32_t code) const {
        return code < entryCount() ? getU32(kTableHeaderSize + code * kOffsetSize) : 0;
    }
    uint16_t u16(uint32_t at) const { return ReadU16(bytes_.data() + at); }
    uint32_t blockSize(uint32_t at) const {
        return kBlockHeaderSize +
               (uint32_t{u16(at + kVerticalCountAt)} + u16(at + kHorizontalCountAt)) * kHintSize;
    }
    /// Whether the finder made every hint of the block (so that it can make them again).
    bool blockIsAutomatic(uint32_t at) const {
        const uint32_t hints = (blockSize(at) - kBlockHeaderSize) / kHintSize;
        for (uint32_t i = 0; i < hints; ++i) {
            StemHint hint;
            std::memcpy(&hint, bytes_.data() + at + HintAt(i), kHintSize);
            if (!hint.flags.has(StemHintFlag::Automatic)) return false;
        }
        return true;
    }

    void grow(uint32_t code) {
        const uint32_t count = entryCount();
        if (code < count) return;
        const uint32_t added = (code + 1 - count) * kOffsetSize;
        shiftOffsets(0, static_cast<int32_t>(added));
        bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(EntryAt(count)), added, 0);
        putU16(0, static_cast<uint16_t>(code + 1));
    }
    void setOffset(uint32_t code, uint32_t value) {
        putU32(kTableHeaderSize + code * kOffsetSize, value);
    }
    /// Adds `delta` to the non-zero offsets of the codes from `firstCode` on.
    void shiftOffsets(uint32_t firstCode, int32_t delta) {
        for (uint32_t code = firstCode; code < entryCount(); ++code)
            if (const uint32_t at = offset(code)) setOffset(code, at + delta);
    }
    void insert(uint32_t at, uint32_t count) { bytes_.insert(bytes_.begin() + at, count, 0); }
    void erase(uint32_t at, uint32_t count) {
        bytes_.erase(bytes_.begin() + at, bytes_.begin() + at + count);
    }
    void putU16(uint32_t at, uint16_t value) { std::memcpy(bytes_.data() + at, &value, 2); }
    void putHints(uint32_t at, std::span<const StemHint> hints) {
        if (!hints.empty()) std::memcpy(bytes_.data() + at, hints.data(), hints.size_bytes());
    }

    /// Opens an empty block for `code` before the next higher code's, or at the end.
    uint32_t openBlock(uint32_t code) {
        uint32_t at = static_cast<uint32_t>(bytes_.size());
        for (uint32_t later = code + 1; later < entryCount(); ++later)
            if (const uint32_t o = offset(later)) {
                at = o;
                break;
            }
        insert(at, kBlockHeaderSize);
        putU16(at + kBlockCodeAt, static_cast<uint16_t>(code));
        setOffset(code, at);
        shiftOffsets(code + 1, kBlockHeaderSize);
        return at;
    }
    void removeBlock(uint32_t code) {
        const uint32_t at = offset(code);
        const uint32_t size = blockSize(at);
        erase(at, size);
        setOffset(code, 0);
        shiftOffsets(code + 1, -static_cast<int32_t>(size));
    }

private:
    uint32_t getU32(uint32_t at) const { return ReadU32(bytes_.data() + at); }
    void putU32(uint32_t at, uint32_t value) { std::memcpy(bytes_.data() + at, &value, 4); }

    std::vector<uint8_t> bytes_;
};

bool IsHintedSlot(FontHandle font, uint16_t code) {
    return (code & kBackgroundBit) == 0 && code < font->slotCount;
}

/// Takes the image over into the font's table (made when missing). On a failure the old table
/// is untouched.
void Commit(FontHandle font, const TableImage& image) {
    const std::vector<uint8_t>& bytes = image.bytes();
    if (bytes.size() > kMaxHandleSize) Failure(Message::OutOfMemory);
    if (!font->hints) {
        font->hints = NewHandleFromData(bytes);
        return;
    }
    const MemHandle table = font->hints;
    SetHandleSize(table, static_cast<uint32_t>(bytes.size()));
    std::memcpy(DerefHandle(table), bytes.data(), bytes.size());
}

/// Drops blocks that the finder made for characters other than `keep`, in order of code, until
/// `needed` more bytes fit the handle. Returns the codes dropped; fails, having changed only
/// the image, when the room cannot be made.
std::vector<uint16_t> MakeRoom(FontHandle font, TableImage& image, uint16_t keep, uint32_t needed) {
    std::vector<uint16_t> dropped;
    for (uint32_t code = 0; code < image.entryCount(); ++code) {
        if (image.bytes().size() + needed <= kMaxHandleSize) return dropped;
        const uint32_t at = image.offset(code);
        if (at == 0 || code == keep || !image.blockIsAutomatic(at)) continue;
        const HeldChar ch(font, static_cast<uint16_t>(code));
        if (ch && ch->flags.has(CharFlag::HintsByHand)) continue;
        image.removeBlock(code);
        dropped.push_back(static_cast<uint16_t>(code));
    }
    if (image.bytes().size() + needed > kMaxHandleSize) Failure(Message::OutOfMemory);
    return dropped;
}

void ClearHintState(FontHandle font, std::span<const uint16_t> codes) {
    for (const uint16_t code : codes) {
        const HeldChar ch(font, code);
        if (ch) ch->flags.clear(kHintStateBits);
    }
}

/// The growth of the table that storing `count` hints in `list` of `code` brings.
uint32_t GrowthOf(const TableImage& image, uint32_t code, HintList list, uint32_t count) {
    uint32_t growth = 0;
    if (code >= image.entryCount()) growth += (code + 1 - image.entryCount()) * kOffsetSize;
    uint32_t oldCount = 0;
    if (const uint32_t at = image.offset(code)) {
        oldCount =
            image.u16(at + (list == HintList::Vertical ? kVerticalCountAt : kHorizontalCountAt));
    } else {
        growth += kBlockHeaderSize;
    }
    return count > oldCount ? growth + (count - oldCount) * kHintSize : growth;
}

}  // namespace

HintFinder* InstallHintFinder(HintFinder* finder) { return std::exchange(g_finder, finder); }

uint32_t GetHintBlockOffset(MemHandle table, uint16_t code) {
    if (!table) return 0;
    const uint8_t* data = DerefHandle(table);
    if (code >= ReadU16(data)) return 0;
    return ReadU32(data + EntryAt(code));
}

std::vector<StemHint> GetCharHints(FontHandle font, CharHandle ch, HintList list) {
    const uint16_t code = ch->code;
    if (!IsHintedSlot(font, code)) return {};
    if (GetHintBlockOffset(font->hints, code) == 0) {
        if (!g_finder || !g_finder->autoHintChar(font, ch)) return {};
        ch->flags.clear(kHintStateBits);
    }
    const uint32_t at = GetHintBlockOffset(font->hints, code);
    if (at == 0) return {};
    const uint8_t* block = DerefHandle(font->hints) + at;
    const uint32_t vertical = ReadU16(block + kVerticalCountAt);
    const uint32_t horizontal = ReadU16(block + kHorizontalCountAt);
    const uint32_t first = list == HintList::Vertical ? 0 : vertical;
    const uint32_t count = list == HintList::Vertical ? vertical : horizontal;
    std::vector<StemHint> hints(std::min<size_t>(count, kMaxHintsPerList));
    if (!hints.empty()) std::memcpy(hints.data(), block + HintAt(first), hints.size() * kHintSize);
    return hints;
}

namespace {

/// Stores the hints over those of the list in place when their number stays the same: nothing
/// else in the table moves, so it need not be rebuilt (the passes that adjust every character's
/// stems do this for the whole font). False when the block is missing or the number differs.
bool OverwriteHintsInPlace(FontHandle font, uint16_t code, HintList list,
                           std::span<const StemHint> hints) {
    const uint32_t at = GetHintBlockOffset(font->hints, code);
    if (at == 0) return false;
    uint8_t* block = DerefHandle(font->hints) + at;
    const uint32_t vertical = ReadU16(block + kVerticalCountAt);
    const bool isVertical = list == HintList::Vertical;
    const uint32_t count = isVertical ? vertical : ReadU16(block + kHorizontalCountAt);
    if (count != hints.size()) return false;
    if (!hints.empty())
        std::memcpy(block + HintAt(isVertical ? 0 : vertical), hints.data(), hints.size_bytes());
    return true;
}

/// The table's bytes edited where they lie: the edits of SetCharHints done in the handle itself
/// instead of on a copy of the whole table. The handle is grown first, so that nothing can fail
/// once an edit has begun. Nothing is allocated between the growth and the end, so the bytes
/// stay where they are meanwhile.
class TableInPlace {
public:
    TableInPlace(MemHandle table, uint32_t room) : table_(table), length_(GetHandleSize(table)) {
        SetHandleSize(table_, length_ + room);
        bytes_ = DerefHandle(table_);
    }
    /// Gives back the room that the edits did not use.
    ~TableInPlace() { SetHandleSize(table_, length_); }
    TableInPlace(const TableInPlace&) = delete;
    TableInPlace& operator=(const TableInPlace&) = delete;

    uint8_t* data() const { return bytes_; }
    uint32_t entryCount() const { return ReadU16(data()); }
    uint32_t offset(uint32_t code) const {
        return code < entryCount() ? ReadU32(data() + EntryAt(code)) : 0;
    }
    void setOffset(uint32_t code, uint32_t value) const {
        std::memcpy(data() + EntryAt(code), &value, sizeof value);
    }
    void putU16(uint32_t at, uint16_t value) const { std::memcpy(data() + at, &value, 2); }
    void shiftOffsets(uint32_t firstCode, int32_t delta) const {
        for (uint32_t code = firstCode; code < entryCount(); ++code)
            if (const uint32_t at = offset(code)) setOffset(code, at + delta);
    }
    void insert(uint32_t at, uint32_t count) {
        uint8_t* bytes = data();
        std::memmove(bytes + at + count, bytes + at, length_ - at);
        std::memset(bytes + at, 0, count);
        length_ += count;
    }
    void erase(uint32_t at, uint32_t count) {
        uint8_t* bytes = data();
        std::memmove(bytes + at, bytes + at + count, length_ - at - count);
        length_ -= count;
    }
    uint32_t length() const { return length_; }

private:
    MemHandle table_;
    uint32_t length_;
    uint8_t* bytes_;
};

/// SetCharHints on the table in place, when the table needs no room made for it: the same edits
/// as on the working copy, in the same order, so the bytes come out the same. False when room
/// must be made (the caller then rebuilds the table).
bool SetHintsInPlace(FontHandle font, uint16_t code, HintList list,
                     std::span<const StemHint> hints) {
    const MemHandle table = font->hints;
    if (!table) return false;
    const auto count = static_cast<uint32_t>(hints.size());
    uint32_t growth = 0;
    {
        const uint8_t* bytes = DerefHandle(table);
        const uint32_t entries = ReadU16(bytes);
        if (code >= entries) growth += (code + 1 - entries) * kOffsetSize;
        const uint32_t at = code < entries ? ReadU32(bytes + EntryAt(code)) : 0;
        uint32_t oldCount = 0;
        if (at != 0) {
            oldCount = ReadU16(
                bytes + at + (list == HintList::Vertical ? kVerticalCountAt : kHorizontalCountAt));
        } else {
            growth += kBlockHeaderSize;
        }
        if (count > oldCount) growth += (count - oldCount) * kHintSize;
    }
    if (GetHandleSize(table) + growth > kMaxHandleSize) return false;

    TableInPlace image(table, growth);
    if (code >= image.entryCount()) {
        const uint32_t entries = image.entryCount();
        const uint32_t added = (code + 1 - entries) * kOffsetSize;
        image.shiftOffsets(0, static_cast<int32_t>(added));
        image.insert(kTableHeaderSize + entries * kOffsetSize, added);
        image.putU16(0, static_cast<uint16_t>(code + 1));
    }
    uint32_t at = image.offset(code);
    if (at == 0) {
        at = image.length();
        for (uint32_t later = uint32_t{code} + 1; later < image.entryCount(); ++later)
            if (const uint32_t o = image.offset(later)) {
                at = o;
                break;
            }
        image.insert(at, kBlockHeaderSize);
        image.putU16(at + kBlockCodeAt, code);
        image.setOffset(code, at);
        image.shiftOffsets(uint32_t{code} + 1, kBlockHeaderSize);
    }
    const bool isVertical = list == HintList::Vertical;
    const uint32_t vertical = ReadU16(image.data() + at + kVerticalCountAt);
    const uint32_t start = at + kBlockHeaderSize + (isVertical ? 0 : vertical * kHintSize);
    const uint32_t oldCount =
        isVertical ? vertical : ReadU16(image.data() + at + kHorizontalCountAt);
    image.putU16(at + (isVertical ? kVerticalCountAt : kHorizontalCountAt),
                 static_cast<uint16_t>(count));
    const int32_t delta = (static_cast<int32_t>(count) - static_cast<int32_t>(oldCount)) *
                          static_cast<int32_t>(kHintSize);
    if (delta > 0) image.insert(start, static_cast<uint32_t>(delta));
    if (delta < 0) image.erase(start, static_cast<uint32_t>(-delta));
    if (!hints.empty()) std::memcpy(image.data() + start, hints.data(), hints.size_bytes());
    image.shiftOffsets(uint32_t{code} + 1, delta);
    return true;
}

}  // namespace

void SetCharHints(FontHandle font, CharHandle ch, HintList list, std::span<const StemHint> hints) {
    const uint16_t code = ch->code;
    if (!IsHintedSlot(font, code)) return;
    hints = hints.first(std::min(hints.size(), kMaxHintsPerList));
    const auto count = static_cast<uint32_t>(hints.size());
    if (OverwriteHintsInPlace(font, code, list, hints)) return;
    if (SetHintsInPlace(font, code, list, hints)) return;

    TableImage image(font->hints);
    const std::vector<uint16_t> dropped =
        MakeRoom(font, image, code, GrowthOf(image, code, list, count));
    image.grow(code);
    uint32_t at = image.offset(code);
    if (at == 0) at = image.openBlock(code);

    const uint32_t vertical = image.u16(at + kVerticalCountAt);
    const bool isVertical = list == HintList::Vertical;
    const uint32_t start = at + kBlockHeaderSize + (isVertical ? 0 : vertical * kHintSize);
    const uint32_t oldCount = isVertical ? vertical : image.u16(at + kHorizontalCountAt);
    image.putU16(at + (isVertical ? kVerticalCountAt : kHorizontalCountAt),
                 static_cast<uint16_t>(count));
    const int32_t delta = (static_cast<int32_t>(count) - static_cast<int32_t>(oldCount)) *
                          static_cast<int32_t>(kHintSize);
    if (delta > 0) image.insert(start, static_cast<uint32_t>(delta));
    if (delta < 0) image.erase(start, static_cast<uint32_t>(-delta));
    image.putHints(start, hints);
    image.shiftOffsets(uint32_t{code} + 1, delta);

    Commit(font, image);
    ClearHintState(font, dropped);
}

void DeleteCharHints(FontHandle font, CharHandle ch) {
    const uint16_t code = ch->code;
    if (IsHintedSlot(font, code) && GetHintBlockOffset(font->hints, code) != 0) {
        TableImage image(font->hints);
        image.removeBlock(code);
        Commit(font, image);
    }
    ch->flags.clear(kHintStateBits);
}

void InvalidateCharHints(CharHandle ch) {
    const FontHandle font = ch->font;
    if (font && IsHintedSlot(font, ch->code)) DeleteCharHints(font, ch);
}

}  // namespace vm
