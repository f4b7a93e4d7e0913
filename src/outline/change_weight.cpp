// Change weight.
#include "outline/change_weight.h"

#include "fontdb/geometry/correct_direction.h"

namespace vm {

// Turns the chosen options into stroke flags and offsets a character through the stroke engine,
// correcting path directions first when asked.
ExpandFlags WeightChangeFlags(const WeightOptions& options) {
    ExpandFlags flags = ExpandFlag::Side2;
    if (options.correctDirectionFirst) flags.set(ExpandFlag::CorrectDirectionFirst);
    if (options.keepWidth) flags.set(ExpandFlag::KeepWidth);
    if (options.keepHeight) flags.set(ExpandFlag::KeepHeight);
    return flags;
}

void ChangeCharWeight(CharHandle ch, ExpandFlags flags, Fixed amount) {
    // Must precede the stroke, whose side follows path direction; a character without a font skips
    // it.
    if (flags.has(ExpandFlag::CorrectDirectionFirst) && ch->font)
        CorrectPathDirections(ch->font, ch);
    ExpandStrokeChar(ch, flags, amount, CapType::Butt, JoinType::Miter, kStrokeJoinGap);
}

}  // namespace vm
