#include "output/type1/type1_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/failure.h"

namespace vm {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string Hex(const std::vector<uint8_t>& bytes, size_t perLine) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
        if ((i + 1) % perLine == 0) text += "\r\n";
    }
    return text;
}

constexpr std::string_view kPrivate =
    "dup/Private 8 dict dup begin\r/RD{string currentfile exch readstring pop}def\r"
    "end\rmark currentfile closefile\n";

TEST(CharStringCipher, RoundTripsAndDropsTheLeadBytes) {
    std::vector<uint8_t> zeros(4, 0);
    EncryptCharString(zeros, kType1LeadBytes);
    EXPECT_EQ(zeros.size(), 8u);
    DecryptCharString(zeros, kType1LeadBytes);
    EXPECT_EQ(zeros, std::vector<uint8_t>(4, 0));

    // The stored .notdef entry: "0 500 hsbw endchar" behind four zero lead bytes.
    std::vector<uint8_t> notdef = {139, 248, 136, 13, 14};
    EncryptCharString(notdef, kType1LeadBytes);
    EXPECT_EQ(notdef, (std::vector<uint8_t>{0x10, 0xBF, 0x31, 0x70, 0x79, 0xC8, 0x2F, 0x06, 0x80}));

    // Data shorter than its lead bytes holds no charstring.
    std::vector<uint8_t> cut = {0x10, 0xBF};
    DecryptCharString(cut, kType1LeadBytes);
    EXPECT_TRUE(cut.empty());

    // A font with lenIV -1 keeps its charstrings in the clear.
    std::vector<uint8_t> plain = {139, 14};
    DecryptCharString(plain, -1);
    EXPECT_EQ(plain, (std::vector<uint8_t>{139, 14}));
}

TEST(EexecEncryptedPart, EqualsThePartEncryptedWhole) {
    // Text, charstrings with each count of lead bytes, and text again, written piece by piece,
    // against the plain part built whole and then encrypted.
    const std::vector<uint8_t> notdef = {139, 248, 136, 13, 14};
    std::vector<uint8_t> whole = Bytes("/.notdef 9 RD ");
    EexecEncryptedPart part;
    part.Append({"/.notdef", " 9", " RD "});
    for (const int lead : {kType1LeadBytes, 0, -1}) {
        std::vector<uint8_t> charString = notdef;
        EncryptCharString(charString, lead);
        whole.insert(whole.end(), charString.begin(), charString.end());
        part.AppendCharString(notdef, lead);
    }
    const std::vector<uint8_t> tail = Bytes(" ND\r");
    whole.insert(whole.end(), tail.begin(), tail.end());
    part.Append(tail);
    EncryptEexec(whole);
    EXPECT_EQ(part.bytes(), whole);
    // Nothing appended leaves the lead bytes alone.
    std::vector<uint8_t> empty;
    EncryptEexec(empty);
    EXPECT_EQ(EexecEncryptedPart().bytes(), empty);
}

TEST(CharStringCipher, AppendingDecryptsAsInPlaceAndKeepsWhatIsBefore) {
    const std::vector<uint8_t> notdef = {0x10, 0xBF, 0x31, 0x70, 0x79, 0xC8, 0x2F, 0x06, 0x80};
    for (const int lead : {kType1LeadBytes, 0, -1, 20}) {
        std::vector<uint8_t> inPlace = notdef;
        DecryptCharString(inPlace, lead);
        std::vector<uint8_t> appended = Bytes("kept");
        AppendDecryptedCharString(notdef, lead, appended);
        EXPECT_EQ(Text(appended), "kept" + Text(inPlace)) << "lead bytes " << lead;
    }
}

