#pragma once
// The record that names one sample of a sound. It is the value of the instrument's sample data
// parameters, so it travels inside presets and the host's state (see AudioSampleArchive.h).
#include <cstdint>
#include <string_view>

namespace Talvesk::WrapperLib
{
class ISamplesManager
{
public:
    struct AudioSample
    {
        static constexpr size_t kPathCapacity = 256;

        // The empty record: no path, state -1, no root folder.
        AudioSample();
        // The path (cut to 255 characters), the given state, no root folder.
        AudioSample(std::string_view inPath, int32_t inSampleState);

        // Clears the buffer, copies at most 255 characters and records how many were kept.
        void SetPath(std::string_view inPath);
        std::string_view GetPath() const;

        char mPath[kPathCapacity];
        int64_t mPathLength = 0;
        // 0 when the record names a sample, -1 for the empty record.
        int32_t mSampleState = -1;
        // Sample folder the path is relative to, -1 when the path stands alone.
        int32_t mRootIndex = -1;
    };

    virtual ~ISamplesManager() = default;
};
} // namespace Talvesk::WrapperLib
