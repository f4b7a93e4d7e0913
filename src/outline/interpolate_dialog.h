// The two dialogs of interpolation: Interpolate (the blend amount and how sources are made
// compatible, kept while the editor runs) and Interpolate Setup (a font's two masters).
#pragma once

#include <string>
#include <vector>

#include "fontdb/font.h"

namespace vm {

/// What InterpolateDialog answers.
enum class InterpolateChoice : int16_t { Ok = 0, Cancel = -1 };

/// Asks for the settings; on OK they take the dialog's values. Failures are raised.
InterpolateChoice InterpolateDialog();

/// The most fonts that the setup lists besides "None".
inline constexpr size_t kMaxListedFonts = 20;
/// A listed name holds at most this many characters.
inline constexpr size_t kMaxListedNameLength = 64;

struct ListedFont {
    std::string name;
    FontHandle font;
};

/// The fonts after `font` in the ring of open fonts, up to kMaxListedFonts, with their full
/// names cut to kMaxListedNameLength.
std::vector<ListedFont> ListOtherFonts(FontHandle font);

/// Chooses the font's masters among the other open fonts, and announces the change on OK. With
/// no other font open it only says so. A failure inside ends it silently.
void InterpolateSetupDialog(FontHandle font);

}  // namespace vm
