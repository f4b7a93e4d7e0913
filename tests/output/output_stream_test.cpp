/*
 * Drives an output stream into each of its targets, a file, a memory block and a printer, and
 * compares the exact bytes that arrive. Text collects in a pending line until a line end, a flush
 * or the length limit sends it on, and the target then decides how the line end is written. Hex
 * dumps and PFB segments are checked through files, while PostScript files and kerned text are
 * checked through a recording printer. File tests commit the file before they read it back.
 */
#include "output/postscript/output_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "fontdb/font.h"
#include "fontdb/kerning.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/handle.h"

namespace vm {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchFolder;
using testing_support::WriteFile;

// Keeps one entry per call, so a test can check where the output was divided as well as what was
// sent.
class RecordingPrinter : public PassThroughTarget {
public:
    // The view is copied into a string of its own, since it need not outlive the call.
    void SendPassThrough(std::string_view bytes) override { sent.emplace_back(bytes); }
    std::vector<std::string> sent;
};

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

/// What the stream's lines become in a file of that mode.
std::string WrittenToFile(OutputMode mode, const std::function<void(OutputStream&)>& write) {
    ScratchFolder folder;
    const auto path = folder / "out.txt";
    {
        // The file is declared before the stream that points to it and so outlives it. Both are
        // gone when the inner block ends, before the path is read.
        AtomicFile file(path);
        OutputStream out(mode);
        out.SetFile(&file);
        write(out);
        EXPECT_TRUE(file.commit());
    }
    return ReadFile(path);
}

TEST(OutputStream, LineEndsFollowTheTarget) {
    const auto twoLines = [](OutputStream& out) {
        out.EmitText("first\r");
        out.AppendToLine("sec");
        out.AppendToLine("ond");
        out.EndLine();
        out.Flush();  // nothing pending: writes nothing
    };
    EXPECT_EQ(WrittenToFile(OutputMode::PcFile, twoLines), "first\r\nsecond\r\n");
    EXPECT_EQ(WrittenToFile(OutputMode::UnixFile, twoLines), "first\nsecond\n");

    OutputStream toBlock(OutputMode::PcFile);
    // In a block the line end stays a bare CR, even though the stream's mode is PcFile.
    toBlock.SetToBlock(true);
    twoLines(toBlock);
    EXPECT_EQ(Text(toBlock.TakeBlock()), "first\rsecond\r");
    EXPECT_TRUE(toBlock.block().empty());

    RecordingPrinter printer;
    OutputStream toPrinter(OutputMode::Printer);
    toPrinter.SetPrinter(&printer);
    twoLines(toPrinter);
    EXPECT_EQ(printer.sent, (std::vector<std::string>{"first\r", "second\r"}));
}

TEST(OutputStream, TokensBreakLinesAfterSeventyCharacters) {
    OutputStream out(OutputMode::PcFile);
    out.SetToBlock(true);
    for (int i = 0; i < 20; ++i) out.EmitDecimalToken(1000 + i);
    // The last five tokens make only 25 characters, too few to end a line, and would stay pending
    // without this.
    out.Flush();
    const std::string text = Text(out.block());
    const size_t firstEnd = text.find('\r');
    // Fifteen tokens of five characters make 75 > 70; the line ends after the token that did it.
    EXPECT_EQ(firstEnd, 75u);
    EXPECT_EQ(text.substr(70, 6), "1014 \r");
}

TEST(OutputStream, HexLinesHoldSixtyFourBytesEachEndedByOneCR) {
    const auto dump = [](size_t count) {
        return WrittenToFile(OutputMode::PcFile, [count](OutputStream& out) {
            out.WriteHexLines(std::vector<uint8_t>(count, 0xAB));
        });
    };
    std::string fullLine;
    for (int i = 0; i < 64; ++i) fullLine += "AB";
    // Hex lines end in a CR alone even in PcFile mode, unlike the text lines above.
    EXPECT_EQ(dump(64), fullLine + "\r");
    const std::string sixtyFive = dump(65);
    EXPECT_EQ(sixtyFive.size(), 128u + 1 + 2 + 1);
    EXPECT_EQ(sixtyFive.substr(129), "AB\r");
    EXPECT_EQ(dump(0), "");

    // Every byte value, over many more lines than are written at a time.
    std::vector<uint8_t> bytes(10000);
    // As 7 is odd, i * 7 runs through all 256 byte values in every 256 steps.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    std::string expected;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        expected += digits;
        // 10000 bytes make 156 full lines and one of 16 bytes, which also gets its CR. Joining the
        // conditions with "or" keeps a full last line from getting two.
        if (i % 64 == 63 || i + 1 == bytes.size()) expected += '\r';
    }
    EXPECT_EQ(
        WrittenToFile(OutputMode::UnixFile, [&](OutputStream& out) { out.WriteHexLines(bytes); }),
        expected);
}

