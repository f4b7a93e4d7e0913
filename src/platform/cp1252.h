// Code page 1252, the encoding of every text inside the editor, and its conversion to UTF-8 at
// the edge (windows, standard error, file names).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vm {

/// The byte that stands for a character code page 1252 cannot hold.
inline constexpr char kUnmappableCp1252 = '?';

/// Every byte is a character; the five bytes that code page 1252 leaves undefined (0x81, 0x8D,
/// 0x8F, 0x90, 0x9D) become the C1 controls of the same number, so that nothing is lost.
std::string Cp1252ToUtf8(std::string_view text);

/// Characters outside code page 1252, and bytes that are not valid UTF-8, become '?'.
std::string Utf8ToCp1252(std::string_view text);

/// A path as code page 1252 text, for messages and stored names.
std::string PathToCp1252(const std::filesystem::path& path);

}  // namespace vm
