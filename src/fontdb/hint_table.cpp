// The hint table: lookups in place, changes on a working copy taken over whole.
#include "fontdb/hint_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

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

/// Adds `delta` to the non-zero offsets of the codes from `firstCode` to `entries` - 1. Most
/// edits run this over the rest of the offset array, so it walks the bytes directly.
void AddToOffsets(uint8_t* table, uint32_t entries, uint32_t firstCode, int32_t delta) {
    if (firstCode >= entries) return;
    uint8_t* at = table + kTableHeaderSize + size_t{firstCode} * kOffsetSize;
    uint8_t* const end = table + kTableHeaderSize + size_t{entries} * kOffsetSize;
    for (; at != end; at += kOffsetSize) {
        uint32_t offset;
        std::memcpy(&offset, at, kOffsetSize);
        if (offset != 0) {
            offset += static_cast<uint32_t>(delta);
            std::memcpy(at, &offset, kOffsetSize);
        }
    }
}

uint32_t OffsetAt(const uint8_t* table, uint32_t code) {
    uint32_t offset;
    std::memcpy(&offset, table + kTableHeaderSize + size_t{code} * kOffsetSize, kOffsetSize);
    return offset;
}

/// The first code above `code` that has a block, or `entries` when none has. Blocks lie in
/// order of code, so the codes from here on are the ones whose blocks an edit of `code` moves.
///
/// Characters are mostly hinted in order of code, so the code below usually has a block, and
/// the block that follows it is found at once: it starts where that one ends, when the table
/// has no gap there (the header's code and the offset array agree). Otherwise the codes above
/// are searched one by one.
uint32_t NextCodeWithBlock(const uint8_t* table, uint32_t entries, uint32_t length, uint32_t code) {
    if (code > 0 && code <= entries) {
        if (const uint32_t below = OffsetAt(table, code - 1)) {
            const uint32_t end = below + kBlockHeaderSize +
                                 (uint32_t{ReadU16(table + below + kVerticalCountAt)} +
                                  ReadU16(table + below + kHorizontalCountAt)) *
                                     kHintSize;
            if (end == length) return entries;
            if (end + kBlockHeaderSize <= length) {
                const uint32_t owner = ReadU16(table + end + kBlockCodeAt);
                if (owner > code && owner < entries && OffsetAt(table, owner) == end) return owner;
            }
        }
    }
    for (uint32_t later = code + 1; later < entries; ++later)
        if (OffsetAt(table, later) != 0) return later;
    return entries;
}

uint32_t BlockSizeAt(const uint8_t* table, uint32_t at) {
    return kBlockHeaderSize + (uint32_t{ReadU16(table + at + kVerticalCountAt)} +
                               ReadU16(table + at + kHorizontalCountAt)) *
                                  kHintSize;
}

