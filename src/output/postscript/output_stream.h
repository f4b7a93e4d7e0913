// The one stream through which all PostScript-form text leaves the editor.
//
// Type 1 fonts in both file forms, AFM, CFG and INF files, EPS artwork and PostScript print jobs
// are all written as lines through an OutputStream. Text collects in a pending line; each
// finished line goes to exactly one place: the current memory block, the printer's passthrough,
// or a file, whose platform decides the line end. Inside the editor every line ends in CR; only
// the file target turns it into CR LF (PC files) or LF (Unix files). The same stream collects
// the binary pieces of Type 1 output in its memory block: charstring numbers and operators, and
// PFB segment headers.
//
// A stream lives for one generation or print job and is passed to whoever writes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontdb/font.h"
#include "output/type1/charstring_tokens.h"
#include "platform/atomic_file.h"
#include "resources/resources.h"

namespace vm {

/// Where finished lines go, and how a file's lines end.
enum class OutputMode : int16_t {
    /// A file of the PC form: CR becomes CR LF.
    PcFile = 2,
    /// The printer's passthrough: lines keep their CR.
    Printer = 4,
    /// A file of the Unix form: CR becomes LF.
    UnixFile = 5,
};

/// Which font program is being written.
enum class CharStringForm : int16_t {
    /// Text only, without a font program (artwork export).
    Text = 0,
    /// A Type 1 font with encrypted binary charstrings.
    Type1 = 1,
    /// A print job that downloads the font as a Type 3 frame.
    Type3 = 3,
};

/// The printer's raw-data channel, which the printer device provides.
class PassThroughTarget {
public:
    virtual ~PassThroughTarget() = default;
    /// Sends bytes unchanged to the printer; raises the printer's failure when it refuses them.
    virtual void SendPassThrough(std::string_view bytes) = 0;
};

/// The current point of the charstring being built, in 1000-unit em coordinates with y up.
struct CharStringPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class OutputStream {
public:
    /// No target yet: set a file, the printer or the memory block before writing lines.
    explicit OutputStream(OutputMode mode) : mode_(mode) {}

    OutputMode mode() const { return mode_; }
    CharStringForm form = CharStringForm::Type1;
    /// Write the AFM file (and in the PC form the PFM, CFG and INF files) beside the font.
    bool writeCompanions = false;
    /// Where the "%%VMusage:" line keeps room for its numbers in the block: the offset of the 15
    /// spaces, or 0 for none.
    size_t vmUsageAt = 0;
    /// The code that the sample-character template code writes; -1 for none.
    int16_t sampleCode = -1;
    /// The current point of the charstring being built.
    CharStringPoint current;

    // --- Targets ------------------------------------------------------------------------------

    /// Finished lines go to this file (null: nowhere) unless they go to the block.
    void SetFile(AtomicFile* file) { file_ = file; }
    AtomicFile* file() const { return file_; }
    /// Lines go to the printer's passthrough in printer mode.
    void SetPrinter(PassThroughTarget* printer) { printer_ = printer; }
    /// While on, finished lines are appended to the memory block, whatever the mode.
    void SetToBlock(bool on) { toBlock_ = on; }
    bool toBlock() const { return toBlock_; }
    std::vector<uint8_t>& block() { return block_; }
    /// The block's bytes; the block starts empty again.
    std::vector<uint8_t> TakeBlock();

    // --- Text ---------------------------------------------------------------------------------

    /// Appends text to the pending line, then sends the line when it is not empty. With an empty
    /// text this is the flush; with "\r" it ends the line.
    void EmitText(std::string_view text);
    void Flush() { EmitText({}); }
    void EndLine() { EmitText("\r"); }
    /// Appends to the pending line without sending it.
    void AppendToLine(std::string_view text) { line_.append(text); }
    const std::string& pendingLine() const { return line_; }
    /// Drops the pending line unsent.
    void ClearLine() { line_.clear(); }

