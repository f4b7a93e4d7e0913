/*
 * Runs the dialogs on one pattern: fill the fields, run, and return on Cancel before anything is
 * touched. The item scope spans the whole function, as the results are read from the items after
 * the dialog closes. Where an element is edited, the undo snapshot comes after OK and before the
 * first write, and the plane is marked and announced after the last. Only the part dialog can
 * still refuse the input then, and it takes back its own write.
 */
#include "outlinewin/edit/location_dialogs.h"

#include "fontdb/font_names.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/parts.h"
#include "fontdb/undo.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "resources/dialogs/location_dialog_ids.h"

namespace vm {
namespace {

void AddCoordinate(ControlId id, int32_t value) {
    // The limits are symmetric, so a typed value can be negated and still fit 16 bits; -32768
    // would turn into 32768, which does not.
    AddDialogIntItem(id, value, -kCoordinateFieldLimit, kCoordinateFieldLimit);
}

int16_t Coordinate(ControlId id) { return static_cast<int16_t>(GetDialogItemValue(id)); }
int16_t UpCoordinate(ControlId id) { return static_cast<int16_t>(-GetDialogItemValue(id)); }

/// A matrix translation in whole units: 16.16 rounded halves up, a float truncated.
int32_t TranslationUnits(const AffineMatrix& m, MatrixElement e) {
    // An offset of 2.5 thus shows as 3 from a fixed matrix and as 2 from a float one.
    if (m.IsFloat()) return static_cast<int32_t>(m.FloatAt(e));
    return FixedRound(m.FixedAt(e));
}

void SetTranslation(AffineMatrix& m, int16_t tx, int16_t ty) {
    if (m.IsFloat()) {
        m.SetFloat(MatrixElement::Tx, tx);
        m.SetFloat(MatrixElement::Ty, ty);
    } else {
        m.SetFixed(MatrixElement::Tx, Fixed::FromInt(tx));
        m.SetFixed(MatrixElement::Ty, Fixed::FromInt(ty));
    }
    UpdateMatrixFlags(m);
}

/// A part refers to a character of its own plane: the field shows the slot number, and the
/// plane bit of the old code is kept.
uint16_t PartCodeWithPlane(uint16_t oldCode, int32_t slot) {
    return static_cast<uint16_t>((oldCode & kBackgroundBit) | (slot & kSlotCodeMask));
}

}  // namespace

FontPoint LocationDialog(FontPoint basepoint) {
    using namespace location_items;
    const DialogItemsScope table;
    AddCoordinate(kHorizontal, basepoint.x);
    AddCoordinate(kVertical, -basepoint.y);
    SetDialogFocusItem(kHorizontal);
    if (!RunDialog(kLocationDialog)) return basepoint;
    return {Coordinate(kHorizontal), UpCoordinate(kVertical)};
}

void PictureLocationDialog(EditTarget& target, MemHandle image) {
    using namespace picture_location_items;
    const DialogItemsScope table;
    const FontRect r = Handle<ImageElement>(image)->placement;
    AddCoordinate(kTop, -r.top);
    AddCoordinate(kLeft, r.left);
    AddCoordinate(kBottom, -r.bottom);
    AddCoordinate(kRight, r.right);
    SetDialogFocusItem(kTop);
    if (!RunDialog(kPictureLocationDialog)) return;
    SaveCharUndo(target.plane, UndoKind::SetInfo);
    // A top of -700 in font units shows as 700 and is negated back to -700 here.
    Handle<ImageElement>(image)->placement = {Coordinate(kLeft), UpCoordinate(kTop),
                                              Coordinate(kRight), UpCoordinate(kBottom)};
    MarkWindowCharChanged(target.plane);
    AnnounceWholeChar(target, target.plane, ChangeFlag::AdvanceWidth);
}

void CompositeInfoDialog(EditTarget& target, MemHandle part) {
    using namespace composite_items;
    const CharHandle plane = target.plane;
    const uint16_t oldCode = Handle<PartElement>(part)->code;
    const AffineMatrix m = LoadElementMatrix<PartElement>(part);
    const std::string name =
        GetFontString(target.font, FontStringKind::GlyphName, oldCode & kSlotCodeMask).text;
    // A font of 256 slots accepts codes 0 to 255; without a font only the code mask limits the
    // field.
    const int32_t lastSlot = target.font ? target.font->slotCount - 1 : int32_t{kSlotCodeMask};
    const DialogItemsScope table;
    // The callback holds its own copy of the name, which belongs to the code the part had on
    // opening and does not follow what is typed.
    AddDialogStaticText(kGlyphName, [name](DialogWindow& dialog, int32_t) {
        SetDialogItemText(dialog, kGlyphName, name);
        return true;
    });
    AddDialogIntItem(kCode, oldCode & kSlotCodeMask, 0, lastSlot);
    AddCoordinate(kHorizontal, TranslationUnits(m, MatrixElement::Tx));
    AddCoordinate(kVertical, -TranslationUnits(m, MatrixElement::Ty));
    SetDialogFocusItem(kCode);
    if (!RunDialog(kCompositeInfoDialog)) return;

    SaveCharUndo(plane, UndoKind::SetInfo);
    // Written before the nesting check, which is given only the plane and its code and so has to
    // find the new reference in place.
    Handle<PartElement>(part)->code = PartCodeWithPlane(oldCode, GetDialogItemValue(kCode));
    try {
        CheckPartNesting(plane, plane->code);
        // Starts from the old matrix, so that only the offset changes. The offset comes back in
        // whole units even if left untouched: a fixed 2.5 is stored as 3.
        AffineMatrix moved = m;
        SetTranslation(moved, Coordinate(kHorizontal), UpCoordinate(kVertical));
        StoreElementMatrix<PartElement>(part, moved);
        RefreshPartBounds(target.font, part);
        MarkWindowCharChanged(plane);
        AnnounceWholeChar(target, plane, ChangeFlag::Outline | ChangeFlag::AdvanceWidth);
    } catch (const FailureError&) {
        // Back to the plane as it was, with no step left to undo or redo.
        Handle<PartElement>(part)->code = oldCode;
        DropCharUndo(plane, true);
        ClearCurrentItem(target);
        Failure(Message::CannotDoOperation);
    }
}

}  // namespace vm
