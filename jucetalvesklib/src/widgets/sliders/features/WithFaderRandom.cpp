/*
 * Draws a slider handle together with a randomised position derived from an amount, a deviation
 * and a lock. OnParamChanged stores those three values and asks for a repaint; the drawing and
 * tooltip code then recomputes the generated position from them and the current parameter, so the
 * result itself is never stored. The first class paints a band and a thin marker under the
 * ordinary fader, while the derived one puts the handle at the generated position and builds a
 * tooltip. InitFromXML has to run first, since it resolves the parameter indices that are tested
 * against -1.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithFaderRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using SliderFeatureDetail::IndexOfTitle;

// The attribute of the element itself, constants expanded; no style fallback.
std::optional<std::string> OwnText(const rapidxml::xml_node<char>* inNode, const char* inName,
                                   UI::SShared& ioShared)
{
    const auto* attribute = inNode != nullptr ? inNode->first_attribute(inName) : nullptr;
    if (attribute == nullptr)
        return std::nullopt;
    // The explicit length matters because rapidxml values need not be null-terminated.
    return ioShared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}
} // namespace

// Inverse distribution function of a triangle that peaks at 0, with inLow <= 0 <= inHigh and inU
// in 0..1. For -0.2 and 0.2, inU 0 gives -0.2, 0.5 gives 0 and 1 gives 0.2. A zero width returns 0
// before the division.
float WithFaderRandom::TriangularOffset(float inU, float inLow, float inHigh)
{
    const float width = inHigh - inLow;
    if (width <= 0.0f)
        return 0.0f;
    if (inU >= -inLow / width)
        return inHigh - std::sqrt((1.0f - inU) * width * inHigh);
    return inLow + std::sqrt(width * inU * -inLow);
}

float WithFaderRandom::GeneratedOffset(float inPosition) const
{
    if (!mTriangleRandom)
        return mDeviation;
    return TriangularOffset((mDeviation + 1.0f) / 2.0f, -mAmount * inPosition,
                            (1.0f - inPosition) * mAmount);
}

// Returns -1 for a missing controller or an item count below 1, so callers treat only n > 0 as
// discrete.
int32_t WithFaderRandom::StepCount() const
{
    const ISlider& slider = GetSlider();
    const UI::IParameterController* controller =
        slider.FindParamController(slider.GetCurrentParamId());
    return controller != nullptr && controller->GetItemCount() >= 1 ? controller->GetItemCount()
                                                                    : -1;
}

// The clamp matters at the top end: with 4 steps, position 0.5 gives index 2, but 1.0 gives 4 and
// is pulled back to 3. inSteps must be at least 1.
int32_t WithFaderRandom::StepIndex(float inPosition, int32_t inSteps)
{
    return std::clamp(static_cast<int32_t>(static_cast<float>(inSteps) * inPosition), 0,
                      inSteps - 1);
}

int32_t WithFaderRandom::DeviationParamId() const
{
    return mDeviationIndex == -1 ? -1 : GetSlider().GetParamIdFromIdx(mDeviationIndex);
}

void WithFaderRandom::InitFromXML(const Node* inNode, const std::string& inName,
                                  UI::SShared& ioShared, const UI::ParametersAttributes& inParams)
{
    WithFader::InitFromXML(inNode, inName, ioShared, inParams);
    mRandAmountIndex = IndexOfTitle(inParams, "rand-amount");
    mDeviationIndex = IndexOfTitle(inParams, "deviation");
    mRandLockIndex = IndexOfTitle(inParams, "rand-lock");
    const UI::RowSource xml(inNode, ioShared);
    xml.Read("rand-color", mRandColour);
    // Derived from mColour, a base class field, so this has to follow the base initialisation; it
    // precedes the read so that the attribute can replace it.
    mRandFaderColour = mColour.withAlpha(static_cast<juce::uint8>(76));
    xml.Read("rand-fader-color", mRandFaderColour);
    xml.Read("rand-default-value", mAmount);
    xml.Read("triangle-random", mTriangleRandom);
    xml.Read("show-random-background", mShowRandomBackground);
    xml.Read("scaled-rand-amount", mScaledRandAmount);
    GetSlider().RegisterSlot<void(int)>("ShowRandomBackground",
                                        UI::SlotFunction<void(int)>(
                                            [this](int inValue)
                                            {
                                                mShowRandomBackground = inValue > 0;
                                                GetSlider().repaint();
                                            }));
}

void WithFaderRandom::OnParamChanged(int32_t inParamId)
{
    ISlider& slider = GetSlider();
    // The -1 check keeps an unbound role from matching a parameter id.
    const auto is = [&slider, inParamId](int32_t inIndex)
    { return inIndex != -1 && slider.GetParamIdFromIdx(inIndex) == inParamId; };
    if (is(mRandAmountIndex))
        mAmount = slider.GetPosition(inParamId);
    else if (is(mDeviationIndex))
        mDeviation = 2.0f * slider.GetPosition(inParamId) - 1.0f;
    else if (is(mRandLockIndex))
        mLocked = slider.GetPosition(inParamId) > 0.5f;
    else
        return;
    slider.repaint();
}

void WithFaderRandom::Draw(juce::Graphics& ioGraphics)
{
    ISlider& slider = GetSlider();
    // A fully transparent rand-color, a zero amount or the lock hides both the band and the
    // marker.
    if (mRandColour != juce::Colour(0x00000000u) && mAmount > 0.0f && !mLocked)
    {
        const float c = slider.GetPosition(slider.GetCurrentParamId());
        const float s = mSize * Scale();
        if (mShowRandomBackground)
        {
            // The band runs from the top of the upper handle to the bottom of the lower one, so
            // its ends cover whole handles. Position 0.9 with amount 0.3 spans 0.6 to 1.0.
            const juce::Rectangle<float> r1 =
                slider.GetHandleBounds(std::clamp(c - mAmount, 0.0f, 1.0f), s);
            const juce::Rectangle<float> r2 =
                slider.GetHandleBounds(std::clamp(c + mAmount, 0.0f, 1.0f), s);
            ioGraphics.setColour(mRandColour);
            ioGraphics.fillRect(juce::Rectangle<float>(r1.getX(), r2.getY(), r1.getWidth(),
                                                       r1.getBottom() - r2.getY()));
        }
        float e = GeneratedOffset(c);
        if (mScaledRandAmount)
            e *= mAmount;
        float g = std::clamp(c + e, 0.0f, 1.0f);
        // Spreads the indices over the full travel: with 4 steps, 0.5 becomes index 2 and then
        // 2/3. A single step is handled apart to avoid 0/0.
        if (const int32_t n = StepCount(); n > 0)
            g = n == 1 ? 0.0f
                       : static_cast<float>(StepIndex(g, n)) / static_cast<float>(n - 1);
        const juce::Rectangle<float> r3 = slider.GetHandleBounds(g, s);
        const juce::Rectangle<float> r4 = slider.GetHandleBounds(g, 2.0f);
        ioGraphics.setColour(mRandFaderColour);
        ioGraphics.fillRect(r4.withCentre(r3.getCentre()));
    }
    // Painted last so that the real handle covers the band and marker.
    WithFader::Draw(ioGraphics);
}

void WithFaderRandomAndTooltip::InitFromXML(const Node* inNode, const std::string& inName,
                                            UI::SShared& ioShared,
                                            const UI::ParametersAttributes& inParams)
{
    if (const std::optional<std::string> octave = OwnText(inNode, "is-octave", ioShared))
        mIsOctave = *octave == "1" || *octave == "true";
    WithFaderRandom::InitFromXML(inNode, inName, ioShared, inParams);
    if (const std::optional<std::string> colours = OwnText(inNode, "discrete-colors", ioShared))
        for (const std::string& item :
             ioShared.GetStringListAttribute("discrete-colors", inNode, nullptr, ","))
            mDiscreteColours.push_back(AColour::EvaluateColour(item, ioShared));
    if (const std::optional<std::string> off = OwnText(inNode, "off-color", ioShared))
        mOffColour = AColour::EvaluateColour(*off, ioShared);
    ISlider& slider = GetSlider();
    // Relies on the index set by the base InitFromXML above.
    if (mDeviationIndex != -1)
        slider.RegisterSlot<void()>("ResetDeviation",
                                    UI::SlotFunction<void()>([this] { ResetDeviation(); }));
    // Transparent white stands for no off colour, in which case the slot is not registered.
    if (mOffColour != juce::Colour(0x00ffffffu))
        slider.RegisterSlot<void(int)>(
            "SetOff", UI::SlotFunction<void(int)>([this](int inValue) { mOff = inValue == 1; }));
}

void WithFaderRandomAndTooltip::ResetDeviation()
{
    const int32_t id = DeviationParamId();
    if (id == -1)
        return;
    ISlider& slider = GetSlider();
    // Position 0.5 is the one OnParamChanged turns into a deviation of 0.
    slider.ApplyValue(0.5f, id, slider.GetMappingFor(id), false);
}

// The off state wins, then the step's colour, then hover, then the main colour. Steps beyond the
// end of the colour list fall through to the last two.
juce::Colour WithFaderRandomAndTooltip::ColourFor(float inPosition) const
{
    if (mOff)
        return mOffColour;
    if (const int32_t n = StepCount(); n > 0)
    {
        const auto index = static_cast<size_t>(StepIndex(inPosition, n));
        if (index < mDiscreteColours.size())
            return mDiscreteColours[index];
    }
    if (SliderHovered() && !ViewReportsHover() && mHoverColour != juce::Colour(0x00000000u))
        return mHoverColour;
    return mColour;
}

float WithFaderRandomAndTooltip::GeneratedPosition() const
{
    const ISlider& slider = GetSlider();
    const float c = slider.GetPosition(slider.GetCurrentParamId());
    float a = std::clamp(c + mAmount * GeneratedOffset(c), 0.0f, 1.0f);
    // Snaps to quarters, truncating towards the centre: 0.8 gives 0.75, 0.2 gives 0.25 and 0.6
    // gives 0.5. This takes precedence over the step count.
    if (mIsOctave)
        a = (2.0f - std::trunc(2.0f - 4.0f * a)) / 4.0f;
    else if (const int32_t n = StepCount(); n > 0)
        a = n == 1 ? 0.0f : static_cast<float>(StepIndex(a, n)) / static_cast<float>(n - 1);
    return a;
}

void WithFaderRandomAndTooltip::Draw(juce::Graphics& ioGraphics)
{
    ISlider& slider = GetSlider();
    const float s = mSize * (IsHoveredOrDragged() ? mHoverSizeRatio : 1.0f) * Scale();
    const float c = slider.GetPosition(slider.GetCurrentParamId());
    const float a = GeneratedPosition();
    // Unlocked, the solid handle shows the generated position and the faint one the parameter's
    // own; the lock swaps them.
    const float handle = mLocked ? c : a;
    const float ghost = mLocked ? a : c;
    DrawShapeHandle(ioGraphics, slider.GetHandleBounds(handle, s), ColourFor(handle));
    ioGraphics.setColour(ColourFor(ghost).withAlpha(static_cast<juce::uint8>(51)));
    ioGraphics.fillRect(slider.GetHandleBounds(ghost, s));
}

// Returns an empty string when locked or when the generated value matches the current one, by step
// index if discrete, otherwise within 0.01.
std::string WithFaderRandomAndTooltip::TooltipText() const
{
    if (mLocked)
        return {};
    const ISlider& slider = GetSlider();
    const float c = slider.GetPosition(slider.GetCurrentParamId());
    const float g = std::clamp(c + mAmount * GeneratedOffset(c), 0.0f, 1.0f);
    if (const int32_t n = StepCount(); n > 0)
    {
        int32_t k = 0;
        int32_t t = 0;
        if (mIsOctave)
        {
            // k is a signed offset from the centre, -2..2, and t the matching index from 0: g =
            // 0.8 gives k = 1 and t = 3.
            k = static_cast<int32_t>(std::trunc(4.0f * g - 2.0f));
            t = k + 2;
        }
        else
        {
            t = StepIndex(g, n);
            k = t + 1;
        }
        if (t == StepIndex(c, n))
            return {};
        return "Generated: " + std::to_string(k) + " / Initial: @";
    }
    if (std::fabs(g - c) <= 0.01f)
        return {};
    char text[64];
    std::snprintf(text, sizeof(text), "%.0f",
                  static_cast<double>(slider.GetMappingFor(-1).ToValue(g)));
    return std::string("Generated: ") + text + " / Initial: @";
}

bool WithFaderRandomAndTooltip::HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                                                 int32_t& ioParamId)
{
    ISlider& slider = GetSlider();
    const int32_t addressed = ioParamId == -1 ? slider.GetMainParamId() : ioParamId;
    // Pressing or dragging the current parameter clears the random offset. The range test depends
    // on the order of the event kind constants.
    if (inKind >= kSliderMouseDown && inKind <= kSliderMouseDrag &&
        addressed == slider.GetCurrentParamId() && mDeviationIndex != -1)
        ResetDeviation();
    // Built before the base handler runs, so the text uses the position held at that point.
    slider.mSliderTooltipText = TooltipText();
    return WithFader::HandleMouseEvent(inKind, inEvent, ioParamId);
}
} // namespace Talvesk::JuceTalveskLib
