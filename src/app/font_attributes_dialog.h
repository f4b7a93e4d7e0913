// Edit > Font attributes and File > New font: the Font Attributes dialog of one font, with its
// names, vertical metrics, italic angle, weight, character set, family and pitch, style and the
// hinting switches; "More..." opens More Font Attributes on top of it.
//
// Everything the two dialogs may change is saved before the dialog opens and put back when the
// user cancels, or when a failure ends the dialog.
#pragma once

#include <string>

#include "fontdb/font.h"

namespace vm {

/// The values of the dialog's fields, as they are written into the font.
struct FontAttributeValues {
    std::string familyName;
    std::string fullName;
    std::string notice;
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t leading = 0;
    int16_t underlinePosition = 0;
    int16_t underlineWidth = 0;
    /// Tenths of a degree.
    int16_t italicAngle = 0;
    int16_t weight = 0;
    uint8_t charSet = 0;
    /// 0 "Dontcare" to 5 "Decorative".
    uint8_t family = 0;
    bool fixedPitch = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool autohint = false;
    bool useFlex = false;
};

/// The font's values as the dialog shows them.
FontAttributeValues CurrentFontAttributes(FontHandle font);

/// Writes the values into the font, in the dialog's order: names, metrics, weight, character set
/// (asking the questions a change of it needs), family and pitch, style, switches.
void ApplyFontAttributes(FontHandle font, const FontAttributeValues& values);

/// Runs the dialog; true when the user pressed OK.
bool FontAttributesDialog(FontHandle font);
/// The Font attributes command: the dialog and, on OK, the font marked changed.
void DoFontAttributes(FontHandle font);

}  // namespace vm
