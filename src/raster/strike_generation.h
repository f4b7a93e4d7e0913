// Strike generation: a font's bitmap strikes, rendered from its outlines.
//
// A font keeps one strike per pixel size (for the FON output and the bitmap windows) and the
// screen strike that the font window's grid shows, kept under size 0 and rendered at 18 pixels.
// Generation makes the strikes that are missing, rebuilds those whose vertical metrics no longer
// match the font (after asking, since hand edits are lost), and renders again only what changed.
//
// A generation works on copies of the strikes and puts them in place only when every size has
// been done: a generation that is cancelled or fails leaves every strike of the font as it was.
#pragma once

#include <cstdint>
#include <span>

#include "fontdb/geometry/db_records.h"
#include "fontdb/strike_list.h"

namespace vm {

/// The size under which the screen strike is kept, and the size it is rendered at.
inline constexpr uint16_t kScreenStrikeSize = 0;
inline constexpr int16_t kScreenStrikePixels = 18;
/// Sizes above this are not generated.
inline constexpr int16_t kMaxStrikePixels = 256;
/// The largest advance width of a character in a strike, in pixels.
inline constexpr int16_t kMaxStrikeAdvance = 254;
/// A character must lie within this many font units of the origin, its font's ascent and
/// descent included.
inline constexpr int16_t kStrikeExtentLimit = 8000;

/// The vertical metrics of a strike, in pixels.
struct StrikeMetrics {
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t leading = 0;
    bool operator==(const StrikeMetrics&) const = default;
};

/// What "adjust bitmaps to match outlines" adds above the ascent and below the descent so that
/// every character fits, in font units; zero when the font does not ask for it.
struct ExtraExtent {
    int16_t ascent = 0;
    int16_t descent = 0;
};

ExtraExtent StrikeExtraExtent(FontHandle font);
StrikeMetrics ScaleStrikeMetrics(FontHandle font, int16_t size, ExtraExtent extra);

/// The first node of that size in the font's list, or none.
StrikeNodeHandle FindStrike(FontHandle font, uint16_t size);

/// (Re)builds the strikes of the listed sizes; a first size of 0 means the screen strike (and
/// becomes 18). With `onlySelected` the characters selected in the font window are rendered,
/// otherwise those changed since the bitmaps were made; new and rebuilt strikes are rendered
/// whole. With `prune`, strikes of other sizes are dropped afterwards.
void GenerateBitmapStrikes(FontHandle font, std::span<int16_t> sizes, bool onlySelected,
                           bool prune);

/// Renders one character into a strike at `size` pixels with the font's ascent and descent (in
/// font units) and the extra extent, and sets its offset and width. Returns the character's
/// advance width in font units, -1 for an absent tab, carriage return or code 0 that was given
/// an empty entry, 0 when nothing was rendered.
int16_t RenderCharToStrike(FontHandle font, MemHandle strike, uint16_t code, int16_t size,
                           int16_t ascent, int16_t descent, ExtraExtent extra);

/// Tells whether a strike may be disposed of (no window shows it); the windows install one.
class StrikeUseQuery {
public:
    virtual ~StrikeUseQuery() = default;
    virtual bool canDisposeStrike(StrikeNodeHandle node) = 0;
};
/// Installs the query (null: every strike may go) and returns the one it replaces.
StrikeUseQuery* InstallStrikeUseQuery(StrikeUseQuery* query);

/// Removes the strikes whose sizes are not listed, except the screen strike and those in use.
void PruneStrikes(FontHandle font, std::span<const int16_t> sizes);

/// The screen strike, made on demand and whole. Fails with CannotGenerateBitmaps when it cannot
/// be made.
StrikeNodeHandle GetScreenStrike(FontHandle font);
/// The screen strike with at least the characters of codes `first` to `last` rendered, for a
/// window that shows only those. A font without one gets it piecemeal, without the progress
/// dialog: each call renders what the codes still lack, and GetScreenStrike the rest, so that
/// the strike is then the one a whole generation makes.
StrikeNodeHandle GetScreenStrikeCodes(FontHandle font, uint16_t first, uint16_t last);
/// Renders one character again into the screen strike; the other images stay as they are.
void RenderCharToScreenStrike(FontHandle font, uint16_t code);

}  // namespace vm
