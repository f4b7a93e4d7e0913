// Writing a font as a native file, chunk by chunk, into a sink that replaces the target only
// when everything was written.
#pragma once

#include <cstdint>
#include <span>

#include "fontdb/font.h"

namespace vm {

/// Where a font file goes. The file exists only once commit() succeeds; until then, and after
/// any failed write, the old file is as it was.
class FontFileSink {
public:
    virtual ~FontFileSink() = default;
    virtual bool ok() const = 0;
    [[nodiscard]] virtual bool write(std::span<const uint8_t> bytes) = 0;
    [[nodiscard]] virtual bool commit() = 0;
};

/// Writes every chunk of the font into the sink and commits it. A failed write raises
/// CannotCreateFile (for a chunk header) or CannotCreateFont (for chunk data), a failed commit
/// CannotSaveFont, each naming the font's file; the font's modified bit is cleared only after the
/// commit.
void WriteFontTo(FontHandle font, FontFileSink& sink);

}  // namespace vm
