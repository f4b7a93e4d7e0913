// The outline commands of the font window over the selected characters.
//
// Escape ends a walk after the character at hand. Remove overlap, expand stroke, decompose and
// change weight announce the character they were working on when a failure strikes, since the
// algorithms leave it valid but possibly changed, and then let the failure travel on.
#include "app/fontwin/outline_commands.h"

#include <array>

#include "app/fontwin/font_selection.h"
#include "app/fontwin/font_window.h"
#include "app/fontwin/screen_strike.h"
#include "fontdb/character.h"
#include "fontdb/geometry/correct_direction.h"
#include "fontdb/geometry/decompose.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "foundation/report_log.h"
#include "foundation/wait_cursor.h"
#include "outline/calligraphic_stroke.h"
#include "outline/change_weight.h"
#include "outline/remove_overlap.h"
#include "outline/trace.h"

namespace vm {
namespace {

constexpr uint16_t kOutlineChange = 1;
constexpr uint16_t kWidthChange = 2;

/// A character that this scope holds: found, or made when the slot is empty, and released at
/// the end.
class HeldOrNewChar {
public:
    HeldOrNewChar(FontHandle font, uint16_t code) : font_(font), char_(GetCharByCode(font, code)) {
        if (!char_) char_ = NewChar(font, code);
    }
    HeldOrNewChar(const HeldOrNewChar&) = delete;
    HeldOrNewChar& operator=(const HeldOrNewChar&) = delete;
    ~HeldOrNewChar() { ReleaseChar(font_, char_); }
    CharHandle get() const { return char_; }

private:
    FontHandle font_;
    CharHandle char_;
};

/// Runs `work` on each selected character that exists, polling for Escape between them. A
/// failure announces the character at hand before it travels on.
template <class Work>
void ChangeEachSelectedChar(FontHandle font, Work&& work) {
    const WaitCursor wait;
    SelectionWalk walk(font);
    for (uint16_t code = 0; walk.next(code);) {
        {
            const HeldChar ch(font, code);
            if (ch) {
                try {
                    if (work(ch.get())) ApplyCharChange(ch.get(), kOutlineChange);
                } catch (...) {
                    ApplyCharChange(ch.get(), kOutlineChange);
                    throw;
                }
            }
        }
        CheckCancel();
    }
}

/// The total work of tracing the selection: every background character's share.
int32_t SelectionTraceWork(FontHandle font) {
    const WaitCursor wait;
    int32_t total = 0;
    SelectionWalk walk(font);
    for (uint16_t code = 0; walk.next(code);) {
        const HeldChar background(font, static_cast<uint16_t>(code | kBackgroundBit));
        total += CharTraceWorkSize(background.get());
    }
    return total;
}

/// Announces the master characters that making them compatible changed.
void AnnounceChangedSources(const InterpolationCheck& check, std::span<const CharHandle> sources) {
    for (const size_t index : check.changed)
        if (index < sources.size()) ApplyCharChange(sources[index], kOutlineChange);
}

/// Blends code `code` of the two masters into the font. False when the sources cannot be made
/// compatible (the report log then says why); a code missing from a master is passed over.
bool BlendSelectedCode(FontHandle font, const std::array<FontHandle, 2>& masters, uint16_t code,
                       const InterpolationSettings& settings) {
    const HeldChar first(masters[0], code);
    if (!first) return true;
    const HeldChar second(masters[1], code);
    if (!second) return true;
    const HeldOrNewChar destination(font, code);
    const std::array<CharHandle, 2> sources = {first.get(), second.get()};
    const InterpolationCheck check =
        CheckInterpolationSources(sources, FlagsFromSettings(settings));
    AnnounceChangedSources(check, sources);
    if (!check.compatible()) {
        WriteInterpolationReport(check, code);
        return false;
    }
    BlendChars(first.get(), second.get(), destination.get(), BlendFraction(settings),
               settings.correctDirection);
    ApplyCharChange(destination.get(), kOutlineChange);
    // The cells fill in while the command runs.
    if (FontWindow* window = FontWindow::Of(font)) window->updateGrid();
    return true;
}

}  // namespace

void TraceSelection(FontHandle font) {
    ProgressScope progress(false, SelectionTraceWork(font));
    SetProgressTitle(ProgressTitle::Autotracing);
    SelectionWalk walk(font);
    for (uint16_t code = 0; walk.next(code);) {
        const HeldChar background(font, static_cast<uint16_t>(code | kBackgroundBit));
        if (!background) continue;
        const HeldOrNewChar foreground(font, code);
        try {
            TraceCharImages(font, foreground.get(), background.get());
        } catch (...) {
            // What was traced before the failure stays, and is shown.
            ApplyCharChange(foreground.get(), kOutlineChange);
            throw;
        }
        ApplyCharChange(foreground.get(), kOutlineChange);
    }
}

void CorrectSelectionDirection(FontHandle font, bool reverseAll) {
    const WaitCursor wait;
    try {
        SelectionWalk walk(font);
        for (uint16_t code = 0; walk.next(code);) {
            const HeldChar ch(font, code);
            if (ch) {
                CorrectPathDirections(font, ch.get());
                if (reverseAll) {
                    ReverseAllPaths(ch.get());
                    ReverseElementOrder(ch.get());
                }
                ApplyCharChange(ch.get(), kWidthChange);
            }
            if (PollKeyboardForCancel()) return;
        }
    } catch (...) {
        if (CurrentFailure().code() == Message::Silent) return;
        Failure(Message::CannotCorrectDirection);
    }
}

void RemoveOverlapSelection(FontHandle font) {
    ChangeEachSelectedChar(font, [](CharHandle ch) {
        try {
            RemoveOverlap(ch, true);
        } catch (const FailureError& failure) {
            // Nothing overlapped: the character is as it was, and the walk goes on.
            if (failure.code() == Message::Silent) return false;
            throw;
        }
        return true;
    });
}

void ExpandStrokeSelection(FontHandle font, const StrokePen& pen) {
    if (pen.width == 0) return;
    ChangeEachSelectedChar(font, [&pen](CharHandle ch) {
        if (pen.calligraphic)
            ExpandStrokeCalligraphic(ch, pen.width, pen.angle, true);
        else
            ApplyExpandStroke(ch, Fixed::FromInt(pen.width), true);
        return true;
    });
}

void DecomposeSelection(FontHandle font) {
    ChangeEachSelectedChar(font, [](CharHandle ch) { return DecomposeComposite(ch, true); });
}

void ChangeWeightSelection(FontHandle font, ExpandFlags flags, Fixed amount) {
    flags.set(ExpandFlag::AllPaths);
    ChangeEachSelectedChar(font, [&](CharHandle ch) {
        ChangeCharWeight(ch, flags, amount);
        return true;
    });
}

void InterpolateSelection(FontHandle font, const InterpolationSettings& settings) {
    const std::array<FontHandle, 2> masters = {FontHandle(font->masters[0]),
                                               FontHandle(font->masters[1])};
    if (!masters[0] || !masters[1]) return;
    const WaitCursor wait;
    int32_t refused = 0;
    try {
        SelectionWalk walk(font);
        for (uint16_t code = 0; walk.next(code);) {
            if (!BlendSelectedCode(font, masters, code, settings)) ++refused;
            if (PollKeyboardForCancel()) break;
        }
    } catch (...) {
        FlushReportLog();
        throw;
    }
    if (refused > 0) Failure(Message::CannotInterpolateCharacters);
}

}  // namespace vm
