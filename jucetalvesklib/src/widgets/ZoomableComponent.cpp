/*
 * Wraps one named child in a viewport so that it can be scrolled and zoomed, and pins header
 * strips to the viewport's edges. Loading the children moves the content out of the child list
 * into the viewport; from then on dragging, buttons, slots and outside callers change the
 * content's bounds or the view position. The scroll position is also kept as a proportion, which
 * the next layout uses to restore it after a resize. Headers listen to the same viewport and place
 * themselves again whenever its visible area changes. Header and container hold plain pointers to
 * each other, so each one's destructor clears the other's.
 */
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/FileNavigatorVocabulary.h"
#include "constants/TutorialVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Node = rapidxml::xml_node<char>;

// A zero denominator means content exactly as large as the viewport: there is nothing to scroll,
// so the proportion is 0.
float Ratio(int inNumerator, int inDenominator)
{
    return inDenominator == 0 ? 0.0f : static_cast<float>(inNumerator) / static_cast<float>(inDenominator);
}
} // namespace

// The zoomable's attributes. Zooming and stretching are given to the constructor; an adaptation
// to the children written through the table is only stored, for the next layout.
struct ZoomableRowList
{
    static const UI::AttributeRows<ZoomableComponent>& Get()
    {
        using Z = ZoomableComponent;
        using namespace FileNavigatorVocabulary;
        using UI::BuildRow;
        using UI::Row;
        using UI::TableRow;
        // One table serves three callers: the constructor resets from it, ReadXmlAttributes
        // applies it and GetAttributes publishes it. A row added here reaches all of them. It is
        // built once, on the first call.
        static const UI::AttributeRows<Z> rows = {
            TableRow(kZoomingAttributeName, &Z::mZooming, true),
            TableRow(kStretchWidthAttributeName, &Z::mStretchWidth, false),
            Row(kScrollXOnDragAttributeName, &Z::mScrollXOnDrag, true),
            Row(kAdaptToChildrenHeightAttributeName, &Z::mAdaptToChildrenHeight, false).StoreOnly(),
            Row(kAdaptToChildrenWidthAttributeName, &Z::mAdaptToChildrenWidth, false).StoreOnly(),
            BuildRow(kMaxHeightAttributeName, &Z::mMaxHeight, 0),
            BuildRow(kMaxWidthAttributeName, &Z::mMaxWidth, 0),
            BuildRow(kDefaultScrollXAttributeName, &Z::mDefaultScrollX, 0),
            BuildRow(kDefaultScrollYAttributeName, &Z::mDefaultScrollY, 0),
            BuildRow(kForceScrollToEndAttributeName, &Z::mForceScrollToEnd, false),
            BuildRow(kResizeCompOnlyOnScaleFactorChangedAttributeName, &Z::mResizeOnlyOnScaleChange,
                     false),
        };
        return rows;
    }
};

ZoomableComponent::ZoomableComponent(const std::string& inName, const std::string& inAttachedName, bool inZooming,
                                     bool inStretchWidth, bool inButtonCombos, bool inUseKeyboard)
    : SmartComponent(inName),
      ISmartComponentListener(inName + "_Listener"),
      mViewport(std::make_unique<TalveskViewport>(juce::String(inName + "Viewport"))),
      mAttachedName(inAttachedName),
      mZooming(inZooming),
      mStretchWidth(inStretchWidth),
      mButtonCombos(inButtonCombos),
      mUseKeyboard(inUseKeyboard)
{
    UI::ResetRows(ZoomableRowList::Get(), *this);
    // The viewport reports scrolling through OnVisibleAreaChanged. The destructor has to take the
    // listener off again.
    mViewport->AddListener(this);
    mViewport->setWantsKeyboardFocus(mUseKeyboard);
    mIsScrollingSignal = std::make_unique<UI::Signal<void(int)>>();
    RegisterSignal(std::string(TutorialVocabulary::kIsScrollingSignal), mIsScrollingSignal.get());
    RegisterSlot<void(int)>("ChildDraggedY",
                            [this](int inY) { GuardUi("ZoomableComponent ChildDraggedY", [&] { ChildDraggedY(inY); }); });
    RegisterSlot<void()>("ScrollToTopLeft",
                         [this]
                         {
                             GuardUi("ZoomableComponent ScrollToTopLeft",
                                     [&]
                                     {
                                         // The viewport has no content until
                                         // UpdateAfterChildrenLoading has run, so a slot called
                                         // earlier does nothing.
                                         if (mViewport->getViewedComponent() != nullptr)
                                             mViewport->setViewPosition(0, 0);
                                     });
                         });
    RegisterSlot<void()>("ScrollToBottomRight",
                         [this]
                         {
                             GuardUi("ZoomableComponent ScrollToBottomRight",
                                     [&]
                                     {
                                         if (mViewport->getViewedComponent() != nullptr)
                                             mViewport->setViewPositionProportionately(1.0, 1.0);
                                     });
                         });
    RegisterSlot<void(double, double)>(
        "ScrollToProportion",
        [this](double inX, double inY)
        {
            GuardUi("ZoomableComponent ScrollToProportion",
                    [&]
                    {
                        if (mViewport->getViewedComponent() == nullptr)
                            return;
                        // A value that is not a number counts as 0.
                        const double x = std::isnan(inX) ? 0.0 : std::clamp(inX, 0.0, 1.0);
                        const double y = std::isnan(inY) ? 0.0 : std::clamp(inY, 0.0, 1.0);
                        // The proportion applies to the scrollable distance, not to the content's
                        // size: 0.5 with content 1000 high in a view 200 high puts the view's top
                        // at 400.
                        mViewport->setViewPositionProportionately(x, y);
                    });
        });
}

