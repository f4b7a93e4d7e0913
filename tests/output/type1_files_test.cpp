// The files of a Type 1 generation: their layout, their names, the metric files' choices, and
// what is left on disk after a failure.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../scratch_folder.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/glyph_names.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "hinting/hint_options.h"
#include "hinting/standard_stems.h"
#include "hinting/stem_finder.h"
#include "hinting/type1_hint_tables.h"
#include "output/metrics/pfm_writer.h"
#include "output/postscript/postscript_names.h"
#include "output/postscript/template_values.h"
#include "output/type1/generate_type1.h"
#include "platform/recording_host.h"
#include "type1_fixture.h"

namespace vm {
namespace {

using namespace output_testing;
using testing_support::ReadFile;
using testing_support::ScratchFolder;
using testing_support::WriteFile;

// Assembles four bytes, lowest first, so 00 04 00 00 reads as 1024. Each char passes through
// uint8_t because a signed char of 0x80 or more would spread its sign over the higher bytes, and
// it is widened to 32 bits before the shift so that the top byte never lands in an int's sign bit.
uint32_t Le32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}
// Low byte first. The cast back to int16_t gives negative metrics their sign: 0x88 0xFF joins to
// 0xFF88, which is -120.
int16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Entries of every kind count, folders included, so a stray folder shows up as well as a stray
// file. The set orders the names, since a directory is listed in no fixed order.
std::set<std::string> FileNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The face exists only if FT_New_Face succeeded, so only then is it released, and before the
// library that owns it. A library that does not start counts as a font that does not open.
bool FreeTypeOpens(const std::filesystem::path& path) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face;
    const bool opened = FT_New_Face(library, path.string().c_str(), 0, &face) == 0;
    if (opened) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return opened;
}

