// Creation from an element: where the main parameter goes in the slot list, what a slider
// without a parameter does under the pointer, and what a failed creation leaves behind.
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/tests/widgets/sliders/compositions/SliderCompositionsFixture.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
// Copies the ids out in slot order, so one comparison checks the length, the order and any
// repeated id of the list. The result holds no reference to the slider and can outlive it.
std::vector<int32_t> SlotIds(const ISlider& inSlider)
{
    std::vector<int32_t> ids;
    for (const auto& slot : inSlider.GetParamSlots())
        ids.push_back(slot.mParamId);
    return ids;
}
} // namespace

// The main parameter goes in front of the titled slots, but is not added when the first titled
// slot already holds it: param 2 with titled 2 and 3 gives {2, 3}. Only that first slot counts.
// Param 3 with titled 2 and 3 gives {3, 2, 3}, with id 3 listed twice.
TEST_F(SliderCompositionsTest, MainParameterComesFirstInTheSlots)
{
    struct Case
    {
        std::string mElement;
        std::vector<int32_t> mIds;
    };
    // Without a main parameter the titled slots stand alone, as in {4, 5}. With no parameter at
    // all the list is still not empty but holds one slot with id -1, so code that reads the first
    // slot finds one.
    const std::vector<Case> cases{
        {"<softbar param='1'/>", {1}},
        {"<softbar param='1'>" + Titled("a", 2) + "</softbar>", {1, 2}},
        {"<softbar param='2'>" + Titled("a", 2) + Titled("b", 3) + "</softbar>", {2, 3}},
        {"<softbar>" + Titled("a", 4) + Titled("b", 5) + "</softbar>", {4, 5}},
        {"<softbar param='3'>" + Titled("a", 2) + Titled("b", 3) + "</softbar>", {3, 2, 3}},
        {"<softbar param='1'>" + Titled("a", 2) + "<multiple_params param='3'/></softbar>",
         {1, 2, 3}},
        {"<softbar/>", {-1}},
    };
    // The slider made here lives until the end of the statement, long enough for SlotIds to copy
    // the ids.
    for (const Case& c : cases)
        EXPECT_EQ(SlotIds(*Create(c.mElement)), c.mIds) << c.mElement;
}

// A titled slot's index shifts with the main parameter, so a lookup by title has to allow for it.
// With param 1 the slots are {1, 2} and "secondary" is at index 1. With param 2 the main parameter
// is merged into the first titled slot, the list is {2}, and "secondary" is at index 0. Both must
// report parameter 2.
TEST_F(SliderCompositionsTest, TitledSlotsCountTheMainParameter)
{
    // The secondary record names the parameter of the slot titled "secondary".
    struct Case
    {
        std::string mElement;
        int32_t mSecondary;
    };
    // The third case puts another titled slot before "secondary", so taking the slot right after
    // the main parameter would give 3 instead of 2. In the last case the main id 3 turns up again
    // in "other", and an untitled parameter 4 follows, neither of which may be taken for the
    // secondary.
    const std::vector<Case> cases{
        {"<softbar type='double' param='1'>" + Titled("secondary", 2) + "</softbar>", 2},
        {"<softbar type='double' param='2'>" + Titled("secondary", 2) + "</softbar>", 2},
        {"<softbar type='double' param='1'>" + Titled("other", 3) + Titled("secondary", 2) +
             "</softbar>",
         2},
        {"<softbar type='double' param='3'>" + Titled("secondary", 2) + Titled("other", 3) +
             "<multiple_params param='4'/></softbar>",
         2},
    };
    for (const Case& c : cases)
    {
        auto slider = Create(c.mElement);
        std::vector<DeclarativeUI::ParamDisplayInfo> infos;
        slider->GetParamDisplayInfos(infos);
        // This has to be an ASSERT, because the next line reads infos[1] and would run past the
        // end of a shorter vector.
        ASSERT_EQ(infos.size(), 2u) << c.mElement;
        EXPECT_EQ(infos[1].mParamId, c.mSecondary) << c.mElement;
    }
}