/// Whether the finder made every hint of the block (so that it can make them again).
bool BlockIsAutomatic(const uint8_t* table, uint32_t at) {
    const uint32_t hints = (BlockSizeAt(table, at) - kBlockHeaderSize) / kHintSize;
    for (uint32_t i = 0; i < hints; ++i) {
        StemHint hint;
        std::memcpy(&hint, table + at + HintAt(i), kHintSize);
        if (!hint.flags.has(StemHintFlag::Automatic)) return false;
    }
    return true;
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
    bool blockIsAutomatic(uint32_t at) const { return BlockIsAutomatic(bytes_.data(), at); }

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
        AddToOffsets(bytes_.data(), entryCount(), firstCode, delta);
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
        const uint32_t later = NextCodeWithBlock(bytes_.data(), entryCount(),
                                                 static_cast<uint32_t>(bytes_.size()), code);
        const uint32_t at =
            later < entryCount() ? offset(later) : static_cast<uint32_t>(bytes_.size());
        insert(at, kBlockHeaderSize);
        putU16(at + kBlockCodeAt, static_cast<uint16_t>(code));
        setOffset(code, at);
        shiftOffsets(later, kBlockHeaderSize);
        return at;
    }
    void removeBlock(uint32_t code) {
        const uint32_t at = offset(code);
        const uint32_t size = blockSize(at);
        erase(at, size);
        setOffset(code, 0);
        shiftOffsets(code + 1, -static_cast<int32_t>(size));
    }
    /// Removes the blocks of `codes` (ascending) in one pass over the table: the same bytes as
    /// removing them one by one, without moving the rest of the table for each.
    void removeBlocks(std::span<const uint16_t> codes) {
        if (codes.empty()) return;
        const uint32_t blocksAt = kTableHeaderSize + entryCount() * kOffsetSize;
        std::vector<uint8_t> kept(bytes_.begin(), bytes_.begin() + blocksAt);
        kept.reserve(bytes_.size());
        auto next = codes.begin();
        for (uint32_t code = 0; code < entryCount(); ++code) {
            const uint32_t at = offset(code);
            if (at == 0) continue;
            uint32_t moved = 0;
            if (next != codes.end() && *next == code) {
                ++next;
            } else {
                moved = static_cast<uint32_t>(kept.size());
                kept.insert(kept.end(), bytes_.begin() + at, bytes_.begin() + at + blockSize(at));
            }
            std::memcpy(kept.data() + kTableHeaderSize + code * kOffsetSize, &moved, kOffsetSize);
        }
        bytes_ = std::move(kept);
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

/// Room left free once room has had to be made, so that the characters that follow fit without
/// another rebuild: dropping just enough for each character in turn would copy the whole table
/// for every character of a large font that is hinted in code order.
constexpr uint32_t kRoomReserve = kMaxHandleSize / 8;

/// The order in which MakeRoom gives up blocks: the codes below `keep`, nearest first, then
/// those above it. Characters are hinted in order of code, pass after pass (statistics first,
/// then clean-up), so the codes just below are the ones a pass is done with, while the lowest
/// codes are the ones the next pass needs first; and a table that keeps its low codes grows at
/// its end, where adding a block moves nothing else.
std::vector<uint32_t> DropOrder(uint32_t keep, uint32_t entries) {
    std::vector<uint32_t> order;
    order.reserve(entries);
    for (uint32_t code = std::min(keep, entries); code-- > 0;) order.push_back(code);
    for (uint32_t code = keep + 1; code < entries; ++code) order.push_back(code);
    return order;
}

/// Drops blocks that the finder made for characters other than `keep`, in DropOrder, until
/// `needed` more bytes and the reserve fit the handle, or none is left to drop. Returns the
/// codes dropped, ascending; fails, with the image unchanged, when not even `needed` bytes can
/// be made.
std::vector<uint16_t> MakeRoom(FontHandle font, TableImage& image, uint16_t keep, uint32_t needed) {
    const auto fits = [](uint32_t size, uint32_t more) { return size + more <= kMaxHandleSize; };
    std::vector<uint16_t> dropped;
    auto size = static_cast<uint32_t>(image.bytes().size());
    for (const uint32_t code : DropOrder(keep, image.entryCount())) {
        if (fits(size, needed + kRoomReserve)) break;
        const uint32_t at = image.offset(code);
        if (at == 0 || !image.blockIsAutomatic(at)) continue;
        const HeldChar ch(font, static_cast<uint16_t>(code));
        if (ch && ch->flags.has(CharFlag::HintsByHand)) continue;
        size -= image.blockSize(at);
        dropped.push_back(static_cast<uint16_t>(code));
    }
    if (!fits(size, needed)) Failure(Message::OutOfMemory);
    std::ranges::sort(dropped);
    image.removeBlocks(dropped);
    return dropped;
}

void ClearHintState(FontHandle font, std::span<const uint16_t> codes) {
    for (const uint16_t code : codes) {
        const HeldChar ch(font, code);
        if (ch) ch->flags.clear(kHintStateBits);
    }
}

/// The bytes that MakeRoom may give up for `keep`: the blocks of the other characters that
/// the finder made and that were not edited by hand.
uint32_t DroppableBytes(FontHandle font, uint16_t keep) {
    const uint32_t entries = ReadU16(DerefHandle(font->hints));
    uint32_t bytes = 0;
    for (uint32_t code = 0; code < entries; ++code) {
        // Looked up again for each code: finding a character may move the table's bytes.
        const uint8_t* table = DerefHandle(font->hints);
        const uint32_t at = OffsetAt(table, code);
        if (at == 0 || code == keep || !BlockIsAutomatic(table, at)) continue;
        const uint32_t size = BlockSizeAt(table, at);
        const HeldChar ch(font, static_cast<uint16_t>(code));
        if (ch && ch->flags.has(CharFlag::HintsByHand)) continue;
        bytes += size;
    }
    return bytes;
}

/// The bytes that storing lists of these sizes for `code` adds to the table at `table`: the
/// offsets of new codes, the header of a new block and the hints beyond those the lists hold
/// now. A list without a size is left as it is.
uint32_t StoreGrowth(const uint8_t* table, uint32_t code, std::optional<uint32_t> vertical,
                     std::optional<uint32_t> horizontal) {
    const uint32_t entries = ReadU16(table);
    uint32_t growth = code >= entries ? (code + 1 - entries) * kOffsetSize : 0;
    const uint32_t at = code < entries ? OffsetAt(table, code) : 0;
    if (at == 0) growth += kBlockHeaderSize;
    const auto grows = [&](std::optional<uint32_t> count, uint32_t countAt) -> uint32_t {
        const uint32_t oldCount = at != 0 ? ReadU16(table + at + countAt) : 0;
        return count && *count > oldCount ? (*count - oldCount) * kHintSize : 0;
    };
    return growth + grows(vertical, kVerticalCountAt) + grows(horizontal, kHorizontalCountAt);
}

/// Whether the table can take lists of `vertical` and `horizontal` hints for `code` once
/// MakeRoom has dropped all it may. The growth counted is the sum of the lists' growths, the
/// most that storing them one after the other ever needs at once.
bool TableCanHold(FontHandle font, uint16_t code, uint32_t vertical, uint32_t horizontal) {
    if (!font->hints) return true;  // a new table is far below the limit
    const uint32_t growth = StoreGrowth(DerefHandle(font->hints), code, vertical, horizontal);
    const uint32_t size = GetHandleSize(font->hints);
    if (size + growth <= kMaxHandleSize) return true;
    return size - DroppableBytes(font, code) + growth <= kMaxHandleSize;
}

/// The growth of the table that storing `count` hints in `list` of `code` brings.
uint32_t GrowthOf(const TableImage& image, uint32_t code, HintList list, uint32_t count) {
    const bool isVertical = list == HintList::Vertical;
    return StoreGrowth(image.bytes().data(), code, isVertical ? std::optional(count) : std::nullopt,
                       isVertical ? std::nullopt : std::optional(count));
}

}  // namespace

