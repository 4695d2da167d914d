/*
 * Drives a velocity roll and its sliders directly, with parameters from a test generator instead
 * of a GUI description. The fixture numbers the roll's parameters from 100 in the order of its
 * role names, so a test can turn a kind, a step and a slot into an id, write a value there and
 * have the roll refresh. AddSliders makes the sliders on the same generator and hands them to the
 * roll, and it must run before a test asks for one. The tests then follow parameter changes to a
 * slider's look, clicks to the selection, and a drag to the parameters of the other selected
 * sliders.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/rolls/VelocityRollWithFloatParams.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/SliderFactory.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using VelocityRollTable = FloatRollIndexTable;
using ::Talvesk::Test::MouseSynth;

// The velocity roll's fader slider: a bar of the factory's fader set.
std::unique_ptr<UI::SmartComponent> MakeFaderSlider(const std::string& inName, int32_t inParamId, UI::SShared& ioShared)
{
    ::Talvesk::Test::XmlSnippet element("<softbar type='fader' fader-size='4' param='" + std::to_string(inParamId) +
                                        "'/>");
    // The XML lives only until this function returns, so the slider has to take what it needs from
    // the element while it is created.
    return CreateSlider(element.Root(), inName, nullptr, ioShared);
}

// S = 2 steps, n = 2 slots over 128 pitches; role k is parameter id 100 + k; the roll is
// 200 x 100 with one 20 x 100 slider per slot.
class VelocityRollTest : public ::testing::Test
{
protected:
    static constexpr int32_t kSteps = 2;
    static constexpr int32_t kSlots = 2;

    // The table is made from the same two counts as the role names below. Its offsets then match
    // the positions of the names, on which Id and StateId depend.
    VelocityRollTest() : mTable(VelocityRollTable::Make(kSteps, kSlots))
    {
        // The sliders reach their parameters through mShared, so the generator must be set here
        // before AddSliders creates one.
        mShared.mControllerGenerator = &mGenerator;
        for (int32_t k = 0; k < kSteps; ++k)
            for (int32_t j = 0; j < kSlots; ++j)
            {
                // Pitch has one item more than the 128 pitches: the last index, 128, means that
                // the slot has no note to show. Length has 128 items, so tests write an index as
                // index / 129 for pitch and index / 128 for length.
                mGenerator.mItems[Id(VelocityRollTable::kFirstPitch, k, j)].assign(129, "p");
                mGenerator.mItems[Id(VelocityRollTable::kFirstLength, k, j)].assign(128, "l");
            }
        const std::vector<std::string> names = VelocityRollTable::RoleNames(kSteps, kSlots);
        UI::ParamRoleDescription description;
        description.mRoleNames = names;
        description.mTitles = names;
        description.mGenerator = &mGenerator;
        for (size_t k = 0; k < names.size(); ++k)
            description.mIds.push_back(100 + static_cast<int32_t>(k));
        // The description is moved into the roll and must not be used after this line.
        mRoll = std::make_unique<VelocityRollWithFloatParams>("vel", std::move(description), kSteps, kSlots, false,
                                                              mTable);
        mRoll->setSize(200, 100);
    }
    int32_t Id(VelocityRollTable::Entry inKind, int32_t inStep, int32_t inSlot) const
    {
        // Within a kind the slots of a step lie next to each other. With 2 slots, step 1 and slot
        // 1 are 1 x 2 + 1 = 3 places after the kind's first role.
        return 100 + static_cast<int32_t>(mTable[inKind]) + inStep * kSlots + inSlot;
    }
    int32_t StateId(int32_t inStep) const
    {
        // The state belongs to a step and not to a slot, so the step is added without the factor
        // kSlots.
        return 100 + static_cast<int32_t>(mTable[VelocityRollTable::kFirstStepState]) + inStep;
    }
    // Makes one slider per slot, bound to that slot's velocity parameter, and then lets the roll
    // collect them. The name holds the roll's own name, the step and the slot, such as
    // vel_Slider_S1_I0.
    void AddSliders()
    {
        for (int32_t k = 0; k < kSteps; ++k)
            for (int32_t j = 0; j < kSlots; ++j)
            {
                auto made =
                    MakeFaderSlider("vel_Slider_S" + std::to_string(k) + "_I" + std::to_string(j),
                                    Id(VelocityRollTable::kFirstVelocity, k, j), mShared);
                // release() ends the unique_ptr's ownership, so the fixture does not delete the
                // slider itself.
                UI::SmartComponent* slider = made.release();
                slider->setBounds((k * kSlots + j) * 40, 0, 20, 100);
                // The slider is added twice on purpose of two lists: addAndMakeVisible places it
                // in JUCE's component tree, and AddChild makes it known to the roll as a
                // SmartComponent.
                mRoll->addAndMakeVisible(slider);
                mRoll->AddChild(slider);
            }
        // Must come after the last slider, since the roll throws here when one is missing.
        mRoll->UpdateAfterChildrenLoading();
    }
    void Set(int32_t inId, float inValue)
    {
        // One id can have several Parameter objects. The value goes into each of them, so that
        // whichever one is read gives the new value.
        for (ActionTest::Parameter* parameter : mGenerator.mParameters[inId])
            parameter->mValue = inValue;
        // Storing mValue tells nobody, so the roll learns of the change by this call.
        mRoll->UpdateViewFromModel(inId);
    }
    static UI::AttributeValue Attribute(const ISlider& inSlider, const char* inName)
    {
        // A name the slider does not have, or one without a getter, gives a default AttributeValue
        // instead of a call through null.
        const UI::AttributeDescriptor* descriptor = inSlider.GetAttributes().FindAttribute(inName);
        return descriptor != nullptr && descriptor->getter ? descriptor->getter(inSlider) : UI::AttributeValue();
    }
    float SliderValue(int32_t inStep, int32_t inSlot)
    {
        return mGenerator.Latest(Id(VelocityRollTable::kFirstVelocity, inStep, inSlot)).mValue;
    }

    // Members are destroyed from the last to the first, so the roll goes before the shared state,
    // the generator, the table and JUCE, which it was built upon. Keep mRoll at the end.
    juce::ScopedJuceInitialiser_GUI mJuce;
    VelocityRollTable mTable;
    ActionTest::Generator mGenerator;
    UI::SShared mShared;
    std::unique_ptr<VelocityRollWithFloatParams> mRoll;
};

TEST_F(VelocityRollTest, EverySlotNeedsItsSlider)
{
    EXPECT_THAT([&] { mRoll->UpdateAfterChildrenLoading(); },
                ::testing::ThrowsMessage<CException>(::testing::HasSubstr("Missing sliders")));
    // The same roll is used again after the throw: a failed collection does not stop a later one
    // from succeeding.
    AddSliders();
    for (int32_t i = 0; i < kSteps * kSlots; ++i)
        EXPECT_NE(mRoll->GetSlider(i), nullptr) << i;
}

TEST_F(VelocityRollTest, SlidersFollowTheirSlots)
{
    AddSliders();
    // The step is switched on first, because a slider of a step that is off stays hidden whatever
    // its pitch.
    Set(StateId(1), 1.0f);
    Set(Id(VelocityRollTable::kFirstPitch, 1, 0), 60.0f / 129.0f);
    Set(Id(VelocityRollTable::kFirstLength, 1, 0), 1.0f / 128.0f);
    Set(Id(VelocityRollTable::kFirstVelocity, 1, 0), 1.0f);
    // Sliders are numbered step x kSlots + slot, so step 1 and slot 0 are number 1 x 2 + 0 = 2.
    ISlider& shown = *mRoll->GetSlider(2);
    EXPECT_TRUE(shown.isVisible());
    // Length index 1: (1 + 1) x 0.5 x 200 / 2 px wide.
    EXPECT_EQ(shown.getWidth(), 100);
    EXPECT_EQ(Attribute(shown, "fader-color").AsColour().getARGB(), mRoll->GetNoteColour(1.0f).getARGB());
    // A pitch index of 128 hides the slot's slider, and so does a step that is off.
    Set(Id(VelocityRollTable::kFirstPitch, 1, 0), 1.0f);
    EXPECT_FALSE(shown.isVisible());
    Set(Id(VelocityRollTable::kFirstPitch, 1, 0), 60.0f / 129.0f);
    EXPECT_TRUE(shown.isVisible());
    Set(StateId(1), 0.0f);
    EXPECT_FALSE(shown.isVisible());
}

TEST_F(VelocityRollTest, AClickSelectsOneSliderOnce)
{
    AddSliders();
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int, int)>(*mRoll, "CurentNoteChanged"));
    ISlider& slider = *mRoll->GetSlider(1);
    mRoll->onSmartComponentClicked(slider, MouseSynth(slider).Make({5.0f, 5.0f}, MouseSynth::kLeft));
    // A plain click first reports (-1,-1), no note, and then the step and slot of the new one.
    // Slider 1 is step 0, slot 1.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"CurentNoteChanged(-1,-1)", "CurentNoteChanged(0,1)"}));
    EXPECT_FLOAT_EQ(Attribute(slider, "fader-border-thickness").AsFloat(), 2.0f);
    EXPECT_EQ(Attribute(slider, "fader-border-color").AsColour().getARGB(), 0xFFFFFFFFu);
    probe.Clear();
    mRoll->onSmartComponentClicked(slider, MouseSynth(slider).Make({5.0f, 5.0f}, MouseSynth::kLeft));
    // A click on the slider that is already selected alone changes nothing, so listeners get no
    // signal.
    EXPECT_TRUE(probe.Events().empty());
    // Another click moves the selection.
    mRoll->onSmartComponentClicked(*mRoll->GetSlider(3), MouseSynth(slider).Make({5.0f, 5.0f}, MouseSynth::kLeft));
    EXPECT_FLOAT_EQ(Attribute(slider, "fader-border-thickness").AsFloat(), 0.0f);
    EXPECT_EQ(mRoll->GetSelectedSliders(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
}

TEST_F(VelocityRollTest, DraggingOneSelectedSliderMovesTheOthersAlike)
{
    AddSliders();
    // Different start values show that the drag adds a common change; copying the held slider's
    // value would make both equal.
    Set(Id(VelocityRollTable::kFirstVelocity, 0, 1), 0.2f);
    Set(Id(VelocityRollTable::kFirstVelocity, 1, 1), 0.6f);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(mRoll->GetSlot("SetEditedNote", entry));
    // any_cast throws unless the type is exactly the one stored, so the signature here must stay
    // that of the slot.
    const auto select = boost::any_cast<UI::SlotFunction<void(int, int)>>(entry.mValue);
    // Unlike a click, the slot adds to the selection: three calls leave three sliders selected.
    // The pair (-1, -1) empties it.
    select(0, 0);
    select(0, 1);
    select(1, 1);
    ASSERT_EQ(mRoll->GetSelectedSliders().size(), 3u);
    ISlider& held = *mRoll->GetSlider(0);
    MouseSynth mouse(held);
    mouse.Down({10.0f, 50.0f});
    // The roll's handlers are called by hand, after the slider has had its own mouse down.
    mRoll->OnMouseDown(held, mouse.Make({10.0f, 50.0f}, MouseSynth::kLeft));
    // From y 50 to y 30 is 20 px upwards, as y grows downwards, and so the velocities must rise.
    const juce::MouseEvent drag = mouse.Make({10.0f, 30.0f}, MouseSynth::kLeft, 1, true);
    mRoll->OnMouseDrag(held, drag);
    mRoll->OnMouseUp(held, mouse.Make({10.0f, 30.0f}, MouseSynth::kLeft));
    const float first = SliderValue(0, 1) - 0.2f;
    const float second = SliderValue(1, 1) - 0.6f;
    EXPECT_GT(first, 0.0f);
    EXPECT_NEAR(first, second, 1e-5f);
    // The next gesture measures the markers afresh: from the new values.
    mRoll->OnMouseDown(held, mouse.Make({10.0f, 50.0f}, MouseSynth::kLeft));
    // The same 20 px drag again. Measured from the new values it adds the same change once more,
    // giving 0.2 + 2 x first; with the markers of the first gesture it would end at 0.2 + first.
    mRoll->OnMouseDrag(held, drag);
    EXPECT_NEAR(SliderValue(0, 1) - 0.2f, 2.0f * first, 1e-5f);
    select(-1, -1);
    EXPECT_TRUE(mRoll->GetSelectedSliders().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
