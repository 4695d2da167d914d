// Parameter slots of the controller core: registration, lookups at the edges of the identifier
// ranges, listener registrations, and the exchange of the main and alternate sets while the
// host keeps asking for parameters.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "wrapperlib/src/GUI/ZudadGuiParamController.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/actions/AudioSampleArchive.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib::Test
{
namespace
{
using namespace Steinberg;

SlotData MainSlot0(BaseController& inController)
{
    return SlotData{&inController.GetSlotRecord(0, false), &inController.GetVstParameters(false),
                    &inController.GetNotifier(), 0, false};
}

// What a host and the instance's own readers see of one continuous parameter.
struct Presented
{
    std::u16string mHostUnits;
    std::u16string mHostText; // at 0.5
    double mReadBack = -1.0;  // that text read back
    double mHostPlain = -1.0; // at 0.5
    std::string mObjectUnit;
    std::string mDescriptorUnit;
    float mDescriptorValue = -1.f; // the descriptor's mapping at 0.5
};

Presented PresentationOf(BaseController& inController, uint32_t inId)
{
    Presented seen;
    Vst::ParameterInfo info{};
    for (int32 i = 0; i < inController.getParameterCount(); ++i)
        if (inController.getParameterInfo(i, info) == kResultOk && info.id == inId)
            break;
    EXPECT_EQ(info.id, inId);
    for (const Vst::TChar* p = info.units; *p != 0; ++p)
        seen.mHostUnits.push_back(static_cast<char16_t>(*p));
    Vst::String128 text{};
    EXPECT_EQ(inController.getParamStringByValue(inId, 0.5, text), kResultOk);
    for (const Vst::TChar* p = text; *p != 0; ++p)
        seen.mHostText.push_back(static_cast<char16_t>(*p));
    EXPECT_EQ(inController.getParamValueByString(inId, text, seen.mReadBack), kResultOk);
    seen.mHostPlain = inController.normalizedParamToPlain(inId, 0.5);
    const BaseParameter* object = inController.FindParamObject(inId, false);
    EXPECT_NE(object, nullptr);
    seen.mObjectUnit = object ? object->GetUnit() : "?";
    const ParameterDescriptor& descriptor = inController.GetDescriptor(inId);
    seen.mDescriptorUnit = descriptor.mUnit;
    seen.mDescriptorValue = descriptor.mMapping.ToValue(0.5f);
    return seen;
}

void ExpectPresentation(const Presented& inSeen, const std::u16string& inUnits,
                        const std::u16string& inText, double inPlain, const char* inWho)
{
    SCOPED_TRACE(inWho);
    EXPECT_EQ(inSeen.mHostUnits, inUnits);
    EXPECT_EQ(inSeen.mHostText, inText);
    EXPECT_DOUBLE_EQ(inSeen.mReadBack, 0.5);
    EXPECT_DOUBLE_EQ(inSeen.mHostPlain, inPlain);
    const std::string units(inUnits.begin(), inUnits.end());
    EXPECT_EQ(inSeen.mObjectUnit, units);
    EXPECT_EQ(inSeen.mDescriptorUnit, units);
    EXPECT_FLOAT_EQ(inSeen.mDescriptorValue, static_cast<float>(inPlain));
}
} // namespace

// An action that changes a parameter's unit and mapping changes them for its own instance only:
// another instance of the process, made before or after, keeps the description's (no unit,
// 0..1), while the instance that ran it shows the new ones in its host information, value texts
// and their reading back, its parameter objects (a loading set built later too) and its
// descriptor readers.
TEST(BaseControllerSlotsTest, AnActionsUnitAndMappingBelongToItsInstance)
{
    BaseControllerTestRig rig;
    BaseController& changed = rig.Initialize();
    auto makeOther = [&rig]()
    {
        auto other = Steinberg::owned(new BaseController(::Talvesk::Test::TestProductIdentity()));
        other->LocateDescriptionFiles("coresynth");
        EXPECT_EQ(other->initialize(rig.Host().unknownCast()), kResultOk);
        return other;
    };
    auto before = makeOther();
    const uint32_t cutoff = rig.Id("Cutoff");
    // Controls built before the change, as an open editor holds them.
    const auto control = [cutoff](BaseController& inController)
    {
        return std::make_unique<ZudadGuiParamController>(
            inController, static_cast<int32_t>(cutoff), nullptr, nullptr,
            inController.GetDescriptor(cutoff), nullptr);
    };
    const auto changedControl = control(changed);
    const auto otherControl = control(*before);

    ParamInfoModifier::Entry entry;
    entry.mName = "Cutoff";
    entry.mUnit = "Hz";
    entry.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping{}), 20.f, 20000.f);
    ParamInfoModifier modifier(rig.Id("Mode"), cutoff, {entry}, &changed);
    modifier.ParamChangedNotification(rig.Id("Mode"), ParamValue(0.f), ChangeSource::kProgram);
    auto after = makeOther();

    ExpectPresentation(PresentationOf(changed, cutoff), u"Hz", u"10010", 10010.0, "changed");
    ExpectPresentation(PresentationOf(*before, cutoff), u"", u"0.500", 0.5, "made before");
    ExpectPresentation(PresentationOf(*after, cutoff), u"", u"0.500", 0.5, "made after");
    // The description's default 0.25 through each mapping.
    EXPECT_EQ(changedControl->GetUnit(), "Hz");
    EXPECT_FLOAT_EQ(changedControl->GetPlainValue(), 5015.f);
    EXPECT_EQ(otherControl->GetUnit(), "");
    EXPECT_FLOAT_EQ(otherControl->GetPlainValue(), 0.25f);
    const BaseParameter* loading = changed.FindParamObject(cutoff, true);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetUnit(), "Hz");

    // A second change goes to the same instance's copy.
    changed.SetParamUnit(cutoff, "kHz");
    EXPECT_EQ(PresentationOf(changed, cutoff).mHostUnits, u"kHz");
    EXPECT_EQ(PresentationOf(*before, cutoff).mHostUnits, u"");
    before->terminate();
    after->terminate();
}