HintFinder* InstallHintFinder(HintFinder* finder) { return std::exchange(g_finder, finder); }

uint32_t GetHintBlockOffset(MemHandle table, uint16_t code) {
    if (!table) return 0;
    const uint8_t* data = DerefHandle(table);
    if (code >= ReadU16(data)) return 0;
    return ReadU32(data + EntryAt(code));
}

namespace {

/// The code's block in the table, or null where GetHintBlockOffset gives 0.
const uint8_t* FindHintBlock(MemHandle table, uint16_t code) {
    if (!table) return nullptr;
    const uint8_t* data = DerefHandle(table);
    if (code >= ReadU16(data)) return nullptr;
    const uint32_t at = ReadU32(data + EntryAt(code));
    return at == 0 ? nullptr : data + at;
}

}  // namespace

namespace {

/// The character's block, made by the finder when it has none; null for a character that has
/// no hints and gets none.
const uint8_t* FindOrMakeHintBlock(FontHandle font, CharHandle ch) {
    const uint16_t code = ch->code;
    if (!IsHintedSlot(font, code)) return nullptr;
    if (const uint8_t* block = FindHintBlock(font->hints, code)) return block;
    if (!g_finder || !g_finder->autoHintChar(font, ch)) return nullptr;
    ch->flags.clear(kHintStateBits);
    // The finder may have made the table, or moved it.
    return FindHintBlock(font->hints, code);
}

/// Copies one list of the block to `hints`; returns how many it holds.
size_t CopyBlockHints(const uint8_t* block, HintList list,
                      std::span<StemHint, kMaxHintsPerList> hints) {
    const uint32_t vertical = ReadU16(block + kVerticalCountAt);
    const uint32_t horizontal = ReadU16(block + kHorizontalCountAt);
    const uint32_t first = list == HintList::Vertical ? 0 : vertical;
    const uint32_t count = list == HintList::Vertical ? vertical : horizontal;
    const size_t kept = std::min<size_t>(count, kMaxHintsPerList);
    if (kept > 0) std::memcpy(hints.data(), block + HintAt(first), kept * kHintSize);
    return kept;
}

}  // namespace

