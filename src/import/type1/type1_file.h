// The bytes of a Type 1 font file, whatever its form.
//
// The PC form stores the font program in segments, each with a two-byte header (128, type) and,
// for text and binary segments, a four-byte little-endian length; a segment of type 3 ends the
// file. The Unix and PFA forms are the font program itself, beginning with "%!". Either way the
// reader wants the font program's bytes back to back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vm {

/// Turns `file`'s bytes into the font program they hold, in place: the data of its segments
/// joined, or the rest of the file from a header that reads "%!". A segment that claims more
/// than the file holds gives what there is.
void JoinType1Segments(std::vector<uint8_t>& file);

/// The font program of the file at `path`. Failure(CannotOpenFile), naming the file, when it
/// cannot be opened.
std::vector<uint8_t> ReadType1FontFile(const std::filesystem::path& path);

}  // namespace vm
