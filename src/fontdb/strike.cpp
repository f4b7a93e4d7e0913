// Strike edits, each made on a working copy and taken over whole.
#include "fontdb/strike.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fontdb/bit_rows.h"
#include "fontdb/limits.h"
#include "foundation/failure.h"

namespace vm {
namespace {

/// A strike may not grow beyond one handle.
constexpr uint32_t kMaxStrikeBytes = kMaxHandleSize;
/// The tables have an entry per code, then the missing glyph's, then the end entry.
constexpr int32_t kExtraEntries = 2;
constexpr int32_t kBitsPerWord = 16;
constexpr int32_t kOffsetShift = 8;
constexpr uint16_t kWidthMask = 0xFF;
/// An entry whose offset would pass 127 gets offset 127.
constexpr int32_t kFirstOverflowEntry = 0x8000;
constexpr uint16_t kCappedOffsetBits = 0x7F00;

// What a new strike holds.
constexpr int16_t kNewLastChar = 255;
constexpr int16_t kNewWidMax = 3;
constexpr int16_t kNewRectWidth = 3;
constexpr int16_t kNewMissingImageWidth = 3;
constexpr int32_t kTabCode = 9;
constexpr int16_t kTabEntry = (1 << kOffsetShift) + 4;
constexpr int32_t kReturnCode = 13;
constexpr int16_t kReturnEntry = 0;
constexpr int16_t kNewMissingEntry = (1 << kOffsetShift) + 4;
constexpr int32_t kOwTLocBase = kStrikeHeaderWords - 8;  // words 9-12 lie between

int32_t OffsetOf(int16_t entry) { return static_cast<uint16_t>(entry) >> kOffsetShift; }
int32_t WidthOf(int16_t entry) { return static_cast<uint16_t>(entry) & kWidthMask; }
int16_t Entry(int32_t offset, int32_t width) {
    return static_cast<int16_t>((offset << kOffsetShift) + (width & kWidthMask));
}

/// Reads and edits the words of a strike, in a handle or in a working copy.
class StrikeWords {
public:
    explicit StrikeWords(std::span<uint16_t> words) : words_(words) {}

    int16_t get(StrikeWord w) const { return static_cast<int16_t>(words_[size_t(w)]); }
    void set(StrikeWord w, int32_t value) { words_[size_t(w)] = static_cast<uint16_t>(value); }

    int32_t first() const { return get(StrikeWord::FirstChar); }
    int32_t last() const { return get(StrikeWord::LastChar); }
    int32_t codes() const { return last() - first() + 1; }
    int32_t entries() const { return codes() + kExtraEntries; }
    int32_t height() const { return get(StrikeWord::FRectHeight); }
    int32_t rowWords() const { return get(StrikeWord::RowWords); }
    int32_t kernMax() const { return get(StrikeWord::KernMax); }
    bool hasExtraTable() const {
        return (static_cast<uint16_t>(get(StrikeWord::FontType)) & kStrikeHasExtraTable) != 0;
    }

    // NDescent serves two purposes: above zero it is the high word, while zero or a negative value
    // is a descent and adds nothing. High 1 and low 4 give 65540.
    uint32_t owTLoc() const {
        const int16_t high = get(StrikeWord::NDescent);
        return (high > 0 ? uint32_t(high) << 16 : 0) + words_[size_t(StrikeWord::OwTLoc)];
    }
    void addToOwTLoc(int32_t delta) {
        const uint32_t value = owTLoc() + static_cast<uint32_t>(delta);
        set(StrikeWord::OwTLoc, static_cast<int32_t>(value & 0xFFFF));
        if ((value >> 16) != 0) set(StrikeWord::NDescent, static_cast<int32_t>(value >> 16));
    }

    size_t owStart() const { return size_t(StrikeWord::OwTLoc) + owTLoc(); }
    // Found backwards from the offset/width table, so the range words and owTLoc must change
    // together; otherwise the tables are looked for in the wrong place.
    size_t locStart() const { return owStart() - size_t(entries()); }
    size_t extraStart() const { return owStart() + size_t(entries()); }