TEST(BaseControllerSlotsTest, RegisteringTheSameInstrumentAgainKeepsObjectsAndListeners)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t mode = rig.Id("Mode");
    ScriptedListener listener;
    controller.RegisterController(mode, listener);
    BaseParameter* before = controller.FindParamObject(mode, false);
    ASSERT_NE(before, nullptr);

    ASSERT_TRUE(CreateSlotParameters(MainSlot0(controller), controller.GetReservedTables(false), 68));
    EXPECT_EQ(controller.FindParamObject(mode, false), before);
    EXPECT_TRUE(controller.GetNotifier().HasListener(mode, &listener, false));
}

TEST(BaseControllerSlotsTest, InstrumentZeroEmptiesTheSlotAndItsReservedRows)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    ASSERT_TRUE(controller.GetKnownParamId(4, 0).has_value()); // "PresetLoading"
    ASSERT_GT(controller.getParameterCount(), 0);

    ASSERT_TRUE(CreateSlotParameters(MainSlot0(controller), controller.GetReservedTables(false), 0));
    EXPECT_EQ(controller.getParameterCount(), 0);
    EXPECT_TRUE(controller.GetSlotRecord(0, false).mInternalParameters.empty());
    EXPECT_FALSE(controller.GetKnownParamId(4, 0).has_value());
    EXPECT_FALSE(controller.GetReservedInternalId(5, 0).has_value());
    EXPECT_FALSE(controller.GetMidiControllerParamEntry(9, 0).has_value());
    EXPECT_EQ(controller.GetInstrumentOfSlot(0), 0u);
}

TEST(BaseControllerSlotsTest, LookupsStopAtTheEndsOfEachList)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const auto count = static_cast<uint32_t>(controller.getParameterCount());
    const auto internals =
        static_cast<uint32_t>(controller.GetSlotRecord(0, false).mInternalParameters.size());
    struct Case
    {
        uint32_t mId;
        bool mFound;
    };
    const Case cases[] = {
        {0, true},
        {count - 1, true},
        {count, false},
        {0x80000000u, true},
        {0x80000000u + internals - 1, true},
        {0x80000000u + internals, false},
        // Slot 1 holds nothing.
        {1000000u, false},
        {0x80000000u + 1000000u, false},
        {0xFFFFFFFFu, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(controller.FindParamObject(c.mId, false) != nullptr, c.mFound) << c.mId;
        EXPECT_EQ(controller.GetParamInterfaceOrNull(c.mId) != nullptr, c.mFound) << c.mId;
    }
    // The read-only views agree.
    EXPECT_EQ(controller.GetParamFloatValue(count), -1.f);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Cutoff")), 0.25f);
}

