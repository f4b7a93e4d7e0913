// Print jobs to PostScript files and queues, judged by Ghostscript: every page kind by both
// routes and in both orientations, the font unchanged afterwards, hostile names kept inside
// their strings, the user's file passed on as it stands, and nothing left after a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "../../scratch_folder.h"
#include "../type1_fixture.h"
#include "fontdb/character.h"
#include "fontdb/font.h"
#include "fontdb/font_names.h"
#include "fontdb/glyph_names.h"
#include "foundation/failure.h"
#include "foundation/handle.h"
#include "foundation/preferences.h"
#include "output/proof/print_sample.h"
#include "output/proof/printer_device.h"
#include "output/proof/proof_pages.h"
#include "platform/postscript_printer.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

using namespace output_testing;

// Stands in for the print dialog with an answer the test sets beforehand. It has no device job to
// give (startDeviceJob returns null), so the tests route every job to a PostScript file or queue.
class FixedPrinter : public PrinterBackend {
public:
    PrintDestination destination;
    PrintDialogOutcome outcome = PrintDialogOutcome::Chosen;
    PrintDialogAnswer choosePrinter() override { return {outcome, destination}; }
    void setupPrinter() override {}
    std::unique_ptr<PrinterJob> startDeviceJob(const PrintDestination&,
                                               const std::string&) override {
        return nullptr;
    }
};

// Reads in binary so that carriage returns and bytes above 127 reach the comparisons as written. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The pages Ghostscript makes of the file, as PNG files beside it; -1 when it fails.
int RenderPages(const std::filesystem::path& job) {
    // Ghostscript puts the page number in place of %02d, so all-ps-port.ps becomes
    // all-ps-port-01.png, all-ps-port-02.png and so on.
    const std::filesystem::path pattern = job.parent_path() / (job.stem().string() + "-%02d.png");
    // Both output streams of Ghostscript go to a log named after the job with .log added, which
    // the tests print when the page count is wrong.
    const std::string command =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r40 -sOutputFile='" + pattern.string() +
        "' '" + job.string() + "' >'" + job.string() + ".log' 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    int pages = 0;
    // Jobs of one test share a folder, so only files that begin with this job's stem and a hyphen
    // are counted. The hyphen keeps a job from counting the pages of another whose name merely
    // starts the same way.
    for (const auto& entry : std::filesystem::directory_iterator(job.parent_path()))
        if (entry.path().extension() == ".png" &&
            entry.path().filename().string().starts_with(job.stem().string() + "-"))
            ++pages;
    return pages;
}

// The font values that a print job must leave as they were. The defaulted comparison covers every
// member, so a field added here is checked without further code, provided Snapshot fills it.
struct FontSnapshot {
    int16_t em, ascent, descent;
    uint8_t charSet;
    std::array<int16_t, 8> blue;
    FontRect box;
    uint16_t glyphs;
    bool operator==(const FontSnapshot&) const = default;
};

FontSnapshot Snapshot(FontHandle font) {
    FontSnapshot s{font->em, font->ascent,   font->descent,   font->charSet,
                   {},       font->fontBBox, font->glyphCount};
    // The whole of BlueValues is copied, so the array in FontSnapshot must have at least as many
    // elements as the font's.
    std::copy(std::begin(font->BlueValues), std::end(font->BlueValues), s.blue.begin());
    return s;
}

