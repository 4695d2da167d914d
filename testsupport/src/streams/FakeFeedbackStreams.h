#pragma once
// Feedback streams without an engine: a registry that a test fills by hand, installed for the
// displays while it lives, and a producer that writes a sine into a stream the way the audio
// thread writes engine blocks. Header only: the support library itself knows no UI library.
//
//     Talvesk::Test::FakeFeedbackStreams streams;        // installed now (inside a TEST body
//                                                       // "Test" names testing::Test)
//     auto handle = streams.Add(48000.0f);               // 200 ms of room, like the real ring
//     view.SetStreamData(handle);                        // e.g. a data parameter's 8 bytes
//     streams.Push(handle, streams.Sine(1000.0f, 48000.0f, 480));
//
// Thread-safe, so that a producer thread may push while a display pulls.
#include "jucetalvesklib/src/widgets/streams/IFeedbackStreamRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Talvesk::Test
{
class FakeFeedbackStreams final : public JuceTalveskLib::Widgets::IFeedbackStreamRegistry
{
public:
    using Handle = JuceTalveskLib::Widgets::FeedbackStreamHandle;
    using Reader = JuceTalveskLib::Widgets::IFeedbackStreamReader;

    explicit FakeFeedbackStreams(bool inInstall = true)
    {
        if (inInstall)
        {
            mPrevious = JuceTalveskLib::Widgets::SetFeedbackStreamRegistry(this);
            mInstalled = true;
        }
    }
    ~FakeFeedbackStreams() override
    {
        if (mInstalled)
            JuceTalveskLib::Widgets::SetFeedbackStreamRegistry(mPrevious);
    }
    FakeFeedbackStreams(const FakeFeedbackStreams&) = delete;
    FakeFeedbackStreams& operator=(const FakeFeedbackStreams&) = delete;

    // A new stream; inCapacity 0: room for 200 ms at the rate, as the real ring has.
    Handle Add(float inSampleRate, size_t inCapacity = 0)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto stream = std::make_shared<Stream>();
        stream->mSampleRate = inSampleRate;
        stream->mCapacity = Capacity(inSampleRate, inCapacity);
        const Handle handle{mNextId++, kGeneration};
        mStreams[handle.mId] = stream;
        return handle;
    }
    // The host changed the rate: an empty ring of the new size.
    void SetSampleRate(Handle inHandle, float inSampleRate)
    {
        if (auto stream = Find(inHandle))
        {
            std::lock_guard<std::mutex> lock(stream->mMutex);
            stream->mSamples.clear();
            stream->mSampleRate = inSampleRate;
            stream->mCapacity = Capacity(inSampleRate, 0);
        }
    }
    // The engine went away: open readers read nothing more, the handle opens nothing.
    void Remove(Handle inHandle)
    {
        std::shared_ptr<Stream> stream;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            auto it = mStreams.find(inHandle.mId);
            if (it == mStreams.end())
                return;
            stream = it->second;
            mStreams.erase(it);
        }
        std::lock_guard<std::mutex> lock(stream->mMutex);
        stream->mOpen = false;
        stream->mSamples.clear();
    }
    // Appends what fits (capacity - 1 - queued), like the audio thread; returns how many.
    size_t Push(Handle inHandle, const std::vector<float>& inSamples)
    {
        auto stream = Find(inHandle);
        if (!stream)
            return 0;
        std::lock_guard<std::mutex> lock(stream->mMutex);
        const size_t room = stream->mCapacity - 1 - stream->mSamples.size();
        const size_t count = std::min(room, inSamples.size());
        stream->mSamples.insert(stream->mSamples.end(), inSamples.begin(),
                                inSamples.begin() + static_cast<std::ptrdiff_t>(count));
        stream->mDropped += inSamples.size() - count;
        return count;
    }
    size_t GetQueued(Handle inHandle) const
    {
        auto stream = Find(inHandle);
        if (!stream)
            return 0;
        std::lock_guard<std::mutex> lock(stream->mMutex);
        return stream->mSamples.size();
    }
    // How many samples readers took from the stream so far.
    size_t GetConsumed(Handle inHandle) const
    {
        auto stream = Find(inHandle);
        if (!stream)
            return 0;
        std::lock_guard<std::mutex> lock(stream->mMutex);
        return stream->mConsumed;
    }
    // The 8 bytes a stream parameter's data value carries.
    static std::vector<uint8_t> Data(Handle inHandle)
    {
        const uint64_t bits = inHandle.ToBits();
        std::vector<uint8_t> data(sizeof(bits));
        std::memcpy(data.data(), &bits, sizeof(bits));
        return data;
    }
    // inCount samples of a sine of amplitude inAmplitude, from phase inPhase (radians; updated).
    static std::vector<float> Sine(double inFrequency, double inSampleRate, size_t inCount,
                                   double inAmplitude = 1.0, double* ioPhase = nullptr)
    {
        std::vector<float> out(inCount);
        double phase = ioPhase ? *ioPhase : 0.0;
        const double step = 2.0 * M_PI * inFrequency / inSampleRate;
        for (auto& sample : out)
        {
            sample = static_cast<float>(inAmplitude * std::sin(phase));
            phase = std::fmod(phase + step, 2.0 * M_PI);
        }
        if (ioPhase)
            *ioPhase = phase;
        return out;
    }

    std::shared_ptr<Reader> Open(Handle inHandle) override
    {
        auto stream = Find(inHandle);
        if (!stream)
            return nullptr;
        return std::make_shared<StreamReader>(stream);
    }

