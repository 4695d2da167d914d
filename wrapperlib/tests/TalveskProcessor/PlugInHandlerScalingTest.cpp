/*
 * Checks the conversion between normalized plug-in values and normalized processor values, and the
 * parameter packets built from it. Going out, a value selects an item, the item gives an integer,
 * and the integer is divided by the processor's value count minus one; coming back, the integer is
 * looked up in the list. Continuous parameters bypass both steps. The packet tests then check
 * which id, offset and value a handler writes before and after Initialize, and how a parameter
 * that the engine lacks or leaves unnamed is refused.
 */
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"

#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;

// A discrete descriptor over its own item list.
struct DiscreteParam
{
    DiscreteParam(size_t inItems, std::vector<int32_t> inValues, bool inAutomatic)
    {
        for (size_t i = 0; i < inItems; ++i)
            mItems.mNames.push_back("item" + std::to_string(i));
        mItems.mEngineValues = std::move(inValues);
        mItems.mAutomaticValues = inAutomatic;
        mDescriptor.mName = "Wave";
        mDescriptor.mIsDiscrete = true;
        // The descriptor points into this same object, so a copied or moved DiscreteParam would
        // still refer to the original's list. Build it in place and keep it alive while the
        // descriptor is in use.
        mDescriptor.mItemList = &mItems;
    }
    ParamItemList mItems;
    ParameterDescriptor mDescriptor;
};

// An mCount of 0 makes the number of items serve as the processor's value count. In the failing
// rows mOut equals mIn, since the input is then passed on unchanged.
struct ToProcessorCase
{
    const char* mName;
    size_t mItems;
    std::vector<int32_t> mValues;
    bool mAutomatic;
    uint32_t mCount;
    float mIn;
    bool mOk;
    float mOut;
};

TEST(PlugInHandlerScalingTest, PlugInValuesBecomeProcessorValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With values 0, 2, 5 and a count of 6, the input 0.5 selects item 1, whose value 2 gives 2 /
    // (6 - 1) = 0.4. With a count of 0 the three items set the limit, so the value 5 is out of
    // range and the conversion fails. Inputs below 0 and NaN select item 0, and 1.0 stays on the
    // last item.
    const ToProcessorCase cases[] = {
        {"automatic, first item", 3, {}, true, 0, 0.0f, true, 0.0f},
        {"automatic, item 1 of 3", 3, {}, true, 0, 0.5f, true, 0.5f},
        {"automatic, 1.0 clamps to the last item", 3, {}, true, 0, 1.0f, true, 1.0f},
        {"below 0 selects item 0", 3, {}, true, 0, -0.4f, true, 0.0f},
        {"NaN selects item 0", 3, {}, true, 0, nan, true, 0.0f},
        {"one item gives 0", 1, {}, true, 0, 0.9f, true, 0.0f},
        {"values 0,2,5: 5 is not below 3 items", 3, {0, 2, 5}, false, 0, 1.0f, false, 1.0f},
        {"values 0,2,5 with a count of 6", 3, {0, 2, 5}, false, 6, 1.0f, true, 1.0f},
        {"values 0,2,5 with a count of 6, middle", 3, {0, 2, 5}, false, 6, 0.5f, true, 0.4f},
        {"no items fails", 0, {}, true, 0, 0.3f, false, 0.3f},
        {"explicit values missing for the item", 3, {0}, false, 0, 0.9f, false, 0.9f},
        {"negative processor value never maps", 2, {-1, 1}, false, 0, 0.0f, false, 0.0f},
    };
    for (const ToProcessorCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        DiscreteParam param(c.mItems, c.mValues, c.mAutomatic);
        // Starts at a value that no row expects, so a call that leaves the output unwritten is
        // noticed, also when it returns false.
        float out = -7.0f;
        EXPECT_EQ(
            PlugInHandler::ScaleParamValueToIProcessor(param.mDescriptor, c.mIn, c.mCount, out),
            c.mOk);
        if (std::isnan(c.mIn))
            EXPECT_EQ(out, 0.0f);
        else
            EXPECT_FLOAT_EQ(out, c.mOut);
    }
}

