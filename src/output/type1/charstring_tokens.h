// The tokens of Type 1 charstrings: numbers and operators, coded and decoded.
//
// A charstring is a byte stream of numbers, pushed on the interpreter's stack, and operators.
// A byte of 32 or more starts a number of one, two or five bytes; a byte below 32 is an
// operator, and byte 12 escapes to a second operator byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace vm {

/// Operators as the writer names them: the format's byte, or 1200 plus the second byte of an
/// escaped operator.
enum class Type1Operator : uint16_t {
    HStem = 1,
    VStem = 3,
    VMoveTo = 4,
    RLineTo = 5,
    HLineTo = 6,
    VLineTo = 7,
    RRCurveTo = 8,
    ClosePath = 9,
    CallSubr = 10,
    Return = 11,
    Hsbw = 13,
    EndChar = 14,
    RMoveTo = 21,
    HMoveTo = 22,
    VHCurveTo = 30,
    HVCurveTo = 31,
    /// Writes nothing: a number without an operator after it.
    None = 100,
    DotSection = 1200,
    VStem3 = 1201,
    HStem3 = 1202,
    Seac = 1206,
    Sbw = 1207,
    Div = 1212,
    CallOtherSubr = 1216,
    Pop = 1217,
    SetCurrentPoint = 1233,
};

/// Operators as the reader numbers them.
enum class CharStringOp : uint8_t {
    HStem = 0,
    VStem = 1,
    VMoveTo = 2,
    RLineTo = 3,
    HLineTo = 4,
    VLineTo = 5,
    RRCurveTo = 6,
    ClosePath = 7,
    CallSubr = 8,
    Return = 9,
    Hsbw = 11,
    EndChar = 12,
    RMoveTo = 13,
    HMoveTo = 14,
    VHCurveTo = 15,
    HVCurveTo = 16,
    DotSection = 17,
    VStem3 = 18,
    HStem3 = 19,
    Seac = 20,
    Sbw = 21,
    Div = 22,
    CallOtherSubr = 23,
    Pop = 24,
    SetCurrentPoint = 25,
    /// Any byte the format does not define.
    Unknown = 26,
};

/// The ranges and bytes of the coding.
namespace charstring_coding {
inline constexpr int32_t kOneByteLimit = 107;
inline constexpr int32_t kOneByteBias = 139;
inline constexpr int32_t kTwoByteLimit = 1131;
inline constexpr int32_t kTwoByteBias = 108;
inline constexpr uint8_t kFirstPositivePair = 247;
inline constexpr uint8_t kFirstNegativePair = 251;
inline constexpr uint8_t kLongNumber = 255;
inline constexpr uint8_t kFirstNumberByte = 32;
inline constexpr uint8_t kEscape = 12;
inline constexpr uint16_t kEscapedBase = 1200;
inline constexpr int32_t kPairByteRange = 256;
}  // namespace charstring_coding

/// The most bytes that one number, and one operator, take.
inline constexpr size_t kMaxNumberBytes = 5;
inline constexpr size_t kMaxOperatorBytes = 2;

// The coders are inline and write through a pointer: every coordinate of every charstring goes
// through them.

/// Writes the shortest coding of a number at `out`, which has room for kMaxNumberBytes; returns
/// the end of what it wrote.
inline uint8_t* EncodeCharStringNumber(uint8_t* out, int32_t value) {
    using namespace charstring_coding;
    if (value >= -kOneByteLimit && value <= kOneByteLimit) {
        *out++ = static_cast<uint8_t>(value + kOneByteBias);
    } else if (value > 0 && value < kTwoByteLimit) {
        const int32_t u = value - kTwoByteBias;
        *out++ = static_cast<uint8_t>(u / kPairByteRange + kFirstPositivePair);
        *out++ = static_cast<uint8_t>(u % kPairByteRange);
    } else if (value < 0 && value > -kTwoByteLimit) {
        const int32_t u = -value - kTwoByteBias;
        *out++ = static_cast<uint8_t>(u / kPairByteRange + kFirstNegativePair);
        *out++ = static_cast<uint8_t>(u % kPairByteRange);
    } else {
        const auto bits = static_cast<uint32_t>(value);
        *out++ = kLongNumber;
        for (int shift = 24; shift >= 0; shift -= 8) *out++ = static_cast<uint8_t>(bits >> shift);
    }
    return out;
}

/// Writes the byte or bytes of an operator at `out`, which has room for kMaxOperatorBytes;
/// nothing for Type1Operator::None. Returns the end of what it wrote.
inline uint8_t* EncodeCharStringOperator(uint8_t* out, Type1Operator op) {
    using namespace charstring_coding;
    const auto code = static_cast<uint16_t>(op);
    if (op == Type1Operator::None) return out;
    if (code >= kEscapedBase) {
        *out++ = kEscape;
        *out++ = static_cast<uint8_t>(code - kEscapedBase);
    } else {
        *out++ = static_cast<uint8_t>(code);
    }
    return out;
}

/// Appends the shortest coding of a number.
inline void AppendCharStringNumber(std::vector<uint8_t>& out, int32_t value) {
    std::array<uint8_t, kMaxNumberBytes> bytes{};
    out.insert(out.end(), bytes.data(), EncodeCharStringNumber(bytes.data(), value));
}

