// The stream parameters of a slot: the controller gives each one its stream's registry handle
// (8 bytes), 8 zero bytes at teardown, and a display resolves the handle only while the stream
// exists.
#include "testsupport/wrapper/FakeAudioHost.h"
#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStreamRegistry.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/ControllerAudio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using Handle = JuceTalveskLib::Widgets::FeedbackStreamHandle;
constexpr uint32_t kStreams = 0x5EED0001;   // streams 0 and 1, and one beyond the engine's
constexpr uint32_t kDuplicate = 0x5EED0002; // two parameters on stream 0

// Describes one stream parameter. Its default is an empty data value, so it names no stream by
// itself.
ParameterDescriptor StreamParameter(const std::string& inName, int32_t inStream)
{
    ParameterDescriptor d;
    d.mName = inName;
    d.mIsStream = true;
    d.mStreamIndex = inStream;
    d.mDefaultValue = ParamValue::FromData(nullptr, 0);
    return d;
}

// The parameter side the binding writes to: the stream tables and every data write.
class StreamHost : public AudioTest::FakeAudioHost
{
public:
    const InstrumentParamDesc* GetInstrumentTable(uint32_t inId) const override
    {
        return InstrumentParamDescArray::Get().Find(inId);
    }
    // An id with kInternalParamBit set is reported as present without asking the base class; the
    // stream parameters are numbered from that bit.
    bool HasParam(uint32_t inId) override
    {
        return (inId & kInternalParamBit) != 0 || AudioTest::FakeAudioHost::HasParam(inId);
    }
    // Copies the bytes during the call and replaces the previous value, so Data shows the latest
    // write only. The size is kept as it came, which lets the tests tell eight zero bytes from an
    // empty value.
    bool SetParamData(uint32_t inId, const void* inData, uint32_t inSize, uint32_t) override
    {
        std::lock_guard<std::mutex> lock(mDataMutex);
        const auto* bytes = static_cast<const uint8_t*>(inData);
        mData[inId].assign(bytes, bytes + inSize);
        return true;
    }
    std::vector<uint8_t> Data(uint32_t inId)
    {
        std::lock_guard<std::mutex> lock(mDataMutex);
        // An id that was never written gives an empty vector and adds no entry to the map.
        return mData.count(inId) ? mData[inId] : std::vector<uint8_t>{};
    }

private:
    std::mutex mDataMutex;
    std::map<uint32_t, std::vector<uint8_t>> mData;
};

// Brings up a controller with one engine in slot 0 and registers the stream tables. A test first
// sets the number of streams with ResizeFeedbackStreams and then calls BindEngineStreams: the
// handles handed out are those of the streams that exist at that moment.
class ControllerAudioStreamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The descriptors are shared by the whole process, so those an earlier test may have left
        // are removed before this one adds its own.
        ProcessorDescriptors::Kill();
        ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\kv_fake_processor_plain.dll",
                                                           "P0", true);
        HostingFakes::SharedTable(AudioTest::kInstrument,
                                  {HostingFakes::BoundParameter("Gain", 0)}, {});
        mHost.mModifier.mInstruments[0] = AudioTest::kInstrument;
        mHost.mModifier.mTables[0] =
            InstrumentParamDescArray::Get().Find(AudioTest::kInstrument);
        HostingFakes::SharedTable(kStreams, {},
                                  {StreamParameter("A", 0), StreamParameter("B", 1),
                                   StreamParameter("C", 2)});
        HostingFakes::SharedTable(kDuplicate, {},
                                  {StreamParameter("A", 0), StreamParameter("B", 0)});
        ASSERT_TRUE(mAudio.InitProcessing());
        mManager = mAudio.GetProcessDataManager();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override
    {
        // The controller goes down while the descriptors still exist. A test may have called
        // Teardown itself, so this can be the second call on the same object.
        mAudio.Teardown();
        ProcessorDescriptors::Kill();
    }
    static uint32_t Id(uint32_t inIndex) { return GlobalParamId(0, kInternalParamBit + inIndex); }
    Handle HandleOf(uint32_t inIndex)
    {
        const std::vector<uint8_t> data = mHost.Data(Id(inIndex));
        // A fatal assertion cannot be used in a function that returns a value, so a wrong size is
        // recorded here and the test goes on.
        EXPECT_EQ(data.size(), 8u);
        return Handle::FromData(data.data(), data.size());
    }

    StreamHost mHost;
    // Declared after mHost, which it is built on, so that it is destroyed first.
    ControllerAudio mAudio{mHost};
    ProcessDataManager* mManager = nullptr;
};