TEST(CipherRun, MatchesTheCipherByteByByteInAnyPlace) {
    // Runs of every length around the run's own step, and a long one, each decrypted to a
    // buffer of its own, in place, and to a few bytes before itself, as a charstring's plain
    // bytes land where its lead bytes began.
    std::vector<uint8_t> source(1000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + i / 7);
    for (const size_t length : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 1000}) {
        const std::span<const uint8_t> cipherText = std::span(source).first(length);
        std::vector<uint8_t> expected;
        Type1Cipher single(kEexecKey);
        for (const uint8_t c : cipherText) expected.push_back(single.Decrypt(c));
        const uint8_t after = single.Decrypt(0x5A);
        for (const size_t before : {size_t{0}, size_t{1}, size_t{kType1LeadBytes}}) {
            std::vector<uint8_t> buffer(before);
            buffer.insert(buffer.end(), cipherText.begin(), cipherText.end());
            Type1Cipher run(kEexecKey);
            run.Decrypt(std::span(buffer).subspan(before), buffer.data());
            EXPECT_EQ(std::vector(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(length)),
                      expected)
                << length << " bytes, " << before << " before";
            // The key has moved on exactly as far.
            EXPECT_EQ(run.Decrypt(0x5A), after) << length << " bytes, " << before << " before";
        }
        std::vector<uint8_t> apart(length);
        Type1Cipher run(kEexecKey);
        run.Decrypt(cipherText, apart.data());
        EXPECT_EQ(apart, expected) << length << " bytes apart";
    }
}

/// A clear part, then the private part encrypted in the given form after the separator.
std::vector<uint8_t> MakeFile(std::string_view separator, bool hex, std::string_view privatePart,
                              std::string_view after = "0000\rcleartomark\r") {
    std::vector<uint8_t> encrypted = Bytes(privatePart);
    EncryptEexec(encrypted);
    std::string file = "%!FontType1\rcurrentfile eexec";
    file += separator;
    file += hex ? Hex(encrypted, 32) : Text(encrypted);
    file += after;
    return Bytes(file);
}

TEST(EexecSection, DecryptsBinaryAndHexadecimalAfterAnySeparator) {
    struct Case {
        std::string_view separator;
        bool hex;
    };
    for (const Case& c : {Case{"\r", false}, Case{"\n", false}, Case{" ", true}, Case{"\r", true},
                          Case{"\r\n", true}, Case{"\r\n", false}}) {
        std::vector<uint8_t> file = MakeFile(c.separator, c.hex, kPrivate);
        const size_t start = DecryptEexecSection(file);
        const std::string text = Text(file);
        EXPECT_EQ(text.substr(start, kPrivate.size()), kPrivate)
            << "separator " << c.separator.size() << " hex " << c.hex;
        // What follows the private part is left as it stands.
        EXPECT_EQ(text.substr(start + kPrivate.size()), "0000\rcleartomark\r");
    }
}

TEST(EexecSection, LongPrivatePartEndsExactlyWhereverItsLastLineFalls) {
    // Private parts of some thousand bytes, their last line placed at every offset around the
    // first few multiples of 4 KB, with line ends before it that do not end the part.
    const std::string_view line = "/a 1 def\n";
    const std::string_view opening = kPrivate.substr(0, kPrivate.find("end"));
    const std::string_view closing = kPrivate.substr(opening.size());
    for (const size_t around : {size_t{4096}, size_t{8192}}) {
        for (size_t length = around - 40; length <= around + 8; ++length) {
            std::string privatePart(opening);
            while (privatePart.size() + line.size() + closing.size() <= length) privatePart += line;
            privatePart.append(length - privatePart.size() - closing.size(), ' ');
            privatePart += closing;
            std::vector<uint8_t> file = MakeFile("\r", false, privatePart);
            const size_t start = DecryptEexecSection(file);
            EXPECT_EQ(Text(file).substr(start), privatePart + "0000\rcleartomark\r")
                << "private part of " << privatePart.size() << " bytes";
        }
    }
}

TEST(EexecSection, PrivatePartEndingInCarriageReturnRunsToTheEnd) {
    const std::string privatePart = "dup/Private 8 dict dup begin\rmark currentfile closefile\r";
    std::vector<uint8_t> file = MakeFile("\r", false, privatePart, "");
    const size_t start = DecryptEexecSection(file);
    EXPECT_EQ(Text(file).substr(start), privatePart);
}

TEST(EexecSection, MissingEexecIsAType1DataError) {
    std::vector<uint8_t> file = Bytes("%!FontType1\rcurrentfile eexecute\r1234");
    try {
        DecryptEexecSection(file);
        ADD_FAILURE();
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::Type1DataError);
    }
}

}  // namespace
}  // namespace vm