ZoomableComponent::~ZoomableComponent()
{
    // Timers stop first, so that no callback arrives while the members below are being taken
    // apart.
    stopTimer(kScrollingTimer);
    stopTimer(kEdgeScrollTimer);
    for (UI::SmartComponent* button : {mZoomInButton, mZoomOutButton})
        if (button != nullptr)
            button->RemoveListener(this);
    mViewport->RemoveListener(this);
    // The walk uses a copy, so a change to mHeaders while a header lets go cannot upset the loop.
    // A header destroyed later finds its pointers null and does not call UnregisterHeader on an
    // object that is gone.
    const std::vector<ZoomableHeader*> headers = mHeaders;
    for (ZoomableHeader* header : headers)
        header->ForgetZoomable();
    mHeaders.clear();
    // The viewport does not own the content, so it must release its pointer before mContent frees
    // the component.
    mViewport->setViewedComponent(nullptr, false);
}

std::unique_ptr<UI::SmartComponent> ZoomableComponent::Create(UI::WidgetRequest& ioRequest)
{
    using namespace FileNavigatorVocabulary;
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    const Node* style = shared.GetStyleNode(node);
    const DrawableXml::Reader read(node, style, shared);
    const std::string& name = ioRequest.mTitle;
    // The attached child is only named here. Whether it exists is checked in
    // UpdateAfterChildrenLoading, once the children have been built.
    const std::string attached = shared.GetRequiredAttribute(kAttachedCompAttributeName, node, style, name);
    if (!shared.ExpandConstantsTolerant(read.Raw(kControllerCompAttributeName).value_or("")).empty())
        THROW_EXCEPTION("Zoomable " << name << " uses deprecated attribute controller_comp");
    const bool zooming = read.Bool(kZoomingAttributeName).value_or(true);
    const bool stretch = read.Bool(kStretchWidthAttributeName).value_or(false);
    const bool adaptHeight = read.Bool(kAdaptToChildrenHeightAttributeName).value_or(false);
    const bool adaptWidth = read.Bool(kAdaptToChildrenWidthAttributeName).value_or(false);
    // AdaptToChildren handles a single direction per call, with the height first, so a request for
    // both is refused at build time.
    if (adaptHeight && adaptWidth)
        THROW_EXCEPTION(name << " : A zoomable comp can't adapt to children both width and height.");
    const bool combos = read.Bool(kButtonCombosAttributeName).value_or(true);
    const bool keyboard = read.Bool(kUseKeyboardAttributeName).value_or(true);
    // These values have to be known before construction; the remaining attributes are read into
    // the finished object by the next call.
    auto zoomable = std::make_unique<ZoomableComponent>(name, attached, zooming, stretch, combos, keyboard);
    zoomable->ReadXmlAttributes(node, shared, style);
    return zoomable;
}

void ZoomableComponent::ReadXmlAttributes(const Node* inNode, UI::SShared& ioShared, const Node* inStyleNode)
{
    using namespace FileNavigatorVocabulary;
    const UI::RowSource source(inNode, ioShared);
    const DrawableXml::Reader read(inNode, inStyleNode, ioShared);
    // An adaptation already asked for stays.
    const bool adaptHeight = mAdaptToChildrenHeight;
    const bool adaptWidth = mAdaptToChildrenWidth;
    UI::ApplyRows(ZoomableRowList::Get(), source, *this);
    // ApplyRows may have overwritten the flags, so a request made earlier through
    // SetAdaptToChildren is merged back in.
    mAdaptToChildrenHeight = mAdaptToChildrenHeight || adaptHeight;
    mAdaptToChildrenWidth = mAdaptToChildrenWidth || adaptWidth;
    // The attribute accepts one direction's name, which hides the other bar, or a boolean for both
    // bars. Left empty, it shows both.
    const std::string shown = ioShared.ExpandConstantsTolerant(read.Raw(kShowScrollbarAttributeName).value_or(""));
    bool vertical = true;
    bool horizontal = true;
    if (shown == kVerticalName)
        horizontal = false;
    else if (shown == kHorizontalName)
        vertical = false;
    else if (!shown.empty())
        vertical = horizontal = read.Bool(kShowScrollbarAttributeName).value_or(true);
    // LayoutChildren reserves the vertical bar's width only when both bars are enabled.
    mShowBothBars = vertical && horizontal;
    const bool withoutBar = read.Bool(kScrollWithoutBarAttributeName).value_or(true);
    // Horizontal scrolling without a bar also depends on mScrollXOnDrag, so ApplyRows must have
    // run before this line.
    mViewport->SetScrollBarsShown(vertical, horizontal, withoutBar, withoutBar && mScrollXOnDrag);
    mViewport->getVerticalScrollBar().setAutoHide(read.Bool(kVScrollbarAutohideAttributeName).value_or(true));
    mViewport->getHorizontalScrollBar().setAutoHide(read.Bool(kHScrollbarAutohideAttributeName).value_or(true));
    // A width of 0 selects the look and feel's default thickness, see ApplyScrollbarThickness.
    SetScrollbarWidth(read.Int(kScrollbarWidthAttributeName).value_or(0));
    const juce::Colour thumb = read.Colour(kScrollbarColorAttributeName).value_or(juce::Colour(0xff6b6b6fu));
    // The default background has zero alpha, so the content's surroundings show through the track.
    const juce::Colour background =
        read.Colour(kScrollbarBgColorAttributeName).value_or(juce::Colour(0x00ffffffu));
    for (juce::ScrollBar* bar : {&mViewport->getVerticalScrollBar(), &mViewport->getHorizontalScrollBar()})
    {
        bar->setColour(juce::ScrollBar::thumbColourId, thumb);
        bar->setColour(juce::ScrollBar::backgroundColourId, background);
    }
}

