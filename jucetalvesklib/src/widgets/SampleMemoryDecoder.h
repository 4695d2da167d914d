#pragma once
// How the sample memories read sound files: a reader interface (a fake in the tests) and the
// reader over the one libsndfile binding (SndfileWrapper). Readers are used on the memories'
// worker thread, one per load.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Talvesk::JuceTalveskLib::Widgets
{
class ISoundFileReader
{
public:
    virtual ~ISoundFileReader() = default;
    // False when the file cannot be opened as a sound file.
    virtual bool Open(const std::string& inUtf8Path) = 0;
    virtual int64_t GetFrameCount() const = 0;
    virtual double GetSampleRate() const = 0;
    virtual int32_t GetChannelCount() const = 0;
    // Reads up to inFrames frames, interleaved, into outSamples (room for inFrames x channels);
    // the number of frames read, 0 at the end.
    virtual int64_t ReadFrames(float* outSamples, int64_t inFrames) = 0;
    virtual void Close() = 0;
};

using SoundFileReaderFactory = std::function<std::unique_ptr<ISoundFileReader>()>;

// A reader over the system's libsndfile; Open throws std::runtime_error while the library
// cannot be bound.
std::unique_ptr<ISoundFileReader> MakeSndfileReader();
// Whether libsndfile could be bound (bound once per process, on first use).
bool IsSndfileAvailable();
} // namespace Talvesk::JuceTalveskLib::Widgets