TEST(BaseControllerSlotsTest, SlotZeroLookupsFindEachIdWhereverTheContainerHoldsIt)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    HostParamList& own = controller.GetVstParameters(false);
    const Steinberg::int32 count = own.Count();
    ASSERT_GT(count, 2);
    // The same parameters at other indexes, and one id left out.
    HostParamList shuffled;
    for (Steinberg::int32 i = count - 1; i >= 1; --i)
    {
        VstParam* parameter = own.At(i);
        parameter->addRef(); // the list takes over a reference
        shuffled.Add(parameter);
    }
    SlotData data = MainSlot0(controller);
    data.mVstParameters = &shuffled;
    const auto held = static_cast<uint32_t>(shuffled.Count());
    for (uint32_t id = 0; id < held; ++id)
    {
        BaseParameter* found = FindParamInSlotQuiet(data, id);
        if (id == 0)
        {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found, controller.FindParamObject(id, false)) << id;
    }
    // Ids at or past the count are refused, as before.
    EXPECT_EQ(FindParamInSlotQuiet(data, held), nullptr);
}

// What a wrapper reads of all parameters at once agrees with the host calls one at a time: the
// summaries with the host information at every index, the values with getParamNormalized.
TEST(BaseControllerSlotsTest, HostParameterSummariesAgreeWithTheHostInformation)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    controller.SetParamUnit(rig.Id("Cutoff"), "kHz");
    const auto summaries = controller.GetHostParamSummaries();
    ASSERT_EQ(summaries.size(), static_cast<size_t>(controller.getParameterCount()));
    ASSERT_GT(summaries.size(), 2u);
    for (size_t i = 0; i < summaries.size(); ++i)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(static_cast<int32>(i), info), Steinberg::kResultOk);
        EXPECT_EQ(summaries[i].mId, info.id) << i;
        EXPECT_EQ(summaries[i].mFlags, info.flags) << i;
        EXPECT_EQ(summaries[i].mUnitId, info.unitId) << i;
    }

    // The values read together are the host's one by one, unknown ids giving 0.
    ASSERT_EQ(controller.setParamNormalized(rig.Id("Cutoff"), 0.625), Steinberg::kResultOk);
    const auto count = static_cast<uint32_t>(summaries.size());
    const std::vector<uint32_t> ids = {rig.Id("Cutoff"), 0, count - 1, count, 0xFFFFFFFFu};
    const std::vector<double> values = controller.ReadHostParamsNormalized(ids);
    ASSERT_EQ(values.size(), ids.size());
    EXPECT_EQ(values[0], 0.625);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(values[i], controller.getParamNormalized(ids[i])) << ids[i];
    EXPECT_EQ(values[3], 0.0);
    EXPECT_EQ(values[4], 0.0);
}

// The value caches' one-pass read of a slot agrees with the reads one identifier at a time,
// one past each list included: a missing host parameter reads 0, a missing internal one leaves
// its cache entry alone, and so does an empty slot or one past the last.
TEST(BaseControllerSlotsTest, ASlotReadInOnePassAgreesWithTheReadsOneByOne)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    ASSERT_EQ(controller.setParamNormalized(rig.Id("Cutoff"), 0.625), Steinberg::kResultOk);
    IParametersModifier& modifier = controller.GetParametersModifier();
    constexpr float kUntouched = -7.0f;
    for (const uint32_t slot : {0u, 1u, kControllerSlotCount})
    {
        SCOPED_TRACE(slot);
        const size_t hosts = static_cast<size_t>(controller.getParameterCount()) + 1;
        const size_t internals = controller.GetSlotRecord(0, false).mInternalParameters.size() + 1;
        std::vector<std::atomic<float>> host(hosts), internal(internals);
        for (auto* cache : {&host, &internal})
            for (std::atomic<float>& value : *cache)
                value.store(kUntouched);
        modifier.ReadSlotValues(slot, host.data(), hosts, internal.data(), internals);
        size_t floats = 0;
        for (size_t i = 0; i < hosts; ++i)
            EXPECT_EQ(host[i].load(),
                      modifier.GetNormalizedValue(GlobalParamId(slot, static_cast<uint32_t>(i))))
                << i;
        for (size_t i = 0; i < internals; ++i)
        {
            const auto value = modifier.GetDataValue(
                GlobalParamId(slot, kInternalParamBit + static_cast<uint32_t>(i)));
            float expected = kUntouched;
            if (value.mSize == 4 && value.mData != nullptr)
            {
                std::memcpy(&expected, value.mData, sizeof(expected));
                ++floats;
            }
            // Bits, not floats: four data bytes may be no number.
            EXPECT_EQ(std::bit_cast<uint32_t>(internal[i].load()),
                      std::bit_cast<uint32_t>(expected))
                << i;
        }
        EXPECT_EQ(host[hosts - 1].load(), 0.0f);
        EXPECT_EQ(internal[internals - 1].load(), kUntouched);
        if (slot == 0)
        {
            EXPECT_EQ(host[rig.Id("Cutoff")].load(), 0.625f);
            EXPECT_GT(floats, 0u);
        }
        else
            EXPECT_EQ(floats, 0u);
    }
}

