/*
 * Turns stream samples into smoothed dB levels per display point and works out the grid drawn with
 * them. SetSampleRate is the root of the derived state: it sizes the FFT, window, hop and stream
 * buffers, then ComputeFrequencyGrid fills the per-point tables from them. Pull gathers samples
 * per stream and hands a full frame of a displayed stream to AnalyseFrame or DecaySilentFrame. The
 * streams share one set of FFT buffers, so frames are handled one after another. SetSettings only
 * stores its values, some of which are read directly while drawing or analysing, so SetSampleRate
 * has to follow it at once.
 */
#include "jucetalvesklib/src/widgets/spectrum/SpectrumAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Whole units only, by integer division: 100 gives "100Hz" and 10000 gives "10kHz".
std::string FrequencyText(int64_t inHz)
{
    return inHz >= 1000 ? std::to_string(inHz / 1000) + "kHz" : std::to_string(inHz) + "Hz";
}
} // namespace

// The configuration code does not call this itself, yet it divides by n - 1 and AnalyseFrame
// indexes bin N/2 - 1, so settings must pass here first. A negative overlap factor means unset and
// passes.
std::optional<std::string> SpectrumSettings::Check() const
{
    // 0 passes a power-of-two test and 1 is 2^0; neither makes a transform.
    if (mWindowSize < 2)
        return std::string("Parameter window-size-samples must be at least 2.");
    // Below 1 the hop would exceed the window (its overlap length underflows); above the window
    // length it would be 0 samples, and no frame would ever end.
    if (mOverlapFactor >= 0.0f &&
        (mOverlapFactor < 1.0f || static_cast<double>(mOverlapFactor) > double(mWindowSize)))
        return std::string("Parameter overlap-factor must be between 1 and window-size-samples.");
    return std::nullopt;
}

// At least one stream exists even for a count of 0, so GetStream(0) is valid.
SpectrumAnalysis::SpectrumAnalysis(size_t inStreamCount) : mStreams(std::max<size_t>(inStreamCount, 1))
{
}

// Reads log2 from the float's exponent bits and approximates log10(1 + m) for the mantissa with a
// cubic. The cubic gives 0 at m = 0 and 0.30103 at m = 1, so the curve has no jump between
// octaves. For 1000 the exponent is 9 and m is 0.953, giving 2.70927 + 0.29077, about 3.00004. The
// sign bit is ignored, and 0 gives about -38.2 instead of minus infinity.
float SpectrumAnalysis::FastLog10(float inValue)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &inValue, sizeof(bits));
    const auto exponent = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFFu) - 127);
    const float m = static_cast<float>(bits & 0x7FFFFFu) * (1.0f / 8388608.0f);
    return ((0.049381733f * m - 0.18264623f) * m + 0.4342945f) * m + 0.30103f * exponent;
}

void SpectrumAnalysis::SetNumPoints(size_t inPoints)
{
    mPoints = inPoints;
    for (Stream& stream : mStreams)
    {
        stream.mLevels.assign(inPoints, kSilentDb);
        stream.mSmoothed.assign(inPoints, 0.0f);
    }
    // Rebuilds the point tables. Before the first rate mSampleRate is 0 and this returns at once;
    // the later SetSampleRate call then picks up mPoints.
    SetSampleRate(mSampleRate);
}

// Clears only the smoothing state; the levels keep their last values until the next frame. An
// index out of range is ignored.
void SpectrumAnalysis::ResetSmoothing(size_t inStream)
{
    if (inStream < mStreams.size())
        std::fill(mStreams[inStream].mSmoothed.begin(), mStreams[inStream].mSmoothed.end(), 0.0f);
}

