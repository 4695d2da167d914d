/*
 * Plays a preview fetched from a web address. SetPlaying opens and checks the connection, then
 * Queue registers a PreviewStream on one of two read-ahead threads and publishes it in mQueued. In
 * its time slices the stream gathers the whole body, opens a reader on it, then decodes and
 * resamples it in chunks into its ring. Render takes the queued stream, moves the gain one ramp
 * step per call and mixes what Pull delivers. A replaced or faded-out stream goes into mReleased
 * and stays there until ReleaseFinished or the destructor deletes it.
 */
#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kWebLog = "web";
// Frames decoded per time slice.
constexpr int kDecodeChunk = 2048;
constexpr int kDownloadChunk = 64 * 1024;
} // namespace

// One stream: the body is fetched and decoded on a read-ahead thread into a single-producer
// single-consumer ring of stereo frames that the audio thread reads.
class PreviewStream : public juce::TimeSliceClient
{
public:
    PreviewStream(std::unique_ptr<juce::InputStream> inBody, std::string inUrl, int inStatus,
                  juce::AudioFormat& inFormat, double inSampleRate, int inThread)
        : mBody(std::move(inBody)), mUrl(std::move(inUrl)), mStatus(inStatus), mFormat(inFormat),
          mSampleRate(inSampleRate), mThread(inThread),
          mRing(static_cast<size_t>(kRingFrames) * 2, 0.f), mDecoded(2, kDecodeChunk)
    {
    }

    int GetThread() const { return mThread; }
    int64_t ReadyFrames() const
    {
        return mWrite.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire);
    }
    // Everything decoded: no more frames will come.
    bool IsComplete() const { return mComplete.load(std::memory_order_acquire); }
    bool HasFailed() const { return mFailed.load(std::memory_order_acquire); }

    // Audio thread: up to inFrames frames; the rest of both channels is silence.
    void Pull(float* outLeft, float* outRight, int inFrames) noexcept
    {
        // Acquire pairs with the release store at the end of Decode, so the samples mWrite counts
        // are visible before they are copied. mRead is this side's own counter and needs no
        // ordering.
        const int64_t write = mWrite.load(std::memory_order_acquire);
        const int64_t read = mRead.load(std::memory_order_relaxed);
        // With 300 frames ready and 512 asked for, 300 are copied and the other 212 are zeroed
        // below.
        const int available = static_cast<int>(std::min<int64_t>(write - read, inFrames));
        for (int i = 0; i < available; ++i)
        {
            const size_t at = static_cast<size_t>((read + i) % kRingFrames) * 2;
            outLeft[i] = mRing[at];
            outRight[i] = mRing[at + 1];
        }
        std::fill(outLeft + available, outLeft + inFrames, 0.f);
        std::fill(outRight + available, outRight + inFrames, 0.f);
        // Published only after the copy: from here on Decode may overwrite these frames.
        mRead.store(read + available, std::memory_order_release);
    }

    // The result is the wait in milliseconds before the next slice: 0 asks for one as soon as
    // possible, 200 lets a failed or finished stream idle until DeleteStream removes it. mBody
    // doubles as the state: while it is set the stream downloads, once it is reset it decodes.
    int useTimeSlice() override
    {
        if (mFailed.load(std::memory_order_relaxed) || mEnded)
            return 200;
        if (mBody)
            return Download();
        return Decode();
    }

