// Behaviour the interface classes give an engine that does not override it.
#include "processorsdk/tools/processor/IProcessor.h"

#include <gtest/gtest.h>

namespace Talvesk::Processor
{
namespace
{
// The least an engine must implement; the copies of the record are made visible.
class MinimalProcessor : public IProcessor_V9
{
public:
    MinimalProcessor() = default;
    explicit MinimalProcessor(Info_V6* inInfo) : IProcessor_V9(inInfo) {}

    bool SetSampleRate(const float*) override { return true; }
    bool GetParamValue(uint32_t, float*) override { return false; }
    bool SetParamValue(uint32_t, float) override { return false; }
    bool GetParameterInfo(uint32_t inIndex, ProcessorParamInfo*) override { return inIndex < 3; }
    uint32_t GetParameterCount() override { return 3; }
    bool Process(TalveskProcessData*) override { return true; }
    bool ProcessV6(TalveskProcessData*) override { return false; }
    Info_V6* GetInfoPtr() override { return nullptr; }
    bool OnInitialize() override
    {
        ++initialized;
        return initializeAnswer;
    }

    const Info_V3& V3() const { return mInfoV3; }
    const Info_V4& V4() const { return mInfoV4; }
    const Info_V5Body& V5() const { return mInfoV5; }
    IProcessorHandler* Handler() const { return mHandler; }

    int initialized = 0;
    bool initializeAnswer = true;
};

class NullHandler : public IProcessorHandler
{
public:
    void LogMessage(const char*, int32_t) override {}
    void DumpData(const void*, uint64_t) override {}
};

TEST(InterfaceDefaults, InitialisationWritesTheCountIntoEveryCopy)
{
    MinimalProcessor processor;
    EXPECT_EQ(processor.GetInfo().mParameterNumber, 0u);
    EXPECT_EQ(processor.Handler(), nullptr);
    NullHandler handler;
    EXPECT_TRUE(processor.InitializeProcessor(&handler));
    EXPECT_EQ(processor.initialized, 1);
    EXPECT_EQ(processor.GetInfo().mParameterNumber, 3u);
    EXPECT_EQ(processor.V3().mParameterNumber, 3u);
    EXPECT_EQ(processor.V4().mParameterNumber, 3u);
    EXPECT_EQ(processor.V5().mParameterNumber, 3u);
    EXPECT_EQ(processor.Handler(), &handler);

    processor.initializeAnswer = false;
    EXPECT_FALSE(processor.InitializeProcessor(&handler));
}

TEST(InterfaceDefaults, RecordDefaultsOfTheChain)
{
    MinimalProcessor processor;
    EXPECT_EQ(processor.V3().mInterfaceVersion, 3u);
    EXPECT_EQ(processor.V4().mInterfaceVersion, 4u);
    EXPECT_EQ(processor.V5().mInterfaceVersion, 5u);
    EXPECT_EQ(processor.V3().mBlockSize, 44u);
    EXPECT_EQ(processor.V3().mNumOutputChannels, 2u);
    EXPECT_FALSE(processor.V5().mReservedV5);
    // Without an information object of its own the chain makes one of version 7.
    EXPECT_EQ(processor.GetInfoWord(), 7u);
    const Info_V5* info = processor.GetInfoPtrV6();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mNumOutputChannels, 2u);
    EXPECT_EQ(info->mBlockSize, 44u);
    EXPECT_EQ(info->mNumMidiOutputSlots, 0u);
    EXPECT_EQ(processor.GetBlockSize(96000.0f), 44u);

    auto* own = new Info_V6;
    own->mInterfaceVersion = 9;
    MinimalProcessor withInfo(own);
    EXPECT_EQ(withInfo.GetInfoWord(), 9u);
    EXPECT_EQ(withInfo.GetInfoPtrV6(), own);
}

TEST(InterfaceDefaults, OperationDefaults)
{
    MinimalProcessor processor;
    TalveskProcessData data;
    EXPECT_FALSE(processor.ProcessV1(&data));
    EXPECT_FALSE(processor.ProcessV2(&data));
    EXPECT_FALSE(processor.ProcessV3(&data));
    EXPECT_FALSE(processor.ProcessV4(&data));
    EXPECT_TRUE(processor.Reserved5());
    EXPECT_TRUE(processor.Reserved6());
    EXPECT_FALSE(processor.HasQuietBlocks());
    EXPECT_FALSE(processor.Reserved35());
    EXPECT_TRUE(processor.PushMidiEvent(nullptr));
    EXPECT_TRUE(processor.ClearEventQueues());
    EXPECT_TRUE(processor.EndParameterChanges());
    EXPECT_TRUE(processor.TerminateProcessor());
    uint32_t size = 0;
    EXPECT_FALSE(processor.GetParamData(0, nullptr, &size));
    EXPECT_FALSE(processor.SetParamData(0, nullptr, nullptr));

    ParameterPacket* params = reinterpret_cast<ParameterPacket*>(8);
    uint32_t count = 5;
    EXPECT_TRUE(processor.PopOutputParamPackets(&params, &count));
    EXPECT_EQ(params, nullptr);
    EXPECT_EQ(count, 0u);

    EXPECT_EQ(processor.GetEngineLatency(), 0u);
    EXPECT_EQ(processor.GetTotalLatency(), 44u);
}

TEST(InterfaceDefaults, ParameterInfoAndIdWritesTheIdOnlyOnSuccess)
{
    MinimalProcessor processor;
    ProcessorParamInfo info;
    uint32_t id = 77;
    EXPECT_FALSE(processor.GetParameterInfoAndId(3, &id, &info));
    EXPECT_EQ(id, 77u);
    EXPECT_TRUE(processor.GetParameterInfoAndId(2, &id, &info));
    EXPECT_EQ(id, 2u);
    EXPECT_FALSE(processor.GetParameterInfoAndId(1, nullptr, &info));
}

TEST(InterfaceDefaults, RecordPresets)
{
    ProcessorParamInfo info;
    EXPECT_EQ(info.name[0], '\0');
    EXPECT_EQ(info.minValue, 0.0f);
    EXPECT_EQ(info.maxValue, 1.0f);
    EXPECT_EQ(info.valueKind, 1u);
    TalveskProcessData data;
    EXPECT_EQ(data.transport.sampleRate, 44100.0f);
    EXPECT_EQ(data.transportV1.tempo, 120.0f);
    EXPECT_EQ(data.outputs, nullptr);
    Info_V6 record;
    EXPECT_EQ(record.mMinSampleRate, 44100.0f);
    EXPECT_EQ(record.mMaxSampleRate, 384000.0f);
}
} // namespace
} // namespace Talvesk::Processor
