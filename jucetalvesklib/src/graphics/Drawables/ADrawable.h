#pragma once
// The composite drawable of every XML-built component: a background fill, a border stroke, a
// text and a foreground fill, combined with rounded corners, a choice of bordered sides, a
// border offset and a text-display switch. A hover or disabled composite has the main one as
// parent, and each of its parts the matching part of the parent, so what they leave unset
// comes from the normal look.
#include <array>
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
    virtual const std::string& GetText() const { return mText.GetText(); }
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

    void SetBackgroundColour(juce::Colour inColour) { mBackground.SetColour(inColour); }
    void SetBorderColour(juce::Colour inColour) { mBorder.SetColour(inColour); }

    // A sides mask from a number (1 is all sides, other non-zero values none) or up to
    // inMaxLetters of a, t, b, l, r. Throws CException.
    static int32_t GetSidesFromAttribute(const std::string& inText,
                                         const std::string& inDrawableName, size_t inMaxLetters);

    FilledDrawable& GetBackground() { return mBackground; }
    StrokeDrawable& GetBorder() { return mBorder; }
    TextDrawable& GetTextDrawable() { return mText; }
    FilledDrawable& GetForeground() { return mForeground; }
    const FilledDrawable& GetBackground() const { return mBackground; }
    const StrokeDrawable& GetBorder() const { return mBorder; }
    const TextDrawable& GetTextDrawable() const { return mText; }
    const FilledDrawable& GetForeground() const { return mForeground; }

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

    // Background, border, text, foreground: the order the parts are set up in.
    std::array<IDrawable*, 4> GetParts();

    FilledDrawable mBackground;
    StrokeDrawable mBorder;
    TextDrawable mText;
    FilledDrawable mForeground;
    std::optional<float> mCornerSize;
    std::optional<int32_t> mRoundedCorners;
    std::optional<bool> mBorderOn;
    std::optional<bool> mTextDisplay;
    std::optional<float> mBorderOffset;
    std::optional<int32_t> mBorderStyle;
};
} // namespace Talvesk::JuceTalveskLib
