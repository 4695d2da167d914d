/*
 * Lets one slider show and edit a modulation amount on top of its base value. The amount is a
 * second parameter whose position 0.5 means no modulation. InitFromXML finds its slot and connects
 * the signal and slots; SetModulationEnabled then switches between the plain feedback display and
 * the amount display. While that switch is on, a mouse event may be redirected to the amount
 * parameter, and the drag methods answer for that parameter. OnParamChanged keeps the picture and
 * the HasModulation signal in step with the amount and its on/off parameter.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithModulationDisplay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using SliderFeatureDetail::ParseHexColour;

// True when each flag in the mask is set; other flags, such as mouse buttons, don't matter. An
// empty mask is held by any event, which is how an mAmountClick of 0 accepts a plain click.
bool HoldsAll(int32_t inMods, int32_t inFlags)
{
    return (inMods & inFlags) == inFlags;
}

// Table entry for a modifier mask: it is stored as an int, but its text form goes through
// ParseMouseModifiers. The reference casts throw std::bad_cast when the holder is not a
// WithModulationDisplay.
void AddModifiersEntry(UI::AttributesTable& ioTable, const std::string& inName,
                       int32_t WithModulationDisplay::*inMember, int32_t inDefault)
{
    ioTable.AddAttribute(
        inName, UI::AttributeType::Int, inDefault,
        [inMember](const UI::AttributesHolder& inHolder)
        { return UI::AttributeValue(dynamic_cast<const WithModulationDisplay&>(inHolder).*inMember); },
        [inMember](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            auto& feature = dynamic_cast<WithModulationDisplay&>(ioHolder);
            if (feature.*inMember != inValue.AsInt())
                feature.*inMember = inValue.AsInt();
        },
        [](const std::string& inText, const std::string&)
        { return UI::AttributeValue(ParseMouseModifiers(inText)); });
}

const UI::AttributeRows<WithModulationDisplay>& ModulationRows()
{
    using M = WithModulationDisplay;
    namespace V = SliderViewVocabulary;
    namespace D = SliderFeatureDetail;
    static const UI::AttributeRows<M> rows = {
        D::Row<M>(V::kModColorAttributeName, &M::mModColour, juce::Colour(0xffe88723u)),
        D::Row<M>(V::kModInactiveColorAttributeName, &M::mModInactiveColour,
                  juce::Colour(0xffa0a0a0u)),
        D::Row<M>(V::kModNoAmountColorAttributeName, &M::mModNoAmountColour,
                  juce::Colour(0xffa0a0a0u)),
        D::Row<M>(V::kModHoverColorAttributeName, &M::mModHoverColour, juce::Colour(0x00ffffffu)),
        D::Row<M>(V::kModAmountClickAttributeName, &M::mAmountClick, 0)
            .ReadBy(D::ModifiersReading(&M::mAmountClick))
            .EntryBy(AddModifiersEntry),
        D::Row<M>(V::kModBaseClickAttributeName, &M::mBaseClick, 1)
            .ReadBy(D::ModifiersReading(&M::mBaseClick))
            .EntryBy(AddModifiersEntry),
        D::Row<M>(V::kModReverseAttributeName, &M::mModReverse, false),
        D::Row<M>(V::kModRangeMultiplierAttributeName, &M::mRangeMultiplier, 1.0f),
        D::Row<M>(V::kModDeadZoneAttributeName, &M::mDeadZone, 0.075f),
        D::Row<M>(V::kShowEmptyAmountAttributeName, &M::mShowEmptyAmount, false),
        D::Row<M>(V::kUseDestIndexAsFeedbackOffsetAttributeName,
                  &M::mUseDestIndexAsFeedbackOffset, false),
        D::Row<M>(V::kModAssignAlwaysOnAttributeName, &M::mAssignAlwaysOn, false),
        // Only a slider hidden while unassigned reads it.
        D::Row<M>(V::kShowSliderWhenAssigningAttributeName, &M::mShowSliderWhenAssigning, false,
                  UI::RowUse::BuildOnly)
            .When([](const M& inFeature, const UI::RowSource&)
                  { return inFeature.mHideSliderIfNotAssigned; }),
    };
    return rows;
}
} // namespace

WithModulationDisplay::WithModulationDisplay()
{
    // The row fields have no initialisers in the header; this gives them their defaults.
    UI::ResetRows(ModulationRows(), *this);
}
WithModulationDisplay::~WithModulationDisplay() = default;

void WithModulationDisplay::AddAttributes(UI::AttributesTable& ioTable)
{
    WithFeedback::AddAttributes(ioTable);
    UI::AddRows(ModulationRows(), ioTable);
}

void WithModulationDisplay::InitFromXML(const Node* inNode, const std::string& inName,
                                        UI::SShared& ioShared,
                                        const UI::ParametersAttributes& inParams)
{
    // The inherited part is read first because the last row's condition looks at
    // mHideSliderIfNotAssigned, which this class does not read itself.
    WithFeedback::InitFromXML(inNode, inName, ioShared, inParams);
    UI::ApplyRows(ModulationRows(), UI::RowSource(inNode, ioShared), *this);
    // The position of a title is also the parameter's index in the slider; -1 means no such title.
    const auto find = [&inParams](const char* inTitle)
    {
        const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), inTitle);
        return found == inParams.mTitles.end()
                   ? -1
                   : static_cast<int32_t>(found - inParams.mTitles.begin());
    };
    mAmountIndex = find("mod-amount");
    if (mAmountIndex == -1)
        THROW_EXCEPTION("(" << inName << ") : WithModulationDisplay requires a multiple-param "
                               "with title \"mod-amount\" ");
    mActivatedIndex = find("mod-activated");

    ISlider& slider = GetSlider();
    // The slider is handed a raw pointer, while this feature keeps ownership of the signal.
    mHasModulation = std::make_unique<UI::Signal<void(int)>>();
    slider.RegisterSignal<void(int)>("HasModulation", mHasModulation.get());
    using TextSlot = UI::SlotFunction<void(const std::string&)>;
    const auto colourSlot = [this, &slider](const char* inSlot, juce::Colour WithModulationDisplay::*inMember)
    {
        slider.RegisterSlot<void(const std::string&)>(
            inSlot, TextSlot(
                        [this, inMember, name = std::string(inSlot)](const std::string& inText)
                        {
                            // Text that is not a colour is logged and leaves the current colour in
                            // place.
                            const std::optional<juce::Colour> colour = ParseHexColour(inText);
                            if (!colour)
                            {
                                TLOG("gui", eLogError, GetSlider().getName() << ": " << name
                                                                              << ": not a colour: "
                                                                              << inText);
                                return;
                            }
                            if (*colour == this->*inMember)
                                return;
                            this->*inMember = *colour;
                            if (mModulationEnabled && GetSlider().GetPosition(AmountParamId()) != 0.5f)
                                GetSlider().repaint();
                        }));
    };
    colourSlot("SetModColor", &WithModulationDisplay::mModColour);
    colourSlot("SetModHoverColor", &WithModulationDisplay::mModHoverColour);
    slider.RegisterSlot<void()>("SetAmountUnipolar",
                                UI::SlotFunction<void()>([this] { SetAmountPolarity(false); }));
    slider.RegisterSlot<void()>("SetAmountBipolar",
                                UI::SlotFunction<void()>([this] { SetAmountPolarity(true); }));
    slider.RegisterSlot<void(int)>(
        "SetAmountPolarity", UI::SlotFunction<void(int)>([this](int inValue)
                                                         { SetAmountPolarity(inValue != 0); }));
    slider.RegisterSlot<void(int)>(
        "ShowHideModulation", UI::SlotFunction<void(int)>([this](int inValue)
                                                          { SetModulationEnabled(inValue != 0); }));
    // Comes last because enabling reads the amount slot and emits through the signal set up above.
    // With false it returns at once, as the display starts disabled. With mAssignAlwaysOn the
    // display goes on here, and later calls cannot switch it off.
    SetModulationEnabled(mAssignAlwaysOn);
}

int32_t WithModulationDisplay::AmountParamId() const
{
    return GetSlider().GetParamIdFromIdx(mAmountIndex);
}

int32_t WithModulationDisplay::ActivatedParamId() const
{
    return mActivatedIndex == -1 ? -1 : GetSlider().GetParamIdFromIdx(mActivatedIndex);
}

// Maps the 0..1 position to -1..1: 0.75 gives 0.5, or -0.5 with mModReverse.
float WithModulationDisplay::SignedAmount() const
{
    const float e = 2.0f * GetSlider().GetPosition(AmountParamId()) - 1.0f;
    return mModReverse ? -e : e;
}

// A slider without an on/off slot counts as activated.
bool WithModulationDisplay::IsActivated() const
{
    return mActivatedIndex == -1 || GetSlider().GetPosition(ActivatedParamId()) > 0.5f;
}

// Does nothing until InitFromXML has created the signal.
void WithModulationDisplay::EmitHasModulation(bool inOn)
{
    if (mHasModulation != nullptr)
        (*mHasModulation)(inOn ? 1 : 0);
}

float WithModulationDisplay::GetModulationOrigin()
{
    return GetSlider().GetPosition(-1);
}

// Hook for derived classes to reshape the span length; here the length passes unchanged.
float WithModulationDisplay::TransformModulationExtent(float inExtent)
{
    return inExtent;
}

void WithModulationDisplay::SetAmountPolarity(bool inBipolar)
{
    if (inBipolar == mAmountBipolar)
        return;
    mAmountBipolar = inBipolar;
    if (mModulationEnabled && GetSlider().GetPosition(AmountParamId()) != 0.5f)
        GetSlider().repaint();
}

// The slots are bound before the display is enabled, because enabling looks up the amount through
// its slot. If the display is already on, SetModulationEnabled returns early, so the closing
// repaint is what shows the new route.
void WithModulationDisplay::ShowModulation(int32_t inAmountId, std::optional<int32_t> inActivatedId,
                                           juce::Colour inColour, bool inBipolar)
{
    ISlider& slider = GetSlider();
    const auto bind = [&slider](int32_t inIndex, int32_t inId)
    {
        slider.SetParamIdAtIdx(inIndex, inId);
        slider.UpdateParamMapping(static_cast<size_t>(inIndex), inId);
        slider.UpdateViewFromModel(inId);
    };
    bind(mAmountIndex, inAmountId);
    if (inActivatedId && mActivatedIndex != -1)
        bind(mActivatedIndex, *inActivatedId);
    mModColour = inColour;
    SetAmountPolarity(inBipolar);
    SetModulationEnabled(true);
    slider.repaint();
}

// With the display off this is the plain feedback drawing. With it on, the span runs from the
// origin over the signed amount times mRangeMultiplier: position 0.75 and multiplier 1 give a
// length of 0.5.
void WithModulationDisplay::Draw(juce::Graphics& ioGraphics)
{
    if (!mModulationEnabled)
    {
        WithFeedback::Draw(ioGraphics);
        return;
    }
    const float e = SignedAmount();
    if (e == 0.0f && !mShowEmptyAmount)
        return;
    ISlider& slider = GetSlider();
    juce::Colour colour;
    // Order of precedence: inactive beats hover, and hover beats the amount colours. The default
    // hover colour has zero alpha, which turns the hover case off.
    if (mActivatedIndex != -1 && !(slider.GetPosition(ActivatedParamId()) > 0.5f))
        colour = mModInactiveColour;
    else if (mModHoverColour.getAlpha() != 0 && slider.IsHovered())
        colour = mModHoverColour;
    else
        colour = e != 0.0f ? mModColour : mModNoAmountColour;
    slider.DrawValueSpan(ioGraphics, GetModulationOrigin(),
                         TransformModulationExtent(e * mRangeMultiplier), colour,
                         slider.GetMidiLearnOverlay(AmountParamId()), mAmountBipolar);
    if (mOverModulation)
        WithFeedback::Draw(ioGraphics);
}

// Redirects the event by rewriting ioParamId and returns false in every case. When both masks are
// held, the one with more flags wins and a tie goes to the base value. With the defaults 0 and 1,
// a plain click edits the amount, while a click with flag 1 held keeps the base parameter.
bool WithModulationDisplay::HandleMouseEvent(int32_t, const juce::MouseEvent& inEvent,
                                             int32_t& ioParamId)
{
    if (!mModulationEnabled)
        return false;
    const int32_t mods = inEvent.mods.getRawFlags();
    if (!HoldsAll(mods, mAmountClick))
        return false;
    const bool baseWins =
        HoldsAll(mods, mBaseClick) && std::popcount(static_cast<uint32_t>(mBaseClick)) >=
                                          std::popcount(static_cast<uint32_t>(mAmountClick));
    if (baseWins)
        return false;
    const int32_t amount = AmountParamId();
    if (amount != -1)
        ioParamId = amount;
    return false;
}

// The sign turns with mModReverse. SignedAmount turns it too, so the drawn amount still follows
// the direction of the drag.
float WithModulationDisplay::GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId)
{
    if (!mModulationEnabled || inParamId != AmountParamId())
        return 1000.0f;
    if (inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown())
        return mModReverse ? -1000.0f : 1000.0f;
    // At this rate 375 units of drag cover the whole travel.
    return (mModReverse ? -1.0f : 1.0f) / 375.0f;
}

// Makes the amount stick at its centre and where the modulated range meets either end of the
// travel. inBase is the position the drag counts from and inDelta the travel since. A negative
// value is returned for other parameters and for a zero dead zone. The second field turns true
// once the value has clearly left a sticking point.
DraggedValue WithModulationDisplay::ComputeDraggedValue(float inBase, float inDelta,
                                                        int32_t inParamId)
{
    const float z = mDeadZone;
    if (inParamId != AmountParamId() || z == 0.0f)
        return {-1.0f, false};
    const float d = inBase;
    float v = d + inDelta;
    bool reset = false;
    bool crossed = false;
    // Going down through the centre, the first mDeadZone of travel is swallowed. With a zone of
    // 0.075 and a base of 0.6, a delta of -0.15 gives 0.45 and is held at 0.5, while -0.2 gives
    // 0.4 and comes out as 0.475, which is below 0.49 and sets reset.
    if (d > 0.5f && v <= 0.5f)
    {
        v = std::min(v + z, 0.5f);
        reset = v < 0.49f;
        crossed = true;
    }
    else if (d < 0.5f && v >= 0.5f)
    {
        v = std::max(v - z, 0.5f);
        reset = v > 0.51f;
        crossed = true;
    }
    else if (d == 0.5f)
    {
        // A drag that starts on the centre is not held; it needs just over 0.01 of travel to set
        // the flag.
        reset = std::fabs(inDelta) > 0.01f;
        crossed = true;
    }
    const float p = GetSlider().GetPosition(-1);
    // With the base value at an end of its travel, the range limit lies practically on the centre.
    // Going on would take the dead zone off twice.
    if (crossed && (p < 0.02f || p > 0.98f))
        return {v, reset};
    // The modulated end is p + (2x - 1), and s is that plus 1. So s below 1 means the end falls
    // under 0, and s above 2 means it passes 1.
    const auto s = [p](float inX) { return 2.0f * inX + p; };
    const bool b0 = s(d) < 1.0f;
    const bool b2 = s(d) > 2.0f;
    bool a0 = s(v) < 1.0f;
    bool a2 = s(v) > 2.0f;
    // The range end drops below 0. With p at 0.25 the limit is (1 - 0.25) / 2 = 0.375: from a base
    // of 0.45, a value of 0.35 is held at 0.375, while 0.28 becomes 0.355, whose s of 0.96 is
    // under 0.98 and counts as having left.
    if (a0 && !b0)
    {
        v = std::min((1.0f - p) / 2.0f, v + z);
        a0 = s(v) < 0.98f;
    }
    else if (b0 && !a0)
    {
        // Coming back from below 0. Up to 1.02 the value still counts as below, so a0 equals b0
        // and the hold raises no flag.
        v = std::max(v - z, (1.0f - p) / 2.0f);
        a0 = s(v) < 1.02f;
    }
    else if (a0 == b0 && a2 && !b2)
    {
        // The same hold at the top, tried when the lower limit was not crossed. With p at 0.5 the
        // limit is 0.75: from 0.7, a value of 0.8 is held at 0.75, and 0.85 becomes 0.775, whose s
        // of 2.05 counts as past it.
        v = std::max(v - z, 1.0f - p / 2.0f);
        a2 = s(v) > 2.02f;
    }
    else if (a0 == b0 && b2 && !a2)
    {
        v = std::min(1.0f - p / 2.0f, v + z);
        a2 = s(v) > 1.98f;
    }
    return {v, reset || a0 != b0 || a2 != b2};
}

// Works on the text alone: "-3 dB" becomes "3 dB" and "3 dB" becomes "-3 dB". A zero, or text that
// doesn't start with a number, stays as it is, so no "-0" appears.
std::string WithModulationDisplay::ReverseAmountText(const std::string& inText)
{
    if (inText.empty())
        return inText;
    if (inText[0] == '-')
        return inText.substr(1);
    char* end = nullptr;
    const double value = std::strtod(inText.c_str(), &end);
    if (end != inText.c_str() && value > 0.0)
        return "-" + inText;
    return inText;
}

// Adds one line for the amount, and none while the display is off or the amount slot has no
// controller.
void WithModulationDisplay::AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos)
{
    if (!mModulationEnabled)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = AmountParamId();
    if (slider.FindParamController(id) == nullptr)
        return;
    std::string text = slider.GetParamValueText(id);
    if (mModReverse)
        text = ReverseAmountText(text);
    UI::ParamDisplayInfo info;
    info.mParamId = id;
    info.mTitle = slider.GetParamName(id);
    info.mValueText = text;
    info.mColour = mModColour.getARGB();
    info.mFlag = false;
    ioInfos.push_back(std::move(info));
}

// The feedback runs first, so the tests below see its flags as it leaves them.
void WithModulationDisplay::OnParamChanged(int32_t inParamId)
{
    WithFeedback::OnParamChanged(inParamId);
    ISlider& slider = GetSlider();
    if (mAssignedIndex != -1)
    {
        slider.SetViewDisplayState(mModulationEnabled || (mActive && mHideMainParam)
                                       ? kViewDisplaySecondary
                                       : kViewDisplayNormal);
        // Such a slider may be hidden while unassigned, so it is shown again for as long as
        // modulation is enabled.
        if (mShowSliderWhenAssigning)
        {
            if (!mModulationEnabled)
                return;
            if (!mActive)
                slider.Show();
        }
    }
    if (!mModulationEnabled)
        return;
    const int32_t amount = AmountParamId();
    const int32_t activatedId = ActivatedParamId();
    const bool isAmount = inParamId == amount;
    const bool isActivated = mActivatedIndex != -1 && inParamId == activatedId;
    if (!isAmount && !isActivated)
        return;
    const float a = slider.GetPosition(amount);
    const bool activated = IsActivated();
    // Comparing with the last drawn state avoids a repaint when a notification changes nothing.
    // The signal below is emitted either way.
    if ((isAmount && a != mLastAmountPosition) || (isActivated && activated != mLastActivated))
        slider.repaint();
    mLastAmountPosition = a;
    mLastActivated = activated;
    EmitHasModulation(activated && a != 0.5f && mModulationEnabled);
}

// A negative index counts as 0. When the index drives the feedback, each destination has its own
// block of mDataSize: offset 2, size 8 and index 3 read from 26.
void WithModulationDisplay::SetDestinationIndex(int32_t inIndex)
{
    const auto index = static_cast<uint32_t>(std::max(inIndex, 0));
    if (mUseDestIndexAsFeedbackOffset)
    {
        mReadOffset = mDataOffset + index * mDataSize;
        // The collected history and range belong to the previous destination and must not mix with
        // the new data.
        mHistory.clear();
        mRange.mMinimum = -1.0f;
        mRange.mMaximum = -1.0f;
        mRange.mMean = -1.0f;
        if (mActive)
            GetSlider().repaint();
    }
    mAssignedDataIndex = index;
}

void WithModulationDisplay::SetModulationEnabled(bool inEnabled)
{
    // An unchanged state does nothing, and mAssignAlwaysOn refuses to switch off once on.
    if ((mAssignAlwaysOn && mModulationEnabled) || inEnabled == mModulationEnabled)
        return;
    mModulationEnabled = inEnabled;
    ISlider& slider = GetSlider();
    if (mShowSliderWhenAssigning)
    {
        // Disabling leaves the slider visible while mActive is set.
        if (inEnabled && !slider.isVisible())
            slider.Show();
        else if (!inEnabled && slider.isVisible() && !mActive)
            slider.Hide();
    }
    const float a = slider.GetPosition(AmountParamId());
    const float p = slider.GetPosition(slider.GetCurrentParamId());
    EmitHasModulation(inEnabled && a != 0.5f);
    slider.SetViewDisplayState(inEnabled || (mActive && mHideMainParam) ? kViewDisplaySecondary
                                                                        : kViewDisplayNormal);
    // With the base value at rest (0.5 when bipolar, else 0) and a neutral amount, the switch
    // needs no repaint.
    const float start = slider.IsBipolar(slider.GetCurrentParamId()) ? 0.5f : 0.0f;
    if (p != start || a != 0.5f)
        slider.repaint();
}
} // namespace Talvesk::JuceTalveskLib
