// One entry for every reader of outside data, shared by the fuzz target and the tests that replay
// its findings: an input's first byte chooses the kind of file, the rest is the file. Whatever
// opens is then saved and generated, so that what a reader let in is also written out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace vm::fuzzing {

/// What the first byte of an input chooses (modulo the count).
enum class FuzzedFile : uint8_t {
    NativeFont,
    Type1Binary,
    Type1Unix,
    /// Kerning beside a small Type 1 font, read as opening the font reads it.
    Afm,
    Pfm,
    /// A private clipboard block of characters, pasted into a small font.
    ClipboardBlock,
    TrueType,
    /// Artwork imported into one character of a small font.
    Eps,
    /// A Windows bitmap read and reduced to a template.
    Bmp,
    Count,
};

/// Runs one input. Every outcome but a crash, a leak or a sanitizer report is a pass: damaged
/// files are meant to end in a message.
void FuzzOneInput(std::span<const uint8_t> input);

/// Writes small valid inputs of every kind into `folder`, one file each.
void WriteFuzzSeeds(const std::filesystem::path& folder);

}  // namespace vm::fuzzing
