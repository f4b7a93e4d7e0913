// Flattening a character into bytes and building one back from them.
#include "fontdb/serialized_char.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "fontdb/element.h"
#include "fontdb/limits.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/matrix.h"

namespace vm {
namespace {

static_assert(std::endian::native == std::endian::little,
              "elements are stored as their in-memory bytes, which are little-endian");

constexpr uint32_t kAlignment = 4;
/// A restored character keeps its own modified, stale-image and bounds bits (28 to 31).
constexpr uint32_t kStateBitsKeptOnRestore = 0xF0000000u;
/// Every bit a stored matrix's flags may have: the non-zero bits, the float form and the identity.
constexpr uint16_t kKnownMatrixFlagBits = 0x063F;
/// The smallest element record: its length word.
constexpr uint32_t kMinElementRecord = 4;

// The outer remainder turns a full 4 into 0: length 5 gives 3 bytes of padding, length 8 gives (4
// - 0) % 4 = 0.
uint32_t Padding(uint32_t length) { return (kAlignment - length % kAlignment) % kAlignment; }

// --- Writing ----------------------------------------------------------------------------------

void WriteHeader(const Character& ch, ByteWriter& out) {
    // ReadHeader takes the fields in this same order and at these widths, 26 bytes in all, so the
    // two functions and kSerializedCharHeaderSize must change together.
    out.u16(kSerializedCharVersion);
    out.i16(ch.width);
    out.u32(ch.flags.bits() & kPersistentCharFlagBits);
    out.i16(ch.strokeWidth);
    out.i16(ch.fillGray);
    out.i16(ch.sourceEm);
    out.i16(ch.strokeGray);
    out.u32(ch.basepoint);
    out.u16(ch.unicode);
    // A reserved word; ReadHeader reads it and drops the value.
    out.u16(0);
    out.u16(ch.elementCount);
}

// The length word holds the size without padding, and the reader works the padding out again from
// it. 5 bytes take 4 + 5 + 3 = 12 bytes in the record.
void WritePadded(std::span<const uint8_t> bytes, ByteWriter& out) {
    out.u32(static_cast<uint32_t>(bytes.size()));
    out.append(bytes);
    out.zeros(Padding(static_cast<uint32_t>(bytes.size())));
}

/// An image's record: handle and pointer fields are written as zero, and a valid cached rendering
/// is noted as having been valid.
std::vector<uint8_t> StoredImageBytes(MemHandle element) {
    // Works on a copy, so the live element keeps its handles and its cached rendering while the
    // copy is stripped.
    ImageElement image = *Handle<ImageElement>(element);
    if (image.flags.has(ElementFlag::RenderingValid)) {
        image.flags.clear(ElementFlag::RenderingValid).set(ElementFlag::RenderingWasValid);
    }
    image.bits = {};
    image.rendering = {};
    std::memset(image.bitmap.bitsPointer, 0, sizeof image.bitmap.bitsPointer);
    const auto* raw = reinterpret_cast<const uint8_t*>(&image);
    return {raw, raw + sizeof image};
}

// A null handle gives no bytes, so an image without bits is written as a bare length of 0, which
// ReadImage takes to mean that there are none.
std::vector<uint8_t> HandleBytes(MemHandle handle) {
    if (!handle) return {};
    const uint8_t* data = DerefHandle(handle);
    return {data, data + GetHandleSize(handle)};
}

// Most kinds are one padded block, the element handle as it lies in memory. An image is two, its
// stripped record and then its bits, and ReadImage expects the second directly after the first.
void WriteElement(MemHandle element, ByteWriter& out) {
    if (GetElementKind(element) != ElementKind::Image) {
        WritePadded(HandleBytes(element), out);
        return;
    }
    WritePadded(StoredImageBytes(element), out);
    WritePadded(HandleBytes(Handle<ImageElement>(element)->bits), out);
}

// --- Reading ----------------------------------------------------------------------------------

struct StoredHeader {
    int16_t width;
    uint32_t flags;
    int16_t strokeWidth;
    int16_t fillGray;
    int16_t sourceEm;
    int16_t strokeGray;
    uint32_t basepoint;
    uint16_t unicode;
    uint16_t elementCount;
};

// Both accepted versions are read with the same layout. The checks at the end run before
// DeserializeChar makes a character, so a bad header leaves nothing to free.
StoredHeader ReadHeader(ByteReader& in) {
    const uint16_t version = in.u16();
    if (version != kSerializedCharVersion && version != kOldSerializedCharVersion)
        Failure(Message::BadDatabaseNumber);
    StoredHeader header{};
    header.width = in.i16();
    header.flags = in.u32() & kPersistentCharFlagBits;
    header.strokeWidth = in.i16();
    header.fillGray = in.i16();
    header.sourceEm = in.i16();
    header.strokeGray = in.i16();
    header.basepoint = in.u32();
    header.unicode = in.u16();
    in.u16();  // reserved
    header.elementCount = in.u16();
    // An em of 0 is allowed and means that no rescaling is done; a negative one is refused, as
    // RescaleChar would divide by it.
    in.require(header.sourceEm >= 0);
    // Each element takes at least its 4-byte length word, so a count of 1000 with fewer than 4000
    // bytes left is refused before any element is read.
    in.require(size_t{header.elementCount} * kMinElementRecord <= in.remaining());
    return header;
}

// Only the bits in kSlotCodeMask are tested. A slot at or past kMaxSlotCount passes just when it
// is the guideline code.
bool IsStoredCode(uint16_t code) {
    const uint16_t slot = code & kSlotCodeMask;
    return slot < kMaxSlotCount || slot == kGuidelineCode;
}

/// Reads an element's matrix as the matrix code would hold it: unknown flag bits and floats that
/// are not finite are refused, and the flags are rebuilt from the elements, since the code behind
/// takes them as given.
template <class E>
void ReadElementMatrix(const ByteReader& in, std::span<const uint8_t> element, E& into) {
    constexpr size_t kMatrixOffset = offsetof(E, matrixFlags);
    // This reader covers the matrix bytes alone and raises the caller's failure code, so a bad
    // matrix is reported like any other damage to the record.
    ByteReader stored(element.subspan(kMatrixOffset, kAffineMatrixStoredSize), in.failureCode());
    // The flags are read through a temporary copy of the reader, which leaves `stored` at the
    // start of the matrix for ReadAffineMatrix.
    const uint16_t flags = ByteReader(stored).u16();
    stored.require((flags & ~kKnownMatrixFlagBits) == 0);
    const AffineMatrix m = ReadAffineMatrix(stored);
    if (m.IsFloat()) {
        for (int e = 0; e < kMatrixElementCount; ++e)
            in.require(std::isfinite(m.FloatAt(static_cast<MatrixElement>(e))));
    }
    SetElementMatrix(into, m);
}

/// The bits must cover what the description says they hold.
void ValidateImageBits(const ByteReader& in, const StoredBitmap& bitmap, uint32_t bitsLength) {
    // Without bits there is nothing for the description to cover.
    if (bitsLength == 0) return;
    in.require(bitmap.planes == 1 && bitmap.bitsPerPixel == 1);
    in.require(bitmap.width > 0 && bitmap.height > 0 && bitmap.bytesPerRow > 0);
    // A row needs its width rounded up to whole bytes: 9 pixels at one bit each need (9 + 7) / 8 =
    // 2. Longer rows are accepted.
    in.require(bitmap.bytesPerRow >= (bitmap.width + 7) / 8);
    // Both factors are known to be positive here, so the casts to unsigned keep their values. 10
    // rows of 4 bytes need at least 40 bytes of bits; spare bytes at the end are allowed.
    in.require(uint32_t(bitmap.bytesPerRow) * uint32_t(bitmap.height) <= bitsLength);
}

/// A length that must fit one handle, followed by that many bytes and the padding.
std::span<const uint8_t> ReadPadded(ByteReader& in, uint32_t length) {
    // The limit is tested first because the callers copy these bytes into a single handle.
    in.require(length <= kMaxHandleSize);
    const std::span<const uint8_t> bytes = in.bytes(length);
    in.skip(Padding(length));
    return bytes;
}

MemHandle ReadPath(ByteReader& in, std::span<const uint8_t> bytes) {
    ByteReader record(bytes, in.failureCode());
    // The header must be there in full before the point count is read out of it.
    record.require(bytes.size() >= kPathHeaderSize);
    record.seek(offsetof(PathHeader, pointCount));
    const uint16_t points = record.u16();
    // The size must match the point count exactly, neither short nor long, since PathPoints later
    // trusts the count stored in the header.
    record.require(bytes.size() == kPathHeaderSize + size_t{points} * kPathPointSize);
    const MemHandle path = NewHandleFromData(bytes);
    // The path's own flags start clear, and each point keeps only the bits in kStoredPointFlags,
    // so state that belonged to the source character is not taken over.
    Handle<PathHeader>(path)->flags = {};
    for (PathPoint& point : PathPoints(path)) point.flags = point.flags & kStoredPointFlags;
    return path;
}

MemHandle ReadPart(ByteReader& in, std::span<const uint8_t> bytes) {
    // The exact size is checked before the memcpy, which fills the whole struct from these bytes.
    in.require(bytes.size() == kPartElementSize);
    PartElement part;
    std::memcpy(&part, bytes.data(), sizeof part);
    // The memcpy brought in the matrix unchecked; this replaces it by the validated one.
    ReadElementMatrix(in, bytes, part);
    // The code must be one that a font can have, but the character need not exist: the walks over
    // parts pass over a missing one.
    in.require(IsStoredCode(part.code));
    part.flags = {};
    return NewHandleFromData({reinterpret_cast<const uint8_t*>(&part), sizeof part});
}

MemHandle ReadImage(ByteReader& in, std::span<const uint8_t> bytes) {
    in.require(bytes.size() == kImageElementSize);
    ImageElement image;
    std::memcpy(&image, bytes.data(), sizeof image);
    ReadElementMatrix(in, bytes, image);
    // ReadElement has already moved `in` past the image record and its padding, so the next word
    // is the length of the bits.
    const std::span<const uint8_t> bits = ReadPadded(in, in.u32());
    ValidateImageBits(in, image.bitmap, static_cast<uint32_t>(bits.size()));
    // Handle and pointer values in a record mean nothing in this process. They are cleared before
    // the element is made, so none of them is ever followed or freed.
    image.flags = {};
    image.bits = {};
    image.rendering = {};
    std::memset(image.bitmap.bitsPointer, 0, sizeof image.bitmap.bitsPointer);
    // Owns the new element until the release below, so it is freed if making the handle for the
    // bits fails.
    OwnedHandle<> element(
        NewHandleFromData({reinterpret_cast<const uint8_t*>(&image), sizeof image}));
    if (!bits.empty()) {
        const MemHandle own = NewHandleFromData(bits);
        Handle<ImageElement>(element.raw())->bits = own;
    }
    return element.release();
}

/// One element record, or null for a record of length 0 (no element).
MemHandle ReadElement(ByteReader& in) {
    const uint32_t length = in.u32();
    // With length 0 there is no padding either, so `in` already stands at the next element.
    if (length == 0) return {};
    const std::span<const uint8_t> bytes = ReadPadded(in, length);
    // The length is at least 1 here, so the kind byte exists. It is checked as a plain number
    // before it is cast to the enum.
    const uint8_t kind = bytes[0];
    if (!IsKnownElementKind(kind)) Failure(Message::BadItemType);
    switch (static_cast<ElementKind>(kind)) {
        case ElementKind::OpenPath:
        case ElementKind::ClosedPath:
            return ReadPath(in, bytes);
        case ElementKind::Part:
            return ReadPart(in, bytes);
        case ElementKind::Image:
            return ReadImage(in, bytes);
    }
    Failure(Message::BadItemType);
}

// --- Rescaling between ems --------------------------------------------------------------------

/// Font units keep their 16-bit width, as the stored coordinates do.
int16_t ScaleUnits(int16_t v, int32_t to, int32_t from) {
    // The result is v × to / from, rounded: going from an em of 1000 to one of 2048, 500 becomes
    // 1024.
    return MulDivRound16(v, static_cast<int16_t>(to), static_cast<int16_t>(from));
}

void ScalePoint(FontPoint& p, int32_t to, int32_t from) {
    p.x = ScaleUnits(p.x, to, from);
    p.y = ScaleUnits(p.y, to, from);
}

void ScaleRect(FontRect& r, int32_t to, int32_t from) {
    r.left = ScaleUnits(r.left, to, from);
    r.top = ScaleUnits(r.top, to, from);
    r.right = ScaleUnits(r.right, to, from);
    r.bottom = ScaleUnits(r.bottom, to, from);
}

/// The translation of a matrix is in font units, so it scales with them; the linear part maps
/// between units that both scale, and stays.
template <class E>
void ScaleTranslation(E& element, int32_t to, int32_t from) {
    AffineMatrix m = GetElementMatrix(element);
    for (const MatrixElement e : {MatrixElement::Tx, MatrixElement::Ty}) {
        if (m.IsFloat()) {
            const float value = m.FloatAt(e) * static_cast<float>(to) / static_cast<float>(from);
            // The product can overflow to infinity for a huge translation. The old value then
            // stays, because a matrix must hold finite numbers, as ReadElementMatrix also demands.
            if (std::isfinite(value)) m.SetFloat(e, value);
        } else {
            // Scaling the raw value scales the number it stands for, as the ratio of the ems has
            // no unit.
            m.SetFixed(e, Fixed::FromRaw(LongMulDiv(m.FixedAt(e).raw(), to, from)));
        }
    }
    // A translation that scales to 0 changes which elements are non-zero.
    UpdateMatrixFlags(m);
    SetElementMatrix(element, m);
}

// Changes the character in place. `from` must not be 0; DeserializeChar calls this only when both
// ems are positive and differ.
void RescaleChar(CharHandle ch, int32_t to, int32_t from) {
    ch->width = ScaleUnits(ch->width, to, from);
    if (ch->basepoint != 0) {
        FontPoint base = UnpackPoint(ch->basepoint);
        ScalePoint(base, to, from);
        ch->basepoint = PackPoint(base);
    }
    for (const MemHandle element : CharElements(ch)) {
        switch (GetElementKind(element)) {
            case ElementKind::OpenPath:
            case ElementKind::ClosedPath:
                // The point and both its handles scale by the same ratio, so the curve keeps its
                // shape up to rounding.
                for (PathPoint& point : PathPoints(element)) {
                    ScalePoint(point.pos, to, from);
                    ScalePoint(point.in, to, from);
                    ScalePoint(point.out, to, from);
                }
                break;
            case ElementKind::Image: {
                ImageElement& image = *Handle<ImageElement>(element);
                ScaleRect(image.placement, to, from);
                ScaleTranslation(image, to, from);
                break;
            }
            case ElementKind::Part: {
                PartElement& part = *Handle<PartElement>(element);
                ScaleRect(part.cachedBounds, to, from);
                ScaleTranslation(part, to, from);
                break;
            }
        }
    }
}

}  // namespace

void SerializeChar(CharHandle ch, ByteWriter& out) {
    // Must come before the header, which stores the element count: paths deleted later would leave
    // the count higher than the number of records that follow.
    PurgeEmptyPaths(ch);
    WriteHeader(*ch, out);
    for (uint16_t i = 0; i < ch->elementCount; ++i) WriteElement(CharElement(ch, i), out);
}

std::vector<uint8_t> SerializeChar(CharHandle ch) {
    ByteWriter out;
    SerializeChar(ch, out);
    return out.take();
}

CharHandle DeserializeChar(FontHandle font, ByteReader& in) {
    const StoredHeader header = ReadHeader(in);
    // Made without a font and unlinked, so the failure path below can free it without touching any
    // chain.
    const CharHandle ch = NewChar({}, 0);
    try {
        Character& c = *ch;
        c.font = font;
        c.flags = Flags<CharFlag>::FromBits(header.flags);
        c.width = header.width;
        c.strokeWidth = header.strokeWidth;
        c.fillGray = header.fillGray;
        c.strokeGray = header.strokeGray;
        c.basepoint = header.basepoint;
        c.unicode = header.unicode;
        // The record's em is used from the header below; the new character's own coordinates are
        // in the units of its font.
        c.sourceEm = 0;
        for (uint16_t i = 0; i < header.elementCount; ++i) {
            // The element has one owner at each step: this wrapper until AppendElement has
            // succeeded, then the character. If appending throws, the wrapper frees it; without
            // the release afterwards it would be freed twice.
            OwnedHandle<> element(ReadElement(in));
            // An empty record adds nothing, so the character may end up with fewer elements than
            // the header announced.
            if (!element) continue;
            AppendElement(ch, element.raw());
            element.release();
        }
        // Without a font the em counts as 0 and the coordinates stay as stored.
        const int32_t em = font ? font->em : 0;
        if (header.sourceEm != 0 && em > 0 && header.sourceEm != em) {
            RescaleChar(ch, em, header.sourceEm);
        }
    } catch (...) {
        // Also frees the elements appended so far.
        UnlinkAndFreeChar({}, ch);
        throw;
    }
    return ch;
}

void RestoreCharFromSnapshot(CharHandle ch, std::span<const uint8_t> snapshot) {
    ByteReader in(snapshot, Message::CannotDoOperation);
    // The snapshot is first built into a complete separate character. If it is damaged,
    // DeserializeChar throws and cleans up before `ch` has been touched.
    const CharHandle temp = DeserializeChar(ch->font, in);
    const uint16_t newCount = temp->elementCount;
    const uint16_t oldCount = ch->elementCount;
    // Only growth is done here: going from 3 elements to 5 needs room for two more handles.
    // Shrinking has to wait until the old elements are disposed of, since their handles sit in the
    // space to be cut off.
    try {
        // Room for the new element handles first, so that nothing is lost if it fails.
        if (newCount > oldCount)
            SetHandleSize(ch.raw(), sizeof(Character) + uint32_t{newCount} * sizeof(MemHandle));
    } catch (...) {
        UnlinkAndFreeChar({}, temp);
        throw;
    }
    // The old contents are gone from here on, so every step that must be able to fail without harm
    // comes before this line.
    for (const MemHandle element : CharElements(ch)) DisposeElement(element);
    const Character t = *temp;
    // Copies the handles and not the elements. Until the count of `temp` is set to 0 below, both
    // characters refer to the same elements.
    std::memcpy(DerefHandle(ch.raw()) + sizeof(Character),
                DerefHandle(temp.raw()) + sizeof(Character),
                uint32_t{newCount} * sizeof(MemHandle));
    Character& c = *ch;
    c.elementCount = newCount;
    c.width = t.width;
    c.strokeWidth = t.strokeWidth;
    c.fillGray = t.fillGray;
    c.strokeGray = t.strokeGray;
    c.sourceEm = t.sourceEm;
    c.basepoint = t.basepoint;
    c.unicode = t.unicode;
    // Bits 28 to 31 stay as they are in `ch`, the persistent bits come from the snapshot, and the
    // rest are cleared.
    c.flags = Flags<CharFlag>::FromBits((c.flags.bits() & kStateBitsKeptOnRestore) |
                                        (t.flags.bits() & kPersistentCharFlagBits));
    // Cuts off the unused handles when the snapshot has fewer elements: going from 5 to 3 drops
    // the last two. After a growth the size is already right.
    SetHandleSize(ch.raw(), sizeof(Character) + uint32_t{newCount} * sizeof(MemHandle));
    // The elements now belong to `ch`. With the count at 0, freeing `temp` releases only the
    // character and not the elements.
    temp->elementCount = 0;
    UnlinkAndFreeChar({}, temp);
}

std::vector<uint8_t> BuildClipboardBlock(std::span<const CharHandle> chars) {
    ByteWriter out;
    // The records follow the count with nothing between them; each one's end is found from its own
    // count and lengths.
    out.u16(static_cast<uint16_t>(chars.size()));
    for (const CharHandle ch : chars) SerializeChar(ch, out);
    return out.take();
}

std::vector<CharHandle> ReadClipboardBlock(FontHandle font, std::span<const uint8_t> block) {
    ByteReader in(block, Message::CannotPasteCharacter);
    const size_t count = in.count16(kSerializedCharHeaderSize);
    std::vector<CharHandle> chars;
    // Room is reserved first so that push_back need not allocate, which could fail and lose a
    // character that was just made.
    chars.reserve(count);
    try {
        for (size_t i = 0; i < count; ++i) chars.push_back(DeserializeChar(font, in));
    } catch (...) {
        // Frees the characters finished so far; the one that failed was already freed by
        // DeserializeChar.
        for (const CharHandle ch : chars) UnlinkAndFreeChar({}, ch);
        throw;
    }
    return chars;
}

}  // namespace vm
