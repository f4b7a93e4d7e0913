#include "output/type1/charstring_tokens.h"

#include "foundation/failure.h"

namespace vm {
namespace {

using namespace charstring_coding;

CharStringOp OneByteOp(uint8_t byte) {
    switch (byte) {
        case 1:
            return CharStringOp::HStem;
        case 3:
            return CharStringOp::VStem;
        case 4:
            return CharStringOp::VMoveTo;
        case 5:
            return CharStringOp::RLineTo;
        case 6:
            return CharStringOp::HLineTo;
        case 7:
            return CharStringOp::VLineTo;
        case 8:
            return CharStringOp::RRCurveTo;
        case 9:
            return CharStringOp::ClosePath;
        case 10:
            return CharStringOp::CallSubr;
        case 11:
            return CharStringOp::Return;
        case 13:
            return CharStringOp::Hsbw;
        case 14:
            return CharStringOp::EndChar;
        case 21:
            return CharStringOp::RMoveTo;
        case 22:
            return CharStringOp::HMoveTo;
        case 30:
            return CharStringOp::VHCurveTo;
        case 31:
            return CharStringOp::HVCurveTo;
        default:
            return CharStringOp::Unknown;
    }
}

CharStringOp EscapedOp(uint8_t second) {
    switch (second) {
        case 0:
            return CharStringOp::DotSection;
        case 1:
            return CharStringOp::VStem3;
        case 2:
            return CharStringOp::HStem3;
        case 6:
            return CharStringOp::Seac;
        case 7:
            return CharStringOp::Sbw;
        case 12:
            return CharStringOp::Div;
        case 16:
            return CharStringOp::CallOtherSubr;
        case 17:
            return CharStringOp::Pop;
        case 33:
            return CharStringOp::SetCurrentPoint;
        default:
            return CharStringOp::Unknown;
    }
}

void Need(std::span<const uint8_t> bytes, size_t count) {
    if (bytes.size() < count) Failure(Message::Type1DataError);
}

// The two decoders below are called with at least one byte, the first of the right kind; the
// public ones check that once, so that decoding a whole charstring token by token checks each
// byte once.

CharStringToken NumberAt(std::span<const uint8_t> bytes) {
    const uint8_t v = bytes[0];
    if (v < kFirstPositivePair) return {false, int32_t{v} - kOneByteBias, 1};
    if (v < kLongNumber) {
        Need(bytes, 2);
        const int32_t w = bytes[1];
        if (v < kFirstNegativePair)
            return {false, (v - kFirstPositivePair) * kPairByteRange + w + kTwoByteBias, 2};
        return {false, -(v - kFirstNegativePair) * kPairByteRange - w - kTwoByteBias, 2};
    }
    Need(bytes, 5);
    const uint32_t bits = uint32_t{bytes[1]} << 24 | uint32_t{bytes[2]} << 16 |
                          uint32_t{bytes[3]} << 8 | uint32_t{bytes[4]};
    return {false, static_cast<int32_t>(bits), 5};
}

CharStringToken OperatorAt(std::span<const uint8_t> bytes) {
    if (bytes[0] == kEscape) {
        Need(bytes, 2);
        return {true, static_cast<int32_t>(EscapedOp(bytes[1])), 2};
    }
    return {true, static_cast<int32_t>(OneByteOp(bytes[0])), 1};
}

}  // namespace

CharStringToken DecodeCharStringToken(std::span<const uint8_t> bytes) {
    Need(bytes, 1);
    return bytes[0] >= kFirstNumberByte ? NumberAt(bytes) : OperatorAt(bytes);
}

CharStringToken DecodeCharStringNumber(std::span<const uint8_t> bytes) {
    Need(bytes, 1);
    if (bytes[0] < kFirstNumberByte) Failure(Message::BadType1Number);
    return NumberAt(bytes);
}

CharStringToken DecodeCharStringOperator(std::span<const uint8_t> bytes) {
    Need(bytes, 1);
    return OperatorAt(bytes);
}

}  // namespace vm
