/*
 * Holds the decoder's less travelled paths: the failure for a cut token, the lookup of escaped
 * operators, and a decoder that accepts numbers only.
 */
#include "output/type1/charstring_tokens.h"

#include "foundation/failure.h"

namespace vm {

void CutCharStringToken() { Failure(Message::Type1DataError); }

CharStringOp EscapedCharStringOp(uint8_t second) {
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
        // A second byte outside the list, such as 3, yields Unknown and no failure here.
        default:
            return CharStringOp::Unknown;
    }
}

CharStringToken DecodeCharStringNumber(std::span<const uint8_t> bytes) {
    // Comes before bytes[0] is read; an empty span ends in Type1DataError.
    NeedTokenBytes(bytes, 1);
    if (!StartsCharStringNumber(bytes[0])) Failure(Message::BadType1Number);
    return CharStringNumberAt(bytes);
}

}  // namespace vm
