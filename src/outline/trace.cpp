// Automatic tracing.
//
// How boundaries are found
// ------------------------
// The rows are scanned top to bottom, left to right, counting how often the boundaries already
// followed cross the row to the left of the current pixel. An unmarked set pixel met at an even
// count starts a figure; an unmarked clear pixel met at an odd count starts a hole. Its boundary
// is then walked round, keeping the region on the same side: the search for the next pixel starts
// two directions back from the last step and turns on, one direction at a time for a figure
// (8-neighbour steps) and two at a time for a hole (4-neighbour steps).
//
//        5 6 7        directions, y down:
//        4 . 0        0 right, 2 down, 4 left, 6 up
//        3 2 1
//
// Each pixel the walk leaves gets a mark that says whether the boundary crosses its row there
// (downwards or upwards) or only touches it, from the direction it came in and the one it leaves
// in; the row scan counts those marks. Pixels outside the image belong to no region, so a walk
// never leaves the image, and a walk ends when it would leave its start the way it first did,
// or repeats any pixel and direction.
#include "outline/trace.h"

#include <algorithm>
#include <array>
#include <vector>

#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/correct_direction.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/preferences.h"
#include "foundation/progress.h"

namespace vm {
namespace {

constexpr std::array<int32_t, 8> kStepX{1, 1, 0, -1, -1, -1, 0, 1};
constexpr std::array<int32_t, 8> kStepY{0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kDirections = 8;
/// The progress steps of a character beyond its image rows.
constexpr int32_t kTraceFixedWork = 20;
/// Boundaries of fewer samples are noise.
constexpr size_t kMinBoundarySamples = 3;
/// The sample buffer grows in steps of this many.
constexpr int32_t kSampleGrowth = 500;

// What a pixel's mark says about the boundary and the pixel's row.
enum Mark : uint8_t { kUntouched = 0, kCrossesDown = 1, kCrossesUp = 2, kTouches = 3 };

/// The mark of a pixel the boundary arrived at with step `previous` and leaves in `leaving`.
Mark MarkFor(int32_t previous, int32_t leaving) {
    const bool cameDownward = previous <= 3;
    if (leaving == 0 || leaving >= 5) return cameDownward ? kTouches : kCrossesDown;
    return cameDownward ? kCrossesUp : kTouches;
}

/// A pixel marked before gets the combination of the two marks.
Mark Combine(Mark old, Mark added) {
    static constexpr Mark kTable[4][4] = {
        {kUntouched, kCrossesDown, kCrossesUp, kTouches},
        {kCrossesDown, kCrossesDown, kTouches, kCrossesDown},
        {kCrossesUp, kTouches, kCrossesUp, kCrossesUp},
        {kTouches, kCrossesDown, kCrossesUp, kTouches},
    };
    return kTable[old][added];
}

class Tracer {
public:
    Tracer(const TraceBitmap& bitmap, const CurveFitParams& params, CharHandle target,
           const TracePlacement& placement)
        : bm_(bitmap),
          params_(params),
          target_(target),
          placement_(placement),
          marks_(Pixels(), kUntouched),
          left_(Pixels(), 0) {}

    void ScanRows();

private:
    size_t Pixels() const {
        return static_cast<size_t>(bm_.width) * static_cast<size_t>(bm_.height);
    }
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(bm_.width) + static_cast<size_t>(x);
    }
    bool IsSet(int32_t x, int32_t y) const {
        return (bm_.bits[static_cast<size_t>(y) * static_cast<size_t>(bm_.rowBytes) +
                         static_cast<size_t>(x >> 3)] &
                (0x80 >> (x & 7))) != 0;
    }
    bool Inside(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < bm_.width && y < bm_.height;
    }
    bool InRegion(int32_t x, int32_t y, bool hole) const {
        return Inside(x, y) && IsSet(x, y) != hole;
    }
    int32_t Follow(int32_t x0, int32_t y0, bool hole);
    void AddSample(int32_t x, int32_t y);
    void FitBoundary(bool hole);

    const TraceBitmap& bm_;
    const CurveFitParams& params_;
    CharHandle target_;
    const TracePlacement& placement_;
    std::vector<uint8_t> marks_;
    /// The directions each pixel has been left in: a walk that would repeat one ends.
    std::vector<uint8_t> left_;
    std::vector<CurveSample> samples_;
    int32_t capacity_ = kSampleGrowth;
};

void Tracer::AddSample(int32_t x, int32_t y) {
    if (static_cast<int32_t>(samples_.size()) >= capacity_ - 1) {
        capacity_ += kSampleGrowth;
        if (capacity_ >= kMaxBoundarySamples) Failure(Message::TooComplexToTrace);
    }
    samples_.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), kPlainSample, 0, 0});
}

