#include "foundation/handle_string_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/text_utils.h"

namespace vm {
namespace {

/// The bytes that a walk of the list counts the NULs of at a time.
constexpr uint32_t kCountedStretch = 64;
static_assert(kCountedStretch <= UINT8_MAX, "a stretch's count fits a byte");

/// The NULs among the kCountedStretch bytes at `bytes`. The count is kept in a byte, so that the
/// loop compiles to a few wide compares.
int CountStretchNuls(const uint8_t* bytes) {
    uint8_t nuls = 0;
    for (uint32_t i = 0; i < kCountedStretch; ++i) nuls += bytes[i] == 0 ? 1 : 0;
    return nuls;
}

/// Walks the list up to string `n`; when it is shorter, `count` says how many it holds.
std::optional<HandleListEntry> Locate(MemHandle list, int n, int* count = nullptr) {
    const uint32_t size = GetHandleSize(list);
    const uint8_t* data = DerefHandle(list);
    uint32_t at = 0;
    int index = 0;
    // Stretches that end before string n begins are passed by counting their NULs, much quicker
    // than finding their short strings one by one. The search below then starts inside string
    // `index`, which is not string n, and so needs no start; it reaches the last string, even one
    // without its NUL, since a stretch is passed only when more data follows it.
    while (size - at > kCountedStretch) {
        const int nuls = CountStretchNuls(data + at);
        if (index + nuls >= n) break;
        index += nuls;
        at += kCountedStretch;
    }
    for (; at < size; ++index) {
        const void* nul = std::memchr(data + at, 0, size - at);
        const uint32_t end =
            nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - data) : size;
        if (index == n) return HandleListEntry{at, end - at};
        at = end + 1;
    }
    if (count) *count = index;
    return std::nullopt;
}

}  // namespace

std::optional<HandleListEntry> FindHandleListEntry(MemHandle list, int n) {
    if (n < 0) return std::nullopt;
    return Locate(list, n);
}

std::string_view HandleListEntryText(MemHandle list, HandleListEntry entry) {
    return {reinterpret_cast<const char*>(DerefHandle(list)) + entry.offset, entry.length};
}

void ReplaceHandleListEntry(MemHandle list, HandleListEntry entry, std::string_view text) {
    // A copy, since the text may lie in a handle that the resizing below moves.
    const std::string value(text.substr(0, text.find('\0')));
    // The list is resized first, at the end of the old string, so that a failure leaves it whole;
    // the new bytes then go over the old ones.
    const auto growth = static_cast<int32_t>(value.size()) - static_cast<int32_t>(entry.length);
    const uint32_t kept = std::min<uint32_t>(entry.length, static_cast<uint32_t>(value.size()));
    ReplaceHandleBytes(list, entry.offset + kept, nullptr, growth);
    std::memcpy(DerefHandle(list) + entry.offset, value.data(), value.size());
}

std::optional<std::string> GetHandleListString(MemHandle list, int n) {
    if (n < 0) return std::nullopt;
    const std::optional<HandleListEntry> entry = Locate(list, n);
    if (!entry) return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(DerefHandle(list));
    return std::string(data + entry->offset, std::min<size_t>(entry->length, kMaxShortText));
}

std::vector<std::string> GetHandleListStrings(MemHandle list) {
    const uint32_t size = GetHandleSize(list);
    const auto* data = reinterpret_cast<const char*>(DerefHandle(list));
    std::vector<std::string> strings;
    for (uint32_t at = 0; at < size;) {
        const void* nul = std::memchr(data + at, 0, size - at);
        const uint32_t end =
            nul ? static_cast<uint32_t>(static_cast<const char*>(nul) - data) : size;
        strings.emplace_back(data + at, std::min<size_t>(end - at, kMaxShortText));
        at = end + 1;
    }
    return strings;
}

std::optional<uint32_t> SetHandleListString(MemHandle list, int n, std::string_view text) {
    if (n < 0 || n >= kMaxHandleListStrings) return std::nullopt;
    // A copy, since the text may lie in a handle that the edits below move.
    const std::string value(text.substr(0, text.find('\0')));

    int count = 0;
    if (const std::optional<HandleListEntry> entry = Locate(list, n, &count)) {
        ReplaceHandleListEntry(list, *entry, value);
        return entry->offset;
    }

    // The missing strings before n are empty: one NUL each. A last string that has lost its NUL
    // gets it back first.
    const uint32_t size = GetHandleSize(list);
    std::vector<uint8_t> tail;
    if (size > 0 && DerefHandle(list)[size - 1] != 0) tail.push_back(0);
    tail.insert(tail.end(), static_cast<size_t>(n - count), 0);
    const auto offset = static_cast<uint32_t>(size + tail.size());
    tail.insert(tail.end(), value.begin(), value.end());
    tail.push_back(0);
    AppendHandleBytes(list, tail);
    return offset;
}

}  // namespace vm
