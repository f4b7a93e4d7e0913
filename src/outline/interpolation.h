// Blending a character of one master font with the same character of another: the check that
// makes two sources compatible (directions corrected, points inserted where counts differ), the
// blend itself, and the settings that the Interpolate commands keep while the editor runs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "foundation/fixed.h"
#include "foundation/flags.h"
#include "foundation/message.h"

namespace vm {

/// What the Interpolate dialog sets, kept until the editor ends.
struct InterpolationSettings {
    /// Percent: 0 gives the first master, 100 the second; beyond them the blend extrapolates.
    Fixed amount = Fixed::FromInt(50);
    bool insertPoints = true;
    bool correctDirection = true;
};
InterpolationSettings& CurrentInterpolationSettings();

enum class InterpolationFlag : uint8_t {
    /// Point counts may differ: points are inserted to make them agree.
    InsertPoints = 1,
    /// Path directions are corrected in every source first.
    CorrectDirection = 2,
};
using InterpolationFlags = Flags<InterpolationFlag>;

/// The flags that the settings stand for.
InterpolationFlags FlagsFromSettings(const InterpolationSettings& settings);
/// The blend fraction (0.5 for 50 %) of the settings' amount.
Fixed BlendFraction(const InterpolationSettings& settings);

/// The element number of a check whose element counts differ.
inline constexpr int16_t kElementCountsDiffer = -1;

struct InterpolationCheck {
    /// Silent when the sources are compatible; otherwise MastersContourCount,
    /// MastersFilledState or MastersPointCount.
    Message problem = Message::Silent;
    /// Where the check stopped: the source (from 1) and the element (from 1, or
    /// kElementCountsDiffer).
    int16_t character = 0;
    int16_t element = kElementCountsDiffer;
    /// The sources that were changed and marked so; the caller announces them.
    std::vector<size_t> changed;

    bool compatible() const { return problem == Message::Silent; }
};

/// Checks that the sources can be blended, making them so as the flags allow. Incompatible
/// sources are no failure; cancellation and failures of the corrections are raised, with what
/// was done to the sources before left in place and valid.
InterpolationCheck CheckInterpolationSources(std::span<const CharHandle> sources,
                                             InterpolationFlags flags);

/// Writes the report log's line for character `code` whose sources failed the check: the
/// source with another number of paths, or the path where the sources differ.
void WriteInterpolationReport(const InterpolationCheck& check, uint16_t code);

/// Replaces the destination's elements, width and stroke width by the blend of the two sources
/// at fraction t (0.5 for 50 %). Sources that do not correspond element for element and point
/// for point raise their check's message, with the destination untouched. With
/// `sortParts` the parts of each source are first put in order of the code they refer to.
void BlendChars(CharHandle first, CharHandle second, CharHandle destination, Fixed t,
                bool sortParts);

/// Blends the points of `copy` (a copy of a path of the first source) with those of the
/// second source's path, in place. Both have the same number of points.
void BlendPathPoints(MemHandle copy, MemHandle second, Fixed t);

/// a + (b - a) × t, rounded as the number kit rounds halves (upward), kept in 16 bits.
int16_t BlendCoordinate(int16_t a, int16_t b, Fixed t);

}  // namespace vm
