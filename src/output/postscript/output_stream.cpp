#include "output/postscript/output_stream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "fontdb/kerning.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "platform/file.h"

namespace vm {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr size_t kHexBytesPerLine = 64;
/// A hexadecimal line: two digits a byte, then CR.
constexpr size_t kHexLineSize = 2 * kHexBytesPerLine + 1;
constexpr size_t kHexChunkLines = 64;
constexpr uint8_t kPfbMarker = 0x80;
constexpr uint8_t kPfbText = 1;
constexpr uint8_t kPfbBinary = 2;
/// The characters written as themselves in a shown string; the others go as octal escapes, so
/// that no control character or byte of another code page reaches the printer raw.
constexpr uint8_t kFirstPlainShowChar = 32;
constexpr uint8_t kLastPlainShowChar = 126;
constexpr size_t kFileChunk = 4096;
/// The digits of upper-case hexadecimal, by value.
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr unsigned kLowNibble = 0xF;
constexpr unsigned kNibbleBits = 4;
constexpr size_t kByteValues = 256;

using HexPair = std::array<char, 2>;

/// The two digits of every byte, made by the compiler: the private part of a font is written
/// as hexadecimal byte by byte.
constexpr std::array<HexPair, kByteValues> kHexPairs = [] {
    std::array<HexPair, kByteValues> pairs{};
    for (size_t b = 0; b < kByteValues; ++b)
        pairs[b] = {kHexDigits[b >> kNibbleBits], kHexDigits[b & kLowNibble]};
    return pairs;
}();

}  // namespace

