#pragma once
// A samples manager for the sample loader and the samples folders: records what it was asked
// and answers a scripted result code.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/editors/SampleLoader.h"

namespace Talvesk::Test
{
class FakeSampleLoaderHost : public JuceTalveskLib::ISampleLoaderHost
{
public:
    std::string GetSamplesRootFolder() const override { return mRoot; }
    int32_t SetSampleFromParam(const std::string& inPath, int32_t inSampleParamId) override
    {
        mCalls.push_back(inPath + "@" + std::to_string(inSampleParamId));
        return inPath.empty() ? kEmptyPath : mCode;
    }
    void AddListener(IListener* inListener) override { mListeners.insert(inListener); }
    void RemoveListener(IListener* inListener) override { mListeners.erase(inListener); }

    std::string mRoot = "/samples";
    int32_t mCode = kSuccess;
    std::vector<std::string> mCalls;
    std::set<IListener*> mListeners;
};
} // namespace Talvesk::Test