// Works on both sides of UpdateAfterChildrenLoading: before it the content is still an ordinary
// child found by name, afterwards mContent owns it. The result is null when neither has it, so
// callers test it.
UI::SmartComponent* ZoomableComponent::GetContentComponent()
{
    if (mContent != nullptr)
        return mContent.get();
    return GetChild(mAttachedName, false);
}

// Only stores the request; the size changes when AdaptToChildren next runs. The maxima are
// unzoomed and are multiplied by the scale factor there.
void ZoomableComponent::SetAdaptToChildren(bool inHeight, int inMaxHeight, bool inWidth, int inMaxWidth)
{
    mAdaptToChildrenHeight = inHeight;
    mMaxHeight = inMaxHeight;
    mAdaptToChildrenWidth = inWidth;
    mMaxWidth = inMaxWidth;
}

// Turns the attached child into the viewport's content. Ownership passes from the child list to
// mContent, while the viewport holds a plain pointer. A missing child is an error, but the two
// zoom buttons are optional.
void ZoomableComponent::UpdateAfterChildrenLoading()
{
    UI::SmartComponent* child = GetChild(mAttachedName, false);
    if (child == nullptr)
        throw CException("ZoomableComponent " + getName().toStdString() + " : undefined attached_comp " + mAttachedName,
                         "Talvesk::JuceTalveskLib::ZoomableComponent::UpdateAfterChildrenLoading", __LINE__);
    // The index must be read before the child is removed: the viewport is inserted at the same
    // place, which keeps the stacking order among the siblings.
    const int index = getIndexOfChildComponent(child);
    mContent.reset(ReleaseChild(mAttachedName));
    removeChildComponent(mContent.get());
    // The false argument leaves deletion to mContent; otherwise the component would be deleted
    // twice.
    mViewport->setViewedComponent(mContent.get(), false);
    mViewport->setVisible(true);
    addChildComponent(mViewport.get(), index);
    for (const char* buttonName : {"h_zoom_in", "h_zoom_out"})
    {
        UI::SmartComponent* button = GetChild(buttonName, false);
        if (button == nullptr)
            continue;
        // A click on a button should not take the keyboard focus away from the viewport. Bringing
        // the button to the front keeps it above the content it zooms.
        button->setWantsKeyboardFocus(false);
        button->toFront(false);
        button->AddListener(this);
        (std::string_view(buttonName) == "h_zoom_in" ? mZoomInButton : mZoomOutButton) = button;
    }
}

void ZoomableComponent::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // The initial scroll waits until the whole GUI is loaded, because the viewport limits a
    // position to the size its content has at that moment.
    if (mViewport->getViewedComponent() != nullptr)
        mViewport->setViewPosition(mDefaultScrollX, mDefaultScrollY);
}

void ZoomableComponent::OpenGLContextCreated()
{
    SmartComponent::OpenGLContextCreated();
    // The content has left the child list, so it is told about the context separately. The closing
    // counterpart below does the same.
    if (mContent != nullptr)
        mContent->OpenGLContextCreated();
}

void ZoomableComponent::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    if (mContent != nullptr)
        mContent->OpenGLContextClosing();
}

// Draws the container, then the content at its scrolled position, each inside its own viewport on
// the context's stack. Each push has its pop on the same path, and without a render context
// nothing is pushed.
void ZoomableComponent::RenderOpenGLTree(juce::Point<int> inOffset)
{
    RenderContext* context = GetOwnRenderContext();
    if (context == nullptr)
        return;
    const juce::Component* root = context->GetRootComponent();
    const int rootHeight = root != nullptr ? root->getHeight() : getHeight();
    const auto placed = [&](juce::Rectangle<int> inBounds)
    {
        // OpenGL counts rows from the bottom, so y is flipped against the root's height: in a root
        // 600 high, a box at y 100 with height 50 ends up at 600 - 100 - 50 = 450.
        const juce::Rectangle<int> r = inBounds.toFloat().transformedBy(context->GetTransform()).toNearestInt();
        return juce::Rectangle<int>(r.getX() + inOffset.x, rootHeight - (r.getY() + inOffset.y) - r.getHeight(),
                                    r.getWidth(), r.getHeight());
    };
    // Nothing the content or a header draws leaves the container.
    context->PushViewport(placed(getLocalBounds()));
    SmartComponent::RenderOpenGLTree(inOffset);
    UI::SmartComponent* content = mContent.get();
    if (content != nullptr && content->isVisible() && !IsPaintedIntoBuffer())
    {
        // The content sits inside the viewport's own holder, so its position is converted to this
        // component's coordinates, which takes in the scroll offset.
        const juce::Rectangle<int> bounds = getLocalArea(content, content->getLocalBounds());
        context->PushViewport(placed(bounds));
        const juce::Rectangle<int> scissor = context->GetScissorTop();
        // Content scrolled wholly out of the container leaves an empty scissor box, and its whole
        // tree can be skipped.
        if (scissor.getWidth() > 0 && scissor.getHeight() > 0)
        {
            if (content->NeedsOpenGLRendering())
                context->ApplyViewport();
            const juce::Rectangle<int> moved =
                bounds.toFloat().transformedBy(context->GetTransform()).toNearestInt();
            // The children expect an offset measured from the root, so the content's transformed
            // position is added to the one received here.
            content->RenderOpenGLTree({inOffset.x + moved.getX(), inOffset.y + moved.getY()});
        }
        context->PopViewport();
    }
    context->PopViewport();
    // With both of its own entries gone, the caller's viewport, if there is one, is put into force
    // again so that later siblings draw in the right place.
    if (context->HasViewport())
        context->ApplyViewport();
}