// Runs a whole pointer gesture on 32 sliders, four views times eight feature sets. Apart from the
// slot list, the only thing checked is that no call throws; values and painting are not looked at.
TEST_F(SliderCompositionsTest, ASliderWithoutParameterBuildsAndIgnoresThePointer)
{
    const std::vector<std::string> views{"slider", "softbar", "softknob", "textslider"};
    const std::vector<std::pair<const char*, std::vector<std::string>>> sets{
        {nullptr, {}},
        {"fader", {"WithFader"}},
        {"magneticfader", {"WithMagnetism", "WithFader"}},
        {"ghostfader", {"WithGhost", "WithFader", "WithDiscretization"}},
        {"customresetfader", {"WithCustomResetValue", "WithFader"}},
        {"mapped_sensitivity", {"WithMappedSensitivity"}},
        {"hiddenandvarying", {"WithHideOnDefaultValue", "WithVaryingColor"}},
        {"autofold", {"WithAutoFoldFader"}},
    };
    for (const std::string& view : views)
        for (const auto& [type, features] : sets)
        {
            std::string element = SliderElement(view, type, features, "jump-to-mouse='1'");
            // The searched text is exactly 10 characters long, its leading space included, so the
            // cut leaves the attributes around it intact. If the text were absent, find would
            // return npos and replace would throw std::out_of_range, so the test fails rather than
            // run on a slider that still has its parameter.
            element.replace(element.find(" param='1'"), 10, "");
            SCOPED_TRACE(element);
            std::unique_ptr<ISlider> slider;
            // The pointer stays empty if creation throws, so the test has to stop here before the
            // lines below dereference it.
            ASSERT_NO_THROW(slider = Create(element));
            EXPECT_EQ(SlotIds(*slider), std::vector<int32_t>{-1});
            // Both events share the second point (5, 50) and differ in the first: drag has y 20
            // where press has 50, a vertical move of 30.
            const juce::MouseEvent press = Event(*slider, {5.0f, 50.0f}, {5.0f, 50.0f}, kLeft);
            const juce::MouseEvent drag = Event(*slider, {5.0f, 20.0f}, {5.0f, 50.0f}, kLeft);
            // The calls follow the order of a real gesture on one slider, so what one handler
            // leaves behind is there for the next: the drag comes after a press and the release
            // after the drag. With EXPECT rather than ASSERT, one throwing handler does not hide
            // the others.
            EXPECT_NO_THROW(slider->mouseEnter(press));
            EXPECT_NO_THROW(slider->mouseMove(press));
            EXPECT_NO_THROW(slider->mouseDown(press));
            EXPECT_NO_THROW(slider->mouseDrag(drag));
            EXPECT_NO_THROW(slider->mouseUp(drag));
            EXPECT_NO_THROW(slider->mouseDoubleClick(press));
            EXPECT_NO_THROW(slider->mouseWheelMove(press, Wheel(0.5f)));
            EXPECT_NO_THROW(slider->mouseExit(press));
            std::vector<DeclarativeUI::ParamDisplayInfo> infos;
            EXPECT_NO_THROW(slider->GetParamDisplayInfos(infos));
        }
}

TEST_F(SliderCompositionsTest, AFailedCreationLeavesNothingRegistered)
{
    // The manager is a local object while mShared belongs to the fixture and outlives the test
    // body, so the pointer set here has to be cleared again at the end.
    DeclarativeUI::ParamTooltipManager tooltips(nullptr);
    mShared.mParamTooltipManager = &tooltips;
    {
        // The inner scope destroys the slider before the counts are read again. While it lives,
        // its parameters 1 and 2 account for the two entries in mMade; afterwards both the watch
        // list and mMade must be back to nothing.
        auto slider = Create("<softbar param='1' type='fader' fader-size='10'>" + Titled("a", 2) +
                             "</softbar>");
        EXPECT_TRUE(tooltips.IsWatched(slider.get()));
        EXPECT_EQ(mGenerator.mMade.size(), 2u);
    }
    EXPECT_EQ(tooltips.GetWatchedCount(), 0u);
    EXPECT_TRUE(mGenerator.mMade.empty());

    // Steps that fail after the slider was built and registered: the view's own reading and
    // each feature's (the second feature of a set among them).
    const std::vector<std::pair<std::string, std::string>> cases{
        {"<softbar param='1' inner-width='4' margin-width='2' type='fader' fader-size='10'/>",
         "Can't have both inner-width and margin-width for slider S"},
        {"<softbar param='1' type='fader'/>", "Fader S needs a fader-image or a fader-size"},
        {"<softbar param='1' type='doublemagnetic'>" + Titled("secondary", 2) + "</softbar>",
         "(S) WithMagnetism: need at least one <zone>."},
        {"<softknob param='1' type='doublemodfader' fader-size='10'>" + Titled("mod-amount", 3) +
             "</softknob>",
         "(S) WithSecondaryParam requires a multiple-param with title \"secondary\""},
    };
    // The cases share one tooltip manager and one generator, so an entry left by one failure would
    // also show up in the checks of the cases after it.
    for (const auto& [element, message] : cases)
    {
        const std::string error = CreationError(element);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: 0 when the error begins with the message, npos otherwise. Text after the
        // prefix is accepted.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
        EXPECT_EQ(tooltips.GetWatchedCount(), 0u) << element;
        EXPECT_TRUE(mGenerator.mMade.empty()) << element;
    }
    // The checks above are EXPECTs, so a failed one still reaches this line and the shared pointer
    // does not keep the address of a destroyed manager.
    mShared.mParamTooltipManager = nullptr;
}

