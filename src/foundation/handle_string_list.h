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

/// A string of a list as it lies in the handle's data.
struct HandleListEntry {
    uint32_t offset;
    /// In bytes, its NUL not counted.
    uint32_t length;
    constexpr bool operator==(const HandleListEntry&) const = default;
};

/// Where string `n` lies in the handle's data; nothing when the list has no string `n`.
std::optional<HandleListEntry> FindHandleListEntry(MemHandle list, int n);

/// The bytes of `entry`, read in place: valid until the handle next moves or changes.
std::string_view HandleListEntryText(MemHandle list, HandleListEntry entry);

/// Puts `text` in place of the string at `entry`, which FindHandleListEntry gave for the list as
/// it is now. `text` ends at its first NUL. On a failure the list is unchanged.
void ReplaceHandleListEntry(MemHandle list, HandleListEntry entry, std::string_view text);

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
