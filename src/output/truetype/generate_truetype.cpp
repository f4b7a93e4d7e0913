#include "output/truetype/generate_truetype.h"

#include "fontdb/character.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/os2_record.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/progress.h"
#include "foundation/wait_cursor.h"
#include "output/truetype/byte_order.h"
#include "output/truetype/truetype_build.h"
#include "platform/atomic_file.h"

namespace vm {
namespace {

constexpr int32_t kMinEm = 16;
constexpr int32_t kMaxEm = 16384;
constexpr int32_t kFixedProgressSteps = 40;
constexpr int32_t kProgressStep = 10;
/// Four glyphs are made before the characters.
constexpr int32_t kFixedGlyphs = 4;

/// Brings the parts' cached bounds and every character's bounds cache up to date. The glyph
/// analysis takes a composite's extent from them only while they are valid, so without this a
/// font read from its file, where no cache is valid yet, would be hinted otherwise than the same
/// font once its characters were drawn.
void RefreshAllCharBounds(FontHandle font) {
    RefreshAllPartBounds(font, false);
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (!ch) continue;
        FontRect bounds;
        GetCharBounds(ch.get(), bounds, BoundsFlag::EmptyFirst);
    }
}

}  // namespace

std::filesystem::path TrueTypeFilePath(FontHandle font) {
    return std::filesystem::path(GetFontPath(font)).replace_extension(".TTF");
}

SfntImage BuildTrueTypeImage(FontHandle font, uint32_t flags) {
    if (font->em < kMinEm || font->em > kMaxEm) Failure(Message::TrueTypeEmOutOfRange);
    if (!font->os2) InitOS2Defaults(font);
    RefreshAllCharBounds(font);
    TTBuild b(font, flags);
    AddHeadTable(b);
    AddHheaTable(b);
    AddMaxpTable(b);
    AddNameTable(b);
    AdvanceProgress(kProgressStep);
    BuildGlyphTables(b);
    AddOS2Table(b);
    AddPcltTable(b);
    AddHdmxTable(b);
    AddKernTable(b);
    AdvanceProgress(kProgressStep);
    SortSfntDirectory(b.image);
    SwapTrueTypeTables(b.image, SwapDirection::HostToFile);
    WriteSfntChecksums(b.image);
    AdvanceProgress(kProgressStep);
    return std::move(b.image);
}

void GenerateTrueTypeFont(FontHandle font, uint32_t flags) {
    const WaitCursor wait;
    const ProgressScope progress(false,
                                 int32_t{font->slotCount} + kFixedGlyphs + kFixedProgressSteps);
    SetProgressTitle(ProgressTitle::GeneratingTrueTypeFont);
    SfntImage image = BuildTrueTypeImage(font, flags);
    if (flags & static_cast<uint32_t>(TTWriterFlag::Generating)) {
        const std::filesystem::path path = TrueTypeFilePath(font);
        AtomicFile file(path);
        if (!file.ok() || !file.write(image.bytes()) || !file.commit()) {
            SetFailureFileName(path);
            Failure(Message::CannotCreateFile);
        }
    }
    image.Free();
    AdvanceProgress(kProgressStep);
}

}  // namespace vm