/// Appends the byte or bytes of an operator; nothing for Type1Operator::None.
inline void AppendCharStringOperator(std::vector<uint8_t>& out, Type1Operator op) {
    std::array<uint8_t, kMaxOperatorBytes> bytes{};
    out.insert(out.end(), bytes.data(), EncodeCharStringOperator(bytes.data(), op));
}

/// A charstring being coded. Its room is grown ahead of each operation, which is then coded
/// straight into it: a byte costs a store, not a check of a vector's room, and the room is kept
/// from one charstring to the next.
class CharStringBytes {
public:
    /// Starts the next charstring.
    void clear() { size_ = 0; }
    /// The numbers, then the operator (unless None).
    void add(std::initializer_list<int32_t> numbers, Type1Operator op) {
        const size_t most = numbers.size() * kMaxNumberBytes + kMaxOperatorBytes;
        if (room_.size() - size_ < most) room_.resize(std::max(2 * room_.size(), size_ + most));
        uint8_t* const first = room_.data();
        uint8_t* end = first + size_;
        for (const int32_t v : numbers) end = EncodeCharStringNumber(end, v);
        end = EncodeCharStringOperator(end, op);
        size_ = static_cast<size_t>(end - first);
    }
    std::span<const uint8_t> bytes() const { return {room_.data(), size_}; }

private:
    std::vector<uint8_t> room_;
    size_t size_ = 0;
};

struct CharStringToken {
    bool isOperator = false;
    /// The number, or the CharStringOp of an operator.
    int32_t value = 0;
    /// Bytes the token takes.
    size_t length = 0;
};

/// The reader's numbers of the one-byte operators, by byte (the escape byte included, as
/// Unknown: it never stands alone).
inline constexpr std::array<CharStringOp, charstring_coding::kFirstNumberByte> kOneByteOps = [] {
    using enum CharStringOp;
    return std::array<CharStringOp, charstring_coding::kFirstNumberByte>{
        Unknown,   HStem,     Unknown,  VStem,   VMoveTo, RLineTo, HLineTo,   VLineTo,
        RRCurveTo, ClosePath, CallSubr, Return,  Unknown, Hsbw,    EndChar,   Unknown,
        Unknown,   Unknown,   Unknown,  Unknown, Unknown, RMoveTo, HMoveTo,   Unknown,
        Unknown,   Unknown,   Unknown,  Unknown, Unknown, Unknown, VHCurveTo, HVCurveTo,
    };
}();

/// Failure(Type1DataError): a token cut off by the end of its bytes.
[[noreturn]] void CutCharStringToken();
/// The reader's number of the escaped operator whose second byte is `second`.
CharStringOp EscapedCharStringOp(uint8_t second);

// The decoders are inline: the interpreter decodes every token of every charstring and Subr.

/// True when `first`, the first byte of a token, starts a number.
inline bool StartsCharStringNumber(uint8_t first) {
    return first >= charstring_coding::kFirstNumberByte;
}

/// Failure(Type1DataError) when fewer than `count` bytes are left for a token.
inline void NeedTokenBytes(std::span<const uint8_t> bytes, size_t count) {
    if (bytes.size() < count) CutCharStringToken();
}

// The next two take at least one byte, the first of the right kind: a caller that has looked at
// the first byte already does not look again.

/// The number token at the start of `bytes`.
inline CharStringToken CharStringNumberAt(std::span<const uint8_t> bytes) {
    using namespace charstring_coding;
    const uint8_t v = bytes[0];
    if (v < kFirstPositivePair) return {false, int32_t{v} - kOneByteBias, 1};
    if (v < kLongNumber) {
        NeedTokenBytes(bytes, 2);
        const int32_t w = bytes[1];
        if (v < kFirstNegativePair)
            return {false, (v - kFirstPositivePair) * kPairByteRange + w + kTwoByteBias, 2};
        return {false, -(v - kFirstNegativePair) * kPairByteRange - w - kTwoByteBias, 2};
    }
    NeedTokenBytes(bytes, kMaxNumberBytes);
    const uint32_t bits = uint32_t{bytes[1]} << 24 | uint32_t{bytes[2]} << 16 |
                          uint32_t{bytes[3]} << 8 | uint32_t{bytes[4]};
    return {false, static_cast<int32_t>(bits), kMaxNumberBytes};
}

/// The operator token at the start of `bytes`.
inline CharStringToken CharStringOperatorAt(std::span<const uint8_t> bytes) {
    if (bytes[0] == charstring_coding::kEscape) {
        NeedTokenBytes(bytes, kMaxOperatorBytes);
        return {true, static_cast<int32_t>(EscapedCharStringOp(bytes[1])), kMaxOperatorBytes};
    }
    return {true, static_cast<int32_t>(kOneByteOps[bytes[0]]), 1};
}

/// The token at the start of `bytes`. Failure(Type1DataError) when the token is cut off by the
/// end of the bytes (or there are none).
inline CharStringToken DecodeCharStringToken(std::span<const uint8_t> bytes) {
    NeedTokenBytes(bytes, 1);
    return StartsCharStringNumber(bytes[0]) ? CharStringNumberAt(bytes)
                                            : CharStringOperatorAt(bytes);
}
/// A number token; Failure(BadType1Number) when the first byte is an operator byte.
CharStringToken DecodeCharStringNumber(std::span<const uint8_t> bytes);

}  // namespace vm