    /// The table index of a code: the missing glyph's for 9999 and codes outside the range.
    int32_t index(int32_t code) const {
        // With codes 0 to 255, code 65 gives index 65 and code 300 gives 256, the missing glyph's.
        // A caller that must not touch the missing glyph has to test the range first.
        if (code == kMissingGlyphCode || code < first() || code > last()) return codes();
        return code - first();
    }
    int32_t missingIndex() const { return codes(); }
    int32_t endIndex() const { return codes() + 1; }

    int32_t loc(int32_t i) const { return static_cast<int16_t>(words_[locStart() + size_t(i)]); }
    void setLoc(int32_t i, int32_t v) { words_[locStart() + size_t(i)] = static_cast<uint16_t>(v); }
    int16_t ow(int32_t i) const { return static_cast<int16_t>(words_[owStart() + size_t(i)]); }
    void setOw(int32_t i, int16_t v) { words_[owStart() + size_t(i)] = static_cast<uint16_t>(v); }
    // Valid up to missingIndex(); for the end entry, i + 1 would read the first word of the
    // offset/width table.
    int32_t imageWidth(int32_t i) const { return loc(i + 1) - loc(i); }

    std::span<uint8_t> bits() const {
        const size_t bytes = size_t(height()) * size_t(rowWords()) * sizeof(uint16_t);
        return {reinterpret_cast<uint8_t*>(words_.data() + kStrikeHeaderWords), bytes};
    }
    int32_t rowBytes() const { return rowWords() * int32_t{sizeof(uint16_t)}; }

    // The range from..to-1 takes in both the old and the new place of the columns that move. For n
    // < 0 the first source column is from + |n|: a range starting at 10, shifted by -3, passes 13
    // on.
    void shiftColumns(int32_t from, int32_t to, int32_t n) {
        if (n == 0) return;
        if (n < 0) from -= n;
        ShiftBitmapRows(bits(), height(), to, from, n, rowBytes());
    }

    bool pixel(int32_t column, int32_t row) const {
        return (bits()[byteAt(column, row)] & (0x80 >> (column % 8))) != 0;
    }
    void setPixel(int32_t column, int32_t row, bool on) {
        uint8_t& byte = bits()[byteAt(column, row)];
        const auto mask = static_cast<uint8_t>(0x80 >> (column % 8));
        byte = static_cast<uint8_t>(on ? byte | mask : byte & ~mask);
    }

    /// Moves the pixels of columns from..to-1 down by n rows (up for n < 0); rows moved past
    /// the image are lost and the rows left behind are blank.
    void shiftRows(int32_t from, int32_t to, int32_t n) {
        const int32_t rows = height();
        for (int32_t column = from; column < to; ++column) {
            if (n > 0) {
                // Bottom row first, so that row - n is read before it is overwritten; moving up
                // needs the opposite order. With four rows and n = 1, row 3 takes row 2 and row 0
                // becomes blank.
                for (int32_t row = rows - 1; row >= 0; --row)
                    setPixel(column, row, row - n >= 0 && pixel(column, row - n));
            } else {
                for (int32_t row = 0; row < rows; ++row)
                    setPixel(column, row, row - n < rows && pixel(column, row - n));
            }
        }
    }

    bool columnHasInk(int32_t column) const {
        // Past the end of a row the byte index would fall into the next row, so such a column
        // counts as blank.
        if (column < 0 || column >= rowWords() * kBitsPerWord) return false;
        const std::span<const uint8_t> image = bits();
        for (int32_t row = 0; row < height(); ++row) {
            const uint8_t byte = image[size_t(row) * size_t(rowBytes()) + size_t(column / 8)];
            if (byte & (0x80 >> (column % 8))) return true;
        }
        return false;
    }

