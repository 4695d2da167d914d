#include "jucetalvesklib/src/widgets/SampleMemoryDecoder.h"

#include <sndfile.h>

#include <vector>

#include "basictools/log/CLog.h"
#include "basictools/modules/SharedLibrary.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/resources/Resources.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The few functions of libsndfile the readers call, bound once per process. The library's
// header gives the types only; nothing links against it.
struct SndfileApi
{
    decltype(&sf_open) mOpen = nullptr;
    decltype(&sf_readf_float) mReadFloat = nullptr;
    decltype(&sf_close) mClose = nullptr;
    SharedLibrary mLibrary;
    bool mBound = false;
};

std::vector<std::string> CandidatePaths()
{
    std::vector<std::string> paths;
    try
    {
        paths.push_back(GetDynamicLibraryPath("sndfile"));
    }
    catch (const std::exception&)
    {
        // No shared folder holds one: the system's library below.
    }
    paths.emplace_back("/usr/lib/x86_64-linux-gnu/libsndfile.so.1");
    paths.emplace_back("/usr/lib/libsndfile.so.1");
    return paths;
}

const SndfileApi& Api()
{
    static SndfileApi* sApi = [] {
        auto* api = new SndfileApi();
        const auto failures = LoadFirstLibrary(
            api->mLibrary, CandidatePaths(), true,
            [api](const SharedLibrary& inLibrary) -> const char*
            {
                api->mOpen = inLibrary.GetFunction<decltype(&sf_open)>("sf_open");
                api->mReadFloat =
                    inLibrary.GetFunction<decltype(&sf_readf_float)>("sf_readf_float");
                api->mClose = inLibrary.GetFunction<decltype(&sf_close)>("sf_close");
                api->mBound =
                    api->mOpen != nullptr && api->mReadFloat != nullptr && api->mClose != nullptr;
                return api->mBound ? nullptr : "not libsndfile";
            });
        if (!api->mBound)
            TLOG("gui", eLogError,
                 "[SampleMemory] libsndfile could not be loaded (" << JoinFailures(failures)
                                                                   << "): sample files are not read");
        return api;
    }();
    return *sApi;
}

class SndfileReader : public ISoundFileReader
{
public:
    ~SndfileReader() override { Close(); }

    bool Open(const std::string& inUtf8Path) override
    {
        Close();
        const SndfileApi& api = Api();
        if (!api.mBound)
            return false;
        // The library opens the path itself and would wait on a FIFO for a writer.
        if (!Platform::IsReadableRegularFile(inUtf8Path))
        {
            TLOG("gui", eLogError, "[SampleMemory] not a readable sample file: " << inUtf8Path);
            return false;
        }
        mInfo = {};
        mFile = api.mOpen(inUtf8Path.c_str(), SFM_READ, &mInfo);
        return mFile != nullptr;
    }
    int64_t GetFrameCount() const override { return mFile != nullptr ? mInfo.frames : 0; }
    double GetSampleRate() const override { return mFile != nullptr ? mInfo.samplerate : 0.0; }
    int32_t GetChannelCount() const override { return mFile != nullptr ? mInfo.channels : 0; }
    int64_t ReadFrames(float* outSamples, int64_t inFrames) override
    {
        if (mFile == nullptr || inFrames <= 0)
            return 0;
        const sf_count_t read = Api().mReadFloat(mFile, outSamples, inFrames);
        return read > 0 ? read : 0;
    }
    void Close() override
    {
        if (mFile != nullptr)
            Api().mClose(mFile);
        mFile = nullptr;
    }

private:
    SNDFILE* mFile = nullptr;
    SF_INFO mInfo{};
};
} // namespace

std::unique_ptr<ISoundFileReader> MakeSndfileReader()
{
    return std::make_unique<SndfileReader>();
}

bool IsSndfileAvailable()
{
    return Api().mBound;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
