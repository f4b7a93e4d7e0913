// Fitting cubics to the anchors of a filtered stroke.
//
// How a span is fitted
// --------------------
// Between two consecutive anchors a and b the curve is a cubic whose handles leave a along its
// outgoing tangent and arrive at b along its incoming tangent; only the two handle lengths are
// free. They start at 0.39 of the chord and are searched one after the other: a handle grows by
// its step while that lowers the summed deviation, and when it stops helping the step turns
// round and shrinks. The deviation of a trial is measured sample by sample against the curve
// evaluated in 16-bit integers: each sample gets a parameter, either its share of the stroke
// length up to it, or the nearest curve point found by walking the parameter forwards.
//
//        a ----> P1            P2 <---- b
//         \  samples . . . . . .  /
//          ` - - - - curve - - - '
//
// A span whose best deviation still exceeds the tolerance is split at its worst sample, which
// becomes a smooth anchor; a span that cannot be split any further becomes a straight segment.
#include "outline/curve_fit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <span>

#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "outline/sample_filters.h"

namespace vm {
namespace {

/// Chord lengths stop here, so that the parameter arithmetic stays within 16 bits.
constexpr int32_t kMaxChordLength = 32700;
/// The handles start at this share of the chord, in hundredths.
constexpr int16_t kStartHandlePercent = 39;
/// Rounds of the handle search, normally and with the tight fit.
constexpr int kSearchRounds = 13;
constexpr int kTightSearchRounds = 25;
/// The first distance a sample's nearest-point walk compares with.
constexpr int32_t kNoDistance = 32000;
/// Rounds of thinning and snapping for a stroke of one width.
constexpr int kCleanUpRounds = 4;
// Weights of the largest deviation and of the parameter mismatch in a span's summed deviation.
constexpr int32_t kLargestWeight = 4;
constexpr int32_t kMismatchWeight = 5;

int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

IntPoint At(const CurveSample& s) { return {s.x, s.y}; }

struct Measurement {
    int32_t sum = 0;
    int32_t largest = 0;
    int32_t worst = 0;  // the sample of the largest deviation
};

/// The state of one fit: the stroke, the span being fitted and the point being written.
class Fitter {
public:
    Fitter(SampleStroke& stroke, MemHandle path) : st_(stroke), path_(path) {}

    void FitAnchors();

private:
    void FitSpan(int32_t a, int32_t b);
    bool FitCubic(int32_t a, int32_t b, int32_t& worst);
    Measurement MeasureSpan(int32_t a, int32_t b, int32_t len1, int32_t len2);
    IntPoint CurvePoint(int32_t u) const;
    void WriteStraight(int32_t a, int32_t b);
    void WritePoint(const CurveSample& s, IntPoint out, IntPoint nextIn);
    void WriteFinal(const CurveSample& s);

    SampleStroke& st_;
    MemHandle path_;
    // The span being fitted.
    IntVector t0_, t3_;
    int32_t chord_ = 0;
    IntPoint p0_, p1_, p2_, p3_;
    // The point being written.
    IntPoint pendingIn_{};
    bool havePending_ = false;
    int32_t written_ = 0;
    PathPoint first_{};
    bool haveFirst_ = false;
};

IntVector Add(IntVector a, IntVector b) {
    return {Saturate16(int32_t{a.dx} + b.dx), Saturate16(int32_t{a.dy} + b.dy)};
}

IntPoint Fitter::CurvePoint(int32_t u) const {
    // Horner's rule in integers: P0 + t(D + t(E + t F)), each product by t as value * u / L.
    const auto coord = [&](int32_t c0, int32_t c1, int32_t c2, int32_t c3) {
        const int32_t d = 3 * (c1 - c0);
        const int32_t e = 3 * (c2 - 2 * c1 + c0);
        const int32_t f = c3 - 3 * c2 + 3 * c1 - c0;
        const auto times = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * u / chord_); };
        return Saturate16(c0 + times(d + times(e + times(f))));
    };
    return {coord(p0_.x, p1_.x, p2_.x, p3_.x), coord(p0_.y, p1_.y, p2_.y, p3_.y)};
}

