// The font window's pictures come from the font's screen strike (the strike of pixel size 0).
// Rendering characters into it is the strike generator's work, which joins here: until it does,
// the grid shows its labels without pictures.
#pragma once

#include <functional>

#include "fontdb/character.h"
#include "fontdb/font.h"

namespace vm {

struct ScreenStrikeMachinery {
    /// The font's screen strike with at least the codes `first` to `last` rendered, built when
    /// the font has none (null when it cannot be).
    std::function<MemHandle(FontHandle font, uint16_t first, uint16_t last)> screenStrike;
    /// Renders what the font's screen strike still lacks, before it leaves with the font.
    std::function<void(FontHandle font)> completeStrike;
    /// Renders one foreground character into the screen strike again.
    std::function<void(FontHandle font, CharHandle ch)> renderChar;
};

ScreenStrikeMachinery& ScreenStrikes();

/// Brings a character's picture in the screen strike up to date and has its cell drawn again:
/// for a foreground character of a code within the slots; others are ignored.
void RefreshCharCell(FontHandle font, CharHandle ch);

/// The common ending of a change that a command of the font window made to a character: marks
/// it changed, refreshes its cell and announces it to every window.
void ApplyCharChange(CharHandle ch, uint16_t flags);

}  // namespace vm