private:
    struct Stream
    {
        mutable std::mutex mMutex;
        std::deque<float> mSamples;
        size_t mCapacity = 1;
        size_t mConsumed = 0;
        size_t mDropped = 0;
        float mSampleRate = 0.0f;
        bool mOpen = true;
    };
    class StreamReader final : public Reader
    {
    public:
        explicit StreamReader(std::shared_ptr<Stream> inStream) : mStream(std::move(inStream)) {}
        uint32_t Read(float* outSamples, uint32_t inCount) override
        {
            std::lock_guard<std::mutex> lock(mStream->mMutex);
            const auto count =
                static_cast<uint32_t>(std::min<size_t>(inCount, mStream->mSamples.size()));
            std::copy_n(mStream->mSamples.begin(), count, outSamples);
            return Drop(count);
        }
        uint32_t Skip(uint32_t inCount) override
        {
            std::lock_guard<std::mutex> lock(mStream->mMutex);
            return Drop(static_cast<uint32_t>(std::min<size_t>(inCount, mStream->mSamples.size())));
        }
        uint32_t GetAvailable() const override
        {
            std::lock_guard<std::mutex> lock(mStream->mMutex);
            return static_cast<uint32_t>(mStream->mSamples.size());
        }
        float GetSampleRate() const override
        {
            std::lock_guard<std::mutex> lock(mStream->mMutex);
            return mStream->mOpen ? mStream->mSampleRate : 0.0f;
        }
        bool IsOpen() const override
        {
            std::lock_guard<std::mutex> lock(mStream->mMutex);
            return mStream->mOpen;
        }

    private:
        uint32_t Drop(uint32_t inCount)
        {
            mStream->mSamples.erase(mStream->mSamples.begin(),
                                    mStream->mSamples.begin() + inCount);
            mStream->mConsumed += inCount;
            return inCount;
        }
        std::shared_ptr<Stream> mStream;
    };

    static size_t Capacity(float inSampleRate, size_t inCapacity)
    {
        if (inCapacity != 0)
            return std::max<size_t>(inCapacity, 1);
        return static_cast<size_t>(std::max(0.0f, inSampleRate) * 0.2f) + 1;
    }
    std::shared_ptr<Stream> Find(Handle inHandle) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto it = mStreams.find(inHandle.mId);
        return it != mStreams.end() && inHandle.mGeneration == kGeneration ? it->second : nullptr;
    }

    // Any fixed value: the fake never reuses an id.
    static constexpr uint32_t kGeneration = 7;
    mutable std::mutex mMutex;
    std::map<uint32_t, std::shared_ptr<Stream>> mStreams;
    uint32_t mNextId = 1;
    IFeedbackStreamRegistry* mPrevious = nullptr;
    bool mInstalled = false;
};
} // namespace Talvesk::Test
