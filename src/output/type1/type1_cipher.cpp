#include "output/type1/type1_cipher.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "foundation/failure.h"

namespace vm {
namespace {

constexpr std::string_view kEexecWord = "eexec";
/// The plain text that ends the private part, its line end included.
constexpr std::string_view kPrivateEnd = "currentfile closefile\n";
/// Plain bytes after the lead bytes that a trial decryption must find printable before it
/// trusts where the encrypted part starts.
constexpr size_t kTrialPlainBytes = 8;
/// The bytes of a binary section decrypted at once.
constexpr size_t kDecryptBlockSize = 4096;

bool IsHexDigit(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
uint8_t HexValue(uint8_t c) {
    if (c <= '9') return static_cast<uint8_t>(c - '0');
    return static_cast<uint8_t>((c | 0x20) - 'a' + 10);
}
bool IsHexSkip(uint8_t c) { return c == '\r' || c == '\n' || c == ' '; }
bool IsWhite(uint8_t c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }
bool IsNameChar(uint8_t c) {
    return c > ' ' && c < 0x7F &&
           std::string_view("()<>[]{}/%").find(char(c)) == std::string_view::npos;
}

/// The position after the first free-standing word "eexec".
std::optional<size_t> FindEexec(std::span<const uint8_t> file) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    for (size_t at = text.find(kEexecWord); at != std::string_view::npos;
         at = text.find(kEexecWord, at + 1)) {
        const size_t end = at + kEexecWord.size();
        const bool startsWord = at == 0 || !IsNameChar(file[at - 1]);
        const bool endsWord = end == file.size() || !IsNameChar(file[end]);
        if (startsWord && endsWord) return end;
    }
    return std::nullopt;
}

bool IsHexSection(std::span<const uint8_t> file, size_t start) {
    if (file.size() - start < 4) return false;
    return std::all_of(file.begin() + start, file.begin() + start + 4, IsHexDigit);
}

/// True when the first `count` plain bytes at `plain` end with the text that ends the private part.
bool EndsPrivatePart(const uint8_t* plain, size_t count) {
    if (count < kPrivateEnd.size()) return false;
    const std::string_view last(reinterpret_cast<const char*>(plain + count - kPrivateEnd.size()),
                                kPrivateEnd.size());
    return last == kPrivateEnd;
}

/// The cipher bytes of a hexadecimal section: digit pairs, with line ends and spaces passed
/// over, up to the first byte that is neither.
class HexCipherBytes {
public:
    explicit HexCipherBytes(std::span<const uint8_t> section) : section_(section) {}
    bool next(uint8_t& c) {
        while (at_ < section_.size() && IsHexSkip(section_[at_])) ++at_;
        if (at_ + 1 >= section_.size() || !IsHexDigit(section_[at_]) ||
            !IsHexDigit(section_[at_ + 1]))
            return false;
        c = static_cast<uint8_t>(HexValue(section_[at_]) << 4 | HexValue(section_[at_ + 1]));
        at_ += 2;
        return true;
    }
    size_t consumed() const { return at_; }

private:
    std::span<const uint8_t> section_;
    size_t at_ = 0;
};

/// How many plain bytes a decryption wrote and how many section bytes it read.
struct Decoded {
    size_t plain = 0;
    size_t consumed = 0;
};

/// Decrypts the digit pairs of a hexadecimal section into `plain`, at most `limit` bytes,
/// ending after the text that ends the private part. `plain` may be the section itself: a
/// plain byte never lands after the cipher bytes not yet read.
Decoded DecryptHex(std::span<const uint8_t> section, uint8_t* plain, size_t limit) {
    HexCipherBytes source(section);
    Type1Cipher cipher(kEexecKey);
    Decoded done;
    uint8_t c = 0;
    while (done.plain < limit && source.next(c)) {
        const uint8_t byte = cipher.Decrypt(c);
        plain[done.plain++] = byte;
        if (byte == '\n' && EndsPrivatePart(plain, done.plain)) break;
    }
    done.consumed = source.consumed();
    return done;
}

/// How many decrypted bytes went out, and whether the last of them ended the private part.
struct CopiedPlain {
    size_t count = 0;
    bool ended = false;
};

/// Copies decrypted bytes to `plain + at`, up to the end of the private part when that comes
/// among them. Only a line end can end it, so only the line ends are looked at.
CopiedPlain CopyToPrivateEnd(std::span<const uint8_t> decrypted, uint8_t* plain, size_t at) {
    const std::string_view text(reinterpret_cast<const char*>(decrypted.data()), decrypted.size());
    size_t copied = 0;
    for (size_t end = text.find('\n'); end != text.npos; end = text.find('\n', end + 1)) {
        std::copy(decrypted.begin() + copied, decrypted.begin() + end + 1, plain + at + copied);
        copied = end + 1;
        if (EndsPrivatePart(plain, at + copied)) return {copied, true};
    }
    std::copy(decrypted.begin() + copied, decrypted.end(), plain + at + copied);
    return {decrypted.size(), false};
}

/// Decrypts a binary section as DecryptHex does a hexadecimal one, a block at a time: each
/// block is decrypted aside and copied out, so that the cipher bytes after the end of the
/// private part stay as they were.
Decoded DecryptBinary(std::span<const uint8_t> section, uint8_t* plain, size_t limit) {
    Type1Cipher cipher(kEexecKey);
    std::array<uint8_t, kDecryptBlockSize> block{};
    const size_t total = std::min(limit, section.size());
    Decoded done;
    while (done.plain < total) {
        const size_t count = std::min(block.size(), total - done.plain);
        cipher.Decrypt(section.subspan(done.plain, count), block.data());
        const CopiedPlain copied =
            CopyToPrivateEnd(std::span(block).first(count), plain, done.plain);
        done.plain += copied.count;
        if (copied.ended) break;
    }
    done.consumed = done.plain;
    return done;
}

/// Decrypts the section at `start`, hexadecimal or binary.
Decoded DecryptFrom(std::span<const uint8_t> file, size_t start, uint8_t* plain, size_t limit) {
    const std::span<const uint8_t> section = file.subspan(start);
    if (IsHexSection(file, start)) return DecryptHex(section, plain, limit);
    return DecryptBinary(section, plain, limit);
}

/// True when the plain text right after the lead bytes of a section looks like PostScript.
bool LooksPlain(std::span<const uint8_t> file, size_t start) {
    std::array<uint8_t, kType1LeadBytes + kTrialPlainBytes> trial{};
    if (DecryptFrom(file, start, trial.data(), trial.size()).plain < trial.size()) return false;
    return std::all_of(trial.begin() + kType1LeadBytes, trial.end(),
                       [](uint8_t c) { return (c >= ' ' && c < 0x7F) || IsWhite(c); });
}

/// Where the encrypted bytes begin. The format puts one white-space character after "eexec",
/// but fonts in the wild put CR LF or more before a hexadecimal section; the first candidate
/// that decrypts to text wins, and the single character is the answer otherwise.
size_t FindSectionStart(std::span<const uint8_t> file, size_t afterWord) {
    const size_t single = std::min(afterWord + 1, file.size());
    if (LooksPlain(file, single)) return single;
    size_t skipped = afterWord;
    while (skipped < file.size() && IsWhite(file[skipped])) ++skipped;
    if (skipped != single && LooksPlain(file, skipped)) return skipped;
    return single;
}

/// Decrypts a charstring or Subr to `plain`, which may be the cipher text itself, and returns
/// the count of plain bytes.
size_t DecryptCharStringTo(std::span<const uint8_t> cipherText, int leadBytes, uint8_t* plain) {
    if (leadBytes < 0) {
        std::copy(cipherText.begin(), cipherText.end(), plain);
        return cipherText.size();
    }
    const size_t lead = std::min(cipherText.size(), static_cast<size_t>(leadBytes));
    Type1Cipher cipher(kCharStringKey);
    // The lead bytes only move the key on; each plain byte lands where the lead bytes began.
    for (size_t i = 0; i < lead; ++i) cipher.Decrypt(cipherText[i]);
    cipher.Decrypt(cipherText.subspan(lead), plain);
    return cipherText.size() - lead;
}

void EncryptWithLeadBytes(std::vector<uint8_t>& data, int leadBytes, uint16_t key) {
    data.insert(data.begin(), static_cast<size_t>(std::max(leadBytes, 0)), uint8_t{0});
    Type1Cipher(key).Encrypt(data, data.data());
}

}  // namespace

// The run keeps the key in a local 32-bit register: the byte stores could alias a member, and
// the wrap to 16 bits can wait to the end, since the next key and the cipher's byte depend only
// on the key's low 16 bits. Unrolled, the loop's own count and test come once in four bytes.
void Type1Cipher::Encrypt(std::span<const uint8_t> in, uint8_t* out) {
    uint32_t key = key_;
#pragma GCC unroll 4
    for (size_t i = 0; i < in.size(); ++i) {
        const uint32_t cipher = in[i] ^ KeyByte(key);
        out[i] = static_cast<uint8_t>(cipher);
        key = (cipher + key) * kMultiplier + kIncrement;
    }
    key_ = static_cast<uint16_t>(key);
}

// The two ciphers are separate chains, neither waiting on the other's key: in one pass the
// processor runs them side by side, in about the time of one.
void Type1Cipher::EncryptThrough(Type1Cipher& outer, std::span<const uint8_t> in, uint8_t* out) {
    uint32_t key = key_;
    uint32_t outerKey = outer.key_;
#pragma GCC unroll 4
    for (size_t i = 0; i < in.size(); ++i) {
        const uint32_t cipher = in[i] ^ KeyByte(key);
        key = (cipher + key) * kMultiplier + kIncrement;
        const uint32_t outerCipher = cipher ^ KeyByte(outerKey);
        out[i] = static_cast<uint8_t>(outerCipher);
        outerKey = (outerCipher + outerKey) * kMultiplier + kIncrement;
    }
    key_ = static_cast<uint16_t>(key);
    outer.key_ = static_cast<uint16_t>(outerKey);
}

// Decryption moves the key on from the cipher bytes alone: with a = cipher * M + I, the next key
// is key * M + a, a chain of one multiply and one add a byte, which is what the run waits on.
// Taken four bytes at a time, the key two bytes on is key * M^2 + (a0 * M + a1), so the chain
// only passes through every other key, and the keys between are formed beside it.
void Type1Cipher::Decrypt(std::span<const uint8_t> in, uint8_t* out) {
    constexpr uint32_t kSquare = uint32_t{kMultiplier} * kMultiplier;
    constexpr size_t kStep = 4;
    uint32_t key = key_;
    size_t i = 0;
    for (; i + kStep <= in.size(); i += kStep) {
        // All four cipher bytes are read before any plain byte is stored: `out` may lie just
        // before `in`.
        const uint32_t c0 = in[i];
        const uint32_t c1 = in[i + 1];
        const uint32_t c2 = in[i + 2];
        const uint32_t c3 = in[i + 3];
        const uint32_t a0 = c0 * kMultiplier + kIncrement;
        const uint32_t a2 = c2 * kMultiplier + kIncrement;
        const uint32_t key1 = key * kMultiplier + a0;
        const uint32_t key2 = key * kSquare + a0 * kMultiplier + c1 * kMultiplier + kIncrement;
        const uint32_t key3 = key2 * kMultiplier + a2;
        out[i] = static_cast<uint8_t>(c0 ^ (key >> 8));
        out[i + 1] = static_cast<uint8_t>(c1 ^ (key1 >> 8));
        out[i + 2] = static_cast<uint8_t>(c2 ^ (key2 >> 8));
        out[i + 3] = static_cast<uint8_t>(c3 ^ (key3 >> 8));
        key = key2 * kSquare + a2 * kMultiplier + c3 * kMultiplier + kIncrement;
    }
    key_ = static_cast<uint16_t>(key);
    for (; i < in.size(); ++i) out[i] = Decrypt(in[i]);
}

void EncryptEexec(std::vector<uint8_t>& data) {
    EncryptWithLeadBytes(data, kType1LeadBytes, kEexecKey);
}

EexecEncryptedPart::EexecEncryptedPart() {
    uint8_t* const lead = Extend(kType1LeadBytes);
    for (int i = 0; i < kType1LeadBytes; ++i) lead[i] = cipher_.Encrypt(0);
}

uint8_t* EexecEncryptedPart::Extend(size_t count) {
    const size_t start = bytes_.size();
    bytes_.resize(start + count);
    return bytes_.data() + start;
}

void EexecEncryptedPart::Append(std::span<const uint8_t> plain) {
    cipher_.Encrypt(plain, Extend(plain.size()));
}

void EexecEncryptedPart::Append(std::initializer_list<std::string_view> pieces) {
    size_t total = 0;
    for (const std::string_view piece : pieces) total += piece.size();
    uint8_t* out = Extend(total);
    for (const std::string_view piece : pieces) {
        cipher_.Encrypt(std::span(reinterpret_cast<const uint8_t*>(piece.data()), piece.size()),
                        out);
        out += piece.size();
    }
}

void EexecEncryptedPart::AppendCharString(std::span<const uint8_t> plain, int leadBytes) {
    const auto lead = static_cast<size_t>(std::max(leadBytes, 0));
    uint8_t* const out = Extend(lead + plain.size());
    Type1Cipher charString(kCharStringKey);
    for (size_t i = 0; i < lead; ++i) out[i] = cipher_.Encrypt(charString.Encrypt(0));
    charString.EncryptThrough(cipher_, plain, out + lead);
}

void EncryptCharString(std::vector<uint8_t>& data, int leadBytes) {
    EncryptWithLeadBytes(data, leadBytes, kCharStringKey);
}

void DecryptCharString(std::vector<uint8_t>& data, int leadBytes) {
    data.resize(DecryptCharStringTo(data, leadBytes, data.data()));
}

void AppendDecryptedCharString(std::span<const uint8_t> cipherText, int leadBytes,
                               std::vector<uint8_t>& out) {
    const size_t start = out.size();
    out.resize(start + cipherText.size());
    out.resize(start + DecryptCharStringTo(cipherText, leadBytes, out.data() + start));
}

size_t DecryptEexecSection(std::vector<uint8_t>& file) {
    const std::optional<size_t> afterWord = FindEexec(file);
    if (!afterWord) Failure(Message::Type1DataError);
    const size_t start = FindSectionStart(file, *afterWord);
    const bool hex = IsHexSection(file, start);
    const Decoded done = DecryptFrom(file, start, file.data() + start, file.size() - start);
    if (hex) {
        // The plain bytes fill the front of the hexadecimal text; the rest of that text goes.
        const auto from = file.begin() + static_cast<ptrdiff_t>(start + done.plain);
        file.erase(from, from + static_cast<ptrdiff_t>(done.consumed - done.plain));
    }
    const size_t lead = std::min<size_t>(kType1LeadBytes, done.plain);
    file.erase(file.begin() + static_cast<ptrdiff_t>(start),
               file.begin() + static_cast<ptrdiff_t>(start + lead));
    return start;
}

}  // namespace vm