int32_t Tracer::Follow(int32_t x0, int32_t y0, bool hole) {
    samples_.clear();
    capacity_ = kSampleGrowth;
    const int32_t turn = hole ? 2 : 1;
    int32_t x = x0, y = y0, rightmost = x0;
    int32_t search = 1, previous = 0, firstLeaving = -1;
    for (;;) {
        search = (search + kDirections - 2) % kDirections;
        if (y == y0 && search >= 5) search = 0;
        int32_t leaving = -1;
        for (int32_t tries = 0, d = search; tries < kDirections;
             ++tries, d = (d + turn) % kDirections) {
            if (InRegion(x + kStepX[d], y + kStepY[d], hole)) {
                leaving = d;
                break;
            }
        }
        if (leaving < 0) break;  // a pixel alone
        const uint8_t bit = static_cast<uint8_t>(1u << leaving);
        if (x == x0 && y == y0 && leaving == firstLeaving) break;
        if (left_[Index(x, y)] & bit) break;
        left_[Index(x, y)] |= bit;
        if (firstLeaving < 0) firstLeaving = leaving;

        uint8_t& mark = marks_[Index(x, y)];
        mark = Combine(static_cast<Mark>(mark), MarkFor(previous, leaving));
        AddSample(x, y);
        if (y == y0) rightmost = std::max(rightmost, x);
        x += kStepX[leaving];
        y += kStepY[leaving];
        previous = search = leaving;
    }
    if (samples_.empty()) marks_[Index(x0, y0)] = kTouches;  // a pixel alone is done with
    return rightmost;
}

void Tracer::FitBoundary(bool hole) {
    if (samples_.size() < kMinBoundarySamples) return;
    samples_.push_back(samples_.front());
    // Each sample stands for the centre of its pixel, so that the traced edge lies within half
    // a pixel of the image's on every side.
    const TracePlacement& p = placement_;
    const auto place = [](int32_t origin, int16_t pixel, int16_t units, int16_t pixels) {
        const int32_t offset = Div64By32(int64_t{2 * pixel + 1} * units, 2 * int32_t{pixels});
        return static_cast<int16_t>(std::clamp(origin + offset, -32768, 32767));
    };
    for (CurveSample& s : samples_) {
        s.x = place(p.origin.x, s.x, p.unitsX, p.pixelsX);
        s.y = place(p.origin.y, s.y, p.unitsY, p.pixelsY);
    }
    const int16_t pixelX = MulDivRound16(1, p.unitsX, p.pixelsX);
    const int16_t pixelY = MulDivRound16(1, p.unitsY, p.pixelsY);
    const MemHandle path = AddNewElement(target_, ElementKind::OpenPath);
    const auto tolerance = std::max<int16_t>(std::max(pixelX, pixelY), 1);
    FitCurvesToSamples(path, params_, samples_, tolerance,
                       hole ? FitMode::FourNeighbourBoundary : FitMode::Plain);
    TransformPathPoints(path, p.matrix);
    if (PathPointCount(path) == 0) DeleteElementByHandle(target_, path);
}

void Tracer::ScanRows() {
    const int32_t rowBytes = bm_.rowBytes;
    uint8_t parity = 0;
    for (int32_t y = 0; y < bm_.height; ++y) {
        AdvanceProgress(1);
        const std::span<const uint8_t> row = bm_.bits.subspan(
            static_cast<size_t>(y) * static_cast<size_t>(rowBytes), static_cast<size_t>(rowBytes));
        const auto firstByte = std::ranges::find_if(row, [](uint8_t b) { return b != 0; });
        if (firstByte == row.end()) continue;
        const auto lastByte =
            std::find_if(row.rbegin(), row.rend(), [](uint8_t b) { return b != 0; });
        const auto from = static_cast<int32_t>(firstByte - row.begin()) * 8;
        const int32_t to =
            std::min<int32_t>(static_cast<int32_t>(row.rend() - lastByte) * 8, bm_.width);
        for (int32_t x = from; x < to; ++x) {
            const uint8_t mark = marks_[Index(x, y)];
            if (mark == kCrossesDown) {
                ++parity;
            } else if (mark == kCrossesUp) {
                --parity;
            } else if (mark == kUntouched) {
                const bool odd = (parity & 1) != 0;
                if (IsSet(x, y) == odd) continue;
                x = Follow(x, y, odd);
                FitBoundary(odd);
            }
        }
    }
}