bool ZoomableComponent::NeedsOpenGLRenderingInTree() const
{
    // Invisible content does not count, which matches the visibility test in RenderOpenGLTree.
    return SmartComponent::NeedsOpenGLRenderingInTree() ||
           (mContent != nullptr && mContent->isVisible() && mContent->NeedsOpenGLRenderingInTree());
}

void ZoomableComponent::ApplyScrollbarThickness(int inThickness)
{
    // Zero or a negative value means the look and feel's default. An unchanged thickness is not
    // set again, which avoids needless work in each layout.
    const int thickness = inThickness > 0 ? inThickness : getLookAndFeel().getDefaultScrollbarWidth();
    if (mViewport->getScrollBarThickness() != thickness)
        mViewport->setScrollBarThickness(thickness);
}

void ZoomableComponent::SetScrollbarWidth(int inWidth)
{
    ApplyScrollbarThickness(inWidth);
    // The argument is a width at the current scale and is stored without it: 12 at scale 1.5 is
    // kept as 8, and GetScrollbarWidth gives 12 again. A stored 0 stays 0 at any scale and so
    // keeps the default thickness.
    mScrollbarWidthUnzoomed = static_cast<double>(inWidth) / static_cast<double>(GetScaleFactor());
}

int ZoomableComponent::GetScrollbarWidth() const
{
    return static_cast<int>(static_cast<double>(GetScaleFactor()) * mScrollbarWidthUnzoomed);
}

void ZoomableComponent::LayoutChildren()
{
    const float zoom = GetScaleFactor();
    // With resizing limited to scale changes, an ordinary resize leaves the children's bounds
    // alone and only the steps below run.
    if (!mResizeOnlyOnScaleChange || zoom != mLastZoomFactor)
        SmartComponent::LayoutChildren();
    mLastZoomFactor = zoom;
    UpdateDrawableBounds();
    mViewport->setBounds(0, 0, getWidth(), getHeight());
    ApplyScrollbarThickness(static_cast<int>(static_cast<double>(zoom) * mScrollbarWidthUnzoomed));
    // The width and height are passed as proportions. They are far above 1, and the viewport
    // limits the position to the end of the content.
    if (mForceScrollToEnd)
        mViewport->setViewPositionProportionately(getWidth(), getHeight());
    else
        mViewport->setViewPositionProportionately(-static_cast<double>(mProportionX), -static_cast<double>(mProportionY));
    // Fixed headers keep the scroll bars off their side.
    for (const ZoomableHeader* header : mHeaders)
    {
        const int viewHeight = mViewport->getHeight();
        const int viewWidth = mViewport->getWidth();
        // Top and bottom headers shorten the vertical bar, side headers the horizontal one. In a
        // view 300 high, a header of 20 gives the band {20, 280} at the top and {0, 280} at the
        // bottom.
        switch (header->GetFixedEdge())
        {
        case ZoomableHeader::kTop:
            mViewport->SetScrollBarBand(true, {header->getHeight(), viewHeight - header->getHeight()});
            break;
        case ZoomableHeader::kBottom:
            mViewport->SetScrollBarBand(true, {0, viewHeight - header->getHeight()});
            break;
        case ZoomableHeader::kLeft:
            mViewport->SetScrollBarBand(false, {header->getWidth(), viewWidth - header->getWidth()});
            break;
        case ZoomableHeader::kRight:
            mViewport->SetScrollBarBand(false, {0, viewWidth - header->getWidth()});
            break;
        default: break;
        }
    }
    UI::SmartComponent* content = mContent.get();
    if ((mStretchWidth || mAdaptToChildrenHeight) && content != nullptr)
    {
        if (mStretchWidth && content->getHeight() > 0)
        {
            const double ratio = static_cast<double>(content->getWidth()) / static_cast<double>(content->getHeight());
            // Whole-pixel sizes distort the ratio a little, so the target is replaced only when
            // someone else changed the content. Content of 400 by 200 has ratio 2; at width 333 it
            // becomes 166 high, about 2.006. That value is remembered as the last ratio, so the
            // next layout still aims at 2 and returns to 200 at width 400. The value -1 means no
            // layout has happened yet.
            if (mLastAspectRatio == -1.0 || mLastAspectRatio != ratio)
                mTargetAspectRatio = ratio;
            const int bar = mShowBothBars ? mViewport->getVerticalScrollBar().getWidth() : 0;
            const int width = getWidth() - bar;
            int height = static_cast<int>(width / mTargetAspectRatio);
            // A height within two pixels of the container's is taken as equal, so rounding alone
            // does not leave a sliver to scroll: 199 in a container of 200 becomes 200.
            if (std::abs(height - getHeight()) <= 2)
                height = getHeight();
            content->setBounds(content->getX(), content->getY(), width, height);
            // The content has just changed size, so the end reached further up may no longer be
            // the end.
            if (mForceScrollToEnd)
                mViewport->setViewPositionProportionately(width, height);
            if (content->getHeight() > 0)
                mLastAspectRatio = static_cast<double>(content->getWidth()) / static_cast<double>(content->getHeight());
        }
        AdaptToChildren();
    }
}

// Gives the container the content's size in one direction, up to the scaled maximum: content 500
// high with a maximum of 300 at scale 1.5 gives 450. It runs after layout, on resizes and on
// visibility changes, and does nothing before the content is in place.
void ZoomableComponent::AdaptToChildren()
{
    UI::SmartComponent* content = mContent.get();
    if (content == nullptr)
        return;
    const float zoom = GetScaleFactor();
    auto* parent = findParentComponentOfClass<UI::SmartComponent>();
    if (mAdaptToChildrenHeight)
    {
        // A max-height left at 0 caps the height at 0.
        const int height = std::min(content->getHeight(), static_cast<int>(zoom * static_cast<float>(mMaxHeight)));
        // The comparison also ends the recursion: setting a size can lead to another layout or
        // resize callback, which comes back here and finds nothing left to do.
        if (height == getHeight())
            return;
        if (parent != nullptr)
            parent->SetChildBounds(this, getX(), getY(), getWidth(), height);
        SetHeight(height);
    }
    else if (mAdaptToChildrenWidth)
    {
        const int width = std::min(content->getWidth(), static_cast<int>(zoom * static_cast<float>(mMaxWidth)));
        if (width == getWidth())
            return;
        if (parent != nullptr)
            parent->SetChildBounds(this, getX(), getY(), width, getHeight());
        SetWidth(width);
    }
}

