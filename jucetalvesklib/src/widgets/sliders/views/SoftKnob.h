#pragma once
// The rotary slider view drawn from geometry: a ring whose arc shows the value, an optional
// centre disc with outlines, shadow, text and a value indicator, and the markers and spans that
// features draw on the ring.
//
// Angles are radians clockwise from 12 o'clock; position 0 sits at -left-angle, position 1 at
// +angle. Ring and centre sizes are fractions of R, the effective radius ratio times half the
// smaller side.
#include <cstdint>
#include <optional>
#include <string>

#include "jucetalvesklib/src/graphics/Effects/ShadowEffect.h"
#include "jucetalvesklib/src/graphics/Gradient.h"
#include "jucetalvesklib/src/widgets/sliders/SliderShadowAttributes.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib
{
enum class KnobZone : int32_t
{
    Center = 0,
    Ring = 1,
    None = 2,
};

// When a centre layer is drawn: under everything, over the outlines, over the outlines and ring.
enum class KnobCenterPosition : int32_t
{
    UnderEverything = 0,
    OverOutlines = 1,
    OverOutlinesRing = 2,
};

using KnobShadowPosition = ShadowPlacement;

// One of the three outlines around the centre; the knob's rows give the defaults.
struct KnobOutline
{
    float mWidth{};
    float mContrast{};
    bool mGradient{};
    bool mFollowValue{};
    float mGradientSize{};
    float mGradientAngle{};
    juce::Colour mStartColour{};
    juce::Colour mEndColour{};
    juce::Colour mColour{};
    juce::Colour mHoverColour{};
};

class SoftKnob : public ISlider
{
public:
    SoftKnob(const std::string& inName, const ISliderAttribute& inAttributes,
             UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inParamIds);

    const UI::AttributesTable& GetAttributes() const override;
    void InitViewFromXML(const Node* inNode, UI::SShared& ioShared) override;
    using UI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;

    bool IsBipolar(int32_t inParamId) const override;
    juce::Rectangle<float> GetHandleBounds(float inPosition, float inSize) const override;
    bool LetFeaturesHandleMouse() override;
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                          int32_t& ioParamId) override;
    bool IsHovered() const override;
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    bool hitTest(int inX, int inY) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void DrawValueSpan(juce::Graphics& ioGraphics, float inFrom, float inExtent,
                       juce::Colour inColour, juce::Colour inOverlay, bool inMirrored) override;
    void DrawHighlightedRegion(juce::Graphics& ioGraphics, float inFrom, float inTo,
                               juce::Colour inColour, juce::Colour inOverlay,
                               bool inExtremityMarks, bool inHalo) override;
    void DrawValueMarker(juce::Graphics& ioGraphics, float inPosition, juce::Colour inColour,
                         juce::Colour inOverlay, int32_t inParamId) override;
    void RepaintValueChange(float inOldPosition, float inNewPosition) override;
    void RepaintSpan(const FeedbackRange& inOld, const FeedbackRange& inNew) override;
    void DrawFeedbackRange(juce::Graphics& ioGraphics, const FeedbackRange& inRange,
                           juce::Colour inColour, juce::Colour inOverlay,
                           int32_t inParamId) override;
    std::string_view GetViewName() const override { return "softknob"; }

    virtual void DrawBackground(juce::Graphics& ioGraphics);
    virtual void DrawCenter(juce::Graphics& ioGraphics, bool inHighlighted, bool inEnabled);
    virtual void DrawCenterText(juce::Graphics& ioGraphics);
    virtual void DrawCenterOutlines(juce::Graphics& ioGraphics, bool inHovered,
                                    juce::Colour inCentreColour);
    virtual void DrawCenterShadow(juce::Graphics& ioGraphics, bool inHovered,
                                  juce::Colour inCentreColour);
    virtual void AddRingSegment(juce::Path& ioPath, float inX, float inY, float inWidth,
                                float inHeight, float inFromAngle, float inToAngle,
                                float inInnerProportion);
    virtual void DrawRingBackground(juce::Graphics& ioGraphics);

    // Geometry, in component coordinates.
    float AngleOf(float inPosition) const;
    float ClampedAngleOf(float inPosition) const;
    float GetUnitRadius() const;
    float GetEffectiveRingThickness() const;
    float GetEffectiveCenterSize() const;
    juce::Point<float> PointAt(float inAngle, float inDistance) const;
    // The marker path's bounds at a position, before the repaint margin.
    juce::Rectangle<float> GetMarkerBounds(float inPosition) const;
    KnobZone GetZone() const { return mZone; }
    bool HasCenter() const { return mHasCenter; }
    void UpdateHasCenter();

    // One arc of the ring; every ring drawing goes through it.
    struct Arc
    {
        float mStart = 0.0f;
        float mLength = 0.0f;
        juce::Colour mColour;
        float mRadiusFactor = 1.0f;
        float mThickness = 0.0f;
        bool mFilled = true;
        float mStrokeWidth = 1.0f;
        float mGlow = 0.0f;
        bool mClamp = true;
        const Gradient* mGradient = nullptr;
        bool mFit = false;
    };
    void DrawRingArc(juce::Graphics& ioGraphics, const Arc& inArc);

    // The ring gradient, as the table's "ring-" gradient rows read and write it: reading has no
    // other effect, editing asks for a repaint first.
    const Gradient& GetGradient() const { return mRingGradient; }
    Gradient& GetGradientForChange() { return mRingGradient; }
    const Gradient& GetRingGradient() const { return mRingGradient; }
    Gradient& EditRingGradient();

    // Settings, as the table reads and writes them; the constructor gives them the defaults of
    // the knob's attribute rows.
    float mAngle{};
    float mLeftAngle{};
    float mRadius{};
    float mHoverRadius{};
    float mRingThickness{};
    float mHoverRingThickness{};
    Gradient mRingGradient;
    bool mRingGradientFit{};
    bool mRingRoundedCorners{};
    bool mRingDiscrete{};
    int32_t mRingDiscreteNbValues{};
    float mRingDiscreteValuesRadius{};
    float mRingOutlineThickness{};
    bool mRingOutline3D{};
    juce::Colour mRingOutlineColour{};
    juce::Colour mRingHoverColour{};
    float mInnerRingThickness{};
    bool mBipolar{};
    bool mReverseRingDrawing{};
    bool mShowSpanOutline{};
    float mSpanGlow{};
    float mSpanHoverGlow{};
    float mValueMarkerWidth{};
    bool mValueMarkerRounded{};
    float mBackgroundSpanMin{};
    float mBackgroundSpanMax{};
    juce::Colour mCenterColour{};
    bool mCenterGradientOn{};
    Gradient mCenterGradient;
    juce::Colour mCenterHoverColour{};
    juce::Colour mCenterValueColour{};
    juce::Colour mCenterValueMinColour{};
    juce::Colour mCenterValueMaxColour{};
    float mCenterValueThickness{};
    float mCenterValueWidth{};
    float mCenterValueStart{};
    bool mCenterTextDisplay{};
    bool mCenterTextDisplayValue{};
    bool mCenterTextValueUnit{};
    bool mCenterTextValueDisplayMapping{};
    bool mCenterTextAutoRotate{};
    float mCenterTextSize{};
    juce::Colour mCenterTextColour{};
    std::string mCenterTextFont{};
    std::string mCenterText{};
    bool mCenterValueAsIcon{};
    juce::Colour mCenterValueIconColour{};
    std::string mCenterValueIconText{};
    float mCenterValueIconSize{};
    float mCenterValueIconPosition{};
    float mHitTestRadius{};
    bool mRoundedCenterValue{};
    float mCenterSize{};
    float mHoverCenterSize{};
    KnobOutline mCenterOutline;
    KnobOutline mOuterOutline;
    KnobOutline mExtraOutline;
    bool mCenterShadow{};
    bool mCenterHoverShadow{};
    KnobCenterPosition mCenterShadowPosition{};
    KnobCenterPosition mCenterPosition{};
    juce::Colour mShadowColour{};
    juce::Colour mShadowHoverColour{};
    float mShadowOffsetX{};
    float mShadowOffsetY{};
    float mCenterShadowSize{};
    juce::Colour mBorderHoverColour{};
    bool mHoverColourOnRing{};
    juce::Colour mMaxAngleColour{};
    float mBipolarSideOpacity{};
    bool mNoise = false;
    std::string mNoiseRole;
    float mNoiseAlpha = 1.0f;
    bool mFeaturesInterceptCenter{};
    KnobShadowPosition mRingInnerShadowPosition{};
    KnobShadowPosition mRingDropShadowPosition{};
    ShadowEffect mRingInnerShadow;
    ShadowEffect mRingDropShadow;
    ShadowEffect mValueShadow;

protected:
    // The hover test of the drawing: the component's hover state or the animated amount.
    bool IsPointerHovering() const;
    bool IsActive() const;
    // The current parameter's MIDI-learn overlay while the knob is active, else transparent.
    juce::Colour LearnOverlay() const;
    bool IsEnabledWithParent() const;
    float Effective(float inNormal, float inHover) const;
    // A design length in pixels.
    float Design(float inLength) const;
    float MainPosition() const;
    juce::Colour DisabledUnder(juce::Colour inColour) const;
    void DrawCenterOutline(juce::Graphics& ioGraphics, float inWidthFactor,
                           const KnobOutline& inOutline, juce::Colour inCentreColour,
                           bool inHovered);
    void DrawCenterValue(juce::Graphics& ioGraphics, juce::Colour inOverlay);
    void DrawPathShadow(juce::Graphics& ioGraphics, const ShadowEffect& inShadow,
                        const juce::Path& inPath, float inWidth, bool inRounded) const;
    juce::Path CentreLinePath(float inFromAngle, float inToAngle, float inRadius) const;

    UI::SShared* mShared = nullptr;
    juce::Font mTextFont;
    juce::Font mIconFont;

private:
    void SetZone(KnobZone inZone);

    bool mHasCenter = false;
    KnobZone mZone = KnobZone::None;
};
} // namespace Talvesk::JuceTalveskLib
