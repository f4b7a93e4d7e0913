// Templates: monochrome pictures laid in a character's background plane, drawn behind the
// outline and traced into outlines. They come from BMP files (Import BMP and files dropped on
// the window) and from pictures on the clipboard.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "import/bmp/bmp_reader.h"
#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Where a template goes, in font units. At its pixel size it is one font unit per pixel at the
/// view's scale, with its bottom-left corner on the origin; otherwise it spans the font's ascent
/// and descent with its proportions kept. Either way it is at least one unit wide and high and
/// no larger than the canvas.
FontRect TemplateRect(int32_t width, int32_t height, bool pixelSize, ScaleFraction scale,
                      int16_t ascent, int16_t descent, const FontRect& canvas);

/// How a template is laid in.
struct TemplatePlacement {
    /// Shift held: the template's pixel size at the view scale.
    bool pixelSize = false;
    /// The background is the drawing plane, so the new template is selected.
    bool select = false;
};

/// Appends the template to the background plane as a new image element, with an undo step of
/// its own, then marks and announces the plane. Without a background plane nothing happens.
/// A failure leaves the plane as it was, with no undo step, and is raised as
/// CannotPasteCharacter.
void PasteTemplate(EditTarget& target, MonoTemplate&& picture, const TemplatePlacement& how);

/// Reads the BMP file and pastes it as a template. A file that cannot be read is reported by
/// the reader, and nothing changes; false then.
bool ImportBmpTemplate(EditTarget& target, const std::filesystem::path& path,
                       const TemplatePlacement& how);

/// Pastes the clipboard's picture as a template; false when the clipboard holds none.
bool PasteClipboardTemplate(EditTarget& target, const TemplatePlacement& how);

}  // namespace vm
