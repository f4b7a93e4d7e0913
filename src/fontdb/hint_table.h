// The stored stem hints of a font.
//
// Each character may have two lists of stem hints: the vertical stems (edges are x positions)
// and the horizontal stems (edges are y positions measured upwards, the outline's y negated).
// Hints are found lazily: the first request for a character without stored hints runs the
// automatic finder, which stores what it finds here. A change of the outline drops them again,
// unless they were edited by hand.
//
// The table is one handle whose bytes are also its stored form in the native file:
//
//     int16  entry count n
//     uint16 version (1)
//     uint32 offset[n]      byte offset of code i's block from the table's start, 0 for none
//     blocks, in ascending order of code:
//         uint16 reserved (0), uint16 nv, uint16 nh, uint16 code,
//         then nv vertical and nh horizontal StemHints of 8 bytes
//
// A block with two empty lists records that the finder found no stems, so that it does not run
// again. Every change is made on a copy and taken over whole, so a failure leaves the table as
// it was. When the table would outgrow its handle, the blocks of other characters that the
// finder made (and can make again) are dropped to make room, with some to spare, those of the
// codes just below first; hints edited by hand or read from a font are never dropped for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/font.h"
#include "foundation/flags.h"
#include "foundation/handle.h"

namespace vm {

enum class StemHintFlag : uint16_t {
    /// Made by the automatic finder.
    Automatic = 1,
    /// Kept by the clean-up of the Type 1 preparation: only these reach Type 1 output.
    InUse = 2,
    /// Marks a single top or bottom edge, not a stem: added by the clean-up, or read from a
    /// Type 1 font as a horizontal hint of a ghost width. Not counted as a stem width.
    Ghost = 4,
};

struct StemHint {
    Flags<StemHintFlag> flags;
    int16_t edge1 = 0;
    int16_t edge2 = 0;
    int16_t width = 0;
    bool operator==(const StemHint&) const = default;
};
static_assert(sizeof(StemHint) == 8);

enum class HintList : uint8_t {
    /// Vertical stems: x positions.
    Vertical = 1,
    /// Horizontal stems: y positions, upwards.
    Horizontal = 2,
};

/// A list holds at most this many hints; longer ones are cut.
inline constexpr size_t kMaxHintsPerList = 64;
inline constexpr uint16_t kHintTableVersion = 1;

/// Finds the hints of a character on demand; the hinting layer installs one.
class HintFinder {
public:
    virtual ~HintFinder() = default;
    /// Stores the character's hints through SetCharHints; false when it found nothing to store
    /// (the character cannot be hinted).
    virtual bool autoHintChar(FontHandle font, CharHandle ch) = 0;
};

/// Installs the finder (null for none) and returns the one it replaces. Without a finder,
/// characters without stored hints have none.
HintFinder* InstallHintFinder(HintFinder* finder);

/// The offset of the code's block; 0 for none, for a null table and for a code beyond it.
uint32_t GetHintBlockOffset(MemHandle table, uint16_t code);

/// The hints of one list (at most kMaxHintsPerList), running the finder for a character that
/// has none stored. Background characters and the guideline plane have none.
std::vector<StemHint> GetCharHints(FontHandle font, CharHandle ch, HintList list);
/// GetCharHints into `hints` instead of a new vector; returns how many it holds.
size_t ReadCharHints(FontHandle font, CharHandle ch, HintList list,
                     std::span<StemHint, kMaxHintsPerList> hints);
/// ReadCharHints of both lists, the character's hints found once; returns the two counts,
/// vertical first.
std::array<size_t, 2> ReadCharHintLists(FontHandle font, CharHandle ch,
                                        std::span<StemHint, kMaxHintsPerList> vertical,
                                        std::span<StemHint, kMaxHintsPerList> horizontal);
/// Replaces one list (cut to kMaxHintsPerList). Fails with OutOfMemory, the table unchanged,
/// when even after dropping automatic hints the table would not fit its handle.
void SetCharHints(FontHandle font, CharHandle ch, HintList list, std::span<const StemHint> hints);
/// Replaces both lists of the character in one edit: the table comes out as from SetCharHints
/// of the vertical list and then of the horizontal one, with the rest of the table moved once.
void SetCharHintLists(FontHandle font, CharHandle ch, std::span<const StemHint> vertical,
                      std::span<const StemHint> horizontal);
/// SetCharHintLists when the table can take both lists, once the blocks that SetCharHints may
/// drop are dropped; false, with the table unchanged, when it cannot. Only a table that has
/// reached its limit gives false: other failures are raised as by SetCharHintLists. The readers
/// of fonts and the finder store through this, so that a full table leaves a character without
/// stored hints instead of failing the open or the generation.
bool TrySetCharHintLists(FontHandle font, CharHandle ch, std::span<const StemHint> vertical,
                         std::span<const StemHint> horizontal);
/// SetCharHints of one list, on the same terms as TrySetCharHintLists: false, with the table
/// unchanged, when a table that has reached its limit cannot take it. The passes that store
/// every character's hints for output (stem statistics, width normalisation) store through
/// this, so that a character that does not fit goes unhinted and the font is still written.
bool TrySetCharHints(FontHandle font, CharHandle ch, HintList list,
                     std::span<const StemHint> hints);
/// One character's two lists, for storing many characters' at once.
struct CharHintLists {
    CharHandle ch;
    std::span<const StemHint> vertical;
    std::span<const StemHint> horizontal;
};
/// Makes the font's table at once from the lists of `chars` when it has none yet: the same table
/// as TrySetCharHintLists of each in turn gives, built without moving it once per character.
/// False, with nothing done, when the font has a table already, a character comes twice or the
/// lists would not all fit; the caller then stores them one by one, which settles what a full
/// table leaves out.
bool TryMakeHintTable(FontHandle font, std::span<const CharHintLists> chars);
/// Removes the character's hints and clears its hand-edited and cleaned bits.
void DeleteCharHints(FontHandle font, CharHandle ch);
/// Drops the stored hints of a foreground character of its font; nothing for any other.
void InvalidateCharHints(CharHandle ch);

}  // namespace vm