void ZoomableComponent::setVisible(bool inVisible)
{
    SmartComponent::setVisible(inVisible);
    GuardUi("ZoomableComponent setVisible", [&] { AdaptToChildren(); });
}

void ZoomableComponent::ShowingChanged(bool inShowing)
{
    SmartComponent::ShowingChanged(inShowing);
    if (mContent != nullptr)
        mContent->ShowingChanged(inShowing);
    // Only an appearing component adapts; its content may have changed size while it was hidden.
    if (inShowing)
        AdaptToChildren();
}

void ZoomableComponent::OnResized(UI::SmartComponent&)
{
    GuardUi("ZoomableComponent OnResized", [&] { AdaptToChildren(); });
}

// Saves the scroll position independently of size for the next LayoutChildren. The content's
// position is zero or negative while it is scrolled, and so is the proportion: x -50 with content
// 300 wide in a viewport of 100 gives -50 / 200 = -0.25. LayoutChildren turns the sign round.
void ZoomableComponent::UpdateProportions()
{
    UI::SmartComponent* content = mContent.get();
    if (content == nullptr)
        return;
    mProportionX = Ratio(content->getX(), content->getWidth() - mViewport->getWidth());
    mProportionY = Ratio(content->getY(), content->getHeight() - mViewport->getHeight());
}

void ZoomableComponent::OnVisibleAreaChanged(juce::Rectangle<int> inNewVisibleArea)
{
    GuardUi("ZoomableComponent VisibleAreaChanged",
            [&]
            {
                if (inNewVisibleArea.getWidth() == getWidth() && inNewVisibleArea.getHeight() == getHeight())
                    return;
                UpdateProportions();
                // Each change starts the quiet period again, so the 0 that ends scrolling is sent
                // only after kScrollingQuietMs without movement. The 1 goes out on each change,
                // not just the first.
                startTimer(kScrollingTimer, kScrollingQuietMs);
                UI::SmartComponent::Emit(mIsScrollingSignal, 1);
                mIsScrolling = true;
            });
}

void ZoomableComponent::timerCallback(int inTimerId)
{
    GuardUi("ZoomableComponent timer",
            [&]
            {
                if (inTimerId == kScrollingTimer)
                {
                    if (!mIsScrolling)
                        return;
                    // mIsScrolling makes sure that one run of scrolling ends with a single 0.
                    UI::SmartComponent::Emit(mIsScrollingSignal, 0);
                    mIsScrolling = false;
                    stopTimer(kScrollingTimer);
                }
                else if (inTimerId == kEdgeScrollTimer)
                {
                    // The edge timer works as a one-shot that starts itself again, because the
                    // first delay and the repeat interval are separate constants.
                    stopTimer(kEdgeScrollTimer);
                    const juce::Point<int> before = mViewport->getViewPosition();
                    mViewport->setViewPosition(before.x, before.y + mEdgeScrollStep);
                    // The viewport limits the position to its content, so an unchanged position
                    // means the end is reached and the repetition stops by itself.
                    if (mViewport->getViewPosition() != before)
                        startTimer(kEdgeScrollTimer, kEdgeScrollRepeatMs);
                }
            });
}

void ZoomableComponent::ChildDraggedY(int inY)
{
    if (inY < kEdgeBand && mEdgeScrollStep == 0)
    {
        // A negative step lowers the view position, which takes the view towards the content's top
        // once the first delay has passed.
        mEdgeScrollStep = -kEdgeStep;
        startTimer(kEdgeScrollTimer, kEdgeScrollDelayMs);
    }
    else if (inY > getHeight() - kEdgeBand)
    {
        if (mEdgeScrollStep == 0)
        {
            mEdgeScrollStep = kEdgeStep;
            startTimer(kEdgeScrollTimer, kEdgeScrollDelayMs);
        }
        else
        {
            mEdgeScrollStep = 0;
            stopTimer(kEdgeScrollTimer);
        }
    }
    else if (mEdgeScrollStep != 0)
    {
        mEdgeScrollStep = 0;
        stopTimer(kEdgeScrollTimer);
    }
}

// Scales the content along one axis and shifts it so that the point under the anchor stays put.
// With x -100, width 400, anchor 100 and factor 1.5, the width becomes 600 and x becomes -100 -
// 200 * 0.5 = -200; the content point once at 200 is now at 300 and still appears at 100. The size
// does not go below the container's, and an unknown axis changes nothing.
void ZoomableComponent::Zoom(int inAxis, float inFactor, juce::Point<int> inAnchor)
{
    UI::SmartComponent* content = GetContentComponent();
    if (content == nullptr)
        return;
    juce::Rectangle<int> bounds = content->getBounds();
    if (inAxis == kAxisHorizontal)
    {
        bounds.setWidth(std::max(static_cast<int>(static_cast<float>(bounds.getWidth()) * inFactor), getWidth()));
        bounds.setX(bounds.getX() - static_cast<int>(static_cast<float>(inAnchor.x - bounds.getX()) * (inFactor - 1.0f)));
    }
    else if (inAxis == kAxisVertical)
    {
        bounds.setHeight(std::max(static_cast<int>(static_cast<float>(bounds.getHeight()) * inFactor), getHeight()));
        bounds.setY(bounds.getY() - static_cast<int>(static_cast<float>(inAnchor.y - bounds.getY()) * (inFactor - 1.0f)));
    }
    else
    {
        return;
    }
    content->setBounds(bounds);
}

