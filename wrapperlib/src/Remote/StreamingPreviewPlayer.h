#pragma once
// Plays an MP3 from a web address into the plug-in's output with a short fade in and out (the
// sound store's demo songs). The message thread opens the address and queues a stream; a
// read-ahead thread fetches the body, decodes it, resamples it to the host's rate and fills a
// lock-free ring; the audio thread only copies ready frames out of that ring and mixes them.
//
// The audio thread owns the playing stream. Streams change hands only through atomics: the
// message thread queues one (an older queued stream it gets back was never seen by the audio
// thread and is deleted at once); the audio thread takes it and hands the one it replaces, or a
// finished one, back through a small ring that ReleaseFinished empties. So a stream is deleted
// only once the audio thread has let it go, and a clean-up never reaches a newer stream.
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "basictools/platform/ProcessExit.h"
#include "wrapperlib/src/TalveskProcessor/SpscRing.h"

namespace Talvesk::WrapperLib
{
class PreviewStream;

class StreamingPreviewPlayer
{
public:
    static constexpr int kConnectionTimeoutMs = 5000;
    // Frames of 2 channels each stream reads ahead.
    static constexpr int kReadAheadFrames = 100000;
    static constexpr double kRampSeconds = 0.0005;
    // The rate streams are resampled to before Prepare tells the host's.
    static constexpr double kDefaultSampleRate = 48000.0;
    // A body larger than this is refused (logged) rather than held.
    static constexpr int64_t kMaxBodyBytes = int64_t{256} << 20;

    StreamingPreviewPlayer();
    ~StreamingPreviewPlayer();
    StreamingPreviewPlayer(const StreamingPreviewPlayer&) = delete;
    StreamingPreviewPlayer& operator=(const StreamingPreviewPlayer&) = delete;

    // Setup thread, audio stopped. The ramp's steps follow inSampleRate; streams queued later
    // are resampled to it.
    void Prepare(int inMaxBlockSize, double inSampleRate);
    // Message thread. True: opens the stored address and queues its stream; a failure, or
    // false, fades out what plays.
    void SetPlaying(bool inPlay);
    // Message thread. A new address plays at once while the player is active.
    void SetUrl(const std::string& inUrl);
    const std::string& GetUrl() const { return mUrl; }

    // Audio thread: adds the preview to the output channels. Never allocates, locks or waits.
    void Render(float* const* ioChannels, int inChannelCount, int inFrameCount) noexcept;
    // True while a stream is queued or playing (Render has work).
    bool NeedsRender() const noexcept;

    // Message thread (timer 4): deletes the streams the audio thread let go. False once nothing
    // is left to release and nothing plays: the caller's timer can stop.
    bool ReleaseFinished();

    bool IsActive() const { return mActive.load(std::memory_order_acquire); }
    // The gain of the last rendered block (tests and the benchmark read it).
    float GetCurrentGain() const { return mCurrentGainSeen.load(std::memory_order_relaxed); }
    int GetStepsPerRamp() const { return mStepsPerRamp; }
    // Message thread: frames the queued stream holds ready (-1 when none is queued or its body
    // could not be read), so that a caller can wait for the network before the first block.
    int64_t GetQueuedReadyFrames() const;
    // Streams alive (queued, playing or waiting for release).
    int GetStreamCount() const { return mStreamCount.load(std::memory_order_acquire); }

private:
    void Queue(std::unique_ptr<PreviewStream> inStream);
    void DeleteStream(PreviewStream* inStream);
    juce::TimeSliceThread& ThreadFor(int inIndex);
    void StartRamp(float inTarget) noexcept;
    float AdvanceRamp() noexcept;

    juce::TimeSliceThread mStreamingThread{"Streaming Thread"};
    juce::TimeSliceThread mTempThread{"Streaming Temp Thread"};
    // The thread slot the playing stream reads ahead on; a new stream takes the other one.
    std::atomic<int> mPlayingThread{0};

    std::atomic<PreviewStream*> mQueued{nullptr};
    PreviewStream* mCurrent = nullptr; // audio thread
    SpscRing<PreviewStream*, 8> mReleased;
    std::atomic<int> mStreamCount{0};

    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mActive{false};
    std::atomic<bool> mFinished{false};

    juce::AudioBuffer<float> mMix;
    juce::MP3AudioFormat mFormat;
    std::string mUrl;

    float mCurrentGain = 0.f;
    float mTargetGain = 0.f;
    int32_t mRemainingSteps = 0;
    float mStepSize = 0.f;
    int32_t mStepsPerRamp = 0;
    std::atomic<float> mCurrentGainSeen{0.f};

    int32_t mBlockSize = 0;
    double mSampleRate = 0.0;
    // The process exits: the read-ahead threads end after the slice they run.
    Platform::ExitStop mExitStop{
        [this]
        {
            mStreamingThread.signalThreadShouldExit();
            mTempThread.signalThreadShouldExit();
            Platform::WaitForStopWithinBound(
                [this]
                { return !mStreamingThread.isThreadRunning() && !mTempThread.isThreadRunning(); });
        }};
};
} // namespace Talvesk::WrapperLib
