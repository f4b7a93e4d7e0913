// The bitmap window's commands and menus, its undo ring, and the pictures that undo, the
// clipboard and imported BMP files put into the shown character.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include <algorithm>

#include "app/app_context.h"
#include "app/bitmapwin/bitmap_window.h"
#include "app/fontwin/window_openers.h"
#include "docwin/char_clipboard.h"
#include "docwin/documents.h"
#include "fontdb/strike.h"
#include "fontdb/strike_list.h"
#include "foundation/app_cursor.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/dialog/file_dialogs.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "import/bmp/bmp_reader.h"
#include "import/kerning/kerning_import.h"
#include "output/proof/print_sample.h"
#include "platform/cp1252.h"
#include "platform/desktop.h"
#include "platform/draw/device_context.h"
#include "platform/key_state.h"
#include "resources/dialog_templates.h"
#include "resources/resources.h"

namespace vm {
namespace {

// This bit is among those charChanged answers to, so the other bitmap windows that show or use the
// character lay out and redraw.
constexpr uint16_t kBitmapChange = 0x0004;
// The most bytes that putPicture lets a one-bit picture take, rows times row length; bigger
// pictures are halved until they fit.
constexpr int32_t kMaxImageBytes = 0xFFFF;

// Item numbers in the BitmapMenuTexts list, as SizeText's are in PointSizeItems; they must follow
// the order of those lists.
enum class MenuText : int { UndoPencil = 1, CannotUndo = 2, RedoPencil = 3, CannotRedo = 4 };
enum class SizeText : int { Next = 1, Previous = 2 };

std::string Text(StringListId list, int item, const char* fallback) {
    return GetIndexedString(list, item).value_or(fallback);
}

// May be null, so the callers test it before asking for an image.
Clipboard* DesktopClipboard() { return DocClipboard(); }

/// The next strike size above (or below, never the screen strike) the shown one.
std::optional<StrikeNodeHandle> NeighbourStrike(FontHandle font, uint16_t size, bool larger) {
    // The list need not be sorted: the whole of it is searched for the closest size. With strikes
    // of 18, 0, 10 and 12 and 12 shown, larger finds 18 and smaller finds 10. The comparisons are
    // strict, so the shown size itself is passed over, and an empty result means that there is no
    // further step.
    std::optional<StrikeNodeHandle> best;
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next) {
        const uint16_t s = StrikeNodeHandle(at)->pixelSize;
        if (s == 0 || (larger ? s <= size : s >= size)) continue;
        if (!best || (larger ? s < (*best)->pixelSize : s > (*best)->pixelSize))
            best = StrikeNodeHandle(at);
    }
    return best;
}

}  // namespace

// --- Pictures ---------------------------------------------------------------------------------

int32_t BitmapWindow::realOffset() const {
    // The distance from the origin to the image's left edge. The strike stores it relative to
    // KernMax, so the undo ring keeps this sum instead of the raw entry.
    return OwEntryOffset(StrikeOwEntry(strike_, code_)) +
           StrikeHeaderWord(strike_, StrikeWord::KernMax);
}

// The inverse of realOffset: with a KernMax of -2, a real offset of 1 is stored as 3. The advance
// is read back and written again because the call sets both.
void BitmapWindow::setRealOffset(int32_t offset) {
    const int32_t advance = OwEntryAdvance(StrikeOwEntry(strike_, code_));
    StrikeSetCharOffsetWidth(strike_, code_,
                             offset - StrikeHeaderWord(strike_, StrikeWord::KernMax), advance);
}