size_t ReadCharHints(FontHandle font, CharHandle ch, HintList list,
                     std::span<StemHint, kMaxHintsPerList> hints) {
    const uint8_t* block = FindOrMakeHintBlock(font, ch);
    return block ? CopyBlockHints(block, list, hints) : 0;
}

std::array<size_t, 2> ReadCharHintLists(FontHandle font, CharHandle ch,
                                        std::span<StemHint, kMaxHintsPerList> vertical,
                                        std::span<StemHint, kMaxHintsPerList> horizontal) {
    const uint8_t* block = FindOrMakeHintBlock(font, ch);
    if (!block) return {0, 0};
    return {CopyBlockHints(block, HintList::Vertical, vertical),
            CopyBlockHints(block, HintList::Horizontal, horizontal)};
}

std::vector<StemHint> GetCharHints(FontHandle font, CharHandle ch, HintList list) {
    std::array<StemHint, kMaxHintsPerList> hints;
    const size_t count = ReadCharHints(font, ch, list, hints);
    return {hints.begin(), hints.begin() + static_cast<std::ptrdiff_t>(count)};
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
    /// `length` is the table's size now. Most edits neither grow nor shrink it, and then the
    /// handle is not resized at all.
    TableInPlace(MemHandle table, uint32_t length, uint32_t room)
        : table_(table), length_(length), handleSize_(length + room) {
        if (room > 0) SetHandleSize(table_, handleSize_);
        bytes_ = DerefHandle(table_);
    }
    /// Gives back the room that the edits did not use.
    ~TableInPlace() {
        if (length_ != handleSize_) SetHandleSize(table_, length_);
    }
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
        AddToOffsets(data(), entryCount(), firstCode, delta);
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
    uint32_t blockSize(uint32_t at) const {
        return kBlockHeaderSize + (uint32_t{ReadU16(data() + at + kVerticalCountAt)} +
                                   ReadU16(data() + at + kHorizontalCountAt)) *
                                      kHintSize;
    }

private:
    MemHandle table_;
    uint32_t length_;
    uint32_t handleSize_;
    uint8_t* bytes_;
};

/// New contents for one or both lists of a character: a list without a value is left alone.
struct ListEdit {
    std::optional<std::span<const StemHint>> vertical;
    std::optional<std::span<const StemHint>> horizontal;
};

