#pragma once
// A fader handle drawn at the slider's position: an image (with hover and disabled variants) or
// a vector cap (rectangle, circle or moustache box) with border, shadow, glow, text and arrows.
// A press outside the handle jumps the value to the pointer; discrete vertical faders drag at
// half the range per slider height; the popup can follow the handle.
#include <string>

#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
enum class FaderShape : int32_t
{
    Rectangle = 0,
    Circle = 1,
    MoustacheBox = 2,
};

class WithFader : public SliderFeature
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr uint32_t kSliderHooks = SliderHookRows::kFader;

    WithFader();
    ~WithFader() override;

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException (bad shape, missing or unmatched images, both texts).
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    bool HitTest(int inX, int inY);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);
    float GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId);
    juce::Point<int> GetFeaturePopupPosition() const override;

    // The handle at the current position: drawn (hover ratio, zoomed), hit (expanded, scaled to
    // the reference height) and popup rectangles.
    juce::Rectangle<float> GetDrawBounds() const;
    juce::Rectangle<float> GetHitBounds() const;
    juce::Rectangle<float> GetPopupBounds() const;
    bool HasOpenJump() const { return mJumpController != nullptr; }

    FaderShape mShape;
    float mSize;
    float mHoverSizeRatio;
    float mMoustacheExternalSize;
    juce::Colour mColour;
    juce::Colour mHoverColour;
    juce::Colour mBorderColour;
    juce::Colour mHoverBorderColour;
    bool mGlow;
    float mGlowSize;
    float mCornersSize;
    int32_t mPaddingWidth;
    int32_t mPaddingHeight;
    juce::Colour mShadowColour;
    float mShadowSize;
    float mShadowX;
    float mShadowY;
    float mBorderThickness;
    float mHoverBorderThickness;
    bool mJumpToMouse;
    bool mWithText;
    bool mWithStaticText;
    bool mHitTestEnabled;
    float mHitBoxExpand;
    bool mForceDragReleasePosition;
    bool mDisplayArrows;
    bool mDisplayArrowsOnHoverOnly;
    std::string mArrowsFont;
    float mArrowsSize;
    juce::Colour mArrowsColour;
    std::string mNextArrowIcon;
    std::string mPreviousArrowIcon;
    float mArrowsSpacing;
    bool mTooltipTracking;

protected:
    // Whether the slider counts as hovered (its own or a forced hover) or is dragged.
    bool IsHoveredOrDragged() const;
    void DrawShapeHandle(juce::Graphics& ioGraphics, const juce::Rectangle<float>& inBounds,
                         juce::Colour inFill);
    // Height over the reference height.
    float Scale() const;
    bool SliderHovered() const;
    bool ViewReportsHover() const;

private:
    void CheckImage(const std::string& inPath, const std::string& inComponent);
    void CheckVariantImage(const std::string& inRole, const std::string& inPath,
                           const std::string& inMainPath, const std::string& inComponent);
    void CheckImageSizes(const std::string& inRole, int32_t inWidth, int32_t inHeight);
    void RegisterSlots(const std::string& inComponent, const std::string& inMainPath);
    void DrawImageHandle(juce::Graphics& ioGraphics, const juce::Rectangle<float>& inBounds,
                         const juce::Image& inImage, bool inMain);
    void DrawArrows(juce::Graphics& ioGraphics, const juce::Rectangle<float>& inBounds);
    juce::Font ArrowsFont(float inPointHeight);

    DragReleasePosition mSavedDragReleasePosition = DragReleasePosition::Click;
    // The controller whose gesture the jump opened; this feature ends it on release.
    UI::IParameterController* mJumpController = nullptr;
    bool mArrowsFontReported = false;
};
} // namespace Talvesk::JuceTalveskLib