// Undo takes the unpadded form, whose width must equal the image's own because swapUndo resizes
// the strike's image to it. The clipboard takes the padded form, where a width of 5 becomes 6, 8
// stays 8, and 0 becomes 1 and then 2.
Surface BitmapWindow::imagePicture(bool padded) const {
    const StrikeRect strip = StrikeCharRect(strike_, code_);
    const int32_t rows = StrikeHeaderWord(strike_, StrikeWord::Ascent) +
                         StrikeHeaderWord(strike_, StrikeWord::Descent);
    int32_t width = strip.right - strip.left;
    if (padded) {
        // As the cell pictures are: one blank column for an empty image, and one more when
        // the width is not a multiple of 8.
        width = std::max(1, width);
        if (width % 8 != 0) ++width;
    }
    // Starts out white, so the loop has just the set pixels to paint. A strike with no rows still
    // gives a picture one row high.
    Surface picture(PixelFormat::Argb32, width, std::max(1, rows), RowAlignment::Word32,
                    0xFFFFFFFF);
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike_);
    const std::span<const uint8_t> bits = StrikeImageBits(strike_);
    for (int32_t row = 0; row < std::min(rows, bitmap.height); ++row)
        for (int32_t column = strip.left; column < strip.right; ++column)
            if (IsStrikePixelSet(bitmap, bits, column, row))
                picture.setPixel(column - strip.left, row, 0xFF000000);
    return picture;
}

// Replaces the whole image with the picture, keeps the advance width and puts the image's left
// edge on the origin. It takes no undo picture, so the caller must call saveUndo first, as paste
// does.
void BitmapWindow::putPicture(const Surface& picture, bool recentre, bool keepSize) {
    const WaitCursor wait;
    const int32_t current = StrikeCharImageWidth(strike_, code_);
    const int32_t advance = OwEntryAdvance(StrikeOwEntry(strike_, code_));
    const int32_t rows = StrikeHeaderWord(strike_, StrikeWord::Ascent) +
                         StrikeHeaderWord(strike_, StrikeWord::Descent);
    if (picture.width() <= 0 || picture.height() <= 0 || rows <= 0) return;
    int32_t width = picture.width();
    int32_t height = picture.height();
    // Adding half the height before dividing rounds to the nearest width: a 22 by 30 picture in a
    // strike of 12 rows gives (264 + 15) / 30 = 9. The product is formed in 64 bits so that large
    // pictures do not overflow it.
    if (!keepSize) {
        // Scaled to the strike's height, its proportions kept.
        width = std::max(
            1, static_cast<int32_t>((int64_t{picture.width()} * rows + picture.height() / 2) /
                                    picture.height()));
        height = rows;
    }
    // Both sides are halved together to keep the proportions. A picture of 1000 by 1000 needs at
    // least 125 bytes a row, 125,000 in all, and so becomes 500 by 500. The loop also ends when
    // either side is down to 1.
    while (int64_t{height} * MonoRowBytes(width) > kMaxImageBytes && width > 1 && height > 1) {
        width /= 2;
        height /= 2;
    }
    const Surface mono = StretchToMono(picture, width, height);
    // The image is widened but not narrowed here; columns left over from a wider old image are
    // blanked below and then trimmed. Rectangle, header and bits are fetched after this step
    // because widening changes the strike's layout.
    if (current < width) StrikeSetCharImageWidth(strike_, code_, width - current);
    const StrikeRect strip = StrikeCharRect(strike_, code_);
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike_);
    const std::span<uint8_t> bits = StrikeImageBits(strike_);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t j = 0; j < std::max(current, width); ++j) {
            const int32_t column = strip.left + j;
            // Positions outside the picture are written as clear, which removes what is left of
            // the old image. Picture rows below the strike's last row are dropped.
            const bool on = row < height && j < width && mono.pixel(j, row) != 0;
            SetStrikePixel(bitmap, bits, column, row, on);
        }
    // Trimming comes before the offset is set, so that an offset moved by the trim does not last.
    // Storing minus KernMax makes the real offset 0.
    StrikeTrimChar(strike_, code_);
    StrikeSetCharOffsetWidth(strike_, code_, -StrikeHeaderWord(strike_, StrikeWord::KernMax),
                             advance);
    layOut(recentre);
    refreshFontCell();
    redrawPane();
    redrawInfo();
    announce(kBitmapChange);
}