// Gives each test its own folder, host, printer and sample font. The host and printer are
// installed by address, so they are members that live until TearDown has put the previous ones
// back.
class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        previousHost_ = InstallHost(&host_);
        previousPrinter_ = InstallPrinterBackend(&printer_);
        font_ = MakeSampleFont(1000, folder_ / "Sample.vlm");
        // A span other than the em: sizes stand for ascent plus descent, the em stays.
        font_->ascent = 900;
        // The span is now 900 + 300 = 1200 units against the 1000 the font was made with, so code
        // that mixes up span and em gives a different size.
        font_->descent = 300;
        // The slot flags and the range from selFirst to selLast describe the same selection and
        // are set together. The selected-ps and selected-drawn cases print from it.
        for (uint16_t code : {kSquareCode, kOCode, kBaseCode, kSeacCode})
            SetSlotFlag(font_, code, true, SlotFlag::Selected);
        font_->selFirst = kBaseCode;
        font_->selLast = kSeacCode;
        // Set again for each test because the preferences outlive a test, and the page-kind test
        // ends on a drawn case that leaves this at 0.
        Prefs().preferPSPrinting = 1;
    }
    // Undoes SetUp in reverse: the font is closed while the test's host and printer are still
    // installed, and only then do the previous ones return.
    void TearDown() override {
        CloseFont(font_);
        InstallPrinterBackend(previousPrinter_);
        InstallHost(previousHost_);
    }

    // Prints to a PostScript file in the test's folder and returns its path. An empty character
    // handle means the job is not for one character. A failing job throws out of here, but the
    // destination stays set in printer_.
    std::filesystem::path PrintTo(const std::string& name, const PrintSampleSettings& settings,
                                  bool landscape, CharHandle ch = {}) {
        printer_.destination.route = PrintRoute::PostScriptFile;
        printer_.destination.file = folder_ / name;
        printer_.destination.landscape = landscape;
        RunPrintSampleJob(font_, ch, settings);
        return printer_.destination.file;
    }

    // Declared first and so destroyed last, after the other members that may still refer to files
    // in it.
    testing_support::ScratchFolder folder_;
    RecordingHost host_;
    Host* previousHost_ = nullptr;
    FixedPrinter printer_;
    PrinterBackend* previousPrinter_ = nullptr;
    FontHandle font_;
};

// One row of the page-kind table. The name becomes the stem of the job file, so it must be unique
// or one case would overwrite another's pages. The layout is passed on as characterLayout, and
// postScript sets the preference that chooses the route.
struct PageCase {
    const char* name;
    SamplePageKind kind;
    SampleKind sample;
    int16_t layout;
    bool postScript;
    /// The page of one character, as the outline window prints it.
    bool oneCharacter = false;
};

