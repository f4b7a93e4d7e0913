// Generated TrueType fonts judged by programs we did not write: the sanitizer that browsers
// apply must pass them (it may only drop hdmx), and FreeType must read back the source's Unicode
// values, advances, kerning and outlines. The checksums are recomputed here.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "fontdb/character.h"
#include "fontdb/kerning.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "import/kerning/kerning_import.h"
#include "import/truetype/truetype_import.h"
#include "import/type1/type1_import.h"
#include "output/truetype/generate_truetype.h"
#include "platform/recording_host.h"
#include "type1_fixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

// The sanitizer and the sample fonts are read from fixed system paths, so these tests need them
// installed.
const fs::path kSanitizer = "/usr/bin/ots-sanitize";
const fs::path kLiberationSerif =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const fs::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path kNimbusRoman = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";
const fs::path kNimbusAfm = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm";

/// The default output flags with the file written: every hinting option on.
constexpr uint32_t kHintedFlags = 0x8B;

// Every font a test writes goes into the test's own scratch folder. TearDown closes whatever fonts
// are still open, so a test that stops at a failed assertion leaves none to the next.
class TrueTypeJudgesTest : public ::testing::Test {
protected:
    void SetUp() override { InitMemoryManager(); }
    void TearDown() override {
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }

    // The output path is not passed on: generation derives it from the font's path, swapping the
    // extension for .TTF. The font path must therefore be set first, and generating twice under
    // one name replaces the file.
    fs::path Generate(FontHandle font, const std::string& name, uint32_t flags = kHintedFlags) {
        SetFontPath(font, folder_ / (name + ".vlm"));
        GenerateTrueTypeFont(font, flags);
        return folder_ / (name + ".TTF");
    }

    /// What the sanitizer says; empty when it passed the font with nothing but hdmx dropped.
    std::string SanitizerFaults(const fs::path& file) {
        EXPECT_TRUE(fs::exists(kSanitizer)) << "the sanitizer is not installed";
        const fs::path log = folder_ / "ots.log";
        // Both output streams go to the log, since the verdict is read from the text as well as
        // from the exit status. The paths are in single quotes, so they may hold spaces but no
        // single quote.
        const std::string command = kSanitizer.string() + " '" + file.string() + "' '" +
                                    (folder_ / "sane.ttf").string() + "' >'" + log.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        std::istringstream lines(ReadFile(log));
        std::string faults;
        for (std::string line; std::getline(lines, line);) {
            // Only these known lines are passed over. Any other line, a mere warning included,
            // counts as a fault.
            const bool fine = line.find("sanitized successfully") != std::string::npos ||
                              line.starts_with("ERROR: hdmx:") || line == "ERROR: Table discarded";
            if (!fine) faults += line + "\n";
        }
        // A nonzero status is a fault even when the log shows nothing unusual.
        if (status != 0) faults += "exit status " + std::to_string(status) + "\n";
        return faults;
    }

    RecordingHost host_;
    ScratchFolder folder_;
};

// Bytes past the end count as zero, which gives a last partial word the zero padding that the
// checksum rules ask for.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | (at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0u);
    return v;
}

/// Every table's checksum as stored, and the whole file's sum, which head's adjustment makes
/// the format's constant.
void ExpectRightChecksums(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 12u);
    // The table count is the 16-bit field at byte 4, so it is the upper half of the word read
    // there.
    const uint32_t tables = BigEndian(bytes, 4) >> 16;
    for (size_t i = 0; i < tables; ++i) {
        // Records of 16 bytes follow the 12-byte header: tag, checksum, offset, length.
        const size_t record = 12 + 16 * i;
        const uint32_t offset = BigEndian(bytes, record + 8);
        const uint32_t length = BigEndian(bytes, record + 12);
        uint32_t sum = 0;
        // The adjustment at byte 8 of head depends on the finished file, so head's own checksum
        // takes it as 0. The bytes are also cut at the table's end, so that a last partial word is
        // filled with zeros and not with what follows.
        const bool head = bytes.compare(record, 4, "head") == 0;
        for (size_t at = 0; at < length; at += 4)
            sum += head && at == 8 ? 0 : BigEndian(bytes.substr(0, offset + length), offset + at);
        EXPECT_EQ(sum, BigEndian(bytes, record + 4)) << bytes.substr(record, 4);
    }
    // Here the stored adjustment is included. It was chosen to bring the sum to this constant, so
    // a changed byte anywhere normally shows.
    uint32_t whole = 0;
    for (size_t at = 0; at < bytes.size(); at += 4) whole += BigEndian(bytes, at);
    EXPECT_EQ(whole, 0xB1B0AFBAu);
}