// The popup and description attributes count only while param-tooltip is on. In the third case all
// three are '0', yet both flags are expected to stay true, the value they have when no attribute
// is given.
TEST_F(SliderCompositionsTest, TooltipRegistrationFollowsTheElement)
{
    DeclarativeUI::ParamTooltipManager tooltips(nullptr);
    mShared.mParamTooltipManager = &tooltips;
    struct Case
    {
        std::string mAttributes;
        bool mWatched;
        bool mPopup;
        bool mDescription;
    };
    const std::vector<Case> cases{
        {"", true, true, true},
        {"param-tooltip-popup='0'", true, false, true},
        {"param-tooltip='0' param-tooltip-popup='0' param-tooltip-desc='0'", false, true, true},
        {"param-tooltip-popup='1' param-tooltip-desc='0'", true, true, false},
    };
    for (const Case& c : cases)
    {
        // A new slider is made for each case and destroyed at the end of the round, so IsWatched
        // is asked about a pointer that is still alive.
        auto slider = Create("<softbar param='1' " + c.mAttributes + "/>");
        EXPECT_EQ(tooltips.IsWatched(slider.get()), c.mWatched) << c.mAttributes;
        EXPECT_EQ(slider->IsTooltipPopup(), c.mPopup) << c.mAttributes;
        EXPECT_EQ(slider->IsTooltipWithDescription(), c.mDescription) << c.mAttributes;
    }
    mShared.mParamTooltipManager = nullptr;
}
} // namespace Talvesk::JuceTalveskLib::SliderTest

namespace Talvesk::JuceTalveskLib::SliderTest
{
// Checks both directions: a slider has the slots of its own feature and none of those that belong
// only to the other features in the table.
TEST_F(SliderCompositionsTest, CreationRegistersTheFeaturesSlots)
{
    const std::vector<std::string> sliderSlots{"SetParamIdxToPaint", "DisableWheel",
                                               "SetSliderTooltip", "Reverse"};
    const std::vector<std::string> faderSlots{
        "SetFaderColor", "SetFaderHoverColor", "SetFaderBorderColor",  "SetFaderHoverBorderColor",
        "SetFaderImage", "SetFaderImageHover", "SetFaderImageDisabled"};
    const std::vector<std::string> feedbackSlots{"ShowHideFeedback", "HideShowFeedback",
                                                 "SetFeedbackColor"};
    // WithModulationDisplay builds on WithFeedback, so its list starts as a copy of the feedback
    // slots and grows from three names to nine.
    std::vector<std::string> modulationSlots = feedbackSlots;
    for (const char* name : {"SetModColor", "SetModHoverColor", "SetAmountUnipolar",
                             "SetAmountBipolar", "SetAmountPolarity", "ShowHideModulation"})
        modulationSlots.push_back(name);
    struct Case
    {
        const char* mType;
        std::vector<std::string> mFeatures;
        std::vector<std::string> mSlots;
        bool mModulationSignal;
    };
    const std::vector<Case> cases{
        {nullptr, {}, {}, false},
        {"fader", {"WithFader"}, faderSlots, false},
        {"feedback", {"WithFeedback"}, feedbackSlots, false},
        {"modulation", {"WithModulationDisplay"}, modulationSlots, true},
        {"discretized", {"WithDiscretization"}, {"SetNbDiscretizationSteps"}, false},
        {"customreset", {"WithCustomResetValue"}, {"UseCustomReset"}, false},
    };
    // The union of the cases' slot names is the list of names to probe on each slider. The
    // feedback names occur in two cases and are kept once, which leaves 18 names.
    std::set<std::string> all;
    for (const Case& c : cases)
        all.insert(c.mSlots.begin(), c.mSlots.end());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mType == nullptr ? "plain" : c.mType);
        auto slider = Create(SliderElement("softbar", c.mType, c.mFeatures));
        DeclarativeUI::SignalSlotEntry slot;
        for (const std::string& name : sliderSlots)
            EXPECT_TRUE(slider->GetSlot(name, slot)) << name;
        for (const std::string& name : all)
        {
            const bool expected =
                std::find(c.mSlots.begin(), c.mSlots.end(), name) != c.mSlots.end();
            // HasRegisteredSlot is used here because GetSlot can itself create a slot on request,
            // which would hide whether creation had registered it.
            EXPECT_EQ(slider->HasRegisteredSlot(name), expected) << name;
        }
        DeclarativeUI::SignalSlotEntry entry;
        EXPECT_EQ(slider->GetSignal("HasModulation", entry), c.mModulationSignal);
    }
}

