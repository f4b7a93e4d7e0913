// Writing a font as a Type 1 font program, in the PC form (PFB segments), the Unix form (the
// private part as hexadecimal lines) or as a download to a PostScript printer.
//
// The program is built in three pieces, every line ended by CR:
//
//   clear part    the header comments and the font dictionary, up to "currentfile eexec";
//   private part  the Private dictionary, the standard Subrs and one CharStrings entry per
//                 character, eexec-encrypted as it is written;
//   trailer       512 zeros and "cleartomark".
//
// The writer is driven in three calls, header, one per character, trailer, and owns the pieces
// in between. It builds the font's Type 1 hint tables at the header and frees them when it is
// destroyed, whatever happened.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "output/postscript/output_stream.h"
#include "output/type1/charstring_builder.h"
#include "output/type1/type1_cipher.h"

namespace vm {

/// The number of standard Subrs every font carries.
inline constexpr int kStandardSubrCount = 16;

class Type1Writer {
public:
    /// The stream's mode decides the form; `flexLimit` is the deepest flex in font units.
    Type1Writer(FontHandle font, OutputStream& out, int16_t flexLimit);
    ~Type1Writer();
    Type1Writer(const Type1Writer&) = delete;
    Type1Writer& operator=(const Type1Writer&) = delete;

    /// Builds the hint tables and the clear part, and the private part up to .notdef.
    void WriteHeader();
    /// Adds the CharStrings entry of a character with elements.
    void WriteCharString(CharHandle ch, FontRect& bounds, std::string_view name);
    /// Finishes and encrypts the private part and writes the whole program to the stream's
    /// target.
    void WriteTrailer();

private:
    void WriteStandardSubrs();
    void WriteSubr(int n);
    /// Adds the entry of the charstring in the stream's block: head, key, the length, "RD",
    /// the encrypted charstring, tail.
    void AppendEntry(std::string_view head, std::string_view key, std::string_view tail);
    void MoveBlockToPrivatePart();
    void PatchVmUsage(size_t privateSize, size_t trailerSize);

    FontHandle font_;
    OutputStream& out_;
    CharStringBuilder builder_;
    std::vector<uint8_t> clearPart_;
    /// Encrypted as it is written.
    EexecEncryptedPart privatePart_;
};

}  // namespace vm
