/*
 * Builds a Windows font module in memory and writes it to disk in one go. The order is a fixed
 * head, the resource table, the name tables, the font directory, one font resource per size and a
 * name table resource. Positions are not yet known when the resource table is written, so it holds
 * zeros and reports where they are, and each is patched once its resource lands. The table counts
 * in 16-byte units, so the buffer is aligned before each resource. The module header's own fields
 * are patched last.
 */
#include "output/fon/fon_writer.h"

#include <string>

#include "fontdb/font_names.h"
#include "fontdb/strike_list.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "output/fon/fnt_resource.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "resources/resources.h"

namespace vm {
namespace {

// The 128 bytes before the module header and the header's own 64; the resource table follows
// directly.
constexpr size_t kModuleHeadBytes = 192;
constexpr size_t kNameTableBytes = 32;
constexpr size_t kNeHeader = 128;
// Must remain 1 shifted left by the alignment shift, since readers multiply the table's offsets by
// that power of two.
constexpr uint32_t kUnit = 16;
constexpr uint16_t kAlignmentShift = 4;
constexpr char kFonExtension[] = ".FON";

// Fields of the module header, from its start.
constexpr size_t kNeEntryTable = 0x04;
constexpr size_t kNeFlags = 0x0C;
constexpr size_t kNeNonResidentSize = 0x20;
constexpr size_t kNeResidentNames = 0x26;
constexpr size_t kNeModuleRefs = 0x28;
constexpr size_t kNeImportedNames = 0x2A;
constexpr size_t kNeNonResidentOffset = 0x2C;
constexpr size_t kNeExpectedVersion = 0x3E;
constexpr uint16_t kLibraryModuleFlags = 0x8300;
constexpr uint16_t kWindowsVersion = 0x0300;

// The high bit marks a type or an id as a number; without it the value would be taken as the
// offset of a name string.
constexpr uint16_t kFontDirectoryType = 0x8007;
constexpr uint16_t kFontType = 0x8008;
constexpr uint16_t kNameTableType = 0x800F;
constexpr uint16_t kDirectoryFlags = 0x0C50;
constexpr uint16_t kFontFlags = 0x1C30;
constexpr uint16_t kFirstOrdinalId = 0x8001;
constexpr uint16_t kFontIdBase = 0x8000;
constexpr uint16_t kNameTableUnits = kNameTableBytes / kUnit;

constexpr char kResidentName[] = "FONTS";
// These 20 characters and a face name of at most 235 make 255, the most that the description's
// length byte can hold.
constexpr char kDescriptionHead[] = "FONTRES 100,96,96 : ";
constexpr int32_t kProgressPerFont = 276;
constexpr int32_t kProgressFixed = 8;

// Loads a ready-made block and insists on its exact size, because the offsets computed and patched
// later assume it.
std::span<const uint8_t> FixedPart(DataTableId id, size_t bytes) {
    const auto part = LoadAppResource(ResourceType::Data, static_cast<int16_t>(id));
    if (!part || part->size() != bytes) Failure(Message::ResourceNotLoaded);
    return *part;
}

struct SizedStrike {
    uint16_t pixelSize = 0;
    MemHandle strike;
};

// Finds the strike for each requested size and keeps the order of the request. Sizes of zero or
// less and sizes without a strike are passed over; a size named twice is found twice. It fails
// when nothing at all is left.
std::vector<SizedStrike> StrikesFor(FontHandle font, std::span<const int16_t> sizes) {
    std::vector<SizedStrike> found;
    for (const int16_t size : sizes) {
        if (size <= 0) continue;
        for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next)
            if (StrikeNodeHandle(at)->pixelSize == size) {
                found.push_back({static_cast<uint16_t>(size), StrikeNodeHandle(at)->strike});
                // The first strike of that size in the list is taken.
                break;
            }
    }
    if (found.empty()) Failure(Message::NeedBitmapSize);
    return found;
}

// Drops any remainder, so it suits aligned offsets; lengths go through the version that rounds up,
// where 33 bytes become 3 units.
uint16_t Units(size_t offset) { return static_cast<uint16_t>(offset / kUnit); }
uint16_t UnitsRoundedUp(size_t bytes) { return static_cast<uint16_t>((bytes + kUnit - 1) / kUnit); }

/// Where the resource table keeps the offset and length of each resource.
struct ResourceSlots {
    // Buffer positions of the offset words. Each length word follows 2 bytes later.
    size_t directory = 0;
    std::vector<size_t> fonts;
    size_t nameTable = 0;
};

// Writes the three resource types with zeros for offsets still unknown, and for the fonts' lengths
// as well. The returned positions must all be patched before the file is complete.
ResourceSlots WriteResourceTable(ByteWriter& out, size_t count, size_t faceLength) {
    ResourceSlots slots;
    out.u16(kAlignmentShift);
    out.u16(kFontDirectoryType);
    out.u16(1);
    out.u32(0);
    slots.directory = out.size();
    out.u16(0);
    // The directory's length is known now: a count, then per font its ordinal, its entry, an
    // empty device name and the face name.
    out.u16(UnitsRoundedUp(2 + count * (2 + kFntDirectoryPartBytes + 4 + 1 + faceLength + 1)));
    out.u16(kDirectoryFlags);
    out.u16(kFirstOrdinalId);
    out.u32(0);
    out.u16(kFontType);
    out.u16(static_cast<uint16_t>(count));
    out.u32(0);
    for (size_t i = 0; i < count; ++i) {
        // Recorded before the two zero words, so that it points at the offset.
        slots.fonts.push_back(out.size());
        out.u16(0);
        out.u16(0);
        out.u16(kFontFlags);
        // Ids count from 1, in step with the ordinals in the font directory.
        out.u16(static_cast<uint16_t>(kFontIdBase + i + 1));
        out.u32(0);
    }
    out.u16(kNameTableType);
    out.u16(1);
    out.u32(0);
    slots.nameTable = out.size();
    out.u16(0);
    out.u16(kNameTableUnits);
    out.u16(kFontFlags);
    out.u16(kFirstOrdinalId);
    out.u32(0);
    out.u16(0);  // end of the types
    return slots;
}

// Writes the module name, the empty entry table and the description back to back. The caller
// computes their positions from these exact sizes instead of receiving them: the first table takes
// 1 + 5 + 2 + 1 = 9 bytes, the entry table 2.
void WriteNameTables(ByteWriter& out, const std::string& face, size_t& nonResidentSize) {
    out.u8(static_cast<uint8_t>(sizeof kResidentName - 1));
    out.append(std::string_view(kResidentName));
    out.u16(0);  // ordinal
    out.u8(0);
    out.u16(0);  // the entry table: empty
    const std::string description = kDescriptionHead + face;
    // The size reported includes the length byte, the ordinal and the closing zero.
    const size_t start = out.size();
    out.u8(static_cast<uint8_t>(description.size()));
    out.append(description);
    out.u16(0);
    out.u8(0);
    nonResidentSize = out.size() - start;
}

// Its length must equal the one the resource table has already stated. Two fonts with a face name
// of 4 letters take 2 + 2 · (2 + 109 + 4 + 1 + 4 + 1) = 244 bytes, or 16 units.
void WriteDirectory(ByteWriter& out, const std::vector<std::vector<uint8_t>>& fonts,
                    const std::string& face) {
    out.u16(static_cast<uint16_t>(fonts.size()));
    for (size_t i = 0; i < fonts.size(); ++i) {
        out.u16(static_cast<uint16_t>(i + 1));
        // Repeats the start of the finished resource, so directory and resource cannot disagree.
        out.append(std::span<const uint8_t>(fonts[i]).first(kFntDirectoryPartBytes));
        out.zeros(4);
        out.u8(0);  // no device name
        out.append(face);
        out.u8(0);
    }
}

}  // namespace

