// The editor-wide hinting options: the "HintFlags" preference, seen as flags.
#pragma once

#include <cstdint>

#include "foundation/flags.h"

namespace vm {

enum class HintOption : int32_t {
    /// The outline window shows the plane for editing hints by hand.
    ManualPlane = 1,
    /// Rehint replaces hand-edited hints by automatic ones as well.
    RehintDropsHandEdited = 2,
    /// Stem widths are normalised before the standard stems are taken and strikes are made.
    NormalizeWidths = 4,
};

Flags<HintOption> GetHintOptions();
void SetHintOptions(Flags<HintOption> options);

}  // namespace vm
