// Kerning from AFM and PFM files: names matched to the font's glyphs, values scaled to its em,
// the style values of a PFM file taken only when a font is opened with it.
#include "import/kerning/kerning_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/text_utils.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

class KerningImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        dir_ = fs::temp_directory_path() /
               ("vm-kern-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        font_ = NewUntitledFont(800, 200, 256);
        for (const uint16_t code : {'A', 'V', 'T', 'o'}) ReleaseChar(font_, NewChar(font_, code));
    }
    void TearDown() override {
        CloseFont(font_);
        fs::remove_all(dir_);
    }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    int16_t kern(char left, char right) {
        return LookupKernPair(font_->kernTable, static_cast<uint8_t>(left),
                              static_cast<uint8_t>(right));
    }

    RecordingHost host_;
    fs::path dir_;
    FontHandle font_;
};

const std::string kAfm =
    "StartFontMetrics 2.0\r\nItalicAngle -12.5\r\nStartCharMetrics 1\r\nEndCharMetrics\r\n"
    "StartKernData\r\nStartKernPairs 5\r\nKPX A V -80\r\nKPX T o -41\r\nKPX A unknown -50\r\n"
    "KPX A\r\nKPX V A 0\r\nEndKernPairs\r\nKPX V o -90\r\n";

TEST_F(KerningImportTest, AfmPairsAreMatchedByNameAndScaledToTheEm) {
    ASSERT_TRUE(ImportKerningFile(write("x.afm", kAfm), font_, PfmStyle::Ignore));
    EXPECT_EQ(font_->italicAngle, -125);
    EXPECT_EQ(kern('A', 'V'), -80);
    EXPECT_EQ(kern('T', 'o'), -41);
    EXPECT_EQ(kern('V', 'o'), 0);                   // after EndKernPairs
    EXPECT_EQ(KernPairCount(font_->kernTable), 2);  // the unknown glyph and the cut line left out
    EXPECT_TRUE(IsFontModified(font_));

    font_->em = 2048;
    SetKernPair(font_->kernTable, 'A', 'V', 0);
    // The kind comes from the extension, in any case; the folder's name does not count.
    fs::create_directories(dir_ / "metrics.AFM");
    std::ofstream(dir_ / "metrics.AFM" / "y.AfM", std::ios::binary) << kAfm;
    ASSERT_TRUE(ImportKerningFile(dir_ / "metrics.AFM" / "y.AfM", font_, PfmStyle::Ignore));
    EXPECT_EQ(kern('A', 'V'), -164);
    EXPECT_EQ(kern('T', 'o'), -84);  // -83.97 rounds away from zero

    EXPECT_FALSE(ImportKerningFile(write("z.txt", kAfm), font_, PfmStyle::Ignore));
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].text.find("unknown file format"), std::string::npos);
    EXPECT_FALSE(ImportKerningFile(dir_ / "missing.afm", font_, PfmStyle::Ignore));
    EXPECT_EQ(host_.messages.size(), 1u);  // quietly
}

TEST_F(KerningImportTest, AnAfmWithoutPairsStillCounts) {
    EXPECT_TRUE(ImportKerningFile(write("x.afm", "ItalicAngle 0\nEndCharMetrics\n"), font_,
                                  PfmStyle::Ignore));
    EXPECT_EQ(font_->italicAngle, 0);
    EXPECT_EQ(KernPairCount(font_->kernTable), 0);
}

TEST_F(KerningImportTest, APairNameStandsForTheLowestCodeOfThatName) {
    // "B" names a code without a character. Given to 'B' too, "T" stands for that lower code,
    // so the pair that names it refers to nothing, though 'T' has a character.
    SetGlyphName(font_, 'B', "T");
    font_->em = 1000;
    const std::string afm =
        "EndCharMetrics\nStartKernPairs 5\nKPX A B -10\nKPX T o -41\nKPX A V -80\n"
        "KPX o A -5\nKPX V A -6\nEndKernPairs\n";
    ASSERT_TRUE(ImportKerningFile(write("x.afm", afm), font_, PfmStyle::Ignore));
    EXPECT_EQ(kern('T', 'o'), 0);
    EXPECT_EQ(kern('A', 'V'), -80);
    EXPECT_EQ(kern('o', 'A'), -5);
    EXPECT_EQ(kern('V', 'A'), -6);
    EXPECT_EQ(KernPairCount(font_->kernTable), 3);
}