bool BitmapFits(const ImageElement& image, MemHandle bits) {
    const StoredBitmap& b = image.bitmap;
    if (b.width <= 0 || b.height <= 0 || !bits) return false;
    if (b.bytesPerRow < (b.width + 7) / 8) return false;
    return int64_t{b.bytesPerRow} * b.height <= GetHandleSize(bits);
}

}  // namespace

CurveTightness ApplyCurveTightness(CurveFitParams& params, CurveTightness tightness) {
    switch (tightness) {
        case CurveTightness::Loose:
            params.runAndBumpFilters = 0;
            params.looseFit = 1;
            break;
        case CurveTightness::Tight:
            params.baseTolerance =
                std::max<int16_t>(static_cast<int16_t>(params.baseTolerance - 1), 1);
            params.tightFit = 1;
            break;
        case CurveTightness::Normal:
            break;
    }
    return tightness;
}

void AutoTraceBitmap(const TraceBitmap& bitmap, const CurveFitParams& params, CharHandle target,
                     const TracePlacement& placement) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return;
    Tracer(bitmap, params, target, placement).ScanRows();
}

void TraceImageElement(CharHandle target, MemHandle image) {
    const ImageElement element = *Handle<ImageElement>(image);
    if (!BitmapFits(element, element.bits)) return;  // nothing to trace, or not what it claims
    const FontRect& r = element.placement;
    const auto width = static_cast<int16_t>(r.right - r.left);
    const auto height = static_cast<int16_t>(r.bottom - r.top);
    const int16_t em = HypotShort(width, height);
    const int16_t px = HypotShort(element.bitmap.width, element.bitmap.height);
    if (width <= 0 || height <= 0 || px <= 0) return;

    CurveFitParams params = LoadCurveFitParams(DataTableId::CurveFitTrace);
    ApplyCurveTightness(params, static_cast<CurveTightness>(Prefs().curveTightness));
    ScaleCurveFitParams(params, em, px);
    // Each axis by its own ratio, so that a template stretched to its rectangle is traced so.
    TracePlacement placement{.origin = {r.left, r.top},
                             .unitsX = width,
                             .pixelsX = element.bitmap.width,
                             .unitsY = height,
                             .pixelsY = element.bitmap.height,
                             .matrix = GetElementMatrix(element)};
    const HandleLock lock(element.bits);
    const TraceBitmap bitmap{
        element.bitmap.width, element.bitmap.height, element.bitmap.bytesPerRow,
        std::span<const uint8_t>(lock.data(), static_cast<size_t>(element.bitmap.bytesPerRow) *
                                                  static_cast<size_t>(element.bitmap.height))};
    AutoTraceBitmap(bitmap, params, target, placement);
}

int32_t CharTraceWorkSize(CharHandle ch) {
    if (!ch) return 0;
    int32_t work = kTraceFixedWork;
    for (const MemHandle element : CharElements(ch)) {
        if (GetElementKind(element) != ElementKind::Image) continue;
        work += Handle<ImageElement>(element)->bitmap.height + 1;
    }
    return work;
}

void TraceCharImages(FontHandle font, CharHandle target, CharHandle source) {
    if (!target || !source) return;
    target->flags.clear(CharFlag::FillRuleMask);
    target->flags.set(Flags<CharFlag>::FromBits(static_cast<uint32_t>(CharFillRule::EvenOdd)));
    const uint16_t count = source->elementCount;
    for (uint16_t i = 0; i < count && i < source->elementCount; ++i) {
        const MemHandle element = CharElement(source, i);
        if (GetElementKind(element) == ElementKind::Image) TraceImageElement(target, element);
    }
    if (font) CorrectPathDirections(font, target);
    AdvanceProgress(kTraceFixedWork);
}

}  // namespace vm
