#pragma once
// Owns the audio samples of one instrument slot. Every sample parameter (a serialised sample
// record, stored relative to one of the root folders when the file lies below one) is paired
// with a processor parameter (the full path text the engine reads); the manager keeps the two
// in step in both directions and tells its listeners what each sample resolved to.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ISamplesManager.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class SamplesManager : public ISamplesManager, public IParamAction, public IParamListener
{
public:
    using AudioSample = ISamplesManager::AudioSample;

    // Instruments that may own a samples manager.
    static bool UsesSamples(uint32_t inInstrumentId);

    static SamplesManager* Create(const rapidxml::xml_node<char>* inNode,
                                  ParamIdResolver inResolver, IActionController* inController,
                                  JuceTalveskLib::BasicShared* inShared, uint32_t inInstrumentId);

    SamplesManager(std::vector<uint32_t> inSampleParams, std::vector<uint32_t> inProcessorParams,
                   std::string inSamplesRootFolder, IActionController* inController,
                   uint32_t inInstrumentId);
    ~SamplesManager() override;

    bool AddSamplesRoot(const std::string& inFolder, int32_t& outSlot);
    int32_t GetSampleFilePath(const AudioSample& inSample, std::string& outPath) const;
    bool SetSamplesRoot(int32_t inSlot, const std::string& inFolder);
    int32_t SetSample(const AudioSample& inSample, uint32_t inSampleParamId, bool inStoreSample,
                      std::string& outPath);
    int32_t SetSampleFromPath(const std::string& inPath, uint32_t inSampleParamId,
                              bool inSendToProcessor);
    int32_t SetPathParameter(const std::string& inPath, uint32_t inParamId);
    // ISamplesManager.
    std::string GetSamplesRootFolder() const override { return mSamplesRootFolder; }
    int32_t SetSampleFromParam(const std::string& inPath, uint32_t inSampleParamId, bool inUpdatePathParam) override
    {
        return SetSampleFromPath(inPath, inSampleParamId, inUpdatePathParam);
    }
    AudioSample GetAudioSample(uint32_t inSampleParamId) const override;
    int32_t LoadSample(const AudioSample& inSample, std::string& outPath) override
    {
        return GetSampleFilePath(inSample, outPath);
    }
    const std::vector<uint32_t>& GetSampleParamIds() const override { return mSampleParams; }
    const std::vector<std::string>& GetSampleExtensions() const { return mExtensions; }

    // Adds, replaces or (with "") clears the one extra root folder.
    void SetExtraSamplesRoot(const std::filesystem::path& inFolder);
    int32_t GetExtraRootSlot() const { return mExtraRootSlot; }
    // Re-resolves every sample parameter (end of a preset load).
    void RefreshSamples();
    SampleExportInfo GetExportInfo() const;
    int32_t GetRootPath(int32_t inSlot, std::string& outText) const;

    void SetExtensions(std::vector<std::string> inExtensions);
    void SetExportSettings(const SampleExportInfo& inInfo);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

private:
    struct RelativePath
    {
        bool mFound = false;
        std::string mRoot;
        std::string mRest;
        int32_t mSlot = -1;
    };
    RelativePath MakeRelativeToRoot(const std::string& inCanonicalPath) const;
    void SetParamData(uint32_t inParamId, const void* inBytes, size_t inSize);
    int32_t IndexOfSample(uint32_t inParamId) const;
    // Resolves one sample parameter, logs a missing sample and tells the listeners.
    void ResolveSample(size_t inIndex);
    void OnProcessorPathChanged(size_t inIndex);

    IActionController* mController;
    uint32_t mChangeSource = 0;
    std::unique_ptr<FilePathIndexer> mIndexer;
    std::vector<uint32_t> mSampleParams;
    std::vector<uint32_t> mProcessorParams;
    std::vector<std::string> mExtensions{".wav"};
    std::vector<std::string> mExportSubfolders;
    std::vector<std::string> mIgnoredExportExtensions;
    std::vector<std::string> mIgnoredExportFolders;
    bool mFullInAppExport = false;
    std::string mSamplesRootFolder;
    int32_t mExtraRootSlot = -1;
    uint32_t mInstrumentId;
    bool mBusy = false;
};
} // namespace Talvesk::WrapperLib