    // Lowering kernMax raises each present offset by as much, so that their sum stays. From 0 to
    // -3 the raise is 0x300: entry 0x0104 becomes 0x0404, and 4 - 3 is still 1.
    void setKernMax(int32_t k) {
        k = std::clamp(k, kMinKernMax, 0);
        const int32_t raise = (kernMax() - k) << kOffsetShift;
        for (int32_t i = 0; i <= missingIndex(); ++i) {
            const int16_t entry = ow(i);
            // A positive raise would turn the missing mark into 0x7FFF, a present code with offset
            // 127 and advance 255.
            if (entry == kMissingCharEntry) continue;
            const int32_t raised = static_cast<uint16_t>(entry) + raise;
            // An offset of 120 raised by 10 would be 130; it is held at 127 and keeps its advance,
            // and that image ends up 3 columns further left.
            setOw(i, raised >= kFirstOverflowEntry
                         ? static_cast<int16_t>((raised & kWidthMask) | kCappedOffsetBits)
                         : static_cast<int16_t>(raised));
        }
        set(StrikeWord::KernMax, k);
    }

private:
    size_t byteAt(int32_t column, int32_t row) const {
        return size_t(row) * size_t(rowBytes()) + size_t(column / 8);
    }

    std::span<uint16_t> words_;
};

/// A working copy of a strike, taken over whole when an edit is complete.
class StrikeCopy {
public:
    explicit StrikeCopy(MemHandle strike) : handle_(strike) {
        const uint32_t bytes = GetHandleSize(strike);
        words_.resize(bytes / sizeof(uint16_t));
        std::memcpy(words_.data(), DerefHandle(strike), words_.size() * sizeof(uint16_t));
    }

    // Take a new view after each insert, erase or Repitch, as the vector's buffer may have moved.
    StrikeWords view() { return StrikeWords(words_); }
    std::vector<uint16_t>& words() { return words_; }