// Judged by exit status alone, with the output thrown away. Where t1disasm is not installed the
// shell returns a nonzero status as well, so the tests fail there instead of skipping the check.
bool Disassembles(const std::filesystem::path& path) {
    return std::system(("t1disasm '" + path.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

// Each test gets a fresh host and an empty folder. Both are members, so they outlive TearDown and
// are still there while the remaining fonts are closed.
class Type1Files : public ::testing::Test {
protected:
    void SetUp() override { InitMemoryManager(); }
    // Closes whatever a test left open, also after an ASSERT that returned early. The loop asks
    // for the first open font again each time, so it ends only because CloseFont takes the font
    // off that list.
    void TearDown() override {
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }
    void SetName(FontHandle font, FontStringId id, std::string_view text) {
        SetFontString(font, FontStringKind::FontString, static_cast<int32_t>(id), text);
    }
    RecordingHost host;
    ScratchFolder folder;
};

// Walks the segments of the PFB by their own length fields, then checks numbers in the clear part
// against the size of the whole file. The prefix "Smp" is filled with underscores to eight
// characters in file names, and to five inside the CFG and INF files.
TEST_F(Type1Files, PcFormIsThreeSegmentsAndItsCompanionsNamedByThePrefix) {
    FontHandle font = MakeSampleFont(1000, folder / "Sample.VLM");
    font->uniqueId = 0;
    SetName(font, FontStringId::FileNamePrefix, "Smp");
    GeneratePostScriptFont(font, Type1FileForm::Pc);
    EXPECT_EQ(FileNames(folder.path()),
              (std::set<std::string>{"Smp_____.PFB", "Smp_____.AFM", "Smp_____.PFM", "Smp_____.CFG",
                                     "Smp_____.INF"}));
    const std::string pfb = ReadFile(folder / "Smp_____.PFB");
    size_t at = 0;
    // Segment kinds in file order: text, binary, text. The private part is the binary one.
    for (const char kind : {'\x01', '\x02', '\x01'}) {
        ASSERT_EQ(pfb[at], '\x80');
        ASSERT_EQ(pfb[at + 1], kind);
        // A segment header is six bytes: the 0x80 mark, the kind and a four-byte length. Adding
        // the length leads to the next mark, so a wrong length makes the next round's ASSERT fail.
        at += 6 + Le32(pfb, at + 2);
    }
    // Comparing all that remains also proves that nothing follows the end mark.
    EXPECT_EQ(pfb.substr(at), "\x80\x03");
    // The first segment's length stands at offset 2 and its data begins at offset 6.
    const std::string clear = pfb.substr(6, Le32(pfb, 2));
    const size_t vm = clear.find("%%VMusage: 1024 ");
    ASSERT_NE(vm, std::string::npos);
    // The comment's keyword with its space takes 11 characters and the two numbers take 15: "1024
    // " and a field of ten for the second number. The line must end right after that field,
    // however many digits the number has.
    EXPECT_EQ(clear[vm + 11 + 15], '\r');
    // The 20 bytes taken off are the three six-byte headers and the two-byte end mark, which
    // leaves the font data itself. The second number is that size plus the 1024 of the first.
    EXPECT_EQ(std::stol(clear.substr(vm + 16)), static_cast<long>(pfb.size() - 20 + 1024));
    // A unique ID of 0 is written behind a percent sign, so PostScript reads the line as a comment
    // and the font claims no ID.
    EXPECT_NE(clear.find("\r%/UniqueID 0 def\r"), std::string::npos);
    EXPECT_NE(
        ReadFile(folder / "Smp_____.CFG").find("\r\nFONT Sample-Regular Smp__ 1 1 0 1 0 1\r\n"),
        std::string::npos);
    EXPECT_NE(ReadFile(folder / "Smp_____.INF").find("PCFileNamePrefix (Smp__)\r\n"),
              std::string::npos);
}

// The Unix form makes two files only, and their line ends differ: carriage returns alone in the
// font program, line feeds alone in the AFM.
TEST_F(Type1Files, UnixFormHoldsThePrivatePartAsHexLines) {
    FontHandle font = MakeSampleFont(2048, folder / "Sample.VLM");
    GeneratePostScriptFont(font, Type1FileForm::Unix);
    EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"Sample.NXT", "Sample.AFM"}));
    const std::string nxt = ReadFile(folder / "Sample.NXT");
    const size_t start = nxt.find("eexec\r") + 6;
    // The hex part ends at the carriage return before the first line of zeros.
    const size_t end = nxt.find("\r0000000000");
    size_t lines = 0;
    // Each step moves to just past the next carriage return. After the last hex line that is end +
    // 1, which stops the loop.
    for (size_t at = start; at < end; at = nxt.find('\r', at) + 1, ++lines) {
        const size_t length = nxt.find('\r', at) - at;
        // The last hex line ends exactly at end and may be short, so its length is not checked.
        // The others hold 128 digits, which is 64 encrypted bytes.
        if (nxt.find('\r', at) < end) {
            EXPECT_EQ(length, 128u);
        }
    }
    EXPECT_GT(lines, 10u);
    EXPECT_EQ(nxt.find('\n'), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "Sample.AFM").find('\r'), std::string::npos);
    EXPECT_TRUE(Disassembles(folder / "Sample.NXT"));
}