// Owns a library and one face. Pass it by reference, since a copy would release both a second
// time.
struct FreeTypeFace {
    explicit FreeTypeFace(const fs::path& path) {
        // The steps stop at the first failure, leaving `ok` false; callers must check it before
        // using `face`.
        ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0;
    }
    // Either pointer may still be null after a failed start. The face goes first, because closing
    // the library destroys the faces it owns.
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool ok = false;
};

/// FreeType finds every character of the source by its Unicode value, with its advance (that of
/// the lowest code when two share a value), and every kerning pair between characters that
/// have glyphs.
void ExpectFreeTypeReadsTheSource(FontHandle font, const fs::path& file, size_t minimumChars) {
    const FreeTypeFace ft(file);
    ASSERT_TRUE(ft.ok);
    EXPECT_EQ(ft.face->units_per_EM, font->em);
    // Codes are visited upward and emplace keeps an existing entry, so each Unicode value stays
    // with its lowest code. 0 and 0xFFFF are not taken as character values.
    std::map<uint16_t, uint16_t> owners;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch && ch->unicode != 0 && ch->unicode != 0xFFFF) owners.emplace(ch->unicode, code);
    }
    // The minimum guards against a source that imported almost nothing and would then pass every
    // loop below.
    EXPECT_GE(owners.size(), minimumChars);
    // Indexed by code; 0 means that the code owns no Unicode value, and kerning pairs with such a
    // code are passed over.
    std::vector<FT_UInt> glyphOf(font->slotCount);
    for (const auto& [unicode, code] : owners) {
        const FT_UInt glyph = FT_Get_Char_Index(ft.face, unicode);
        ASSERT_NE(glyph, 0u) << "code " << code;
        glyphOf[code] = glyph;
        // Loaded without scaling, so the advance is in font units and can be compared exactly with
        // the source's width.
        ASSERT_EQ(FT_Load_Glyph(ft.face, glyph, FT_LOAD_NO_SCALE), 0);
        EXPECT_EQ(ft.face->glyph->metrics.horiAdvance, HeldChar(font, code)->width) << code;
    }
    const MemHandle table = font->kernTable;
    int pairs = 0;
    for (uint16_t i = 0; i < KernPairCount(table); ++i) {
        KernPair pair;
        // The pairs lie packed behind the count, so each is copied out instead of being read in
        // place through a pointer that might not be aligned.
        std::memcpy(&pair, DerefHandle(table) + kKernCountSize + kKernPairSize * i, sizeof pair);
        if (glyphOf[pair.left] == 0 || glyphOf[pair.right] == 0) continue;
        FT_Vector kerning{};
        FT_Get_Kerning(ft.face, glyphOf[pair.left], glyphOf[pair.right], FT_KERNING_UNSCALED,
                       &kerning);
        EXPECT_EQ(kerning.x, pair.value) << pair.left << " " << pair.right;
        ++pairs;
    }
    // If the source has kerning, at least one pair must really have been compared; otherwise a
    // loop that skipped them all would pass.
    if (KernPairCount(table) != 0) {
        EXPECT_GT(pairs, 0);
    }
}

