// Typed sets of flag bits.
//
// A flag enum lists masks (one bit each, or a few bits that always travel together):
//
//     enum class FontFlag : uint32_t { ZonesSetByHand = 1u << 22, Modified = 1u << 31 };
//     Flags<FontFlag> flags;
//     if (flags.has(FontFlag::ZonesSetByHand)) ...
//
// The stored word keeps its width, so a record that holds a Flags<E> keeps its file layout.
#pragma once

#include <type_traits>

namespace vm {

template <class E>
requires std::is_enum_v<E>
class Flags {
public:
    using Bits = std::underlying_type_t<E>;

    constexpr Flags() = default;
    constexpr Flags(E flag) : bits_(static_cast<Bits>(flag)) {}  // NOLINT: a flag is a set
    static constexpr Flags FromBits(Bits bits) {
        Flags flags;
        flags.bits_ = bits;
        return flags;
    }

    constexpr Bits bits() const { return bits_; }
    constexpr bool has(E flag) const { return (bits_ & static_cast<Bits>(flag)) != 0; }
    constexpr bool hasAll(Flags other) const { return (bits_ & other.bits_) == other.bits_; }
    constexpr bool hasAny(Flags other) const { return (bits_ & other.bits_) != 0; }
    constexpr bool empty() const { return bits_ == 0; }

    constexpr Flags& set(Flags other) {
        bits_ = static_cast<Bits>(bits_ | other.bits_);
        return *this;
    }
    constexpr Flags& clear(Flags other) {
        bits_ = static_cast<Bits>(bits_ & ~other.bits_);
        return *this;
    }
    constexpr Flags& set(Flags other, bool on) { return on ? set(other) : clear(other); }
    constexpr Flags& toggle(Flags other) {
        bits_ = static_cast<Bits>(bits_ ^ other.bits_);
        return *this;
    }

    constexpr Flags operator|(Flags other) const { return FromBits(bits_ | other.bits_); }
    constexpr Flags operator&(Flags other) const { return FromBits(bits_ & other.bits_); }
    constexpr bool operator==(const Flags&) const = default;

private:
    Bits bits_ = 0;
};

template <class E>
requires std::is_enum_v<E>
constexpr Flags<E> operator|(E a, E b) { return Flags<E>(a) | Flags<E>(b); }

}  // namespace vm
