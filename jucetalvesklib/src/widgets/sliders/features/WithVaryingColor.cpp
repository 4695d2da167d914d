#include "jucetalvesklib/src/widgets/sliders/features/WithVaryingColor.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithVaryingColor::AddAttributes(UI::AttributesTable& ioTable)
{
    using V = WithVaryingColor;
    ioTable.AddMemberAttribute<V>("min-alpha", &V::mMinAlpha, 0.5f);
    ioTable.AddMemberAttribute<V>("max-alpha", &V::mMaxAlpha, 1.0f);
    ioTable.AddMemberAttribute<V>("alpha-origin", &V::mAlphaOrigin, 0.5f);
    const juce::Colour unset(0x00ffffffu);
    SliderFeatureDetail::AddColourEntry<V>(ioTable, "positive-color", &V::mPositiveColour, unset);
    SliderFeatureDetail::AddColourEntry<V>(ioTable, "neutral-color", &V::mNeutralColour, unset);
    SliderFeatureDetail::AddColourEntry<V>(ioTable, "negative-color", &V::mNegativeColour, unset);
}

void WithVaryingColor::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                   const std::string& inName, UI::SShared& ioShared,
                                   const UI::ParametersAttributes&)
{
    const SliderFeatureDetail::XmlReader xml(inNode, ioShared);
    mMinAlpha = 0.5f;
    xml.Read("min-alpha", mMinAlpha);
    if (mMinAlpha < 0.0f || mMinAlpha > 1.0f)
        THROW_EXCEPTION("(" << inName << ") WithVaryingColor: Invalid min alpha");
    mMaxAlpha = 1.0f;
    xml.Read("max-alpha", mMaxAlpha);
    if (mMinAlpha < 0.0f || mMaxAlpha > 1.0f || mMaxAlpha < mMinAlpha)
        THROW_EXCEPTION("(" << inName << ") WithVaryingColor: Invalid max alpha");
    mAlphaOrigin = 0.5f;
    xml.Read("alpha-origin", mAlphaOrigin);
    if (mAlphaOrigin < 0.0f || mAlphaOrigin > 1.0f)
        THROW_EXCEPTION("(" << inName << ") WithVaryingColor: Invalid alpha origin");
    xml.Read("positive-color", mPositiveColour);
    xml.Read("neutral-color", mNeutralColour);
    xml.Read("negative-color", mNegativeColour);
    mAlphaSpread = std::max(mAlphaOrigin - mMinAlpha, mMaxAlpha - mAlphaOrigin);
}

juce::Colour WithVaryingColor::ColourFor(float inPosition, juce::Colour inBase) const
{
    if (mPositiveColour.getAlpha() != 0 || mNeutralColour.getAlpha() != 0 ||
        mNegativeColour.getAlpha() != 0)
    {
        const juce::Colour target = inPosition >= 0.5f ? mPositiveColour : mNegativeColour;
        const double k = std::fabs(2.0 * static_cast<double>(inPosition) - 1.0);
        const auto mix = [k](juce::uint8 inNeutral, juce::uint8 inTarget)
        {
            return static_cast<juce::uint8>(static_cast<int>(
                static_cast<double>(inNeutral) * (1.0 - k) + static_cast<double>(inTarget) * k));
        };
        return juce::Colour(mix(mNeutralColour.getRed(), target.getRed()),
                            mix(mNeutralColour.getGreen(), target.getGreen()),
                            mix(mNeutralColour.getBlue(), target.getBlue()),
                            mix(mNeutralColour.getAlpha(), target.getAlpha()));
    }
    const float t = mAlphaSpread > 0.0f
                        ? std::clamp(std::fabs(inPosition - mAlphaOrigin) / mAlphaSpread, 0.0f, 1.0f)
                        : 0.0f;
    const float alpha = t * (mMaxAlpha - mMinAlpha) + mMinAlpha;
    const int channel = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : juce::roundToInt(alpha * 255.0f);
    return inBase.withAlpha(static_cast<juce::uint8>(channel));
}

void WithVaryingColor::OnParamChanged(int32_t inParamId)
{
    ISlider& slider = GetSlider();
    if (inParamId != -1 && inParamId != slider.GetMainParamId())
        return;
    const juce::Colour colour =
        ColourFor(slider.GetPosition(-1), slider.GetBackground().GetColour());
    slider.SetBackgroundColour(colour);
    slider.repaint();
}
} // namespace Talvesk::JuceTalveskLib
