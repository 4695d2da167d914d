#pragma once
// The transparent layer over the whole editor while a tutorial runs ("tuto_focus_component").
// It dims everything but its holes (the step's components and zones, open popups, the side
// panel), draws a badge with the id of each zone, shows a zone's tooltips while the mouse is
// over it, and lets clicks through only inside the holes and on the viewport's vertical scroll
// bar. The dimming and the hole outlines are drawn in the editor's OpenGL pass; badges and
// tooltip boxes are its painted layer, composited over them.
//
// The holes are computed on the message thread (UpdateFocus); the OpenGL hook only reads them,
// and only while the render pass holds the message-manager lock, as the cached layer does.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/Tutorials/TutoData.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}
namespace Talvesk::JuceTalveskLib::Widgets
{
class ZoomableComponent;
}

namespace Talvesk::JuceTalveskLib::Tutorials
{
class TutoFocusComponent : public Widgets::OpenGLRenderedSmartComponent,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    using SmartComponent = DeclarativeUI::SmartComponent;
    // Holes stay this far inside the overlay's edges.
    static constexpr int32_t kEdgeMargin = 4;
    static constexpr juce::uint32 kDimColour = 0x64000000u;

    explicit TutoFocusComponent(const std::string& inName);
    ~TutoFocusComponent() override;

    // "focus-color" and "viewport". Errors throw CException.
    static std::unique_ptr<SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Connects to the viewport's scrolling; throws CException when it cannot.
    void AttachViewport(Widgets::ZoomableComponent& ioViewport);

    // Operations for the runner.
    void SetFocusComponents(const std::set<SmartComponent*>& inComponents);
    void UpdateFocus();
    void CollectPopups();
    void SetScrollOffset(int32_t inOffset) { mScrollOffset = inOffset; }
    int32_t GetScrollOffset() const { return mScrollOffset; }
    std::vector<TutoZone>& GetZones() { return mZones; }
    TutoTooltipMap& GetTooltips() { return mTooltips; }
    const std::set<SmartComponent*>& GetPopups() const { return mPopups; }
    const std::set<SmartComponent*>& GetFocusComponents() const { return mFocusComponents; }
    Widgets::ZoomableComponent* GetViewport() const { return mViewport; }
    // The zoom of the overlay's view; 1 without one.
    float GetZoomFactor() const { return GetZoom(); }

    // Reads of what is shown.
    const juce::RectangleList<int>& GetHoles() const { return mHoles; }
    const juce::RectangleList<int>& GetDimmedArea() const { return mDimmedArea; }
    bool IsShowingTooltip() const { return mShowTooltip; }
    const std::string& GetCurrentTooltipId() const { return mCurrentTooltipId; }
    float GetBadgeSize() const { return mBadgeSize; }
    juce::Colour GetFocusColour() const { return mFocusColour; }
    void SetFocusColour(juce::Colour inColour);
    SmartComponent* GetKeyboard() const { return mKeyboard.getComponent(); }
    const std::vector<std::vector<juce::Point<float>>>& GetOutlines() const { return mOutlines; }

    // The hole of a rectangle, kept kEdgeMargin inside an overlay of inWidth x inHeight; empty
    // for an empty rectangle.
    static juce::Rectangle<int> FocusHole(juce::Rectangle<int> inRect, int32_t inWidth, int32_t inHeight);

    // Toolkit and SmartComponent.
    void mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel) override;
    void visibilityChanged() override;
    bool hitTest(int inX, int inY) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void RenderOpenGLBeforeTexture() override;

    // ISmartComponentListener.
    void OnResized(SmartComponent& inComponent) override;
    void OnMoved(SmartComponent& inComponent) override;
    bool CanChangeVisibility(SmartComponent& inComponent, bool inVisible) override;
    void OnDeleted(SmartComponent& inComponent) override;

private:
    void RescaleZones();
    void Invalidate();
    void AddFocusHole(juce::Rectangle<int> inRect);
    void PlaceZones(std::vector<TutoZone>& ioZones, bool inMoveWithContent);
    void PlaceTooltipOf(const TutoZone& inZone, TutoTooltip& ioTip) const;
    void LayoutTooltips(const TutoZone& inZone);
    juce::Rectangle<int> InOverlay(const juce::Component& inComponent) const;
    Widgets::ZoomableComponent* FindViewportAbove(SmartComponent& inComponent);
    void DimKeyboard(bool inDim);
    juce::Font TextFont(float inHeight) const;

    juce::Colour mKeyboardColour;
    bool mKeyboardDimmed = false;
    bool mNeedsUpdate = false;
    std::set<SmartComponent*> mFocusComponents;
    std::set<SmartComponent*> mPopups;
    juce::RectangleList<int> mHoles;
    juce::RectangleList<int> mDimmedArea;
    std::vector<TutoZone> mZones;
    std::unordered_map<std::string, Widgets::ZoomableComponent*> mParentCache;
    TutoTooltipMap mTooltips;
    std::vector<std::vector<juce::Point<float>>> mOutlines;
    float mLastZoom = 1.0f;
    juce::Colour mFocusColour{0xFFFFFF00u};
    juce::Typeface::Ptr mTypeface;
    juce::Colour mTextColour = juce::Colours::black;
    std::string mFontFile = "Inter-Regular.ttf";
    bool mShowTooltip = false;
    bool mPopupOpen = false;
    std::string mCurrentTooltipId;
    float mBadgeSize = 40.0f;
    float mTooltipFontSize = 34.0f;
    int32_t mScrollOffset = 0;
    // Not followed as a listener: it may go before the overlay.
    juce::Component::SafePointer<SmartComponent> mKeyboard;
    SmartComponent* mSidePanel = nullptr;
    Widgets::ZoomableComponent* mViewport = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::Tutorials