void SpectrumAnalysis::SetSampleRate(float inRate)
{
    // Written as a negated comparison so that NaN is turned away as well.
    if (!(inRate > 0.0f))
        return;
    uint64_t n = mSettings.mWindowSize;
    if (mSettings.mWindowFollowsRate)
    {
        // Rounding to whole octaves keeps the length a power-of-two multiple: 96000 / 44100 is
        // 1.12 octaves, so x2, and 192000 is 2.12, so x4. Rates below 44.1 kHz keep the base
        // length.
        const double octaves = std::round(std::log2(double(inRate) / 44100.0));
        n *= static_cast<uint64_t>(std::max(1.0, std::exp2(octaves)));
    }
    mFft.SetSize(n);
    if (!mFft.IsSized())
        return; // refused at creation; never half-configured
    mSampleRate = inRate;
    mN = n;
    mFftInput.assign(n, 0.0f);
    // N/2 + 1 complex bins, stored as real and imaginary pairs, take N + 2 floats.
    mFftOutput.assign(n + 2, 0.0f);

    mWindow.resize(n);
    double sum = 0.0;
    for (uint64_t i = 0; i < n; ++i)
    {
        mWindow[i] = static_cast<float>(0.5 - 0.5 * std::cos(double(i) * kTwoPi / double(n - 1)));
        sum += double(mWindow[i]);
    }
    // Undoes the level lost to the window. The Hann values sum to (n - 1) / 2, so the gain is just
    // above 2; a sum of 0 falls back to 1.
    mWindowGain = sum > 0.0 ? static_cast<float>(double(n) / sum) : 1.0f;

    // The overlap factor wins over the hop time, and half a window is the default. With n = 16384
    // a factor of 4 gives a hop of 4096; 20 ms at 48 kHz gives about 960.
    uint64_t hop = n / 2;
    if (mSettings.mOverlapFactor >= 0.0f)
        hop = mSettings.mOverlapFactor > 0.0f
                  ? static_cast<uint64_t>(double(n) / double(mSettings.mOverlapFactor))
                  : n;
    else if (mSettings.mHopMs >= 0.0f)
        hop = std::min<uint64_t>(
            n, static_cast<uint64_t>(double(mSettings.mHopMs) * 0.001 * double(inRate)));
    // A hop of 0 would never finish a frame; one above N would underflow the overlap.
    mHop = std::clamp<uint64_t>(hop, 1, n);

    for (Stream& stream : mStreams)
    {
        // Samples of the old length or rate make no frame of the new one.
        stream.mAccumulation.assign(2 * n, 0.0f);
        stream.mOverlap.assign(n - mHop, 0.0f);
        stream.mFill = 0;
        stream.mSmoothed.resize(mPoints, 0.0f);
        stream.mLevels.resize(mPoints, kSilentDb);
    }
    // Runs last because it needs the new rate, length and hop.
    ComputeFrequencyGrid();
}

void SpectrumAnalysis::ComputeFrequencyGrid()
{
    // The coefficient follows the real hop: with "hop-size-ms" unset the frames still come
    // every hop samples.
    const double hopMs = double(mHop) * 1000.0 / double(mSampleRate);
    const double average = double(mSettings.mTimeAverageMs);
    // Chosen so that after mTimeAverageMs of frames e^-2.2, about 11 %, of an old value is left. A
    // time of 0 gives 1, which means no smoothing.
    mAlpha = average > 0.0 ? static_cast<float>(1.0 - std::exp(-2.2 / (average / hopMs))) : 1.0f;

    const auto bins = static_cast<float>(mN / 2);
    mBinWidth = mSampleRate * 0.5f / bins;
    // Keeps the top a little below half the sample rate: at 44.1 kHz with 16384 samples a bin is
    // 2.69 Hz wide, so the limit is 22050 - 3 = 22047 Hz.
    const float limit = mSampleRate * 0.5f - std::ceil(mBinWidth);
    mTop = std::min(mSettings.mMaxFrequency, limit);
    // At least 1 Hz, since the log axis takes the logarithm of the bottom and divides by it.
    mBottom = std::max(mSettings.mMinFrequency, 1.0f);
    mPointFrequencies.assign(mPoints, 0.0f);
    mPeaks.assign(mPoints, 0.0f);
    mTiltGains.assign(mPoints, 1.0f);
    mMagnitudes.assign(mN / 2 + 1, 0.0f);

    const bool log = mSettings.mLogAxis;
    if (mPoints > 0)
    {
        // The first point sits on the bottom and the last on the top, so there are points - 1
        // steps. Three points from 100 to 10000 Hz on a log axis get a ratio of 10: 100, 1000,
        // 10000. A single point uses 1 to avoid a division by 0.
        const double span = mPoints > 1 ? double(mPoints - 1) : 1.0;
        const double ratio =
            std::pow(10.0, (std::log10(double(mTop)) - std::log10(double(mBottom))) / span);
        const double step = (double(mTop) - double(mBottom)) / span;
        double f = mBottom;
        for (size_t i = 0; i < mPoints; ++i)
        {
            mPointFrequencies[i] = static_cast<float>(f);
            f = log ? f * ratio : double(mBottom) + step * double(i + 1);
        }
    }
    ComputeBoundaries(limit);
    // Needs the point frequencies filled above. The factor 0.05 turns dB into a power of ten: 3 dB
    // per octave gives the point one octave above the centre 10^0.15, about 1.41.
    if (mSettings.mTiltAmount != 0.0f)
        for (size_t i = 0; i < mPoints; ++i)
            mTiltGains[i] = static_cast<float>(
                std::pow(10.0, double(mSettings.mTiltAmount) * 0.05 *
                                   std::log2(double(mPointFrequencies[i]) /
                                             double(mSettings.mTiltCentre))));
    mGridLines.clear();
    mLabels.clear();
    if (log)
        ComputeLogGrid();
    else
        ComputeLinearGrid();
}

