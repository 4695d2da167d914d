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

    // "rectangle", "circle", "moustache-box"; else CException naming the component.
    static FaderShape ParseShape(const std::string& inWord, const std::string& inComponent);

    // The handle at the current position: drawn (hover ratio, zoomed), hit (expanded, scaled to
    // the reference height) and popup rectangles.
    juce::Rectangle<float> GetDrawBounds() const;
    juce::Rectangle<float> GetHitBounds() const;
    juce::Rectangle<float> GetPopupBounds() const;
    bool HasOpenJump() const { return mJumpController != nullptr; }

    FaderShape mShape = FaderShape::Rectangle;
    float mSize = 0.0f;
    float mHoverSizeRatio = 1.0f;
    float mMoustacheExternalSize = 0.0f;
    juce::Colour mColour{0x00000000u};
    juce::Colour mHoverColour{0x00000000u};
    juce::Colour mBorderColour{0x00000000u};
    juce::Colour mHoverBorderColour{0x00000000u};
    bool mGlow = false;
    float mGlowSize = 17.0f;
    float mCornersSize = 0.0f;
    int32_t mPaddingWidth = 0;
    int32_t mPaddingHeight = 0;
    juce::Colour mShadowColour{0xff000000u};
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 0.0f;
    float mHoverBorderThickness = 0.0f;
    bool mJumpToMouse = true;
    bool mWithText = false;
    bool mWithStaticText = false;
    bool mHitTestEnabled = false;
    float mHitBoxExpand = 0.0f;
    bool mForceDragReleasePosition = false;
    bool mDisplayArrows = false;
    bool mDisplayArrowsOnHoverOnly = false;
    std::string mArrowsFont = "fontawesome-webfont.ttf";
    float mArrowsSize = 15.0f;
    juce::Colour mArrowsColour{0xffffffffu};
    std::string mNextArrowIcon = "\xef\x81\xb7";
    std::string mPreviousArrowIcon = "\xef\x81\xb8";
    float mArrowsSpacing = 0.0f;
    bool mTooltipTracking = false;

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
    void CheckVariantImage(const char* inRole, const std::string& inPath,
                           const std::string& inMainPath, const std::string& inComponent);
    void CheckImageSizes(const char* inRole, int32_t inWidth, int32_t inHeight);
    void ReadArrows(const Node* inNode, UI::SShared& ioShared);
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
