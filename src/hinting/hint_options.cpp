#include "hinting/hint_options.h"

namespace vm {
namespace {

// Mirrors the preference; the preferences record becomes its home once it is part of the
// foundation layer.
Flags<HintOption> gOptions;

}  // namespace

Flags<HintOption> GetHintOptions() { return gOptions; }
void SetHintOptions(Flags<HintOption> options) { gOptions = options; }

}  // namespace vm
