/*
 * Implements the colour, gradient and shape shared by fills and strokes, once for both classes.
 * Reads climb the parent chain to the first drawable of the same class that holds a value and fall
 * back to a default, while writes touch only this drawable. The rows built here tie attribute
 * names to the accessors of the concrete class.
 */
#include "jucetalvesklib/src/graphics/Drawables/PaintedDrawable.h"

#include "constants/DrawableAttributeNames.h"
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
    // The colour is held as its ARGB integer, so the default is converted too. The template
    // arguments are spelled out because the member pointer belongs to this base, and deducing Self
    // from both arguments would conflict.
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
    // The reference points into the holder, possibly a parent, and is good only while that
    // drawable lives and keeps its gradient.
    return holder != nullptr ? *holder->mGradient : kDefaultGradient;
}

template <typename Self>
Gradient& PaintedDrawable<Self>::OwnGradientForChange()
{
    // The copy is made once. From then on this drawable no longer follows its parent's gradient.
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
    // Asks for the inherited shape too, so a parent's shape wins over this drawable's own bounds.
    const ShapeDescription shape = AsSelf().GetShape();
    return shape.IsEmpty() ? ShapeDescription::Rectangle(GetBounds()) : shape;
}

template <typename Self> DeclarativeUI::DrawableRows<Self> PaintedDrawable<Self>::PaintRows()
{
    using DeclarativeUI::DrawableRowOf;
    using DeclarativeUI::DrawableRowSource;
    return {
        DrawableRowOf(DrawableAttributeNames::kColorPartName, &Self::GetColour, &Self::SetColour,
                      juce::Colour(0x00FFFFFFu))
            .template Stored<juce::uint32>(&PaintedDrawable::mColour),
        DrawableRowOf(DrawableAttributeNames::kGradientPartName, &Self::GetGradientOn,
                      &Self::SetGradientOn, false)
            .template Stored<bool>(&PaintedDrawable::mGradientOn),
        // The gradient is one value, read from several attributes.
        DeclarativeUI::DrawableRow<Self>{std::string(DrawableAttributeNames::kGradientPartName),
                                         [](Self& ioSelf, const DrawableRowSource& inSource)
                                         {
                                             // Passing no gradient on clears the own one, so the
                                             // parent's shows again.
                                             ioSelf.StoreGradient(Gradient::FromXML(
                                                 inSource.GetNode(), inSource.GetStyleNode(),
                                                 inSource.GetShared(), inSource.GetPrefix()));
                                         },
                                         [](DeclarativeUI::AttributesTable& ioTable)
                                         { AddGradientAttributes<Self>(ioTable, ""); }},
    };
}

// The member templates are defined in this file only, so the header's extern declarations link to
// these two. Another concrete class needs its own line here, with its full definition included
// above.
template class PaintedDrawable<FilledDrawable>;
template class PaintedDrawable<StrokeDrawable>;
} // namespace Talvesk::JuceTalveskLib
