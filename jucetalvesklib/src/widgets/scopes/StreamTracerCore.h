#pragma once
// The data side of the stream feedback tracer: one history per stream (the last "seconds shown"
// of samples, always full), pulled from the feedback stream readers a whole number of pixel
// columns at a time, the scroll that the pull asks of the next render, and the one vertical
// mapping that the traces and the grid share. Message thread only; no drawing here.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "jucetalvesklib/src/widgets/streams/IFeedbackStreamRegistry.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class StreamTracerCore
{
public:
    struct Stream
    {
        std::shared_ptr<IFeedbackStreamReader> mSource;
        std::deque<float> mHistory;
        float mDefault = 0.f;
        bool mInvert = false;
        bool mVisible = true;
    };

    StreamTracerCore(size_t inStreamCount, float inSecondsShown);

    // Binds stream inIndex to a reader; a rate unlike the current one rebuilds every history.
    void Bind(size_t inIndex, std::shared_ptr<IFeedbackStreamReader> inSource);
    // New histories of floor(rate x seconds) samples, full of each stream's default value.
    void SetStreamRate(float inRate);
    // Pulls the samples every stream has, rounded down to whole columns of inWidth; returns the
    // number read per stream.
    uint32_t UpdateFromStreams(int inWidth);
    // The component became visible: the samples queued meanwhile are dropped at the next pull
    // and the trace restarts from the defaults.
    void OnShown(int inWidth);
    // Fills every history with its default and asks for a full recomputation.
    void ClearDisplayBuffers(int inWidth);
    // False (and nothing changes) for an index outside the streams.
    bool ShowStream(int inIndex, bool inVisible);

    // Samples per pixel column, at least 1.
    uint64_t SamplesPerColumn(int inWidth) const;
    // Height (from the bottom edge, y up) of a stream value: bipolar values -1..1 around the
    // middle, others 0..1 from the bottom padding; the grid uses the same mapping.
    static float ValueToY(float inValue, bool inBipolar, float inHeight, float inPaddingFraction);

    size_t GetStreamCount() const { return mStreams.size(); }
    const Stream& GetStream(size_t inIndex) const { return mStreams[inIndex]; }
    Stream& GetStream(size_t inIndex) { return mStreams[inIndex]; }
    float GetStreamRate() const { return mRate; }
    uint64_t GetScrollCount() const { return mScrollCount; }
    void SetScrollCount(uint64_t inCount) { mScrollCount = inCount; }
    bool IsDiscardPending() const { return mDiscardPending; }

private:
    std::vector<Stream> mStreams;
    float mSecondsShown = 3.f;
    float mRate = 0.f;
    uint64_t mScrollCount = 0;
    bool mDiscardPending = false;
    std::vector<float> mBuffer;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
