/*
 * Holds the parts common to drawables: walks up the parent chain, the bounds model and the change
 * notice. Each lookup starts at the drawable itself and stops at the first one that has the value,
 * so the chain must end in a null parent. Bounds are kept either as fractions of a reference
 * rectangle or as absolute values, and setting one form clears the other. The defaults live in
 * storage that is never destroyed.
 */
#include "jucetalvesklib/src/graphics/Drawables/IDrawable.h"

#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Constant-initialised storage whose value is never destroyed.
template <typename T> union Immortal
{
    // A union does not construct or destroy its member by itself: the constructor starts the
    // value, and the empty destructor leaves it alive at exit.
    constexpr Immortal() : mValue() {}
    ~Immortal() {}
    T mValue;
};

constinit Immortal<Gradient> gDefaultGradient;
// Not constinit: one of the supported compilers cannot build a string at compile time. Its value
// is read only once drawables paint, after every static has been initialised.
Immortal<std::string> gEmptyText;
} // namespace

// Copied from the toolkit's transparent colour; both are zero before any code runs.
const juce::Colour kDefaultColour = juce::Colours::transparentBlack;
// Only the address is bound here, at compile time, so the reference is valid even before other
// statics are built.
constinit const Gradient& kDefaultGradient = gDefaultGradient.mValue;
constinit const std::string& kEmptyText = gEmptyText.mValue;

const ShapeDescription& DefaultShapeValue()
{
    // Allocated once and never deleted, so no destructor runs for it at exit.
    static const ShapeDescription* const sDefault = new ShapeDescription();
    return *sDefault;
}

void IDrawable::SetName(const std::string& inName)
{
    // GetName returns a reference to mName, so a caller may hand the same string back.
    if (&inName != &mName)
        mName = inName;
}

RenderContext* IDrawable::GetRenderContext() const
{
    for (const IDrawable* drawable = this; drawable != nullptr; drawable = drawable->mParent)
        if (drawable->mRenderContext != nullptr)
            return drawable->mRenderContext;
    return nullptr;
}

IDrawable::RepaintHandler* IDrawable::GetRepaintHandler() const
{
    for (const IDrawable* drawable = this; drawable != nullptr; drawable = drawable->mParent)
        if (drawable->mRepaintHandler != nullptr)
            return drawable->mRepaintHandler;
    return nullptr;
}

float IDrawable::GetZoom() const
{
    const RenderContext* context = GetRenderContext();
    return context != nullptr ? context->mZoom : 1.0f;
}

const IDrawable& IDrawable::GetTopDrawable() const
{
    const IDrawable* drawable = this;
    while (drawable->mParent != nullptr)
        drawable = drawable->mParent;
    return *drawable;
}

juce::Rectangle<float> IDrawable::GetReferenceBounds() const
{
    for (const IDrawable* drawable = this; drawable != nullptr; drawable = drawable->mParent)
        if (drawable->mReferenceBounds)
            return *drawable->mReferenceBounds;
    return {};
}

juce::Rectangle<float> IDrawable::GetRelativeBounds() const
{
    for (const IDrawable* drawable = this; drawable != nullptr; drawable = drawable->mParent)
        if (drawable->mRelativeBounds)
            return *drawable->mRelativeBounds;
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

juce::Rectangle<float> IDrawable::GetBounds() const
{
    // Absolute bounds are held only while no usable reference is known, and they win over
    // inherited relative ones.
    if (mAbsoluteBounds)
        return *mAbsoluteBounds;
    const juce::Rectangle<float> reference = GetReferenceBounds();
    const juce::Rectangle<float> relative = GetRelativeBounds();
    // The reference's own position is not added. With a reference of 200 x 100 and relative bounds
    // (0.25, 0.5, 0.5, 0.5) the result is (50, 50, 100, 50).
    return {reference.getWidth() * relative.getX(), reference.getHeight() * relative.getY(),
            reference.getWidth() * relative.getWidth(),
            reference.getHeight() * relative.getHeight()};
}

void IDrawable::SetBounds(juce::Rectangle<float> inBounds)
{
    // The reference may come from a parent. Both its sides must be above zero, as they are
    // divisors below.
    const juce::Rectangle<float> reference = GetReferenceBounds();
    if (reference.getWidth() > 0.0f && reference.getHeight() > 0.0f)
    {
        mRelativeBounds = juce::Rectangle<float>(
            inBounds.getX() / reference.getWidth(), inBounds.getY() / reference.getHeight(),
            inBounds.getWidth() / reference.getWidth(),
            inBounds.getHeight() / reference.getHeight());
        mAbsoluteBounds.reset();
    }
    else
    {
        mAbsoluteBounds = inBounds;
        mRelativeBounds.reset();
    }
}

void IDrawable::SetReferenceBounds(juce::Rectangle<float> inBounds)
{
    // Stored before SetBounds is called, which looks the reference up again.
    mReferenceBounds = inBounds;
    if (mAbsoluteBounds)
    {
        // Bounds given before the reference was known become relative to it now.
        const juce::Rectangle<float> absolute = *mAbsoluteBounds;
        // A side that is not above zero takes the new reference's. Absolute (10, 10, 0, 20) with a
        // reference of 100 x 50 becomes (10, 10, 100, 20), stored as (0.1, 0.2, 1, 0.4).
        SetBounds({absolute.getX(), absolute.getY(),
                   absolute.getWidth() > 0.0f ? absolute.getWidth() : inBounds.getWidth(),
                   absolute.getHeight() > 0.0f ? absolute.getHeight() : inBounds.getHeight()});
    }
}

void IDrawable::InitBoundsFromXML(const Node* inNode, const Node* inStyleNode,
                                  const BasicShared& inShared, const std::string& inPrefix)
{
    const std::optional<float> x = DrawableXml::Float(inPrefix + "x", inNode, inStyleNode, inShared);
    const std::optional<float> y = DrawableXml::Float(inPrefix + "y", inNode, inStyleNode, inShared);
    const std::optional<float> w = DrawableXml::Float(inPrefix + "w", inNode, inStyleNode, inShared);
    const std::optional<float> h = DrawableXml::Float(inPrefix + "h", inNode, inStyleNode, inShared);
    if (!x && !y && !w && !h)
        return;
    const juce::Rectangle<float> reference = GetReferenceBounds();
    const float left = x.value_or(0.0f);
    const float top = y.value_or(0.0f);
    // A missing size reaches to the far edge of the reference: with 200 x 100 and only x = 30 the
    // bounds are (30, 0, 170, 100).
    SetBounds({left, top, w.value_or(reference.getWidth() - left),
               h.value_or(reference.getHeight() - top)});
}

void IDrawable::NotifyChanged()
{
    // The handler may belong to a parent, but it is told about this drawable. Without a handler
    // the change passes silently.
    if (RepaintHandler* handler = GetRepaintHandler())
        handler->OnDrawableChanged(*this);
}
} // namespace Talvesk::JuceTalveskLib
