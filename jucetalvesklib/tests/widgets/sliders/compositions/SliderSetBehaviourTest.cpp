// What the sets do once composed, through sliders the factory builds: which sets take the wheel,
// repaint on a ghost value or leave the dragged value to the base, and the feature order that
// decides between two answers.
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"
#include "jucetalvesklib/tests/widgets/sliders/compositions/SliderCompositionsFixture.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
bool Holds(const ExpectedSet& inSet, const char* inFeature)
{
    return std::find(inSet.mFeatures.begin(), inSet.mFeatures.end(), inFeature) !=
           inSet.mFeatures.end();
}

template <class Signature>
std::function<Signature> SlotOf(ISlider& ioSlider, const std::string& inName)
{
    DeclarativeUI::SignalSlotEntry entry;
    if (!ioSlider.GetSlot(inName, entry))
        return {};
    return boost::any_cast<DeclarativeUI::SlotFunction<Signature>>(entry.mValue);
}

SliderParam* ParamOf(SliderGenerator& ioGenerator, int32_t inId)
{
    for (auto* made : ioGenerator.mMade)
        if (made->mParamId == inId)
            return static_cast<SliderParam*>(made);
    return nullptr;
}
} // namespace

TEST_F(SliderCompositionsTest, WheelGhostAndDraggedValueBySet)
{
    mGenerator.mSetup = [](SliderParam& ioParam)
    {
        ioParam.mValue = 0.5f;
        if (ioParam.mParamId == kRegionId)
        {
            ioParam.mDataSize = 8;
            ioParam.mData.assign(8, 0);
        }
    };
    for (const ExpectedSet& set : ExpectedSets())
    {
        SCOPED_TRACE(std::string("'") + set.mWord + "'");
        auto slider = Create(SliderElement("softbar", set.mWord, set.mFeatures), 20, 100);
        slider->setVisible(true);

        // Only the magnet zones take the wheel (the value ends the zone up to 0.5, and no zone
        // lies above it).
        const juce::Point<float> at(10.0f, 50.0f);
        int32_t id = kMainId;
        EXPECT_EQ(slider->HandleMouseWheel(Event(*slider, at, at), Wheel(0.5f), id),
                  Holds(set, "WithMagnetism"));

        // Only the ghost sets repaint when the ghost value moves.
        auto& counter = ::Talvesk::Test::RepaintCounter::AttachTo(*slider);
        counter.Reset();
        slider->SetGhostValue(0.3f);
        const std::string word = set.mWord;
        EXPECT_EQ(counter.GetRepaints() > 0, word == "ghost" || word == "ghostfader");

        // Without a feature that answers for the main parameter, the base adds, unclamped.
        if (!Holds(set, "WithMagnetism") && !Holds(set, "WithParamConstrainer"))
        {
            const DraggedValue dragged = slider->ComputeDraggedValue(0.9f, 0.3f, kMainId);
            EXPECT_FLOAT_EQ(dragged.mValue, 1.2f);
            EXPECT_FALSE(dragged.mResetReference);
        }
    }
}

TEST_F(SliderCompositionsTest, FeatureOrderDecidesTheDraggedValue)
{
    // At 8 steps the grid is 1/7. Where magnetism comes first it answers (the plain zone keeps
    // the value); where it comes last the discretization has answered already.
    const std::string zones = "<zone val-to='1'/>";
    auto magneticFirst = Create(
        SliderElement("softbar", "magneticdiscretized", {"WithMagnetism"}, "steps='8'", zones));
    auto magneticLast = Create(SliderElement("softbar", "magneticmodulationhighlightdiscretized",
                                             {"WithModulationDisplay", "WithHighlightedRegion"},
                                             "steps='8'", zones));
    EXPECT_NEAR(magneticLast->ComputeDraggedValue(0.2f, 0.1f, kMainId).mValue, 2.0f / 7.0f, 1e-6);
    const float first = magneticFirst->ComputeDraggedValue(0.2f, 0.1f, kMainId).mValue;
    EXPECT_NEAR(first, 0.3f, 1e-6);
}

