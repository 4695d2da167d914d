#pragma once
// A samples manager for the sample loaders, browsers and samples folders: records what it was
// asked, keeps the path it was given per sample parameter and answers a scripted result code.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::Test
{
class FakeSamplesManager : public WrapperLib::ISamplesManager
{
public:
    std::string GetSamplesRootFolder() const override { return mRoot; }
    int32_t SetSampleFromParam(const std::string& inPath, uint32_t inSampleParamId, bool /*inUpdate*/) override
    {
        mCalls.push_back(inPath + "@" + std::to_string(inSampleParamId));
        if (inPath.empty())
        {
            mStored.erase(inSampleParamId);
            return kEmptyPath;
        }
        if (mCode == kSuccess)
            mStored[inSampleParamId] = inPath;
        return mCode;
    }
    AudioSample GetAudioSample(uint32_t inSampleParamId) const override
    {
        const auto found = mStored.find(inSampleParamId);
        return found == mStored.end() ? AudioSample() : AudioSample(found->second, 0);
    }
    int32_t LoadSample(const AudioSample& inSample, std::string& outPath) override
    {
        mLoaded.emplace_back(inSample.GetPath());
        outPath = std::string(inSample.GetPath());
        return mLoadCode;
    }
    const std::vector<uint32_t>& GetSampleParamIds() const override { return mSampleParamIds; }
    std::set<IListener*> Listeners() const { return GetListeners(); }

    std::string mRoot = "/samples";
    int32_t mCode = kSuccess;
    int32_t mLoadCode = kSuccess;
    std::vector<uint32_t> mSampleParamIds;
    std::map<uint32_t, std::string> mStored;
    std::vector<std::string> mCalls;
    std::vector<std::string> mLoaded;
};
} // namespace Talvesk::Test
