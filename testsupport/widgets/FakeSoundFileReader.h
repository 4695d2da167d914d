#pragma once
// Sound file readers for the sample memories' tests: each file name maps to a scripted sound
// (frames, rate, channels, or a failure), reads can throw, and a gate can hold every read until
// the test opens it, so that a test sees a load still running. The readers record the threads
// that opened files.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "jucetalvesklib/src/widgets/SampleMemoryDecoder.h"

namespace Talvesk::Test
{
struct FakeSound
{
    int64_t mFrames = 0;
    double mRate = 44100.0;
    int32_t mChannels = 1;
    // Thrown from the first read, when set: a std::runtime_error with this text, or any other
    // exception for "unknown".
    std::string mThrow;
};

class FakeSoundFiles
{
public:
    JuceTalveskLib::Widgets::SoundFileReaderFactory Factory()
    {
        return [this] { return std::make_unique<Reader>(*this); };
    }
    void Add(const std::string& inPath, FakeSound inSound)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSounds[inPath] = inSound;
    }
    // While closed, every read waits.
    void SetGateOpen(bool inOpen)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mGateOpen = inOpen;
        }
        mChanged.notify_all();
    }
    std::vector<std::thread::id> OpenThreads() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mOpenThreads;
    }
    std::vector<std::string> Opened() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mOpened;
    }
    int Closed() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mClosed;
    }

private:
    class Reader : public JuceTalveskLib::Widgets::ISoundFileReader
    {
    public:
        explicit Reader(FakeSoundFiles& inFiles) : mFiles(inFiles) {}
        bool Open(const std::string& inPath) override
        {
            std::lock_guard<std::mutex> lock(mFiles.mMutex);
            mFiles.mOpenThreads.push_back(std::this_thread::get_id());
            mFiles.mOpened.push_back(inPath);
            const auto it = mFiles.mSounds.find(inPath);
            if (it == mFiles.mSounds.end())
                return false;
            mSound = it->second;
            mOpen = true;
            return true;
        }
        int64_t GetFrameCount() const override { return mOpen ? mSound.mFrames : 0; }
        double GetSampleRate() const override { return mOpen ? mSound.mRate : 0.0; }
        int32_t GetChannelCount() const override { return mOpen ? mSound.mChannels : 0; }
        int64_t ReadFrames(float* outSamples, int64_t inFrames) override
        {
            {
                std::unique_lock<std::mutex> lock(mFiles.mMutex);
                mFiles.mChanged.wait(lock, [this] { return mFiles.mGateOpen; });
            }
            if (mSound.mThrow == "unknown")
                throw 7;
            if (!mSound.mThrow.empty())
                throw std::runtime_error(mSound.mThrow);
            const int64_t frames = std::min(inFrames, mSound.mFrames - mPosition);
            for (int64_t f = 0; f < frames; ++f)
                for (int32_t c = 0; c < mSound.mChannels; ++c)
                    outSamples[f * mSound.mChannels + c] = static_cast<float>(c + 1);
            mPosition += frames;
            return frames;
        }
        void Close() override
        {
            if (!mOpen)
                return;
            mOpen = false;
            std::lock_guard<std::mutex> lock(mFiles.mMutex);
            ++mFiles.mClosed;
        }

    private:
        FakeSoundFiles& mFiles;
        FakeSound mSound;
        int64_t mPosition = 0;
        bool mOpen = false;
    };

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::map<std::string, FakeSound> mSounds;
    std::vector<std::thread::id> mOpenThreads;
    std::vector<std::string> mOpened;
    int mClosed = 0;
    bool mGateOpen = true;
};
} // namespace Talvesk::Test
