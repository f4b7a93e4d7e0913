// A small TrueType file built around the generated programs, so that a real interpreter can run
// them: glyph 0 empty, then one glyph per character given, with the font program, the control
// program and the control values, and maxp raised to what the programs say they need.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/font.h"

namespace vm::testing {

std::vector<uint8_t> BuildHintedTestFont(FontHandle font, const std::vector<uint16_t>& codes,
                                         uint32_t generatorFlags);

}  // namespace vm::testing