TEST(BaseControllerSlotsTest, ListenerRegistrationsFollowTheirRules)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    ScriptedListener listener;
    const uint32_t mode = rig.Id("Mode");
    const uint32_t missing = static_cast<uint32_t>(controller.getParameterCount()) + 5;
    // A new identifier is recorded even when no parameter has it.
    controller.ChangeRegisteredController(listener, -1, static_cast<int32_t>(missing));
    EXPECT_TRUE(controller.GetNotifier().HasListener(missing, &listener, false));
    controller.ChangeRegisteredController(listener, static_cast<int32_t>(missing),
                                          static_cast<int32_t>(mode));
    EXPECT_TRUE(controller.GetNotifier().HasListener(mode, &listener, false));
    // The unknown old identifier is only logged.
    EXPECT_FALSE(rig.Log().Matching("inOldParamId").empty());

    EXPECT_THROW(controller.RegisterController(missing, listener), std::out_of_range);
    const uint32_t first = controller.AddParamListener(-1, listener);
    EXPECT_EQ(controller.AddParamListener(-1, listener), first + 1);
    controller.UnregisterController(static_cast<int32_t>(mode), listener);
    EXPECT_FALSE(controller.GetNotifier().HasListener(mode, &listener, false));
}

// The host reads the parameter list while the loader exchanges slot 0's sets: every answer
// comes from one whole list.
TEST(BaseControllerSlotsTest, TheSlotZeroExchangeIsExclusiveWithHostQueries)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    SlotData alternate{&controller.GetSlotRecord(0, true), &controller.GetVstParameters(true),
                       &controller.GetNotifier(), 0, true};
    ASSERT_TRUE(CreateSlotParameters(alternate, controller.GetReservedTables(true), 68));
    BaseParameter* prepared = FindParamInSlot(alternate, cutoff);
    ASSERT_NE(prepared, nullptr);
    prepared->SetValue(ParamValue(0.9f), 1, BaseParameter::kNeverNotify);
    const int32 count = controller.getParameterCount();
    ASSERT_EQ(controller.GetVstParameters(true).Count(), count);

    std::atomic<bool> stop{false};
    std::atomic<int> badAnswers{0};
    std::thread host(
        [&]
        {
            while (!stop.load())
            {
                const int32 seen = controller.getParameterCount();
                Vst::ParameterInfo info{};
                if (seen != count || controller.getParameterInfo(seen - 1, info) != kResultOk)
                    ++badAnswers;
                const double value = controller.getParamNormalized(cutoff);
                if (value != 0.25 && std::fabs(value - 0.9) > 1e-6)
                    ++badAnswers;
            }
        });
    for (int i = 0; i < 20; ++i)
        controller.SwapSlotSets(0);
    stop.store(true);
    host.join();
    EXPECT_EQ(badAnswers.load(), 0);
    // An even number of exchanges: back where it started; one more shows the prepared set.
    EXPECT_NEAR(controller.getParamNormalized(cutoff), 0.25, 1e-6);
    controller.SwapSlotSets(0);
    EXPECT_NEAR(controller.getParamNormalized(cutoff), 0.9, 1e-6);
    EXPECT_EQ(controller.FindParamObject(cutoff, false), prepared);
}
TEST(BaseControllerSlotsTest, TheLoadingSetIsBuiltOnceOnFirstUseWithTheDescriptionDefaults)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    const uint32_t mode = rig.Id("Mode");
    // Values the user plays with stay in the main set.
    controller.FindParamObject(cutoff, false)->SetValue(ParamValue(0.8f), 1,
                                                        BaseParameter::kNeverNotify);
    controller.FindParamObject(mode, false)->SetValue(ParamValue(1.f), 1,
                                                      BaseParameter::kNeverNotify);

    // Before any use the loading record already names the instrument and its reserved ids.
    EXPECT_EQ(controller.GetSlotInstrument(0, true), 68u);
    const auto presetLoading = controller.GetReservedTables(true).Known(4, 0); // "PresetLoading"
    ASSERT_TRUE(presetLoading.has_value());
    EXPECT_EQ(presetLoading, controller.GetKnownParamId(4, 0));

    // Two threads asking first get the one set.
    BaseParameter* seen[2] = {nullptr, nullptr};
    std::thread other([&] { seen[1] = controller.FindParamObject(cutoff, true); });
    seen[0] = controller.FindParamObject(cutoff, true);
    other.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_NE(seen[0], controller.FindParamObject(cutoff, false));
    EXPECT_EQ(controller.GetVstParameters(true).Count(), controller.getParameterCount());
    EXPECT_EQ(controller.GetSlotRecord(0, true).mInternalParameters.size(),
              controller.GetSlotRecord(0, false).mInternalParameters.size());

    struct Expected
    {
        const char* mName;
        float mValue;
    };
    for (const Expected& expected :
         {Expected{"Cutoff", 0.25f}, Expected{"Kept", 0.5f}, Expected{"Mode", 0.f}})
    {
        const BaseParameter* loading = controller.FindParamObject(rig.Id(expected.mName), true);
        ASSERT_NE(loading, nullptr) << expected.mName;
        EXPECT_FLOAT_EQ(loading->GetValue().GetFloat(), expected.mValue) << expected.mName;
    }
    // Later uses keep what was written there.
    seen[0]->SetValue(ParamValue(0.6f), 1, BaseParameter::kNeverNotify);
    EXPECT_EQ(controller.FindParamObject(cutoff, true), seen[0]);
    EXPECT_FLOAT_EQ(controller.FindParamObject(cutoff, true)->GetValue().GetFloat(), 0.6f);
    EXPECT_FLOAT_EQ(controller.FindParamObject(cutoff, false)->GetValue().GetFloat(), 0.8f);
}

