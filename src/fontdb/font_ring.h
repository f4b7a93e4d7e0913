// Linking fonts into the ring of open fonts (for the font record's own code).
#pragma once

#include "fontdb/font.h"

namespace vm {

void LinkFontIntoRing(FontHandle font);
void UnlinkFontFromRing(FontHandle font);

}  // namespace vm
