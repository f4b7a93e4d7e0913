/*
 * Feeds one buffer of bytes to one of the program's readers and, for fonts and artwork, on through
 * saving and generating. Inputs that are opened as files are first written into a folder made once
 * per process, which also holds a small sample font for the readers that need one to work against.
 * File names there are reused, so each run overwrites what the run before it left. Failures raised
 * while reading count as ordinary ends, and messages go to a recording host. The seed writer uses
 * the same sample and puts the kind byte in front of each body, the reverse of how a run splits
 * its input.
 */
#include "fuzz_readers.h"

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "../driver/font_driver.h"
#include "../output/type1_fixture.h"
#include "fontdb/character.h"
#include "fontdb/font.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/serialized_char.h"
#include "foundation/failure.h"
#include "foundation/handle.h"
#include "hinting/stem_finder.h"
#include "import/bmp/bmp_reader.h"
#include "output/truetype/generate_truetype.h"
#include "output/type1/generate_type1.h"
#include "platform/host.h"
#include "platform/recording_host.h"

namespace vm::fuzzing {

namespace {

namespace fs = std::filesystem;

constexpr int16_t kSampleEm = 1000;

void WriteFile(const fs::path& path, std::span<const uint8_t> bytes) {
    // Truncating matters because names are reused: a short input must not keep the tail of a
    // longer one before it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Messages are recorded, never shown, for as long as it lives.
class QuietHost {
public:
    // The order of the members matters: host_ is built first, so a finished host is installed, and
    // previous_ keeps the one it replaced. The destructor body puts that one back before host_
    // goes away. Nested instances must therefore end in reverse order, as scopes do.
    QuietHost() : previous_(InstallHost(&host_)) {}
    ~QuietHost() { InstallHost(previous_); }
    // A copy would restore the previous host a second time, and its own host_ would never have
    // been installed.
    QuietHost(const QuietHost&) = delete;
    QuietHost& operator=(const QuietHost&) = delete;

private:
    RecordingHost host_;
    Host* previous_;
};

/// The folder that the inputs are written into, and the small font that kerning files and
/// clipboard blocks are read against, made once per process.
struct Workspace {
    fs::path folder;
    fs::path sampleNative;
    fs::path sampleType1;

    Workspace() {
        // The process id keeps fuzzers that run side by side out of each other's files.
        folder = fs::temp_directory_path() / ("vm-fuzz-" + std::to_string(getpid()));
        fs::create_directories(folder);
        InitMemoryManager();
        InstallAutomaticHintFinder();
        sampleNative = folder / "sample.vlm";
        // Only the making of the sample is quiet here; the host from before is back when the
        // constructor ends.
        QuietHost quiet;
        const FontHandle font = output_testing::MakeSampleFont(kSampleEm, sampleNative);
        SaveFont(font);
        GeneratePostScriptFont(font, Type1FileForm::Pc);
        // Generating also leaves .AFM and .PFM files beside this font, which WriteFuzzSeeds reads
        // later.
        sampleType1 = Type1FontFilePath(font, Type1FileForm::Pc);
        CloseFont(font);
    }
    ~Workspace() {
        // The error code keeps a failed removal from throwing out of a destructor, which would end
        // the process.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Workspace& TheWorkspace() {
    // Built on the first call and destroyed at normal process exit, which removes the folder.
    static Workspace workspace;
    return workspace;
}

/// Opens `input` as File > Open does, then saves and generates what opened.
void OpenSaveGenerate(const fs::path& input) {
    const std::string in = input.string();
    const std::string out = (TheWorkspace().folder / "out.vlm").string();
    // The views point into `in` and `out`, so both strings must be named and outlive the call;
    // temporaries would leave them dangling.
    const std::vector<std::string_view> arguments{in, out, "save", "pfb", "ttf"};
    RunFontDriver(arguments);
}

/// A small Type 1 font with the kerning file beside it, under the name that opening looks for.
void OpenWithKerning(std::span<const uint8_t> body, std::string_view extension) {
    const Workspace& workspace = TheWorkspace();
    const fs::path font = workspace.folder / "kerned.pfb";
    fs::copy_file(workspace.sampleType1, font, fs::copy_options::overwrite_existing);
    // Kerning files from an earlier run would otherwise lie beside the new one: after an .afm run,
    // a .pfm run could read the old .afm as well. Files that aren't there are no error.
    for (const char* old : {".afm", ".pfm", ".AFM", ".PFM"}) {
        std::error_code ignored;
        fs::remove(fs::path(font).replace_extension(old), ignored);
    }
    WriteFile(fs::path(font).replace_extension(extension), body);
    OpenSaveGenerate(font);
}

void PasteClipboardBlock(std::span<const uint8_t> body) {
    LoadedFont loaded;
    // Loading has a frame of its own, so a failure leaves no font and the function returns with
    // nothing to close.
    RunUnderFailureFrame([&] { loaded = LoadFontDatabase(TheWorkspace().sampleNative); },
                         [](const FailureError&) {});
    if (!loaded.font) return;
    RunUnderFailureFrame(
        [&] {
            // The characters read belong to this loop, not to a slot of the font, so each is freed
            // with an empty font handle once it has been serialized.
            for (CharHandle ch : ReadClipboardBlock(loaded.font, body)) {
                SerializeChar(ch);
                UnlinkAndFreeChar(FontHandle(), ch);
            }
        },
        [](const FailureError&) {});
    // Reached even when the block is refused, because the frame above has caught the failure.
    CloseFont(loaded.font);
}

/// Artwork imported into the small font's "A", which is then saved and generated.
void ImportArtwork(const fs::path& artwork) {
    const std::string in = TheWorkspace().sampleNative.string();
    const std::string out = (TheWorkspace().folder / "out.vlm").string();
    // 65 is the character code of "A".
    const std::string step = "eps=65:" + artwork.string();
    const std::vector<std::string_view> arguments{in, out, step, "save", "pfb"};
    RunFontDriver(arguments);
}

void ReadBitmap(std::span<const uint8_t> body) {
    // The template itself is dropped; only the reading and the reduction are exercised.
    RunUnderFailureFrame([&] { BitmapToTemplate(ReadBmp(body)); }, [](const FailureError&) {});
}

/// A 2 by 2 picture of 24 bits: a black diagonal on white, stored bottom-up.
std::vector<uint8_t> SmallBitmapFile() {
    // The file header takes 14 bytes and the info header 40, so the pixels start at 54 and the
    // whole file is 54 + 2 × 8 = 70 bytes.
    constexpr uint32_t kHeaders = 14 + 40;
    constexpr uint32_t kRowBytes = 8;  // two pixels of three bytes, padded to four
    std::vector<uint8_t> file;
    // Both helpers write the low byte first, as the format requires: 2835 is 0x0B13 and goes out
    // as 13 0B 00 00.
    const auto u16 = [&](uint32_t v) {
        for (int i = 0; i < 2; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    file = {'B', 'M'};
    u32(kHeaders + 2 * kRowBytes);
    u32(0);
    u32(kHeaders);
    u32(40);
    u32(2);
    u32(2);
    u16(1);
    u16(24);
    u32(0);
    u32(2 * kRowBytes);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // The first row stored is the bottom one, black then white; the top one is white then black.
    // The last two zeros of each row are padding.
    for (const std::vector<uint8_t>& row : {std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 0, 0},
                                            std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}})
        file.insert(file.end(), row.begin(), row.end());
    return file;
}

fs::path InputPath(std::string_view extension) {
    return TheWorkspace().folder / ("input" + std::string(extension));
}

}  // namespace

void FuzzOneInput(std::span<const uint8_t> input) {
    // Without a first byte there is no kind to choose.
    if (input.empty()) return;
    // Sets up the workspace before this run's host is installed, so the first run's setup doesn't
    // happen inside it.
    TheWorkspace();
    QuietHost quiet;
    // Every byte value chooses a kind: with nine kinds, 11 gives 2, Type1Unix. Stored inputs
    // depend on this, so reordering the enumerators or changing their number can turn an old input
    // into another kind.
    const auto kind = static_cast<FuzzedFile>(input[0] % static_cast<uint8_t>(FuzzedFile::Count));
    const std::span<const uint8_t> body = input.subspan(1);
    const auto openAs = [&](std::string_view extension) {
        WriteFile(InputPath(extension), body);
        OpenSaveGenerate(InputPath(extension));
    };
    switch (kind) {
        case FuzzedFile::NativeFont:
            openAs(".vlm");
            break;
        case FuzzedFile::Type1Binary:
            openAs(".pfb");
            break;
        case FuzzedFile::Type1Unix:
            openAs(".nxt");
            break;
        case FuzzedFile::Afm:
            OpenWithKerning(body, ".afm");
            break;
        case FuzzedFile::Pfm:
            OpenWithKerning(body, ".pfm");
            break;
        case FuzzedFile::ClipboardBlock:
            PasteClipboardBlock(body);
            break;
        case FuzzedFile::TrueType:
            openAs(".ttf");
            break;
        case FuzzedFile::Eps:
            WriteFile(InputPath(".eps"), body);
            ImportArtwork(InputPath(".eps"));
            break;
        case FuzzedFile::Bmp:
            ReadBitmap(body);
            break;
        // Not reachable after the modulo; it completes the switch over the enumerators.
        case FuzzedFile::Count:
            break;
    }
}

// Every kind below Count needs exactly one seed here, since the replay test compares the number of
// files with Count.
void WriteFuzzSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    const Workspace& workspace = TheWorkspace();
    const auto seed = [&](FuzzedFile kind, std::string_view name, std::vector<uint8_t> body) {
        body.insert(body.begin(), static_cast<uint8_t>(kind));
        WriteFile(folder / name, body);
    };
    seed(FuzzedFile::NativeFont, "native.seed", ReadFile(workspace.sampleNative));
    seed(FuzzedFile::Type1Binary, "type1-binary.seed", ReadFile(workspace.sampleType1));
    // Generating names these files in upper case, which matters where file names are
    // case-sensitive.
    seed(FuzzedFile::Afm, "afm.seed",
         ReadFile(fs::path(workspace.sampleType1).replace_extension(".AFM")));
    seed(FuzzedFile::Pfm, "pfm.seed",
         ReadFile(fs::path(workspace.sampleType1).replace_extension(".PFM")));

    QuietHost quiet;
    // The workspace closed its own font after making the files, so the remaining seeds need an
    // open one, under another name.
    const FontHandle font =
        output_testing::MakeSampleFont(kSampleEm, workspace.folder / "unix.vlm");
    GeneratePostScriptFont(font, Type1FileForm::Unix);
    seed(FuzzedFile::Type1Unix, "type1-unix.seed",
         ReadFile(Type1FontFilePath(font, Type1FileForm::Unix)));
    std::vector<CharHandle> chars;
    for (const uint16_t code : {output_testing::kOCode, output_testing::kSeacCode}) {
        chars.push_back(GetCharByCode(font, code));
    }
    seed(FuzzedFile::ClipboardBlock, "clipboard.seed", BuildClipboardBlock(chars));
    // The characters are held until the block has been built from them, and released before the
    // font is closed.
    for (CharHandle ch : chars) ReleaseChar(font, ch);
    seed(FuzzedFile::TrueType, "truetype.seed", [&] {
        // The bytes are copied out while the image still exists; it ends with the lambda.
        const SfntImage image = BuildTrueTypeImage(font, 0);
        return std::vector<uint8_t>(image.bytes().begin(), image.bytes().end());
    }());
    CloseFont(font);

    const std::string_view artwork =
        "%!PS-Adobe-2.0 EPSF-1.2\n%%Creator: Tavelkin\n%%EndProlog\n"
        "newpath 100 100 moveto 200 0 rlineto 0 200 rlineto -200 0 rlineto closepath fill\n";
    seed(FuzzedFile::Eps, "artwork.seed", {artwork.begin(), artwork.end()});
    seed(FuzzedFile::Bmp, "bitmap.seed", SmallBitmapFile());
}

}  // namespace vm::fuzzing