Measurement Fitter::MeasureSpan(int32_t a, int32_t b, int32_t len1, int32_t len2) {
    Measurement m{0, 0, a};
    if (chord_ == 0) return m;
    p0_ = At(st_[a]);
    p3_ = At(st_[b]);
    p1_ = OffsetAlongDirection(t0_, Saturate16(len1), p0_);
    p2_ = OffsetAlongDirection(t3_, Saturate16(len2), p3_);
    const int32_t tolerance = st_.tolerance;
    const int32_t walkStep = std::max(tolerance >> 1, 1);
    const bool byChord = st_.params.chordLengthParameter != 0;
    int32_t u = 0;
    int32_t running = 0;
    const auto distanceAt = [&](int32_t param, const CurveSample& s) {
        const IntPoint c = CurvePoint(param);
        return int32_t{HypotShort(Saturate16(int32_t{c.x} - s.x), Saturate16(int32_t{c.y} - s.y))};
    };
    for (int32_t i = a, previous = a;; previous = i, i = st_.Next(i)) {
        const CurveSample& s = st_[i];
        int32_t distance = 0;
        if (byChord) {
            if (i != a) running += SampleDistance(st_[previous], s);
            u = std::min(running, chord_);
            distance = distanceAt(u, s);
        } else {
            // Walk the parameter on from where the last sample's walk ended, while the curve
            // comes nearer to this sample.
            int32_t best = kNoDistance;
            int32_t bestU = u;
            for (bool firstTrial = true;; firstTrial = false) {
                const int32_t trial = distanceAt(u, s);
                const bool nearer = tolerance < 2 ? trial < best : trial <= best;
                if (!nearer) {
                    if (firstTrial) best = trial;
                    u = bestU;
                    break;
                }
                best = trial;
                bestU = u;
                if (u + walkStep > chord_) {
                    u = chord_;
                    break;
                }
                u += walkStep;
            }
            distance = best;
        }
        m.sum += distance;
        if (distance > m.largest) {
            m.largest = distance;
            m.worst = i;
        }
        if (m.largest > st_.errorLimit || i == b) break;
    }
    int32_t mismatch = std::abs(chord_ - u);
    if (mismatch > tolerance) {
        m.worst = st_.MiddleSample(a, b);
    } else {
        mismatch = 0;
    }
    m.sum += kLargestWeight * m.largest + kMismatchWeight * mismatch;
    m.largest += mismatch;
    return m;
}

bool Fitter::FitCubic(int32_t a, int32_t b, int32_t& worst) {
    chord_ = 0;
    for (int32_t i = a; i != b; i = st_.Next(i))
        chord_ = std::min(kMaxChordLength, chord_ + SampleDistance(st_[i], st_[st_.Next(i)]));
    t0_ = SampleTangentOut(st_, a);
    if (IsAnchorOfKind(st_[a], AnchorKind::Smooth)) t0_ = Add(t0_, SampleTangentIn(st_, a));
    IntVector end = SampleTangentIn(st_, b);
    if (IsAnchorOfKind(st_[b], AnchorKind::Smooth)) end = Add(end, SampleTangentOut(st_, b));
    t3_ = {Saturate16(-int32_t{end.dx}), Saturate16(-int32_t{end.dy})};

    const int32_t limit = SampleDistance(st_[a], st_[b]);
    const int16_t span = HypotShort(Saturate16(int32_t{st_[b].x} - st_[a].x),
                                    Saturate16(int32_t{st_[b].y} - st_[a].y));
    const int32_t start = MulDivRound16(span, kStartHandlePercent, 100);
    int32_t len[2] = {start, start};
    int32_t step[2] = {start >> 2, start >> 2};
    int32_t bestLen[2] = {start, start};

    const Measurement first = MeasureSpan(a, b, len[0], len[1]);
    Measurement latest = first;
    Measurement best = first;
    best.sum = first.sum - 1;
    const int rounds = st_.params.tightFit ? kTightSearchRounds : kSearchRounds;
    const int shrink = st_.params.searchShrinkShift;
    for (int round = 0; round < rounds; ++round) {
        if (latest.largest > st_.errorLimit) break;
        const int32_t sumAtStart = round == 0 ? first.sum : best.sum;
        for (int k = 0; k < 2; ++k) {
            if (step[k] == 0) continue;
            len[k] += step[k];
            int32_t trialSum = 0;
            if (len[0] < 0 || len[0] > limit || len[1] < 0 || len[1] > limit) {
                trialSum = best.sum + 1;
            } else {
                latest = MeasureSpan(a, b, len[0], len[1]);
                trialSum = latest.sum;
            }
            if (trialSum <= best.sum) {
                bestLen[0] = len[0];
                bestLen[1] = len[1];
                best = latest;
                best.sum = trialSum;
                len[k] += step[k];
            } else {
                step[k] = -step[k];
                if (step[k] > 0) step[k] >>= shrink;
                len[k] = bestLen[k] + step[k];
            }
        }
        if (step[0] == 0 && step[1] == 0) break;
        if (best.sum >= sumAtStart && latest.largest > st_.tolerance && st_.params.looseFit) break;
    }
    if (best.largest > st_.params.baseTolerance) {
        worst = best.worst;
        return false;
    }
    const IntPoint p1 = OffsetAlongDirection(t0_, Saturate16(bestLen[0]), At(st_[a]));
    const IntPoint p2 = OffsetAlongDirection(t3_, Saturate16(bestLen[1]), At(st_[b]));
    WritePoint(st_[a], p1, p2);
    return true;
}

