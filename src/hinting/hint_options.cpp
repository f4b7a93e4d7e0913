/*
 * Maps the hinting options onto one integer preference, with no copy of its own.
 */
#include "hinting/hint_options.h"

#include "foundation/preferences.h"

namespace vm {

Flags<HintOption> GetHintOptions() { return Flags<HintOption>::FromBits(Prefs().hintFlags); }
void SetHintOptions(Flags<HintOption> options) { Prefs().hintFlags = options.bits(); }

}  // namespace vm