void ZoomableComponent::ZoomHorizontally(float inFactor, int inAnchorX)
{
    Zoom(kAxisHorizontal, inFactor, {inAnchorX, 0});
}

// Moves the content, not the view, so a positive delta reveals what lies before the visible part.
// The limits keep content larger than the container from leaving a gap: 500 high in a container of
// 200, at y -280 with delta -50, stops at -300.
void ZoomableComponent::ScrollBy(int inAxis, int inDelta)
{
    UI::SmartComponent* content = GetContentComponent();
    if (content == nullptr)
        return;
    if (inAxis == kAxisVertical)
        content->setTopLeftPosition(content->getX(),
                                    std::max(std::min(content->getY() + inDelta, 0), getHeight() - content->getHeight()));
    else if (inAxis == kAxisHorizontal)
        content->setTopLeftPosition(std::max(std::min(content->getX() + inDelta, 0), getWidth() - content->getWidth()),
                                    content->getY());
    // Moving the content directly needs the saved proportion brought up to date, or the next
    // layout would scroll back.
    UpdateProportions();
}

void ZoomableComponent::AutoScroll(int inX, int inY, int inBorderThickness, int inMaximumSpeed)
{
    if (mViewport->getViewedComponent() == nullptr)
        return;
    const juce::Point<int> view = mViewport->getViewPosition();
    // The viewport expects a position relative to itself, while the arguments are in the content's
    // coordinates: x 350 with the view at 300 becomes 50.
    mViewport->autoScroll(inX - view.x, inY - view.y, inBorderThickness, inMaximumSpeed);
}

// The rulers move the content freely and keep their own zoom limits, so these two neither clamp
// to the container nor truncate.
void ZoomableComponent::ScrollContentBy(int32_t inAxis, int32_t inDelta)
{
    UI::SmartComponent* content = GetContentComponent();
    if (content == nullptr)
        return;
    // Any axis other than kVertical counts as horizontal, here and in ZoomContent, unlike Zoom and
    // ScrollBy, which ignore an unknown axis.
    content->setTopLeftPosition(content->getPosition() +
                                (inAxis == kVertical ? juce::Point<int>(0, inDelta) : juce::Point<int>(inDelta, 0)));
    UpdateProportions();
}

void ZoomableComponent::ZoomContent(int32_t inAxis, float inFactor, juce::Point<int> inAnchor)
{
    UI::SmartComponent* content = GetContentComponent();
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (content == nullptr || !(inFactor > 0.0f))
        return;
    juce::Rectangle<int> bounds = content->getBounds();
    if (inAxis == kVertical)
    {
        const float anchor = static_cast<float>(inAnchor.y - bounds.getY());
        // The distance from the content's edge to the anchor is scaled and measured back from the
        // anchor: y -50 with anchor 100 and factor 2 turns 150 into 300, so y becomes -200.
        bounds.setY(inAnchor.y - juce::roundToInt(anchor * inFactor));
        bounds.setHeight(juce::roundToInt(static_cast<float>(content->getHeight()) * inFactor));
    }
    else
    {
        const float anchor = static_cast<float>(inAnchor.x - bounds.getX());
        bounds.setX(inAnchor.x - juce::roundToInt(anchor * inFactor));
        bounds.setWidth(juce::roundToInt(static_cast<float>(content->getWidth()) * inFactor));
    }
    content->setBounds(bounds);
}

void ZoomableComponent::mouseDown(const juce::MouseEvent& inEvent)
{
    GuardUi("ZoomableComponent mouseDown",
            [&]
            {
                // Screen coordinates do not depend on how components move during the drag, so the
                // differences between events remain pure mouse movement.
                const juce::Point<int> screen = inEvent.getScreenPosition();
                mMouseDownScreenPos = screen;
                mLastDragX = screen.x;
                mLastDragY = screen.y;
                // The choice between zooming and scrolling is made at the press and holds until
                // mouseUp. With button combinations on, zooming needs Ctrl; without them, any
                // press starts it.
                if (mZooming && (!mButtonCombos || inEvent.mods.isCtrlDown()))
                {
                    // A zoom drag can need more travel than the screen offers, so the pointer is
                    // freed from the screen's edges until the button is released.
                    inEvent.source.enableUnboundedMouseMovement(true);
                    mZoomDragActive = true;
                }
            });
}

