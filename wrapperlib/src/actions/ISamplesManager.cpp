/*
 * Fills and reads the fixed path buffer of a sample record; SetPath copies at most 255 of its 256
 * bytes, which leaves a terminating zero.
 */
#include "wrapperlib/src/actions/ISamplesManager.h"

#include <algorithm>
#include <cstring>

namespace Talvesk::WrapperLib
{
ISamplesManager::AudioSample::AudioSample()
{
    std::memset(mPath, 0, sizeof(mPath));
}

ISamplesManager::AudioSample::AudioSample(std::string_view inPath, int32_t inSampleState)
    : mSampleState(inSampleState)
{
    SetPath(inPath);
}

void ISamplesManager::AudioSample::SetPath(std::string_view inPath)
{
    // Clearing first leaves zeros after a shorter path, so GetPath stops at its end.
    std::memset(mPath, 0, sizeof(mPath));
    const size_t kept = std::min(inPath.size(), kPathCapacity - 1);
    std::memcpy(mPath, inPath.data(), kept);
    mPathLength = static_cast<int64_t>(kept);
}

std::string_view ISamplesManager::AudioSample::GetPath() const
{
    return {mPath, strnlen(mPath, kPathCapacity)};
}
} // namespace Talvesk::WrapperLib