// Puts the same awkward text into every name that reaches a file, a path or PostScript code, then
// lets three independent readers open the result. The font lives one folder below the scratch
// folder, so that a prefix such as "../x" that climbed out would be seen there.
TEST_F(Type1Files, HostileNamesGiveAValidFontInTheFontsOwnFolder) {
    const std::filesystem::path inner = folder / "fonts";
    std::filesystem::create_directory(inner);
    for (const std::string_view hostile :
         {"Paren(this)", "Back\\slash", "../x", "/", "Ctl\x01\x1f\x7f\r", ") cleartomark (", "%"}) {
        // Clears the files of the previous name, so the count of five below belongs to this round
        // alone.
        for (const auto& entry : std::filesystem::directory_iterator(inner))
            std::filesystem::remove(entry.path());
        FontHandle font = MakeSampleFont(1000, inner / "Sample.VLM");
        for (FontStringId id :
             {FontStringId::PostScriptName, FontStringId::FullName, FontStringId::FamilyName,
              FontStringId::Notice, FontStringId::FileNamePrefix, FontStringId::WeightName,
              FontStringId::WindowsMenuName})
            SetName(font, id, hostile);
        SetGlyphName(font, kOCode, hostile);
        GeneratePostScriptFont(font, Type1FileForm::Pc);
        const std::filesystem::path pfb = Type1FontFilePath(font, Type1FileForm::Pc);
        EXPECT_EQ(pfb.parent_path(), inner) << hostile;
        EXPECT_EQ(FileNames(inner).size(), 5u) << hostile;
        // The outer folder must still hold nothing but the inner one.
        EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"fonts"}) << hostile;
        EXPECT_TRUE(FreeTypeOpens(pfb)) << hostile;
        EXPECT_TRUE(Disassembles(pfb)) << hostile;
        const std::string name = OutputFontName(font);
        // These are the PostScript delimiters and the space; one of them in the name would end the
        // name token early.
        EXPECT_EQ(name.find_first_of("()<>[]{}/% "), std::string::npos) << name;
        const std::string afm = ReadFile(std::filesystem::path(pfb).replace_extension(".AFM"));
        EXPECT_NE(afm.find("\r\nFontName " + name + "\r\n"), std::string::npos) << hostile;
        EXPECT_NE(afm.find(" N " + OutputGlyphName(font, kOCode) + " ;"), std::string::npos);
        // gs must find the font under the same name as the AFM gives it.
        const std::filesystem::path job = inner / "show.ps";
        // The path stands inside a PostScript string, so it needs the same escaping as the font's
        // own texts.
        WriteFile(job, "(" + EscapePostScriptString(pfb.string()) + ") (r) file .loadfont /" +
                           name +
                           " findfont 50 scalefont setfont 10 10 moveto (HOT) show showpage\n");
        // Ghostscript in its restricted mode refuses to read files that are not permitted, hence
        // the option for the font's folder. The nullpage device runs the whole job without making
        // an image.
        const std::string gs =
            "gs -q -dBATCH -dNOPAUSE -sDEVICE=nullpage --permit-file-read=" + inner.string() +
            "/ '" + job.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(gs.c_str()), 0) << hostile;
        std::filesystem::remove(job);
        CloseFont(font);
    }
}