// Fills points + 1 edges, so that point i covers the range from edge i to edge i + 1. Linear
// example: three points at 100, 200 and 300 Hz have h = 50 and edges 50, 150, 250 and 350.
void SpectrumAnalysis::ComputeBoundaries(float inLimit)
{
    const size_t points = mPoints;
    mBoundaries.assign(points + 1, 0.0f);
    if (points == 0)
        return;
    const bool log = mSettings.mLogAxis;
    const double top = mTop;
    const double bottom = mBottom;
    double h = 0.0;
    double start = 0.0;
    double end = 0.0;
    if (log)
    {
        // Half a point's share of the range, in decades, so the outer edges lie beyond the bottom
        // and top by a constant ratio.
        h = double(FastLog10(mTop * (1.0f / mBottom))) / double(points) * 0.5;
        start = bottom / std::pow(10.0, h);
        end = top * std::pow(10.0, h);
    }
    else
    {
        h = points > 1 ? (top - bottom) / double(points - 1) * 0.5 : 0.0;
        start = bottom - h;
        end = top + h;
    }
    size_t first = 0;
    size_t last = points;
    if (start < 0.0)
    {
        // The lowest edge is pinned to 0 Hz and the even spacing restarts at the edge between the
        // first two points. With bottom 1 and h = 50 the edges begin 0, 51.
        mBoundaries[0] = 0.0f;
        start = bottom + h;
        first = 1;
    }
    if (end > double(inLimit))
    {
        // The same at the upper end: the last edge is pinned to the limit and the spacing ends one
        // edge earlier. This keeps the last point's range within the bins.
        mBoundaries[points] = inLimit;
        end = log ? top / std::pow(10.0, h) : top - h;
        last = points - 1;
    }
    if (last < first)
        return;
    const size_t steps = last - first;
    for (size_t j = 0; j <= steps; ++j)
    {
        // With a single edge left to fill steps is 0, and t = 0 writes start instead of dividing 0
        // by 0.
        const double t = steps > 0 ? double(j) / double(steps) : 0.0;
        mBoundaries[first + j] = static_cast<float>(
            log ? start * std::pow(end / start, t) : start + (end - start) * t);
    }
}

