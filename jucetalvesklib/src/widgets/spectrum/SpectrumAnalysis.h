#pragma once
// The numerical half of the spectrum views: feedback-stream samples cut into overlapping
// Hann-windowed frames, one unscaled real FFT per frame, the bins mapped onto one value per
// display point (the peak of the bins between the point's two boundary frequencies), an
// optional tilt, exponential smoothing over time and a level in dB per point; and the frequency
// grid (point and boundary frequencies, grid lines, labels) the views draw with.
//
// Message thread only; nothing is sized before the first positive sample rate. Buffers are
// resized on configuration and reused for every frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/spectrum/RealFft.h"
#include "jucetalvesklib/src/widgets/streams/IFeedbackStreamRegistry.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
struct SpectrumSettings
{
    uint64_t mWindowSize = 16384;    // FFT length at 44.1 kHz
    bool mWindowFollowsRate = false; // x2 at 88.2/96 kHz, x4 at 176.4/192 kHz
    float mOverlapFactor = -1.0f;    // frames per window length; negative: unset
    float mHopMs = -1.0f;            // hop between frames; negative: unset
    float mTimeAverageMs = 70.0f;
    float mMinFrequency = 1.0f;
    float mMaxFrequency = 22050.0f;
    bool mLogAxis = true;
    float mTiltAmount = 0.0f; // dB per octave
    float mTiltCentre = 1000.0f;

    // What makes a configuration unusable, as the tail of a creation error ("Parameter ...");
    // none when it is usable.
    std::optional<std::string> Check() const;
};

struct SpectrumGridLine
{
    float mX = 0.0f;       // display points from the left
    int mClearance = 0;    // 1: stops short of the label row
};

struct SpectrumLabel
{
    float mX = 0.0f;
    std::string mText;
};

class SpectrumAnalysis
{
public:
    static constexpr float kSilentDb = -300.0f;

    struct Stream
    {
        std::shared_ptr<IFeedbackStreamReader> mReader;
        uint64_t mFill = 0;
        std::vector<float> mAccumulation; // 2N, the first N used
        std::vector<float> mOverlap;      // N - hop
        std::vector<float> mSmoothed;     // per point, linear
        std::vector<float> mLevels;       // per point, dB
        bool mDisplayed = true;
        bool mHasData = false;
    };

    explicit SpectrumAnalysis(size_t inStreamCount);

    // Takes effect at the next SetSampleRate.
    void SetSettings(const SpectrumSettings& inSettings) { mSettings = inSettings; }
    const SpectrumSettings& GetSettings() const { return mSettings; }
    // Display points: levels back to -300 dB, smoothing from 0; then a reconfiguration at the
    // current rate.
    void SetNumPoints(size_t inPoints);
    // Reconfigures everything for the rate; a rate that is not positive changes nothing.
    void SetSampleRate(float inRate);
    // Drains every stream's reader; true when at least one frame completed.
    bool Pull();
    // Analyses the frame in the FFT input buffer for stream inStream.
    void AnalyseFrame(size_t inStream);
    // Restarts a stream's smoothing from zero (a hidden stream shown again).
    void ResetSmoothing(size_t inStream);
    // 0 .. points - 1 on the configured axis.
    float FrequencyToPosition(float inFrequency) const;

    static float FastLog10(float inValue);

    size_t GetStreamCount() const { return mStreams.size(); }
    Stream& GetStream(size_t inIndex) { return mStreams.at(inIndex); }
    const Stream& GetStream(size_t inIndex) const { return mStreams.at(inIndex); }
    size_t GetNumPoints() const { return mPoints; }
    float GetSampleRate() const { return mSampleRate; }
    uint64_t GetWindowLength() const { return mN; }
    uint64_t GetHop() const { return mHop; }
    float GetWindowGain() const { return mWindowGain; }
    const std::vector<float>& GetWindow() const { return mWindow; }
    float GetBinWidth() const { return mBinWidth; }
    float GetAlpha() const { return mAlpha; }
    float GetTopFrequency() const { return mTop; }
    float GetBottomFrequency() const { return mBottom; }
    bool IsConfigured() const { return mSampleRate > 0.0f; }
    const std::vector<float>& GetPointFrequencies() const { return mPointFrequencies; }
    const std::vector<float>& GetBoundaryFrequencies() const { return mBoundaries; }
    const std::vector<float>& GetTiltGains() const { return mTiltGains; }
    const std::vector<float>& GetPeaks() const { return mPeaks; }
    const std::vector<float>& GetMagnitudes() const { return mMagnitudes; }
    const std::vector<SpectrumGridLine>& GetGridLines() const { return mGridLines; }
    const std::vector<SpectrumLabel>& GetLabels() const { return mLabels; }
    // The FFT input of the next AnalyseFrame (N floats).
    std::vector<float>& GetFftInput() { return mFftInput; }

private:
    void ComputeFrequencyGrid();
    void ComputeBoundaries(float inLimit);
    void ComputeLogGrid();
    void ComputeLinearGrid();
    void DecaySilentFrame(Stream& ioStream) const;

    SpectrumSettings mSettings;
    std::vector<Stream> mStreams;
    size_t mPoints = 0;
    float mSampleRate = 0.0f;
    uint64_t mN = 16384;
    uint64_t mHop = 8192;
    std::vector<float> mWindow;
    float mWindowGain = 1.0f;
    FftBuffers mFft;
    std::vector<float> mFftInput;
    std::vector<float> mFftOutput;
    std::vector<float> mMagnitudes; // bins 0 .. N/2
    float mBinWidth = 0.0f;
    float mAlpha = 1.0f;
    float mTop = 0.0f;
    float mBottom = 1.0f;
    std::vector<float> mPointFrequencies;
    std::vector<float> mBoundaries;
    std::vector<float> mPeaks;
    std::vector<float> mTiltGains;
    std::vector<SpectrumGridLine> mGridLines;
    std::vector<SpectrumLabel> mLabels;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