TEST(PlugInHandlerScalingTest, ProcessorValuesBecomePlugInValues)
{
    struct Case
    {
        const char* mName;
        size_t mItems;
        std::vector<int32_t> mValues;
        uint32_t mCount;
        float mIn;
        float mOut;
    };
    // The input times count minus one gives the processor integer, and its position in the list
    // gives the result: 0.4 * 5 = 2 is found at index 1 of 3, hence 0.5. In the duplicate row 0.9
    // * 1 has to round to 1, and the first of the two matches gives 0. A list without values, or
    // without a match, gives 0.
    const Case cases[] = {
        {"0.5 of three automatic items", 3, {0, 1, 2}, 0, 0.5f, 0.5f},
        {"1.0 maps back to the last item", 3, {0, 1, 2}, 0, 1.0f, 1.0f},
        {"values 0,2,5 over a count of 6", 3, {0, 2, 5}, 6, 1.0f, 1.0f},
        {"values 0,2,5: processor value 2", 3, {0, 2, 5}, 6, 0.4f, 0.5f},
        {"first matching value wins", 3, {1, 1, 0}, 2, 0.9f, 0.0f},
        {"names only", 3, {}, 0, 0.5f, 0.0f},
        {"no match", 3, {7, 8, 9}, 0, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        DiscreteParam param(c.mItems, c.mValues, true);
        EXPECT_FLOAT_EQ(
            PlugInHandler::ScaleIProcessorValueToParam(param.mDescriptor, c.mIn, c.mCount), c.mOut);
    }
}

TEST(PlugInHandlerScalingTest, ContinuousValuesPassUnchangedAndFailuresAreLogged)
{
    ParameterDescriptor continuous;
    // A default descriptor is continuous, so the count must not matter. The exact comparison makes
    // sure that no arithmetic touches the value.
    for (uint32_t count : {0u, 1u, 9u})
    {
        float out = 0.0f;
        EXPECT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(continuous, 0.37f, count, out));
        EXPECT_EQ(out, 0.37f);
        EXPECT_EQ(PlugInHandler::ScaleIProcessorValueToParam(continuous, 0.37f, count), 0.37f);
    }

    HostingTest::HostingLog log;
    DiscreteParam values(3, {0, 2, 5}, false);
    float out = 0.0f;
    EXPECT_FALSE(PlugInHandler::ScaleParamValueToIProcessor(values.mDescriptor, 1.0f, 0, out));
    // The count was passed as 0, but the log shows the 3 that was really used.
    EXPECT_TRUE(log.Has("wrong value to map\n[LOG] ## desc.mName = Wave\n[LOG] ## "
                        "desc_value_mapped = 5\n[LOG] ## inProcessorValueNb = 3"));
    DiscreteParam namesOnly(3, {}, true);
    // The list is marked automatic but holds no values to search. The processor integer 0.5 * 2 =
    // 1 therefore finds nothing, and the result is 0.
    EXPECT_EQ(PlugInHandler::ScaleIProcessorValueToParam(namesOnly.mDescriptor, 0.5f, 0), 0.0f);
    EXPECT_TRUE(log.Has("wrong value to map\n[LOG] ## inDesc.mName = Wave\n[LOG] ## "
                        "processor_values_size = 0\n[LOG] ## processor_int = 1\n[LOG] ## "
                        "inProcessorValueNb = 3"));
}

class PacketTest : public ::testing::Test
{
protected:
    // The handler is left uninitialized so that the test can see its behaviour before Initialize.
    // mFactory is declared first because the handler is given its address.
    PacketTest() : mHandler("Fake Engine", 68, &mFactory, nullptr) {}

    HostingTest::FakeFactory mFactory{[]
                                      {
                                          HostingTest::FakeEngineConfig config;
                                          config.mNames = {"Cutoff", "", "Wave"};
                                          return config;
                                      }()};
    PlugInHandler mHandler;
};