private:
    // The ring holds this many frames; one stays free so that full and empty differ.
    static constexpr int kRingFrames = StreamingPreviewPlayer::kReadAheadFrames + 1;

    int Download()
    {
        // The decoder seeks back and forth: the body is held whole before decoding starts.
        char chunk[kDownloadChunk];
        const int got = mBody->read(chunk, kDownloadChunk);
        if (got > 0)
        {
            // Tested before the append, so mBytes never grows beyond the limit.
            if (static_cast<int64_t>(mBytes.getSize()) + got >
                StreamingPreviewPlayer::kMaxBodyBytes)
            {
                mBody.reset();
                mFailed.store(true, std::memory_order_release);
                TLOG(kWebLog, eLogError,
                     "Audio stream from url " << mUrl << " is larger than "
                                              << StreamingPreviewPlayer::kMaxBodyBytes << " bytes");
                return 200;
            }
            mBytes.append(chunk, static_cast<size_t>(got));
        }
        // A read that brings nothing, or one that reaches the end of the body, goes on to open the
        // reader on what has arrived; otherwise the next slice fetches more.
        if (got > 0 && !mBody->isExhausted())
            return 0;
        mBody.reset();
        OpenReader();
        return 0;
    }

    void OpenReader()
    {
        // With false the stream reads mBytes in place, so mBytes must stay unchanged and outlive
        // the reader. createReaderFor takes over the memory stream and, with true, deletes it on
        // failure too.
        auto* memory = new juce::MemoryInputStream(mBytes, false);
        std::unique_ptr<juce::AudioFormatReader> reader(mFormat.createReaderFor(memory, true));
        if (!reader || reader->sampleRate <= 0.0 || reader->numChannels == 0)
        {
            // The failure is seen by the audio side before anyone reads of it.
            mFailed.store(true, std::memory_order_release);
            TLOG(kWebLog, eLogError,
                 "Cannot read audio stream from url " << mUrl << " | Error code: " << mStatus);
            return;
        }
        const double fileRate = reader->sampleRate;
        mReaderSource = std::make_unique<juce::AudioFormatReaderSource>(reader.release(), true);
        mResampler = std::make_unique<juce::ResamplingAudioSource>(mReaderSource.get(), false, 2);
        // The ratio is input frames per output frame, 44100 / 48000 = 0.91875 for a 44.1 kHz file
        // at 48 kHz. It is set before prepareToPlay, which sizes its buffers by it.
        mResampler->setResamplingRatio(fileRate / mSampleRate);
        mResampler->prepareToPlay(kDecodeChunk, mSampleRate);
        // The length at the output rate, rounded up to keep the last partial frame: 44101 frames
        // at 44.1 kHz become 48001.09, so 48002, at 48 kHz. Decode stops by this count.
        mTotalFrames = static_cast<int64_t>(std::ceil(
            static_cast<double>(mReaderSource->getTotalLength()) * mSampleRate / fileRate));
    }

    int Decode()
    {
        if (!mResampler)
            return 200;
        const int64_t write = mWrite.load(std::memory_order_relaxed);
        const int64_t read = mRead.load(std::memory_order_acquire);
        // With 98000 frames unread, 100000 - 98000 = 2000 is less than a chunk of 2048, so the
        // slice waits 5 ms for Pull to make room.
        const int64_t free = (kRingFrames - 1) - (write - read);
        if (free < kDecodeChunk)
            return 5;
        // The last chunk is shorter: 5000 frames in all are decoded as 2048, 2048 and 904.
        const int frames =
            static_cast<int>(std::min<int64_t>(kDecodeChunk, mTotalFrames - mProduced));
        if (frames <= 0)
        {
            mEnded = true;
            mComplete.store(true, std::memory_order_release);
            return 200;
        }
        juce::AudioSourceChannelInfo info(&mDecoded, 0, frames);
        mResampler->getNextAudioBlock(info);
        const float* left = mDecoded.getReadPointer(0);
        const float* right = mDecoded.getReadPointer(1);
        for (int i = 0; i < frames; ++i)
        {
            const size_t at = static_cast<size_t>((write + i) % kRingFrames) * 2;
            mRing[at] = left[i];
            mRing[at + 1] = right[i];
        }
        mProduced += frames;
        // Stored after the samples are written, so Pull cannot count frames that are not there
        // yet.
        mWrite.store(write + frames, std::memory_order_release);
        return 0;
    }

    std::unique_ptr<juce::InputStream> mBody;
    std::string mUrl;
    int mStatus;
    // Belongs to the player, so streams must be deleted before the player's members go; its
    // destructor does that.
    juce::AudioFormat& mFormat;
    double mSampleRate;
    int mThread;

    // Declared before the reader and the resampler because members are destroyed in reverse: the
    // resampler holds a plain pointer to mReaderSource, whose reader reads mBytes.
    juce::MemoryBlock mBytes;
    std::unique_ptr<juce::AudioFormatReaderSource> mReaderSource;
    std::unique_ptr<juce::ResamplingAudioSource> mResampler;
    // This and the next two are used only from useTimeSlice, hence no atomics.
    int64_t mTotalFrames = 0;
    int64_t mProduced = 0;
    bool mEnded = false;
    std::atomic<bool> mComplete{false};
    std::atomic<bool> mFailed{false};

    std::vector<float> mRing;
    juce::AudioBuffer<float> mDecoded;
    // Frames written and read since the start. They are not wrapped; the modulo is taken only for
    // the ring index. Decode alone stores mWrite, Pull alone stores mRead.
    std::atomic<int64_t> mWrite{0};
    std::atomic<int64_t> mRead{0};
};

StreamingPreviewPlayer::StreamingPreviewPlayer() : mMix(2, 512) {}

StreamingPreviewPlayer::~StreamingPreviewPlayer()
{
    // The audio thread no longer runs: every stream is ours.
    DeleteStream(mQueued.exchange(nullptr));
    DeleteStream(mCurrent);
    mCurrent = nullptr;
    PreviewStream* released = nullptr;
    while (mReleased.Pop(released))
        DeleteStream(released);
    // Stopped after the streams are gone, since DeleteStream removes each one from its thread. -1
    // waits without a time limit.
    mStreamingThread.stopThread(-1);
    mTempThread.stopThread(-1);
}