// Every page kind by each route it has; each job is rendered, and its pages are left beside it
// for a look (VM_KEEP_PROOFS names a folder to copy them to).
TEST_F(PrintJobTest, EveryPageKindRendersInBothOrientations) {
    const PageCase cases[] = {
        {"all-ps", SamplePageKind::SampleText, SampleKind::AllCharacters, 0, true},
        {"all-drawn", SamplePageKind::SampleText, SampleKind::AllCharacters, 0, false},
        {"selected-ps", SamplePageKind::SampleText, SampleKind::SelectedCharacters, 0, true},
        {"selected-drawn", SamplePageKind::SampleText, SampleKind::SelectedCharacters, 0, false},
        {"text-ps", SamplePageKind::SampleText, SampleKind::TypedText, 0, true},
        {"text-drawn", SamplePageKind::SampleText, SampleKind::TypedText, 0, false},
        {"file-ps", SamplePageKind::PostScriptFile, SampleKind::AllCharacters, 0, true},
        {"keymap-ps", SamplePageKind::KeyMap, SampleKind::AllCharacters, 0, true},
        {"keymap-drawn", SamplePageKind::KeyMap, SampleKind::AllCharacters, 0, false},
        {"kerning-drawn", SamplePageKind::KerningPairs, SampleKind::AllCharacters, 0, false},
        {"chars-drawn", SamplePageKind::Characters, SampleKind::AllCharacters, 2, false},
        {"char0-ps", SamplePageKind::Characters, SampleKind::AllCharacters, 0, true, true},
        {"char1-ps", SamplePageKind::Characters, SampleKind::AllCharacters, 1, true, true},
        {"char0-drawn", SamplePageKind::Characters, SampleKind::AllCharacters, 0, false, true},
        {"char1-drawn", SamplePageKind::Characters, SampleKind::AllCharacters, 1, false, true},
        {"char3-drawn", SamplePageKind::Characters, SampleKind::AllCharacters, 3, false, true},
    };
    // The user's own page: a framed square in the text area, shown in the downloaded font.
    std::ofstream(folder_ / "user.ps")
        << "%!PS\nnewpath 72 72 moveto 144 0 rlineto 0 144 rlineto -144 0 rlineto closepath "
           "stroke\n/|_TestFont findfont 48 scalefont setfont 90 100 moveto (HOA) show\n";
    // Sixteen cases in two orientations make 32 jobs, and the -land or -port suffix keeps their
    // files apart.
    for (const bool landscape : {false, true}) {
        for (const PageCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (landscape ? " landscape" : " portrait"));
            // Drawn cases also end in a PostScript file, since PrintTo fixes the destination. The
            // preference changes only how the pages are made, which is why Ghostscript can judge
            // both routes.
            Prefs().preferPSPrinting = c.postScript ? 1 : 0;
            // A copy of the current print settings, so the changes below stay within this case.
            PrintSampleSettings settings = PrintSettings();
            settings.pageKind = c.kind;
            settings.sampleKind = c.sample;
            // Parentheses, a backslash and a control byte have a special meaning or no printable
            // form in a PostScript string, so every text case also exercises the escaping.
            settings.sampleText = "HOAO (x) \\ \x01";
            settings.characterLayout = c.layout;
            settings.postScriptFile = (folder_ / "user.ps").string();
            const HeldChar ch(font_, kSeacCode);  // its accent rises above the ascent
            const std::string name = std::string(c.name) + (landscape ? "-land" : "-port") + ".ps";
            // Only the one-character cases pass the held character. The others pass an empty
            // handle even though it is loaded.
            const std::filesystem::path job =
                PrintTo(name, settings, landscape, c.oneCharacter ? ch.get() : CharHandle{});
            const int pages = RenderPages(job);
            // The number of pages depends on the page kind, so at least one is asked for. A
            // Ghostscript failure counts as -1 and fails here with its log. One character must fit
            // on exactly one page.
            EXPECT_GE(pages, 1) << ReadAll(job.string() + ".log");
            if (c.oneCharacter) {
                EXPECT_EQ(pages, 1);
            }
        }
    }
    // Copies the jobs, logs and PNG files together, replacing those of an earlier run. The named
    // folder must exist already, or copy_file throws and the test fails.
    if (const char* keep = std::getenv("VM_KEEP_PROOFS"))
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(),
                                           std::filesystem::path(keep) / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
}

// Printing may change the font while it works, so the snapshot is compared after a job that
// succeeds and again after one that throws.
TEST_F(PrintJobTest, TheFontIsTheSameAfterPrintingAndAfterAFailure) {
    const FontSnapshot before = Snapshot(font_);
    PrintSampleSettings settings;
    PrintTo("done.ps", settings, false);
    EXPECT_EQ(Snapshot(font_), before);

    // A file in a folder that does not exist cannot be written: the job fails, and leaves
    // neither the file nor a temporary one.
    const std::filesystem::path missing = folder_ / "missing";
    // Only the file changes; the route and orientation remain from the PrintTo call above.
    printer_.destination.file = missing / "job.ps";
    EXPECT_THROW(RunPrintSampleJob(font_, {}, settings), FailureError);
    EXPECT_EQ(Snapshot(font_), before);
    // The folder itself must not have been created, which also rules out a job or temporary file
    // inside it.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(PrintJobTest, HostileTextStaysInsideItsStrings) {
    // Unescaped, the first parenthesis would end the string and showpage would run as a command,
    // while the line break would put %%EOF at the start of a line.
    SetFontString(font_, FontStringKind::FontString, static_cast<int32_t>(FontStringId::FullName),
                  "Evil) showpage (\r\n%%EOF\x80");
    // The backslash stands before the parenthesis on purpose. Escaping the parenthesis alone would
    // give two backslashes and a parenthesis: an escaped backslash, then the real end of the
    // string.
    SetFontString(font_, FontStringKind::FontString, static_cast<int32_t>(FontStringId::Notice),
                  "(c) \\) quit (");
    PrintSampleSettings settings;
    settings.sampleKind = SampleKind::TypedText;
    settings.sampleText = ") quit (\\";
    const std::filesystem::path job = PrintTo("hostile.ps", settings, false);
    const std::string written = ReadAll(job);
    // Parentheses get a backslash, and bytes outside printable ASCII become three octal digits:
    // carriage return is \015, line feed \012 and 0x80 is \200.
    EXPECT_NE(written.find("(Font: Evil\\) showpage \\(\\015\\012%%EOF\\200) 1 .25 InsetShow"),
              std::string::npos);
    // The typed text ends in a backslash, which must be doubled or it would escape the closing
    // parenthesis of the string.
    EXPECT_NE(written.find("(\\) quit \\(\\\\) _WrapShow"), std::string::npos);
    // A showpage that ran would add a page, and a quit that ran would end the job early, so
    // exactly one page shows that neither did.
    EXPECT_EQ(RenderPages(job), 1) << ReadAll(job.string() + ".log");
}

