#pragma once
// What a long run leaves behind on one output channel, gathered block by block as it is
// rendered: the first non-finite frame, the denormals, the peak and the level of consecutive
// windows (to tell a signal that keeps growing from one that is merely loud). Free of GoogleTest
// so that benchmarks can watch their renders the same way; the verdict is in
// testsupport/gtest/SoakRunner.h. Feeding grows the list of window levels: not for the audio
// thread.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace Talvesk::Test
{
class SoakProbe
{
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    SoakProbe() = default;
    // inWindowFrames: frames per level window (0: no levels kept).
    explicit SoakProbe(size_t inWindowFrames) : mWindowFrames(inWindowFrames) {}

    void Feed(std::span<const float> inBlock)
    {
        for (const float sample : inBlock)
        {
            if (!std::isfinite(sample))
            {
                if (mFirstNonFinite == kNone)
                    mFirstNonFinite = mFrames;
            }
            else
            {
                if (std::fpclassify(sample) == FP_SUBNORMAL)
                    ++mDenormals;
                const double x = sample;
                mPeak = std::max(mPeak, std::fabs(x));
                mWindowSum += x * x;
            }
            ++mFrames;
            if (mWindowFrames != 0 && ++mWindowFill == mWindowFrames)
            {
                mLevels.push_back(std::sqrt(mWindowSum / static_cast<double>(mWindowFrames)));
                mWindowSum = 0.0;
                mWindowFill = 0;
            }
        }
    }

    size_t Frames() const { return mFrames; }
    // Frame of the first NaN or infinity, kNone when every sample was finite.
    size_t FirstNonFinite() const { return mFirstNonFinite; }
    bool AllFinite() const { return mFirstNonFinite == kNone; }
    size_t Denormals() const { return mDenormals; }
    // Largest magnitude among the finite samples.
    double Peak() const { return mPeak; }
    size_t WindowFrames() const { return mWindowFrames; }
    // RMS of every completed window, in order (non-finite samples count as silence).
    std::span<const double> Levels() const { return mLevels; }

private:
    size_t mWindowFrames = 0;
    size_t mFrames = 0;
    size_t mFirstNonFinite = kNone;
    size_t mDenormals = 0;
    double mPeak = 0.0;
    double mWindowSum = 0.0;
    size_t mWindowFill = 0;
    std::vector<double> mLevels;
};
} // namespace Talvesk::Test