TEST(BaseControllerSlotsTest, AnExchangeBeforeAnyLoadBringsInTheDefaultSet)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    controller.FindParamObject(cutoff, false)->SetValue(ParamValue(0.8f), 1,
                                                        BaseParameter::kNeverNotify);
    controller.SwapSlotSets(0);
    EXPECT_NEAR(controller.getParamNormalized(cutoff), 0.25, 1e-6);
    EXPECT_EQ(controller.GetSlotInstrument(0, false), 68u);
    EXPECT_TRUE(controller.GetKnownParamId(4, 0).has_value());
    controller.SwapSlotSets(0);
    EXPECT_FLOAT_EQ(controller.FindParamObject(cutoff, false)->GetValue().GetFloat(), 0.8f);
}

TEST(BaseControllerSlotsTest, APartSlotIsMarkedForReloadOnlyWhenItsInstrumentChanges)
{
    BaseControllerTestRig rig;
    // Another catalogue instrument for the part, described like the main one.
    constexpr uint32_t kPartInstrument = 15;
    rig.WriteResource(GetInstrumentFullName(kPartInstrument, false) + ".xml",
                      BaseControllerTestRig::kDescription);
    BaseController& controller = rig.Initialize();
    struct Step
    {
        const char* mName;
        uint32_t mInstrument;
        bool mNeedsReload;
    };
    const Step steps[] = {
        {"a part instrument arrives", kPartInstrument, true},
        {"the same instrument again", kPartInstrument, false},
        {"the slot is emptied", 0, true},
        {"an empty slot stays empty", 0, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mName);
        ASSERT_TRUE(controller.LoadInstrumentInSlot(1, step.mInstrument));
        EXPECT_EQ(controller.GetSlotRecord(1, false).mNeedsReload, step.mNeedsReload);
        EXPECT_EQ(controller.GetInstrumentOfSlot(1), step.mInstrument);
        // One processor: the product renders no part, so the part slot holds no engine.
        EXPECT_EQ(controller.GetSlotEngineInstrument(1), 0u);
    }
    EXPECT_EQ(controller.GetSlotEngineInstrument(0), 68u) << "the main engine stays";
}

