// The help file: a help book (platform/help_viewer.h) in a compact file of our own, and the
// readable source it is built from.
//
// The source is plain text. A line "@book TITLE" names the book, "@index N" chooses the topic of
// its contents, and "@topic N TITLE" begins the topic of context number N. Lines of a topic are
// joined into paragraphs, which blank lines separate; "[[text|N]]" is a link to topic N and
// "**text**" is strong text. Lines that begin with '#' are comments.
//
// The file, little-endian:
//
//     "VMHELP" u16 version
//     u32 index context, u32 title length, title bytes
//     u32 topic count, then per topic:
//         i32 context, u32 title length, title bytes, u32 paragraph count, then per paragraph:
//             u32 span count, then per span: i32 link (-1 none), u8 style (0 plain, 1 strong),
//             u32 length, text bytes
//
// Topics ascend by context number, each number once; texts are UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/help_viewer.h"

namespace vm {

inline constexpr std::string_view kHelpFileSignature = "VMHELP";
inline constexpr uint16_t kHelpFileVersion = 2;

std::vector<uint8_t> EncodeHelpBook(const HelpBook& book);
/// Fails with Message::UnknownFileFormat unless the bytes are a whole, well-formed help file.
HelpBook DecodeHelpBook(std::span<const uint8_t> bytes);
/// Reads a help file; fails with Message::CannotOpenFile when it cannot be read and
/// Message::UnknownFileFormat when it is not one.
HelpBook ReadHelpFile(const std::filesystem::path& path);

struct HelpSourceError {
    int line = 0;  // from 1
    std::string reason;
};

/// Adds the topics of one source text to `book`; false with the first error otherwise (a
/// topic number used twice, a bad directive, a link or strong text that is not closed).
bool ParseHelpSource(std::string_view text, HelpBook& book, HelpSourceError& error);

/// False unless every link of the book names a topic it has; `error` names the first one.
bool CheckHelpLinks(const HelpBook& book, HelpSourceError& error);

}  // namespace vm