TEST_F(SliderCompositionsTest, TheFirstFailingFeatureNamesTheError)
{
    // Each element lacks what several features need; the set's order picks the message.
    const std::string zone = "<zone val-to='1'/>";
    const std::string amount = Titled("mod-amount", kModAmountId);
    struct Case
    {
        std::string mElement;
        std::string mError;
    };
    const std::vector<Case> cases{
        {"<softbar param='1' type='doublemodfader'/>",
         "(S) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
        {"<softbar param='1' type='doublemodfader'>" + amount + "</softbar>",
         "Fader S needs a fader-image or a fader-size"},
        {"<softbar param='1' type='doublemodfader' fader-size='8'>" + amount + "</softbar>",
         "(S) WithSecondaryParam requires a multiple-param with title \"secondary\" "},
        {"<softbar param='1' type='magneticmodulationhighlightdiscretized'/>",
         "(S) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" "},
        {"<softbar param='1' type='magneticmodulationhighlight'/>",
         "(S) WithMagnetism: need at least one <zone>."},
        {"<softbar param='1' type='magneticmodulationhighlightdiscretized'>" + amount +
             "</softbar>",
         "WithHighlightedRegion: Can't find highlighted-region parameter for component S"},
        {"<softbar param='1' type='magneticfaderswitch'/>",
         "(S) WithMagnetism: need at least one <zone>."},
        {"<softbar param='1' type='magneticfaderswitch'>" + zone + "</softbar>",
         "Fader S needs a fader-image or a fader-size"},
        {"<softbar param='1' type='magneticfaderswitch' fader-size='8'>" + zone + "</softbar>",
         "Can't find switch parameter for component S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreationError(c.mElement), c.mError) << c.mElement;
}

TEST_F(SliderCompositionsTest, ModulationFaderSensitivity)
{
    struct Case
    {
        std::string mAttributes;
        int mMods;
        int32_t mId;
        float mSensitivity;
    };
    const std::vector<Case> cases{
        {"", kLeft, kModAmountId, 1.0f / 375.0f},
        {"", kLeft | kCtrl, kModAmountId, 1000.0f},
        {"mod-reverse='1'", kLeft, kModAmountId, -1.0f / 375.0f},
        {"mod-reverse='1'", kLeft | kCtrl, kModAmountId, -1000.0f},
    };
    for (const Case& c : cases)
    {
        auto slider = Create(SliderElement("softknob", "modfader",
                                           {"WithModulationDisplay", "WithFader"}, c.mAttributes),
                             60, 60);
        dynamic_cast<WithModulationDisplay&>(*slider).SetModulationEnabled(true);
        const juce::Point<float> at(30.0f, 30.0f);
        EXPECT_FLOAT_EQ(slider->GetDragSensitivity(Event(*slider, at, at, c.mMods), c.mId),
                        c.mSensitivity)
            << c.mAttributes << " mods " << c.mMods;
    }
}

TEST_F(SliderCompositionsTest, PressReleaseAndDoubleClickFeatures)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.6f; };
    const juce::Point<float> at(10.0f, 50.0f);

    // The press sets the slot titled "mouse-down-param", not the second slot.
    auto downParam = Create("<softbar param='1' type='mousedownparam'>" + Titled("other", 2) +
                            Titled("mouse-down-param", kMouseDownId) + "</softbar>");
    downParam->mouseDown(Event(*downParam, at, at, kLeft));
    EXPECT_FLOAT_EQ(ParamOf(mGenerator, kMouseDownId)->mValue, 1.0f);
    EXPECT_FLOAT_EQ(ParamOf(mGenerator, 2)->mValue, 0.6f);
    downParam->mouseUp(Event(*downParam, at, at, kLeft));
    EXPECT_FLOAT_EQ(ParamOf(mGenerator, kMouseDownId)->mValue, 0.0f);
    downParam.reset();

    // The release copies the main value into the secondary parameter.
    auto notifier = Create(SliderElement("softbar", "mouseupnotifier", {"WithNotifyOnMouseUp"}));
    ParamOf(mGenerator, kMainId)->mValue = 0.3f;
    notifier->mouseDown(Event(*notifier, at, at, kLeft));
    notifier->mouseUp(Event(*notifier, at, at, kLeft));
    EXPECT_FLOAT_EQ(ParamOf(mGenerator, kSecondaryId)->mValue, 0.3f);
    notifier.reset();

    // A double click resets to the custom value; the feature registers its "UseCustomReset".
    auto reset =
        Create(SliderElement("softbar", "customresetfader", {"WithCustomResetValue", "WithFader"},
                             "custom-reset-value='0.2'"));
    reset->mouseDoubleClick(Event(*reset, at, at, kLeft));
    EXPECT_FLOAT_EQ(ParamOf(mGenerator, kMainId)->mValue, 0.2f);
    auto useCustom = SlotOf<void(int)>(*reset, "UseCustomReset");
    EXPECT_TRUE(useCustom);
}

TEST_F(SliderCompositionsTest, DisplayRecordsOfSwitchAndMagnetZones)
{
    // A switch with both texts shows the one of its state.
    for (const auto& [value, text] :
         std::vector<std::pair<float, std::string>>{{0.0f, "Off"}, {1.0f, "On"}})
    {
        mGenerator.mSetup = [value = value](SliderParam& ioParam)
        {
            if (ioParam.mParamId == kSwitchId)
                ioParam.mValue = value;
        };
        auto slider = Create(SliderElement("softbar", "switch", {"WithSwitch"},
                                           "tooltip-on='On' tooltip-off='Off'"));
        std::vector<DeclarativeUI::ParamDisplayInfo> infos;
        slider->GetParamDisplayInfos(infos);
        ASSERT_FALSE(infos.empty());
        EXPECT_EQ(infos.back().mValueText, text);
        EXPECT_EQ(infos.back().mParamId, kSwitchId);
    }

    // A zone text takes the place of the slider's own record and keeps the modulation's.
    mGenerator.mSetup = [](SliderParam& ioParam)
    {
        ioParam.mValue = 0.25f;
        ioParam.mValueText = "text" + std::to_string(ioParam.mParamId);
    };
    auto slider =
        Create(SliderElement("softbar", "magneticmodulation", {"WithModulationDisplay"}, "",
                             "<zone val-to='0.5' tooltip='zone'/><zone val-to='1'/>"));
    dynamic_cast<WithModulationDisplay&>(*slider).SetModulationEnabled(true);
    std::vector<DeclarativeUI::ParamDisplayInfo> infos;
    slider->GetParamDisplayInfos(infos);
    std::vector<std::pair<int32_t, std::string>> records;
    for (const auto& info : infos)
        records.emplace_back(info.mParamId, info.mValueText);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& inRecord) { return inRecord.first == kMainId; }),
              1);
    EXPECT_NE(
        std::find(records.begin(), records.end(), std::make_pair(kMainId, std::string("zone"))),
        records.end());
    EXPECT_EQ(records.back().first, kModAmountId);
}