void SpectrumAnalysis::ComputeLogGrid()
{
    const float decades = FastLog10(mTop * (1.0f / mBottom));
    // Also stops on NaN. One point has no width to place lines on, and scale would be 0.
    if (!(decades > 0.0f) || mPoints < 2)
        return;
    const float scale = static_cast<float>(mPoints - 1) / decades;
    const float offset = FastLog10(1.0f / mBottom);
    // Maps the bottom to about 0 and the top to about points - 1, with the same logarithm
    // FrequencyToPosition uses, so lines and cursor positions agree.
    const auto position = [&](double inHz)
    { return (FastLog10(static_cast<float>(inHz)) + offset) * scale; };
    for (const int64_t hz : {100, 1000, 10000})
        mLabels.push_back({position(double(hz)), FrequencyText(hz)});

    const double count = std::floor((double(mTop) - 10000.0) * 0.0001) -
                         std::ceil((double(mBottom) - 10.0) * 0.1) + 27.0;
    // The first multiple of ten above the bottom; the small addend moves an exact multiple on, so
    // 20 Hz starts at 30.
    auto e = static_cast<int64_t>(10.0 * std::ceil(double(mBottom) * 0.1 + 0.000001));
    int64_t c = 100;
    int64_t d = 10;
    // Here e is the line's frequency, d its step and c the next labelled decade. From 30 the lines
    // run 40 to 90; at 100 e jumps to 200 and the step becomes 100.
    for (int64_t n = 0; n < static_cast<int64_t>(count); ++n)
    {
        // A labelled frequency gets no line: the decade moves on instead.
        if (e >= c)
        {
            e = 2 * c;
            c *= 10;
            d *= 10;
        }
        // The leading digit. Lines at 8 and 9 times a decade sit just left of the next label, so
        // they are marked to leave room for its text.
        const int64_t digit = e / d;
        mGridLines.push_back({position(double(e)), digit == 8 || digit == 9 ? 1 : 0});
        e += d;
    }
}

void SpectrumAnalysis::ComputeLinearGrid()
{
    if (!(mTop > mBottom))
        return;
    const double perHz = double(mPoints) / (double(mTop) - double(mBottom));
    // Counts whole kilohertz in the range. From 1 to 22047 Hz there are 22, which gives 4 labels
    // (5, 10, 15 and 20 kHz) and 18 lines.
    const double kilohertz = std::floor(double(mTop) * 0.001) - std::floor(double(mBottom) * 0.001);
    const auto labels = static_cast<int64_t>(std::floor(kilohertz * 0.2));
    for (int64_t j = 1; j <= labels; ++j)
        mLabels.push_back({static_cast<float>((double(5000 * j) - double(mBottom)) * perHz),
                           std::to_string(5 * j) + "kHz"});
    const auto lines = static_cast<int64_t>(kilohertz) - labels;
    double v = 1000.0;
    for (int64_t n = 0; n < lines; ++n)
    {
        mGridLines.push_back({static_cast<float>((v - double(mBottom)) * perHz), 0});
        const double next = v + 1000.0;
        // Multiples of 5 kHz carry a label and get no line: after 4000 the next value would be
        // 5000, so v becomes 6000.
        v = std::fmod(next * 0.001, 5.0) >= 0.5 ? next : v + 2000.0;
    }
}

float SpectrumAnalysis::FrequencyToPosition(float inFrequency) const
{
    // The range and point count are meaningful only after configuration, and a single point has no
    // span, so both cases answer 0.
    if (!IsConfigured() || mPoints < 2)
        return 0.0f;
    const auto span = static_cast<float>(mPoints - 1);
    if (!mSettings.mLogAxis)
        return mTop > mBottom ? (inFrequency - mBottom) / (mTop - mBottom) * span : 0.0f;
    const float decades = FastLog10(mTop * (1.0f / mBottom));
    return decades > 0.0f ? FastLog10(inFrequency * (1.0f / mBottom)) / decades * span : 0.0f;
}

bool SpectrumAnalysis::Pull()
{
    if (!IsConfigured())
        return false; // nothing sized yet: the samples wait in the ring
    bool completed = false;
    for (size_t k = 0; k < mStreams.size(); ++k)
    {
        Stream& stream = mStreams[k];
        if (!stream.mReader)
            continue;
        for (;;)
        {
            const uint32_t available = stream.mReader->GetAvailable();
            if (available == 0)
                break;
            // Never reads past the end of the current frame, so a frame is handled as soon as it
            // is full and the rest waits for the next turn of the loop.
            const auto wanted =
                static_cast<uint32_t>(std::min<uint64_t>(available, mN - stream.mFill));
            const uint32_t got =
                stream.mReader->Read(stream.mAccumulation.data() + stream.mFill, wanted);
            if (got == 0)
                break;
            stream.mFill += got;
            if (stream.mFill < mN)
                continue;
            float* samples = stream.mAccumulation.data();
            // Saved before the window is applied, because the loop below multiplies the samples in
            // place and the next frame needs the raw values.
            std::copy(samples + mHop, samples + mN, stream.mOverlap.begin());
            float sum = 0.0f;
            for (uint64_t i = 0; i < mN; ++i)
            {
                samples[i] *= mWindow[i];
                sum += samples[i];
            }
            // A frame with a NaN or infinity is treated as silent: it never reaches the levels.
            if (sum != 0.0f && std::isfinite(sum) && stream.mDisplayed)
            {
                std::copy(samples, samples + mN, mFftInput.begin());
                AnalyseFrame(k);
                stream.mHasData = true;
            }
            else if (stream.mDisplayed)
                DecaySilentFrame(stream);
            std::copy(stream.mOverlap.begin(), stream.mOverlap.end(), samples);
            // Leaves N - hop samples in place, so with N = 16384 and a hop of 4096 the next frame
            // needs only 4096 new ones.
            stream.mFill -= mHop;
            std::fill(stream.mAccumulation.begin() + static_cast<std::ptrdiff_t>(mN),
                      stream.mAccumulation.end(), 0.0f);
            completed = true;
        }
        stream.mFill %= mN;
    }
    return completed;
}

