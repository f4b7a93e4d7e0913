// The character record, its planes, and finding characters in a font.
//
// Every drawing plane is a Character of its own: the foreground of code n has code n, its
// background (template) plane has code n | kBackgroundBit and sits right after the foreground in
// the same slot chain, and the font's one guideline plane has code kGuidelineCode and is kept
// apart from the slots. A character's element handles follow its record in the same handle.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/font.h"
#include "fontdb/font_units.h"
#include "foundation/flags.h"
#include "foundation/handle.h"

namespace vm {

/// The bits of Character::flags. The low ten bits are persistent (stored in the file and in undo
/// snapshots); the rest are state.
enum class CharFlag : uint32_t {
    /// Two bits: a CharFillRule.
    FillRuleMask = 0x3,
    /// Two bits each: the line cap and line join of a stroked character.
    LineCapMask = 0xC,
    LineJoinMask = 0x30,
    Stroked = 1u << 6,
    /// Hints edited by hand: they survive a change of the outline.
    HintsByHand = 1u << 7,
    HintsCleaned = 1u << 8,
    /// Changed since the bitmaps were last generated.
    ChangedSinceBitmaps = 1u << 9,
    /// Character::bounds holds the bounds.
    BoundsValid = 1u << 28,
    /// The image in the screen strike is out of date.
    ScreenImageStale = 1u << 29,
    /// Changed since the last save.
    Modified = 1u << 31,
};

inline constexpr uint32_t kPersistentCharFlagBits = 0x3FF;

/// How a character's closed paths are filled (the drawing layer's FillRule is the device's).
enum class CharFillRule : uint8_t { NonZero = 0, EvenOdd = 1, NotFilled = 2 };

struct Character {
    /// The next character of the same slot chain (Handle<Character>).
    MemHandle next;
    /// The owning font; null for a character of no font (copies, clipboard and undo work).
    FontHandle font;
    /// Valid while CharFlag::BoundsValid is set.
    FontRect bounds;
    Flags<CharFlag> flags;
    uint16_t code;
    /// Lookups minus releases; starts at 1. It never frees anything.
    int16_t useCount;
    int16_t width;
    /// Pen width of a stroked character; kFontStrokeWidth for the font's.
    int16_t strokeWidth;
    int16_t fillGray;  // percent
    int16_t strokeGray;
    /// The UndoRing, or null until the first snapshot.
    MemHandle undo;
    /// The em of the font a clipboard copy was taken from; 0 in a font.
    int16_t sourceEm;
    uint16_t unicode;
    /// x in the low 16 bits, y in the high 16 bits (PackPoint); 0 means no basepoint.
    uint32_t basepoint;
    uint16_t elementCount;
    // elementCount element handles follow, in drawing order.
};

using CharHandle = Handle<Character>;

inline constexpr int16_t kFontStrokeWidth = -1;
inline constexpr int16_t kNewCharWidth = 1000;

/// The element handles of a character, in drawing order. Valid until the next allocation.
std::span<MemHandle> CharElements(CharHandle ch);
MemHandle CharElement(CharHandle ch, uint16_t index);

// --- Making, linking and freeing --------------------------------------------------------------

/// A new character of `code`. With a font it is linked into it and takes the font's
/// ascent + descent as its width; otherwise it belongs to no font and is 1000 wide.
CharHandle NewChar(FontHandle font, uint16_t code);
/// Puts a character into its slot chain, or in place of the font's guideline plane (which is
/// freed). It does not look for a character of the same code: callers remove that first.
void LinkCharIntoFont(FontHandle font, CharHandle ch);
/// Takes the character out of the font (when one is given) and frees it with its elements and its
/// undo ring. This is the only way a character is freed.
void UnlinkAndFreeChar(FontHandle font, CharHandle ch);
/// A space for `code`: one open path of a single corner point at the origin, half an em wide.
CharHandle NewSpaceChar(FontHandle font, uint16_t code);

// --- Finding ----------------------------------------------------------------------------------

/// The character of exactly `code` (plane bit included), with its use count raised; null when
/// the font has none. Pair every hit with ReleaseChar, or use HeldChar.
CharHandle GetCharByCode(FontHandle font, uint16_t code);
void ReleaseChar(FontHandle font, CharHandle ch);

/// The characters that GetCharByCode finds for the codes below the slot count, in code order:
/// for each code the character of exactly that code, so neither background planes nor the
/// guideline. Taken in one pass over the slot table, without raising use counts; it stays what
/// such a walk would find while no character is linked into or taken out of the font.
std::vector<CharHandle> CharsInCodeOrder(FontHandle font);

/// A character found by code and released at the end of the scope.
class HeldChar {
public:
    HeldChar(FontHandle font, uint16_t code) : font_(font), char_(GetCharByCode(font, code)) {}
    HeldChar(const HeldChar&) = delete;
    HeldChar& operator=(const HeldChar&) = delete;
    ~HeldChar() {
        if (char_) ReleaseChar(font_, char_);
    }
    CharHandle get() const { return char_; }
    Character* operator->() const { return char_.get(); }
    explicit operator bool() const { return static_cast<bool>(char_); }

private:
    FontHandle font_;
    CharHandle char_;
};

bool CharExists(FontHandle font, uint16_t code);
bool IsCharModified(FontHandle font, uint16_t code);
/// The Unicode value of the character of `code`, -1 when there is none.
int32_t GetCharUnicode(FontHandle font, uint16_t code);

/// 0 for a null character.
uint32_t GetCharBasepoint(CharHandle ch);
/// Nothing for a null character.
void SetCharBasepoint(CharHandle ch, uint32_t point);

// --- Changes ----------------------------------------------------------------------------------

/// Records that the character changed: its change bits, the font's modified bit, the x-height
/// cache (for 'x'), the known path directions and, unless edited by hand, its stored hints. It
/// neither redraws nor announces; the caller announces the change to the windows.
void MarkCharChanged(CharHandle ch);

/// The code of 'x', whose change clears the font's x-height cache.
inline constexpr uint16_t kXHeightCode = 120;

}  // namespace vm