TEST_F(SliderCompositionsTest, AttributeSlotsReportWhatTheyRefuse)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    auto slider = Create(SliderElement("softbar", "fader", {"WithFader"}));
    auto& bar = dynamic_cast<SoftBar&>(*slider);

    auto offset = SlotOf<void(const std::string&)>(*slider, "SetBarDropShadowOffset");
    ASSERT_TRUE(offset);
    offset("4,6");
    EXPECT_NO_THROW(offset("4,x"));
    EXPECT_EQ(bar.GetAttributes().GetAttribute("bar-drop-shadow-offset").getter(bar).AsString(),
              "4,6");

    auto setDouble = SlotOf<void(const std::string&, double)>(*slider, "SetAttributeDouble");
    ASSERT_TRUE(setDouble);
    EXPECT_NO_THROW(setDouble("inner-width", 1e300));
    EXPECT_FLOAT_EQ(bar.mInnerWidth, 1.0f);
    auto setText = SlotOf<void(const std::string&, const std::string&)>(*slider, "SetAttributeStr");
    ASSERT_TRUE(setText);
    EXPECT_NO_THROW(setText("reverse", "yes"));
    EXPECT_FALSE(slider->mReverse);
    EXPECT_EQ(log.Matching("refused the value").size(), 3u);

    // "type" is read only: its slot is refused in the texts of the attribute slots.
    setText("type", "double");
    EXPECT_EQ(slider->GetTypeName(), "fader");
    EXPECT_EQ(
        log.Matching("Slot SetAttributeStr: attribute 'type' is read only in component S").size(),
        1u);
    EXPECT_FALSE(SlotOf<void(const std::string&)>(*slider, "SetType"));
    EXPECT_EQ(log.Matching("Slot SetType: attribute 'type' is read only in component S").size(),
              1u);
}