// --- Undo -------------------------------------------------------------------------------------

void BitmapWindow::resetUndo() {
    // The pictures stay in their slots, but with both counts at 0 undo and redo return before
    // reaching them, and later saves write over them.
    undoCount_ = 0;
    redoCount_ = 0;
}

// Must run before the image changes. The index moves on and wraps from 7 to 0, so a ninth save
// replaces the oldest picture while the count stays at 8. A new edit also gives up whatever could
// have been redone.
void BitmapWindow::saveUndo() {
    undoCount_ = std::min(undoCount_ + 1, kBitmapUndoSlots);
    undoIndex_ = (undoIndex_ + 1) % kBitmapUndoSlots;
    redoCount_ = 0;
    ring_[size_t(undoIndex_)] = {imagePicture(false), realOffset()};
}

// The index names the slot that the next undo uses. Undo exchanges that slot with the image and
// steps back; redo steps forward first and then exchanges. After one save the index is 1: undo
// swaps slot 1 and leaves 0, and redo returns to 1 and swaps it again. The same slot thus serves
// both directions.
void BitmapWindow::swapUndo(bool redo) {
    if (redo) undoIndex_ = (undoIndex_ + 1) % kBitmapUndoSlots;
    UndoSlot& slot = ring_[size_t(undoIndex_)];
    if (!slot.picture) Failure(Message::UndefinedError);
    // Moved out before the slot is overwritten with the present image, which the opposite command
    // will need.
    const Surface stored = std::move(*slot.picture);
    const int32_t storedOffset = slot.offset;
    slot = {imagePicture(false), realOffset()};
    if (!redo) undoIndex_ = (undoIndex_ + kBitmapUndoSlots - 1) % kBitmapUndoSlots;
    // The image goes back column for column, blank ones too, at its own offset: exactly as it
    // was.
    const int32_t advance = OwEntryAdvance(StrikeOwEntry(strike_, code_));
    StrikeResizeCharImage(strike_, code_, StrikeCharImageWidth(strike_, code_), stored.width());
    const StrikeRect strip = StrikeCharRect(strike_, code_);
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike_);
    const std::span<uint8_t> bits = StrikeImageBits(strike_);
    for (int32_t row = 0; row < std::min(bitmap.height, stored.height()); ++row)
        for (int32_t j = 0; j < stored.width(); ++j) {
            const int32_t column = strip.left + j;
            // imagePicture writes ink as pure black on white, so an exact comparison brings the
            // same pixels back.
            const bool on = stored.colourOf(stored.pixel(j, row)).argb == kBlack.argb;
            SetStrikePixel(bitmap, bits, column, row, on);
        }
    // Puts the advance in place first, because setRealOffset reads it from the entry and writes it
    // back along with the offset.
    StrikeSetCharOffsetWidth(strike_, code_, 0, advance);
    setRealOffset(storedOffset);
    // Box and origin stay where they are, so that the pixels return to the same place in the pane.
    layOut(false);
    refreshFontCell();
    redrawPane();
    redrawInfo();
    announce(kBitmapChange);
}

// The counts are moved before the exchange, inside the frame; a failure there reaches the caller
// as the undo message. The redo count is held to the ring's eight slots.
void BitmapWindow::undo() {
    if (undoCount_ <= 0) return;
    RunUnderFailureFrame(
        [&] {
            --undoCount_;
            redoCount_ = std::min(redoCount_ + 1, kBitmapUndoSlots);
            swapUndo(false);
        },
        [](const FailureError&) { Failure(Message::CannotUndoPencil); });
}

