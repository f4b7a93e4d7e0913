#include "output/truetype/generate_truetype.h"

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

}  // namespace

std::filesystem::path TrueTypeFilePath(FontHandle font) {
    return std::filesystem::path(GetFontPath(font)).replace_extension(".TTF");
}

SfntImage BuildTrueTypeImage(FontHandle font, uint32_t flags) {
    if (font->em < kMinEm || font->em > kMaxEm) Failure(Message::TrueTypeEmOutOfRange);
    if (!font->os2) InitOS2Defaults(font);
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