void ZoomableComponent::mouseDrag(const juce::MouseEvent& inEvent)
{
    GuardUi("ZoomableComponent mouseDrag",
            [&]
            {
                const juce::Point<int> screen = inEvent.getScreenPosition();
                const int dy = screen.y - mLastDragY;
                UI::SmartComponent* content = GetContentComponent();
                if (mZoomDragActive && content != nullptr)
                {
                    // Shift turns a zoom drag into a vertical one, scaled by the content's own
                    // height: 20 pixels on content 400 high give factor 1.05, about 20 pixels of
                    // growth.
                    if (mButtonCombos && inEvent.mods.isShiftDown())
                    {
                        if (content->getHeight() > 0)
                            Zoom(kAxisVertical, 1.0f + static_cast<float>(dy) / static_cast<float>(content->getHeight()),
                                 inEvent.getMouseDownPosition());
                    }
                    else if (getHeight() > 0)
                    {
                        // The horizontal zoom is also driven by vertical movement, measured
                        // against the container: 20 pixels in a height of 200 widen the content by
                        // a tenth. The press position serves as the anchor for the whole drag.
                        const float share = static_cast<float>(dy) / static_cast<float>(getHeight());
                        const int anchor = inEvent.getMouseDownPosition().x;
                        juce::Rectangle<int> bounds = content->getBounds();
                        bounds.setWidth(
                            std::max(static_cast<int>(static_cast<float>(bounds.getWidth()) * (1.0f + share)), getWidth()));
                        bounds.setX(bounds.getX() - static_cast<int>(static_cast<float>(anchor - bounds.getX()) * share));
                        content->setBounds(bounds);
                    }
                }
                // With button combinations on, a zoom drag does not scroll. With them off, the
                // same drag may do both, zooming by its vertical and scrolling by its horizontal
                // part. Shift stops the scrolling either way.
                if (mScrollXOnDrag && (!mButtonCombos || !mZoomDragActive) && !inEvent.mods.isShiftDown())
                {
                    const juce::Point<int> view = mViewport->getViewPosition();
                    // The view moves against the mouse, so the content appears to be held by the
                    // pointer.
                    mViewport->setViewPosition(view.x + mLastDragX - screen.x, view.y);
                }
                // Storing the position last makes each event handle only its own step; the zoom
                // above multiplies the current bounds and would otherwise count earlier movement
                // again.
                mLastDragX = screen.x;
                mLastDragY = screen.y;
            });
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& inEvent)
{
    GuardUi("ZoomableComponent mouseUp",
            [&]
            {
                if (mZoomDragActive)
                {
                    inEvent.source.enableUnboundedMouseMovement(false);
                    // The event is const and moving the pointer is not a const operation, so a
                    // copy of the source is used. The pointer goes back to where the press
                    // happened, as the unbounded drag may have carried it anywhere.
                    juce::MouseInputSource source = inEvent.source;
                    source.setScreenPosition(mMouseDownScreenPos.toFloat());
                    mZoomDragActive = false;
                }
                stopTimer(kEdgeScrollTimer);
            });
}

void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    GuardUi("ZoomableComponent mouseDoubleClick",
            [&]
            {
                UI::SmartComponent* content = GetContentComponent();
                // Ctrl with a double-click undoes all zooming and scrolling by fitting the content
                // to the container.
                if (inEvent.mods.isCtrlDown() && mZooming && content != nullptr)
                    content->setBounds(0, 0, getWidth(), getHeight());
            });
}

void ZoomableComponent::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    GuardUi("ZoomableComponent zoom button",
            [&]
            {
                // A factor of 0 marks a click from some other component, which is ignored.
                // Otherwise the step is ten percent of the present width, in or out.
                const float factor = &inComponent == mZoomInButton ? 1.1f : &inComponent == mZoomOutButton ? 0.9f : 0.0f;
                if (factor == 0.0f)
                    return;
                ZoomHorizontally(factor, inEvent.getMouseDownPosition().x);
            });
}

void ZoomableComponent::RegisterHeader(ZoomableHeader* inHeader)
{
    // A header registered twice would have its scroll bar band applied twice, so duplicates are
    // dropped.
    if (std::find(mHeaders.begin(), mHeaders.end(), inHeader) == mHeaders.end())
        mHeaders.push_back(inHeader);
}

void ZoomableComponent::UnregisterHeader(ZoomableHeader* inHeader)
{
    // An unknown header is no error; the list is then left as it was.
    mHeaders.erase(std::remove(mHeaders.begin(), mHeaders.end(), inHeader), mHeaders.end());
}

ZoomableHeader::ZoomableHeader(const std::string& inName, int inFixedEdge) : SmartComponent(inName), mFixedEdge(inFixedEdge)
{
}

// Covers a header that goes before its container. When the container went first, ForgetZoomable
// has cleared both pointers and nothing is called.
ZoomableHeader::~ZoomableHeader()
{
    if (mViewport != nullptr)
        mViewport->RemoveListener(this);
    if (mZoomable != nullptr)
        mZoomable->UnregisterHeader(this);
}

// Called from the container's destructor while the viewport still exists. It does not call
// UnregisterHeader, since the container is walking its headers and clears the list itself.
void ZoomableHeader::ForgetZoomable()
{
    if (mViewport != nullptr)
    {
        mViewport->RemoveListener(this);
        mViewport->removeChildComponent(this);
    }
    mViewport = nullptr;
    mZoomable = nullptr;
}

std::unique_ptr<UI::SmartComponent> ZoomableHeader::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    const std::string& name = ioRequest.mTitle;
    // The attribute has to be on the node itself; a value supplied only by the style does not
    // satisfy this test.
    if (node->first_attribute("fixed-edge") == nullptr)
        THROW_EXCEPTION(name << " : A zoomable header must have fixed-edge attribute.");
    const std::string edge = shared.ExpandConstantsTolerant(
        XMLUtils::GetAttributeOr("fixed-edge", node, shared.GetStyleNode(node), ""));
    int fixed = 0;
    if (edge == "top")
        fixed = kTop;
    else if (edge == "bottom")
        fixed = kBottom;
    else if (edge == "left")
        fixed = kLeft;
    else if (edge == "right")
        fixed = kRight;
    else
        THROW_EXCEPTION(name << " : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", "
                                "\"left\", \"right\".");
    return std::make_unique<ZoomableHeader>(name, fixed);
}

void ZoomableHeader::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // The parent must be read before the header is added to the viewport below, because that step
    // makes the viewport its parent.
    auto* zoomable = dynamic_cast<ZoomableComponent*>(getParentComponent());
    if (zoomable == nullptr)
        throw std::runtime_error("Parent of ZoomableHeader should be a ZoomableComponent");
    mZoomable = zoomable;
    mViewport = &zoomable->GetViewport();
    setVisible(true);
    mViewport->addAndMakeVisible(this);
    // The content is already in the viewport, so the header is raised above it, without taking the
    // focus.
    toFront(false);
    mViewport->AddListener(this);
    zoomable->RegisterHeader(this);
    // The declared position is the unscaled reference from which each later placement is computed.
    mReferenceX = GetDeclaredBounds().getX();
    mReferenceY = GetDeclaredBounds().getY();
}