// The mirror of undo: one redo step becomes an undo step again, and swapUndo moves the index
// forward before exchanging.
void BitmapWindow::redo() {
    if (redoCount_ <= 0) return;
    RunUnderFailureFrame(
        [&] {
            --redoCount_;
            undoCount_ = std::min(undoCount_ + 1, kBitmapUndoSlots);
            swapUndo(true);
        },
        [](const FailureError&) { Failure(Message::CannotRedoPencil); });
}

// --- Clipboard and files ----------------------------------------------------------------------

void BitmapWindow::copy() {
    // Reported here: a copy that failed leaves the character alone.
    bool copied = false;
    RunUnderFailureFrame(
        [&] {
            Clipboard* clipboard = DesktopClipboard();
            if (clipboard == nullptr || !clipboard->setImage(imagePicture(true)))
                Failure(Message::CannotCopyCharacter);
            copied = true;
        },
        [](const FailureError&) {
            ShowMessage(Message::CannotCopyCharacter, Caption::Copy, Box::OkStop);
        });
    // Recorded for cut, which must not clear a character whose copy did not reach the clipboard.
    lastCopySucceeded_ = copied;
}

// Keeps an undo picture, then deletes the strike's entry and makes a new one. The advance is read
// before the deletion because it goes with the entry; the new entry gets it back with a real
// offset of 0.
void BitmapWindow::clear() {
    saveUndo();
    const int32_t advance = OwEntryAdvance(StrikeOwEntry(strike_, code_));
    StrikeDeleteChar(strike_, code_);
    StrikeEnsureChar(strike_, code_);
    StrikeSetCharOffsetWidth(strike_, code_, -StrikeHeaderWord(strike_, StrikeWord::KernMax),
                             advance);
    layOut(false);
    redrawPane();
    redrawInfo();
    refreshFontCell();
    announce(kBitmapChange);
}

void BitmapWindow::cut() {
    copy();
    if (lastCopySucceeded_) clear();
}

// Takes the picture from the file when a path is given and from the clipboard otherwise. An empty
// clipboard ends the command quietly, while one that offers an image but yields none is a failure.
void BitmapWindow::paste(const std::optional<std::filesystem::path>& path) {
    RunUnderFailureFrame(
        [&] {
            std::optional<Surface> picture;
            if (path) {
                SetFailureFileName(*path);
                picture = LoadBmpFile(*path);
                if (!picture) return;  // the reader has said why
            } else {
                Clipboard* clipboard = DesktopClipboard();
                if (clipboard == nullptr || !clipboard->hasImage()) return;
                picture = clipboard->image();
                if (!picture) Failure(Message::CannotPasteCharacter);
            }
            // Saved once a picture is in hand, so that a file that cannot be read neither uses up
            // an undo step nor drops the redo steps.
            saveUndo();
            // Holding Shift keeps the picture's own size instead of scaling it to the strike's
            // height, for files as well as for the clipboard.
            putPicture(*picture, true, IsKeyHeld(Key::Shift));
        },
        [&](const FailureError& failure) {
            SetAppCursor(CursorShape::Arrow);
            ShowFailure(failure, Caption::Paste, path ? PathToCp1252(*path) : std::string());
        });
}

void BitmapWindow::importBmp(const std::optional<std::filesystem::path>& path) {
    std::filesystem::path chosen;
    // The dialog opens just when no path is given, so a dropped file goes straight to paste.
    // Leaving the dialog without a choice changes nothing.
    if (path) {
        chosen = *path;
    } else if (RunOpenFileDialog(chosen, FileFilterList::Bitmaps) != FileChoice::Chosen) {
        return;
    }
    paste(chosen);
}

bool BitmapWindow::dropFile(DropFileKind kind, const std::filesystem::path& path) {
    if (kind != DropFileKind::Bmp) return false;
    importBmp(path);
    return true;
}

// --- Stepping ---------------------------------------------------------------------------------