// Returns the finished file image. A failure at any step discards the buffer, and no file has been
// touched by then.
std::vector<uint8_t> BuildFonFile(FontHandle font, std::span<const int16_t> sizes) {
    const std::span<const uint8_t> head = FixedPart(DataTableId::FonModuleHead, kModuleHeadBytes);
    const std::span<const uint8_t> names = FixedPart(DataTableId::FonNameTable, kNameTableBytes);
    const std::vector<SizedStrike> strikes = StrikesFor(font, sizes);
    const std::string face = FntFaceName(font);
    const size_t n = strikes.size();

    ByteWriter out;
    out.append(head);
    const ResourceSlots slots = WriteResourceTable(out, n, face.size());
    const size_t residentNames = out.size();
    size_t nonResidentSize = 0;
    WriteNameTables(out, face, nonResidentSize);
    // Skips the module name table (9 bytes) and the entry table (2) to reach the description.
    const size_t nonResident = residentNames + 9 + 2;
    out.align(kUnit);

    std::vector<std::vector<uint8_t>> fonts;
    for (const SizedStrike& s : strikes) {
        // The resources are built before the directory is written, because it copies the beginning
        // of each, yet they are appended after it.
        fonts.push_back(BuildFntResource(font, s.strike, s.pixelSize));
        AdvanceProgress(kProgressPerFont);
    }
    out.patchU16(slots.directory, Units(out.size()));
    WriteDirectory(out, fonts, face);
    out.align(kUnit);
    for (size_t i = 0; i < n; ++i) {
        // Checked ahead of each resource and once more after the last, before the offset is
        // reduced to a 16-bit count of units.
        if (out.size() > kMaxFonBytes) Failure(Message::FonTooLarge);
        out.patchU16(slots.fonts[i], Units(out.size()));
        out.patchU16(slots.fonts[i] + 2, UnitsRoundedUp(fonts[i].size()));
        out.append(fonts[i]);
        // The next resource must start on a unit boundary, or its offset would be rounded down
        // into this one.
        out.align(kUnit);
    }
    if (out.size() > kMaxFonBytes) Failure(Message::FonTooLarge);
    out.patchU16(slots.nameTable, Units(out.size()));
    out.append(names);

    // Most header fields count from the module header, not from the start of the file. With one
    // font the resource table takes 64 bytes, so the names start at 192 + 64 = 256 and the field
    // holds 128.
    const auto fromHeader = [](size_t fileOffset) {
        return static_cast<uint16_t>(fileOffset - kNeHeader);
    };
    out.patchU16(kNeHeader + kNeEntryTable, fromHeader(residentNames + 9));
    out.patchU16(kNeHeader + kNeFlags, kLibraryModuleFlags);
    out.patchU16(kNeHeader + kNeNonResidentSize, static_cast<uint16_t>(nonResidentSize));
    out.patchU16(kNeHeader + kNeResidentNames, fromHeader(residentNames));
    // No module references or imported names are written, so both fields are given the position of
    // the entry table.
    out.patchU16(kNeHeader + kNeModuleRefs, fromHeader(residentNames + 9));
    out.patchU16(kNeHeader + kNeImportedNames, fromHeader(residentNames + 9));
    // This field counts from the start of the file and therefore bypasses the conversion.
    out.patchU32(kNeHeader + kNeNonResidentOffset, static_cast<uint32_t>(nonResident));
    out.patchU16(kNeHeader + kNeExpectedVersion, kWindowsVersion);
    return out.take();
}