TEST_F(KerningImportTest, ALongLineIsReadAPieceAtATime) {
    // Lines are read kMaxShortText bytes at most, the rest of a longer one as a line of its own:
    // a pair right behind a comment of that length is read, one a byte further on is not.
    const std::string comment = "Comment " + std::string(kMaxShortText - 8, 'x');
    const std::string afm = "EndCharMetrics\nStartKernPairs 2\n" + comment + "KPX A V -80\n" +
                            comment + "-KPX T o -41\nEndKernPairs\n";
    font_->em = 1000;
    ASSERT_TRUE(ImportKerningFile(write("x.afm", afm), font_, PfmStyle::Ignore));
    EXPECT_EQ(kern('A', 'V'), -80);
    EXPECT_EQ(KernPairCount(font_->kernTable), 1);
}

TEST_F(KerningImportTest, PairsAreEnteredInFileOrderUntilTheTableIsFull) {
    // Every pair between the printable codes: more than the table holds.
    constexpr uint16_t kFirst = '!';
    constexpr uint16_t kLast = '~';
    constexpr int kGlyphs = kLast - kFirst + 1;
    constexpr int kCapacity = 8188;  // the pairs that fit in the table's handle
    font_->em = 1000;
    for (uint16_t code = kFirst; code <= kLast; ++code)
        if (!CharExists(font_, code)) ReleaseChar(font_, NewChar(font_, code));
    SetKernPair(font_->kernTable, 'A', 'V', -5);
    const auto name = [&](uint16_t code) { return GetGlyphName(font_, code).text; };
    const auto kpx = [&](uint16_t left, uint16_t right, int value) {
        return "KPX " + name(left) + " " + name(right) + " " + std::to_string(value) + "\n";
    };

    std::string afm =
        "EndCharMetrics\nStartKernPairs\n" + kpx('A', 'V', 0);  // the font's own pair goes
    for (uint16_t left = kFirst; left <= kLast; ++left)
        for (uint16_t right = kFirst; right <= kLast; ++right) afm += kpx(left, right, -10);
    afm += kpx(kFirst, kFirst, 0);  // makes room for one more pair
    afm += kpx(kLast, kLast, -7);   // left out before, now fits
    afm += kpx('A', 'V', -3);       // replaces a pair entered from this file
    afm += "EndKernPairs\n";
    ASSERT_TRUE(ImportKerningFile(write("full.afm", afm), font_, PfmStyle::Ignore));

    EXPECT_EQ(KernPairCount(font_->kernTable), kCapacity);
    EXPECT_EQ(kern(kFirst, kFirst), 0);
    EXPECT_EQ(kern(kLast, kLast), -7);
    EXPECT_EQ(kern('A', 'V'), -3);
    // The last pair of the full table, and the first left out after it.
    const int lastKept = kCapacity - 1;
    const auto left = static_cast<char>(kFirst + lastKept / kGlyphs);
    const auto right = static_cast<char>(kFirst + lastKept % kGlyphs);
    EXPECT_EQ(kern(left, right), -10);
    EXPECT_EQ(kern(left, static_cast<char>(right + 1)), 0);
    ASSERT_EQ(host_.messages.size(), 1u);
    const int leftOut = kGlyphs * kGlyphs - kCapacity;
    EXPECT_NE(host_.messages[0].text.find(std::to_string(leftOut) + " pairs"), std::string::npos)
        << host_.messages[0].text;
}

/// This editor writes the extended text metrics right after the header's extension; other
/// programs put the device and face names first.
constexpr uint32_t kOwnMetricsAt = 117 + 30;
constexpr uint32_t kNamesFirstMetricsAt = 117 + 30 + 25;

