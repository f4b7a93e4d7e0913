// Angles without floating point: the tables and the lookups over them.
#include "foundation/angles.h"

#include <algorithm>

namespace vm {

// The tables are built into the program; a test recomputes them from their rules.
const std::array<uint16_t, kSineTableSize> kFixedSineTable = {
    0,     1144,  2287,  3430,  4572,  5712,  6850,  7987,  9121,  10252, 11380, 12505, 13626,
    14742, 15855, 16962, 18064, 19161, 20252, 21336, 22415, 23486, 24550, 25607, 26656, 27697,
    28729, 29753, 30767, 31772, 32768, 33754, 34729, 35693, 36647, 37590, 38521, 39441, 40348,
    41243, 42126, 42995, 43852, 44695, 45525, 46341, 47143, 47930, 48703, 49461, 50203, 50931,
    51643, 52339, 53020, 53684, 54332, 54963, 55578, 56175, 56756, 57319, 57865, 58393, 58903,
    59396, 59870, 60326, 60764, 61183, 61584, 61966, 62328, 62672, 62997, 63303, 63589, 63856,
    64104, 64332, 64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526, 65535,
};

// Strictly ascending, which ArcSinToAngle relies on twice: its binary search needs the order, and
// its interpolation divides by the difference of two neighbours, which is therefore never zero.
const std::array<int16_t, kSineTableSize> kIntSineTable = {
    0,    71,   143,  214,  286,  357,  428,  499,  570,  641,  711,  782,  852,  921,  991,  1060,
    1129, 1198, 1266, 1334, 1401, 1468, 1534, 1600, 1666, 1731, 1796, 1860, 1923, 1986, 2048, 2110,
    2171, 2231, 2290, 2349, 2408, 2465, 2522, 2578, 2633, 2687, 2741, 2793, 2845, 2896, 2946, 2996,
    3044, 3091, 3138, 3183, 3228, 3271, 3314, 3355, 3396, 3435, 3474, 3511, 3547, 3582, 3617, 3650,
    3681, 3712, 3742, 3770, 3798, 3824, 3849, 3873, 3896, 3917, 3937, 3956, 3974, 3991, 4006, 4021,
    4034, 4046, 4056, 4065, 4074, 4080, 4086, 4090, 4094, 4095, 4096,
};

const std::array<uint32_t, kAtanIntervals> kAtanBase = {
    8388608,   68389542,  127926546, 186556858, 243877696, 299540828, 353261819, 404823782,
    454076210, 500929980, 545349835, 587345552, 626962845, 664274723, 699373771, 732365571,
};

const std::array<uint16_t, kAtanIntervals> kAtanSlope = {
    14649, 14535, 14314, 13994, 13590, 13115, 12588, 12025,
    11439, 10845, 10253, 9672,  9109,  8569,  8055,  7568,
};

namespace {

constexpr int64_t kDegreesPerTurn = 360;
constexpr int64_t kTurnRaw = kDegreesPerTurn * kFixedOneRaw;
constexpr int64_t kQuarterRaw = 90 * int64_t{kFixedOneRaw};
constexpr int64_t kHalfTurnRaw = 180 * int64_t{kFixedOneRaw};
constexpr int64_t kThreeQuartersRaw = 270 * int64_t{kFixedOneRaw};

constexpr int16_t kRightAngle = 90;
constexpr int16_t kHalfRightAngle = 45;
constexpr int16_t kStraightAngle = 180;
constexpr int16_t kThreeRightAngles = 270;
constexpr int16_t kFullAngle = 360;

// The ratio s / l in units of 1/65536: its top four bits pick the interval, the low twelve
// interpolate inside it.
constexpr int kAtanFractionBits = 12;
constexpr uint32_t kAtanFractionMask = (1u << kAtanFractionBits) - 1;
constexpr int kAtanResultShift = 24;
// Holding the ratio here keeps the interval at 15 or below; a ratio of exactly 1.0 would give
// interval 16, one past the tables.
constexpr uint32_t kLargestRatio = 0xFFFF;

// `FixedAtan2Deg` hands `Atan2Degrees` components whose magnitudes fit fifteen bits.
constexpr uint32_t kShortMagnitudeLimit = 0x8000;

// Sine of an angle in raw 16.16 degrees, taken wide so that callers may add a quarter turn to any
// `Fixed` angle without wrapping.
Fixed SineOfRawDegrees(int64_t raw) {
    // The remainder takes the sign of raw, so a negative angle needs one more turn to land in 0 up
    // to 360: -90 becomes 270.
    int64_t n = raw % kTurnRaw;
    if (n < 0) n += kTurnRaw;
    bool negative = false;
    // Folds the angle into 0 to 90 degrees, the span of the table, and keeps the sign apart. 300
    // becomes 60 and negative, 210 becomes 30 and negative, 120 becomes 60. The tests run from the
    // largest bound down, so each branch may assume that the ones above it did not match.
    if (n >= kThreeQuartersRaw) {
        n = kTurnRaw - n;
        negative = true;
    } else if (n >= kHalfTurnRaw) {
        n -= kHalfTurnRaw;
        negative = true;
    } else if (n >= kQuarterRaw) {
        n = kHalfTurnRaw - n;
    }
    const auto degree = static_cast<int>(n >> 16);
    const auto fraction = static_cast<uint32_t>(n & 0xFFFF);
    int32_t magnitude = kFixedOneRaw;
    // 90 needs its own path: its table entry is one short of 1.0, and the interpolation would read
    // an entry 91 that does not exist.
    if (degree != kRightAngle) {
        const uint32_t low = kFixedSineTable[degree];
        const uint32_t rise = kFixedSineTable[degree + 1] - low;
        // The product fits 32 bits, since neighbours differ by 1144 at most. For 30.5 degrees, low
        // is 32768, rise 986 and fraction 32768, which gives 32768 + 493 = 33261.
        magnitude = static_cast<int32_t>(low + ((fraction * rise) >> 16));
    }
    return Fixed::FromRaw(negative ? -magnitude : magnitude);
}

int32_t Magnitude(int32_t value) { return value < 0 ? -value : value; }

// Negates in unsigned arithmetic, because the most negative int32_t has no positive counterpart
// and negating it as signed would overflow.
uint32_t Magnitude32(int32_t value) {
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

}  // namespace

Fixed FixedSinDeg(Fixed degrees) { return SineOfRawDegrees(degrees.raw()); }

Fixed FixedCosDeg(Fixed degrees) { return SineOfRawDegrees(degrees.raw() + kQuarterRaw); }

int16_t AtanTableLookup(int32_t s, int32_t l) {
    // Also keeps a zero l away from the division below.
    if (l <= 0 || s <= 0) return 0;
    // s is widened before the shift so that its high bits survive. For s = 1 and l = 2 the ratio
    // is 32768, so interval 8 with fraction 0, and the result is 27 degrees.
    const uint32_t ratio =
        std::min<uint32_t>(static_cast<uint32_t>((int64_t{s} << 16) / l), kLargestRatio);
    const uint32_t interval = ratio >> kAtanFractionBits;
    const uint32_t fraction = ratio & kAtanFractionMask;
    return static_cast<int16_t>((kAtanBase[interval] + kAtanSlope[interval] * fraction) >>
                                kAtanResultShift);
}

int16_t Atan2Degrees(int16_t x, int16_t y) {
    // The axes are settled first, so the lookup below gets two non-zero magnitudes. The zero
    // vector also leaves here, with 0.
    if (y == 0) return x < 0 ? kStraightAngle : 0;
    if (x == 0) return y < 0 ? kThreeRightAngles : kRightAngle;
    const int32_t ax = Magnitude(x);
    const int32_t ay = Magnitude(y);
    int16_t angle = kHalfRightAngle;
    if (ax < ay) {
        // The table covers 0 to 45 degrees, so the smaller magnitude must be the numerator; past
        // the diagonal the angle is measured from the y axis instead. For (1, 2) that is 90 - 27 =
        // 63.
        angle = static_cast<int16_t>(kRightAngle - AtanTableLookup(ax, ay));
    } else if (ax > ay) {
        angle = AtanTableLookup(ay, ax);
    }
    // Mirrors the first-quadrant angle, across the y axis first and then across the x axis: (-1,
    // -2) goes from 63 to 117 and then to 243.
    if (x < 0) angle = static_cast<int16_t>(kStraightAngle - angle);
    if (y < 0) angle = static_cast<int16_t>(kFullAngle - angle);
    // A direction just below +x rounds to a whole turn, which is 0.
    return angle == kFullAngle ? 0 : angle;
}

Fixed FixedAtan2Deg(Fixed x, Fixed y) {
    if (y == Fixed()) return Fixed::FromInt(x < Fixed() ? kStraightAngle : 0);
    if (x == Fixed()) return Fixed::FromInt(y < Fixed() ? -kRightAngle : kRightAngle);
    int32_t sx = x.raw();
    int32_t sy = y.raw();
    // Halving both components together keeps their ratio, apart from the bits dropped. Testing the
    // OR of the magnitudes is enough because the limit is a power of two. A small positive
    // component may reach 0, and the direction then falls on an axis.
    while ((Magnitude32(sx) | Magnitude32(sy)) >= kShortMagnitudeLimit) {
        sx >>= 1;  // arithmetic: a negative component stays negative
        sy >>= 1;
    }
    int16_t degrees = Atan2Degrees(static_cast<int16_t>(sx), static_cast<int16_t>(sy));
    // Moves 181 to 359 down to -179 to -1, so 270 becomes -90, matching the result for the
    // negative y axis above.
    if (degrees > kStraightAngle) degrees = static_cast<int16_t>(degrees - kFullAngle);
    return Fixed::FromInt(degrees);
}

int16_t ArcSinToAngle(int16_t n) {
    int32_t sine = n;
    while (sine > kIntSineOne) sine -= kIntSineOne;
    while (sine < 0) sine += kIntSineOne;
    int lo = 0;
    // One past the last entry, so that the search can probe entry 90. Throughout, entry lo is at
    // most sine and entry hi, where it exists, is greater.
    int hi = kSineTableSize;
    while (lo + 1 < hi) {
        const int mid = (lo + hi) / 2;
        // An exact hit needs no interpolation: 2048 is entry 30 and gives 480. A sine of 4096
        // leaves here too, through entry 90.
        if (kIntSineTable[mid] == sine) return static_cast<int16_t>(mid * kAngleSubdivisions);
        if (kIntSineTable[mid] < sine) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // sine < 4096 here, so hi stopped inside the table
    const int rise = kIntSineTable[hi] - kIntSineTable[lo];
    // Truncates to a whole sixteenth. A sine of 100 lies between entries 1 (71) and 2 (143), so
    // the result is 16 + 29 * 16 / 72 = 22.
    return static_cast<int16_t>(lo * kAngleSubdivisions +
                                (sine - kIntSineTable[lo]) * kAngleSubdivisions / rise);
}

}  // namespace vm