// The slider's own signals and slots are made when first asked for, by every view, with their
// kinds; until then nothing is registered, and a signal asked for twice is the same signal.
TEST_F(SliderCompositionsTest, EveryViewMakesTheSliderSignalsAndSlotsOnRequest)
{
    using DeclarativeUI::SignalSlotEntry;
    using DeclarativeUI::SignalType;
    const std::vector<std::pair<std::string, SignalType>> slots{
        {"SetParamIdxToPaint", DeclarativeUI::e_void_int},
        {"DisableWheel", DeclarativeUI::e_void_int},
        {"SetSliderTooltip", DeclarativeUI::e_void_string},
        {"Reverse", DeclarativeUI::e_void_int}};
    for (const char* view : {"slider", "softbar", "softknob", "softimageknob", "slidingknob",
                             "imageslider", "textslider", "imagetextslider", "curveslopeslider"})
    {
        SCOPED_TRACE(view);
        std::unique_ptr<ISlider> slider;
        ASSERT_NO_THROW(slider = Create(SliderElement(view, nullptr, {})));
        for (const auto& [name, type] : slots)
        {
            // This has to come before GetSlot, since asking for the slot is what registers it.
            EXPECT_FALSE(slider->HasRegisteredSlot(name)) << name;
            SignalSlotEntry entry;
            ASSERT_TRUE(slider->GetSlot(name, entry)) << name;
            EXPECT_EQ(entry.mType, type) << name;
            EXPECT_TRUE(slider->HasRegisteredSlot(name)) << name;
        }
        SignalSlotEntry first, again;
        ASSERT_TRUE(slider->GetSignal("ValueScaledChanged", first));
        ASSERT_TRUE(slider->GetSignal("ValueScaledChanged", again));
        EXPECT_EQ(first.mType, DeclarativeUI::e_void_double_double);
        using Scaled = DeclarativeUI::Signal<void(double, double)>*;
        // Equal pointers show that the second request returned the existing signal. any_cast
        // throws when the stored type differs, so the signature is checked as well.
        EXPECT_EQ(boost::any_cast<Scaled>(first.mValue), boost::any_cast<Scaled>(again.mValue));
        // The two entries are reused, and the successful requests overwrite what they held for the
        // previous signal.
        ASSERT_TRUE(slider->GetSignal("MouseWheelMove", first));
        ASSERT_TRUE(slider->GetSignal("MouseWheelMove", again));
        EXPECT_EQ(first.mType, DeclarativeUI::e_void_int);
        using Wheel = DeclarativeUI::Signal<void(int)>*;
        EXPECT_EQ(boost::any_cast<Wheel>(first.mValue), boost::any_cast<Wheel>(again.mValue));
    }
}
} // namespace Talvesk::JuceTalveskLib::SliderTest