/// A PFM file with its header, its extension, the extended metrics at `metricsAt` and a pair
/// table after them.
std::string Pfm(bool italic, uint16_t pairs, uint32_t metricsAt = kOwnMetricsAt) {
    ByteWriter out;
    out.zeros(metricsAt + 52);
    std::vector<uint8_t> bytes = out.take();
    bytes[80] = italic ? 1 : 0;
    bytes[83] = 0xBC;  // weight 700
    bytes[84] = 0x02;
    bytes[85] = 2;  // symbol character set
    const auto put32 = [&](size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    if (metricsAt != kOwnMetricsAt) {
        const std::string names = std::string("PostScript") + '\0' + "Book Face" + '\0';
        std::copy(names.begin(), names.end(), bytes.begin() + kOwnMetricsAt);
    }
    put32(117 + 2, metricsAt);
    put32(117 + 14, metricsAt + 52);  // the pair table
    bytes[metricsAt + 22] = 0x9C;     // slant -100 tenths
    bytes[metricsAt + 23] = 0xFF;
    bytes[metricsAt + 48] = static_cast<uint8_t>(pairs);
    ByteWriter pairTable;
    pairTable.u16(2);
    for (const auto& [l, r, v] : {std::tuple{'A', 'V', -80}, std::tuple{'T', 'o', -40}}) {
        pairTable.u8(static_cast<uint8_t>(l));
        pairTable.u8(static_cast<uint8_t>(r));
        pairTable.i16(static_cast<int16_t>(v));
    }
    bytes.insert(bytes.end(), pairTable.bytes().begin(), pairTable.bytes().end());
    return {bytes.begin(), bytes.end()};
}

TEST_F(KerningImportTest, PfmPairsAndStyleValuesAreReadWhereTheHeaderSays) {
    for (const uint32_t metricsAt : {kOwnMetricsAt, kNamesFirstMetricsAt}) {
        SCOPED_TRACE(metricsAt);
        font_->em = 2048;
        font_->style = {};
        font_->weight = 400;
        font_->italicAngle = 0;
        SetKernPairs(font_->kernTable, {});
        const fs::path pfm = write("x.pfm", Pfm(true, 2, metricsAt));
        ASSERT_TRUE(ImportKerningFile(pfm, font_, PfmStyle::Ignore));
        EXPECT_EQ(kern('A', 'V'), -164);
        EXPECT_EQ(kern('T', 'o'), -82);
        EXPECT_FALSE(font_->style.has(FontStyle::Italic));  // chosen for its kerning only
        EXPECT_EQ(font_->italicAngle, 0);

        ASSERT_TRUE(ImportKerningFile(pfm, font_, PfmStyle::Apply));
        EXPECT_TRUE(font_->style.has(FontStyle::Italic));
        EXPECT_EQ(font_->weight, 700);
        EXPECT_EQ(font_->charSet, 2);
        EXPECT_EQ(font_->italicAngle, -100);
    }

    // Beside an AFM, which gave the pairs and the italic angle, the PFM gives the rest.
    font_->style = {};
    font_->weight = 400;
    font_->charSet = 0;
    font_->italicAngle = -125;
    SetKernPairs(font_->kernTable, {});
    ASSERT_TRUE(ImportKerningFile(write("beside.pfm", Pfm(true, 2)), font_, PfmStyle::BesideAfm));
    EXPECT_EQ(KernPairCount(font_->kernTable), 0);
    EXPECT_TRUE(font_->style.has(FontStyle::Italic));
    EXPECT_EQ(font_->weight, 700);
    EXPECT_EQ(font_->charSet, 2);
    EXPECT_EQ(font_->italicAngle, -125);

    SetKernPair(font_->kernTable, 'A', 'V', 0);
    ASSERT_TRUE(ImportKerningFile(write("none.pfm", Pfm(false, 0)), font_, PfmStyle::Ignore));
    EXPECT_EQ(kern('A', 'V'), 0);
    // A file cut inside its header or extension holds nothing: the reading ends quietly.
    font_->style = {};
    EXPECT_TRUE(
        ImportKerningFile(write("cut.pfm", Pfm(true, 2).substr(0, 140)), font_, PfmStyle::Apply));
    EXPECT_FALSE(font_->style.has(FontStyle::Italic));
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(KerningImportTest, APfmWhoseBlocksLieOutsideItIsRefused) {
    const std::string whole = Pfm(true, 2, kNamesFirstMetricsAt);
    const auto with32 = [&](size_t at, uint32_t value) {
        std::string bytes = whole;
        for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const uint32_t size = static_cast<uint32_t>(whole.size());
    const Case cases[] = {
        {"metrics beyond the end", with32(117 + 2, size)},
        {"metrics across the end", with32(117 + 2, size - 51)},
        {"metrics at a wrapping offset", with32(117 + 2, 0xFFFFFFF0u)},
        {"pair table beyond the end", with32(117 + 14, size)},
        {"more pairs than the table holds", whole.substr(0, whole.size() - 1)},
        {"pair table at a wrapping offset", with32(117 + 14, 0xFFFFFFFFu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        font_->style = {};
        SetKernPairs(font_->kernTable, {});
        const fs::path pfm = write("bad.pfm", c.bytes);
        try {
            ImportKerningFile(pfm, font_, PfmStyle::Apply);
            ADD_FAILURE() << "a damaged file was read";
        } catch (const FailureError& failure) {
            EXPECT_EQ(failure.code(), Message::UnknownFileFormat);
            EXPECT_EQ(FailureFileName(), pfm.string());
        }
        EXPECT_EQ(KernPairCount(font_->kernTable), 0);
        EXPECT_FALSE(font_->style.has(FontStyle::Italic));
    }
}

}  // namespace
}  // namespace vm
