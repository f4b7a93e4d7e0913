// The Expand Stroke dialog: which pen, its width (and angle), the cap and the join.
#pragma once

#include <cstdint>

namespace vm {

enum class PenChoice : uint8_t { Cancelled = 0, Normal = 1, Calligraphic = 2 };

/// Runs the dialog on the caller's normal pen width (font units). OK with the normal pen writes
/// the width back; OK with the calligraphic pen writes its width and angle to the preferences.
/// Either way OK stores the cap and the join in the preferences. Cancel changes nothing.
PenChoice ExpandStrokeDialog(int16_t& normalWidth);

}  // namespace vm