// Runs building and writing under one failure frame, whose second callback shows the failure
// together with the path.
bool WriteFonFile(FontHandle font, const std::filesystem::path& path,
                  std::span<const int16_t> sizes) {
    return RunUnderFailureFrame(
        [&] {
            const ProgressScope progress(
                false, kProgressPerFont * static_cast<int32_t>(sizes.size()) + kProgressFixed);
            SetProgressTitle(ProgressTitle::GeneratingWindowsFon);
            // The whole image is ready before the file is opened, so a missing strike or an
            // oversized font leaves an existing file alone.
            const std::vector<uint8_t> bytes = BuildFonFile(font, sizes);
            AtomicFile file(path);
            if (!file.ok()) Failure(Message::CannotCreateFile);
            if (!file.write(bytes) || !file.commit()) Failure(Message::CannotWriteDisk);
        },
        [&](const FailureError& failure) {
            ShowFailure(failure, Caption::GeneratingWindowsFon, PathToCp1252(path));
        });
}

std::filesystem::path FonPathFor(FontHandle font) {
    std::filesystem::path path = GetFontPath(font);
    path.replace_extension(kFonExtension);
    return path;
}

bool GenerateFonFile(FontHandle font, std::span<const int16_t> sizes) {
    return WriteFonFile(font, FonPathFor(font), sizes);
}

}  // namespace vm
