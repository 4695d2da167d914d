/*
 * Builds bars from XML elements and checks how the modulation feature redirects gestures, holds
 * drag values, draws and reports its amount parameter. The elements put main parameter 5 beside an
 * amount and a feedback parameter, and the generator's mSetup hook plants values before a slider
 * is made. Some tests call one feature method directly with a chosen event or drag step, while the
 * manager test lets a fake manager turn modulation on and off through its current source. Amounts
 * are bipolar around 0.5, so 0.5 means no modulation.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithModulationDisplay.h"

#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"
#include "testsupport/widgets/FakeModulationManager.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Modulation = TestBar<WithModulationDisplay>;
using ModulationFader = TestBar<WithFader, WithModulationDisplay>;

// Main 5, amount 9, feedback 7.
std::string WithModulationDisplayElement(const std::string& inAttributes)
{
    // The order counts: the slider's own parameter has index 0, so the amount gets index 1, which
    // the first test checks.
    return "<s param='5' " + inAttributes +
           "><multiple_params title='mod-amount' param='9'/>"
           "<multiple_params title='feedback' param='7'/></s>";
}

// Returns null when no entry has the id, so callers that dereference the result must ask for an id
// from the element.
SliderParam* WithModulationDisplayFind(SliderGenerator& ioGenerator, int32_t inId)
{
    // Walking backwards makes the last entry win when several sliders in one test have used the
    // same id.
    for (auto it = ioGenerator.mMade.rbegin(); it != ioGenerator.mMade.rend(); ++it)
        if ((*it)->mParamId == inId)
            return static_cast<SliderParam*>(*it);
    return nullptr;
}

TEST_F(FeatureTest, ModulationNeedsTheAmountTitle)
{
    // Only the start of the error text is compared, so whatever follows the quoted title may
    // change freely.
    EXPECT_TRUE(StartsWith(CreationError<Modulation>("<s param='5'/>"),
                           "(fader1) : WithModulationDisplay requires a multiple-param with title "
                           "\"mod-amount\" "));
    auto slider = Make<Modulation>(WithModulationDisplayElement(""));
    EXPECT_EQ(slider->GetModAmountParamIndex(), 1);
    // The element has no title for an activation parameter, and -1 reports that absence.
    EXPECT_EQ(slider->GetModActivatedParamIndex(), -1);
    EXPECT_FLOAT_EQ(slider->GetNeutralAmount(), 0.5f);
    // Having an amount parameter is not enough: modulation stays off until it is switched on.
    EXPECT_FALSE(slider->IsModulationEnabled());
    // The feedback's entries come first, then the modulation's.
    const UI::AttributesTable& table = slider->GetAttributes();
    EXPECT_EQ(table.GetAttribute("feedback-color").defaultValue.AsColour().getARGB(), 0xffff0000u);
    EXPECT_EQ(table.GetAttribute("mod-color").defaultValue.AsColour().getARGB(), 0xffe88723u);
    EXPECT_FLOAT_EQ(table.GetAttribute("mod-dead-zone").defaultValue.AsFloat(), 0.075f);
}

// Calls ComputeDraggedValue with a start amount and a drag step, and checks both the resulting
// amount and whether the drag must take a new reference.
TEST_F(FeatureTest, ModulationDeadZoneHoldsTheAmount)
{
    struct Case
    {
        float mMain;
        // The amount at the start of the step; mDelta is added to it before the dead zone is
        // applied.
        float mBase;
        float mDelta;
        float mValue;
        bool mReset;
    };
    // With the default zone of 0.075, 0.6 - 0.15 = 0.45 lies within the zone of the centre and is
    // held at 0.5. With -0.2 the raw 0.4 is 0.1 past the centre, so the zone is subtracted and 0.5
    // - (0.1 - 0.075) = 0.475 comes out with a reset. The modulated end is main + 2 * (amount -
    // 0.5): for main 0.3 it reaches 0 at amount 0.35 and 1 at 0.85, and these two amounts hold the
    // drag in the same way.
    const Case cases[] = {
        {0.5f, 0.6f, -0.15f, 0.5f, false},
        {0.5f, 0.6f, -0.2f, 0.475f, true},
        {0.5f, 0.4f, 0.15f, 0.5f, false},
        {0.5f, 0.4f, 0.2f, 0.525f, true},
        {0.5f, 0.5f, 0.005f, 0.505f, false},
        {0.5f, 0.5f, 0.02f, 0.52f, true},
        {0.5f, 0.6f, 0.05f, 0.65f, false},
        // The modulated end reaching 0 and 1.
        {0.3f, 0.4f, -0.1f, 0.35f, false},
        {0.3f, 0.4f, -0.2f, 0.275f, true},
        {0.3f, 0.8f, 0.1f, 0.85f, false},
        {0.3f, 0.8f, 0.2f, 0.925f, true},
        // Near the ends of the travel the centre alone holds.
        {0.01f, 0.6f, -0.15f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        // The lambda refers to the current entry of the array, so the array must stay in scope for
        // as long as the setup may run.
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            if (ioParam.mParamId == 5)
                ioParam.mValue = c.mMain;
        };
        auto slider = Make<Modulation>(WithModulationDisplayElement(""));
        const DraggedValue v = slider->ComputeDraggedValue(c.mBase, c.mDelta, 9);
        EXPECT_NEAR(v.mValue, c.mValue, 1e-5f) << c.mMain << " " << c.mBase << " " << c.mDelta;
        EXPECT_EQ(v.mResetReference, c.mReset) << c.mMain << " " << c.mBase << " " << c.mDelta;
    }
    auto slider = Make<Modulation>(WithModulationDisplayElement("mod-dead-zone='0'"));
    // With a zone of 0 the feature gives no value of its own and returns -1. The qualified call
    // asks this feature alone, bypassing an override in the bar.
    EXPECT_FLOAT_EQ(slider->WithModulationDisplay::ComputeDraggedValue(0.6f, -0.2f, 9).mValue, -1.0f);
    EXPECT_FLOAT_EQ(slider->WithModulationDisplay::ComputeDraggedValue(0.6f, -0.2f, 5).mValue, -1.0f);
}

// Covers the two ways a mouse event is reinterpreted: which parameter it edits, and how far a drag
// moves that parameter.
TEST_F(FeatureTest, ModulationRedirectsGesturesAndSensitivity)
{
    struct Case
    {
        std::string mAttributes;
        bool mEnabled;
        int mMods;
        int32_t mId;
    };
    // By default a plain click goes to the amount and a shift click to the main parameter. With
    // custom modifiers, a click that matches neither setting stays on the main parameter, and when
    // both settings are the same the base setting wins.
    const Case cases[] = {
        {"", true, kLeft, 9},
        {"", true, kLeft | kShift, 5},
        {"", false, kLeft, 5},
        {"mod-amount-click='shift' mod-base-click='shift+ctrl'", true, kLeft | kShift, 9},
        {"mod-amount-click='shift' mod-base-click='shift+ctrl'", true, kLeft | kShift | kCtrl, 5},
        {"mod-amount-click='shift' mod-base-click='shift+ctrl'", true, kLeft, 5},
        {"mod-amount-click='shift' mod-base-click='shift'", true, kShift, 5},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Modulation>(WithModulationDisplayElement(c.mAttributes));
        slider->SetModulationEnabled(c.mEnabled);
        const juce::Point<float> at(10.0f, 50.0f);
        int32_t id = 5;
        // The false result shows that the event is not consumed; the redirection is reported
        // solely through the id, which is passed by reference and starts at the main parameter.
        EXPECT_FALSE(slider->WithModulationDisplay::HandleMouseEvent(
            kSliderMouseDown, Event(*slider, at, at, c.mMods), id));
        EXPECT_EQ(id, c.mId) << c.mAttributes << " mods " << c.mMods;
    }

    struct Sensitivity
    {
        std::string mAttributes;
        int mMods;
        int32_t mId;
        float mValue;
    };
    // mod-reverse negates the result for the amount parameter in both situations, the plain drag
    // at 1/375 and the ctrl drag at 1000. The main parameter does not get the 1/375 step even
    // while modulation is on.
    const Sensitivity sensitivities[] = {
        {"", kLeft, 9, 1.0f / 375.0f},
        {"mod-reverse='1'", kLeft, 9, -1.0f / 375.0f},
        {"", kLeft | kCtrl, 9, 1000.0f},
        {"", kRight, 9, 1000.0f},
        {"mod-reverse='1'", kLeft | kCtrl, 9, -1000.0f},
        {"", kLeft, 5, 1000.0f},
    };
    for (const Sensitivity& c : sensitivities)
    {
        auto slider = Make<ModulationFader>(WithModulationDisplayElement("fader-size='10' " + c.mAttributes));
        slider->SetModulationEnabled(true);
        const juce::Point<float> at(10.0f, 50.0f);
        EXPECT_FLOAT_EQ(slider->GetDragSensitivity(Event(*slider, at, at, c.mMods), c.mId), c.mValue)
            << c.mAttributes << " mods " << c.mMods;
    }
}

TEST_F(FeatureTest, ModulationAmountTextsAndTooltip)
{
    struct Case
    {
        std::string mText;
        std::string mShown;
    };
    // Reversing adds or removes a leading minus and keeps the unit. Text that is not a number
    // comes back unchanged, and zero does not become "-0".
    const Case cases[] = {{"12 %", "-12 %"}, {"-5", "5"}, {"off", "off"}, {"0", "0"}, {"", ""},
                          {"0.5", "-0.5"}};
    for (const Case& c : cases)
        EXPECT_EQ(WithModulationDisplay::ReverseAmountText(c.mText), c.mShown) << c.mText;

    mGenerator.mSetup = [](SliderParam& ioParam)
    {
        if (ioParam.mParamId == 9)
            ioParam.mValueText = "12 %";
    };
    auto slider = Make<Modulation>(WithModulationDisplayElement("mod-reverse='1'"));
    // The vector is passed in twice without being cleared. A final size of 2 rather than 3 shows
    // that the call replaces the old entries.
    std::vector<UI::ParamDisplayInfo> infos;
    slider->GetParamDisplayInfos(infos);
    EXPECT_EQ(infos.size(), 1u);
    slider->SetModulationEnabled(true);
    slider->GetParamDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[1].mParamId, 9);
    // The tooltip text goes through the same reversal, so the parameter's "12 %" is shown as "-12
    // %". The colour is the default mod-color.
    EXPECT_EQ(infos[1].mValueText, "-12 %");
    EXPECT_EQ(infos[1].mColour, 0xffe88723u);
}

// Paints the slider into an image and probes one pixel above or below the main position at row 50.
TEST_F(FeatureTest, ModulationDrawsTheAmountSpanFromThePosition)
{
    struct Case
    {
        float mAmount;
        std::string mAttributes;
        int mRow;
        bool mPainted;
    };
    // Main at 0.5 on a bar 20 x 100; an amount of 0.75 is +0.5: a span up to row 0.
    const Case cases[] = {
        {0.75f, "", 25, true},
        {0.75f, "", 75, false},
        {0.5f, "feedback-over-modulation='1'", 25, false},
        {0.5f, "feedback-over-modulation='1'", 75, false},
        {0.25f, "", 75, true},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            ioParam.mValue = ioParam.mParamId == 9 ? c.mAmount : 0.5f;
            if (ioParam.mParamId == 7)
                ioParam.mValue = 0.2f;
        };
        auto slider = Make<Modulation>(WithModulationDisplayElement("mod-color='ff0000ff' feedback-color='ff00ff00' " +
                                               c.mAttributes));
        slider->SetModulationEnabled(true);
        // Hiding the normal view keeps the bar's own drawing out of the image, so a pixel with
        // alpha can be put down to the modulation display.
        slider->SetViewDisplayState(kViewDisplayHidden);
        const juce::Colour pixel = Paint(*slider).getPixelAt(10, c.mRow);
        EXPECT_EQ(pixel.getAlpha() != 0, c.mPainted) << c.mAmount << " row " << c.mRow;
    }
}

// Drives the feature through a manager and follows the enabled state, the amount parameter id and
// the view state as the source changes.
TEST_F(FeatureTest, ModulationFollowsTheManager)
{
    auto slider = Make<Modulation>(WithModulationDisplayElement("feedback-data-size='4' "
                                           "use-dest-index-as-feedback-offset='1'"));
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider->GetSignal("HasModulation", entry));
    std::vector<int> emitted;
    // any_cast throws when the stored type differs, so this also pins the signal's signature.
    // Connecting before the manager registers lets the test record emissions from the first source
    // change on.
    boost::any_cast<UI::Signal<void(int)>*>(entry.mValue)->connect([&emitted](int inValue)
                                                                   { emitted.push_back(inValue); });

    ::Talvesk::Test::FakeModulationManager manager;
    // The amount id now depends on the source: source 1 gives 20 + 1 = 21 in place of the
    // element's 9. Source 3 is refused below, so selecting it must switch modulation off just as
    // having no source does.
    manager.mAmountParam = [](int32_t inSource, int32_t) { return 20 + inSource; };
    manager.mMayModulate = [](int32_t inSource, int32_t) { return inSource != 3; };
    ASSERT_TRUE(manager.Register(*slider));
    EXPECT_EQ(slider->mReadOffset, 0u);
    WithModulationDisplayFind(mGenerator, 9)->mValue = 0.5f;
    manager.SetCurrentSource(1);
    EXPECT_TRUE(slider->IsModulationEnabled());
    EXPECT_EQ(slider->AmountParamId(), 21);
    EXPECT_EQ(slider->GetViewDisplayState(), kViewDisplaySecondary);
    manager.SetCurrentSource(3);
    EXPECT_FALSE(slider->IsModulationEnabled());
    EXPECT_EQ(slider->GetViewDisplayState(), kViewDisplayNormal);
    manager.SetCurrentSource(std::nullopt);
    EXPECT_FALSE(slider->IsModulationEnabled());
    EXPECT_FALSE(emitted.empty());

    // Always on: the manager cannot switch it off.
    auto always = Make<Modulation>(WithModulationDisplayElement("mod-assign-always-on='1'"));
    // Enabled straight after construction, with no manager registered and no call to
    // SetModulationEnabled.
    EXPECT_TRUE(always->IsModulationEnabled());
    always->SetModulationEnabled(false);
    EXPECT_TRUE(always->IsModulationEnabled());
}

// Sends a valid colour and then an unreadable one through both slots; the second must neither
// throw nor disturb the first.
TEST_F(FeatureTest, ModulationColourSlotsKeepTheStateOnBadText)
{
    auto slider = Make<Modulation>(WithModulationDisplayElement(""));
    UI::SignalSlotEntry entry;
    for (const char* name : {"SetModColor", "SetModHoverColor"})
    {
        ASSERT_TRUE(slider->GetSlot(name, entry)) << name;
        // This reference points into entry, so it must not be used once the next GetSlot call has
        // refilled entry.
        const auto& set =
            boost::any_cast<const UI::SlotFunction<void(const std::string&)>&>(entry.mValue);
        set("ff123456");
        EXPECT_NO_THROW(set("orange")) << name;
    }
    EXPECT_EQ(slider->mModColour.getARGB(), 0xff123456u);
    EXPECT_EQ(slider->mModHoverColour.getARGB(), 0xff123456u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