TEST_F(PacketTest, APacketCarriesTheBoundIdAndTheScaledValue)
{
    ParameterDescriptor wave;
    wave.mName = "Wave";
    wave.mEngineParamId = 2;
    ParameterPacket packet;

    HostingTest::HostingLog log;
    // The call fails before Initialize, yet the packet's id and offset are already filled in.
    EXPECT_FALSE(mHandler.CreateParameterPacket(wave, 0.5f, packet));
    EXPECT_TRUE(log.Has(" The Pluginhandler is not initialized "));
    EXPECT_EQ(packet.id, 2u);
    EXPECT_EQ(packet.offset, 0u);

    ASSERT_TRUE(mHandler.Initialize(false));
    DiscreteParam discrete(3, {}, true);
    discrete.mDescriptor.mEngineParamId = 2;
    // A stale offset shows that the handler resets it to 0 when a packet is reused.
    packet.offset = 99;
    EXPECT_TRUE(mHandler.CreateParameterPacket(discrete.mDescriptor, 0.5f, packet));
    EXPECT_EQ(packet.id, 2u);
    EXPECT_EQ(packet.offset, 0u);
    EXPECT_FLOAT_EQ(packet.value, 0.5f);

    // A value that cannot be scaled travels unscaled.
    DiscreteParam empty(0, {}, true);
    empty.mDescriptor.mEngineParamId = 2;
    // A failed scaling does not fail the packet: it returns true with the raw 0.8 and only logs
    // the problem.
    EXPECT_TRUE(mHandler.CreateParameterPacket(empty.mDescriptor, 0.8f, packet));
    EXPECT_FLOAT_EQ(packet.value, 0.8f);
    EXPECT_TRUE(log.Has("couldnot map"));

    ParameterDescriptor missing;
    missing.mName = "Drive";
    missing.mEngineParamId = 40;
    EXPECT_FALSE(mHandler.CreateParameterPacket(missing, 0.1f, packet));
    EXPECT_TRUE(log.Has("processor param id 40 (Drive) not found on audio engine (map size is 3) "
                        "'Fake Engine'"));

    ParameterDescriptor unnamed;
    // Id 1 exists on the engine but has an empty name, which is a different failure from an id
    // that is not found.
    unnamed.mEngineParamId = 1;
    EXPECT_FALSE(mHandler.CreateParameterPacket(unnamed, 0.1f, packet));
    EXPECT_TRUE(log.Has("error paramid unknown"));
}
// An engine whose ids are not its order of report: each id reaches its own entry (an unnamed one
// fails as such), never the entry reported at the id's place.
TEST(PacketIdTest, APacketFindsItsIdWhateverTheEngineOrder)
{
    HostingTest::FakeFactory factory{[]
                                     {
                                         HostingTest::FakeEngineConfig config;
                                         config.mNames = {"Cutoff", "", "Wave"};
                                         // Cutoff has id 2, the unnamed entry id 0 and Wave id 7,
                                         // so none of the ids matches its position.
                                         config.mIds = {2, 0, 7};
                                         return config;
                                     }()};
    PlugInHandler handler("Fake Engine", 68, &factory, nullptr);
    ASSERT_TRUE(handler.Initialize(false));
    struct Case
    {
        int32_t mId;
        bool mOk;
        const char* mLogged; // null: nothing logged
    };
    // Id 1 is a valid position but nobody's id, so it must not be found. Id 7 lies beyond the
    // three positions and must still work. Id 0 has to reach the unnamed entry and not Cutoff,
    // which is reported first.
    const Case cases[] = {
        {0, false, "error paramid unknown"},
        {1, false, "processor param id 1 () not found on audio engine"},
        {2, true, nullptr},
        {7, true, nullptr},
        {8, false, "processor param id 8 () not found on audio engine"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mId);
        HostingTest::HostingLog log;
        ParameterDescriptor descriptor;
        descriptor.mEngineParamId = c.mId;
        ParameterPacket packet;
        EXPECT_EQ(handler.CreateParameterPacket(descriptor, 0.25f, packet), c.mOk);
        // The requested id is written to the packet in the failing cases too.
        EXPECT_EQ(packet.id, static_cast<uint32_t>(c.mId));
        if (c.mOk)
        {
            EXPECT_FLOAT_EQ(packet.value, 0.25f);
        }
        if (c.mLogged)
        {
            EXPECT_TRUE(log.Has(c.mLogged));
        }
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
