// Writing template lists through the output stream.
//
// The fixed text of every generated PostScript-form file lives in string lists whose items are
// output lines. A caret and one character in a line stand for a value (of the font, usually);
// the expander replaces each such code and writes the line. Inserted values are not searched
// again, so a caret inside a font name is written as it is. Three codes act on the stream
// itself rather than give a value:
//
//   ^q  writes the rest of the line and every later item of the list as they stand;
//   ^T  writes the encoding: "StandardEncoding", or a 256-entry array over several lines;
//   ^V  keeps 15 spaces in the memory block for the "%%VMusage:" numbers, patched later.
//
// A list ends at its first empty or missing item; a line that expands to nothing is not
// written at all.
#pragma once

#include <optional>
#include <string>

#include "output/postscript/output_stream.h"
#include "resources/resources.h"

namespace vm {

/// Where the values of template codes come from.
class TemplateValueSource {
public:
    virtual ~TemplateValueSource() = default;
    /// The text that replaces "^" followed by `code`; empty for a code without a value.
    virtual std::string Value(char code) = 0;
    /// True when the encoding is the standard one (^T writes its name only).
    virtual bool HasStandardEncoding() = 0;
    /// The glyph name at `code` (0 to 255) of the font's own encoding; nothing for a code the
    /// font leaves empty.
    virtual std::optional<std::string> EncodedGlyphName(int code) = 0;
};

/// Writes every item of `list` through `out` with its codes replaced.
void ExpandTemplate(StringListId list, TemplateValueSource& values, OutputStream& out);

/// The number of spaces that ^V keeps for the "%%VMusage:" numbers.
inline constexpr size_t kVmUsageFieldWidth = 15;

}  // namespace vm
