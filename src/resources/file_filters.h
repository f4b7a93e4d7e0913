// The filters of the Open and Save As dialogs.
//
// Each specification is a text of description and pattern fields, every field ended by the
// text's last character ("|"), as "Bitmap Files|*.bmp|".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vm {

enum class FileFilterList : int16_t {
    Fonts = 1,
    MetricFiles = 2,
    EpsArtwork = 3,
    SaveFont = 4,
    Bitmaps = 5,
    PostScriptText = 6,
};

/// The filter text of that list (descriptions and patterns); nothing for a number that names none.
std::optional<std::string_view> FileFilterSpec(FileFilterList list);

}  // namespace vm
