#include "kelvane/src/controller/KelvaneFactory.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "kelvane/src/controller/KelvaneIds.h"
#include "kelvane/src/controller/KelvaneVst2Entry.h"
#include "testsupport/src/LogCapture.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <cstring>

namespace Talvesk::Kelvane
{
using namespace Steinberg;

TEST(KelvaneFactory, LaterCallsShareTheFactoryAndCountReferences)
{
    IPluginFactory* first = GetFactory();
    IPluginFactory* second = GetFactory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->addRef(), 3u); // one reference per call, plus ours
    EXPECT_EQ(first->release(), 2u);
    EXPECT_EQ(second->release(), 1u);
    EXPECT_EQ(first->release(), 0u);

    // Once released completely it is gone, and the next call builds a complete new one.
    IPluginFactory* again = GetFactory();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->addRef(), 2u);
    again->release();
    EXPECT_EQ(again->countClasses(), 2);
    PClassInfo info;
    ASSERT_EQ(again->getClassInfo(0, &info), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, kProcessorCid, sizeof(TUID)), 0);
    // The registered class is the processor's: these sixteen bytes in memory order.
    EXPECT_EQ(std::memcmp(info.cid, "dbnGXOTEKLV3Proc", sizeof(TUID)), 0);
    // The product is row 68 of the catalogue, the running product.
    EXPECT_EQ(kInstrumentId, 68u);
    EXPECT_EQ(GetInstrumentFullName(static_cast<int32_t>(kInstrumentId), true), "Kelvane V");
    EXPECT_EQ(again->release(), 0u);
}

TEST(KelvaneFactory, InstrumentClassGivesAControllerThroughEachOfItsViews)
{
    TestSupport::LogCapture log;
    IPluginFactory* factory = GetFactory();
    for (const FUID* iid : {&Vst::IComponent::iid, &Vst::IEditController::iid, &FUnknown::iid})
    {
        void* obj = nullptr;
        ASSERT_EQ(factory->createInstance(kProcessorCid, *iid, &obj), kResultOk);
        ASSERT_NE(obj, nullptr);
        static_cast<FUnknown*>(obj)->release();
    }
    EXPECT_TRUE(log.Matching("could not create instance of controller\n").empty());
    EXPECT_EQ(factory->release(), 0u);
}

// The presets, the editor and the engine slots name the product by the catalogue: an instance
// registers the product's own instrument, whatever was registered before it.
TEST(KelvaneFactory, AnInstanceRegistersTheProductsOwnInstrument)
{
    ASSERT_TRUE(SetProductInstrumentId(1));
    IPluginFactory* factory = GetFactory();
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kProcessorCid, Vst::IComponent::iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(GetProductInstrumentId(), 68);
    EXPECT_EQ(GetInstrumentFullName(GetProductInstrumentId(), true), "Kelvane V");
    static_cast<FUnknown*>(obj)->release();
    EXPECT_EQ(factory->release(), 0u);
    EXPECT_EQ(GetProductInstrumentId(), 68);
}

TEST(KelvaneVst2Entry, HostVersionIsAskedOnceAndZeroGivesNoEffect)
{
    struct Call
    {
        Vst2::AEffect* mEffect;
        std::int32_t mOpcode;
        std::int32_t mIndex;
        Vst2::VstIntPtr mValue;
        void* mPtr;
        float mOpt;
    };
    static std::vector<Call> sCalls;
    sCalls.clear();
    const Vst2::audioMasterCallback oldHost = [](Vst2::AEffect* inEffect, std::int32_t inOpcode,
                                                 std::int32_t inIndex, Vst2::VstIntPtr inValue,
                                                 void* inPtr, float inOpt) -> Vst2::VstIntPtr
    {
        sCalls.push_back({inEffect, inOpcode, inIndex, inValue, inPtr, inOpt});
        return 0;
    };
    EXPECT_EQ(CreateVst2Effect(oldHost), nullptr);
    ASSERT_EQ(sCalls.size(), 1u);
    EXPECT_EQ(sCalls[0].mEffect, nullptr);
    EXPECT_EQ(sCalls[0].mOpcode, 1);
    EXPECT_EQ(sCalls[0].mIndex, 0);
    EXPECT_EQ(sCalls[0].mValue, 0);
    EXPECT_EQ(sCalls[0].mPtr, nullptr);
    EXPECT_EQ(sCalls[0].mOpt, 0.0f);
    // No host at all: nothing to ask, no effect.
    EXPECT_EQ(CreateVst2Effect(nullptr), nullptr);
}
} // namespace Talvesk::Kelvane