    /// One byte of binary data sent as text to the printer: a control byte is sent on its own
    /// (ending the pending line; a NUL byte is not written), and long lines break at a space
    /// after kBreakAtSpace characters or anywhere after kBreakAnywhere.
    void EmitTextChar(uint8_t c);
    /// Two upper-case hexadecimal digits; the line is sent without an end once it is long.
    void EmitHexByte(uint8_t b);
    /// The number and a space; the line ends once it is longer than kTokenLineLength.
    void EmitDecimalToken(int32_t n);

    // --- Charstring bytes, into the block (each first flushes the pending line) ---------------

    /// The numbers, then the operator (unless None): one operation of a charstring.
    void EmitOperation(std::initializer_list<int32_t> numbers, Type1Operator op);
    void EmitCharStringNumber(int32_t v) { EmitOperation({v}, Type1Operator::None); }
    void EmitCharStringOperator(Type1Operator op) { EmitOperation({}, op); }
    void EmitNumberOperator(int32_t v, Type1Operator op) { EmitOperation({v}, op); }
    /// x and y, then the operator (unless None); with `setCurrent` the current point becomes
    /// (x, y).
    void EmitPointOperator(int32_t x, int32_t y, Type1Operator op, bool setCurrent) {
        EmitOperation({x, y}, op);
        if (setCurrent) current = {x, y};
    }
    /// Bytes of charstring operations coded elsewhere.
    void EmitCharStringBytes(std::span<const uint8_t> bytes) {
        std::vector<uint8_t>& block = CharStringBlock();
        block.insert(block.end(), bytes.begin(), bytes.end());
    }

    // --- Whole blocks to the target -----------------------------------------------------------

    /// To the printer as hexadecimal digits or as text characters; to a file as they are.
    void WriteBytes(std::span<const uint8_t> bytes, bool asHex);
    /// Upper-case hexadecimal, 64 bytes to a line, each line (the last too) ended by one CR
    /// whatever the mode. Nothing for no bytes.
    void WriteHexLines(std::span<const uint8_t> bytes);
    /// One PFB segment: its six-byte header, then the data.
    void WritePfbSegment(std::span<const uint8_t> data, bool binary);

    // --- Printer pages ------------------------------------------------------------------------

    /// Sends a PostScript file to the printer unchanged, ending its last line when the file
    /// does not. A file that cannot be opened ends the job silently.
    void SendPostScriptFile(const std::filesystem::path& path);
    /// Text shown with "_WrapShow", cut into strings wherever a kerning pair moves the next
    /// character. Kerning moves by its value times the point size over `em` (0: the font's).
    void EmitKernedShow(FontHandle font, int16_t pointSize, std::string_view text, int16_t em = 0);

    /// A line longer than this ends after the token that made it so.
    static constexpr size_t kTokenLineLength = 70;
    static constexpr size_t kHexLineLength = 200;
    static constexpr size_t kBreakAtSpace = 200;
    static constexpr size_t kBreakAnywhere = 250;

private:
    void SendLine();
    void WriteToFile(std::span<const uint8_t> bytes);
    void WriteToFile(std::string_view text);
    void SendToPrinter(std::string_view bytes);
    /// The charstring emitters write into the block behind any pending text: the flush, without
    /// the detour through EmitText, as the line is nearly always empty.
    std::vector<uint8_t>& CharStringBlock() {
        if (!line_.empty()) SendLine();
        return block_;
    }

    OutputMode mode_;
    std::string line_;
    bool toBlock_ = false;
    std::vector<uint8_t> block_;
    AtomicFile* file_ = nullptr;
    PassThroughTarget* printer_ = nullptr;
};

/// Text of a floating-point number with a fixed count of decimals, as printf's "%.Nf" in the C
/// locale (the point is always '.').
std::string FormatDecimals(double value, int decimals);

}  // namespace vm