/// SetCharHints of the edit's lists on the table in place, when the table needs no room made
/// for them: the same edits as on the working copy, in the same order, so the bytes come out
/// the same as storing the lists one by one. False when room must be made (the caller then
/// stores them one by one, rebuilding the table).
bool SetHintsInPlace(FontHandle font, uint16_t code, const ListEdit& edit) {
    const MemHandle table = font->hints;
    if (!table) return false;
    const auto sizeOf = [](const std::optional<std::span<const StemHint>>& hints) {
        return hints ? std::optional(static_cast<uint32_t>(hints->size())) : std::nullopt;
    };
    const uint32_t growth =
        StoreGrowth(DerefHandle(table), code, sizeOf(edit.vertical), sizeOf(edit.horizontal));
    const uint32_t length = GetHandleSize(table);
    if (length + growth > kMaxHandleSize) return false;

    TableInPlace image(table, length, growth);
    if (code >= image.entryCount()) {
        const uint32_t entries = image.entryCount();
        const uint32_t added = (code + 1 - entries) * kOffsetSize;
        image.shiftOffsets(0, static_cast<int32_t>(added));
        image.insert(kTableHeaderSize + entries * kOffsetSize, added);
        image.putU16(0, static_cast<uint16_t>(code + 1));
    }
    // The codes from `later` on are the ones that may have blocks after this one. Their offsets
    // are shifted once, by all that the edit moves them.
    uint32_t at = image.offset(code);
    uint32_t later = uint32_t{code} + 1;
    int32_t moved = 0;
    if (at == 0) {
        later = NextCodeWithBlock(image.data(), image.entryCount(), image.length(), code);
        at = later < image.entryCount() ? image.offset(later) : image.length();
        image.insert(at, kBlockHeaderSize);
        image.putU16(at + kBlockCodeAt, code);
        image.setOffset(code, at);
        moved = kBlockHeaderSize;
    } else if (at + image.blockSize(at) == image.length()) {
        later = image.entryCount();  // the last block: nothing lies after it
    }
    const auto replace = [&](std::span<const StemHint> hints, bool isVertical) {
        const uint32_t vertical = ReadU16(image.data() + at + kVerticalCountAt);
        const uint32_t start = at + kBlockHeaderSize + (isVertical ? 0 : vertical * kHintSize);
        const uint32_t countAt = isVertical ? kVerticalCountAt : kHorizontalCountAt;
        const uint32_t oldCount = ReadU16(image.data() + at + countAt);
        image.putU16(at + countAt, static_cast<uint16_t>(hints.size()));
        const int32_t delta =
            (static_cast<int32_t>(hints.size()) - static_cast<int32_t>(oldCount)) *
            static_cast<int32_t>(kHintSize);
        if (delta > 0) image.insert(start, static_cast<uint32_t>(delta));
        if (delta < 0) image.erase(start, static_cast<uint32_t>(-delta));
        if (!hints.empty()) std::memcpy(image.data() + start, hints.data(), hints.size_bytes());
        moved += delta;
    };
    if (edit.vertical) replace(*edit.vertical, true);
    if (edit.horizontal) replace(*edit.horizontal, false);
    if (moved != 0) image.shiftOffsets(later, moved);
    return true;
}

std::span<const StemHint> Clamped(std::span<const StemHint> hints) {
    return hints.first(std::min(hints.size(), kMaxHintsPerList));
}

}  // namespace