TEST_F(PrintJobTest, AChosenPostScriptFileArrivesUnchanged) {
    // Mixes both kinds of line end with control and high bytes, and stops without a line end.
    // Without the added return, the last word would join the trailer as movetoCorrectPage.
    const std::string user =
        "%!PS\r\n/Helvetica findfont 20 scalefont setfont\n"
        "100 100 moveto (yours) show\r\n% \x01\x02\xFF binary\n100 200 moveto";
    std::ofstream(folder_ / "user.ps", std::ios::binary) << user;
    PrintSampleSettings settings;
    settings.pageKind = SamplePageKind::PostScriptFile;
    settings.postScriptFile = (folder_ / "user.ps").string();
    const std::string written = ReadAll(PrintTo("file.ps", settings, false));
    // The file, then its unfinished last line ended before the job's own trailer.
    EXPECT_NE(written.find(user + "\rCorrectPage"), std::string::npos);
}

TEST_F(PrintJobTest, APostScriptFileNeedsAPostScriptPrinterAndAFileThatOpens) {
    PrintSampleSettings settings;
    settings.pageKind = SamplePageKind::PostScriptFile;
    settings.postScriptFile = (folder_ / "absent.ps").string();
    EXPECT_THROW(PrintTo("absent-job.ps", settings, false), FailureError);
    // Stops the test here if no message was recorded, because back() on an empty list is
    // undefined.
    ASSERT_FALSE(host_.messages.empty());
    EXPECT_NE(host_.messages.back().text.find("absent.ps"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "absent-job.ps"));
}

TEST_F(PrintJobTest, AQueueIsSpooledWithLpByAnArgumentList) {
    // A stand-in for lp that keeps its arguments and the job.
    const std::filesystem::path bin = folder_ / "bin";
    std::filesystem::create_directory(bin);
    {
        // The inner block closes the stream, so the whole script is on disk before it is made
        // executable and run.
        std::ofstream lp(bin / "lp");
        // The script writes one argument per line to args, then copies the file named by its last
        // argument, the job, to spooled.ps.
        lp << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
           << (folder_ / "args").string() << "'\nfor a in \"$@\"; do last=$a; done\ncp \"$last\" '"
           << (folder_ / "spooled.ps").string() << "'\n";
    }
    std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
    // Copied into a string before setenv, which may invalidate the pointer getenv returned. The
    // old value is also needed to restore PATH.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's folder goes first so that its lp is found before the system's. The rest of PATH
    // stays because the script itself needs cp.
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    printer_.destination.route = PrintRoute::PostScriptQueue;
    // Starts like an option and holds a shell separator, so it comes through whole only if it is
    // passed as a single argument with no shell between.
    printer_.destination.queue = "-o;touch hacked";
    PrintSampleSettings settings;
    RunPrintSampleJob(font_, {}, settings);
    setenv("PATH", path.c_str(), 1);
    const std::string args = ReadAll(folder_ / "args");
    // The 23 characters are 3 for the -d line, 16 for the queue name and its line end, 3 for the
    // -t line and the first letter of the title.
    EXPECT_EQ(args.substr(0, 23), "-d\n-o;touch hacked\n-t\nV");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "hacked"));
    EXPECT_EQ(RenderPages(folder_ / "spooled.ps"), 1);
}

