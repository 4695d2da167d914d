#pragma once
// An MP3 of two sines written with the system's libsndfile (bound at run time like the
// product's), for the preview player's tests and benchmark. Empty when this libsndfile cannot
// write MPEG layer III (sf_format_check says so).
#include "basictools/platform/CheckedFileRead.h"
#include "jucetalvesklib/src/Samples/SndfileWrapper.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace Talvesk::Test
{
struct ToneFile
{
    int mSampleRate = 48000;
    double mSeconds = 2.0;
    double mFrequency = 440.0;
    float mLeftAmplitude = 0.5f;
    float mRightAmplitude = 0.25f;
};

inline bool CanWriteMp3()
{
    const SndfileFunctions& sf = SndfileBinding::Process().Get();
    using Check = int (*)(const SF_INFO*);
    const auto check = sf.mLibrary.GetFunction<Check>("sf_format_check");
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    return check != nullptr && check(&info) == SF_TRUE;
}

// The file's bytes; empty when the format cannot be written.
inline std::string MakeToneMp3(const std::filesystem::path& inFolder, const ToneFile& inTone)
{
    if (!CanWriteMp3())
        return {};
    const SndfileFunctions& sf = SndfileBinding::Process().Get();
    const std::filesystem::path path = inFolder / "tone.mp3";
    SF_INFO info{};
    info.samplerate = inTone.mSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf.mOpen(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return {};
    const auto frames = static_cast<size_t>(inTone.mSeconds * inTone.mSampleRate);
    std::vector<float> data(frames * 2);
    for (size_t i = 0; i < frames; ++i)
    {
        const double phase =
            2.0 * M_PI * inTone.mFrequency * static_cast<double>(i) / inTone.mSampleRate;
        data[i * 2] = inTone.mLeftAmplitude * static_cast<float>(std::sin(phase));
        data[i * 2 + 1] = inTone.mRightAmplitude * static_cast<float>(std::sin(phase));
    }
    sf.mWriteFloatFrames(file, data.data(), static_cast<sf_count_t>(frames));
    sf.mClose(file);
    std::string bytes;
    if (Platform::ReadRegularFile(path.string(), size_t{64} << 20, bytes) !=
        Platform::FileReadStatus::eRead)
        return {};
    return bytes;
}
} // namespace Talvesk::Test