TEST(OutputStream, PfbSegmentHeaderCarriesKindAndLittleEndianLength) {
    const std::string written = WrittenToFile(OutputMode::PcFile, [](OutputStream& out) {
        out.WritePfbSegment(std::vector<uint8_t>(300, 'x'), false);
        out.WritePfbSegment(std::vector<uint8_t>(1, 'y'), true);
    });
    // The header is 0x80, the kind and four length bytes, low byte first: 300 is 0x012C, written
    // 2C 01 00 00. The second header starts at 6 + 300 = 306. The explicit sizes are needed
    // because the expected strings contain zero bytes.
    EXPECT_EQ(written.substr(0, 6), std::string("\x80\x01\x2C\x01\x00\x00", 6));
    EXPECT_EQ(written.substr(306, 7), std::string("\x80\x02\x01\x00\x00\x00y", 7));
}

TEST(OutputStream, AFailedWriteIsCannotCreateFileNamingTheFile) {
    ScratchFolder folder;
    AtomicFile file(folder / "missing" / "out.pfb");  // its folder does not exist
    OutputStream out(OutputMode::PcFile);
    out.SetFile(&file);
    try {
        // The missing folder must be reported from this call, as everything before it stands
        // outside the try.
        out.EmitText("line\r");
        ADD_FAILURE();
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::CannotCreateFile);
        EXPECT_NE(FailureFileName().find("out.pfb"), std::string::npos);
    }
}

TEST(OutputStream, PostScriptFileReachesThePrinterByteForByte) {
    struct Case {
        std::string file;
        /// What follows the file: a CR only when its last line has no end.
        std::string after;
    };
    // The case with a zero byte gives its length of 20, since a plain literal would end at that
    // byte and lose "binary".
    const Case cases[] = {
        {"%!PS\r\nshowpage\r\nlast", "\r"},
        {"%!PS\nshowpage\n", ""},
        {"%!PS\rshowpage\r", ""},
        {std::string("%!PS\n<00\x01\xFF\x80>\n\0binary", 20), "\r"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchFolder folder;
        WriteFile(folder / "job.ps", c.file);
        RecordingPrinter printer;
        OutputStream out(OutputMode::Printer);
        out.SetPrinter(&printer);
        out.AppendToLine("pending");  // what the job had begun goes first, as it stands
        out.SendPostScriptFile(folder / "job.ps");
        // The pieces are joined before comparing, so the sizes in which the file is sent are left
        // open.
        std::string sent;
        for (const std::string& piece : printer.sent) sent += piece;
        EXPECT_EQ(sent, "pending" + c.file + c.after);
        EXPECT_EQ(out.pendingLine(), "");
    }
}

TEST(OutputStream, KernedShowBreaksTheStringAtEachKernedPair) {
    InitMemoryManager();
    FontHandle font = NewFont(256);
    font->em = 1000;
    const MemHandle table = NewKernTable();
    font->kernTable = table;
    SetKernPair(font->kernTable, 'A', 'V', -80);
    RecordingPrinter printer;
    OutputStream out(OutputMode::Printer);
    out.SetPrinter(&printer);
    out.EmitKernedShow(font, 12, "AV(\xE9");
    // The kern is scaled by size over em: -80 * 12 / 1000 = -0.96, printed with the digits of a
    // float. It moves the pen between the two strings. In the second one the parenthesis is
    // escaped and 0xE9, which is 233, becomes octal 351.
    EXPECT_EQ(printer.sent,
              (std::vector<std::string>{"(A) _WrapShow\r",
                                        "-0.959999979 0 rmoveto (V\\(\\351) _WrapShow\r"}));
    CloseFont(font);
}

}  // namespace
}  // namespace vm