// The AFM can list a glyph beyond one byte under its name, but the PFM knows codes of one byte
// only, so the same kerning gives four pairs in one and three in the other.
TEST_F(Type1Files, MetricFilesNameOnlyWrittenGlyphsByWholeCodes) {
    FontHandle font = MakeSampleFont(1000, folder / "Sample.VLM");
    font->charSet = kSymbolCharSet;
    font->italicAngle = -120;
    AddSquare(NewChar(font, 300), 1000, 0, 0, 100);  // beyond one byte
    NewChar(font, 'V');                              // no elements: not written
    // Of these three pairs, 300 with O reaches the AFM only, O with V reaches neither file because
    // V is not written, and O with kBaseCode reaches both. The other two pairs counted below come
    // with the sample font.
    for (const auto& [left, right] :
         {std::pair<uint16_t, uint16_t>{300, kOCode}, {kOCode, 'V'}, {kOCode, kBaseCode}})
        SetKernPair(font->kernTable, left, right, -30);
    // The low byte of 300 is 44, which names no glyph: the pair must not kern ',' and 'O'.
    GeneratePostScriptFont(font, Type1FileForm::Pc);
    const std::filesystem::path pfb = Type1FontFilePath(font, Type1FileForm::Pc);
    const std::string afm = ReadFile(std::filesystem::path(pfb).replace_extension(".AFM"));
    EXPECT_NE(afm.find("C -1 ; WX 1000 ; N c300 ;"), std::string::npos);
    EXPECT_NE(afm.find("StartKernPairs 4\r\n"), std::string::npos);
    EXPECT_NE(afm.find("KPX c300 O -30\r\n"), std::string::npos);
    EXPECT_EQ(afm.find("KPX O V"), std::string::npos);
    EXPECT_NE(afm.find("\nCC Aacute 2 ; PCC A 0 0 ; PCC acute 200 50 ;\n"), std::string::npos);

    const std::vector<uint8_t> pfm =
        BuildPfmImage(font, font->capHeight, font->outputXHeight, font->ascender, font->descender);
    // Fields of the extended metrics are two bytes each, so field n lies at kEtm + 2 * n.
    constexpr size_t kEtm = 147;
    EXPECT_EQ(Le16(pfm, kEtm + 2 * 11), -120) << "etmSlant in tenths of a degree";
    EXPECT_EQ(Le16(pfm, kEtm + 2 * 24), 3) << "pairs written";
    // The kerning table's position is stored as four bytes, lowest first. The table opens with a
    // two-byte count, followed by entries of four bytes that begin with the first and second code,
    // which is why the codes are read at 2, 6 and 10.
    const uint32_t kern = pfm[131] | pfm[132] << 8 | pfm[133] << 16 | pfm[134] << 24;
    ASSERT_EQ(Le16(pfm, kern), 3);
    // Ascending by (second << 8 | first): O-A, H-Aacute, A-O.
    const std::vector<std::pair<uint8_t, uint8_t>> order = {{pfm[kern + 2], pfm[kern + 3]},
                                                            {pfm[kern + 6], pfm[kern + 7]},
                                                            {pfm[kern + 10], pfm[kern + 11]}};
    EXPECT_EQ(order, (std::vector<std::pair<uint8_t, uint8_t>>{
                         {kOCode, kBaseCode}, {kBaseCode, kOCode}, {kSquareCode, kSeacCode}}));
    EXPECT_EQ(pfm[95], 0) << "a symbol font's width table starts at code 0";
    EXPECT_EQ(Le16(pfm, 93), 1000) << "widest character";
}

