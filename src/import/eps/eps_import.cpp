#include "import/eps/eps_import.h"

#include <array>
#include <limits>
#include <vector>

#include "fontdb/element.h"
#include "fontdb/geometry/cubic_analytics.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/undo.h"
#include "foundation/bytes.h"
#include "foundation/dialog/file_dialogs.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "import/eps/eps_interpreter.h"
#include "platform/cp1252.h"
#include "platform/key_state.h"
#include "resources/file_filters.h"

namespace vm {
namespace {

/// The head of a DOS EPS file: its magic, then the offset and length of the PostScript part.
constexpr std::array<uint8_t, 4> kDosEpsMagic = {0xC5, 0xD0, 0xD3, 0xC6};
constexpr size_t kDosEpsHeadBytes = 12;
constexpr std::string_view kPostScriptMagic = "%!";

/// Bytes read from the file at once, and between two steps of the progress bar.
constexpr size_t kReadChunkBytes = size_t{64} * 1024;
constexpr int32_t kProgressStepBytes = 1024;

/// The side bearing on each side, as a fraction of the artwork's width (16.16: 0.05).
constexpr int64_t kBearingFractionRaw = 3276;
/// The advance width over the artwork's scaled width (16.16: 1.1).
constexpr int64_t kAdvanceFactorRaw = 72089;
/// Imported coordinates and widths stay this far inside the 16-bit range of font units.
constexpr int64_t kMaxImportedUnits = 32000;

constexpr int64_t kOneRaw = kFixedOneRaw;

/// The part of the file that the interpreter reads, a chunk at a time.
class EpsByteReader {
public:
    EpsByteReader(File& file, int64_t count) : file_(file), left_(count) {}

    int next() {
        if (at_ == buffer_.size() && !refill()) return -1;
        if (++sinceStep_ == kProgressStepBytes) {
            sinceStep_ = 0;
            AdvanceProgress(kProgressStepBytes);
        }
        return buffer_[at_++];
    }

private:
    bool refill() {
        if (left_ <= 0) return false;
        buffer_.resize(static_cast<size_t>(std::min<int64_t>(left_, kReadChunkBytes)));
        buffer_.resize(file_.read(buffer_));
        at_ = 0;
        left_ -= static_cast<int64_t>(buffer_.size());
        if (buffer_.empty()) left_ = 0;
        return !buffer_.empty();
    }

    File& file_;
    int64_t left_;
    std::vector<uint8_t> buffer_;
    size_t at_ = 0;
    int32_t sinceStep_ = 0;
};

// --- From recorded paths to the character -----------------------------------------------------

/// The artwork's extent in page space (y up); empty while max < min.
struct ArtworkBounds {
    Fixed xmin = Fixed::FromInt(32767);
    Fixed ymin = Fixed::FromInt(32767);
    Fixed xmax = Fixed::FromInt(-32767);
    Fixed ymax = Fixed::FromInt(-32767);

    bool empty() const { return xmax < xmin || ymax < ymin; }
};

bool DrawsSomething(const EpsPathRecord& record) {
    return record.storedBytes() > kMaxSkippedRecordBytes;
}

ArtworkBounds MeasureArtwork(const std::vector<EpsPathRecord>& records) {
    FixedRect rect{.top = Fixed::FromInt(-32767),
                   .left = Fixed::FromInt(32767),
                   .bottom = Fixed::FromInt(32767),
                   .right = Fixed::FromInt(-32767)};
    for (const EpsPathRecord& record : records) {
        if (!DrawsSomething(record)) continue;
        FixedPoint previous{};  // as every record starts
        for (const EpsPathEntry& entry : record.entries) {
            switch (entry.op) {
                case EpsPathOp::MoveTo:
                case EpsPathOp::LineTo:
                    previous = entry.points[0];
                    FixedRectAddPoint(rect, previous.x, previous.y);
                    break;
                case EpsPathOp::CurveTo:
                    CubicSegmentBounds(
                        rect, {previous, entry.points[0], entry.points[1], entry.points[2]});
                    previous = entry.points[2];
                    FixedRectAddPoint(rect, previous.x, previous.y);
                    break;
                case EpsPathOp::ClosePath:
                    break;
            }
        }
    }
    return {rect.left, rect.bottom, rect.right, rect.top};
}

/// How page points become font units: x' = (x + xoff) × scale, y' = (y + yoff) × scale, in
/// 16.16 with the products rounded as FixedMul rounds them, carried in 64 bits so that artwork
/// beyond the font's range is refused rather than wrapped.
struct ArtworkPlacement {
    int64_t scale = 0;
    int64_t xoff = 0;
    int64_t yoff = 0;
    int64_t width = 0;

    static int64_t Mul(int64_t a, int64_t b) { return fixed_detail::RoundAwayShift16(a * b); }
    /// FixedRound of a 64-bit 16.16 value, refused beyond kMaxImportedUnits.
    static int16_t Units(int64_t raw) {
        const int64_t units = (raw + kOneRaw / 2) >> 16;
        if (units > kMaxImportedUnits || units < -kMaxImportedUnits)
            Failure(Message::UndefinedError);
        return static_cast<int16_t>(units);
    }

