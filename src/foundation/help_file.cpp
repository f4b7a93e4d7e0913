/*
 * Turns help text between three forms: marked-up source, a HelpBook in memory, and a binary file.
 * ParseHelpSource builds a book line by line, gathering lines into paragraphs that ParseSpans
 * splits into runs; CheckHelpLinks needs the finished book to see whether link targets exist.
 * EncodeHelpBook and DecodeHelpBook must agree on the order and width of each field. Topics belong
 * in strictly rising context order, which the parser maintains and the decoder checks. Bad source
 * is reported through HelpSourceError, while a file that cannot be opened raises Failure.
 */
#include "foundation/help_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "foundation/bytes.h"
#include "foundation/failure.h"

namespace vm {
namespace {

// The smallest encoded sizes, which bound the counts a file may claim.
constexpr size_t kMinTopicBytes = 12;
constexpr size_t kMinParagraphBytes = 4;
// A 4-byte link, a 1-byte style and a 4-byte text length, with no text: 4 + 1 + 4 = 9.
constexpr size_t kMinSpanBytes = 9;

// These values are stored in the file, so renumbering them would change the meaning of existing
// files.
enum class SpanStyle : uint8_t { Plain = 0, Strong = 1 };

constexpr std::string_view kLinkOpen = "[[";
constexpr std::string_view kLinkClose = "]]";
constexpr std::string_view kStrongMark = "**";

void WriteText(ByteWriter& out, std::string_view text) {
    out.u32(static_cast<uint32_t>(text.size()));
    out.append(text);
}

std::string ReadText(ByteReader& in) {
    const size_t length = in.count32(1);
    const auto bytes = in.bytes(length);
    return {bytes.begin(), bytes.end()};
}

HelpParagraph ReadParagraph(ByteReader& in) {
    HelpParagraph paragraph(in.count32(kMinSpanBytes));
    for (HelpSpan& span : paragraph) {
        span.link = in.i32();
        const uint8_t style = in.u8();
        // A style byte of 2 or more is refused rather than read as plain.
        in.require(style <= static_cast<uint8_t>(SpanStyle::Strong));
        span.strong = style == static_cast<uint8_t>(SpanStyle::Strong);
        span.text = ReadText(in);
    }
    return paragraph;
}

HelpTopic ReadTopic(ByteReader& in) {
    HelpTopic topic;
    topic.context = in.i32();
    topic.title = ReadText(in);
    topic.paragraphs.resize(in.count32(kMinParagraphBytes));
    for (HelpParagraph& paragraph : topic.paragraphs) paragraph = ReadParagraph(in);
    return topic;
}

std::string_view Trim(std::string_view text) {
    // Lines are split at newlines alone, so dropping the carriage return here lets files with CRLF
    // endings parse alike.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/// A whole decimal number, possibly negative; false for anything else.
bool ParseInt(std::string_view text, int32_t& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars skips no spaces and takes no plus sign, so callers trim first. It stops at the
    // first odd character: "12x" leaves 12 in `value`, yet the end check returns false.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

/// Reads the link at the start of `text` ("[[text|number]]") and takes it off.
bool ParseLink(std::string_view& text, HelpSpan& link, std::string& reason) {
    const auto close = text.find(kLinkClose);
    const auto bar = text.find('|');
    // For "[[Saving|12]] now" the bar is at 8 and the close at 11, so the label is the 6
    // characters from 2, the number is "12", and 13 characters are taken off.
    if (close == std::string_view::npos || bar == std::string_view::npos || bar > close) {
        reason = "a link must read [[text|number]]";
        return false;
    }
    link.text = std::string(text.substr(kLinkOpen.size(), bar - kLinkOpen.size()));
    if (!ParseInt(Trim(text.substr(bar + 1, close - bar - 1)), link.link) || link.link < 0) {
        reason = "a link names no topic number";
        return false;
    }
    text.remove_prefix(close + kLinkClose.size());
    return true;
}

/// Splits the text of one paragraph into runs: plain or strong text, and links, which take the
/// style of the text around them.
bool ParseSpans(std::string_view text, HelpParagraph& paragraph, std::string& reason) {
    bool strong = false;
    while (!text.empty()) {
        // find gives npos, the largest value, for a mark that is absent, so min picks the nearer
        // mark; with neither left, the rest becomes one run.
        const auto next = std::min(text.find(kLinkOpen), text.find(kStrongMark));
        if (next != 0) {
            paragraph.push_back({std::string(text.substr(0, next)), HelpSpan::kNoLink, strong});
            if (next == std::string_view::npos) break;
            text.remove_prefix(next);
        }
        // Marks only flip the style: "a **b** c" gives "a " plain, "b" strong and " c" plain.
        if (text.starts_with(kStrongMark)) {
            strong = !strong;
            text.remove_prefix(kStrongMark.size());
            continue;
        }
        HelpSpan link{.strong = strong};
        if (!ParseLink(text, link, reason)) return false;
        paragraph.push_back(std::move(link));
    }
    if (strong) {
        reason = "strong text must end with **";
        return false;
    }
    return true;
}

/// Reads "NUMBER REST" after a directive.
bool ParseNumbered(std::string_view text, int32_t& number, std::string& rest) {
    text = Trim(text);
    const auto space = text.find(' ');
    // Without a space, substr takes the whole text, so "12" succeeds with an empty rest; the
    // @topic branch refuses that itself.
    if (!ParseInt(text.substr(0, space), number)) return false;
    rest = space == std::string_view::npos ? std::string() : std::string(Trim(text.substr(space)));
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeHelpBook(const HelpBook& book) {
    ByteWriter out;
    out.append(kHelpFileSignature);
    out.u16(kHelpFileVersion);
    out.i32(book.indexContext);
    WriteText(out, book.title);
    out.u32(static_cast<uint32_t>(book.topics.size()));
    // Topics go out in the order they stand; DecodeHelpBook refuses a file whose contexts do not
    // rise.
    for (const HelpTopic& topic : book.topics) {
        out.i32(topic.context);
        WriteText(out, topic.title);
        out.u32(static_cast<uint32_t>(topic.paragraphs.size()));
        for (const HelpParagraph& paragraph : topic.paragraphs) {
            out.u32(static_cast<uint32_t>(paragraph.size()));
            for (const HelpSpan& span : paragraph) {
                out.i32(span.link);
                out.u8(static_cast<uint8_t>(span.strong ? SpanStyle::Strong : SpanStyle::Plain));
                WriteText(out, span.text);
            }
        }
    }
    return out.take();
}

HelpBook DecodeHelpBook(std::span<const uint8_t> bytes) {
    ByteReader in(bytes, Message::UnknownFileFormat);
    const auto signature = in.bytes(kHelpFileSignature.size());
    in.require(std::ranges::equal(signature, kHelpFileSignature));
    in.require(in.u16() == kHelpFileVersion);
    HelpBook book;
    book.indexContext = in.i32();
    book.title = ReadText(in);
    book.topics.resize(in.count32(kMinTopicBytes));
    for (HelpTopic& topic : book.topics) topic = ReadTopic(in);
    in.require(in.atEnd());
    // Comparing with >= catches equal neighbours too, so contexts 3, 7, 7 are refused as well as
    // 7, 3.
    in.require(std::ranges::adjacent_find(book.topics, [](const auto& a, const auto& b) {
                   return a.context >= b.context;
               }) == book.topics.end());
    return book;
}

HelpBook ReadHelpFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) Failure(Message::CannotOpenFile);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (file.bad()) Failure(Message::CannotReadDisk);
    return DecodeHelpBook(bytes);
}

bool ParseHelpSource(std::string_view text, HelpBook& book, HelpSourceError& error) {
    // Points into book.topics, so it must be set again after each insertion, which may move the
    // elements.
    HelpTopic* topic = nullptr;
    std::string pending;  // the lines of the paragraph being read
    auto endParagraph = [&]() {
        if (pending.empty() || topic == nullptr) return true;
        HelpParagraph paragraph;
        if (!ParseSpans(pending, paragraph, error.reason)) return false;
        topic->paragraphs.push_back(std::move(paragraph));
        pending.clear();
        return true;
    };

    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // An error found while closing a paragraph carries the line at which the paragraph ended,
        // not the line of the faulty mark.
        error.line = number;
        // Skipped before the paragraph check, so a comment between two lines of text does not
        // split their paragraph.
        if (line.starts_with('#')) continue;
        if (line.empty() || line.starts_with('@')) {
            if (!endParagraph()) return false;
        }
        if (line.empty()) continue;
        if (line.starts_with("@book ")) {
            book.title = std::string(Trim(line.substr(6)));
        } else if (line.starts_with("@index ")) {
            if (!ParseInt(Trim(line.substr(7)), book.indexContext)) {
                error.reason = "@index needs a topic number";
                return false;
            }
        } else if (line.starts_with("@topic ")) {
            HelpTopic next;
            if (!ParseNumbered(line.substr(7), next.context, next.title) || next.title.empty()) {
                error.reason = "@topic needs a number and a title";
                return false;
            }
            if (book.find(next.context) != nullptr) {
                error.reason = "topic " + std::to_string(next.context) + " is defined twice";
                return false;
            }
            // The duplicate check above leaves one place for the new topic: 20 goes between 10 and
            // 30.
            const auto at =
                std::ranges::lower_bound(book.topics, next.context, {}, &HelpTopic::context);
            topic = &*book.topics.insert(at, std::move(next));
        } else if (line.starts_with('@')) {
            // A bare "@book" also ends up here, since Trim removed the space its prefix needs.
            error.reason = "unknown directive";
            return false;
        } else if (topic == nullptr) {
            error.reason = "text before the first @topic";
            return false;
        } else {
            // Source lines join with one space, so strong text may run across lines.
            if (!pending.empty()) pending += ' ';
            pending += line;
        }
    }
    // The last paragraph may have no blank line after it to close it.
    return endParagraph();
}

bool CheckHelpLinks(const HelpBook& book, HelpSourceError& error) {
    // Only the reason is set on failure here; error.line stays as the caller left it.
    if (book.find(book.indexContext) == nullptr) {
        error.reason = "the index topic " + std::to_string(book.indexContext) + " is missing";
        return false;
    }
    for (const HelpTopic& topic : book.topics)
        for (const HelpParagraph& paragraph : topic.paragraphs)
            for (const HelpSpan& span : paragraph)
                if (span.link != HelpSpan::kNoLink && book.find(span.link) == nullptr) {
                    error.reason = "topic " + std::to_string(topic.context) + " links to " +
                                   std::to_string(span.link) + ", which is missing";
                    return false;
                }
    return true;
}

}  // namespace vm