// Zones that overlap or lie two units apart or less become one, reaching from the lowest bottom to
// the highest top. With 480 to 495, a zone from 497 leaves a gap of 2 and is joined, while one
// from 498 leaves a gap of 3 and stays apart.
TEST(WrittenBlueZones, AreSetAscendingAndApartByMoreThanTwiceTheFuzz) {
    constexpr int16_t kUnset = kBlueValuesNotSet;
    struct Case {
        const char* what;
        // Bottom and top in turn, four pairs at most, as the font stores them. A reversed pair is
        // turned round, so 0, -15 gives the zone -15 to 0, and a pair with either value unset is
        // dropped.
        std::array<int16_t, 8> values;
        std::vector<BlueZone> zones;
    };
    const Case cases[] = {
        {"apart",
         {-15, 0, 480, 495, 700, 715, 750, 765},
         {{-15, 0}, {480, 495}, {700, 715}, {750, 765}}},
        {"overlapping", {-15, 0, 480, 500, 495, 520, 700, 715}, {{-15, 0}, {480, 520}, {700, 715}}},
        {"one inside another",
         {-15, 0, 480, 520, 490, 500, 700, 715},
         {{-15, 0}, {480, 520}, {700, 715}}},
        {"two units apart",
         {-15, 0, 480, 495, 497, 510, 700, 715},
         {{-15, 0}, {480, 510}, {700, 715}}},
        {"three units apart",
         {-15, 0, 480, 495, 498, 510, 700, 715},
         {{-15, 0}, {480, 495}, {498, 510}, {700, 715}}},
        {"out of order, as opened",
         {-23, 0, 524, 539, 729, 741, 709, 723},
         {{-23, 0}, {524, 539}, {709, 723}, {729, 741}}},
        {"unset and reversed",
         {0, -15, kUnset, 500, 700, 715, kUnset, kUnset},
         {{-15, 0}, {700, 715}}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrittenBlueZones(c.values), c.zones) << c.what;
}

// Zones copied from an opened font, or set by hand, reach the font program only as the format
// allows them.
TEST_F(Type1Files, OverlappingZonesSetByHandAreWrittenJoined) {
    FontHandle font = MakeSampleFont(1000, folder / "Zones.VLM");
    // The second and third pairs overlap between 495 and 500, so the program must show three
    // zones, with 480 to 520 in the middle.
    const int16_t zones[] = {-15, 0, 480, 500, 495, 520, 700, 715};
    std::copy(std::begin(zones), std::end(zones), font->BlueValues);
    font->flags.set(FontFlag::ZonesSetByHand);
    GeneratePostScriptFont(font, Type1FileForm::Unix);
    const std::filesystem::path nxt = Type1FontFilePath(font, Type1FileForm::Unix);
    const std::filesystem::path disassembly = folder / "zones.txt";
    // An ASSERT, since the check below reads the file this command writes.
    ASSERT_EQ(
        std::system(("t1disasm '" + nxt.string() + "' '" + disassembly.string() + "'").c_str()), 0);
    EXPECT_NE(
        ReadFile(disassembly).find("/BlueValues[-15.000 0.000 480.000 520.000 700.000 715.000]def"),
        std::string::npos);
    const std::filesystem::path judged = folder / "t1lint.txt";
    // The exit status is ignored and the output is judged: t1lint must print nothing. Errors go to
    // the same file, so a tool that cannot be started fails the test too.
    std::system(("t1lint '" + nxt.string() + "' >'" + judged.string() + "' 2>&1").c_str());
    EXPECT_EQ(ReadFile(judged), "");
}

// With the standard encoding the font program draws at each code the glyph of that code's
// standard name; the AFM must list each glyph under the code that draws it.
TEST_F(Type1Files, AfmCodesAreThoseTheStandardEncodingGivesTheGlyphNames) {
    FontHandle font = MakeSampleFont(1000, folder / "Sample.VLM");
    // The square matters: a character without elements is not written, so it would be missing from
    // the AFM.
    const auto add = [&](uint16_t code, int16_t width, std::string_view name) {
        CharHandle ch = NewChar(font, code);
        ch->width = width;
        AddSquare(ch, 1000, 0, 200, 100);
        SetGlyphName(font, code, name);
    };
    // As a TrueType font can have them: the slot of the middle dot (its standard code is 180)
    // holds another glyph, and the middle dot itself has a slot of its own.
    add(0xB7, 278, "bulletoperator");
    add(300, 333, "periodcentered");
    font->charSet = kAnsiCharSet;
    GeneratePostScriptFont(font, Type1FileForm::Pc);
    const std::filesystem::path pfb = Type1FontFilePath(font, Type1FileForm::Pc);
    const std::string afm = ReadFile(std::filesystem::path(pfb).replace_extension(".AFM"));
    // The leading line feed ties each text to the start of an AFM line.
    for (const char* line : {"\nC 65 ; WX 700 ; N A ;", "\nC 180 ; WX 333 ; N periodcentered ;",
                             "\nC -1 ; WX 278 ; N bulletoperator ;"}) {
        EXPECT_NE(afm.find(line), std::string::npos) << line << "\n" << afm;
    }
    // First and last occurrence are the same, so the name is listed once, not a second time under
    // its slot.
    EXPECT_EQ(afm.find("periodcentered"), afm.rfind("periodcentered"));
    EXPECT_NE(afm.find("StartCharMetrics 10\r\n"), std::string::npos);
}

// The editor caches the x-height of the screen (y down, so negative) in the font; the metric
// files must give the height that generation measured, whether or not a window drew the font.
TEST_F(Type1Files, MetricFilesGiveTheMeasuredHeights) {
    constexpr int16_t kEm = 2048;
    for (const bool drawn : {false, true}) {
        FontHandle font = NewUntitledFont(U(800, kEm), U(200, kEm), 256);
        SetFontPath(font, folder / (drawn ? "Drawn.VLM" : "Headless.VLM"));
        SetName(font, FontStringId::FileNamePrefix, drawn ? "Drawn" : "Headless");
        // Bottom and height of each letter, in the 1000-unit design.
        for (const auto& [code, bottom, height] :
             {std::tuple<uint16_t, int32_t, int32_t>{'H', 0, 700},
              {'x', 0, 480},
              {'p', -210, 690}}) {
            CharHandle ch = NewChar(font, code);
            ch->width = U(500, kEm);
            AddSquare(ch, kEm, 0, bottom, height);
        }
        if (drawn) {
            // The call itself fills the cache as drawing would; the ASSERT makes sure that the
            // value is negative, without which this round would test nothing new.
            ASSERT_LT(GetXHeight(font), 0);
        }
        GeneratePostScriptFont(font, Type1FileForm::Pc);
        const std::filesystem::path pfb = Type1FontFilePath(font, Type1FileForm::Pc);
        const std::string afm = ReadFile(std::filesystem::path(pfb).replace_extension(".AFM"));
        const std::string pfm = ReadFile(std::filesystem::path(pfb).replace_extension(".PFM"));
        for (const char* line : {"CapHeight 700\r\n", "XHeight 480\r\n", "Descender -210\r\n"})
            EXPECT_NE(afm.find(line), std::string::npos) << line << (drawn ? " drawn" : "");
        constexpr size_t kEtm = 147;
        const std::vector<uint8_t> bytes(pfm.begin(), pfm.end());
        EXPECT_EQ(Le16(bytes, kEtm + 2 * 7), 700) << "etmCapHeight";
        EXPECT_EQ(Le16(bytes, kEtm + 2 * 8), 480) << "etmXHeight";
        // The PFM gives the descent as a positive distance, where the AFM gives the position -210.
        EXPECT_EQ(Le16(bytes, kEtm + 2 * 10), 210) << "etmLowerCaseDescent";
        CloseFont(font);
    }
}

// Provokes a failure while writing and then a cancel, with recognizable old files in place. The
// texts of all four are compared after both, so harm done by either run shows.
TEST_F(Type1Files, AFailureOrCancelLeavesTheOldFilesAsTheyWere) {
    FontHandle font = MakeSampleFont(1000, folder / "Sample.VLM");
    SetName(font, FontStringId::FileNamePrefix, "Old");
    const std::vector<std::string> names = {"Old_____.PFB", "Old_____.AFM", "Old_____.PFM",
                                            "Old_____.INF"};
    for (const std::string& name : names) WriteFile(folder / name, "old " + name);
    // The CFG file cannot be written: a folder stands in its place.
    std::filesystem::create_directory(folder / "Old_____.CFG");
    try {
        GeneratePostScriptFont(font, Type1FileForm::Pc);
        ADD_FAILURE() << "generation succeeded";
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::CannotCreateFile);
        EXPECT_NE(FailureFileName().find("Old_____.CFG"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(folder / "Old_____.PFB"), "old Old_____.PFB");
    // With the folder gone the second run can no longer fail here, so only the cancel can stop it.
    std::filesystem::remove(folder / "Old_____.CFG");

    // The host counts its polls, and the first run may have used some. One more than the count so
    // far makes the very next poll report Escape.
    host.escapeOnPoll = host.keyPolls + 1;
    try {
        GeneratePostScriptFont(font, Type1FileForm::Pc);
        ADD_FAILURE() << "generation was not cancelled";
    } catch (const FailureError& error) {
        // A cancel arrives as the same exception type as a failure and is told apart by its code.
        EXPECT_EQ(error.code(), Message::Silent);
    }
    for (const std::string& name : names) EXPECT_EQ(ReadFile(folder / name), "old " + name);
    // Four names also means that the cancelled run left no CFG file.
    EXPECT_EQ(FileNames(folder.path()).size(), names.size()) << "no temporary file is left";
}

// The AFM lists no characters at all, .notdef included, yet the font program must still be one
// that other readers accept.
TEST_F(Type1Files, AnEmptyFontGeneratesAFontOfNotdefAlone) {
    FontHandle font = MakeSampleFont(1000, folder / "Empty.VLM");
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        // Free slots give null. Release comes first because the character is gone after the second
        // call.
        if (CharHandle ch = GetCharByCode(font, code)) {
            ReleaseChar(font, ch);
            UnlinkAndFreeChar(font, ch);
        }
    }
    SetName(font, FontStringId::FileNamePrefix, "Empty");
    GeneratePostScriptFont(font, Type1FileForm::Pc);
    EXPECT_TRUE(FreeTypeOpens(folder / "Empty___.PFB"));
    EXPECT_TRUE(Disassembles(folder / "Empty___.PFB"));
    EXPECT_NE(ReadFile(folder / "Empty___.AFM").find("StartCharMetrics 0\r\nEndCharMetrics"),
              std::string::npos);
}

// Stems read from a font fill the hint table long before 1,300 glyphs of 10 stems each are in
// (opening stops storing them there). Every pass of generation and Recalc that stores hints
// then leaves a character that does not fit unhinted, and the files are written.
TEST_F(Type1Files, AFullHintTableLeavesCharactersUnhintedAndTheFilesAreWritten) {
    constexpr uint16_t kGlyphs = 1300;
    constexpr int kStemsEachWay = 5;
    FontHandle font = NewUntitledFont(800, 200, kGlyphs);
    SetFontPath(font, folder / "Full.VLM");
    size_t stored = 0;
    for (uint16_t code = 0; code < kGlyphs; ++code) {
        CharHandle ch = NewChar(font, code);
        ch->width = 600;
        AddSquare(ch, 1000, 50, 0, 500);
        std::vector<StemHint> stems;
        for (int i = 0; i < kStemsEachWay; ++i) {
            // Edges at 0, 100, 200, 300 and 400, each stem 40 wide. The same list serves both
            // directions, which makes ten stems for a glyph.
            const auto edge = static_cast<int16_t>(100 * i);
            stems.push_back({{}, edge, static_cast<int16_t>(edge + 40), 40});
        }
        // Adds one for each glyph whose stems were accepted; a refusal adds nothing and the glyph
        // stays without hints.
        stored += TrySetCharHintLists(font, ch, stems, stems);
    }
    // If every glyph had fitted, the table would not be full and the rest would prove nothing.
    // Nothing global has been changed yet, so returning here is harmless.
    ASSERT_LT(stored, size_t{kGlyphs});
    RecordProperty("GlyphsWithStems", std::to_string(stored));

    // Takes out the current finder and remembers it, so that the last line can restore it for
    // other tests.
    HintFinder* const previous = InstallHintFinder(nullptr);
    InstallAutomaticHintFinder();
    for (const Flags<HintOption> options :
         {Flags<HintOption>{}, Flags<HintOption>(HintOption::NormalizeWidths)}) {
        SetHintOptions(options);
        try {
            ComputeStandardStems(font);  // as Recalc does
            GeneratePostScriptFont(font, Type1FileForm::Pc);
        } catch (const FailureError& error) {
            ADD_FAILURE() << "failed with " << MessageNumber(error.code());
        }
        // Every stored stem is 40 wide, so the standard width must be 40 even though not all
        // glyphs have stems.
        EXPECT_EQ(font->StdVW[0], 40);
        const std::filesystem::path pfb = Type1FontFilePath(font, Type1FileForm::Pc);
        EXPECT_TRUE(FreeTypeOpens(pfb)) << pfb;
        // Otherwise the second round could pass by opening the first round's file.
        std::filesystem::remove(pfb);
    }
    // The options are set outside the font and would carry over into rehinting and later tests.
    SetHintOptions({});
    try {
        RehintFont(font);  // which finds every automatic hint again, the read ones included
    } catch (const FailureError& error) {
        ADD_FAILURE() << "Rehint failed with " << MessageNumber(error.code());
    }
    InstallHintFinder(previous);
}

}  // namespace
}  // namespace vm