TEST_F(TrueTypeJudgesTest, FontsFromTrueTypeAndType1SourcesPassTheJudges) {
    struct Case {
        const char* what;
        FontHandle font;
        int chars;
    };
    const FontHandle nimbus = ImportType1Font(kNimbusRoman);
    // The Type 1 program itself carries no kerning pairs, so they come from the metrics file
    // beside it.
    ASSERT_TRUE(ImportKerningFile(kNimbusAfm, nimbus, PfmStyle::Ignore));
    // The list is built in full before the first pass, so all four fonts are open at once, and
    // each is closed after its turn. The last number is the fewest distinct Unicode values the
    // source must have.
    for (const Case& c :
         {Case{"TrueType", ImportTrueTypeFont(kLiberationSerif), 2000}, Case{"Type 1", nimbus, 200},
          Case{"new and empty", NewUntitledFont(800, 200, 256), 1},
          Case{"4,096 characters", ImportTrueTypeFont(kDejaVuSans), 3000}}) {
        SCOPED_TRACE(c.what);
        const fs::path file = Generate(c.font, "font");
        EXPECT_EQ(SanitizerFaults(file), "");
        ExpectRightChecksums(file);
        ExpectFreeTypeReadsTheSource(c.font, file, c.chars);
        CloseFont(c.font);
    }
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

// Scaled outlines are in 26.6 fixed point, 64 units to the pixel.
constexpr FT_Pos kPixel = 64;
// Pedantic loading makes FreeType report errors in the glyph instructions instead of passing over
// them.
constexpr FT_Int32 kStrictLoad = FT_LOAD_NO_BITMAP | FT_LOAD_PEDANTIC;
const fs::path kNimbusSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

/// FreeType with the strict version-35 interpreter, over a generated file held in memory.
struct StrictFace {
    // FreeType does not copy a font opened from memory, so the bytes must live as long as the
    // face. They are this object's own copy, which lets the caller free the image at once.
    explicit StrictFace(const SfntImage& image)
        : bytes(image.bytes().begin(), image.bytes().end()) {
        FT_UInt version = TT_INTERPRETER_VERSION_35;
        ok = FT_Init_FreeType(&library) == 0 &&
             FT_Property_Set(library, "truetype", "interpreter-version", &version) == 0 &&
             FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0;
    }
    ~StrictFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // The vector outlives the face: the destructor's body closes the face before any member is
    // destroyed.
    std::vector<uint8_t> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool ok = false;
};

TEST_F(TrueTypeJudgesTest, EveryGlyphRunsUnderTheStrictInterpreterAndCapitalsSitOnTheGrid) {
    struct Case {
        FontHandle font;
        uint32_t flags;
    };
    const FontHandle sans = ImportType1Font(kNimbusSans);
    const FontHandle serif = ImportTrueTypeFont(kLiberationSerif);  // composites too
    // No hinting, straight stems, straight and diagonal, simplified, and with dropout control.
    for (const auto& [font, flags] :
         {Case{sans, 0x000u}, Case{sans, 0x001u}, Case{sans, 0x003u}, Case{sans, 0x201u},
          Case{sans, 0x00Bu}, Case{sans, 0x01Bu}, Case{serif, 0x00Bu}}) {
        SCOPED_TRACE(std::to_string(flags) + (font == serif ? " serif" : " sans"));
        const ProgressScope progress(true, 0);
        SfntImage image = BuildTrueTypeImage(font, flags);
        StrictFace ft(image);
        image.Free();
        ASSERT_TRUE(ft.ok);
        size_t faults = 0;
        // Every glyph runs at each size from 8 to 72, because an instruction may fail at one size
        // only.
        for (FT_UInt ppem = 8; ppem <= 72; ++ppem) {
            FT_Set_Pixel_Sizes(ft.face, 0, ppem);
            for (FT_Long glyph = 0; glyph < ft.face->num_glyphs; ++glyph) {
                const FT_Error error = FT_Load_Glyph(ft.face, FT_UInt(glyph), kStrictLoad);
                // All faults are counted, but only the first five of each case are reported, so
                // one broken program does not flood the log.
                if (error && faults++ < 5)
                    ADD_FAILURE() << "glyph " << glyph << " at " << ppem << " ppem: " << error;
            }
            if ((flags & 0x003) == 0 || (flags & 0x200)) continue;  // the tops are left alone
            for (const char letter : std::string("HEFILT")) {
                ASSERT_EQ(FT_Load_Char(ft.face, FT_ULong(letter), kStrictLoad), 0);
                const FT_Outline& o = ft.face->glyph->outline;
                // Starts from a real point, as these capitals always have an outline, and then
                // widens to the lowest and highest.
                FT_Pos bottom = o.points[0].y, top = o.points[0].y;
                for (int i = 0; i < o.n_points; ++i) {
                    bottom = std::min(bottom, o.points[i].y);
                    top = std::max(top, o.points[i].y);
                }
                // The bottom must be exactly on the baseline and the top on a whole pixel: 704 is
                // 11 pixels and passes, while 710 leaves 6 and fails.
                EXPECT_EQ(bottom, 0) << letter << " at " << ppem << " ppem";
                EXPECT_EQ(top % kPixel, 0) << letter << " at " << ppem << " ppem";
            }
        }
    }
}

/// Writes a waterfall of a generated font to the PGM file that VM_WATERFALL names, to look at.
TEST_F(TrueTypeJudgesTest, DISABLED_WriteWaterfall) {
    // Disabled tests run only when asked for. The output path is required; the font is optional
    // and falls back to the sans.
    const char* out = std::getenv("VM_WATERFALL");
    const char* source = std::getenv("VM_WATERFALL_FONT");
    ASSERT_TRUE(out);
    const fs::path path = source ? fs::path(source) : kNimbusSans;
    const FontHandle font =
        path.extension() == ".ttf" ? ImportTrueTypeFont(path) : ImportType1Font(path);
    const ProgressScope progress(true, 0);
    // The mask clears 0x80 and leaves the hinting bits 0x0B; the image is used straight from
    // memory.
    SfntImage image = BuildTrueTypeImage(font, kHintedFlags & 0x7F);
    StrictFace ft(image);
    ASSERT_TRUE(ft.ok);
    const std::string text = "HEFILTOVWAgnoaesxbdpq0123";
    constexpr int kWidth = 1100, kHeight = 1500;
    std::vector<uint8_t> pixels(kWidth * kHeight, 255);
    int baseline = 4;
    for (FT_UInt ppem = 8; ppem <= 40; ++ppem) {
        FT_Set_Pixel_Sizes(ft.face, 0, ppem);
        // The line moves down by the size plus 4 pixels, so the first baseline is at 4 + 12 = 16
        // and the last, at 40 ppem, at 928, inside the picture.
        baseline += int(ppem) + 4;
        int x = 4;
        for (const char c : text) {
            // Renders one bit per pixel; a letter that fails to load is left out and takes no
            // space.
            if (FT_Load_Char(ft.face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
            const FT_Bitmap& b = ft.face->glyph->bitmap;
            for (unsigned row = 0; row < b.rows; ++row)
                for (unsigned col = 0; col < b.width; ++col) {
                    const int px = x + ft.face->glyph->bitmap_left + int(col);
                    // bitmap_top counts upward from the baseline while picture rows count
                    // downward, so it is subtracted.
                    const int py = baseline - ft.face->glyph->bitmap_top + int(row);
                    // Eight columns share a byte, highest bit first: column 10 is byte 1, mask
                    // 0x20. Pixels outside the picture are dropped.
                    if (px >= 0 && px < kWidth && py >= 0 && py < kHeight &&
                        (b.buffer[row * unsigned(b.pitch) + col / 8] & (0x80 >> (col % 8))))
                        pixels[size_t(py) * kWidth + size_t(px)] = 0;
                }
            // The advance is in 1/64 pixel, and the shift makes it whole pixels.
            x += int(ft.face->glyph->advance.x >> 6);
        }
    }
    std::ofstream file(out, std::ios::binary);
    // A binary PGM: size, the highest gray value, then one byte per pixel.
    file << "P5\n" << kWidth << " " << kHeight << "\n255\n";
    file.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

using namespace output_testing;

/// The glyph FreeType finds for a Unicode value, loaded unscaled; its outline's point count,
/// or -1 when the value has no glyph.
int PointsOf(const FreeTypeFace& ft, FT_ULong unicode) {
    // A glyph index of 0 is FreeType's answer for a value that is not in the cmap.
    const FT_UInt glyph = FT_Get_Char_Index(ft.face, unicode);
    if (glyph == 0 || FT_Load_Glyph(ft.face, glyph, FT_LOAD_NO_SCALE) != 0) return -1;
    return ft.face->glyph->outline.n_points;
}

TEST_F(TrueTypeJudgesTest, CharactersBecomeTheGlyphsTheyDraw) {
    const FontHandle font = NewUntitledFont(800, 200, 256);
    // Each character gets a width but no outline; the calls below draw into the returned handle.
    const auto make = [&](uint16_t code) {
        CharHandle ch = NewChar(font, code);
        ch->width = 600;
        return ch;
    };
    AddSquare(make('H'), 1000, 100, 0, 500);
    // A drawn tab: a low code the glyph order passes over, placed after the others.
    AddSquare(make(9), 1000, 100, 0, 300);
    // Parts of nothing, and parts beside a path.
    AddPart(make('A'), 'Z', Move(0, 0));
    // A path and a part in one character cannot be stored as components alone, so the four points
    // of the part are expected beside the four of the path.
    CharHandle mixed = make('B');
    AddSquare(mixed, 1000, 0, 0, 100);
    AddPart(mixed, 'H', Move(300, 0));
    AddPart(make('C'), 'H', Move(50, -20));
    const fs::path file = Generate(font, "drawn");
    EXPECT_EQ(SanitizerFaults(file), "");
    const FreeTypeFace ft(file);
    ASSERT_TRUE(ft.ok);
    EXPECT_EQ(PointsOf(ft, 9), 4);
    // 'Z' does not exist, so 'A' still gets a glyph, but one without points.
    EXPECT_EQ(PointsOf(ft, 'A'), 0);
    EXPECT_EQ(PointsOf(ft, 'B'), 8);
    EXPECT_EQ(PointsOf(ft, 'C'), 4);
    // Reads the glyph left loaded by the check of 'C' just above. The square's left edge 100 moves
    // by 50 to 150, and the part's -20, with y down, becomes 20.
    EXPECT_EQ(ft.face->glyph->outline.points[0].x, 150);
    EXPECT_EQ(ft.face->glyph->outline.points[0].y, 20);
}

TEST_F(TrueTypeJudgesTest, AFailedGenerationLeavesTheOldFile) {
    const FontHandle font = NewUntitledFont(800, 200, 256);
    SetFontPath(font, folder_ / "old.vlm");
    testing_support::WriteFile(folder_ / "old.TTF", "old");
    // One value on each side of the range TrueType allows for the em, 16 to 16384.
    for (const int16_t em : {int16_t{8}, int16_t{16385}}) {
        font->em = em;
        try {
            GenerateTrueTypeFont(font, kHintedFlags);
            // Reached only if generation did not throw.
            ADD_FAILURE() << em;
        } catch (const FailureError& error) {
            EXPECT_EQ(error.code(), Message::TrueTypeEmOutOfRange);
        }
    }
    // The em must be refused before the existing file is touched.
    EXPECT_EQ(ReadFile(folder_ / "old.TTF"), "old");

    // A folder in the file's place: the file cannot be made, and the message names it.
    font->em = 1000;
    fs::create_directory(folder_ / "blocked.TTF");
    SetFontPath(font, folder_ / "blocked.vlm");
    try {
        GenerateTrueTypeFont(font, kHintedFlags);
        ADD_FAILURE();
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::CannotCreateFile);
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "blocked.TTF"));
    // Just old.TTF and the blocked folder remain, so the failed attempts left no partial or
    // temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator{}), 2);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

/// The largest distance from the circle of any point of the outline's quadratic pieces, each
/// sampled along its length.
double CircleError(const FT_Outline& o, double cx, double cy, double r) {
    double worst = 0;
    const auto measure = [&](double x, double y) {
        worst = std::max(worst, std::abs(std::hypot(x - cx, y - cy) - r));
    };
    int start = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        // FreeType stores the index of each contour's last point, so the next contour starts one
        // after it.
        const int end = o.contours[c];
        const int n = end - start + 1;
        // Wraps around the contour in both directions: with n = 8, index -1 gives (-1 + 8) % 8 =
        // 7, since % alone would leave -1.
        const auto at = [&](int i) { return o.points[start + (i % n + n) % n]; };
        const auto on = [&](int i) {
            return FT_CURVE_TAG(o.tags[start + (i % n + n) % n]) == FT_CURVE_TAG_ON;
        };
        for (int i = 0; i < n; ++i) {
            // Each off-curve point stands for one curve piece. Straight lines between two on-curve
            // points are not measured.
            if (on(i)) continue;
            // The piece's ends: the neighbours, or the midpoints with off-curve neighbours.
            const FT_Vector p = at(i - 1), q = at(i + 1), ctl = at(i);
            const double x0 = on(i - 1) ? p.x : (p.x + ctl.x) / 2.0,
                         y0 = on(i - 1) ? p.y : (p.y + ctl.y) / 2.0;
            const double x2 = on(i + 1) ? q.x : (q.x + ctl.x) / 2.0,
                         y2 = on(i + 1) ? q.y : (q.y + ctl.y) / 2.0;
            // Seventeen samples of the quadratic, both ends included, so the bulge between the
            // ends is measured as well as the ends.
            for (int k = 0; k <= 16; ++k) {
                const double t = k / 16.0, u = 1 - t;
                measure(u * u * x0 + 2 * u * t * ctl.x + t * t * x2,
                        u * u * y0 + 2 * u * t * ctl.y + t * t * y2);
            }
        }
        start = end + 1;
    }
    return worst;
}

TEST_F(TrueTypeJudgesTest, QuarterCirclesConvertWithinThreeUnits) {
    // Three sizes, because the error of an approximated arc grows with its radius while the limit
    // stays at three units.
    for (const int32_t radius : {100, 400, 800}) {
        const FontHandle font = NewUntitledFont(1600, 400, 256);
        AddEllipse(NewChar(font, 'O'), 1000, 1000, 900, radius, radius, true);
        // None of the hinting bits is set, so only the conversion of the curves is at work.
        const fs::path file = Generate(font, "circle" + std::to_string(radius), 0x80);
        const FreeTypeFace ft(file);
        ASSERT_TRUE(ft.ok);
        ASSERT_EQ(FT_Load_Char(ft.face, 'O', FT_LOAD_NO_SCALE), 0);
        const double error = CircleError(ft.face->glyph->outline, 1000, 900, radius);
        // Puts the measured error in the test report, so a drift is visible even while it stays
        // within the limit.
        RecordProperty("error" + std::to_string(radius), std::to_string(error));
        EXPECT_LE(error, 3.0) << "radius " << radius;
        CloseFont(font);
    }
}

}  // namespace
}  // namespace vm