void BitmapWindow::stepChar(int32_t step) {
    // Worked out in 32 bits, so stepping back from code 0 gives -1 and is refused instead of
    // wrapping to 65535.
    const int32_t next = int32_t{code_} + step;
    if (next < 0 || next >= fontHandle()->slotCount) return;
    switchChar(static_cast<uint16_t>(next));
}

void BitmapWindow::stepStrike(bool larger) {
    const std::optional<StrikeNodeHandle> node = NeighbourStrike(fontHandle(), strikeSize_, larger);
    if (!node) return;
    // The strike being left is trimmed and its metrics brought up to date while strike_ still
    // names it.
    StrikeTrimChar(strike_, code_);
    StrikeRecalcMetrics(strike_);
    const bool ok = RunUnderFailureFrame(
        [&] {
            strike_ = (*node)->strike;
            strikeSize_ = (*node)->pixelSize;
            // The ring's pictures come from the old strike and must not be put into the new one.
            resetUndo();
            StrikeEnsureChar(strike_, code_);
            layOut(true);
            redrawPane();
            redrawInfo();
            setTitle();
        },
        [&](const FailureError&) {
            // Letting the data go empties strike_, so a redraw before the window closes finds
            // nothing to draw.
            closeData();
            ShowMessage(Message::CannotOpenCharacter, Caption::Error, Box::OkStop);
        });
    // A window whose data is gone cannot go on showing it.
    if (!ok && window_) window_->close();
}

void BitmapWindow::displayControl() {
    const DialogItemsScope table;
    const auto add = [](ControlId id, bool on) {
        AddDialogItem(id, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                      static_cast<int16_t>(CheckBoxValue(on)));
    };
    add(kBitmapDisplayBackground, displays(BitmapDisplay::Template));
    add(kBitmapDisplayGuideline, displays(BitmapDisplay::MetricLines));
    if (!RunDialog(kBitmapDisplayDialog)) return;
    // Cancelling the dialog has returned by now with display_ untouched. The Bitmap bit is not
    // offered and passes through unchanged, and the pane is redrawn only if one of the two boxes
    // was altered.
    const uint16_t before = display_;
    const auto set = [&](BitmapDisplay what, bool on) {
        display_ = static_cast<uint16_t>(on ? display_ | static_cast<uint16_t>(what)
                                            : display_ & ~static_cast<uint16_t>(what));
    };
    set(BitmapDisplay::Template, GetDialogItemValue(kBitmapDisplayBackground) != 0);
    set(BitmapDisplay::MetricLines, GetDialogItemValue(kBitmapDisplayGuideline) != 0);
    if (display_ != before) redrawPane();
}

// --- Commands and menus -----------------------------------------------------------------------

void BitmapWindow::runCommand(MenuCommand pair) {
    SetAppCursor(CursorShape::Arrow);
    // A menu choice that maps to no command is ignored.
    const std::optional<CommandId> id = MenuItemToCommand(pair);
    if (!id) return;
    const FontHandle font = fontHandle();
    switch (*id) {
        case CommandId::OpenOutlineChar:
            // Openers are installed separately, so one may be unset; enableMenus greys the item by
            // the same test.
            if (OtherWindows().outline) OtherWindows().outline(font, code_);
            return;
        case CommandId::OpenMetrics:
            if (OtherWindows().metrics) OtherWindows().metrics(font, code_);
            return;
        case CommandId::Save:
            SaveFontFromWindow(font.raw());
            return;
        case CommandId::Print: {
            // Holds the character for the length of the print command; its destructor lets go when
            // the block is left.
            const HeldChar shown(font, code_);
            PrintCommand(font, shown.get());
            return;
        }
        case CommandId::Undo:
            undo();
            return;
        case CommandId::Redo:
            redo();
            return;
        case CommandId::Cut:
            cut();
            return;
        case CommandId::Copy:
            copy();
            return;
        case CommandId::Paste:
            paste(std::nullopt);
            return;
        case CommandId::Delete:
            clear();
            return;
        case CommandId::Enlarge:
            // Zoom runs from 0 to kBitmapZoomLevels - 1, that is 0 to 3 or 1 to 8 pane pixels for
            // each strike pixel. enableMenus uses the same limits.
            if (zoom_ < kBitmapZoomLevels - 1) setZoom(zoom_ + 1);
            return;
        case CommandId::Reduce:
            if (zoom_ > 0) setZoom(zoom_ - 1);
            return;
        case CommandId::DisplayControl:
            displayControl();
            return;
        case CommandId::NextChar:
            stepChar(1);
            return;
        case CommandId::PreviousChar:
            stepChar(-1);
            return;
        // In this window the kerning-pair commands step between strike sizes, and enableMenus
        // gives their menu items point-size texts to match.
        case CommandId::NextKernPair:
            stepStrike(true);
            return;
        case CommandId::PreviousKernPair:
            stepStrike(false);
            return;
        case CommandId::ImportKerning:
            ImportKerningCommand(font);
            return;
        case CommandId::ImportBmp:
            importBmp(std::nullopt);
            return;
        default:
            return;
    }
}

