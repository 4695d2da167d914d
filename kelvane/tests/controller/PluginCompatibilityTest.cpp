/*
 * Checks the object that hands a host its compatibility text, created through the plug-in factory
 * and used through its interface pointer. Each test starts with one reference on the object and
 * must leave with one, which the fixture's teardown verifies. The tests cover the text written to
 * a stream, the result and log line for a null or failing stream, and the interface queries with
 * their reference counts.
 */
#include "kelvane/src/controller/PluginCompatibility.h"

#include "kelvane/src/controller/KelvaneFactory.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/StreamDoubles.h"

#include <gtest/gtest.h>

namespace Talvesk::Kelvane
{
using namespace Steinberg;

namespace
{
// Compared byte for byte, so the trailing commas and the spacing are part of what is expected.
const std::string kExpectedJson = "[{\"New\": \"476E62644F5845544B4C563350726F63\","
                                  "\"Old\": [\"5653544B4C564E6B656C76616E652076\"],},]";

// A compatibility object made by the factory, as hosts get it.
class PluginCompatibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFactory = GetFactory();
        void* obj = nullptr;
        ASSERT_EQ(mFactory->createInstance(INLINE_UID_OF(IPluginCompatibility),
                                           IPluginCompatibility::iid, &obj),
                  kResultOk);
        mCompat = static_cast<IPluginCompatibility*>(obj);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when no object was made. A remaining count of 0
        // shows that the test balanced its references.
        if (mCompat)
        {
            EXPECT_EQ(mCompat->release(), 0u);
        }
        mFactory->release();
    }

    IPluginFactory* mFactory = nullptr;
    IPluginCompatibility* mCompat = nullptr;
};
} // namespace

TEST_F(PluginCompatibilityTest, WritesTheCompatibilityTextInOneWrite)
{
    WrapperLib::Test::RecordingStream stream;
    EXPECT_EQ(mCompat->getCompatibilityJSON(&stream), kResultOk);
    EXPECT_EQ(stream.mWriteCalls, 1);
    EXPECT_FALSE(stream.mAskedForCount);
    EXPECT_EQ(stream.mData, kExpectedJson);
    // 10 + 32 + 2 + 9 + 32 + 6 characters, with no terminating zero written.
    EXPECT_EQ(stream.mData.size(), 91u);
    EXPECT_EQ(PluginCompatibility::CompatibilityJson(), kExpectedJson);
}

TEST_F(PluginCompatibilityTest, NoStreamIsReportedAndAnsweredFalse)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(mCompat->getCompatibilityJSON(nullptr), kResultFalse);
    const auto lines = log.Matching("[VST2 -> VST3] Failed to open the stream");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("| parameters  | error   | "), std::string::npos) << lines[0];
}

TEST_F(PluginCompatibilityTest, FailingWriteIsReportedWithTheStreamsCode)
{
    for (const tresult code : {kResultFalse, kOutOfMemory, kInternalError})
    {
        // A new capture for each code, so that exactly one line can be expected every time.
        TestSupport::LogCapture log;
        WrapperLib::Test::RecordingStream stream(code);
        EXPECT_EQ(mCompat->getCompatibilityJSON(&stream), code);
        EXPECT_EQ(stream.mWriteCalls, 1);
        const auto lines = log.Matching("[VST2 -> VST3] Failed to write into the stream");
        ASSERT_EQ(lines.size(), 1u) << "code " << code;
        EXPECT_NE(lines[0].find("| parameters  | error   | "), std::string::npos) << lines[0];
        // kResultFalse is also the answer to a null stream, so only the log tells the two cases
        // apart.
        EXPECT_TRUE(log.Matching("Failed to open").empty());
    }
}

TEST_F(PluginCompatibilityTest, AnswersOnlyItsInterfaceAndFUnknownWithOnePointer)
{
    void* obj = nullptr;
    ASSERT_EQ(mCompat->queryInterface(FUnknown::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<void*>(mCompat));
    // The successful query added a reference, making 2, and this release returns to 1.
    EXPECT_EQ(mCompat->release(), 1u);
    ASSERT_EQ(mCompat->queryInterface(IPluginCompatibility::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<void*>(mCompat));
    EXPECT_EQ(mCompat->release(), 1u);

    for (const FUID* other : {&IPluginBase::iid, &IBStream::iid, &FObject::iid, &IDependent::iid})
    {
        // A non-null start value, so the null check below proves that the refused query cleared
        // the pointer.
        obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(mCompat->queryInterface(*other, &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
    }
    // Reaching exactly 2 shows that the refused queries took no reference.
    EXPECT_EQ(mCompat->addRef(), 2u);
    EXPECT_EQ(mCompat->release(), 1u);
}
} // namespace Talvesk::Kelvane