juce::TimeSliceThread& StreamingPreviewPlayer::ThreadFor(int inIndex)
{
    return inIndex == 0 ? mStreamingThread : mTempThread;
}

void StreamingPreviewPlayer::Prepare(int inMaxBlockSize, double inSampleRate)
{
    mBlockSize = std::max(inMaxBlockSize, 0);
    // A rate that is no rate keeps the default rather than dividing by it.
    mSampleRate =
        std::isfinite(inSampleRate) && inSampleRate > 0.0 ? inSampleRate : kDefaultSampleRate;
    if (mBlockSize > 0)
        mMix.setSize(2, mBlockSize, false, false, true);
    // At 48000 Hz this is floor(24.0) = 24 steps. Render takes one step per call, not per frame. A
    // rate of 1000 Hz gives 0 steps, and StartRamp then jumps to the target.
    mStepsPerRamp = static_cast<int32_t>(std::floor(mSampleRate * kRampSeconds));
    mCurrentGain = mTargetGain;
    mRemainingSteps = 0;
}

void StreamingPreviewPlayer::SetUrl(const std::string& inUrl)
{
    if (inUrl == mUrl)
        return;
    mUrl = inUrl;
    if (IsActive())
        SetPlaying(true);
}

void StreamingPreviewPlayer::SetPlaying(bool inPlay)
{
    if (!inPlay)
    {
        // Only a request: gain and playing stream belong to the audio thread, which picks this up
        // in its next Render.
        mStopRequested.store(true, std::memory_order_release);
        return;
    }
    const juce::String address(juce::CharPointer_UTF8(mUrl.c_str()));
    if (!address.startsWithIgnoreCase("http://") && !address.startsWithIgnoreCase("https://"))
    {
        mStopRequested.store(true, std::memory_order_release);
        TLOG(kWebLog, eLogError, "Preview address refused (http and https only): " << mUrl);
        return;
    }
    int status = -1;
    std::unique_ptr<juce::InputStream> body = juce::URL(address).createInputStream(
        juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
            .withConnectionTimeoutMs(kConnectionTimeoutMs)
            .withStatusCode(&status));
    if (!body)
    {
        mStopRequested.store(true, std::memory_order_release);
        TLOG(kWebLog, eLogError, "Cannot open audio stream from url " << mUrl);
        return;
    }
    // A server's error page can open as a stream too; the status keeps it from the decoder.
    if (status < 200 || status >= 300)
    {
        mStopRequested.store(true, std::memory_order_release);
        TLOG(kWebLog, eLogError,
             "Cannot read audio stream from url " << mUrl << " | Error code: " << status);
        return;
    }
    const double rate = mSampleRate > 0.0 ? mSampleRate : kDefaultSampleRate;
    // The new stream gets the slot the playing one does not use (1 - 0 = 1, 1 - 1 = 0), so its
    // download does not hold up the decoding of what still plays.
    Queue(std::make_unique<PreviewStream>(std::move(body), mUrl, status, mFormat, rate,
                                          1 - mPlayingThread.load(std::memory_order_acquire)));
}

void StreamingPreviewPlayer::Queue(std::unique_ptr<PreviewStream> inStream)
{
    juce::TimeSliceThread& thread = ThreadFor(inStream->GetThread());
    if (!thread.isThreadRunning() && !Platform::ProcessIsExiting())
        thread.startThread();
    thread.addTimeSliceClient(inStream.get());
    // The stop flag is cleared before the exchange below: the other way round, Render could take
    // the new stream, find the old request and fade it out.
    mStreamCount.fetch_add(1, std::memory_order_acq_rel);
    // A stop asked for while nothing rendered must not fade out the stream that follows it.
    mStopRequested.store(false, std::memory_order_release);
    // An older queued stream handed back here never reached the audio thread.
    DeleteStream(mQueued.exchange(inStream.release(), std::memory_order_acq_rel));
}

void StreamingPreviewPlayer::DeleteStream(PreviewStream* inStream)
{
    if (inStream == nullptr)
        return;
    // Waits while the stream's slice runs, so the stream is idle when it goes.
    ThreadFor(inStream->GetThread()).removeTimeSliceClient(inStream);
    delete inStream;
    mStreamCount.fetch_sub(1, std::memory_order_acq_rel);
}

int64_t StreamingPreviewPlayer::GetQueuedReadyFrames() const
{
    // Only this thread deletes streams: the queued one stays alive while it is looked at.
    const PreviewStream* queued = mQueued.load(std::memory_order_acquire);
    if (queued == nullptr || queued->HasFailed())
        return -1;
    return queued->ReadyFrames();
}

bool StreamingPreviewPlayer::NeedsRender() const noexcept
{
    return mCurrent != nullptr || mQueued.load(std::memory_order_acquire) != nullptr;
}