// A pair of codes above 255 is named whole, never by the low byte of its code.
TEST_F(PrintJobTest, KerningPairsNameWholeCodes) {
    // Shares its low byte with kBaseCode, so a lookup that dropped the high byte would print A.
    const uint16_t high = 0x100 + kBaseCode;
    const std::string name = GetFontString(font_, FontStringKind::GlyphName, high).text;
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(KernPairText(font_, kBaseCode, kOCode), "AO");
    // A code above 255 is written as a slash, its glyph name and a space that ends the name, in
    // either position of the pair.
    EXPECT_EQ(KernPairText(font_, high, kOCode), "/" + name + " O");
    EXPECT_EQ(KernPairText(font_, kOCode, high), "O/" + name + " ");
}

/// The share of the first page that Ghostscript inks; -1 when it cannot render the file.
double InkCoverage(const std::filesystem::path& job) {
    const std::filesystem::path report = job.string() + ".ink";
    // The inkcov device reports the share of cyan, magenta, yellow and black for each page, here
    // for the first page alone.
    const std::string command =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -dFirstPage=1 -dLastPage=1 "
        "-sDEVICE=inkcov -r40 -o '" +
        report.string() + "' '" + job.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    std::istringstream line(ReadAll(report));
    // Black starts at -1, so an empty report, from which nothing can be read, gives the same
    // answer as a failed run.
    double c = 0, m = 0, y = 0, k = -1;
    line >> c >> m >> y >> k;
    return k;
}

// A character whose glyph name a lower code already has is downloaded under the name the
// font's encoding gives it, so that its page still draws it.
TEST_F(PrintJobTest, ACharacterPageDrawsACharacterThatSharesItsGlyphName) {
    Prefs().preferPSPrinting = 1;
    PrintSampleSettings settings = PrintSettings();
    settings.pageKind = SamplePageKind::Characters;
    settings.sampleKind = SampleKind::AllCharacters;
    settings.characterLayout = 0;
    const HeldChar o(font_, kOCode);
    const double own = InkCoverage(PrintTo("own.ps", settings, false, o.get()));
    // A failed run gives -1 and a blank page 0. Neither can serve as the measure for the second
    // print, and the tolerance below needs a positive value.
    ASSERT_GT(own, 0);
    // H is already the name of the square, which has the lower code, so a lookup by glyph name
    // alone would find the square.
    SetGlyphName(font_, kOCode, "H");
    const double shared = InkCoverage(PrintTo("shared.ps", settings, false, o.get()));
    // Within 5 percent: if the first page inks 0.020, the second must lie between 0.019 and 0.021.
    // A page without the character, or a failed run, falls outside.
    EXPECT_NEAR(shared, own, own * 0.05);
}

TEST(RunLengthEncode, RunsAndLiteralsDecodeToTheSameBytes) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 3, 3, 3, 4, 5, 5};
    // A length byte n below 128 is followed by n + 1 literal bytes, one above 128 repeats the next
    // byte 257 - n times, and 128 ends the data. So 1 brings the literals 1 and 2, 253 gives four
    // 3s, 0 brings the single 4, and 255 gives two 5s.
    EXPECT_EQ(RunLengthEncode(bytes), (std::vector<uint8_t>{1, 1, 2, 253, 3, 0, 4, 255, 5, 128}));
    // A run holds at most 128 bytes, so 300 splits into 128 + 128 + 44, with length bytes 257 -
    // 128 = 129 twice and 257 - 44 = 213.
    std::vector<uint8_t> white(300, 255);
    EXPECT_EQ(RunLengthEncode(white), (std::vector<uint8_t>{129, 255, 129, 255, 213, 255, 128}));
}

}  // namespace
}  // namespace vm
