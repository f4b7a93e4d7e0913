#include "outlinewin/edit/clipboard_commands.h"

#include <vector>

#include "docwin/char_clipboard.h"
#include "fontdb/parts.h"
#include "fontdb/serialized_char.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "foundation/wait_cursor.h"
#include "outlinewin/edit/edit_commands.h"
#include "outlinewin/edit/glue_loose_ends.h"

namespace vm {
namespace {

/// A character of no font, freed at the end of the scope unless released.
class ScratchChar {
public:
    explicit ScratchChar(CharHandle ch = NewChar({}, 0)) : char_(ch) {}
    ScratchChar(const ScratchChar&) = delete;
    ScratchChar& operator=(const ScratchChar&) = delete;
    ~ScratchChar() { reset(); }
    CharHandle get() const { return char_; }
    CharHandle release() {
        const CharHandle ch = char_;
        char_ = {};
        return ch;
    }
    void reset(CharHandle ch = {}) {
        if (char_) UnlinkAndFreeChar({}, char_);
        char_ = ch;
    }

private:
    CharHandle char_;
};

MemHandle StartRun(CharHandle dest, ElementKind kind, Flags<ElementFlag> flags) {
    const MemHandle run = AddNewElement(dest, kind);
    Handle<ElementHead>(run)->flags = flags;
    return run;
}

void AppendPoint(MemHandle run, const PathPoint& point) {
    InsertPoint(run, PathPointCount(run), &point);
}

/// The runs of selected points of one path, as paths of `dest`.
void CopySelectedRuns(EditTarget& target, MemHandle path, CharHandle dest) {
    const ElementKind kind = GetElementKind(path);
    const bool closed = kind == ElementKind::ClosedPath;
    const Flags<ElementFlag> flags = GetElementFlags(path);
    const uint16_t count = PathPointCount(path);
    MemHandle run;
    ElementKind runKind = kind;
    bool gapMet = false;
    for (uint16_t i = 0; i < count; ++i) {
        const PathPoint point = PathPoints(path)[i];
        if (!point.flags.has(PointFlag::Selected)) {
            // A gap opens a closed path: its run, and every later one, is open.
            if (run && runKind == ElementKind::ClosedPath)
                Handle<ElementHead>(run)->kind = ElementKind::OpenPath;
            runKind = ElementKind::OpenPath;
            gapMet = true;
            run = {};
            continue;
        }
        if (!run) run = StartRun(dest, runKind, flags);
        AppendPoint(run, point);
    }
    // The run that reaches the end of a closed path goes on into the run that starts at point 0;
    // when point 0 is not selected there is no such run, and nothing more is copied.
    const PathPoint first = count > 0 ? PathPoints(path)[0] : PathPoint{};
    if (closed && run && gapMet && first.flags.has(PointFlag::Selected)) {
        AppendPoint(run, first);
        int16_t last = static_cast<int16_t>(PathPointCount(run) - 1);
        GlueLooseEnds(target, dest, run, last);
    }
}

void CopyWholeElement(MemHandle element, CharHandle dest) {
    AddElementCopy(dest, GetElementKind(element), element);
}

/// The character that goes on the clipboard: the selection of the plane, or a copy of the whole
/// plane when nothing is selected. The plane itself is never written to.
CharHandle MakeCopy(EditTarget& target) {
    ScratchChar copy;
    try {
        CopySelectedItems(target, target.plane, copy.get(), false);
    } catch (const FailureError& failure) {
        if (failure.code() != Message::NoSelection) throw;
        copy.reset(CopyChar(target.plane, true));
    }
    const Character plane = *target.plane;
    const int16_t width = target.foreground ? target.foreground->width : plane.width;
    const int16_t em = target.font ? target.font->em : int16_t{0};
    Character& c = *copy.get();
    c.font = plane.font;
    c.code = plane.code;
    c.flags = plane.flags;
    c.strokeWidth = plane.strokeWidth;
    c.fillGray = plane.fillGray;
    c.width = width;
    c.sourceEm = em;
    return copy.release();
}

/// The first character of the clipboard's block, or null when it holds none.
CharHandle TakeClipboardChar(FontHandle font) {
    const std::optional<std::vector<uint8_t>> block = CharBlockFromClipboard();
    if (!block) return {};
    std::vector<CharHandle> chars = ReadClipboardBlock(font, *block);
    if (chars.empty()) Failure(Message::CannotPasteCharacter);
    for (size_t i = 1; i < chars.size(); ++i) UnlinkAndFreeChar({}, chars[i]);
    return chars.front();
}

void PasteCharInto(EditTarget& target, CharHandle pasted) {
    const CharHandle plane = target.plane;
    DeselectAllFlags(target, plane);
    CheckPartNesting(pasted, plane->code);
    if (plane->elementCount == 0 && plane == target.foreground) {
        const Character source = *pasted;
        plane->width = source.width;
        plane->strokeWidth = source.strokeWidth;
        plane->fillGray = source.fillGray;
    }
    SelectAllInChar(pasted);
    const bool keepImages = plane == target.background;
    CopySelectedItems(target, pasted, plane, !keepImages);
}

}  // namespace

void CopySelectedItems(EditTarget& target, CharHandle source, CharHandle dest, bool skipImages) {
    bool anySelected = false;
    for (uint16_t i = 0; i < source->elementCount; ++i) {
        const MemHandle element = CharElement(source, i);
        if (!GetElementFlags(element).has(ElementFlag::Selected)) continue;
        anySelected = true;
        const ElementKind kind = GetElementKind(element);
        if (IsPathKind(kind)) {
            CopySelectedRuns(target, element, dest);
        } else if (kind == ElementKind::Part || !skipImages) {
            CopyWholeElement(element, dest);
        }
    }
    if (!anySelected) Failure(Message::NoSelection);
}

bool CopyCmd(EditTarget& target) {
    if (!target.plane) return false;
    ScratchChar copy(MakeCopy(target));
    const CharHandle ch = copy.get();
    const std::vector<uint8_t> block = BuildClipboardBlock(std::span<const CharHandle>(&ch, 1));
    return PutCharBlockOnClipboard(block);
}

bool GetPartCmd(EditTarget& target) {
    if (!target.plane || !target.font) return false;
    const std::optional<std::vector<uint8_t>> block =
        MakePartClipboardBlock(target.font, target.plane->code);
    return block && PutCharBlockOnClipboard(*block);
}

void CutCmd(EditTarget& target) {
    if (!target.plane) return;
    SaveCharUndo(target.plane, UndoKind::Cut);
    bool placed = false;
    try {
        placed = CopyCmd(target);
    } catch (...) {
        DropCharUndo(target.plane, false);
        throw;
    }
    // What could not be copied stays where it is.
    if (!placed) {
        DropCharUndo(target.plane, false);
        return;
    }
    DeleteSelectedItems(target, target.plane);
}

void PasteCmd(EditTarget& target) {
    if (!target.plane) return;
    const WaitCursor wait;
    bool saved = false;
    try {
        ScratchChar pasted(TakeClipboardChar(target.font));
        if (!pasted.get()) return;
        SaveCharUndo(target.plane, UndoKind::Paste);
        saved = true;
        PasteCharInto(target, pasted.get());
        pasted.reset();
        AfterCharEdit(target, target.plane);
    } catch (const FailureError&) {
        // A refused paste leaves the plane as it was and no step to undo or redo.
        if (saved) DropCharUndo(target.plane, true);
        RevalidateCurrentItem(target);
        Failure(Message::CannotPasteCharacter);
    }
}

}  // namespace vm