void StreamingPreviewPlayer::StartRamp(float inTarget) noexcept
{
    mTargetGain = inTarget;
    if (mStepsPerRamp > 0)
    {
        mRemainingSteps = mStepsPerRamp;
        // The ramp starts from the present gain, so turning round halfway makes no jump: from 0.5
        // to 0 in 24 steps is about -0.021 each.
        mStepSize = (inTarget - mCurrentGain) / static_cast<float>(mStepsPerRamp);
    }
    else
    {
        mCurrentGain = inTarget;
        mRemainingSteps = 0;
    }
}

float StreamingPreviewPlayer::AdvanceRamp() noexcept
{
    if (mRemainingSteps > 0)
    {
        --mRemainingSteps;
        // The last step takes the target itself: summed float steps may miss it slightly, and
        // Render waits for a gain of exactly 0 before it lets a stream go.
        mCurrentGain = mRemainingSteps == 0 ? mTargetGain : mCurrentGain + mStepSize;
        return mCurrentGain;
    }
    return mTargetGain;
}

void StreamingPreviewPlayer::Render(float* const* ioChannels, int inChannelCount,
                                    int inFrameCount) noexcept
{
    // A queued stream is taken only when the one it replaces can be handed back.
    if (mQueued.load(std::memory_order_acquire) != nullptr &&
        (mCurrent == nullptr || mReleased.FreeCount() != 0))
        if (PreviewStream* incoming = mQueued.exchange(nullptr, std::memory_order_acq_rel))
        {
            // The free slot found above is still there, as only Render pushes into mReleased.
            if (mCurrent != nullptr)
                mReleased.Push(mCurrent);
            else
                mFinished.store(false, std::memory_order_release);
            mCurrent = incoming;
            mPlayingThread.store(incoming->GetThread(), std::memory_order_release);
            if (mTargetGain != 1.f)
                StartRamp(1.f);
        }
    // A stream whose body could not be read stops as if the switch went off.
    const bool failed = mCurrent != nullptr && mCurrent->HasFailed();
    // The exchange stands first so that the request is consumed even when the stream has failed.
    // The target test is needed because failed stays true: restarting the ramp on each call would
    // keep it from reaching 0.
    if (mStopRequested.exchange(false, std::memory_order_acq_rel) || failed)
        if (mTargetGain != 0.f)
            StartRamp(0.f);
    if (mCurrent != nullptr)
    {
        mActive.store(true, std::memory_order_release);
        const float gain = AdvanceRamp();
        mCurrentGainSeen.store(gain, std::memory_order_relaxed);
        const int piece = mMix.getNumSamples();
        float* left = mMix.getWritePointer(0);
        float* right = mMix.getWritePointer(1);
        // A host block larger than the mix buffer is done in pieces, 1000 frames as 512 and 488,
        // since growing the buffer here would allocate. Frames are pulled even without output
        // channels, so the stream keeps its pace.
        for (int start = 0; start < inFrameCount && piece > 0; start += piece)
        {
            const int frames = std::min(piece, inFrameCount - start);
            mCurrent->Pull(left, right, frames);
            if (inChannelCount >= 2)
            {
                float* out0 = ioChannels[0] + start;
                float* out1 = ioChannels[1] + start;
                for (int i = 0; i < frames; ++i)
                {
                    out0[i] += left[i] * gain;
                    out1[i] += right[i] * gain;
                }
            }
            else if (inChannelCount == 1)
            {
                float* out = ioChannels[0] + start;
                for (int i = 0; i < frames; ++i)
                    out[i] += (left[i] + right[i]) * gain * 0.5f;
            }
        }
    }
    // Push stands last because it may happen only when the other tests hold. If mReleased is full,
    // the stream stays current at gain 0 and the next call tries again.
    if (mActive.load(std::memory_order_relaxed) && mCurrentGain == 0.f && mCurrent != nullptr &&
        mReleased.Push(mCurrent))
    {
        mCurrent = nullptr;
        mFinished.store(true, std::memory_order_release);
        mActive.store(false, std::memory_order_release);
    }
}

bool StreamingPreviewPlayer::ReleaseFinished()
{
    PreviewStream* released = nullptr;
    while (mReleased.Pop(released))
        DeleteStream(released);
    mFinished.store(false, std::memory_order_release);
    const bool busy = mQueued.load(std::memory_order_acquire) != nullptr || IsActive();
    if (!busy)
    {
        // Idle threads are let go; the next stream starts its own again.
        if (mStreamingThread.getNumClients() == 0)
            mStreamingThread.stopThread(-1);
        if (mTempThread.getNumClients() == 0)
            mTempThread.stopThread(-1);
    }
    return busy;
}
} // namespace Talvesk::WrapperLib
