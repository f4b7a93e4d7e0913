#include "import/type1/type1_file.h"

#include <algorithm>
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

std::vector<uint8_t> JoinType1Segments(std::span<const uint8_t> file) {
    std::vector<uint8_t> program;
    ByteReader in(file, Message::Type1DataError);
    while (in.remaining() >= kSegmentHeaderSize) {
        const std::span<const uint8_t> rest = file.subspan(in.position());
        if (StartsTextForm(rest)) {
            program.insert(program.end(), rest.begin(), rest.end());
            break;
        }
        in.skip(1);  // the marker byte, which says nothing more
        const auto type = static_cast<SegmentType>(in.u8() & kSegmentTypeMask);
        if (type == SegmentType::End) break;
        if (type == SegmentType::Empty) continue;
        if (in.remaining() < kSegmentLengthSize) break;
        const size_t length = std::min<size_t>(in.u32(), in.remaining());
        const std::span<const uint8_t> data = in.bytes(length);
        program.insert(program.end(), data.begin(), data.end());
    }
    return program;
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
    if (StartsTextForm(bytes)) return bytes;
    return JoinType1Segments(bytes);
}

}  // namespace vm
