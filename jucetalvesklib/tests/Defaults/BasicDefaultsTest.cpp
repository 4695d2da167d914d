/*
 * Pins what the default parameter, preset and MIDI assignment classes answer when no real
 * parameter stands behind an id. The ids tried lead to one shared default descriptor, and
 * ExpectDefaultDescriptor is the yardstick for it: tests write through the descriptors, a
 * controller or the preset wrapper, then run it to show that nothing stuck. The managers are
 * singletons reached through GetInstance, so tests that use them run on the fixture that kills
 * them afterwards. Tests of BasicParamDescriptor alone build their own objects and need no
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Defaults/BasicMidiAssignmentManager.h"
#include "jucetalvesklib/src/Defaults/BasicParameterController.h"
#include "jucetalvesklib/src/Defaults/BasicParametersDescriptors.h"
#include "jucetalvesklib/src/Defaults/BasicPresetManager.h"
#include "jucetalvesklib/src/Defaults/BasicPresetParamWrapper.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;
using Talvesk::JuceTalveskLib::DeclarativeUI::IParameterObserver;

// Stands in for a view: it answers each text request with one fixed string and logs the ids it was
// called with, in call order. An empty log is evidence too, since several tests use it to show
// that nobody was notified or asked.
class RecordingObserver : public IParameterObserver
{
public:
    explicit RecordingObserver(std::string inText = "obs") : mText(std::move(inText)) {}
    void UpdateViewFromModel(int32_t inParamId) override { mUpdates.push_back(inParamId); }
    std::string GetValueTextForParam(int32_t inParamId) override
    {
        mTextRequests.push_back(inParamId);
        return mText;
    }
    std::string mText;
    std::vector<int32_t> mUpdates;
    std::vector<int32_t> mTextRequests;
};

// Fresh singletons for each test: state written by one test must not leak into the next.
class BasicDefaultsTest : public ::testing::Test
{
protected:
    // GoogleTest runs this even when an ASSERT ended the test body early, so a failed test cannot
    // hand its singletons to the next one. All three are killed whichever of them the test asked
    // for.
    void TearDown() override
    {
        BasicPresetManager::Kill();
        BasicMidiAssignmentManager::Kill();
        BasicParametersDescriptors::Kill();
    }
};

// Compares field by field with EXPECT, so one run reports all the fields that differ. A field
// added to the descriptor has to be added here as well, or a write that leaks into it goes
// unnoticed.
void ExpectDefaultDescriptor(const BasicParamDescriptor& inDescriptor)
{
    EXPECT_FALSE(inDescriptor.mHasData);
    EXPECT_EQ(inDescriptor.mInt0, 0);
    EXPECT_EQ(inDescriptor.mInt1, -1);
    EXPECT_EQ(inDescriptor.mName, "");
    EXPECT_EQ(inDescriptor.mSecondName, "");
    EXPECT_FALSE(inDescriptor.mIsDiscrete);
    EXPECT_TRUE(inDescriptor.mFlag);
    EXPECT_FLOAT_EQ(inDescriptor.mNormalizedValue, 0.5f);
    EXPECT_FLOAT_EQ(inDescriptor.mValue, 0.5f);
    EXPECT_EQ(inDescriptor.mUnit, "");
    EXPECT_TRUE(inDescriptor.mList0.empty());
    EXPECT_TRUE(inDescriptor.mValueNames.empty());
    // Two points tell a straight mapping from a curved one over the same range: squaring would
    // also give 1 for 1, but 0.0625 for 0.25.
    EXPECT_FLOAT_EQ(inDescriptor.mMapping.ToValue(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(inDescriptor.mMapping.ToValue(1.f), 1.f);
    EXPECT_EQ(inDescriptor.mSettings, (std::array<int32_t, 4>{0, 1, -1, 0}));
    EXPECT_EQ(inDescriptor.mText, "Hello world !");
    EXPECT_TRUE(inDescriptor.mListeners.empty());
    EXPECT_TRUE(inDescriptor.mData.empty());
    EXPECT_EQ(inDescriptor.mDataSize, 0u);
    EXPECT_EQ(inDescriptor.mInt2, -1);
}

TEST_F(BasicDefaultsTest, EveryIdentifierIsAnsweredByTheDefaultDescriptor)
{
    BasicParametersDescriptors* descriptors = BasicParametersDescriptors::GetInstance();
    // A freshly built descriptor is checked first, so that wrong initial values can be told apart
    // from a wrong lookup in the loop.
    ExpectDefaultDescriptor(BasicParamDescriptor{});
    // The ids take in both ends of the unsigned range and values above the largest int32_t, which
    // would turn negative if an id were handled as signed.
    for (uint32_t id : {0u, 1u, 1000000u, 0x80000001u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(descriptors->Contains(id));
        // Compares addresses, not contents: the ids share one object, so a write that got through
        // for one id would show for the others.
        EXPECT_EQ(&descriptors->GetDescriptor(id), &descriptors->GetDescriptor(0));
        ExpectDefaultDescriptor(descriptors->GetDescriptor(id));
    }
    EXPECT_TRUE(descriptors->GetEmptyString().empty());
}

TEST_F(BasicDefaultsTest, UpdatesToUnknownIdentifiersLeaveTheDefaultUntouched)
{
    BasicParametersDescriptors* descriptors = BasicParametersDescriptors::GetInstance();
    RecordingObserver observer;
    const char bytes[] = "abc";
    descriptors->SetValue(7, 0.9f, true);
    descriptors->SetData(7, bytes, 3, true);
    descriptors->AddListener(7, &observer);
    // Repeated after AddListener because the first SetValue came before it and could not have
    // reached the observer in any case.
    descriptors->SetValue(7, 0.1f, true);
    ExpectDefaultDescriptor(descriptors->GetDescriptor(7));
    // Id 7 shows that the writes made no entry of its own; id 8 shows that they did not land in
    // the shared default.
    ExpectDefaultDescriptor(descriptors->GetDescriptor(8));
    EXPECT_TRUE(observer.mUpdates.empty());
}

TEST(BasicParamDescriptorTest, DataBlockIsCopiedZeroFilledOrFreed)
{
    BasicParamDescriptor descriptor;
    const uint8_t bytes[] = {1, 2, 3, 4};
    descriptor.SetData(bytes, 4);
    EXPECT_TRUE(descriptor.mHasData);
    EXPECT_EQ(descriptor.mDataSize, 4u);
    EXPECT_EQ(descriptor.mData, (std::vector<uint8_t>{1, 2, 3, 4}));

    // Replaces, not appends; no source bytes means zeros.
    descriptor.SetData(nullptr, 2);
    EXPECT_EQ(descriptor.mDataSize, 2u);
    EXPECT_EQ(descriptor.mData, (std::vector<uint8_t>{0, 0}));

    // Size 0 with a valid pointer empties the block but still counts as having data. The capacity
    // is checked because clearing a vector alone would keep its memory.
    descriptor.SetData(bytes, 0);
    EXPECT_TRUE(descriptor.mHasData);
    EXPECT_EQ(descriptor.mDataSize, 0u);
    EXPECT_TRUE(descriptor.mData.empty());
    EXPECT_EQ(descriptor.mData.capacity(), 0u);
}

TEST(BasicParamDescriptorTest, StepIndexAndValueTextRules)
{
    struct Case
    {
        std::vector<std::string> mNames;
        float mValue;
        std::string mUnit;
        bool mWithObserver;
        int32_t mStep;
        std::string mText;
    };
    const float nan = std::nanf("");
    // With three names the steps fit value times count, cut to a whole number and held within
    // 0..2: 0.34 gives 1.02, so 1; 0.99 gives 2.97, so 2; 1.0 gives 3, held to 2. NaN and 1e30 are
    // here because converting them straight to an integer is undefined in C++. The unit follows a
    // text after a space, and without a text it is left out too.
    const std::vector<Case> cases = {
        {{}, 0.5f, "", false, 0, ""},
        {{}, 0.5f, "", true, 0, "obs"},
        {{}, 0.5f, "dB", true, 0, "obs dB"},
        {{}, 0.5f, "dB", false, 0, ""},
        {{"a", "b", "c"}, 0.0f, "", false, 0, "a"},
        {{"a", "b", "c"}, 0.34f, "", true, 1, "b"},
        {{"a", "b", "c"}, 0.99f, "Hz", false, 2, "c Hz"},
        {{"a", "b", "c"}, 1.0f, "", false, 2, "c"},
        {{"a", "b", "c"}, 7.0f, "", false, 2, "c"},
        {{"a", "b", "c"}, -0.5f, "", false, 0, "a"},
        {{"a", "b", "c"}, nan, "", false, 0, "a"},
        {{"a", "b", "c"}, 1e30f, "", false, 2, "c"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        BasicParamDescriptor descriptor;
        descriptor.mValueNames = c.mNames;
        descriptor.mValue = c.mValue;
        descriptor.mUnit = c.mUnit;
        RecordingObserver observer;
        EXPECT_EQ(descriptor.GetStepIndex(), c.mStep);
        EXPECT_EQ(descriptor.GetValueText(c.mWithObserver ? &observer : nullptr, 42), c.mText);
        // The observer is asked only when no value name applies.
        EXPECT_EQ(observer.mTextRequests.empty(), !c.mWithObserver || !c.mNames.empty());
        // Calling front() on an empty vector is undefined, so the id is compared only when a
        // request was logged.
        if (!observer.mTextRequests.empty())
        {
            EXPECT_EQ(observer.mTextRequests.front(), 42);
        }
    }
}

TEST_F(BasicDefaultsTest, ParameterControllerAnswers)
{
    RecordingObserver observer("12.5");
    for (int32_t id : {0, 5, -1})
    {
        SCOPED_TRACE(id);
        BasicParameterController controller(id, &observer);
        EXPECT_FLOAT_EQ(controller.GetValue(), 0.5f);
        EXPECT_EQ(controller.GetData(), (DeclarativeUI::ParamDataBlock{nullptr, 0}));
        EXPECT_EQ(controller.GetDataAsString(), "");
        EXPECT_FALSE(controller.HasName());
        EXPECT_FALSE(controller.IsDiscrete());
        EXPECT_EQ(controller.GetItemCount(), 0);
        EXPECT_EQ(controller.GetCurrentItemIndex(), 0);
        EXPECT_FLOAT_EQ(controller.GetPlainValue(), 0.5f);
        EXPECT_TRUE(controller.IsResetable());
        EXPECT_FLOAT_EQ(controller.GetNormalizedValue(), 0.5f);
        EXPECT_EQ(controller.GetIntegerProperty(), -1);
        EXPECT_EQ(controller.GetName(), "");
        EXPECT_EQ(controller.GetSecondName(), "");
        EXPECT_EQ(controller.GetMidiPrefixName(), "");
        EXPECT_EQ(controller.GetValueText(), "12.5");
        EXPECT_EQ(controller.GetDescription(), "Hello world !");
        EXPECT_EQ(controller.GetUnit(), "");
        EXPECT_TRUE(controller.GetItemNames().empty());
        EXPECT_FLOAT_EQ(controller.GetValueMapping().ToValue(0.75f), 0.75f);
        // One comparison covers the six answers, and a failure prints both lists; the expected
        // values must keep the order of the calls.
        const std::vector<bool> flags = {
            controller.IsMidiAssignable(), controller.IsMappable(),
            controller.IsAutomatable(),    controller.IsTransferAssignable(),
            controller.IsStoredValue(),    controller.IsBypass()};
        EXPECT_EQ(flags, (std::vector<bool>{true, false, false, false, true, false}));
        EXPECT_FALSE(controller.HoldsData());
        EXPECT_EQ(controller.GetDefaultDataSize(), -1);
        // A braced list is evaluated from left to right, so BeginGesture is certain to run before
        // EndGesture.
        const std::vector<bool> later = {controller.IsAudioSamplePath(),
                                         controller.IsAudioSampleObject(),
                                         controller.BeginGesture(), controller.EndGesture(),
                                         controller.SelectForAssignment(true, true)};
        EXPECT_EQ(later, (std::vector<bool>{false, false, true, true, false}));
        EXPECT_FALSE(controller.IsSelectedForMidiAssignment());
        controller.ForwardNotice();
        EXPECT_FALSE(controller.ForwardQuery());
        EXPECT_FALSE(controller.ForwardSecondQuery());

        // Setting leaves the default as it was.
        controller.SetValueFromGui(0.9f, true);
        const uint8_t bytes[] = {9, 9};
        controller.SetDataFromGui(bytes, 2, true);
        EXPECT_FLOAT_EQ(controller.GetValue(), 0.5f);
        EXPECT_FALSE(controller.HoldsData());
    }
    // The observer is shared by all three rounds, so this covers the setters called for each id.
    EXPECT_TRUE(observer.mUpdates.empty());

    BasicParameterController bare(3);
    // Without an observer there is nobody to supply the text, where the controllers above answered
    // "12.5".
    EXPECT_EQ(bare.GetValueText(), "");
    bare.Rebind(4);
    EXPECT_EQ(bare.GetParamId(), 4);
    ExpectDefaultDescriptor(BasicParametersDescriptors::GetInstance()->GetDescriptor(4));
}

TEST_F(BasicDefaultsTest, PresetWrapperAppliesAndStoresThroughTheDescriptors)
{
    BasicPresetManager* manager = BasicPresetManager::GetInstance();
    IPresetParamWrapper* wrapper = manager->GetPresetParamWrapper();
    ASSERT_NE(wrapper, nullptr);

    // The default descriptor's name is empty, so the preset's "" keys are the ones looked up.
    PresetData preset;
    preset.mParamValues[""] = 0.8f;
    preset.mTextValues[""] = "data";
    wrapper->ApplyParamFromPreset(preset, 12, false);
    // The second pass leaves only the number under the empty key, so the preset is applied once
    // with a text entry and once without.
    preset.mTextValues.clear();
    wrapper->ApplyParamFromPreset(preset, 12, false);
    ExpectDefaultDescriptor(BasicParametersDescriptors::GetInstance()->GetDescriptor(12));

    PresetData stored;
    wrapper->StoreParamInPreset(stored, 12, nullptr);
    EXPECT_EQ(stored.mParamValues, (std::map<std::string, float>{{"", 0.5f}}));
    EXPECT_TRUE(stored.mTextValues.empty());

    EXPECT_EQ(wrapper->GetParamText(12), "");
    EXPECT_EQ(wrapper->GetParamSecondText(12), "");
    EXPECT_EQ(wrapper->GetParamPart(12), -1);
    // Starts with an entry so that an empty result proves the list was cleared, not merely left
    // without additions.
    std::vector<uint32_t> ids = {99};
    wrapper->GetPresetParamIds(ids, 0, false);
    EXPECT_TRUE(ids.empty());

    // One preset goes through the whole run of calls, so the two checks at the end catch an entry
    // written by any of them.
    PresetData untouched;
    wrapper->SelectAllParams();
    wrapper->SelectStateParams();
    wrapper->SelectPresetParams();
    wrapper->PrepareStateCapture(untouched, 0, true);
    wrapper->PrepareStateApply();
    wrapper->SelectMidiAssignableParams();
    wrapper->InitStateRecord(untouched, 0, true);
    wrapper->BeforeApplyParam(untouched, 1, true);
    EXPECT_FALSE(wrapper->ApplyPresetExtras(untouched, 0, true));
    EXPECT_TRUE(untouched.mParamValues.empty());
    EXPECT_TRUE(untouched.mTextValues.empty());
}

TEST_F(BasicDefaultsTest, InstrumentVersionTexts)
{
    BasicPresetParamWrapper wrapper(*BasicPresetManager::GetInstance());
    // Codes without a text, the largest one included, give an empty string.
    const std::vector<std::pair<uint32_t, std::string>> cases = {
        {3, "2.2"}, {6, "3.3"}, {60, "1.1.1.1"}, {0, ""}, {1, ""}, {68, ""}, {0xFFFFFFFFu, ""}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(wrapper.GetInstrumentVersion(code), text) << code;
}

TEST_F(BasicDefaultsTest, PresetManagerOwnsItsLoaderAndWrapperAndIsNotInSoundDesignMode)
{
    BasicPresetManager* manager = BasicPresetManager::GetInstance();
    EXPECT_FALSE(manager->IsSoundDesignMode());
    // Has to be an ASSERT, as the next check dereferences the pointer.
    ASSERT_NE(manager->GetPresetLoader(), nullptr);
    EXPECT_EQ(&manager->GetPresetLoader()->GetPresetManager(), manager);
    ASSERT_NE(manager->GetPresetParamWrapper(), nullptr);
    EXPECT_EQ(&manager->GetPresetParamWrapper()->GetPresetManager(), manager);
    EXPECT_NE(dynamic_cast<BasicPresetParamWrapper*>(manager->GetPresetParamWrapper()), nullptr);

    // Killed and rebuilt, as the authoring tools' builder does.
    BasicPresetManager::Kill();
    // Asked before GetInstance, which builds a new manager. The pointer held in manager is dead
    // from here on, so the new one is fetched again.
    EXPECT_FALSE(BasicPresetManager::Exists());
    EXPECT_FALSE(BasicPresetManager::GetInstance()->IsSoundDesignMode());
}

TEST_F(BasicDefaultsTest, MidiAssignmentManagerAnswers)
{
    BasicMidiAssignmentManager* midi = BasicMidiAssignmentManager::GetInstance();
    // MIDI controller numbers end at 127; the three values beyond are not taken for aftertouch or
    // pitch bend either.
    for (int32_t controller : {0, 128, 129, 130})
    {
        SCOPED_TRACE(controller);
        EXPECT_FALSE(midi->IsAftertouchController(controller));
        EXPECT_FALSE(midi->IsPitchBendController(controller));
        EXPECT_TRUE(midi->CheckMidiAssignmentLimits(0, controller));
    }
    // The setters are given values unlike the defaults, so the getters show that neither the learn
    // mode nor the target id 5 is kept.
    midi->SetMidiLearnActive(true);
    EXPECT_FALSE(midi->IsMidiLearnActive());
    midi->SetMidiLearnTargetParamId(5, true);
    EXPECT_EQ(midi->GetMidiLearnTargetParamId(), -1);
    EXPECT_EQ(midi->GetMidiLearnState(), -1);
    EXPECT_EQ(midi->GetMidiAssignmentParamId(), -1);
    EXPECT_EQ(midi->GetParamName(5), "");
}
} // namespace
