#pragma once
// Test support of the processor hosting tests: an engine built into the test binary whose
// parameters, block size, channels and interface version each test chooses, with a record of
// the calls it receives; its factory; and log capture with the hosting categories switched on.
#include "basictools/math/ScopedFlushDenormals.h"
#include "testsupport/src/LogCapture.h"
#include "processorsdk/tools/processor/IProcessor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib::HostingTest
{
using namespace Talvesk::Processor;

// Log capture with every category the hosting code writes to at debug level.
class HostingLog : public Kelvane::TestSupport::LogCapture
{
public:
    HostingLog()
    {
        for (const char* category :
             {"process", "internal", "parameters", "external", "init", "midi", "timing"})
            CLog::Get().SetCategoryLevel(category, eLogDebug);
    }
    bool Has(const std::string& inText) const { return !Matching(inText).empty(); }
};

struct FakeEngineConfig
{
    std::vector<std::string> mNames{"Cutoff", "Resonance", "Mode"};
    // Engine ids of the parameters; empty: the index.
    std::vector<uint32_t> mIds;
    // Maximum values of the first parameters; the others keep the default.
    std::vector<float> mMaxValues;
    uint32_t mBlockSize = 44;
    uint32_t mInputs = 1;
    uint32_t mOutputs = 2;
    uint32_t mFeedback = 0;
    uint32_t mVersion = 9;
    // Output parameter packets the engine produces per block.
    uint32_t mOutputPackets = 0;
    // GetParameterInfoAndId fails from this index on.
    uint32_t mInfoFailsFrom = 0xFFFFFFFFu;
    // Counts the engine's GetParameterInfoAndId calls when set.
    uint32_t* mInfoReads = nullptr;
    bool mInitializeFails = false;
    bool mTerminateFails = false;
    // Whether the engine declares ProcessQuietBlocks; its quiet runs write -1 so that a taken
    // one shows in the output.
    bool mHasQuietBlocks = false;
    // Process reports a block of zeros as silent, as engines of the library do.
    bool mReportsSilence = false;
};

// Output channel c carries input channel min(c, inputs - 1) (silence without inputs) plus the
// value of parameter 0, so both audio and parameter changes can be followed through a handler.
class FakeEngine : public IProcessor_V9
{
public:
    explicit FakeEngine(FakeEngineConfig inConfig)
        : IProcessor_V9(new Info_V6), mConfig(std::move(inConfig)),
          mValues(mConfig.mNames.size(), 0.0f)
    {
        mInfo->mInterfaceVersion = mConfig.mVersion;
        mInfo->mNumOutputChannels = mConfig.mOutputs;
        mInfo->mNumInputChannels = mConfig.mInputs;
        mInfo->mNumFeedbackChannels = mConfig.mFeedback;
        mOutput.resize(mConfig.mOutputPackets + 1);
    }

    Info_V6* GetInfoPtr() override { return static_cast<Info_V6*>(mInfo); }
    bool SetSampleRate(const float* inRate) override
    {
        mSampleRate = *inRate;
        return true;
    }
    bool OnInitialize() override { return !mConfig.mInitializeFails; }
    bool OnTerminate() override { return !mConfig.mTerminateFails; }
    bool GetParamValue(uint32_t inId, float* outValue) override
    {
        if (inId >= mValues.size())
            return false;
        *outValue = mValues[inId];
        return true;
    }
    bool SetParamValue(uint32_t inId, float inValue) override
    {
        mSetCalls.emplace_back(inId, inValue);
        if (inId >= mValues.size())
            return false;
        mValues[inId] = inValue;
        return true;
    }
    bool GetParameterInfo(uint32_t inIndex, ProcessorParamInfo* outInfo) override
    {
        if (inIndex >= mConfig.mNames.size())
            return false;
        std::snprintf(outInfo->name, kParamNameCapacity, "%s", mConfig.mNames[inIndex].c_str());
        if (inIndex < mConfig.mMaxValues.size())
            outInfo->maxValue = mConfig.mMaxValues[inIndex];
        return true;
    }
    bool GetParameterInfoAndId(uint32_t inIndex, uint32_t* outId,
                               ProcessorParamInfo* outInfo) override
    {
        if (mConfig.mInfoReads != nullptr)
            ++*mConfig.mInfoReads;
        if (inIndex >= mConfig.mInfoFailsFrom || !GetParameterInfo(inIndex, outInfo))
            return false;
        *outId = mConfig.mIds.empty() ? inIndex : mConfig.mIds[inIndex];
        return true;
    }
    bool SetParamData(uint32_t inId, const void* inData, const int32_t* inSize) override
    {
        const auto* bytes = static_cast<const uint8_t*>(inData);
        mDataCalls.emplace_back(inId, std::vector<uint8_t>(bytes, bytes + *inSize));
        return inId < mValues.size();
    }
    uint32_t GetParameterCount() override { return static_cast<uint32_t>(mConfig.mNames.size()); }
    uint32_t GetBlockSize(float) override { return mConfig.mBlockSize; }
    bool PushMidiEvent(const TalveskMIDIPacket* inPacket) override
    {
        mMidi.push_back(*inPacket);
        return true;
    }
    // The older block calls only record that they were the one called.
    bool ProcessV1(TalveskProcessData*) override { return Called("ProcessV1"); }
    bool ProcessV2(TalveskProcessData*) override { return Called("ProcessV2"); }
    bool ProcessV3(TalveskProcessData*) override { return Called("ProcessV3"); }
    bool ProcessV4(TalveskProcessData*) override { return Called("ProcessV4"); }
    bool ProcessV6(TalveskProcessData*) override { return Called("ProcessV6"); }
    bool Reserved35() override { return mLoading; }
    uint32_t OlderRecordBlockSize(uint32_t inVersion) const
    {
        return inVersion == 4 ? mInfoV4.mBlockSize : mInfoV5.mBlockSize;
    }
    bool Process(TalveskProcessData* ioData) override
    {
        mProcessCall = "Process";
        ++mBlocks;
        mBlockSizesSeen.push_back(ioData->numFrames);
        mFlushDuringProcess = mFlushDuringProcess || ScopedFlushDenormals::IsActive();
        for (uint32_t ch = 0; ch < ioData->numOutputs; ++ch)
            for (uint32_t i = 0; i < ioData->numFrames; ++i)
            {
                float in = 0.0f;
                if (ioData->numInputs > 0)
                    in = ioData->inputs[std::min(ch, ioData->numInputs - 1)][i];
                ioData->outputs[ch][i] = in + (mValues.empty() ? 0.0f : mValues[0]);
            }
        if (mConfig.mReportsSilence)
        {
            bool zeros = true;
            for (uint32_t ch = 0; ch < ioData->numOutputs; ++ch)
                for (uint32_t i = 0; i < ioData->numFrames; ++i)
                    zeros = zeros && ioData->outputs[ch][i] == 0.0f;
            ioData->outputSilent = zeros ? 1u : 0u;
        }
        return true;
    }
    bool HasQuietBlocks() override { return mConfig.mHasQuietBlocks; }
    uint32_t ProcessQuietBlocks(TalveskProcessData* ioData, uint32_t inBlocks) override
    {
        ++mQuietCalls;
        for (uint32_t ch = 0; ch < ioData->numOutputs; ++ch)
            std::fill_n(ioData->outputs[ch], ioData->numFrames, -1.0f);
        return inBlocks;
    }
    bool PopOutputParamPackets(ParameterPacket** outPackets, uint32_t* outCount) override
    {
        for (uint32_t i = 0; i < mConfig.mOutputPackets; ++i)
            mOutput[i] = {i % static_cast<uint32_t>(std::max<size_t>(1, mValues.size())), 0,
                          static_cast<float>(i)};
        *outPackets = mOutput.data();
        *outCount = mConfig.mOutputPackets;
        return true;
    }

    FakeEngineConfig mConfig;
    std::vector<float> mValues;
    std::vector<std::pair<uint32_t, float>> mSetCalls;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> mDataCalls;
    std::vector<TalveskMIDIPacket> mMidi;
    std::vector<uint32_t> mBlockSizesSeen;
    std::vector<ParameterPacket> mOutput;
    bool Called(const char* inName)
    {
        mProcessCall = inName;
        ++mBlocks;
        return true;
    }

    std::string mProcessCall;
    bool mLoading = false;
    uint32_t mBlocks = 0;
    uint32_t mQuietCalls = 0;
    float mSampleRate = 0.0f;
    bool mFlushDuringProcess = false;
};

// Creates FakeEngines of one configuration and keeps a pointer to the last one made.
class FakeFactory : public IProcessorFactory
{
public:
    explicit FakeFactory(FakeEngineConfig inConfig = {}) : mConfig(std::move(inConfig)) {}
    IProcessor* CreateProcessor() override
    {
        mLast = new FakeEngine(mConfig);
        return mLast;
    }
    FakeEngineConfig mConfig;
    FakeEngine* mLast = nullptr;
};
} // namespace Talvesk::WrapperLib::HostingTest
