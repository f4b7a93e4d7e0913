#include "import/type1/type1_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "platform/file.h"

namespace vm {
namespace {

enum class SegmentType : uint8_t { Empty = 0, Text = 1, Binary = 2, End = 3 };
constexpr uint8_t kSegmentTypeMask = 0x3;
constexpr size_t kSegmentHeaderSize = 2;
constexpr size_t kSegmentLengthSize = 4;

bool StartsTextForm(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == '%' && bytes[1] == '!';
}

[[noreturn]] void CannotOpen(const std::filesystem::path& path) {
    SetFailureFileName(path);
    Failure(Message::CannotOpenFile);
}

}  // namespace

void JoinType1Segments(std::vector<uint8_t>& file) {
    // Each segment's data moves down over the headers read before it, so the program takes the
    // file's own room: what is written never reaches bytes that are still to be read.
    size_t joined = 0;
    const auto moveDown = [&](std::span<const uint8_t> data) {
        std::memmove(file.data() + joined, data.data(), data.size());
        joined += data.size();
    };
    ByteReader in(file, Message::Type1DataError);
    while (in.remaining() >= kSegmentHeaderSize) {
        if (StartsTextForm(std::span(file).subspan(in.position()))) {
            moveDown(in.bytes(in.remaining()));
            break;
        }
        in.skip(1);  // the marker byte, which says nothing more
        const auto type = static_cast<SegmentType>(in.u8() & kSegmentTypeMask);
        if (type == SegmentType::End) break;
        if (type == SegmentType::Empty) continue;
        if (in.remaining() < kSegmentLengthSize) break;
        const uint32_t claimed = in.u32();  // read before what remains is measured
        moveDown(in.bytes(std::min<size_t>(claimed, in.remaining())));
    }
    file.resize(joined);
}

std::vector<uint8_t> ReadType1FontFile(const std::filesystem::path& path) {
    std::optional<File> file = File::Open(path, FileMode::Read);
    if (!file) CannotOpen(path);
    const int64_t length = file->length();
    if (length < 0) CannotOpen(path);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    bytes.resize(file->read(bytes));
    if (!file->close()) Failure(Message::CannotReadDisk);
    // A font in the text form is its program as it stands.
    if (!StartsTextForm(bytes)) JoinType1Segments(bytes);
    return bytes;
}

}  // namespace vm
