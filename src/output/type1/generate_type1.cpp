/*
 * Runs a font through the Type 1 writer, slot by slot in code order, and builds its metrics and
 * template files beside it. GeneratePostScriptFont prepares the stream, progress and path;
 * WriteFontFiles makes the pass. One OutputStream serves both the font file and the AFM file,
 * switched between them section by section. The AFM character metrics follow the glyph loop
 * because they use the bounds gathered there. No old file is replaced until the closing CommitAll.
 */
#include "output/type1/generate_type1.h"

#include <memory>
#include <optional>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/progress.h"
#include "foundation/wait_cursor.h"
#include "hinting/font_metrics.h"
#include "output/metrics/afm_writer.h"
#include "output/metrics/pfm_writer.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/postscript_names.h"
#include "output/postscript/template_values.h"
#include "output/type1/type1_writer.h"
#include "platform/atomic_file.h"

namespace vm {
namespace {

constexpr size_t kPcNameLength = 8;
// Covers the four advances of kProgressStep that follow the glyph loop: 4 * 10 = 40.
constexpr int32_t kFixedProgressSteps = 40;
constexpr int32_t kProgressStep = 10;

/// The files of one generation, committed together at the end.
class OutputFiles {
public:
    // The reference stays valid while more files are added: the vector holds pointers, so its
    // growth does not move the AtomicFile objects.
    AtomicFile& Create(const std::filesystem::path& path) {
        files_.push_back(std::make_unique<AtomicFile>(path));
        AtomicFile& file = *files_.back();
        if (!file.ok()) Fail(path);
        return file;
    }
    /// The font file, made first, replaces its old copy last: should a rename fail, the old
    /// font file is still there.
    void CommitAll() {
        // A folder in a file's place would stop its rename halfway through the set; it is
        // found before any old file is replaced.
        for (const std::unique_ptr<AtomicFile>& file : files_) {
            // With the error_code overload a failed query does not throw; it reads as "not a
            // directory" and is left for commit to settle.
            std::error_code ignored;
            if (std::filesystem::is_directory(file->target(), ignored)) Fail(file->target());
        }
        for (const std::unique_ptr<AtomicFile>& file : files_) file->startFlush();
        // For the PC form the order is .INF, .CFG, .PFM, .AFM, .PFB.
        for (auto file = files_.rbegin(); file != files_.rend(); ++file)
            if (!(*file)->commit()) Fail((*file)->target());
    }

private:
    [[noreturn]] static void Fail(const std::filesystem::path& path) {
        SetFailureFileName(path);
        Failure(Message::CannotCreateFile);
    }
    std::vector<std::unique_ptr<AtomicFile>> files_;
};

// Takes the path by value, so the caller's copy keeps its extension.
std::filesystem::path WithExtension(std::filesystem::path path, const char* extension) {
    return path.replace_extension(extension);
}

void WriteBytesFile(OutputFiles& files, const std::filesystem::path& path,
                    const std::vector<uint8_t>& bytes) {
    AtomicFile& file = files.Create(path);
    if (!file.write(bytes)) {
        SetFailureFileName(path);
        Failure(Message::CannotCreateFile);
    }
}

// Uses a stream of its own, so the target and settings of the font's stream are not disturbed; it
// is flushed before CommitAll can run.
void WriteTemplateFile(OutputFiles& files, const std::filesystem::path& path, StringListId list,
                       FontHandle font) {
    AtomicFile& file = files.Create(path);
    OutputStream out(OutputMode::PcFile);
    out.SetFile(&file);
    ExpandTemplate(list, font, out);
    out.Flush();
}

}  // namespace

std::filesystem::path Type1FontFilePath(FontHandle font, Type1FileForm form) {
    const std::filesystem::path fontPath = GetFontPath(font);
    if (form == Type1FileForm::Unix) return WithExtension(fontPath, ".NXT");
    std::filesystem::path folder = fontPath.parent_path();
    // A bare file name has no parent path; the current folder stands in.
    if (folder.empty()) folder = std::filesystem::current_path();
    return folder / (OutputFilePrefix(font, kPcNameLength) + ".PFB");
}

void GeneratePostScriptFont(FontHandle font, Type1FileForm form) {
    OutputStream out(form == Type1FileForm::Pc ? OutputMode::PcFile : OutputMode::UnixFile);
    out.form = CharStringForm::Type1;
    out.writeCompanions = true;
    const WaitCursor wait;
    // The glyph loop takes one step a slot, used or not. With 256 slots the total is 2 * 256 + 40
    // = 552.
    const ProgressScope progress(false, 2 * int32_t{font->slotCount} + kFixedProgressSteps);
    SetProgressTitle(ProgressTitle::GeneratingType1Font);
    PrepareFontMetrics(font);
    const std::filesystem::path path = Type1FontFilePath(font, form);
    WriteFontFiles(font, path, out);
}

void WriteFontFiles(FontHandle font, const std::filesystem::path& path, OutputStream& out) {
    // In printer mode no file is created: the stream gets a null target, `path` goes unused and
    // CommitAll has nothing to do.
    const bool toFiles = out.mode() != OutputMode::Printer;
    const bool companions = toFiles && out.writeCompanions;
    OutputFiles files;
    AtomicFile* fontFile = nullptr;
    AtomicFile* afmFile = nullptr;
    if (toFiles) {
        // Must stay the first Create, since CommitAll works backwards and the font file has to
        // come last.
        fontFile = &files.Create(path);
        if (companions) afmFile = &files.Create(WithExtension(path, ".AFM"));
    }
    // Lends the stream to the AFM file for one section. The flush precedes the switch back, so
    // that AFM text cannot end up in the font file. Call it only when companions is true;
    // otherwise afmFile is null.
    const auto toAfm = [&](auto write) {
        out.SetFile(afmFile);
        write(font, out);
        out.Flush();
        out.SetFile(fontFile);
    };

    out.SetFile(fontFile);
    const OutputGlyphNames names(font);
    Type1Writer writer(font, out, FlexLimitFor(font->em));
    writer.WriteHeader();
    // Holds a value exactly when companions is true, which is what lets the later lambdas
    // dereference it.
    std::optional<AfmContents> afm;
    if (companions) {
        afm.emplace(font, names);
        toAfm([&](FontHandle f, OutputStream& o) { WriteAfmHeader(f, *afm, o); });
    }
    // Writing links no character: the list serves the whole pass, and the progress still moves
    // on at every code.
    const std::vector<CharHandle> chars = CharsInCodeOrder(font);
    // The cursor moves only on a match, so the codes must rise strictly. With characters at 65 and
    // 67, code 66 finds 67 waiting and is skipped; a repeated code would hold the cursor there for
    // the rest of the pass.
    auto next = chars.begin();
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        AdvanceProgress(1);
        if (next == chars.end() || (*next)->code != code) continue;
        const CharHandle ch = *next++;
        // Tested after the cursor has moved on, so an empty character is left out of both the font
        // and the AFM without stalling the walk.
        if (ch->elementCount == 0) continue;
        FontRect bounds;
        writer.WriteCharString(ch, bounds, names(code));
        if (afm) afm->NoteCharacter(ch, bounds);
    }
    if (companions) toAfm([&](FontHandle f, OutputStream& o) { WriteAfmCharMetrics(f, *afm, o); });
    AdvanceProgress(kProgressStep);
    writer.WriteTrailer();
    AdvanceProgress(kProgressStep);
    if (companions) toAfm([&](FontHandle f, OutputStream& o) { WriteAfmTrailer(f, *afm, o); });
    AdvanceProgress(kProgressStep);

    // The Unix form stops at the AFM file; these three belong to the PC form.
    if (companions && out.mode() == OutputMode::PcFile) {
        WriteBytesFile(files, WithExtension(path, ".PFM"),
                       BuildPfmImage(font, font->capHeight, font->outputXHeight, font->ascender,
                                     font->descender));
        WriteTemplateFile(files, WithExtension(path, ".CFG"), StringListId::CfgFile, font);
        WriteTemplateFile(files, WithExtension(path, ".INF"), StringListId::InfFile, font);
    }
    AdvanceProgress(kProgressStep);
    // The stream is the caller's and outlives `files`, so it must not keep a pointer to a file
    // destroyed on return.
    out.SetFile(nullptr);
    files.CommitAll();
}

}  // namespace vm