TEST_F(SliderCompositionsTest, SettledConflicts)
{
    // Two parameter lists under one title are a typo.
    EXPECT_EQ(CreationError("<softbar param='1'>" + Titled("a", 2) + Titled("a", 3) + "</softbar>"),
              "Component S : There are multiple_params nodes sharing the same title, this seems "
              "to be a typo.");

    // A fader without an image refuses the pointer only for a colour of exactly 0x00000000.
    struct Case
    {
        std::string mColour;
        bool mHit;
    };
    const std::vector<Case> cases{
        {"00000000", false}, {"00ffffff", true}, {"01000000", true}, {"ff00ff00", true}};
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    for (const Case& c : cases)
    {
        auto slider = Create(SliderElement("softbar", "fader", {"WithFader"},
                                           "enable-hit-test='1' fader-color='" + c.mColour + "'"),
                             20, 100);
        const juce::Rectangle<float> handle = slider->GetHandleBounds(0.5f, 10.0f);
        const juce::Point<int> centre = handle.getCentre().roundToInt();
        EXPECT_EQ(slider->hitTest(centre.x, centre.y), c.mHit) << c.mColour;
    }
}
} // namespace Talvesk::JuceTalveskLib::SliderTest

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
// The summing set keeps result = base + offset on every view: an offset change writes the
// result (clamped to 0..1, the offset kept), a base or result change writes the offset back.
// The sum is one of positions: a rising curve-slope slider is reversed, so there each
// parameter's value is 1 - its position.
TEST_F(SliderCompositionsTest, ParameterSumWritesStayInRange)
{
    const struct
    {
        const char* mType; // "sum-offset-type", "" for the default
        float mBase;
        float mOffset; // then the offset moves here: the result follows
        float mResult;
        float mNewBase; // then the base moves here: the offset follows
        float mNewOffset;
    } cases[] = {
        {"", 0.3f, 0.75f, 0.8f, 0.5f, 0.65f},
        {"bipolar", 0.5f, 0.25f, 0.0f, 0.2f, 0.4f},
        {"positive", 0.3f, 0.2f, 0.5f, 0.1f, 0.4f},
        // Above 1 the result is written as 1; the offset is not moved by that.
        {"", 0.8f, 0.9f, 1.0f, 0.8f, 0.9f},
        {"positive", 0.6f, 0.7f, 1.0f, 0.6f, 0.7f},
        // Below 0 the result is written as 0.
        {"bipolar", 0.2f, 0.0f, 0.0f, 0.2f, 0.0f},
        // The base moving past what a positive offset can hold: the offset stops at 0.
        {"positive", 0.3f, 0.2f, 0.5f, 0.9f, 0.0f},
        {"bipolar", 0.5f, 0.5f, 0.5f, 0.0f, 0.75f},
    };
    for (const std::string view :
         {"slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
          "textslider", "imagetextslider", "curveslopeslider"})
        for (const auto& c : cases)
        {
            const std::string what = view + " '" + c.mType + "' " + std::to_string(c.mBase) + " " +
                                     std::to_string(c.mOffset);
            // Result = base + offset already holds when the slider is built.
            mGenerator.mSetup = [](SliderParam& ioParam)
            {
                if (ioParam.mParamId == kMainId)
                    ioParam.mValue = 0.5f;
                if (ioParam.mParamId == kSumBaseId)
                    ioParam.mValue = 0.5f;
                if (ioParam.mParamId == kSumOffsetId)
                    ioParam.mValue = 0.5f;
            };
            const std::string type =
                *c.mType == '\0' ? std::string() : "sum-offset-type='" + std::string(c.mType) + "'";
            auto slider = Create(SliderElement(view, "parametersum", {"WithParamSum"}, type));
            const bool reversed = view == "curveslopeslider";
            const auto value = [reversed](float inPosition)
            { return reversed ? 1.0f - inPosition : inPosition; };
            SliderParam* result = ParamOf(mGenerator, kMainId);
            SliderParam* base = ParamOf(mGenerator, kSumBaseId);
            SliderParam* offset = ParamOf(mGenerator, kSumOffsetId);
            ASSERT_TRUE(result != nullptr && base != nullptr && offset != nullptr) << what;
            base->mValue = value(c.mBase);
            offset->mValue = value(c.mOffset);
            slider->UpdateViewFromModel(kSumOffsetId);
            EXPECT_NEAR(result->mValue, value(c.mResult), 1e-5f) << what;
            EXPECT_NEAR(offset->mValue, value(c.mOffset), 1e-5f) << what;
            if (c.mNewBase != c.mBase)
            {
                base->mValue = value(c.mNewBase);
                slider->UpdateViewFromModel(kSumBaseId);
            }
            EXPECT_NEAR(offset->mValue, value(c.mNewOffset), 1e-5f) << what;
            EXPECT_NEAR(result->mValue, value(c.mResult), 1e-5f) << what;
        }
}

