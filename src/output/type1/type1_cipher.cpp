#include "output/type1/type1_cipher.h"

#include <algorithm>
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

/// Decrypts the section at `start` in place (hexadecimal or binary) and returns how many plain
/// bytes it wrote and how many source bytes it read. With `limit`, stops after that many plain
/// bytes and writes nothing.
struct Decoded {
    size_t plain = 0;
    size_t consumed = 0;
};
Decoded DecryptFrom(std::vector<uint8_t>& file, size_t start, std::vector<uint8_t>* trial,
                    size_t limit) {
    const bool hex = IsHexSection(file, start);
    Type1Cipher cipher(kEexecKey);
    Decoded done;
    size_t in = start;
    while (in < file.size() && (!trial || done.plain < limit)) {
        uint8_t c = 0;
        if (hex) {
            while (in < file.size() && IsHexSkip(file[in])) ++in;
            if (in + 1 >= file.size() || !IsHexDigit(file[in]) || !IsHexDigit(file[in + 1])) break;
            c = static_cast<uint8_t>(HexValue(file[in]) << 4 | HexValue(file[in + 1]));
            in += 2;
        } else {
            c = file[in++];
        }
        const uint8_t plain = cipher.Decrypt(c);
        if (trial) {
            trial->push_back(plain);
        } else {
            file[start + done.plain] = plain;
        }
        ++done.plain;
        if (plain == '\n' && EndsPrivatePart(trial ? trial->data() : &file[start], done.plain))
            break;
    }
    done.consumed = in - start;
    return done;
}

/// True when the plain text right after the lead bytes of a section looks like PostScript.
bool LooksPlain(std::vector<uint8_t>& file, size_t start) {
    std::vector<uint8_t> trial;
    DecryptFrom(file, start, &trial, kType1LeadBytes + kTrialPlainBytes);
    if (trial.size() < kType1LeadBytes + kTrialPlainBytes) return false;
    return std::all_of(trial.begin() + kType1LeadBytes, trial.end(),
                       [](uint8_t c) { return (c >= ' ' && c < 0x7F) || IsWhite(c); });
}

/// Where the encrypted bytes begin. The format puts one white-space character after "eexec",
/// but fonts in the wild put CR LF or more before a hexadecimal section; the first candidate
/// that decrypts to text wins, and the single character is the answer otherwise.
size_t FindSectionStart(std::vector<uint8_t>& file, size_t afterWord) {
    const size_t single = std::min(afterWord + 1, file.size());
    if (LooksPlain(file, single)) return single;
    size_t skipped = afterWord;
    while (skipped < file.size() && IsWhite(file[skipped])) ++skipped;
    if (skipped != single && LooksPlain(file, skipped)) return skipped;
    return single;
}

void EncryptWithLeadBytes(std::vector<uint8_t>& data, int leadBytes, uint16_t key) {
    data.insert(data.begin(), static_cast<size_t>(std::max(leadBytes, 0)), uint8_t{0});
    Type1Cipher cipher(key);
    for (uint8_t& byte : data) byte = cipher.Encrypt(byte);
}

}  // namespace

void EncryptEexec(std::vector<uint8_t>& data) {
    EncryptWithLeadBytes(data, kType1LeadBytes, kEexecKey);
}

void EncryptCharString(std::vector<uint8_t>& data, int leadBytes) {
    EncryptWithLeadBytes(data, leadBytes, kCharStringKey);
}

void AppendEncryptedCharString(std::span<const uint8_t> plain, int leadBytes,
                               std::vector<uint8_t>& out) {
    const auto lead = static_cast<size_t>(std::max(leadBytes, 0));
    const size_t start = out.size();
    out.resize(start + lead + plain.size());
    const std::span<uint8_t> cipherText = std::span(out).subspan(start);
    Type1Cipher cipher(kCharStringKey);
    for (size_t i = 0; i < lead; ++i) cipherText[i] = cipher.Encrypt(0);
    for (size_t i = 0; i < plain.size(); ++i) cipherText[lead + i] = cipher.Encrypt(plain[i]);
}

void DecryptCharString(std::vector<uint8_t>& data, int leadBytes) {
    if (leadBytes < 0) return;
    Type1Cipher cipher(kCharStringKey);
    for (uint8_t& byte : data) byte = cipher.Decrypt(byte);
    data.erase(data.begin(), data.begin() + std::min(data.size(), static_cast<size_t>(leadBytes)));
}

size_t DecryptEexecSection(std::vector<uint8_t>& file) {
    const std::optional<size_t> afterWord = FindEexec(file);
    if (!afterWord) Failure(Message::Type1DataError);
    const size_t start = FindSectionStart(file, *afterWord);
    const bool hex = IsHexSection(file, start);
    const Decoded done = DecryptFrom(file, start, nullptr, 0);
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
