// Building one TrueType instruction stream, with the small constant arguments gathered into push
// blocks at its start.
//
// A value of 0..255 is not pushed where it is needed: it is queued, and the flush puts every
// queued value in NPUSHB blocks in front of the program, in reverse, so that when the program
// runs the first queued value is on top of the stack. Each instruction then finds the values it
// was given in the order they were queued, beneath anything computed or pushed in place since.
// Values outside 0..255 are pushed in place as words, just before the instruction that takes
// them, which therefore must take them at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vm {

/// The opcodes the generated programs use.
enum TTOpcode : uint8_t {
    kSVTCA_Y = 0x00,
    kSVTCA_X = 0x01,
    kSFVTCA_Y = 0x04,
    kSFVTCA_X = 0x05,
    kSFVFS = 0x0B,
    kSFVTPV = 0x0E,
    kSRP0 = 0x10,
    kSRP1 = 0x11,
    kSRP2 = 0x12,
    kSLOOP = 0x17,
    kRTG = 0x18,
    kDUP = 0x20,
    kSWAP = 0x23,
    kCINDEX = 0x25,
    kCALL = 0x2B,
    kFDEF = 0x2C,
    kENDF = 0x2D,
    kMDAP_NoRound = 0x2E,
    kMDAP_Round = 0x2F,
    kIUP_Y = 0x30,
    kIUP_X = 0x31,
    kSHZ_RP2 = 0x36,
    kSHZ_RP1 = 0x37,
    kSHPIX = 0x38,
    kIP = 0x39,
    kALIGNRP = 0x3C,
    kMIAP_Round = 0x3F,
    kNPUSHB = 0x40,
    kWCVTP = 0x44,
    kRCVT = 0x45,
    kGC_Current = 0x46,
    kGC_Original = 0x47,
    kIF = 0x58,
    kEIF = 0x59,
    kSUB = 0x61,
    kADD = 0x60,
    kNEG = 0x65,
    kROUND_Grey = 0x68,
    kSROUND = 0x76,
    kSCANCTRL = 0x85,
    kSDPVTL_Perpendicular = 0x87,
    kSCANTYPE = 0x8D,
    kPUSHB_1 = 0xB0,                // PUSHB[n] is kPUSHB_1 + n - 1
    kPUSHW_1 = 0xB8,                // PUSHW[n] is kPUSHW_1 + n - 1
    kMDRP_GreyRound = 0xC4,         // keep rp0, no minimum distance, round, grey
    kMDRP_SetWhiteRound = 0xD6,     // set rp0, no minimum distance, round, white
    kMDRP_SetMinBlackRound = 0xDD,  // set rp0, minimum distance, round, black
    kMIRP_SetMinGreyRound = 0xFC,   // set rp0, minimum distance, round, grey
    kMIRP_SetMinBlackRound = 0xFD,  // set rp0, minimum distance, round, black
};

/// MDRP with the same flags as a MIRP: what stands in for it without a control value.
constexpr uint8_t MdrpForMirp(uint8_t mirp) { return static_cast<uint8_t>(mirp - 0x20); }

class TTEmitter {
public:
    void EmitByte(uint8_t byte) { program_.push_back(byte); }
    /// Queues 0..255; pushes anything else in place with PUSHW[0].
    void Push(int32_t value);
    /// The instruction `opcode` finding b on top of the stack and a beneath it.
    void EmitOp2(uint8_t opcode, int32_t a, int32_t b);
    /// Puts the queued values in front of the program.
    void Flush();

    /// Drops the last byte and the last queued value.
    void DropLast(uint8_t byte);
    void InsertQueued(size_t position, uint8_t value);

    const std::vector<uint8_t>& program() const { return program_; }
    size_t queued() const { return queue_.size(); }
    /// Values pushed in place since the program began.
    size_t wordPushes() const { return wordPushes_; }
    /// The estimate of the stack the program needs: queued values, and the in-place pushes twice.
    size_t StackEstimate() const { return queue_.size() + 2 * wordPushes_; }

    static bool FitsByte(int32_t v) { return v >= 0 && v <= 255; }

private:
    void EmitWord(int32_t value);

    std::vector<uint8_t> program_;
    std::vector<uint8_t> queue_;
    size_t wordPushes_ = 0;
};

}  // namespace vm
