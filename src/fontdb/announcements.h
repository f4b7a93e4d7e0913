// How the font database tells the document windows about a change.
//
// The windows live above the database, so they install an announcer here; with none installed
// (the engine tests, the command-line driver) a change is only recorded in the font.
#pragma once

#include <cstdint>

#include "fontdb/font.h"

namespace vm {

/// Why a font-level change is announced; each kind of window reads it its own way.
enum class FontChangeReason : int16_t {
    /// Names, metrics, attributes, path, masters, or the whole font.
    Font = 0,
    Kerning = 1,
    Hints = 2,
    /// A character's name, width or Unicode value.
    CharInfo = 3,
};

class ChangeAnnouncer {
public:
    virtual ~ChangeAnnouncer() = default;
    /// Tells every window of every open font, starting at `font`.
    virtual void fontChanged(FontHandle font, FontChangeReason reason) = 0;
};

/// Installs `announcer` (null for none) and returns the one it replaces.
ChangeAnnouncer* InstallChangeAnnouncer(ChangeAnnouncer* announcer);

/// Sets the font's modified bit and announces the change.
void MarkFontChanged(FontHandle font, FontChangeReason reason);

/// Announces a change of something the file does not hold (the masters, say), so that the
/// windows follow it without the font counting as changed.
void AnnounceFontChanged(FontHandle font, FontChangeReason reason);

}  // namespace vm