void Fitter::WriteStraight(int32_t a, int32_t b) { WritePoint(st_[a], At(st_[a]), At(st_[b])); }

void Fitter::FitSpan(int32_t a, int32_t b) {
    // Ends of the pieces still to fit, the nearest last; each piece runs from `from` to the top.
    std::vector<int32_t> ends{b};
    int32_t from = a;
    while (!ends.empty()) {
        const int32_t to = ends.back();
        if (st_.StepsBetween(from, to) > st_.params.longestSpan) {
            const int32_t middle = st_.MiddleSample(from, to);
            st_[middle].type = kSplitAnchor;
            ends.push_back(middle);
            continue;
        }
        int32_t worst = from;
        if (FitCubic(from, to, worst)) {
            from = to;
            ends.pop_back();
            continue;
        }
        int32_t split = worst;
        if (split == from)
            split = st_.Next(from);
        else if (split == to)
            split = st_.Prev(to);
        if (split == to || split == from ||
            st_.StepsBetween(from, split) >= st_.StepsBetween(from, to)) {
            // Nothing left to split at: the span is drawn straight rather than left out.
            WriteStraight(from, to);
            from = to;
            ends.pop_back();
            continue;
        }
        st_[split].type = kSplitAnchor;
        ends.push_back(split);
    }
}

void Fitter::FitAnchors() {
    if (!st_.closed) {
        if (!IsAnchor(st_[0])) st_[0].type = static_cast<uint8_t>(AnchorKind::Corner);
        if (!IsAnchor(st_[st_.last()]))
            st_[st_.last()].type = static_cast<uint8_t>(AnchorKind::Corner);
    }
    const int32_t first = st_.FirstAnchor();
    if (st_.closed && !IsAnchor(st_[first]))
        st_[first].type = static_cast<uint8_t>(AnchorKind::Corner);
    if (st_.closed && st_.NextAnchor(first) == first) {
        // A loop needs two anchors to make two spans.
        st_[st_.MiddleSample(first, st_.Prev(first))].type =
            static_cast<uint8_t>(AnchorKind::Corner);
    }
    int32_t a = first;
    for (int32_t guard = st_.size(); guard >= 0; --guard) {
        const int32_t b = st_.NextAnchor(a);
        if (b == a) break;
        const bool straightKinds = [&] {
            const AnchorKind ka = KindOf(st_[a]), kb = KindOf(st_[b]);
            return (ka == AnchorKind::Corner || ka == AnchorKind::Tangent) &&
                   (kb == AnchorKind::Corner || kb == AnchorKind::Tangent);
        }();
        if (b == st_.Next(a) && straightKinds)
            WriteStraight(a, b);
        else
            FitSpan(a, b);
        a = b;
        if ((!st_.closed && a == st_.last()) || (st_.closed && a == first)) break;
    }
    WriteFinal(st_[a]);
}

PointType TypeOf(const CurveSample& s) {
    switch (KindOf(s)) {
        case AnchorKind::Tangent:
            return PointType::Tangent;
        case AnchorKind::Smooth:
            return PointType::Curve;
        default:
            return PointType::Corner;
    }
}

void Fitter::WritePoint(const CurveSample& s, IntPoint out, IntPoint nextIn) {
    PathPoint point{};
    point.type = TypeOf(s);
    point.work = s.width;
    point.pos = {s.x, s.y};
    point.in = havePending_ ? ToFontPoint(pendingIn_) : point.pos;
    point.out = ToFontPoint(out);
    pendingIn_ = nextIn;
    havePending_ = true;
    if (st_.closed && !haveFirst_) {
        first_ = point;
        haveFirst_ = true;
        return;
    }
    InsertPoint(path_, written_++, &point);
}

void Fitter::WriteFinal(const CurveSample& s) {
    if (st_.closed && haveFirst_) {
        first_.in = havePending_ ? ToFontPoint(pendingIn_) : first_.pos;
        InsertPoint(path_, 0, &first_);
        return;
    }
    PathPoint point{};
    point.type = TypeOf(s);
    point.work = s.width;
    point.pos = point.out = {s.x, s.y};
    point.in = havePending_ ? ToFontPoint(pendingIn_) : point.pos;
    InsertPoint(path_, written_++, &point);
}

/// Thinning and snapping, repeated while either changes something.
void CleanUp(SampleStroke& st) {
    for (int round = 0; round < kCleanUpRounds; ++round) {
        const bool thinned = ThinSamples(st) > 0;
        const bool snapped = SnapAlignedAnchors(st);
        if (!thinned && !snapped) break;
    }
}

}  // namespace

