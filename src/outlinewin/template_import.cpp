// Laying templates in the background plane, from BMP files and from the clipboard.
#include "outlinewin/template_import.h"

#include <algorithm>

#include "docwin/char_clipboard.h"
#include "fontdb/undo.h"
#include "foundation/dialog/file_dialogs.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "outlinewin/outline_window.h"
#include "platform/key_state.h"

namespace vm {
namespace {

/// The templates this editor makes are 1-bit images of the old bitmap description's type 0.
constexpr int16_t kMonoBitmapType = 0;
constexpr uint8_t kMonoPlanes = 1;
constexpr uint8_t kMonoBitsPerPixel = 1;

// The inner maximum keeps the upper bound at 1 or more, since std::clamp is undefined when its
// bounds cross. An extent of 0 becomes 1, and so does any extent when the room is 0 or less.
int16_t ClampExtent(int32_t extent, int32_t room) {
    return static_cast<int16_t>(std::clamp(extent, int32_t{1}, std::max(room, int32_t{1})));
}

/// A new image element holding the template's bits; the element owns them from here on.
MemHandle MakeTemplateElement(MonoTemplate&& picture, const FontRect& rect) {
    // Held by the guard until the return, so a throw while the fields are filled in frees the
    // element; release() then passes it to the caller.
    OwnedHandle<> element(NewElement(ElementKind::Image));
    const Handle<ImageElement> image(element.raw());
    image->placement = rect;
    image->bitmap = {kMonoBitmapType,
                     static_cast<int16_t>(picture.width),
                     static_cast<int16_t>(picture.height),
                     static_cast<int16_t>(picture.rowBytes),
                     kMonoPlanes,
                     kMonoBitsPerPixel,
                     {}};
    image->bits = picture.bits.release();
    return element.release();
}

}  // namespace

FontRect TemplateRect(int32_t width, int32_t height, bool pixelSize, ScaleFraction scale,
                      int16_t ascent, int16_t descent, const FontRect& canvas) {
    const int32_t roomX = int32_t{canvas.right};
    // Font units grow downwards, so a height becomes a negative top and the room above the origin
    // is the canvas top with its sign changed.
    const int32_t roomY = -int32_t{canvas.top};
    // At a scale of 1/4, 101 pixels give 100 × 4 / 1 = 400 units. A picture one pixel wide gives
    // 0, which ClampExtent raises to 1.
    if (pixelSize) {
        // The picture's pixels at the view scale, so that it shows at its own size now.
        const int16_t w =
            ClampExtent(LongMulDiv(width - 1, scale.denominator, scale.numerator), roomX);
        const int16_t h =
            ClampExtent(LongMulDiv(height - 1, scale.denominator, scale.numerator), roomY);
        return {0, static_cast<int16_t>(-h), w, 0};
    }
    const int32_t span = int32_t{ascent} + descent;
    // With an ascent of 800, a descent of 200 and a picture of 300 by 600, the width is 1000 × 300
    // / 600 = 500 and the rectangle {0, -800, 500, 200}.
    const int16_t w = ClampExtent(LongMulDiv(span, width, std::max(height, int32_t{1})), roomX);
    // Without a positive span the width has been clamped to 1, which leaves a square of one unit
    // on the origin.
    if (span <= 0) return {0, static_cast<int16_t>(-w), w, 0};
    return {0, static_cast<int16_t>(-ascent), w, descent};
}

void PasteTemplate(EditTarget& target, MonoTemplate&& picture, const TemplatePlacement& how) {
    const CharHandle background = target.background;
    if (!background) return;
    bool saved = false;
    try {
        const FontRect rect =
            TemplateRect(picture.width, picture.height, how.pixelSize, target.scale,
                         target.font->ascent, target.font->descent, target.canvas);
        OwnedHandle<> element(MakeTemplateElement(std::move(picture), rect));
        SaveCharUndo(background, UndoKind::Paste);
        saved = true;
        // Only the new template is selected, and only where the user is drawing.
        for (uint16_t i = 0; i < background->elementCount; ++i) {
            const MemHandle other = CharElement(background, i);
            Handle<ElementHead>(other)->flags.clear(ElementFlag::Selected);
            if (IsPathElement(other))
                for (PathPoint& point : PathPoints(other)) point.flags.clear(PointFlag::Selected);
        }
        if (how.select) Handle<ElementHead>(element.raw())->flags.set(ElementFlag::Selected);
        // The guard lets go only after the append, so a failure in it still frees the element.
        // Clearing saved then makes the paste final: the handler keeps the undo step if a later
        // call fails.
        AppendElement(background, element.raw());
        element.release();
        saved = false;
        // The loop above cleared the selection in this plane, so the current item goes too; when
        // another plane is being drawn in, it is kept.
        if (background == target.plane) ClearCurrentItem(target);
        AfterCharEdit(target, background);
    } catch (const FailureError& failure) {
        if (saved) DropCharUndo(background, true);
        RevalidateCurrentItem(target);
        if (failure.code() == Message::Silent) throw;
        Failure(Message::CannotPasteCharacter);
    }
}

bool ImportBmpTemplate(EditTarget& target, const std::filesystem::path& path,
                       const TemplatePlacement& how) {
    if (!target.background) return false;
    const std::optional<Surface> picture = LoadBmpFile(path);
    if (!picture) return false;
    try {
        // BitmapToTemplate runs before PasteTemplate is entered, so its CannotDoOperation is
        // turned into the paste message here; other failures pass unchanged.
        PasteTemplate(target, BitmapToTemplate(*picture), how);
    } catch (const FailureError& failure) {
        if (failure.code() == Message::CannotDoOperation) Failure(Message::CannotPasteCharacter);
        throw;
    }
    return true;
}

bool PasteClipboardTemplate(EditTarget& target, const TemplatePlacement& how) {
    Clipboard* clipboard = DocClipboard();
    if (clipboard == nullptr || !clipboard->hasImage() || !target.background) return false;
    const std::optional<Surface> picture = clipboard->image();
    // Failure raises, so an empty picture is never dereferenced below.
    if (!picture) Failure(Message::CannotPasteCharacter);
    try {
        PasteTemplate(target, BitmapToTemplate(*picture), how);
    } catch (const FailureError& failure) {
        if (failure.code() == Message::CannotDoOperation) Failure(Message::CannotPasteCharacter);
        throw;
    }
    return true;
}

// --- The window's side ----------------------------------------------------------------------

TemplatePlacement OutlineWindow::templatePlacement() const {
    return {.pixelSize = IsKeyHeld(Key::Shift), .select = drawingPlane == DrawingPlane::Background};
}

bool OutlineWindow::importBmp(const std::optional<std::filesystem::path>& path) {
    std::filesystem::path chosen;
    if (path)
        chosen = *path;
    else if (RunOpenFileDialog(chosen, FileFilterList::Bitmaps) != FileChoice::Chosen)
        return false;
    bool placed = false;
    withEditTarget([&](EditTarget& target) {
        // The placement reads Shift here, after the file has been chosen, so what counts is
        // whether it is held once the dialog has closed.
        placed = ImportBmpTemplate(target, chosen, templatePlacement());
    });
    return placed;
}

}  // namespace vm