// While the main parameter's controller reports its core busy, a base or result change leaves
// the offset alone; an offset change still writes the result, and a busy flag on another
// parameter's controller blocks nothing.
TEST_F(SliderCompositionsTest, ParameterSumLeavesOffsetWhileControllerBusy)
{
    const struct
    {
        bool mMainBusy;
        bool mBaseBusy;
        int32_t mChanged; // the parameter that moves
        float mNewValue;
        float mOffset; // expected afterwards
        float mResult;
    } cases[] = {
        {false, false, kSumBaseId, 0.2f, 0.65f, 0.5f},
        {true, false, kSumBaseId, 0.2f, 0.5f, 0.5f},
        {false, false, kMainId, 0.9f, 0.7f, 0.9f},
        {true, false, kMainId, 0.9f, 0.5f, 0.9f},
        {false, true, kSumBaseId, 0.2f, 0.65f, 0.5f},
        {false, false, kSumOffsetId, 0.6f, 0.6f, 0.7f},
        {true, false, kSumOffsetId, 0.6f, 0.6f, 0.7f},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::to_string(c.mMainBusy) + std::to_string(c.mBaseBusy) + " " +
                                 std::to_string(c.mChanged) + " " + std::to_string(c.mNewValue);
        // Result = base + offset holds when the slider is built.
        mGenerator.mSetup = [](SliderParam& ioParam)
        {
            if (ioParam.mParamId == kMainId || ioParam.mParamId == kSumBaseId ||
                ioParam.mParamId == kSumOffsetId)
                ioParam.mValue = 0.5f;
        };
        auto slider = Create(SliderElement("slider", "parametersum", {"WithParamSum"}, ""));
        SliderParam* result = ParamOf(mGenerator, kMainId);
        SliderParam* base = ParamOf(mGenerator, kSumBaseId);
        SliderParam* offset = ParamOf(mGenerator, kSumOffsetId);
        SliderParam* changed = ParamOf(mGenerator, c.mChanged);
        ASSERT_TRUE(result != nullptr && base != nullptr && offset != nullptr) << what;
        result->mBusy = c.mMainBusy;
        base->mBusy = c.mBaseBusy;
        changed->mValue = c.mNewValue;
        slider->UpdateViewFromModel(c.mChanged);
        EXPECT_NEAR(offset->mValue, c.mOffset, 1e-5f) << what;
        EXPECT_NEAR(result->mValue, c.mResult, 1e-5f) << what;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