void SetCharHints(FontHandle font, CharHandle ch, HintList list, std::span<const StemHint> hints) {
    const uint16_t code = ch->code;
    if (!IsHintedSlot(font, code)) return;
    hints = Clamped(hints);
    const auto count = static_cast<uint32_t>(hints.size());
    if (OverwriteHintsInPlace(font, code, list, hints)) return;
    const ListEdit edit =
        list == HintList::Vertical ? ListEdit{.vertical = hints} : ListEdit{.horizontal = hints};
    if (SetHintsInPlace(font, code, edit)) return;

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

void SetCharHintLists(FontHandle font, CharHandle ch, std::span<const StemHint> vertical,
                      std::span<const StemHint> horizontal) {
    const uint16_t code = ch->code;
    if (!IsHintedSlot(font, code)) return;
    vertical = Clamped(vertical);
    horizontal = Clamped(horizontal);
    if (SetHintsInPlace(font, code, {.vertical = vertical, .horizontal = horizontal})) return;
    SetCharHints(font, ch, HintList::Vertical, vertical);
    SetCharHints(font, ch, HintList::Horizontal, horizontal);
}

bool TrySetCharHintLists(FontHandle font, CharHandle ch, std::span<const StemHint> vertical,
                         std::span<const StemHint> horizontal) {
    vertical = Clamped(vertical);
    horizontal = Clamped(horizontal);
    const uint16_t code = ch->code;
    if (!IsHintedSlot(font, code)) return true;
    // Storing in place is just the case where the table holds the lists without dropping
    // anything, so only when it fails is the room that dropping would make worked out.
    if (SetHintsInPlace(font, code, {.vertical = vertical, .horizontal = horizontal})) return true;
    if (!TableCanHold(font, code, static_cast<uint32_t>(vertical.size()),
                      static_cast<uint32_t>(horizontal.size())))
        return false;
    SetCharHintLists(font, ch, vertical, horizontal);
    return true;
}

bool TrySetCharHints(FontHandle font, CharHandle ch, HintList list,
                     std::span<const StemHint> hints) {
    hints = Clamped(hints);
    const uint16_t code = ch->code;
    if (IsHintedSlot(font, code)) {
        // The other list stays as it is stored.
        const uint8_t* block = FindHintBlock(font->hints, code);
        const uint32_t vertical = block ? ReadU16(block + kVerticalCountAt) : 0;
        const uint32_t horizontal = block ? ReadU16(block + kHorizontalCountAt) : 0;
        const auto count = static_cast<uint32_t>(hints.size());
        const bool isVertical = list == HintList::Vertical;
        if (!TableCanHold(font, code, isVertical ? count : vertical,
                          isVertical ? horizontal : count))
            return false;
    }
    SetCharHints(font, ch, list, hints);
    return true;
}

bool TryMakeHintTable(FontHandle font, std::span<const CharHintLists> chars) {
    if (font->hints) return false;
    // Where each code's lists are in `chars`; the codes that are not hinted are passed over, as
    // SetCharHintLists passes them over.
    constexpr uint32_t kNoLists = UINT32_MAX;
    uint32_t entries = 0;
    for (const CharHintLists& lists : chars)
        if (IsHintedSlot(font, lists.ch->code)) entries = std::max(entries, lists.ch->code + 1u);
    std::vector<uint32_t> listsOf(entries, kNoLists);
    size_t size = EntryAt(entries);
    for (uint32_t index = 0; index < chars.size(); ++index) {
        const uint16_t code = chars[index].ch->code;
        if (!IsHintedSlot(font, code)) continue;
        if (listsOf[code] != kNoLists) return false;
        listsOf[code] = index;
        size += HintAt(static_cast<uint32_t>(Clamped(chars[index].vertical).size() +
                                             Clamped(chars[index].horizontal).size()));
    }
    // Stored one by one, the table only grows, so it fits at every step when it fits at the end.
    if (size > kMaxHandleSize) return false;
    if (entries == 0) return true;

    // Written straight into its handle: nothing is allocated until it is done, so the bytes stay
    // where they are meanwhile.
    const MemHandle table = NewHandleClear(static_cast<uint32_t>(size));
    uint8_t* const bytes = DerefHandle(table);
    const auto put16 = [&](size_t at, uint16_t value) {
        std::memcpy(bytes + at, &value, sizeof value);
    };
    put16(0, static_cast<uint16_t>(entries));
    put16(kVersionAt, kHintTableVersion);
    auto at = static_cast<uint32_t>(EntryAt(entries));
    for (uint32_t code = 0; code < entries; ++code) {
        if (listsOf[code] == kNoLists) continue;
        const std::span<const StemHint> vertical = Clamped(chars[listsOf[code]].vertical);
        const std::span<const StemHint> horizontal = Clamped(chars[listsOf[code]].horizontal);
        std::memcpy(bytes + EntryAt(code), &at, kOffsetSize);
        put16(at + kVerticalCountAt, static_cast<uint16_t>(vertical.size()));
        put16(at + kHorizontalCountAt, static_cast<uint16_t>(horizontal.size()));
        put16(at + kBlockCodeAt, static_cast<uint16_t>(code));
        if (!vertical.empty())
            std::memcpy(bytes + at + HintAt(0), vertical.data(), vertical.size_bytes());
        const auto verticalCount = static_cast<uint32_t>(vertical.size());
        const auto horizontalCount = static_cast<uint32_t>(horizontal.size());
        if (!horizontal.empty())
            std::memcpy(bytes + at + HintAt(verticalCount), horizontal.data(),
                        horizontal.size_bytes());
        at += static_cast<uint32_t>(HintAt(verticalCount + horizontalCount));
    }
    font->hints = table;
    return true;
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
