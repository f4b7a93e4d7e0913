// Hint mode of the outline window: the foreground's stem hints drawn beside it as arrows, and
// the five tools that select, add, drag, reorder, reverse and delete them.
//
// A vertical stem hint (edges are x positions) is drawn as a horizontal arrow on a row above
// the character, one row per hint; a horizontal stem hint (edges are y positions counted
// upwards, so an edge e shows at y = -e) as a vertical arrow in a column right of it. The rows
// are recomputed from the stored hints for every drawing and every press. Every change is
// written back whole and marks the character's hints as edited by hand, so that later outline
// changes keep them. Hints have no undo.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fontdb/hint_table.h"

namespace vm {

class OutlineWindow;

/// Hint rows start this far from the character's bounds and lie this far apart (font units).
inline constexpr int16_t kHintRowOffset = 60;
inline constexpr int16_t kHintRowStep = 20;
/// A list takes hints from the tools up to this index; the last entry stays free.
inline constexpr size_t kLastAddableHint = 62;
/// A hint dragged across its rows swaps with its neighbour beyond this distance (font units).
inline constexpr int16_t kHintReorderDistance = 10;

/// The foreground's hints as the window shows them: index 0 the vertical list, 1 the
/// horizontal one, each with the row (or column) that each hint is drawn on.
struct HintDisplay {
    std::array<std::vector<StemHint>, 2> hints;
    std::array<std::vector<int16_t>, 2> rows;
};

/// What of a hint the pointer is on.
enum class HintGrab : int16_t { Whole = 0, FirstEdge = 1, SecondEdge = 2 };

struct HintHit {
    /// 0 vertical, 1 horizontal.
    int list = 0;
    size_t index = 0;
    HintGrab grab = HintGrab::Whole;
};

/// Enters or leaves hint mode: small markers and the hint pointer on entry, the old markers and
/// the pointer on leaving. With Alt held on entry, the foreground's hand-edited hints are
/// dropped so that they are found afresh.
void SetHintMode(OutlineWindow& window, bool on);

/// The foreground's hints, cleaned first when they have not been.
HintDisplay BuildHintDisplay(OutlineWindow& window);
/// The hint under the window's hit rectangle: vertical hints first, in order.
std::optional<HintHit> HitTestHint(const OutlineWindow& window, const HintDisplay& display);
/// Writes both lists back as edited by hand, and marks the font and the character changed.
void StoreEditedHints(OutlineWindow& window, const HintDisplay& display);

/// Draws the hints of a window in hint mode; the last thing a repaint draws.
void DrawHints(OutlineWindow& window);

/// The hint tools, by the window's current tool.
void HintToolMouse(OutlineWindow& window);

}  // namespace vm
