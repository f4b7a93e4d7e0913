#include "output/type1/charstring_tokens.h"

#include "foundation/failure.h"

namespace vm {
namespace {

// The ranges of the number coding.
constexpr int32_t kOneByteLimit = 107;
constexpr int32_t kOneByteBias = 139;
constexpr int32_t kTwoByteLimit = 1131;
constexpr int32_t kTwoByteBias = 108;
constexpr uint8_t kFirstPositivePair = 247;
constexpr uint8_t kFirstNegativePair = 251;
constexpr uint8_t kLongNumber = 255;
constexpr uint8_t kFirstNumberByte = 32;
constexpr uint8_t kEscape = 12;
constexpr uint16_t kEscapedBase = 1200;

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

}  // namespace

void AppendCharStringNumber(std::vector<uint8_t>& out, int32_t value) {
    if (value >= -kOneByteLimit && value <= kOneByteLimit) {
        out.push_back(static_cast<uint8_t>(value + kOneByteBias));
    } else if (value > 0 && value < kTwoByteLimit) {
        const int32_t u = value - kTwoByteBias;
        out.push_back(static_cast<uint8_t>(u / 256 + kFirstPositivePair));
        out.push_back(static_cast<uint8_t>(u % 256));
    } else if (value < 0 && value > -kTwoByteLimit) {
        const int32_t u = -value - kTwoByteBias;
        out.push_back(static_cast<uint8_t>(u / 256 + kFirstNegativePair));
        out.push_back(static_cast<uint8_t>(u % 256));
    } else {
        const auto bits = static_cast<uint32_t>(value);
        out.push_back(kLongNumber);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

void AppendCharStringOperator(std::vector<uint8_t>& out, Type1Operator op) {
    const auto code = static_cast<uint16_t>(op);
    if (op == Type1Operator::None) return;
    if (code >= kEscapedBase) {
        out.push_back(kEscape);
        out.push_back(static_cast<uint8_t>(code - kEscapedBase));
    } else {
        out.push_back(static_cast<uint8_t>(code));
    }
}

CharStringToken DecodeCharStringToken(std::span<const uint8_t> bytes) {
    Need(bytes, 1);
    return bytes[0] >= kFirstNumberByte ? DecodeCharStringNumber(bytes)
                                        : DecodeCharStringOperator(bytes);
}

CharStringToken DecodeCharStringNumber(std::span<const uint8_t> bytes) {
    Need(bytes, 1);
    const uint8_t v = bytes[0];
    if (v < kFirstNumberByte) Failure(Message::BadType1Number);
    if (v < kFirstPositivePair) return {false, int32_t{v} - kOneByteBias, 1};
    if (v < kLongNumber) {
        Need(bytes, 2);
        const int32_t w = bytes[1];
        if (v < kFirstNegativePair)
            return {false, (v - kFirstPositivePair) * 256 + w + kTwoByteBias, 2};
        return {false, -(v - kFirstNegativePair) * 256 - w - kTwoByteBias, 2};
    }
    Need(bytes, 5);
    const uint32_t bits = uint32_t{bytes[1]} << 24 | uint32_t{bytes[2]} << 16 |
                          uint32_t{bytes[3]} << 8 | uint32_t{bytes[4]};
    return {false, static_cast<int32_t>(bits), 5};
}

CharStringToken DecodeCharStringOperator(std::span<const uint8_t> bytes) {
    Need(bytes, 1);
    if (bytes[0] == kEscape) {
        Need(bytes, 2);
        return {true, static_cast<int32_t>(EscapedOp(bytes[1])), 2};
    }
    return {true, static_cast<int32_t>(OneByteOp(bytes[0])), 1};
}

}  // namespace vm
