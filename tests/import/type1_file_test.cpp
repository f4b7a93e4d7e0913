/*
 * Feeds hand-built segmented font files to JoinType1Segments and compares the buffer it leaves
 * behind with the expected program bytes, for well-formed input as well as truncated or overstated
 * segments.
 */
#include "import/type1/type1_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vm {
namespace {

/// A segment header: the marker, the type and, for text and binary data, the length.
std::vector<uint8_t> Header(uint8_t type, uint32_t length) {
    // The length goes out least significant byte first, so 100 becomes 0x64, 0, 0, 0. It is taken
    // as given and never checked against the data that follows, which lets a case announce 100
    // bytes and supply four.
    return {0x80,
            type,
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 24)};
}

// A literal passed here ends at its first zero byte, so segment data written this way cannot
// contain one.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> pieces) {
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

TEST(Type1File, SegmentsJoinInPlaceIntoTheProgram) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string program;
    };
    // The end mark is two bytes with no length, so it cannot come from Header, which always writes
    // six.
    const std::vector<uint8_t> end = {0x80, 0x03};
    const Case cases[] = {
        {"text, binary and the end mark",
         Joined({Header(1, 6), Bytes("%!head"), Header(2, 4), Bytes("\x01\x02\x03\x04"),
                 Header(1, 4), Bytes("tail"), end, Bytes("after the end")}),
         "%!head\x01\x02\x03\x04tail"},
        {"an empty segment type carries no length",
         Joined({Header(1, 3), Bytes("abc"), {0x80, 0x00}, Header(2, 2), Bytes("de"), end}),
         "abcde"},
        {"a length beyond the file gives what there is",
         Joined({Header(1, 2), Bytes("ab"), Header(2, 100), Bytes("cdef")}), "abcdef"},
        {"the text form after a segment runs to the end of the file",
         Joined({Header(1, 2), Bytes("ab"), Bytes("%!rest\x80\x03")}), "ab%!rest\x80\x03"},
        {"a header cut short ends the program",
         Joined({Header(1, 2), Bytes("ab"), {0x80, 0x01, 0x05}}), "ab"},
        {"no segment at all", {0x80}, ""},
    };
    for (const Case& c : cases) {
        // The join rewrites its argument, and the cases are const, so each run works on a copy.
        std::vector<uint8_t> file = c.file;
        JoinType1Segments(file);
        // Comparing as strings checks length and content together, so leftover header bytes or an
        // untrimmed tail fail too.
        EXPECT_EQ(std::string(file.begin(), file.end()), c.program) << c.what;
    }
}

}  // namespace
}  // namespace vm