void BitmapWindow::enableMenus(MenuState& state) {
    const FontHandle font = fontHandle();
    for (const CommandId id :
         {CommandId::Print, CommandId::Cut, CommandId::Copy, CommandId::Delete,
          CommandId::DisplayControl, CommandId::ImportKerning, CommandId::ImportBmp})
        state.enable(id);
    state.enableWindowCommands();
    state.enable(CommandId::Save, font->flags.has(FontFlag::Modified));
    const bool selected = font->selFirst != kGuidelineCode;
    state.enable(CommandId::OpenOutlineChar, selected && OtherWindows().outline != nullptr);
    state.enable(CommandId::OpenMetrics, selected && OtherWindows().metrics != nullptr);
    const Clipboard* clipboard = DesktopClipboard();
    state.enable(CommandId::Paste, clipboard != nullptr && clipboard->hasImage());
    // These conditions repeat stepChar's bounds: at code 0 there is no previous character, and at
    // slotCount - 1 no next one. Change them together.
    state.enable(CommandId::PreviousChar, code_ > 0);
    state.enable(CommandId::NextChar, code_ + 1 < font->slotCount);
    state.enable(CommandId::Enlarge, zoom_ < kBitmapZoomLevels - 1);
    state.enable(CommandId::Reduce, zoom_ > 0);
    state.enable(CommandId::Undo, undoCount_ > 0);
    state.enable(CommandId::Redo, redoCount_ > 0);
    // Runs the search that stepStrike uses, so the item is enabled exactly when a step would find
    // a strike.
    state.enable(CommandId::NextKernPair, NeighbourStrike(font, strikeSize_, true).has_value());
    state.enable(CommandId::PreviousKernPair,
                 NeighbourStrike(font, strikeSize_, false).has_value());
    const StringListId texts = StringListId::BitmapMenuTexts;
    // The wording follows the same counts as the enabling above, so a disabled item also says that
    // there is nothing to undo or redo.
    state.setText(CommandId::Undo, undoCount_ > 0
                                       ? Text(texts, int(MenuText::UndoPencil), "&Undo pencil\t^Z")
                                       : Text(texts, int(MenuText::CannotUndo), "Can't &Undo\t^Z"));
    state.setText(CommandId::Redo, redoCount_ > 0
                                       ? Text(texts, int(MenuText::RedoPencil), "&Redo pencil\t^Y")
                                       : Text(texts, int(MenuText::CannotRedo), "Can't &Redo\t^Y"));
    state.setText(
        CommandId::PreviousKernPair,
        Text(StringListId::PointSizeItems, int(SizeText::Previous), "Prev point size\t^6"));
    state.setText(CommandId::NextKernPair,
                  Text(StringListId::PointSizeItems, int(SizeText::Next), "Next point size\t^7"));
}

}  // namespace vm