TEST(BaseControllerSlotsTest, SlotZeroReloadsOnlyInEngineCacheMode)
{
    struct Case
    {
        const char* mActions;
        bool mCacheInUse;
    };
    const Case cases[] = {
        {nullptr, false},
        {R"(<rootnode><engine_cache max_count="2" transition_kind="play_both"/></rootnode>)",
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mCacheInUse ? "engine cache" : "no engine cache");
        BaseControllerTestRig rig;
        if (c.mActions != nullptr)
            rig.WriteResource("coresynth_actions.xml", c.mActions);
        BaseController& controller = rig.Initialize();
        ASSERT_EQ(controller.IsEngineCacheInUse(), c.mCacheInUse);
        BaseParameter* mode = controller.FindParamObject(rig.Id("Mode"), false);
        ASSERT_NE(mode, nullptr);

        ASSERT_TRUE(controller.LoadInstrumentInSlot(0, 68));
        // The same instrument: only the engine cache makes slot 0 load again.
        EXPECT_EQ(controller.GetSlotRecord(0, false).mNeedsReload, c.mCacheInUse);
        EXPECT_EQ(controller.FindParamObject(rig.Id("Mode"), false), mode)
            << "the tables are rebuilt for the instrument they hold";
        EXPECT_EQ(controller.GetSlotEngineInstrument(0), 68u);
        EXPECT_EQ(controller.GetInstrumentOfSlot(0), 68u);
    }
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
// A bank export asks the controller for each preset's sample files: the actions of the preset's
// instrument say which records are samples, read from its actions file when no slot holds it.
TEST(BaseControllerSlotsTest, APresetsSampleFilesForAnExportComeFromItsInstrumentsActions)
{
    struct Case
    {
        const char* mLabel;
        uint32_t mInstrument;
        const char* mActions; // the instrument's actions file; null: none
        std::vector<std::string> mRecorded;
    };
    const char* samples = "<rootnode><constants/><samplesmanager extension=\".wav\">"
                          "<sample param=\"Osc Sample\" processor_param=\"Osc Path\"/>"
                          "</samplesmanager></rootnode>";
    const Case cases[] = {
        {"another instrument's actions file", 15, samples, {"User/Bank/a.wav"}},
        {"the product's own instrument, whose actions have no samples", 68, nullptr, {}},
        {"an instrument without an actions file", 22, nullptr, {}},
        {"an actions file that does not parse", 15, "<rootnode><samplesmanager>", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        BaseControllerTestRig rig;
        if (c.mActions != nullptr)
            rig.WriteResource(
                GetInstrumentFullName(static_cast<int32_t>(c.mInstrument), false) + "_actions.xml",
                c.mActions);
        BaseController& controller = rig.Initialize();
        JuceTalveskLib::PresetData preset;
        preset.mId.mInstrumentId = c.mInstrument;
        preset.mId.mPack = "Bank";
        preset.mTextValues["Osc Sample"] =
            SerializeAudioSample(ISamplesManager::AudioSample("Mine/a.wav", 0));
        std::vector<JuceTalveskLib::FileToExport> files;
        controller.GetPresetManagerObject()->ConvertPresetWithActions(preset, files, false);
        std::vector<std::string> recorded;
        for (const JuceTalveskLib::FileToExport& file : files)
            recorded.push_back(file.mRecordedPath);
        EXPECT_EQ(recorded, c.mRecorded);
    }
}

TEST(BaseControllerSlotsTest, TheVariationsSetterTellsTheListenersOfEveryVariationsParameter)
{
    std::string description = BaseControllerTestRig::kDescription;
    description.insert(description.find("\t</internal>"),
                       "\t\t<param name=\"Variations\" processor_paramname=\"Variations\" "
                       "defaultvalnorm=\"0\"><item text=\"Mono\"/><item text=\"Stereo\"/></param>\n");
    BaseControllerTestRig rig(true, description.c_str());
    BaseController& controller = rig.Initialize();
    const uint32_t variations = rig.Id("Variations");
    ScriptedListener listener;
    controller.RegisterController(variations, listener);
    ScriptedListener bystander;
    controller.RegisterController(rig.Id("Mode"), bystander);

    controller.SetVariationsValue(1.f);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(variations), 1.f);
    ASSERT_EQ(listener.mHeard.size(), 1u);
    EXPECT_EQ(listener.mHeard[0].mSource, 2u);
    EXPECT_FLOAT_EQ(listener.mHeard[0].mValue.GetFloat(), 1.f);
    // Listeners hear it again even when the value stays the same.
    controller.SetVariationsValue(1.f);
    EXPECT_EQ(listener.mHeard.size(), 2u);
    EXPECT_TRUE(bystander.mHeard.empty());
}
} // namespace Talvesk::WrapperLib::Test
