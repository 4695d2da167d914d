#pragma once
// The composite drawable of every XML-built component: a background fill, a border stroke, a
// text and a foreground fill, combined with rounded corners, a choice of bordered sides, a
// border offset and a text-display switch. A hover or disabled composite has the main one as
// parent, and each of its parts the matching part of the parent, so what they leave unset
// comes from the normal look.
//
// Most components use one or two of the parts, so each part is made on its first change (the
// non-const accessors); const reads never make one. A part made on a look is made on the looks
// up its parent chain too, so a part's parent is always the parent look's part.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"

namespace Talvesk::JuceTalveskLib
{
// Sides of borders and rounded corners.
enum Sides : int32_t
{
    kSideTop = 1,
    kSideBottom = 2,
    kSideLeft = 4,
    kSideRight = 8,
    kAllSides = 15,
};

class ADrawable : public IDrawable
{
public:
    ADrawable();
    explicit ADrawable(std::string inName);
    ADrawable(const ADrawable& inOther);
    ADrawable& operator=(const ADrawable&) = delete;
    ~ADrawable() override;

    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    void Draw(juce::Graphics& ioGraphics) override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                     const std::string& inPrefix, bool inReadBounds) override;
    void SetReferenceBounds(juce::Rectangle<float> inBounds) override;
    void SetBounds(juce::Rectangle<float> inBounds) override;
    void SetParentDrawable(IDrawable* inParent) override;
    void SetRenderContext(RenderContext* inContext) override;
    void SetRepaintHandler(RepaintHandler* inHandler) override;

    virtual ShapeDescription GetShape() const { return GetShapeWithin(std::nullopt); }
    virtual ShapeDescription GetShapeInsideBorder() const;
    virtual void SetText(std::string_view inText);
    virtual const std::string& GetText() const;
    virtual void SetTextColour(juce::uint32 inColour);
    virtual void SetFont(const juce::Font& inFont, bool inApplySize);

    ShapeDescription GetShapeWithin(std::optional<juce::Rectangle<float>> inRect) const;
    // The border's centre line; the rectangle and thickness override the drawable's own.
    ShapeDescription GetBorderPath(std::optional<juce::Rectangle<float>> inRect = std::nullopt,
                                   std::optional<float> inThickness = std::nullopt) const;
    bool HasVisibleBorder() const;

    void DrawBackground(juce::Graphics& ioGraphics);
    void DrawText(juce::Graphics& ioGraphics);
    void DrawBorder(juce::Graphics& ioGraphics);
    void DrawForeground(juce::Graphics& ioGraphics);
    void FillShapeWithColour(juce::Graphics& ioGraphics, juce::Colour inColour) const;
    void DrawBorderWith(juce::Graphics& ioGraphics, juce::Colour inColour, float inThickness,
                        juce::Rectangle<float> inRect);

    void SetBackgroundColour(juce::Colour inColour) { GetBackground().SetColour(inColour); }
    void SetBorderColour(juce::Colour inColour) { GetBorder().SetColour(inColour); }

    // A sides mask from a number (1 is all sides, other non-zero values none) or up to
    // inMaxLetters of a, t, b, l, r. Throws CException.
    static int32_t GetSidesFromAttribute(const std::string& inText,
                                         const std::string& inDrawableName, size_t inMaxLetters);

    enum class Part
    {
        kBackground,
        kBorder,
        kText,
        kForeground,
    };
    // Whether this drawable has made the part (a look without one reads its parent's).
    bool HasPart(Part inPart) const;
    // Whether inDrawable is one of this drawable's own parts.
    bool IsOwnPart(const IDrawable& inDrawable) const;

    // Make the part when missing; the reference stays valid for the drawable's life.
    FilledDrawable& GetBackground();
    StrokeDrawable& GetBorder();
    TextDrawable& GetTextDrawable();
    FilledDrawable& GetForeground();
    // Never make a part: a missing one reads as the nearest parent look's, else as a part with
    // nothing set that stays valid until the next such read on the thread.
    const FilledDrawable& GetBackground() const;
    const StrokeDrawable& GetBorder() const;
    const TextDrawable& GetTextDrawable() const;
    const FilledDrawable& GetForeground() const;

    // Resolved properties; sizes with the zoom applied.
    float GetCornerSize() const { return ResolveSize(*this, &ADrawable::mCornerSize, 0.0f); }
    void SetCornerSize(float inSize) { StoreSize(mCornerSize, inSize); }
    int32_t GetRoundedCorners() const { return Resolve(*this, &ADrawable::mRoundedCorners, 0); }
    void SetRoundedCorners(int32_t inMask) { Store(mRoundedCorners, inMask); }
    bool GetBorderOn() const { return Resolve(*this, &ADrawable::mBorderOn, false); }
    void SetBorderOn(bool inOn) { Store(mBorderOn, inOn); }
    bool GetTextDisplay() const { return Resolve(*this, &ADrawable::mTextDisplay, true); }
    void SetTextDisplay(bool inOn) { Store(mTextDisplay, inOn); }
    float GetBorderOffset() const { return ResolveSize(*this, &ADrawable::mBorderOffset, 0.0f); }
    void SetBorderOffset(float inOffset) { StoreSize(mBorderOffset, inOffset); }
    int32_t GetBorderStyle() const { return Resolve(*this, &ADrawable::mBorderStyle, 15); }
    void SetBorderStyle(int32_t inMask) { Store(mBorderStyle, inMask); }

protected:
    // The text row's accessors (the virtual text operations stay overridable).
    const std::string& GetTextRef() const { return GetText(); }
    void SetTextFromTable(std::string_view inText) { SetText(inText); }
    // Repaint of one part.
    void NotifyPartChanged(IDrawable& inPart);
    // The border thickness with the zoom, raised to 0.1 when between 0 and 0.1.
    float GetEffectiveBorderThickness() const;

private:
    // Read under the state prefix.
    static const DeclarativeUI::DrawableRows<ADrawable>& StateRows();
    // The normal look's own: the gradient, the text's font and its switches; and the rows in
    // the table only.
    static const DeclarativeUI::DrawableRows<ADrawable>& TopRows();

    template <typename P> using PartSlot = std::unique_ptr<P> ADrawable::*;
    template <typename P> P& MakePart(PartSlot<P> inSlot);
    // Own part, else the nearest one up the chain of parent looks, else null.
    template <typename P> const P* FindPart(PartSlot<P> inSlot) const;
    template <typename P> const P& ReadPart(PartSlot<P> inSlot) const;
    // Calls inUse with the part to paint with: the own one, else a stand-in linked to the
    // nearest parent look's, exactly as a made part would be; nothing when no look has one.
    template <typename P, typename F> void UsePart(PartSlot<P> inSlot, F&& inUse);
    template <typename P> void SetUpPart(P& ioPart, const P* inParentPart) const;
    // Background, border, text, foreground (the order the parts are set up in), those made.
    template <typename F> void ForEachPart(F&& inDo);

    std::unique_ptr<FilledDrawable> mBackground;
    std::unique_ptr<StrokeDrawable> mBorder;
    std::unique_ptr<TextDrawable> mText;
    std::unique_ptr<FilledDrawable> mForeground;
    // The last reference given to the parts, for a part made later.
    std::optional<juce::Rectangle<float>> mPartsReference;
    std::optional<float> mCornerSize;
    std::optional<int32_t> mRoundedCorners;
    std::optional<bool> mBorderOn;
    std::optional<bool> mTextDisplay;
    std::optional<float> mBorderOffset;
    std::optional<int32_t> mBorderStyle;
};
} // namespace Talvesk::JuceTalveskLib