TEST_F(ControllerAudioStreamsTest, EachParameterCarriesItsStreamsHandleNeverAnAddress)
{
    mManager->ResizeFeedbackStreams(0, 2, 48000.0f);
    mAudio.BindEngineStreams(0, kStreams);
    const auto& slots = mManager->GetQueues(0).mFeedbackStreams;
    for (uint32_t s = 0; s < 2; ++s)
    {
        const Handle handle = HandleOf(s);
        EXPECT_EQ(handle, slots[s]->GetHandle());
        // The eight bytes are also compared as a plain number with the stream's address: a pointer
        // kept by a display would dangle once the stream is gone, while a handle merely stops
        // resolving.
        uint64_t bits = 0;
        std::memcpy(&bits, mHost.Data(Id(s)).data(), 8);
        EXPECT_NE(bits, reinterpret_cast<uintptr_t>(slots[s].get()));
        const auto reader = FeedbackStreamRegistry::Instance().Open(handle);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->GetSampleRate(), 48000.0f);
    }
    EXPECT_NE(HandleOf(0), HandleOf(1));
    EXPECT_TRUE(mHost.Data(Id(2)).empty()) << "a stream beyond the engine's gets no value";
}

TEST_F(ControllerAudioStreamsTest, ADuplicateStreamIdIsRefused)
{
    mManager->ResizeFeedbackStreams(0, 2, 48000.0f);
    try
    {
        mAudio.BindEngineStreams(0, kDuplicate);
        FAIL() << "no exception";
    }
    catch (const std::exception& error)
    {
        // Only this part of the message is looked for, so text around it may differ.
        EXPECT_NE(std::string(error.what())
                      .find("Multiple streams define the same id for their \"stream\" attribute."),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(ControllerAudioStreamsTest, ShrinkingRetiresHandlesAndAReaderSurvivesIt)
{
    mManager->ResizeFeedbackStreams(0, 2, 48000.0f);
    mAudio.BindEngineStreams(0, kStreams);
    // Stream 1 is the one that goes when the count drops from 2 to 1; stream 0 would stay.
    const Handle first = HandleOf(1);
    const auto reader = FeedbackStreamRegistry::Instance().Open(first);
    ASSERT_NE(reader, nullptr);

    mManager->ResizeFeedbackStreams(0, 1, 48000.0f); // the new engine has one stream
    EXPECT_FALSE(reader->IsOpen());
    float out[8] = {};
    // The reader object outlives its stream: it reports itself closed and delivers 0 samples,
    // while opening the same handle anew gives null.
    EXPECT_EQ(reader->Read(out, 8), 0u);
    EXPECT_EQ(FeedbackStreamRegistry::Instance().Open(first), nullptr);

    mManager->ResizeFeedbackStreams(0, 2, 96000.0f);
    mAudio.BindEngineStreams(0, kStreams);
    const Handle second = HandleOf(1);
    // Index 1 is in use again but under a new handle, so a display that still holds the old one
    // cannot end up reading the new engine's stream.
    EXPECT_NE(second, first);
    const auto fresh = FeedbackStreamRegistry::Instance().Open(second);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetSampleRate(), 96000.0f);
}

TEST_F(ControllerAudioStreamsTest, TeardownWritesEightZeroBytes)
{
    mManager->ResizeFeedbackStreams(0, 2, 48000.0f);
    mAudio.BindEngineStreams(0, kStreams);
    // Read before the teardown, because afterwards the parameter holds only zeros and the old
    // handle could no longer be looked up.
    const Handle bound = HandleOf(0);
    // Teardown unbinds the slot's current instrument.
    mHost.mModifier.mInstruments[0] = kStreams;
    mAudio.Teardown();
    EXPECT_EQ(mHost.Data(Id(0)), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(FeedbackStreamRegistry::Instance().Open(bound), nullptr);
}
} // namespace
} // namespace Talvesk::WrapperLib