CurveFitParams LoadCurveFitParams(DataTableId id) {
    const auto bytes = LoadAppResource(ResourceType::Data, static_cast<int16_t>(id));
    if (!bytes || bytes->size() < kCurveFitParamsSize) Failure(Message::ResourceNotLoaded);
    ByteReader in(*bytes, Message::ResourceNotLoaded);
    CurveFitParams p{};
    for (int16_t* field :
         {&p.baseTolerance, &p.straightenPercent, &p.straightenLimit, &p.snapDistance,
          &p.closingDistance, &p.tangentReachDistance, &p.tangentReachSamples, &p.cornerAngle,
          &p.mergeDistance, &p.longestSpan, &p.shortestLine})
        *field = in.i16();
    for (uint8_t* field : {&p.searchShrinkShift, &p.unused, &p.midpointMerge, &p.runAndBumpFilters,
                           &p.tightFit, &p.looseFit, &p.chordLengthParameter, &p.promoteTangents})
        *field = in.u8();
    return p;
}

void ScaleCurveFitParams(CurveFitParams& p, int16_t numerator, int16_t denominator) {
    for (int16_t* field :
         {&p.baseTolerance, &p.straightenLimit, &p.snapDistance, &p.closingDistance,
          &p.tangentReachDistance, &p.mergeDistance, &p.shortestLine}) {
        if (denominator > 0 && denominator < numerator)
            *field = MulDivRound16(*field, numerator, denominator);
        *field = std::max<int16_t>(*field, 1);
    }
    ++p.baseTolerance;
    p.tangentReachSamples = std::max<int16_t>(p.tangentReachSamples, 1);
}

void FitStrokeAnchors(SampleStroke& stroke, MemHandle path) { Fitter(stroke, path).FitAnchors(); }

bool FitCurvesToSamples(MemHandle path, const CurveFitParams& params,
                        std::vector<CurveSample>& samples, int16_t tolerance, FitMode mode) {
    if (samples.size() < 2) return false;
    SampleStroke st;
    st.samples = std::move(samples);
    st.params = params;
    st.tolerance = std::max<int16_t>(tolerance, 1);
    st.errorLimit = static_cast<int16_t>((params.looseFit ? 2 : 4) * params.baseTolerance);
    st.runLength = static_cast<int16_t>(2 * params.shortestLine);
    struct GiveBack {
        SampleStroke& st;
        std::vector<CurveSample>& samples;
        ~GiveBack() { samples = std::move(st.samples); }
    } giveBack{st, samples};

    if (mode == FitMode::Pressure)
        st.variableWidth =
            std::ranges::any_of(st.samples, [](const CurveSample& s) { return s.width > 0; });
    if (st.variableWidth) {
        st.params.mergeDistance = Saturate16(2 * int64_t{st.params.mergeDistance});
        st.params.cornerAngle = Saturate16(int32_t{st.params.cornerAngle} + 10);
        st.params.promoteTangents = 0;
        st.params.chordLengthParameter = 1;
    }
    SettleStrokeEnds(st);
    if (st.closed) Handle<PathHeader>(path)->kind = ElementKind::ClosedPath;
    if (st.variableWidth) MarkWidthExtremes(st);
    if (mode == FitMode::FourNeighbourBoundary) RemoveStaircases(st);
    ClassifyCorners(st);
    if (st.params.runAndBumpFilters) MarkFlatExtremes(st);
    if (st.closed && st.size() > 2) st.samples.pop_back();
    if (st.params.runAndBumpFilters) StraightenRuns(st);
    if (!st.variableWidth) CleanUp(st);
    if (st.size() > 2) MergeCloseAnchors(st);
    if (st.params.promoteTangents) PromoteTangentAnchors(st);
    if (st.size() >= 2) FitStrokeAnchors(st, path);
    return st.variableWidth && PathPointCount(path) > 0;
}

bool FitCurvesToSamples(MemHandle path, const CurveFitParams& params, MemHandle samples,
                        int32_t& count, int16_t tolerance, FitMode mode) {
    const Handle<CurveSample> handle(samples);
    const auto available = static_cast<int32_t>(handle.count());
    const CurveSample* data = handle.get();
    std::vector<CurveSample> work(data, data + std::clamp(count, 0, available));
    bool widths = false;
    try {
        widths = FitCurvesToSamples(path, params, work, tolerance, mode);
    } catch (...) {
        count = static_cast<int32_t>(work.size());
        std::ranges::copy(work, handle.get());
        throw;
    }
    count = static_cast<int32_t>(work.size());
    std::ranges::copy(work, handle.get());
    return widths;
}

}  // namespace vm
