#pragma once
// The base of every drawable: a parent link through which unset properties are inherited, a
// repaint handler to ask for repaints, the render context that gives the zoom, and the bounds
// model (relative to a reference rectangle once that is known, absolute before).
//
// Properties are optional values. Reading walks up the parent chain to the first drawable
// that has the value set (nothing is cached); writing stores the value on this drawable and
// asks for a repaint unless it already held that value. Sizes are stored unzoomed: they are
// divided by this drawable's zoom when written and multiplied by the zoom of the drawable that
// holds them when read.
#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/graphics/Drawables/ShapeDescription.h"
#include "jucetalvesklib/src/graphics/Gradient.h"

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

// What the property getters return when neither the drawable nor any drawable up its parent
// chain sets the property. They are never destroyed, so a drawable painted while the module
// unloads still reads them.
//
// All four channels zero: a colour nobody set paints nothing.
extern const juce::Colour kDefaultColour;
// From (0, 0) to (0, 1), no stops, linear.
extern const Gradient& kDefaultGradient;
extern const std::string& kEmptyText;
// The empty shape of fills and strokes (a rectangle of zero size, no path), which stands for
// the drawable's bounds. Built on first use.
const ShapeDescription& DefaultShapeValue();

class IDrawable : public DeclarativeUI::AttributesHolder
{
public:
    using Node = rapidxml::xml_node<char>;

    class RepaintHandler
    {
    public:
        virtual ~RepaintHandler() = default;
        // After a property of inDrawable changed.
        virtual void OnDrawableChanged(IDrawable& inDrawable) = 0;
    };

    IDrawable() = default;
    explicit IDrawable(std::string inName) : mName(std::move(inName)) {}
    IDrawable(const IDrawable&) = default;
    IDrawable& operator=(const IDrawable&) = default;
    ~IDrawable() override = default;

    virtual void Draw(juce::Graphics& ioGraphics) = 0;
    // Reads the drawable's attributes (each inPrefix + name) from the node, else the style
    // node; with inReadBounds the bounds attributes too.
    virtual void InitFromXML(const Node* inNode, const Node* inStyleNode,
                             const BasicShared& inShared, const std::string& inPrefix,
                             bool inReadBounds) = 0;
    // inPrefix + "x", "y", "w", "h"; nothing changes when none is present.
    virtual void InitBoundsFromXML(const Node* inNode, const Node* inStyleNode,
                                   const BasicShared& inShared, const std::string& inPrefix);
    virtual void SetReferenceBounds(juce::Rectangle<float> inBounds);
    virtual void SetBounds(juce::Rectangle<float> inBounds);
    virtual void SetParentDrawable(IDrawable* inParent) { mParent = inParent; }
    virtual IDrawable* GetParentDrawable() const { return mParent; }
    virtual void SetRenderContext(RenderContext* inContext) { mRenderContext = inContext; }
    virtual void SetRepaintHandler(RepaintHandler* inHandler) { mRepaintHandler = inHandler; }

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& inName);

    // Own value, else the first one up the chain, else none. The view owns the context; the
    // drawables read it and the components render through it.
    RenderContext* GetRenderContext() const;
    // The context set on this drawable itself, none when it only inherits one.
    RenderContext* GetOwnRenderContext() const { return mRenderContext; }
    RepaintHandler* GetRepaintHandler() const;
    // The handler set on this drawable itself.
    RepaintHandler* GetOwnRepaintHandler() const { return mRepaintHandler; }
    // The render context's zoom, 1 without one.
    float GetZoom() const;

    // Own reference, else up the chain, else (0, 0, 0, 0).
    juce::Rectangle<float> GetReferenceBounds() const;
    // Own relative bounds, else up the chain, else (0, 0, 1, 1).
    juce::Rectangle<float> GetRelativeBounds() const;
    // The rectangle the drawable paints in.
    juce::Rectangle<float> GetBounds() const;

protected:
    // Tells the repaint handler up the chain that this drawable changed.
    void NotifyChanged();

    // The first drawable from this one up the chain (of the same class) that has the member
    // set, or null.
    template <typename Self, typename T>
    static const Self* FindSet(const Self& inSelf, std::optional<T> Self::*inMember)
    {
        for (const IDrawable* drawable = &inSelf; drawable != nullptr;
             drawable = drawable->GetParentDrawable())
        {
            const auto* typed = dynamic_cast<const Self*>(drawable);
            if (typed == nullptr)
                return nullptr;
            if ((typed->*inMember).has_value())
                return typed;
        }
        return nullptr;
    }

    template <typename Self, typename T>
    static T Resolve(const Self& inSelf, std::optional<T> Self::*inMember, const T& inDefault)
    {
        const Self* holder = FindSet(inSelf, inMember);
        return holder != nullptr ? *(holder->*inMember) : inDefault;
    }

    // A size: the stored value times the zoom of the drawable that holds it.
    template <typename Self>
    static float ResolveSize(const Self& inSelf, std::optional<float> Self::*inMember,
                             float inDefault)
    {
        const Self* holder = FindSet(inSelf, inMember);
        return holder != nullptr ? *(holder->*inMember) * holder->GetZoom() : inDefault;
    }

    // Stores the value; repaints unless it was already set to it. True when it changed.
    template <typename T>
    bool Store(std::optional<T>& ioSlot, const T& inValue)
    {
        if (ioSlot.has_value() && *ioSlot == inValue)
            return false;
        ioSlot = inValue;
        NotifyChanged();
        return true;
    }
    bool StoreSize(std::optional<float>& ioSlot, float inValue)
    {
        return Store(ioSlot, inValue / GetZoom());
    }

    // The topmost drawable of the parent chain.
    const IDrawable& GetTopDrawable() const;

private:
    IDrawable* mParent = nullptr;
    RepaintHandler* mRepaintHandler = nullptr;
    RenderContext* mRenderContext = nullptr;
    std::string mName;
    std::optional<juce::Rectangle<float>> mReferenceBounds;
    std::optional<juce::Rectangle<float>> mRelativeBounds;
    std::optional<juce::Rectangle<float>> mAbsoluteBounds;
};
} // namespace Talvesk::JuceTalveskLib