void SpectrumAnalysis::DecaySilentFrame(Stream& ioStream) const
{
    bool any = false;
    for (size_t i = 0; i < ioStream.mSmoothed.size(); ++i)
    {
        ioStream.mSmoothed[i] *= 1.0f - mAlpha;
        const float s = ioStream.mSmoothed[i];
        ioStream.mLevels[i] = s > 0.0f ? 20.0f * std::log10(s) : kSilentDb;
        any = any || ioStream.mLevels[i] > kSilentDb;
    }
    ioStream.mHasData = any;
}

void SpectrumAnalysis::AnalyseFrame(size_t inStream)
{
    if (inStream >= mStreams.size() || !mFft.Forward(mFftInput.data(), mFftOutput.data()))
        return;
    const uint64_t half = mN / 2;
    for (uint64_t b = 0; b <= half; ++b)
        mMagnitudes[b] = std::hypot(mFftOutput[2 * b], mFftOutput[2 * b + 1]);

    // The lower neighbour stops at N/2 - 1 so that i + 1 stays a valid bin; for bin N/2 itself the
    // fraction is then 1.
    const auto lastLow = static_cast<double>(half - 1);
    const auto interpolate = [&](double inBin)
    {
        const double bin = std::clamp(inBin, 0.0, double(half));
        const double low = std::min(std::trunc(bin), lastLow);
        const auto i = static_cast<size_t>(low);
        return double(mMagnitudes[i]) + double(mMagnitudes[i + 1] - mMagnitudes[i]) * (bin - low);
    };
    const bool tilt = mSettings.mTiltAmount != 0.0f;
    for (size_t i = 0; i < mPoints; ++i)
    {
        // Edges as fractional bins. From 10.3 to 13.8 the peak is the largest of the two
        // interpolated ends and bins 11, 12 and 13. From 10.3 to 10.6 no whole bin lies between,
        // so the interpolated ends alone decide, which keeps closely spaced low points smooth.
        const double c = double(mBoundaries[i]) / double(mBinWidth);
        const double e = double(mBoundaries[i + 1]) / double(mBinWidth);
        double peak = std::max(interpolate(c), interpolate(e));
        const auto lo = static_cast<uint64_t>(std::clamp(std::trunc(c), 0.0, lastLow));
        const auto hi = static_cast<uint64_t>(std::clamp(std::trunc(e), 0.0, double(half)));
        for (uint64_t b = lo + 1; b <= hi; ++b)
            peak = std::max(peak, double(mMagnitudes[b]));
        mPeaks[i] = static_cast<float>(tilt ? peak * double(mTiltGains[i]) : peak);
    }
    // Makes a sine of amplitude 1 centred on a bin read about 0 dB: its magnitude is half the
    // window's sum, and the gain divided by N/2 cancels that.
    const float scale = mWindowGain / static_cast<float>(half);
    Stream& stream = mStreams[inStream];
    for (size_t i = 0; i < mPoints; ++i)
    {
        float& s = stream.mSmoothed[i];
        // Moves the value by mAlpha of the distance to the new peak: with 0.5 and a steady peak of
        // 1 it goes 0, 0.5, 0.75.
        s += (scale * mPeaks[i] - s) * mAlpha;
        stream.mLevels[i] = s > 0.0f ? 20.0f * std::log10(s) : kSilentDb;
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
