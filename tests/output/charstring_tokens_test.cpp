/*
 * Checks the byte coding of charstring numbers and operators in both directions. Values go through
 * the appenders, the bytes are compared with fixed ones, and the decoder then has to return the
 * same value and consume the full length. Damaged input must fail with a particular message code.
 * The appenders checked this way later serve as the reference for CharStringBytes, so a fault in
 * them can show up in its test too.
 */
#include "output/type1/charstring_tokens.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/failure.h"

namespace vm {
namespace {

TEST(CharStringNumbers, TakeTheShortestFormAndDecodeBack) {
    struct Case {
        int32_t value;
        std::vector<uint8_t> bytes;
    };
    // The values sit on both sides of each change of size. One byte holds the value plus 139, so
    // 107 is 246. Two bytes starting at 247 give (250 - 247) * 256 + 254 + 108 = 1130, and those
    // from 251 mirror this for negatives. Beyond that, 255 is followed by four bytes, high byte
    // first: 4 * 256 + 107 = 1131.
    const Case cases[] = {
        {0, {139}},
        {107, {246}},
        {-107, {32}},
        {108, {247, 0}},
        {1130, {250, 254}},
        {-108, {251, 0}},
        {-1130, {254, 254}},
        {1131, {255, 0, 0, 4, 107}},
        {-1131, {255, 0xFF, 0xFF, 0xFB, 0x95}},
        {1024, {250, 148}},
        {-32768, {255, 0xFF, 0xFF, 0x80, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        AppendCharStringNumber(out, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        const CharStringToken token = DecodeCharStringToken(out);
        EXPECT_FALSE(token.isOperator);
        EXPECT_EQ(token.value, c.value);
        EXPECT_EQ(token.length, c.bytes.size());
    }
    // The appender writes 1024 in two bytes, but the decoder must accept the five-byte form as
    // well.
    const std::vector<uint8_t> long1024 = {255, 0, 0, 4, 0};
    EXPECT_EQ(DecodeCharStringToken(long1024).value, 1024);
}

TEST(CharStringOperators, EscapedOperatorsTakeTwoBytesBothWays) {
    struct Case {
        Type1Operator op;
        std::vector<uint8_t> bytes;
        CharStringOp decoded;
    };
    const Case cases[] = {
        {Type1Operator::Hsbw, {13}, CharStringOp::Hsbw},
        {Type1Operator::HVCurveTo, {31}, CharStringOp::HVCurveTo},
        {Type1Operator::Seac, {12, 6}, CharStringOp::Seac},
        {Type1Operator::CallOtherSubr, {12, 16}, CharStringOp::CallOtherSubr},
        {Type1Operator::SetCurrentPoint, {12, 33}, CharStringOp::SetCurrentPoint},
        {Type1Operator::None, {}, CharStringOp::Unknown},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        AppendCharStringOperator(out, c.op);
        EXPECT_EQ(out, c.bytes);
        // None writes nothing, and decoding an empty span would throw.
        if (out.empty()) continue;
        const CharStringToken token = DecodeCharStringToken(out);
        EXPECT_TRUE(token.isOperator);
        EXPECT_EQ(token.value, static_cast<int32_t>(c.decoded));
        EXPECT_EQ(token.length, out.size());
    }
    for (const std::vector<uint8_t>& unknown : {std::vector<uint8_t>{2}, {12, 40}, {15}}) {
        EXPECT_EQ(DecodeCharStringToken(unknown).value,
                  static_cast<int32_t>(CharStringOp::Unknown));
    }
}

TEST(CharStringTokens, CutTokensAndOperatorBytesAsNumbersFail) {
    // In order: no byte at all, a two-byte number without its second byte, a long number with two
    // of its four bytes, and an escape without the operator after it.
    for (const std::vector<uint8_t>& cut : {std::vector<uint8_t>{}, {247}, {255, 0, 0}, {12}}) {
        try {
            DecodeCharStringToken(cut);
            ADD_FAILURE() << "a cut token decoded";
        } catch (const FailureError& error) {
            EXPECT_EQ(error.code(), Message::Type1DataError);
        }
    }
    // 13 is a complete token, hsbw, so the failure is about its kind and has a different code from
    // that of a cut token.
    const std::vector<uint8_t> operatorByte = {13};
    try {
        DecodeCharStringNumber(operatorByte);
        ADD_FAILURE();
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::BadType1Number);
    }
}

TEST(CharStringBytes, CodeAsTheAppendersDoAcrossTheirGrowthAndAClear) {
    // Long numbers in every operation, so that the room grows several times.
    const auto expected = [](int operations) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < operations; ++i) {
            for (const int32_t v : {i, -40000 - i, 200 + i, 1131, -i, 7})
                AppendCharStringNumber(bytes, v);
            AppendCharStringOperator(bytes, Type1Operator::RRCurveTo);
            AppendCharStringNumber(bytes, i);
            AppendCharStringOperator(bytes, Type1Operator::CallOtherSubr);
        }
        AppendCharStringOperator(bytes, Type1Operator::EndChar);
        return bytes;
    };
    CharStringBytes coded;
    // The short second run shows that clear leaves nothing of the 300 operations before it.
    for (const int operations : {300, 2}) {
        coded.clear();
        for (int i = 0; i < operations; ++i) {
            coded.add({i, -40000 - i, 200 + i, 1131, -i, 7}, Type1Operator::RRCurveTo);
            coded.add({i}, Type1Operator::CallOtherSubr);
        }
        coded.add({}, Type1Operator::EndChar);
        const std::span<const uint8_t> bytes = coded.bytes();
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected(operations));
    }
}

}  // namespace
}  // namespace vm
