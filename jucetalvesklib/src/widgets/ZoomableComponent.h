#pragma once
// The scrollable, zoomable container: its one content child moves into a viewport that fills the
// container and is scrolled by bars, wheel, drags, keys and slots, zoomed along either axis by
// drags and the "h_zoom_in"/"h_zoom_out" buttons, with fixed headers kept aligned to the
// scrolled content. ZoomableHeader is such a header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/TalveskViewport.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
namespace UI = DeclarativeUI;
class ZoomableHeader;

class ZoomableComponent : public UI::SmartComponent,
                          public UI::ISmartComponentListener,
                          public juce::MultiTimer,
                          public TalveskViewport::IListener
{
public:
    // Axis numbers of Zoom and ScrollBy.
    static constexpr int kAxisVertical = 0;
    static constexpr int kAxisHorizontal = 1;
    // Axes of the ruler-facing ScrollContentBy/ZoomContent.
    enum Axis : int32_t
    {
        kHorizontal = 0,
        kVertical = 1,
    };
    static constexpr int kScrollingTimer = 0;
    static constexpr int kEdgeScrollTimer = 1;
    static constexpr int kScrollingQuietMs = 500;
    static constexpr int kEdgeScrollDelayMs = 500;
    static constexpr int kEdgeScrollRepeatMs = 20;
    static constexpr int kEdgeBand = 10;
    static constexpr int kEdgeStep = 10;

    explicit ZoomableComponent(const std::string& inName, const std::string& inAttachedName = {},
                               bool inZooming = true, bool inStretchWidth = false,
                               bool inButtonCombos = true, bool inUseKeyboard = true);
    ~ZoomableComponent() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    // The attributes Create does not take, applied to the viewport and its bars.
    void ReadXmlAttributes(const rapidxml::xml_node<char>* inNode, UI::SShared& ioShared, const rapidxml::xml_node<char>* inStyleNode);

    TalveskViewport& GetViewport() { return *mViewport; }
    const std::string& GetAttachedComponentName() const { return mAttachedName; }
    void SetContentComponentName(const std::string& inName) { mAttachedName = inName; }
    const std::string& GetContentComponentName() const { return mAttachedName; }
    // The content: the viewed component once attached, else the child of that name.
    UI::SmartComponent* GetContentComponent();

    // Axis kAxisHorizontal or kAxisVertical; other axes do nothing.
    void Zoom(int inAxis, float inFactor, juce::Point<int> inAnchor);
    virtual void ScrollBy(int inAxis, int inDelta);
    virtual void AutoScroll(int inX, int inY, int inBorderThickness, int inMaximumSpeed);
    void ChildDraggedY(int inY);
    void AdaptToChildren();
    void SetScrollbarWidth(int inWidth);
    int GetScrollbarWidth() const;

    // What the note editors' rulers drive (axes of the Axis enum).
    virtual void ScrollContentBy(int32_t inAxis, int32_t inDelta);
    virtual void ZoomContent(int32_t inAxis, float inFactor, juce::Point<int> inAnchor);

    void SetAdaptToChildren(bool inHeight, int inMaxHeight, bool inWidth, int inMaxWidth);
    // Sizes the content again for the zoom, keeping the scroll position: for a container whose
    // content changed while it was laid out.
    void UpdateZoomLayout() { LayoutChildren(); }
    void SetScrollXOnDrag(bool inOn) { mScrollXOnDrag = inOn; }
    bool IsScrolling() const { return mIsScrolling; }
    int GetEdgeScrollStep() const { return mEdgeScrollStep; }
    float GetProportionX() const { return mProportionX; }
    float GetProportionY() const { return mProportionY; }
    void RegisterHeader(ZoomableHeader* inHeader);
    void UnregisterHeader(ZoomableHeader* inHeader);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void setVisible(bool inVisible) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(UI::SShared& ioShared) override;
    void OpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    // The content sits in the viewport, out of the tree's own walk: it is drawn here, with every
    // other child, inside the container's area.
    void RenderOpenGLTree(juce::Point<int> inOffset) override;
    bool NeedsOpenGLRenderingInTree() const override;
    void LayoutChildren() override;
    void ShowingChanged(bool inShowing) override;

    void onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnResized(UI::SmartComponent& inComponent) override;
    void timerCallback(int inTimerId) override;
    void OnVisibleAreaChanged(juce::Rectangle<int> inNewVisibleArea) override;
    // SmartComponent's attributes and the scroll bars' and layout flags'.
    const UI::AttributesTable& GetAttributes() const override;

private:
    void UpdateProportions();
    void ZoomHorizontally(float inFactor, int inAnchorX);
    void ApplyScrollbarThickness(int inThickness);

    // Declared before the viewport, which only views it and so must go first.
    std::unique_ptr<UI::SmartComponent> mContent;
    std::unique_ptr<TalveskViewport> mViewport;
    std::string mAttachedName;
    bool mZooming = true;
    bool mZoomDragActive = false;
    bool mStretchWidth = false;
    juce::Point<int> mMouseDownScreenPos;
    int mLastDragX = 0;
    int mLastDragY = 0;
    int mDefaultScrollX;
    int mDefaultScrollY;
    float mProportionX = 0.0f;
    float mProportionY = 0.0f;
    bool mResizeOnlyOnScaleChange;
    float mLastZoomFactor = 0.0f;
    int mEdgeScrollStep = 0;
    UI::SmartComponent* mZoomInButton = nullptr;
    UI::SmartComponent* mZoomOutButton = nullptr;
    bool mButtonCombos = true;
    bool mScrollXOnDrag;
    bool mUseKeyboard = true;
    bool mForceScrollToEnd;
    double mTargetAspectRatio = -1.0;
    double mLastAspectRatio = -1.0;
    double mScrollbarWidthUnzoomed = 5.0;
    bool mShowBothBars = true;
    bool mIsScrolling = false;
    bool mAdaptToChildrenHeight;
    int mMaxHeight;
    bool mAdaptToChildrenWidth;
    int mMaxWidth;
    std::unique_ptr<UI::Signal<void(int)>> mIsScrollingSignal;
    std::vector<ZoomableHeader*> mHeaders;

    friend struct ZoomableRowList;
};

class ZoomableHeader : public UI::SmartComponent, public TalveskViewport::IListener
{
public:
    enum Edge : int
    {
        kTop = 1,
        kBottom = 2,
        kLeft = 4,
        kRight = 8,
    };

    ZoomableHeader(const std::string& inName, int inFixedEdge);
    ~ZoomableHeader() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    int GetFixedEdge() const { return mFixedEdge; }
    // Called by the zoomable as it goes: the header must not reach back into it.
    void ForgetZoomable();
    void InitAfterAllGUILoaded(UI::SShared& ioShared) override;
    void OnVisibleAreaChanged(juce::Rectangle<int> inNewVisibleArea) override;

private:
    int mReferenceX = 0;
    int mReferenceY = 0;
    int mFixedEdge = kTop;
    juce::Component::SafePointer<ZoomableComponent> mZoomable;
    juce::Component::SafePointer<TalveskViewport> mViewport;
};

bool RegisterZoomableWidgets();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
