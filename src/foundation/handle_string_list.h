// A list of strings kept in one handle, as a font keeps its name strings.
//
// The strings are NUL-ended and back to back, numbered from 0; the list ends where the handle's
// data ends, so an empty handle is an empty list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/handle.h"

namespace vm {

/// The numbers a list may use: 0 to 255.
inline constexpr int kMaxHandleListStrings = 256;

/// Where string `n` starts in the handle's data; nothing when the list has no string `n`.
std::optional<uint32_t> FindHandleListString(MemHandle list, int n);

/// String `n`, cut to 255 bytes; nothing when the list has no string `n`.
std::optional<std::string> GetHandleListString(MemHandle list, int n);

/// Every string of the list in order, each cut as GetHandleListString cuts it: one walk of the
/// list, where reading the strings one by one walks it once for each.
std::vector<std::string> GetHandleListStrings(MemHandle list);

/// Makes `text` string `n`, adding empty strings before it when the list is shorter, and
/// returns where it starts; nothing (and no change) for an `n` outside 0 to 255. `text` ends
/// at its first NUL.
std::optional<uint32_t> SetHandleListString(MemHandle list, int n, std::string_view text);

}  // namespace vm
