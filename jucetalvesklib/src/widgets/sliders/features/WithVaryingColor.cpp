/*
 * Computes one background colour from the main parameter's position and hands it to the slider.
 * Loading checks the alpha settings and derives the spread that the ramp divides by; each relevant
 * change then picks one of two modes. A single non-transparent colour among the three is enough to
 * select the blend, otherwise only the background's alpha is varied.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithVaryingColor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
juce::uint8 Blend(juce::uint8 inFrom, juce::uint8 inTo, double inAmount)
{
    // The cast drops the fraction: 0 to 255 at 0.5 gives 127. The amount must lie between 0 and 1
    // for the result to fit a byte.
    return static_cast<juce::uint8>(static_cast<double>(inFrom) * (1.0 - inAmount) +
                                    static_cast<double>(inTo) * inAmount);
}
} // namespace

namespace
{
// The alpha range is checked once read, before the colours are read.
const UI::AttributeRows<WithVaryingColor>& AlphaRows()
{
    using F = WithVaryingColor;
    namespace V = SliderViewVocabulary;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kMinAlphaAttributeName, &F::mMinAlpha, 0.5f),
        SliderFeatureDetail::Row<F>(V::kMaxAlphaAttributeName, &F::mMaxAlpha, 1.0f),
        SliderFeatureDetail::Row<F>(V::kAlphaOriginAttributeName, &F::mAlphaOrigin, 0.5f),
    };
    return rows;
}

const UI::AttributeRows<WithVaryingColor>& VaryingColourRows()
{
    using F = WithVaryingColor;
    namespace V = SliderViewVocabulary;
    // Zero alpha marks a colour as not given, which is what OnParamChanged tests to choose its
    // mode.
    const juce::Colour unset(0x00ffffffu);
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kPositiveColorAttributeName, &F::mPositiveColour, unset),
        SliderFeatureDetail::Row<F>(V::kNeutralColorAttributeName, &F::mNeutralColour, unset),
        SliderFeatureDetail::Row<F>(V::kNegativeColorAttributeName, &F::mNegativeColour, unset),
    };
    return rows;
}
} // namespace

WithVaryingColor::WithVaryingColor()
{
    UI::ResetRows(AlphaRows(), *this);
    UI::ResetRows(VaryingColourRows(), *this);
}

void WithVaryingColor::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(AlphaRows(), ioTable);
    UI::AddRows(VaryingColourRows(), ioTable);
}

void WithVaryingColor::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                   const std::string& inName, UI::SShared& ioShared,
                                   const UI::ParametersAttributes&)
{
    const UI::RowSource xml(inNode, ioShared);
    UI::ApplyRows(AlphaRows(), xml, *this);
    // Written as a negated range test so that NaN, which fails every comparison, is rejected as
    // well. The checks below work the same way.
    if (!(mMinAlpha >= 0.0f && mMinAlpha <= 1.0f))
        THROW_EXCEPTION("(" << inName << ") WithVaryingColor: Invalid min alpha");
    // The lower limit is the minimum just checked, so the maximum cannot be negative either.
    if (!(mMaxAlpha <= 1.0f && mMaxAlpha >= mMinAlpha))
        THROW_EXCEPTION("(" << inName << ") WithVaryingColor: Invalid max alpha");
    if (!(mAlphaOrigin >= 0.0f && mAlphaOrigin <= 1.0f))
        THROW_EXCEPTION("(" << inName << ") WithVaryingColor: Invalid alpha origin");
    UI::ApplyRows(VaryingColourRows(), xml, *this);
    // The larger distance from the origin sets the scale. It cannot be negative, because the two
    // distances add up to maximum minus minimum.
    mAlphaSpread = std::max(mAlphaOrigin - mMinAlpha, mMaxAlpha - mAlphaOrigin);
}

void WithVaryingColor::OnParamChanged(int32_t inParamId)
{
    ISlider& slider = GetSlider();
    const int32_t main = slider.GetMainParamId();
    // An id of -1 also recomputes the colour; the position is taken from the main parameter in
    // both cases.
    if (inParamId != main && inParamId != -1)
        return;
    const float p = slider.GetPosition(main);
    juce::Colour colour;
    if (!mPositiveColour.isTransparent() || !mNeutralColour.isTransparent() ||
        !mNegativeColour.isTransparent())
    {
        const juce::Colour target = p >= 0.5f ? mPositiveColour : mNegativeColour;
        // The distance from the middle, scaled to 0 to 1: 0.5 gives 0, and both 0.25 and 0.75 give
        // 0.5. As it is 0 at the middle, switching the target colour there causes no jump. A
        // colour left unset still takes part, as transparent white.
        const double k = std::fabs(2.0 * static_cast<double>(p) - 1.0);
        colour = juce::Colour(Blend(mNeutralColour.getRed(), target.getRed(), k),
                              Blend(mNeutralColour.getGreen(), target.getGreen(), k),
                              Blend(mNeutralColour.getBlue(), target.getBlue(), k),
                              Blend(mNeutralColour.getAlpha(), target.getAlpha(), k));
    }
    else
    {
        // A spread of 0 (minimum, maximum and origin equal) leaves the minimum alpha.
        const float t = mAlphaSpread > 0.0f
                            ? std::clamp(std::fabs(p - mAlphaOrigin) / mAlphaSpread, 0.0f, 1.0f)
                            : 0.0f;
        const float alpha = t * (mMaxAlpha - mMinAlpha) + mMinAlpha;
        const int a = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : juce::roundToInt(alpha * 255.0f);
        // withAlpha replaces the alpha instead of multiplying it, so repeated changes do not fade
        // the colour further.
        colour = std::as_const(slider).GetBackground().GetColour().withAlpha(static_cast<juce::uint8>(a));
    }
    slider.SetBackgroundColour(colour);
    slider.repaint();
}
} // namespace Talvesk::JuceTalveskLib