// Keeps the header still across its fixed edge and lets it travel with the content along that
// edge. A top header declared at x 10, at scale 2 with the view at x 30, is placed at 20 - 30 =
// -10, while its y ignores the scrolling.
void ZoomableHeader::OnVisibleAreaChanged(juce::Rectangle<int>)
{
    GuardUi("ZoomableHeader VisibleAreaChanged",
            [&]
            {
                if (mViewport == nullptr)
                    return;
                const float zoom = GetScaleFactor();
                const int thickness = mViewport->getScrollBarThickness();
                const juce::Point<int> view = mViewport->getViewPosition();
                const bool hBar = mViewport->isHorizontalScrollBarShown();
                const bool vBar = mViewport->isVerticalScrollBarShown();
                // A bar at position 0 lies on the top or left side, where it pushes the header
                // inwards by its thickness. A bar on the opposite side matters only to bottom and
                // right headers.
                const bool hBarOnTop = mViewport->getHorizontalScrollBar().getY() == 0 && hBar;
                const bool vBarOnLeft = mViewport->getVerticalScrollBar().getX() == 0 && vBar;
                const int refX = static_cast<int>(static_cast<float>(mReferenceX) * zoom);
                const int refY = static_cast<int>(static_cast<float>(mReferenceY) * zoom);
                int x = refX;
                int y = refY;
                switch (mFixedEdge)
                {
                    case kTop:
                        x = refX - view.x;
                        y = hBarOnTop ? thickness : refY;
                        break;
                    case kBottom:
                        x = refX - view.x;
                        y = refY - (hBar && !hBarOnTop ? thickness : 0);
                        break;
                    case kLeft:
                        x = vBarOnLeft ? thickness : refX;
                        y = refY - view.y;
                        break;
                    // Create admits four edges only, so what remains here is the right one.
                    default:
                        x = refX - (vBar && !vBarOnLeft ? thickness : 0);
                        y = refY - view.y;
                        break;
                }
                // The size is taken from the declared bounds each time, not from the present ones,
                // so rounding does not add up over repeated scale changes.
                const juce::Rectangle<int> reference = GetDeclaredBounds();
                setBounds(x, y, static_cast<int>(static_cast<float>(reference.getWidth()) * zoom),
                          static_cast<int>(static_cast<float>(reference.getHeight()) * zoom));
            });
}

const UI::AttributesTable& ZoomableComponent::GetAttributes() const
{
    using Value = UI::AttributeValue;
    using Type = UI::AttributeType;
    // Built once from a copy of the base class's table and shared by all instances, so the
    // accessors receive the holder as an argument instead of capturing one.
    static const UI::AttributesTable table = [](const UI::AttributesTable& inBase)
    {
        UI::AttributesTable t("zoomablecomponent", inBase);
        const auto self = [](const UI::AttributesHolder& inHolder) -> const ZoomableComponent&
        { return dynamic_cast<const ZoomableComponent&>(inHolder); };
        const auto mutableSelf = [](UI::AttributesHolder& ioHolder) -> ZoomableComponent&
        { return dynamic_cast<ZoomableComponent&>(ioHolder); };
        // Goes through the getter and setter rather than the field, because the field holds the
        // width without the scale factor.
        t.AddAttribute(
            std::string(FileNavigatorVocabulary::kScrollbarWidthAttributeName), Type::Int, Value(0),
            [self](const UI::AttributesHolder& inHolder) { return Value(self(inHolder).GetScrollbarWidth()); },
            [mutableSelf](UI::AttributesHolder& ioHolder, const Value& inValue)
            { mutableSelf(ioHolder).SetScrollbarWidth(inValue.AsInt()); });
        // Set on both bars; read from the vertical one.
        const auto colour = [&](std::string_view inName, int inColourId)
        {
            // The accessors stay in the static table after this builder has returned, so they
            // capture the cast helpers and the colour id by value.
            t.AddAttribute(
                std::string(inName), Type::Colour, Value(juce::Colour(0x00FFFFFFu)),
                [self, inColourId](const UI::AttributesHolder& inHolder)
                { return Value(self(inHolder).mViewport->getVerticalScrollBar().findColour(inColourId)); },
                [mutableSelf, inColourId](UI::AttributesHolder& ioHolder, const Value& inValue)
                {
                    ZoomableComponent& zoomable = mutableSelf(ioHolder);
                    for (juce::ScrollBar* bar : {&zoomable.mViewport->getVerticalScrollBar(),
                                                 &zoomable.mViewport->getHorizontalScrollBar()})
                        bar->setColour(inColourId, inValue.AsColour());
                });
        };
        colour(FileNavigatorVocabulary::kScrollbarColorAttributeName, juce::ScrollBar::thumbColourId);
        colour(FileNavigatorVocabulary::kScrollbarBgColorAttributeName, juce::ScrollBar::backgroundColourId);
        UI::AddRows(ZoomableRowList::Get(), t);
        return t;
    }(SmartComponent::GetAttributes());
    return table;
}

bool RegisterZoomableWidgets()
{
    UI::RegistrationBatch batch;
    batch.Widget({"zoomablecomponent", {}, 0, &ZoomableComponent::Create});
    batch.Widget({"zoomableheader", {}, 0, &ZoomableHeader::Create});
    // Both names go into one batch, so the result speaks for the pair.
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
