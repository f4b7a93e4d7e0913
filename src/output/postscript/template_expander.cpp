/*
 * Expands the items of a string list one by one, replacing caret codes from left to right and
 * sending each result as a line. Plain values come from the TemplateValueSource; the encoding
 * array is written to the stream at once, in the middle of its template line, and the memory-usage
 * code records a block offset in the stream.
 */
#include "output/postscript/template_expander.h"

namespace vm {
namespace {

/// Items after this one are never read.
constexpr int kLastTemplateItem = 999;
constexpr char kCaret = '^';
constexpr char kLiteralRest = 'q';
constexpr char kEncoding = 'T';
constexpr char kVmUsage = 'V';
constexpr int kEncodingCodes = 256;
/// The encoding array is written four entries to a line.
constexpr int kEntriesPerLine = 4;

// The values are item numbers in the EncodingTexts list, so they must change together with that
// list.
enum EncodingText : int {
    kStandardEncodingName = 1,
    kEntryHead = 2,
    kNotDefName = 3,
    kEntryTail = 4,
    kArrayHead = 5,
    kArrayTail = 6,
};

std::string EncodingItem(EncodingText item) {
    return GetIndexedString(StringListId::EncodingTexts, item).value_or(std::string());
}

/// Sends the line up to the code with the array's head, then one entry per code, and answers
/// what replaces the rest of the template line.
std::string WriteEncodingArray(std::string_view lineHead, TemplateValueSource& values,
                               OutputStream& out) {
    out.AppendToLine(lineHead);
    out.EmitText(EncodingItem(kArrayHead));
    const std::string head = EncodingItem(kEntryHead);
    const std::string tail = EncodingItem(kEntryTail);
    const std::string notDef = EncodingItem(kNotDefName);
    for (int code = 0; code < kEncodingCodes; ++code) {
        const std::optional<std::string> name = values.EncodedGlyphName(code);
        std::string entry = head;
        entry += std::to_string(code);
        entry += '/';
        entry += name.value_or(notDef);
        entry += tail;
        out.AppendToLine(entry);
        // Codes 3, 7 and so on to 255 end a line, so nothing of the array is left pending on
        // return.
        if (code % kEntriesPerLine == kEntriesPerLine - 1) out.EndLine();
    }
    return EncodingItem(kArrayTail);
}

}  // namespace

void ExpandTemplate(StringListId list, TemplateValueSource& values, OutputStream& out) {
    bool expanding = true;
    for (int item = 1; item <= kLastTemplateItem; ++item) {
        std::optional<std::string> text = GetIndexedString(list, item);
        if (!text || text->empty()) break;
        std::string line = std::move(*text);
        size_t search = 0;
        while (expanding) {
            const size_t caret = line.find(kCaret, search);
            if (caret == std::string::npos) break;
            // A caret that ends the line reads as '\0': it is erased and nothing takes its place.
            const char code = caret + 1 < line.size() ? line[caret + 1] : '\0';
            line.erase(caret, 2);
            std::string value;
            if (code == kLiteralRest) {
                expanding = false;
            } else if (code == kEncoding) {
                if (values.HasStandardEncoding()) {
                    value = EncodingItem(kStandardEncodingName);
                } else {
                    // The rest of the template line gives way to the array's tail.
                    line = WriteEncodingArray(std::string_view(line).substr(0, caret), values, out);
                    break;
                }
            } else if (code == kVmUsage) {
                // Pending text must reach the block first, or the offset would fall short by its
                // length. With 1200 bytes in the block and the caret at 12, the field starts at
                // 1212; later codes on the line only change what follows it.
                out.Flush();
                out.vmUsageAt = out.toBlock() ? out.block().size() + caret : 0;
                value.assign(kVmUsageFieldWidth, ' ');
            } else if (code != '\0') {
                value = values.Value(code);
            }
            line.insert(caret, value);
            // Resumes behind the inserted value: a three-character value at caret 3 moves the
            // search to 6.
            search = caret + value.size();
        }
        out.AppendToLine(line);
        // Without this test, a line that expanded to nothing would go out as a lone CR.
        if (!out.pendingLine().empty()) out.EndLine();
    }
}

}  // namespace vm