std::string FormatDecimals(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

std::vector<uint8_t> OutputStream::TakeBlock() {
    std::vector<uint8_t> taken;
    taken.swap(block_);
    return taken;
}

void OutputStream::EmitText(std::string_view text) {
    line_.append(text);
    if (!line_.empty()) SendLine();
}

void OutputStream::SendLine() {
    if (toBlock_) {
        block_.insert(block_.end(), line_.begin(), line_.end());
    } else if (mode_ == OutputMode::Printer) {
        SendToPrinter(line_);
    } else {
        if (line_.back() == kCR) {
            if (mode_ == OutputMode::PcFile) {
                line_.push_back(kLF);
            } else {
                line_.back() = kLF;
            }
        }
        WriteToFile(line_);
    }
    line_.clear();
}

void OutputStream::WriteToFile(std::span<const uint8_t> bytes) {
    if (!file_) return;
    if (!file_->write(bytes)) {
        SetFailureFileName(file_->target());
        Failure(Message::CannotCreateFile);
    }
}

void OutputStream::WriteToFile(std::string_view text) {
    WriteToFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void OutputStream::SendToPrinter(std::string_view bytes) {
    if (printer_) printer_->SendPassThrough(bytes);
}

void OutputStream::EmitTextChar(uint8_t c) {
    if (c < ' ') {
        const char text[2] = {static_cast<char>(c), 0};
        EmitText(std::string_view(text, c == 0 ? 0 : 1));
        return;
    }
    line_.push_back(static_cast<char>(c));
    if ((line_.size() > kBreakAtSpace && c == ' ') || line_.size() > kBreakAnywhere) EndLine();
}

void OutputStream::EmitHexByte(uint8_t b) {
    line_.append(kHexPairs[b].data(), kHexPairs[b].size());
    if (line_.size() > kHexLineLength) Flush();
}

void OutputStream::EmitDecimalToken(int32_t n) {
    line_.append(std::to_string(n));
    line_.push_back(' ');
    if (line_.size() > kTokenLineLength) EndLine();
}

void OutputStream::EmitOperation(std::initializer_list<int32_t> numbers, Type1Operator op) {
    std::vector<uint8_t>& block = CharStringBlock();
    for (const int32_t v : numbers) AppendCharStringNumber(block, v);
    AppendCharStringOperator(block, op);
}

void OutputStream::WriteBytes(std::span<const uint8_t> bytes, bool asHex) {
    if (mode_ != OutputMode::Printer) {
        WriteToFile(bytes);
        return;
    }
    for (uint8_t b : bytes) {
        if (asHex) {
            EmitHexByte(b);
        } else {
            EmitTextChar(b);
        }
    }
    if (!line_.empty()) EndLine();
}

void OutputStream::WriteHexLines(std::span<const uint8_t> bytes) {
    // Written some lines at a time through one small buffer: the private part of a font is
    // tens of kilobytes, twice that as hexadecimal.
    std::array<char, kHexChunkLines * kHexLineSize> chunk{};
    while (!bytes.empty()) {
        char* out = chunk.data();
        for (size_t line = 0; line < kHexChunkLines && !bytes.empty(); ++line) {
            const std::span<const uint8_t> row =
                bytes.first(std::min(kHexBytesPerLine, bytes.size()));
            // Unrolled, the loop's own count and test come once in four bytes.
#pragma GCC unroll 4
            for (const uint8_t b : row) out = std::copy_n(kHexPairs[b].begin(), 2, out);
            *out++ = kCR;
            bytes = bytes.subspan(row.size());
        }
        WriteToFile(std::string_view(chunk.data(), static_cast<size_t>(out - chunk.data())));
    }
}

void OutputStream::WritePfbSegment(std::span<const uint8_t> data, bool binary) {
    const auto length = static_cast<uint32_t>(data.size());
    const std::array<uint8_t, 6> header = {
        kPfbMarker,
        binary ? kPfbBinary : kPfbText,
        static_cast<uint8_t>(length),
        static_cast<uint8_t>(length >> 8),
        static_cast<uint8_t>(length >> 16),
        static_cast<uint8_t>(length >> 24),
    };
    WriteBytes(header, true);
    WriteBytes(data, binary);
}

void OutputStream::SendPostScriptFile(const std::filesystem::path& path) {
    std::optional<File> file = File::Open(path, FileMode::Read);
    if (!file) Failure(Message::Silent);
    Flush();
    // The file goes to the printer byte for byte: its line ends, and any binary data it holds,
    // arrive as they stand. Only a last line without an end is ended, so that what follows
    // starts a line of its own.
    std::array<uint8_t, kFileChunk> chunk{};
    char last = kLF;
    for (size_t got = file->read(chunk); got > 0; got = file->read(chunk)) {
        const std::string_view bytes(reinterpret_cast<const char*>(chunk.data()), got);
        if (toBlock_) {
            block_.insert(block_.end(), chunk.begin(),
                          chunk.begin() + static_cast<std::ptrdiff_t>(got));
        } else {
            SendToPrinter(bytes);
        }
        last = bytes.back();
    }
    if (last != kLF && last != kCR) EndLine();
}

void OutputStream::EmitKernedShow(FontHandle font, int16_t pointSize, std::string_view text,
                                  int16_t em) {
    if (em == 0) em = font->em;
    int16_t carried = 0;
    bool segmentOpen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (!segmentOpen) {
            if (line_.size() > kTokenLineLength) EndLine();
            if (carried != 0) {
                const float move = static_cast<float>(carried) * static_cast<float>(pointSize) /
                                   static_cast<float>(em);
                line_.append(FormatDecimals(move, 9));
                line_.append(" 0 rmoveto ");
            }
            line_.push_back('(');
            segmentOpen = true;
        }
        if (c == '\\' || c == '(' || c == ')') {
            line_.push_back('\\');
            line_.push_back(static_cast<char>(c));
        } else if (c < kFirstPlainShowChar || c > kLastPlainShowChar) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            line_.append(octal);
        } else {
            line_.push_back(static_cast<char>(c));
        }
        const bool last = i + 1 == text.size();
        carried = last ? int16_t{0}
                       : LookupKernPair(font->kernTable, c, static_cast<uint8_t>(text[i + 1]));
        if (last || carried != 0) {
            line_.append(") _WrapShow");
            EndLine();
            segmentOpen = false;
        }
    }
}

}  // namespace vm
