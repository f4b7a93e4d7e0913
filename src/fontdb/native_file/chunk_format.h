// The chunk layout of the native font file.
//
// All numbers are little-endian. A file is a run of chunks, each an 8-byte header (tag, id, data
// length) and the data, ended by an end chunk. The first chunk is the signature.
#pragma once

#include <cstdint>

namespace vm {

struct ChunkHeader {
    uint16_t tag;
    uint16_t id;
    uint32_t length;
};

inline constexpr uint32_t kChunkHeaderSize = 8;

enum class ChunkTag : uint16_t {
    /// With its id, the four bytes "VLM" and a NUL.
    Signature = 0x4C56,
    FontRecord = 0x3333,
    FontStrings = 0x7700,
    GlyphNames = 0x7711,
    /// The id is the code (kBackgroundBit for the background plane, kGuidelineCode the guides).
    Character = 0x4444,
    /// The id is the pixel size (0 for the screen strike).
    Strike = 0x5555,
    End = 0x2222,
};

inline constexpr uint16_t kSignatureId = 0x004D;
inline constexpr uint32_t kSignatureSize = 40;
inline constexpr char kSignatureTemplate[] = "II Vellumetrica DB vers:%d";
inline constexpr int kFileVersion = 101;
inline constexpr uint32_t kEndChunkSize = 20;

/// The ids of the font-level records (tag FontRecord). The ones marked old were written by earlier
/// versions and are still read.
enum class FontRecordId : uint16_t {
    Info = 0,
    Kerning = 1,
    OldNotice = 2,
    Guides = 5,
    OldStrike24 = 6,
    Hints = 10,
    BlueValues = 12,
    OldFamilyName = 15,
    StandardStems = 16,
    OldFullName = 17,
    OldOS2AndExtra = 18,
    OS2 = 19,
    Extra = 20,
};

/// The pixel size of the strike in an old OldStrike24 record.
inline constexpr uint16_t kOldStrikePixelSize = 24;

/// The font information record.
inline constexpr uint32_t kFontInfoSize = 58;
inline constexpr uint16_t kFontInfoVersion = 101;
inline constexpr uint16_t kOldFontInfoVersion = 100;

/// The old combined record: 6 leading bytes, the OS/2 record, then the extra values.
inline constexpr uint32_t kOldOS2Offset = 6;
inline constexpr uint32_t kOldExtraOffset = 84;

/// The standard stems record holds a count (2) and that many vertical, then horizontal stems.
inline constexpr uint16_t kStoredStemCount = 2;

/// The font strings whose old records are still read (their place in the font's string list).
inline constexpr int kFullNameString = 0;
inline constexpr int kFamilyNameString = 1;
inline constexpr int kNoticeString = 4;

/// Guides further out than this are pulled in to kGuideClampValue when read.
inline constexpr int16_t kGuideClampLimit = -16384;
inline constexpr int16_t kGuideClampValue = -16383;

}  // namespace vm
