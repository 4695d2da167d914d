#include "jucetalvesklib/src/graphics/Drawables/PaintedDrawable.h"

#include "constants/DrawableAttributeNames.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"

namespace Talvesk::JuceTalveskLib
{
const Gradient& DefaultGradient()
{
    return kDefaultGradient;
}

// The members are named through this base, looked up on Self: the chain only climbs drawables
// of the same class.
template <typename Self>
juce::Colour PaintedDrawable<Self>::ResolveColour() const
{
    return juce::Colour(
        Resolve<Self, juce::uint32>(AsSelf(), &PaintedDrawable::mColour, kDefaultColour.getARGB()));
}

template <typename Self>
bool PaintedDrawable<Self>::ResolveGradientOn() const
{
    return Resolve<Self, bool>(AsSelf(), &PaintedDrawable::mGradientOn, false);
}

template <typename Self>
const Gradient& PaintedDrawable<Self>::ResolveGradient() const
{
    const Self* holder = FindSet<Self, Gradient>(AsSelf(), &PaintedDrawable::mGradient);
    return holder != nullptr ? *holder->mGradient : kDefaultGradient;
}

template <typename Self>
Gradient& PaintedDrawable<Self>::OwnGradientForChange()
{
    if (!mGradient)
        mGradient = ResolveGradient();
    return *mGradient;
}

template <typename Self>
void PaintedDrawable<Self>::StoreGradient(const std::optional<Gradient>& inGradient)
{
    if (!inGradient)
    {
        mGradient.reset();
        return;
    }
    Store(mGradient, *inGradient);
}

template <typename Self>
ShapeDescription PaintedDrawable<Self>::ResolveShape() const
{
    return Resolve<Self, ShapeDescription>(AsSelf(), &PaintedDrawable::mShape, DefaultShapeValue());
}

template <typename Self>
ShapeDescription PaintedDrawable<Self>::ShapeOrBounds() const
{
    const ShapeDescription shape = AsSelf().GetShape();
    return shape.IsEmpty() ? ShapeDescription::Rectangle(GetBounds()) : shape;
}

template <typename Self>
void PaintedDrawable<Self>::ReadPaintAttributes(const Node* inNode, const Node* inStyleNode,
                                                const BasicShared& inShared,
                                                const std::string& inPrefix)
{
    if (const auto colour =
            DrawableXml::Colour(inPrefix + std::string(DrawableAttributeNames::kColorPartName),
                                inNode, inStyleNode, inShared))
        StoreColour(*colour);
    else
        mColour.reset();
    if (const auto on =
            DrawableXml::Bool(inPrefix + std::string(DrawableAttributeNames::kGradientPartName),
                              inNode, inStyleNode, inShared))
        StoreGradientOn(*on);
    else
        mGradientOn.reset();
    StoreGradient(Gradient::FromXML(inNode, inStyleNode, inShared, inPrefix));
}

template class PaintedDrawable<FilledDrawable>;
template class PaintedDrawable<StrokeDrawable>;
} // namespace Talvesk::JuceTalveskLib