    void commit() const {
        const size_t bytes = words_.size() * sizeof(uint16_t);
        // Tested before the handle is resized, while its old contents are still whole.
        if (bytes > kMaxStrikeBytes) Failure(Message::CannotGenerateBitmaps);
        SetHandleSize(handle_, static_cast<uint32_t>(bytes));
        // Dereferenced only now, because resizing may have moved the handle's block.
        std::memcpy(DerefHandle(handle_), words_.data(), bytes);
    }

private:
    MemHandle handle_;
    std::vector<uint16_t> words_;
};

// For reads and for edits that keep the strike's size. The view points into the handle's block, so
// take it again after a call that may resize the handle, such as StrikeExtendRange.
StrikeWords InPlace(MemHandle strike) {
    return StrikeWords({reinterpret_cast<uint16_t*>(DerefHandle(strike)),
                        GetHandleSize(strike) / sizeof(uint16_t)});
}

/// Inserts `count` entries of `value` in each table before index `at` (the extra table too,
/// so that it keeps one entry per code).
void InsertEntries(StrikeCopy& strike, int32_t at, int32_t count, int16_t locValue) {
    std::vector<uint16_t>& words = strike.words();
    const StrikeWords view = strike.view();
    // Kept as word positions, since the first insert may move the buffer under the view. The
    // header still describes the old tables afterwards; the caller must update the range and
    // owTLoc.
    const size_t locAt = view.locStart() + size_t(at);
    const size_t owAt = view.owStart() + size_t(at);
    const size_t extraAt = view.extraStart() + size_t(at);
    const bool extra = view.hasExtraTable();
    // From the end backwards, so that the earlier positions stay true.
    if (extra) words.insert(words.begin() + ptrdiff_t(extraAt), size_t(count), 0);
    words.insert(words.begin() + ptrdiff_t(owAt), size_t(count),
                 static_cast<uint16_t>(kMissingCharEntry));
    words.insert(words.begin() + ptrdiff_t(locAt), size_t(count), static_cast<uint16_t>(locValue));
}

void ExtendRange(StrikeCopy& strike, int32_t code) {
    if (code < 0 || code >= kMaxSlotCount) Failure(Message::CannotGenerateBitmaps);
    StrikeWords view = strike.view();
    if (code < view.first()) {
        // The range goes down to 0, not just to the code: with firstChar 32 and code 10, 32
        // entries are added. Location 0 leaves their images empty when the old first image starts
        // at column 0, as in a strike from NewStrike; no edit here moves loc[0].
        const int32_t added = view.first();
        InsertEntries(strike, 0, added, 0);
        view = strike.view();
        view.set(StrikeWord::FirstChar, 0);
        // Of the inserted entries only the locations lie before the offset/width table, so it
        // moves by `added`. entries() has grown by as many, which leaves locStart() where it was.
        view.addToOwTLoc(added);
    } else if (code > view.last()) {
        // With lastChar 255 and code 300, 45 entries go in before the missing glyph's, which moves
        // from index 256 to 301. They take its location, so each has width 0.
        const int32_t added = code - view.last();
        const int32_t missingLoc = view.loc(view.missingIndex());
        InsertEntries(strike, view.missingIndex(), added, static_cast<int16_t>(missingLoc));
        view = strike.view();
        view.set(StrikeWord::LastChar, code);
        view.addToOwTLoc(added);
    }
}

/// Copies each row of the image to a new pitch (the added words cleared).
void Repitch(StrikeCopy& strike, int32_t newRowWords) {
    std::vector<uint16_t>& words = strike.words();
    const StrikeWords view = strike.view();
    const int32_t rows = view.height();
    const int32_t oldRowWords = view.rowWords();
    const auto imageAt = words.begin() + kStrikeHeaderWords;
    std::vector<uint16_t> image(size_t(rows) * size_t(newRowWords), 0);
    const int32_t kept = std::min(oldRowWords, newRowWords);
    for (int32_t row = 0; row < rows; ++row)
        std::copy_n(imageAt + ptrdiff_t(row) * oldRowWords, kept,
                    image.begin() + ptrdiff_t(row) * newRowWords);
    words.erase(imageAt, imageAt + ptrdiff_t(rows) * oldRowWords);
    words.insert(words.begin() + kStrikeHeaderWords, image.begin(), image.end());
    StrikeWords after = strike.view();
    after.set(StrikeWord::RowWords, newRowWords);
    after.addToOwTLoc((newRowWords - oldRowWords) * rows);
}

// Only the difference of the two widths counts, and it is applied at the right edge. For an image
// in columns 10..14 going from 5 to 8, d is 3 and the columns from 15 on move to 18; going from 5
// to 2, d is -3 and they move to 12. Locations and pixels must move by the same d, or later codes
// would show their neighbours' columns.
void ResizeCharImage(StrikeCopy& strike, int32_t code, int32_t oldWidth, int32_t newWidth) {
    StrikeWords view = strike.view();
    const int32_t i = view.index(code);
    // The image cannot have fewer than no columns.
    const int32_t d = std::max(newWidth - oldWidth, -view.imageWidth(i));
    if (d == 0) return;
    // The shift covers start to end - 1. For d > 0 that is the old right edge to the grown end,
    // for d < 0 the new right edge to the old end.
    int32_t end = view.loc(view.endIndex());
    int32_t start = view.loc(i + 1);
    if (d < 0)
        start += d;
    else
        end += d;
    const int32_t newRowWords = (end + kBitsPerWord - 1) / kBitsPerWord;
    // Grow first, so that a strike that cannot grow fails before anything moved.
    if (newRowWords > view.rowWords()) {
        const size_t grownBytes = (strike.words().size() +
                                   size_t(newRowWords - view.rowWords()) * size_t(view.height())) *
                                  sizeof(uint16_t);
        if (grownBytes > kMaxStrikeBytes) Failure(Message::CannotGenerateBitmaps);
        Repitch(strike, newRowWords);
        view = strike.view();
    }
    for (int32_t j = i + 1; j <= view.endIndex(); ++j) view.setLoc(j, view.loc(j) + d);
    view.shiftColumns(start, end, d);
    if (newRowWords < view.rowWords()) Repitch(strike, newRowWords);
}

// Moves pixels only, so the caller has to adjust the offset if the picture is to keep its place.
// The range stops at the image's edges, which keeps the neighbours out of it.
void ShiftCharImage(StrikeWords view, int32_t code, int32_t n) {
    const int32_t i = view.index(code);
    view.shiftColumns(view.loc(i), view.loc(i + 1), n);
}

template <class Edit>
void EditStrike(MemHandle strike, Edit&& edit) {
    // The edit must work on the copy alone: if it fails part-way, commit() is not reached and the
    // handle keeps its old strike.
    StrikeCopy copy(strike);
    edit(copy);
    copy.commit();
}

}  // namespace

// Words not set here stay 0 from the vector, firstChar and kernMax among them. The header must be
// filled before setLoc and setOw are used, as they find the tables through it.
MemHandle NewStrike(uint16_t fontType, int16_t ascent, int16_t descent, int16_t leading) {
    const int32_t height = ascent + descent;
    const int32_t codes = kNewLastChar + 1;
    const int32_t entries = codes + kExtraEntries;
    std::vector<uint16_t> words(kStrikeHeaderWords + size_t(height) + 2 * size_t(entries), 0);
    StrikeWords view(words);
    // The mask clears bit 0, which matches the two tables allocated above.
    view.set(StrikeWord::FontType, fontType & kStrikeTypeMask);
    view.set(StrikeWord::LastChar, kNewLastChar);
    view.set(StrikeWord::WidMax, kNewWidMax);
    // Stored negated, so that a descent above zero is not taken for the high word of owTLoc.
    view.set(StrikeWord::NDescent, -descent);
    view.set(StrikeWord::FRectWidth, kNewRectWidth);
    view.set(StrikeWord::FRectHeight, height);
    // With ascent 9 and descent 3 this is 5 + 12 + 258 = 275, and word 8 + 275 = 283 is the first
    // one after header (13), image (12) and location table (258).
    view.set(StrikeWord::OwTLoc, kOwTLocBase + height + entries);
    view.set(StrikeWord::Ascent, ascent);
    view.set(StrikeWord::Descent, descent);
    view.set(StrikeWord::Leading, leading);
    view.set(StrikeWord::RowWords, 1);
    std::fill_n(words.begin() + kStrikeHeaderWords, height, uint16_t{0xFFFF});
    // The other locations are 0, so the codes have width 0 and the missing glyph spans columns 0
    // to 2.
    view.setLoc(view.endIndex(), kNewMissingImageWidth);
    for (int32_t i = 0; i < codes; ++i) view.setOw(i, kMissingCharEntry);
    view.setOw(kTabCode, kTabEntry);
    view.setOw(kReturnCode, kReturnEntry);
    view.setOw(view.missingIndex(), kNewMissingEntry);
    view.setOw(view.endIndex(), kMissingCharEntry);
    return NewHandleFromData(
        {reinterpret_cast<const uint8_t*>(words.data()), words.size() * sizeof(uint16_t)});
}

int16_t StrikeHeaderWord(MemHandle strike, StrikeWord word) { return InPlace(strike).get(word); }

bool StrikeHasCode(MemHandle strike, int32_t code) {
    const StrikeWords view = InPlace(strike);
    return code >= view.first() && code <= view.last();
}

int16_t StrikeLocEntry(MemHandle strike, int32_t code) {
    const StrikeWords view = InPlace(strike);
    return static_cast<int16_t>(view.loc(view.index(code)));
}

int16_t StrikeOwEntry(MemHandle strike, int32_t code) {
    const StrikeWords view = InPlace(strike);
    return view.ow(view.index(code));
}

int32_t StrikeCharImageWidth(MemHandle strike, int32_t code) {
    const StrikeWords view = InPlace(strike);
    return view.imageWidth(view.index(code));
}

StrikeRect StrikeCharRect(MemHandle strike, int32_t code) {
    const StrikeWords view = InPlace(strike);
    const int32_t i = view.index(code);
    return {view.loc(i), 0, view.loc(i + 1), view.height()};
}

StrikeBitmap StrikeBitmapHeader(MemHandle strike) {
    const StrikeWords view = InPlace(strike);
    return {view.rowWords() * kBitsPerWord, view.height(), view.rowBytes()};
}

std::span<uint8_t> StrikeImageBits(MemHandle strike) { return InPlace(strike).bits(); }

void StrikeExtendRange(MemHandle strike, int32_t code) {
    if (code == kMissingGlyphCode || StrikeHasCode(strike, code)) return;
    EditStrike(strike, [&](StrikeCopy& copy) { ExtendRange(copy, code); });
}

void StrikeEnsureChar(MemHandle strike, int32_t code) {
    if (code == kMissingGlyphCode) return;
    StrikeExtendRange(strike, code);
    // Taken after the range is extended, as that may move the handle's block.
    StrikeWords view = InPlace(strike);
    const int32_t i = view.index(code);
    // The offset cancels kernMax: at kernMax -3 the entry gets offset 3, and 3 - 3 puts the image
    // at the origin. A present code is left as it is.
    if (view.ow(i) == kMissingCharEntry) view.setOw(i, Entry(-view.kernMax(), 1));
}

void StrikeDeleteChar(MemHandle strike, int32_t code) {
    // Without the range test, index() would send an outside code to the missing glyph, and that
    // image would be removed.
    if (code == kMissingGlyphCode || !StrikeHasCode(strike, code) ||
        StrikeOwEntry(strike, code) == kMissingCharEntry)
        return;
    EditStrike(strike, [&](StrikeCopy& copy) {
        ResizeCharImage(copy, code, copy.view().imageWidth(copy.view().index(code)), 0);
        StrikeWords view = copy.view();
        view.setOw(view.index(code), kMissingCharEntry);
    });
}

void StrikeResizeCharImage(MemHandle strike, int32_t code, int32_t oldWidth, int32_t newWidth) {
    EditStrike(strike, [&](StrikeCopy& copy) { ResizeCharImage(copy, code, oldWidth, newWidth); });
}

void StrikeShiftCharRows(MemHandle strike, int32_t code, int32_t n) {
    if (n == 0) return;
    StrikeWords view = InPlace(strike);
    const int32_t i = view.index(code);
    view.shiftRows(view.loc(i), view.loc(i + 1), n);
}

void StrikeSetCharImageWidth(MemHandle strike, int32_t code, int32_t n) {
    if (n == 0) return;
    EditStrike(strike, [&](StrikeCopy& copy) {
        const int32_t width = copy.view().imageWidth(copy.view().index(code));
        const int32_t added = n < 0 ? -n : n;
        ResizeCharImage(copy, code, width, width + added);
        if (n > 0) return;
        StrikeWords view = copy.view();
        const int32_t i = view.index(code);
        // Where the widened image has to start, counted from the origin. With offset 1, kernMax 0
        // and n = -3 that is -2, so kernMax goes to -2 and this offset to 3; taking 3 off leaves
        // 0, and 0 - 2 is the wanted start.
        const int32_t imageStart = OffsetOf(view.ow(i)) + view.kernMax() + n;
        if (imageStart < view.kernMax()) view.setKernMax(imageStart);
        // Read again, because setKernMax may just have raised it.
        const int16_t entry = view.ow(i);
        // kernMax stops at -99: an image cannot start further left than that.
        view.setOw(i, Entry(std::max(OffsetOf(entry) - added, 0), WidthOf(entry)));
        ShiftCharImage(view, code, added);
    });
}

TrimResult StrikeTrimChar(MemHandle strike, int32_t code) {
    if (StrikeOwEntry(strike, code) == kMissingCharEntry) return TrimResult::Nothing;
    TrimResult result = TrimResult::Nothing;
    EditStrike(strike, [&](StrikeCopy& copy) {
        StrikeWords view = copy.view();
        const int32_t i = view.index(code);
        const int32_t left = view.loc(i);
        const int32_t right = view.loc(i + 1);
        // For an image in columns 10..17 with ink in 12..15, this stops at 12; the picture moves
        // left by 2 and the offset rises by 2. The second scan then stops at 13, and the width
        // goes from 8 to 4. In a blank image this runs up to `right`.
        int32_t ink = left;
        while (ink < right && !view.columnHasInk(ink)) ++ink;
        if (ink > left) {
            ShiftCharImage(view, code, -(ink - left));
            const int16_t entry = view.ow(i);
            const int32_t raised = OffsetOf(entry) + (ink - left);
            // A capped offset cannot make up for all the columns cut, so the picture shifts left
            // by the rest, and the result says so.
            result = raised > kMaxStrikeOffset ? TrimResult::OffsetCapped : TrimResult::Trimmed;
            view.setOw(i, Entry(std::min(raised, kMaxStrikeOffset), WidthOf(entry)));
        }
        // Scanned after the shift, which has brought the left blanks over to the right side.
        // Ending at left - 1 means no ink, and the new width is 0.
        int32_t lastInk = right - 1;
        while (lastInk >= left && !view.columnHasInk(lastInk)) --lastInk;
        if (lastInk != right - 1) {
            ResizeCharImage(copy, code, right - left, lastInk - left + 1);
            if (result == TrimResult::Nothing) result = TrimResult::Trimmed;
            view = copy.view();
        }
        if (view.imageWidth(i) == 0) view.setOw(i, Entry(-view.kernMax(), WidthOf(view.ow(i))));
    });
    return result;
}

void StrikeSetKernMax(MemHandle strike, int32_t kernMax) { InPlace(strike).setKernMax(kernMax); }

void StrikeSetCharOffsetWidth(MemHandle strike, int32_t code, int32_t offset, int32_t width) {
    StrikeWords view = InPlace(strike);
    offset = std::clamp(offset, -kMaxStrikeOffset, kMaxStrikeOffset);
    if (offset < 0) {
        // With kernMax -2 and offset -3, kernMax becomes -5, the other present offsets rise by 3
        // and this one is 0, which starts the image at -5. The view stays usable, since setKernMax
        // resizes nothing.
        StrikeSetKernMax(strike, view.kernMax() + offset);
        offset = 0;
    }
    view.setOw(view.index(code), Entry(offset, width));
}

void StrikeRecalcMetrics(MemHandle strike) {
    StrikeWords view = InPlace(strike);
    const auto present = [&](int32_t i) { return view.ow(i) != kMissingCharEntry; };
    if (view.kernMax() < 0) {
        int32_t least = kMaxStrikeOffset + 1;
        for (int32_t i = 0; i <= view.missingIndex(); ++i)
            if (present(i)) least = std::min(least, OffsetOf(view.ow(i)));
        // Raising kernMax by the least offset takes that entry to 0 and no other below it: kernMax
        // -5 and least 2 give -3. If the sum passes 0, the clamp makes the change smaller.
        if (least > 0 && least <= kMaxStrikeOffset)
            StrikeSetKernMax(strike, view.kernMax() + least);
    }
    int32_t offset = 0;
    int32_t advance = 0;
    int32_t image = 0;
    for (int32_t i = 0; i <= view.missingIndex(); ++i) {
        image = std::max(image, view.imageWidth(i));
        if (!present(i)) continue;
        offset = std::max(offset, OffsetOf(view.ow(i)));
        advance = std::max(advance, WidthOf(view.ow(i)));
    }
    view.set(StrikeWord::FRectWidth, offset - view.kernMax() + image);
    view.set(StrikeWord::WidMax, advance);
}

}  // namespace vm
