// The outline commands of the font window over the selected characters: trace background,
// correct path direction, remove overlap, expand stroke, decompose, change weight and
// interpolate.
//
// Each walks the selection once, from the first selected code to the last as it was when the
// walk began, and announces every character it changes. The dialogs are asked before the walk
// (see FontWindow::runCommand); these routines take what the dialogs answered, so that the
// engine driver runs the same work with the dialogs' defaults. Characters finished before a
// failure or an Escape keep their change.
#pragma once

#include <cstdint>

#include "fontdb/font.h"
#include "foundation/fixed.h"
#include "outline/expand_stroke.h"
#include "outline/interpolation.h"

namespace vm {

/// Traces the template images of each selected code's background into its foreground (made
/// when the slot is empty), under the progress dialog.
void TraceSelection(FontHandle font);

/// Corrects the path directions of each selected character; with `reverseAll` (Alt held) every
/// path is then reversed as well. Any failure but a cancel becomes CannotCorrectDirection.
void CorrectSelectionDirection(FontHandle font, bool reverseAll);

/// Removes the overlap of every closed path of each selected character. A character in which
/// nothing overlaps is passed over.
void RemoveOverlapSelection(FontHandle font);

/// The pen of Expand stroke, as its dialog answered.
struct StrokePen {
    bool calligraphic = false;
    /// The full width in font units; for the calligraphic pen its nib.
    int16_t width = 0;
    /// The nib's angle in degrees, for the calligraphic pen.
    Fixed angle;
};

/// Strokes every path of each selected character with the pen.
void ExpandStrokeSelection(FontHandle font, const StrokePen& pen);

/// Decomposes the parts of each selected character.
void DecomposeSelection(FontHandle font);

/// Grows (or, for a negative amount, thins) the stems of each selected character by `amount`
/// font units, with the options of the Change Weight dialog in `flags`.
void ChangeWeightSelection(FontHandle font, ExpandFlags flags, Fixed amount);

/// Blends each selected code of the font's two masters into the font. A code whose sources
/// cannot be made compatible gets a line in the report log and keeps its character; after the
/// walk such codes raise CannotInterpolateCharacters. Nothing without two masters.
void InterpolateSelection(FontHandle font, const InterpolationSettings& settings);

}  // namespace vm