    FontPoint place(FixedPoint p) const {
        const int16_t x = Units(Mul(p.x.raw() + xoff, scale));
        const int16_t y = Units(Mul(p.y.raw() + yoff, scale));
        return {x, static_cast<int16_t>(-y)};
    }
};

/// Artwork without height cannot be scaled to the em: it fails like artwork without paths.
ArtworkPlacement PlaceArtwork(const ArtworkBounds& b, FontHandle font, EpsScaling scaling) {
    const int64_t height = int64_t{b.ymax.raw()} - b.ymin.raw();
    ArtworkPlacement placement;
    placement.width = int64_t{b.xmax.raw()} - b.xmin.raw();
    if (height <= 0) Failure(Message::UndefinedError);
    const int16_t span = scaling == EpsScaling::ToAscent ? font->ascent : font->em;
    placement.scale = Div64By32(int64_t{span} * kOneRaw * kOneRaw, static_cast<int32_t>(height));
    if (placement.scale == kQuotientOverflow || placement.scale <= 0)
        Failure(Message::UndefinedError);
    placement.yoff = -int64_t{b.ymin.raw()};
    if (scaling == EpsScaling::ToEm) {
        const int32_t descentOverScale = Div64By32(int64_t{font->descent} * kOneRaw * kOneRaw,
                                                   static_cast<int32_t>(placement.scale));
        placement.yoff -= descentOverScale;
    }
    placement.xoff = ArtworkPlacement::Mul(kBearingFractionRaw, placement.width) - b.xmin.raw();
    return placement;
}

PathPoint CornerAt(FontPoint p) { return {PointType::Corner, {}, 0, p, p, p}; }

void SetPathKind(MemHandle element, ElementKind kind) { Handle<PathHeader>(element)->kind = kind; }

/// The records as path elements. Points go in at index 0, so each element holds its points in
/// the reverse of the file's drawing order, with the control points arranged for that order.
void AddArtworkElements(CharHandle ch, const std::vector<EpsPathRecord>& records,
                        const ArtworkPlacement& placement) {
    for (const EpsPathRecord& record : records) {
        if (!DrawsSomething(record)) continue;
        MemHandle element;
        for (const EpsPathEntry& entry : record.entries) {
            if (entry.op == EpsPathOp::MoveTo) {
                element = AddNewElement(ch, ElementKind::OpenPath);
                const PathPoint point = CornerAt(placement.place(entry.points[0]));
                InsertPoint(element, 0, &point);
                continue;
            }
            if (!element) continue;  // a line or curve before any moveto has nowhere to go
            switch (entry.op) {
                case EpsPathOp::LineTo: {
                    const PathPoint point = CornerAt(placement.place(entry.points[0]));
                    InsertPoint(element, 0, &point);
                    break;
                }
                case EpsPathOp::CurveTo: {
                    const FontPoint c1 = placement.place(entry.points[0]);
                    const FontPoint c2 = placement.place(entry.points[1]);
                    PathPoint end = CornerAt(placement.place(entry.points[2]));
                    end.out = c2;
                    PathPoints(element)[0].in = c1;
                    InsertPoint(element, 0, &end);
                    break;
                }
                case EpsPathOp::ClosePath:
                    SetPathKind(element, ElementKind::ClosedPath);
                    break;
                case EpsPathOp::MoveTo:
                    break;
            }
        }
    }
}

/// A path whose last point lies on its first is closed there, and paths of fewer than two
/// points are dropped. Only the elements from `first` on are the import's: the character's own
/// paths stay as they were.
void CleanUpImportedPaths(CharHandle ch, uint16_t first) {
    for (int32_t index = static_cast<int32_t>(ch->elementCount) - 1; index >= first; --index) {
        const MemHandle element = CharElement(ch, static_cast<uint16_t>(index));
        if (!IsPathElement(element)) continue;
        const uint16_t count = PathPointCount(element);
        if (count > 1) {
            const std::span<PathPoint> points = PathPoints(element);
            if (points[count - 1].pos == points[0].pos) {
                points[count - 1].out = points[0].out;
                SetPathKind(element, ElementKind::ClosedPath);
                DeletePoint(element, 0);
            }
        }
        if (PathPointCount(element) < 2) DeleteElement(ch, static_cast<uint16_t>(index));
    }
}

/// The recorded paths become elements of the character; false when none remains.
bool ConvertEpsPathsToChar(const std::vector<EpsPathRecord>& records, FontHandle font,
                           CharHandle ch, EpsScaling scaling, Fixed paintLineWidth) {
    const uint16_t first = ch->elementCount;
    const ArtworkBounds bounds = MeasureArtwork(records);
    if (bounds.empty()) return false;
    const ArtworkPlacement placement = PlaceArtwork(bounds, font, scaling);
    AddArtworkElements(ch, records, placement);
    CleanUpImportedPaths(ch, first);
    if (ch->elementCount == first) return false;
    const int64_t scaledWidth = ArtworkPlacement::Mul(placement.width, placement.scale);
    ch->width = ArtworkPlacement::Units(ArtworkPlacement::Mul(scaledWidth, kAdvanceFactorRaw));
    ch->strokeWidth =
        ArtworkPlacement::Units(ArtworkPlacement::Mul(placement.scale, paintLineWidth.raw()));
    AutoSetPointTypes(ch);
    return true;
}

/// Reads the PostScript part into the character; false when no outline came of it.
bool RunEpsInterpreter(File& file, int64_t count, FontHandle font, CharHandle ch,
                       EpsScaling scaling) {
    EpsInterpreter interpreter(ch);
    {
        const ProgressScope progress(false, static_cast<int32_t>(std::min<int64_t>(
                                                count, std::numeric_limits<int32_t>::max())));
        SetProgressTitle(ProgressTitle::ImportingEps);
        EpsByteReader reader(file, count);
        interpreter.run([&reader] { return reader.next(); });
    }
    const WaitCursor wait;
    return ConvertEpsPathsToChar(interpreter.paths.records(), font, ch, scaling,
                                 interpreter.paintLineWidth);
}

/// The character of `code`, made when it is a foreground character that does not exist yet.
struct TargetChar {
    CharHandle ch;
    bool made = false;
};

TargetChar FindTarget(FontHandle font, uint16_t code) {
    if (const CharHandle ch = GetCharByCode(font, code)) return {ch, false};
    if ((code & kBackgroundBit) != 0) Failure(Message::CannotOpenCharacter);
    return {NewChar(font, code), true};  // held, as a found character is
}

}  // namespace

std::optional<int64_t> FindEpsPostScript(File& file) {
    std::array<uint8_t, kDosEpsHeadBytes> head{};
    const size_t got = file.read(head);
    if (got >= kDosEpsMagic.size() &&
        std::equal(kDosEpsMagic.begin(), kDosEpsMagic.end(), head.begin())) {
        if (got < kDosEpsHeadBytes) return std::nullopt;
        ByteReader in(std::span<const uint8_t>(head).subspan(kDosEpsMagic.size()),
                      Message::NotValidEpsFile);
        const uint32_t offset = in.u32();
        const uint32_t length = in.u32();
        if (offset + int64_t{length} > file.length() || !file.seek(offset)) return std::nullopt;
        return length;
    }
    if (got < kPostScriptMagic.size() ||
        std::string_view(reinterpret_cast<const char*>(head.data()), kPostScriptMagic.size()) !=
            kPostScriptMagic)
        return std::nullopt;
    if (!file.seek(0)) return std::nullopt;
    return file.length();
}

void ImportEpsIntoChar(const std::filesystem::path& path, FontHandle font, uint16_t code,
                       EpsScaling scaling) {
    SetFailureFileName(path);
    std::optional<File> file = File::Open(path, FileMode::Read);
    if (!file) Failure(Message::CannotOpenFile);
    const std::optional<int64_t> count = FindEpsPostScript(*file);
    if (!count) Failure(Message::NotValidEpsFile);

    const TargetChar target = FindTarget(font, code);
    bool snapshot = false;
    try {
        SaveCharUndo(target.ch, UndoKind::ImportEps);
        snapshot = true;
        if (!RunEpsInterpreter(*file, *count, font, target.ch, scaling))
            Failure(Message::UndefinedError);
        MarkCharChanged(target.ch);
        ReleaseChar(font, target.ch);
    } catch (...) {
        const FailureError failure = CurrentFailure();
        if (snapshot) DropCharUndo(target.ch, true);
        ReleaseChar(font, target.ch);
        if (target.made) UnlinkAndFreeChar(font, target.ch);
        // The interpreter's own codes have no text: the user is told the file cannot be read.
        if (IsInterpreterError(failure.code()))
            Failure(Message::NotValidEpsFile, MessageNumber(failure.code()));
        Failure(failure);
    }
}

bool ImportEpsFile(const std::optional<std::filesystem::path>& path, FontHandle font,
                   uint16_t code) {
    std::filesystem::path chosen;
    if (path) {
        chosen = *path;
    } else if (RunOpenFileDialog(chosen, FileFilterList::EpsArtwork) != FileChoice::Chosen) {
        return false;
    }
    const EpsScaling scaling = IsKeyHeld(Key::Alt) ? EpsScaling::ToAscent : EpsScaling::ToEm;
    return RunUnderFailureFrame(
        [&] { ImportEpsIntoChar(chosen, font, code, scaling); },
        [&chosen](const FailureError& failure) {
            const Caption caption =
                failure.code() == Message::CannotOpenFile ? Caption::Open : Caption::ImportEps;
            ShowMessage(failure.code(), caption, Box::OkStop, PathToCp1252(chosen));
        });
}

}  // namespace vm
