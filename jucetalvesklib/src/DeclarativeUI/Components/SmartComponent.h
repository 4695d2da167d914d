#pragma once
// The base of every widget built from the GUI description: a toolkit component that is its own
// composite drawable (with hover and disabled variants inheriting from it), holds named signals
// and slots created on their first request, records its children to lay them out again on
// resize and zoom, keeps images by role and notifies its component listeners.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/IRegisterSignalSlotListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"
#include "jucetalvesklib/src/graphics/Effects/ComponentFXStack.h"

namespace Talvesk::JuceTalveskLib
{
class BaseLookAndFeel;
class AccessibilityLayer;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
class SmartComponent;
class IParameterControllerGenerator;

// Where a child was placed: relative to the parent's reference size and unscaled.
struct ChildRecord
{
    std::string mName;
    std::unique_ptr<SmartComponent> mChild;
    double mRelX = 0.0;
    double mRelY = 0.0;
    double mRelWidth = 0.0;
    double mRelHeight = 0.0;
    double mUnscaledX = 0.0;
    double mUnscaledY = 0.0;
    double mUnscaledWidth = 0.0;
    double mUnscaledHeight = 0.0;
};

// How the parent repositions a child.
enum LayoutMode : int32_t
{
    kLayoutNone = 0,
    kLayoutProportional = 1,
    kLayoutScaled = 2,
    kLayoutDesktopScaled = 3,
};

struct FlexItemAttributes
{
    int32_t mAlignSelf = 0;
    int32_t mOrder = 0;
    int32_t mFlex = -1;
    int32_t mMinWidth = 0;
    int32_t mMaxWidth = -1;
    int32_t mMinHeight = 0;
    int32_t mMaxHeight = -1;
    int32_t mMarginLeft = 0;
    int32_t mMarginRight = 0;
    int32_t mMarginTop = 0;
    int32_t mMarginBottom = 0;
    bool mForceScaleResize = true;
};

class SmartComponent : public juce::Component,
                       public ADrawable,
                       public IDrawable::RepaintHandler,
                       public Slots,
                       public Signals
{
public:
    using Node = rapidxml::xml_node<char>;
    // Opens a link in the browser; replaced by tests. Only http and https links reach it.
    using UrlOpener = std::function<void(const std::string&)>;

    explicit SmartComponent(const std::string& inName);
    ~SmartComponent() override;
    SmartComponent(const SmartComponent&) = delete;
    SmartComponent& operator=(const SmartComponent&) = delete;

    // Toolkit overrides.
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void setVisible(bool inVisible) override;
    void enablementChanged() override;
    void paint(juce::Graphics& ioGraphics) override;
    void paintOverChildren(juce::Graphics& ioGraphics) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void focusGained(FocusChangeType inCause) override;
    void focusLost(FocusChangeType inCause) override;
    void resized() override;
    void moved() override;

    // Painting hooks that the toolkit as shipped does not offer. Our base gives their effects
    // on top of it, without changing the toolkit:
    // - Painting beyond the bounds: before the toolkit paints a component's children, the
    //   component marks each child whose painting bounds leave its bounds as painted unclipped,
    //   and the child clips itself to its painting bounds. Every repaint this base asks for
    //   covers the painting bounds (the parent repaints the part outside).
    //   Limits: the toolkit skips a child whose own bounds miss the area being repainted, so a
    //   repaint of only the part outside (a sibling's) leaves the overflow out there until the
    //   next repaint that covers the child; the toolkit's own repaints (on mouse activity)
    //   cover the bounds only; a child whose parent is not one of ours is clipped to its
    //   bounds as usual.
    // - Children clipped to a path: every component clips its own painting to the children's
    //   clip path of each of its ancestors that are ours. Toolkit components that are not ours
    //   are not clipped.
    // - Buffered mode: a buffered component paints its buffered image, and components below it
    //   that are ours paint nothing themselves. A stale buffered image is refreshed when the
    //   component is painted next, in place of the toolkit's call before painting. Toolkit
    //   components below it that are not ours still paint.
    virtual bool IsPaintedIntoBuffer() const { return mBuffered || mAncestorBuffered; }
    // The area the component paints, in its parent's coordinates.
    virtual juce::Rectangle<int> GetPaintingBounds() const;
    // The path that clips the children, in this component's coordinates; none to clip.
    virtual std::optional<juce::Path> GetChildrenClipPath() const;
    virtual void RefreshBufferedImage();

    // Own virtual operations.
    virtual void RenderOpenGLTree(juce::Point<int> inOffset);
    virtual void UpdateAfterChildrenLoading() {}
    virtual void InitAfterAllGUILoaded(SShared&) {}
    // The very end of a build, after every InitAfterAllGUILoaded.
    virtual void InitAsynchronouslyAtTheEnd() {}
    virtual void UpdateLayout() {}
    void Draw(juce::Graphics& ioGraphics) override;
    virtual void DrawDisabledOverlay(juce::Graphics& ioGraphics);
    virtual void DrawOverChildren(juce::Graphics& ioGraphics);
    virtual void PrepareDraw() {}
    virtual void RenderOpenGL() {}
    virtual void OpenGLContextCreated();
    virtual void OpenGLContextClosing();
    virtual bool NeedsOpenGLRendering() const { return mNeedsOpenGL; }
    virtual void SetupRenderContext();
    virtual void UpdateOpenGLNeed();
    virtual void UpdateDrawableBounds();
    virtual void LayoutChildren();
    virtual void UpdateChildrenLayout();
    virtual void SetSize(int32_t inWidth, int32_t inHeight);
    virtual void SetHeight(int32_t inHeight);
    virtual void SetWidth(int32_t inWidth);
    virtual int32_t GetAvailableHeight() const;
    virtual float GetScaleFactor() const;
    virtual juce::Rectangle<int> GetScaledBounds() const;
    virtual void UpdateOnColorChanged() {}
    virtual void Show() { setVisible(true); }
    virtual void Hide() { setVisible(false); }
    virtual void SetVisibleFromValue(int32_t inValue);
    virtual void SetHiddenFromValue(int32_t inValue);
    virtual ADrawable& GetCurrentDrawable();
    virtual std::string GetCurrentBackgroundImageRole() const;
    virtual void SetUrl(const std::string& inUrl);
    virtual bool GetShouldSaveBounds() const { return mShouldSaveBounds; }
    virtual void SetShouldSaveBounds(bool inSave) { mShouldSaveBounds = inSave; }
    virtual void ShowingChanged(bool inShowing);
    virtual void SetAlpha(float inAlpha, bool inRecursive);
    virtual void SetReturnKeyClicks(bool inClicks) { mReturnClicks = inClicks; }
    virtual void SetOverrideImage(const juce::Image& inImage) { mOverrideImage = inImage; }
    virtual bool IsHovered() const;
    virtual void AddChild(SmartComponent* inChild);
    virtual void RemoveChild(SmartComponent* inChild);
    virtual SmartComponent* ReleaseChild(const std::string& inName);
    virtual void DeleteChild(SmartComponent* inChild);
    virtual void ClearChildren();
    virtual bool NeedsOpenGLRenderingInTree() const;
    virtual void SizeToImage(const std::string& inRole);
    virtual juce::Point<int> GetPopupPosition() const { return mPopupPosition; }
    virtual void SetAccessibilityTexts(const std::string& inTitle, const std::string& inDescription,
                                       const std::string& inHelp, bool inNotify);
    using ADrawable::InitFromXML;
    virtual void InitFromXML(const Node*, const Node*, SShared&) {}

    // The component and its children drawn into a new image at the display's scale, with the
    // OpenGL content read back; null when no display holds the component. When the view's
    // OpenGL context is not current here, its part runs on the render thread and this waits:
    // the context is never made current on a second thread while the render thread may hold it.
    juce::Image CaptureImage();
    // Wakes the view's OpenGL render thread when the component is showing.
    void TriggerOpenGLRepaint();
    // Freezes the component's look into its buffered image (refreshed at the next paint), or
    // ends it.
    void SetBuffered(bool inBuffered);
    bool IsBuffered() const { return mBuffered; }
    const juce::Image& GetBufferedImage() const { return mBufferedImage; }
    // Repaints the component over its whole painting bounds.
    void RepaintPaintingBounds();

    // Drawable side.
    void SetRenderContext(RenderContext* inContext) override;
    const AttributesTable& GetAttributes() const override;
    void SetText(std::string_view inText) override;
    void OnDrawableChanged(IDrawable& inDrawable) override;
    // While one lives on this thread, a drawable's change repaints nothing: a tree built under
    // a root without a window has no picture to update, and each repaint climbed the whole
    // parent chain. Whoever holds one repaints its root once at the end.
    class OffScreenBuild
    {
    public:
        OffScreenBuild();
        ~OffScreenBuild();
        OffScreenBuild(const OffScreenBuild&) = delete;
        OffScreenBuild& operator=(const OffScreenBuild&) = delete;
    };

    // Registry hooks: the built-in vocabulary, then the creation listener, then (slots) the
    // attribute setters.
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;

    // Listeners.
    void AddListener(ISmartComponentListener* inListener);
    void RemoveListener(ISmartComponentListener* inListener);

    // Children.
    SmartComponent* GetChild(const std::string& inName, bool inRecursive, int32_t inDepth = 0);
    SmartComponent& GetRequiredChild(const std::string& inName, bool inRecursive,
                                     const std::string& inContext = {});
    template <class T>
    T& GetRequiredChildAs(const std::string& inName, bool inRecursive,
                          const std::string& inContext = {})
    {
        return dynamic_cast<T&>(GetRequiredChild(inName, inRecursive, inContext));
    }
    SmartComponent* TakeChild(const std::string& inName, bool inRecursive, int32_t inDepth = 0);
    SmartComponent* GetChildAt(size_t inIndex) const;
    size_t GetChildCount() const { return mChildren.size(); }
    const ChildRecord* GetChildRecord(const SmartComponent* inChild) const;
    void SetChildBounds(SmartComponent* inChild, int32_t inX, int32_t inY, int32_t inWidth,
                        int32_t inHeight);
    void SaveBoundsInParent();
    const std::string& GetLastChildName() const { return mLastChildName; }

    // Images by role; "NO_IMAGE" means the role has no image.
    bool SetImage(const std::string& inRole, const std::string& inPath, bool inStrict = true);
    bool SetAndLoadImage(const std::string& inRole, const std::string& inPath);
    bool SetBackgroundAndHoverImage(const std::string& inPath);
    void RemoveImage(const std::string& inRole) { mImages.erase(inRole); }
    bool HasImage(const std::string& inRole) const { return mImages.count(inRole) != 0; }
    juce::Image GetImage(const std::string& inRole) const;
    bool GetImageSize(const std::string& inRole, int32_t& outWidth, int32_t& outHeight) const;
    std::string GetImagePath(const std::string& inRole) const;

    // Layout and geometry.
    int32_t GetLayoutMode() const { return mLayoutMode; }
    void SetLayoutMode(int32_t inMode) { mLayoutMode = inMode; }
    float GetRotation() const { return mRotation; }
    void SetRotation(float inDegrees) { mRotation = inDegrees; }
    juce::Rectangle<int> GetDeclaredBounds() const { return mDeclaredBounds; }
    // Fractions of the component's size; a width or height not positive means none.
    juce::Rectangle<float> GetExcludedRegion() const { return mExcludedRegion; }
    juce::Rectangle<double> GetExtendedPaintingBounds() const { return mExtendedPaintingBounds; }
    float GetAlphaThreshold() const { return mAlphaThreshold; }

    // State.
    bool GetRequestedVisible() const { return mRequestedVisible; }
    // The toolkit's repaint-on-mouse-activity flag, which it does not let us read back.
    void SetRepaintsOnMouseActivity(bool inOn)
    {
        mRepaintsOnMouseActivity = inOn;
        setRepaintsOnMouseActivity(inOn);
    }
    bool GetRepaintsOnMouseActivity() const { return mRepaintsOnMouseActivity; }
    bool AcceptsMouse() const;
    bool GetReactToMouseWhenDisabled() const { return mReactToMouseWhenDisabled; }
    void SetReactToMouseWhenDisabled(bool inOn) { mReactToMouseWhenDisabled = inOn; }
    bool GetClickOnPress() const { return mClickOnPress; }
    void SetClickOnPress(bool inOn) { mClickOnPress = inOn; }
    const std::string& GetUrl() const { return mUrl; }
    void SetSignalSlotCreationListener(IRegisterSignalSlotListener* inListener)
    {
        mCreationListener = inListener;
    }
    // Made on first use (each costs what the component's own drawable does, and most
    // components are never hovered or disabled); an unset part inherits the normal look.
    ADrawable& GetHoverDrawable() { return HoverLook(); }
    ADrawable& GetDisabledDrawable() { return DisabledLook(); }
    bool HasHoverDrawable() const { return mHoverDrawable != nullptr; }
    bool HasDisabledDrawable() const { return mDisabledDrawable != nullptr; }
    ComponentFXStack* GetEffects() const { return mEffects.get(); }
    void SetEffects(std::unique_ptr<ComponentFXStack> inEffects) { mEffects = std::move(inEffects); }
    const FlexItemAttributes& GetFlexItem() const { return mFlexItem; }
    // The layer whose Tab order holds the component; set and cleared by the layer.
    AccessibilityLayer* GetAccessibilityLayer() const { return mAccessibilityLayer; }
    void SetAccessibilityLayer(AccessibilityLayer* inLayer) { mAccessibilityLayer = inLayer; }
    const std::string& GetTooltipText() const { return mTooltipText; }
    void SetTooltipText(const std::string& inText) { mTooltipText = inText; }
    bool GetTooltipDisplayOnlyParamName() const { return mTooltipDisplayOnlyParamName; }
    bool GetFitHeightToText() const { return mFitHeightToText; }
    bool GetFitWidthToText() const { return mFitWidthToText; }
    // Fitting the height and fitting the width to the text exclude each other.
    void SetFitHeightToText(bool inOn)
    {
        mFitHeightToText = inOn;
        if (inOn)
            mFitWidthToText = false;
    }
    void SetFitWidthToText(bool inOn)
    {
        mFitWidthToText = inOn;
        if (inOn)
            mFitHeightToText = false;
    }
    void SetDebugFlags(int32_t inFlags) { mDebugFlags = inFlags; }
    juce::uint32 GetDisabledColour() const { return mDisabledColour; }
    // What covers the component while it is disabled ("disable-color"); the unset colour none.
    void SetDisabledColour(juce::uint32 inColour) { mDisabledColour = inColour; }
    std::string GetDebugDescription(int32_t inX, int32_t inY) const;

    // The link opener every component uses; the default launches the system browser.
    static void SetUrlOpener(UrlOpener inOpener);
    // Whether a link may be opened: http and https only.
    static bool IsOpenableUrl(const std::string& inUrl);

    // The attribute name a "Set..." slot addresses: BgImageHover gives bg-image-hover.
    static std::string AttributeNameFromSlotName(std::string_view inWord);

    // Takes the look of inSource: its size when this one has none, its render context when
    // this one has none, its drawable's attributes and its effects.
    void CopyLookFrom(SmartComponent& inSource);
    // Ends unbounded movement and puts the pointer back (at the press position by default).
    void RestoreMousePositionAfterDrag(const juce::MouseEvent& inEvent,
                                       std::optional<juce::Point<int>> inScreenPosition = {});

    // The further drawables painted after the text.
    const std::vector<IDrawable*>& GetExtraDrawables() const { return mExtraDrawables; }
    // The drawables declared inside the component's element, handed over: it no longer paints
    // them.
    std::vector<std::unique_ptr<IDrawable>> TakeOwnedDrawables();
    // One more drawable painted after the text, owned by the component and sized with it.
    void AddOwnedDrawable(std::unique_ptr<IDrawable> inDrawable);
    BaseLookAndFeel* GetOwnedLookAndFeel() const { return mOwnedLookAndFeel.get(); }

    // Reads the common attributes of an element into its component (already attached to its
    // parent, not yet recorded by it). Throws CException.
    static void GetSmartComponentAttribute(const Node* inNode, SmartComponent& ioComponent,
                                           SShared& ioShared);

protected:
    template <typename Sig, typename... A>
    static void Emit(const std::unique_ptr<Signal<Sig>>& inSignal, A&&... inArgs)
    {
        if (inSignal)
            (*inSignal)(std::forward<A>(inArgs)...);
    }
    // Every listener in address order.
    template <typename F> void NotifyListeners(F&& inCall)
    {
        for (ISmartComponentListener* listener : mListeners)
            inCall(*listener);
    }
    static juce::MouseEvent MakeMouseEvent(juce::Component& inComponent);
    void SetPressedOrHovered(bool inOn);
    // Set by containers that lay their children out by the flex-item settings.
    void SetFlexContainer(bool inOn) { mFlexContainer = inOn; }
    // The "rotate" angle about the current centre; a layout that moves the component applies it
    // again.
    void ApplyRotation();
    // inMargin pixels wider than the text.
    void FitWidthToText(const std::string& inText, int32_t inMargin = 0);
    // "TextChanged" with the current text, then its form without argument.
    void EmitTextChanged();

public:
    bool IsFlexContainer() const { return mFlexContainer; }

private:
    struct BuiltInSignals;
    ADrawable& HoverLook() const { return LookOf(mHoverDrawable); }
    ADrawable& DisabledLook() const { return LookOf(mDisabledDrawable); }
    ADrawable& LookOf(std::unique_ptr<ADrawable>& ioLook) const;
    bool CreateAttributeSlot(const std::string& inName);
    void SetAttributeFromSlot(const std::string& inSlot, const std::string& inAttribute,
                              const AttributeValue& inValue);
    void FitHeightToText(const std::string& inText, int32_t inExtra);
    ChildRecord* FindRecord(const std::string& inName);
    void EraseRecord(const SmartComponent* inChild, bool inRelease);
    // The lookups' one line when the outermost search finds nothing.
    void LogChildNotFound(const std::string& inName, bool inRecursive) const;
    bool SetHoverColour(juce::Colour inColour);
    // Painting helpers.
    bool HasExcludedRegion() const;
    juce::Rectangle<int> GetExcludedArea() const;
    void ClipToAncestorPaths(juce::Graphics& ioGraphics) const;
    void UpdateChildrenPaintingClip();
    void RefreshAncestorBuffered();
    // The parent repaints what lay outside the bounds before and after a move or resize.
    void RepaintPaintingOverflow();
    bool CanRenderOpenGLStep(bool inBackground) const;
    void RenderOpenGLStep(bool inBackground, juce::Graphics& ioGraphics);

public:
    bool mHighlight = false;
    bool mOutline = false;

private:
    friend class SmartComponentAttributeReader;
    FlexItemAttributes mFlexItem;
    AccessibilityLayer* mAccessibilityLayer = nullptr;
    // Tab, Shift+Tab and the layers' shortcuts; true when a component took the focus.
    bool HandleAccessibilityKey(const juce::KeyPress& inKey);
    std::unique_ptr<ComponentFXStack> mEffects;
    juce::Rectangle<int> mDeclaredBounds;
    juce::Rectangle<float> mExcludedRegion;
    juce::Rectangle<double> mExtendedPaintingBounds;
    bool mBuffered = false;
    bool mBufferStale = false;
    bool mAncestorBuffered = false;
    juce::Image mBufferedImage;
    juce::Image mOverrideImage;
    mutable std::unique_ptr<ADrawable> mHoverDrawable;
    mutable std::unique_ptr<ADrawable> mDisabledDrawable;
    juce::uint32 mDisabledColour = 0xD4555555u;
    juce::uint32 mOpenGLOverlayColour = 0x00FFFFFFu;
    std::string mUrl;
    bool mBackgroundNoise = false;
    float mNoiseOpacity = 1.0f;
    float mRotation = 0.0f;
    bool mCheckBounds = true;
    bool mShouldSaveBounds = true;
    bool mNeedsOpenGL = false;
    bool mPressedOrHovered = false;
    bool mRequestedVisible = true;
    bool mReactToMouseWhenDisabled = false;
    bool mIgnoreAlpha = false;
    float mAlphaThreshold = 64.0f / 255.0f;
    bool mBackgroundImageCorners = false;
    float mBackgroundImageMarginX = 0.0f;
    float mBackgroundImageMarginY = 0.0f;
    bool mClipChildren = false;
    bool mClipInsideBorders = false;
    bool mFitHeightToText = false;
    bool mFitWidthToText = false;
    int32_t mFitPadding = 0;
    juce::Point<int> mPopupPosition{std::numeric_limits<int32_t>::max(),
                                    std::numeric_limits<int32_t>::max()};
    int32_t mTooltipOffsetX = 0;
    int32_t mTooltipOffsetXLeft = 0;
    int32_t mTooltipOffsetY = 0;
    bool mTooltipOnLeft = false;
    int32_t mTooltipDelay = 350;
    SmartComponent* mTooltipContainer = nullptr;
    bool mTooltipDisplayOnlyParamName = false;
    std::string mTooltipText;
    std::unordered_map<std::string, std::string> mImages;
    std::unique_ptr<BaseLookAndFeel> mOwnedLookAndFeel;
    std::vector<IDrawable*> mExtraDrawables;
    // The extra drawables read from the description, which the component owns.
    std::vector<std::unique_ptr<IDrawable>> mOwnedDrawables;
    bool mReturnClicks = true;
    bool mClickOnPress = false;
    std::set<ISmartComponentListener*> mListeners;
    IRegisterSignalSlotListener* mCreationListener = nullptr;
    std::vector<ChildRecord> mChildren;
    int32_t mLayoutMode = kLayoutProportional;
    std::string mLastChildName;
    std::unique_ptr<BuiltInSignals> mSignals;
    int32_t mDebugFlags = 0;
    bool mRepaintsOnMouseActivity = false;
    bool mFlexContainer = false;
    // The painting bounds at the last paint, repainted when the component moves.
    juce::Rectangle<int> mLastPaintingBounds;
};

} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
