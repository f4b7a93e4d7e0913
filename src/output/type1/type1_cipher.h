// The two encryptions of Type 1 font programs, both ways.
//
// A Type 1 font hides its private dictionary behind the eexec encryption and each charstring
// and Subr behind the charstring encryption. Both are the same byte cipher with different start
// keys: every cipher byte is the plain byte XOR the high byte of a running 16-bit key, and the
// key then moves on from the cipher byte. Each encrypted run begins with lead bytes that only
// scramble the key; the writer makes them zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace vm {

inline constexpr uint16_t kEexecKey = 55665;
inline constexpr uint16_t kCharStringKey = 4330;
/// The lead bytes of every encrypted run this editor writes (the fonts' lenIV).
inline constexpr int kType1LeadBytes = 4;

/// The running state of the cipher.
class Type1Cipher {
public:
    explicit Type1Cipher(uint16_t key) : key_(key) {}
    uint8_t Encrypt(uint8_t plain) {
        const auto cipher = static_cast<uint8_t>(plain ^ (key_ >> 8));
        Advance(cipher);
        return cipher;
    }
    uint8_t Decrypt(uint8_t cipher) {
        const auto plain = static_cast<uint8_t>(cipher ^ (key_ >> 8));
        Advance(cipher);
        return plain;
    }
    /// The same for a run of bytes. `out` has room for as many bytes as `in` holds, and may
    /// be `in` itself or begin before it: each byte is read before its place is written.
    void Encrypt(std::span<const uint8_t> in, uint8_t* out);
    void Decrypt(std::span<const uint8_t> in, uint8_t* out);
    /// Encrypts a run with this cipher and what comes out at once with `outer`, as a charstring
    /// is encrypted inside the eexec part; `out` as for Encrypt.
    void EncryptThrough(Type1Cipher& outer, std::span<const uint8_t> in, uint8_t* out);

private:
    static constexpr uint16_t kMultiplier = 52845;
    static constexpr uint16_t kIncrement = 22719;
    static constexpr uint32_t kByteMask = 0xFF;
    /// The byte of a running key that a byte is XORed with. Masked rather than cast, the byte
    /// is read straight from the key's register and its XOR with a byte needs no widening: the
    /// encryption's chain from key to key is a step shorter.
    static uint32_t KeyByte(uint32_t key) { return (key >> 8) & kByteMask; }
    void Advance(uint8_t cipher) {
        // The key wraps at 16 bits; the product is formed unsigned so that the wrap is defined.
        const uint32_t sum = static_cast<uint32_t>(cipher) + key_;
        key_ = static_cast<uint16_t>(sum * kMultiplier + kIncrement);
    }
    uint16_t key_;
};

/// Puts kType1LeadBytes zero bytes in front of the private part and encrypts it all in place.
void EncryptEexec(std::vector<uint8_t>& data);

/// A private part encrypted as it is written: the bytes that EncryptEexec would make of all that
/// was appended, without keeping the plain part whole.
class EexecEncryptedPart {
public:
    /// Starts with the encrypted lead bytes.
    EexecEncryptedPart();
    void Append(std::span<const uint8_t> plain);
    /// Text given in pieces, which take their room at once.
    void Append(std::initializer_list<std::string_view> pieces);
    /// Appends a charstring or Subr encrypted as EncryptCharString does, in the same pass as
    /// the eexec encryption.
    void AppendCharString(std::span<const uint8_t> plain, int leadBytes);
    /// Room for this many bytes in all, so that the part does not grow by copying itself.
    void Reserve(size_t size) { bytes_.reserve(size); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    /// Room for `count` more bytes at the end; returns where they begin.
    uint8_t* Extend(size_t count);

    Type1Cipher cipher_{kEexecKey};
    std::vector<uint8_t> bytes_;
};

/// Puts `leadBytes` zero bytes in front of a charstring or Subr and encrypts it all in place.
void EncryptCharString(std::vector<uint8_t>& data, int leadBytes);

/// Decrypts a charstring or Subr in place and drops its lead bytes. A negative count (a font
/// whose charstrings are stored in the clear) leaves the data as it is. Data shorter than its
/// lead bytes becomes empty.
void DecryptCharString(std::vector<uint8_t>& data, int leadBytes);

/// The same decryption of bytes held elsewhere, appended to `out`.
void AppendDecryptedCharString(std::span<const uint8_t> cipherText, int leadBytes,
                               std::vector<uint8_t>& out);

/// In a whole Type 1 file, decrypts the part after the word "eexec" in place: hexadecimal or
/// binary, it becomes the plain private part without its lead bytes, and ends after the line
/// "currentfile closefile" when there is one (the bytes after it stay as they were). Returns the
/// offset where the plain private part begins. Failure(Type1DataError) when there is no
/// "eexec".
size_t DecryptEexecSection(std::vector<uint8_t>& file);

}  // namespace vm
