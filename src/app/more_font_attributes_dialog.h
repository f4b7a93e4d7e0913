// More Font Attributes, opened from Font Attributes: the values that go into TrueType and PCL
// output. The TrueType switches, twelve further names, the OS/2 fields and the extra values,
// each picked from a list and edited in one field, with four help lines for the entry chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fontdb/font.h"
#include "fontdb/os2_record.h"

namespace vm {

enum class MoreGroup : uint8_t { Names = 1, OS2 = 2, Extra = 3 };

inline constexpr int kMoreNameEntries = 12;
inline constexpr int kMoreOS2Entries = 38;
inline constexpr int kMoreExtraEntries = 24;

/// The values the dialog edits: working copies, taken over by the font on OK.
struct MoreAttributeCopies {
    FontOS2 os2;
    FontExtra extra{};
};

/// The text an entry shows (entries count from 1). Names are read from the font; the em square
/// is the font's em.
std::string GetMoreAttributeValue(FontHandle font, const MoreAttributeCopies& copies,
                                  MoreGroup group, int entry);
/// Stores an entry's new text: a name into the font, a number into the copies, the em square
/// into the font. A text that does not fit the entry is ignored; false then.
bool SetMoreAttributeValue(FontHandle font, MoreAttributeCopies& copies, MoreGroup group, int entry,
                           const std::string& text);

/// Runs the dialog and returns the TrueType switches it leaves. A font without OS/2 values gets
/// the defaults first, and keeps them even when the dialog is cancelled.
uint32_t MoreFontAttributesDialog(FontHandle font);

}  // namespace vm
