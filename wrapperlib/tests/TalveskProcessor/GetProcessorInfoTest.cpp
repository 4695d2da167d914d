#include "wrapperlib/src/TalveskProcessor/GetProcessorInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;

// Every field differs from every other and from its default, so a field taken over from the
// wrong place or left over from an earlier call shows.
void FillDistinct(Info_V6& outInfo)
{
    outInfo.mParameterNumber = 11;
    outInfo.mNumOutputChannels = 12;
    outInfo.mNumInputChannels = 13;
    outInfo.mNumFeedbackChannels = 14;
    outInfo.mBlockSize = 15;
    outInfo.mInterfaceVersion = 16;
    outInfo.mNumAuxInputChannels = 17;
    outInfo.mReservedV5 = true;
    outInfo.mNumMidiOutputSlots = 19;
    outInfo.mMinSampleRate = 22050.5f;
    outInfo.mMaxSampleRate = 96000.25f;
}

class FakeNewestEngine : public IProcessor_V9
{
public:
    FakeNewestEngine() : IProcessor_V9(new Info_V6) { FillDistinct(Record()); }
    Info_V6& Record() { return static_cast<Info_V6&>(*mInfo); }

    Info_V6* GetInfoPtr() override { return &Record(); }
    bool SetSampleRate(const float*) override { return true; }
    bool GetParamValue(uint32_t, float*) override { return false; }
    bool SetParamValue(uint32_t, float) override { return false; }
    bool GetParameterInfo(uint32_t, ProcessorParamInfo*) override { return false; }
    uint32_t GetParameterCount() override { return 0; }
    bool ProcessV6(TalveskProcessData*) override { return false; }
    bool Process(TalveskProcessData*) override { return false; }
};

// A first-generation engine: it has none of the newer information calls.
class FakeFirstEngine : public IProcessor
{
public:
    FakeFirstEngine() { FillDistinct(mRecord); }
    const Info& GetInfo() const override { return mRecord; }
    bool ProcessV1(TalveskProcessData*) override { return false; }
    bool SetSampleRate(const float*) override { return true; }
    bool InitializeProcessor(IProcessorHandler*) override { return true; }
    bool TerminateProcessor() override { return true; }
    bool GetParamValue(uint32_t, float*) override { return false; }
    bool SetParamValue(uint32_t, float) override { return false; }
    bool GetParameterInfo(uint32_t, ProcessorParamInfo*) override { return false; }

private:
    Info_V6 mRecord;
};

struct Fields
{
    uint32_t parameters, outputs, inputs, secondOutputs, blockSize, version, secondInputs;
    bool flag;
    uint32_t midiStreams;
    float minRate, maxRate;
};

Fields FieldsOf(const Info_V6& inInfo)
{
    return {inInfo.mParameterNumber,     inInfo.mNumOutputChannels, inInfo.mNumInputChannels,
            inInfo.mNumFeedbackChannels, inInfo.mBlockSize,         inInfo.mInterfaceVersion,
            inInfo.mNumAuxInputChannels, inInfo.mReservedV5,        inInfo.mNumMidiOutputSlots,
            inInfo.mMinSampleRate,       inInfo.mMaxSampleRate};
}

void ExpectFields(const Info_V6& inInfo, const Fields& inExpected)
{
    const Fields got = FieldsOf(inInfo);
    EXPECT_EQ(got.parameters, inExpected.parameters);
    EXPECT_EQ(got.outputs, inExpected.outputs);
    EXPECT_EQ(got.inputs, inExpected.inputs);
    EXPECT_EQ(got.secondOutputs, inExpected.secondOutputs);
    EXPECT_EQ(got.blockSize, inExpected.blockSize);
    EXPECT_EQ(got.version, inExpected.version);
    EXPECT_EQ(got.secondInputs, inExpected.secondInputs);
    EXPECT_EQ(got.flag, inExpected.flag);
    EXPECT_EQ(got.midiStreams, inExpected.midiStreams);
    EXPECT_EQ(got.minRate, inExpected.minRate);
    EXPECT_EQ(got.maxRate, inExpected.maxRate);
}

constexpr Fields kBaseOnly{11, 12, 13, 0, 0, 0, 0, false, 0, 44100.0f, 384000.0f};

TEST(GetProcessorInfo, TakesOverTheFieldsOfEachVersionsLayout)
{
    struct Case
    {
        int32_t version;
        Fields expected;
    };
    const std::vector<Case> cases = {
        {9, {11, 12, 13, 14, 15, 16, 17, true, 19, 22050.5f, 96000.25f}},
        {7, {11, 12, 13, 14, 15, 16, 17, true, 19, 44100.0f, 384000.0f}},
        {5, {11, 12, 13, 14, 15, 16, 17, true, 0, 44100.0f, 384000.0f}},
        {4, {11, 12, 13, 14, 15, 16, 17, false, 0, 44100.0f, 384000.0f}},
        {3, {11, 12, 13, 14, 15, 16, 0, false, 0, 44100.0f, 384000.0f}},
        {1, kBaseOnly},
        {0, kBaseOnly},
        {10, kBaseOnly},
    };
    FakeNewestEngine engine;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // A record fully written by an earlier call: nothing of it may survive.
        Info_V6 info;
        GetProcessorInfo(engine, 9, info);
        GetProcessorInfo(engine, c.version, info);
        ExpectFields(info, c.expected);
    }
}

TEST(GetProcessorInfo, EngineWithoutTheClaimedInterfaceIsReadThroughItsBaseLayout)
{
    FakeFirstEngine engine;
    for (int32_t version : {6, 9})
    {
        SCOPED_TRACE(version);
        Info_V6 info;
        FillDistinct(info);
        GetProcessorInfo(engine, version, info);
        ExpectFields(info, kBaseOnly);
    }
    Info_V6 info;
    GetProcessorInfo(engine, 2, info);
    ExpectFields(info, {11, 12, 13, 14, 15, 16, 0, false, 0, 44100.0f, 384000.0f});
}
} // namespace
} // namespace Talvesk::WrapperLib
