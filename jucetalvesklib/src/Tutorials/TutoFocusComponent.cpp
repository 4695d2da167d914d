/*
 * Lays a dimmed overlay over the interface with holes around the focused components, tutorial
 * zones, open popups and side panel, and draws numbered or named badges and tooltips on top.
 * Listener callbacks and layout changes call Invalidate, which only marks the geometry as due;
 * RenderOpenGLBeforeTexture then runs UpdateFocus, which rebuilds mHoles, mOutlines and
 * mDimmedArea together. Scrolling and hovering run UpdateFocus directly. hitTest tracks the
 * hovered zone and lets the mouse through the holes, while Draw paints from the rectangles the
 * last pass left. This shared state belongs to the message thread.
 */
#include "jucetalvesklib/src/Tutorials/TutoFocusComponent.h"

#include <cmath>
#include <exception>
#include <utility>

#include "constants/TutorialVocabulary.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Tutorials/TutoTextStyles.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/src/widgets/opengl/GLGeometry.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
using namespace juce::gl;
constexpr const char* kTutoFocusComponentSource = "jucetalvesklib/src/Tutorials/TutoFocusComponent";

int32_t Trunc(float inValue)
{
    return static_cast<int32_t>(std::trunc(inValue));
}

juce::Rectangle<int> Scaled(juce::Rectangle<int> inRect, float inZoom)
{
    return (inRect.toFloat() * inZoom).getSmallestIntegerContainer();
}
} // namespace

TutoFocusComponent::TutoFocusComponent(const std::string& inName)
    : OpenGLRenderedSmartComponent(inName), ISmartComponentListener(inName + "_Listener")
{
    // The slot has to exist before AttachViewport connects to it. Its argument is ignored because
    // UpdateFocus reads the scroll position itself.
    RegisterSlot<void(int)>(std::string(TutorialVocabulary::kViewportScrolledSlot),
                            [this](int) { UpdateFocus(); });
}

TutoFocusComponent::~TutoFocusComponent()
{
    // Hidden or not, the keyboard gets its own colour back.
    DimKeyboard(false);
    // These components can outlive the overlay and would otherwise call a destroyed listener.
    // OnDeleted has already taken out those that went first, so the pointers left are live.
    for (SmartComponent* component : mFocusComponents)
        component->RemoveListener(this);
    for (SmartComponent* popup : mPopups)
        popup->RemoveListener(this);
    if (mSidePanel != nullptr)
        mSidePanel->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> TutoFocusComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    auto overlay = std::make_unique<TutoFocusComponent>(ioRequest.mTitle);
    overlay->mShared = &shared;
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    const std::string colour =
        shared.ExpandConstants(XMLUtils::GetAttributeOr(std::string(TutorialVocabulary::kFocusColorAttribute),
                                                        &ioRequest.mNode, style, ""));
    if (!colour.empty())
        overlay->SetFocusColour(AColour::EvaluateColour(colour, shared));
    const std::string viewport =
        shared.ExpandConstants(XMLUtils::GetAttributeOr(std::string(TutorialVocabulary::kViewportAttribute),
                                                        &ioRequest.mNode, style, ""));
    if (!viewport.empty())
    {
        // The viewport is looked up by name among the components registered so far, so it must be
        // built before this overlay. An unknown name throws; a component of another type leaves
        // the overlay without a viewport.
        const auto found = shared.mComponents.find(viewport);
        if (found == shared.mComponents.end() || found->second == nullptr)
            throw CException(ioRequest.mTitle + ": viewport comp " + viewport + " not found.", kTutoFocusComponentSource, __LINE__);
        if (auto* zoomable = dynamic_cast<Widgets::ZoomableComponent*>(found->second))
            overlay->AttachViewport(*zoomable);
    }
    return overlay;
}

void TutoFocusComponent::AttachViewport(Widgets::ZoomableComponent& ioViewport)
{
    DeclarativeUI::SignalConnector connector(ioViewport, *this);
    if (!connector.Connect(std::string(TutorialVocabulary::kIsScrollingSignal),
                           std::string(TutorialVocabulary::kViewportScrolledSlot)))
        throw CException(getName().toStdString() + ": can't connect to signal IsScrolling of zoomable " +
                             ioViewport.getName().toStdString(),
                         kTutoFocusComponentSource, __LINE__);
    // Stored only after the connection succeeded, so a failed attach leaves the previous viewport
    // in place.
    mViewport = &ioViewport;
}

void TutoFocusComponent::SetFocusColour(juce::Colour inColour)
{
    mFocusColour = inColour;
    // Brightness is the largest colour channel divided by 255, so the switch lies between 229
    // (0.898, white text) and 230 (0.902, black text). A saturated yellow counts as bright.
    mTextColour = mFocusColour.getBrightness() > 0.9f ? juce::Colours::black : juce::Colours::white;
}

// Looks up components by name, so it can only find them once they are registered. Both are
// optional.
void TutoFocusComponent::UpdateAfterChildrenLoading()
{
    if (mShared != nullptr)
    {
        if (const auto found = mShared->mComponents.find("SidePanel Tabs Container");
            found != mShared->mComponents.end() && found->second != nullptr)
        {
            mSidePanel = found->second;
            mSidePanel->AddListener(this);
        }
        if (const auto found = mShared->mComponents.find("Keyboard");
            found != mShared->mComponents.end() && found->second != nullptr)
        {
            mKeyboard = found->second;
            // Remembered while the keyboard is undimmed, since DimKeyboard(false) puts this colour
            // back.
            mKeyboardColour = std::as_const(*mKeyboard).GetBackground().GetColour();
        }
    }
    try
    {
        mTypeface = AFont::GetInstance()->GetFont(mFontFile).getTypefacePtr();
    }
    catch (const std::exception& inError)
    {
        // Badges and tooltips then use the default font.
        TLOG_AT("gui", eLogError, "Tutorials - focus font " << mFontFile << ": " << inError.what());
    }
    // Derives the text colour again, which also covers an overlay whose XML gave no colour and
    // which keeps its default mFocusColour.
    SetFocusColour(mFocusColour);
}

juce::Font TutoFocusComponent::TextFont(float inHeight) const
{
    return (mTypeface != nullptr ? juce::Font(mTypeface) : juce::Font()).withHeight(inHeight);
}

void TutoFocusComponent::DimKeyboard(bool inDim)
{
    SmartComponent* keyboard = mKeyboard.getComponent();
    // The flag changes only when there is a keyboard to colour, so it always tells what was really
    // applied, and repeated calls do nothing.
    if (keyboard == nullptr || inDim == mKeyboardDimmed)
        return;
    mKeyboardDimmed = inDim;
    keyboard->SetBackgroundColour(inDim ? juce::Colour(kDimColour) : mKeyboardColour);
    keyboard->repaint();
}

void TutoFocusComponent::visibilityChanged()
{
    OpenGLRenderedSmartComponent::visibilityChanged();
    mScrollOffset = 0;
    DimKeyboard(isVisible());
    // UpdateFocus does nothing while hidden, so changes from that time are caught up on the first
    // frame after showing.
    if (isVisible())
        mNeedsUpdate = true;
}

// Rescales at once but leaves the holes to the next frame, so a burst of moves costs one
// recomputation.
void TutoFocusComponent::Invalidate()
{
    RescaleZones();
    mNeedsUpdate = true;
    repaint();
}

void TutoFocusComponent::LayoutChildren()
{
    OpenGLRenderedSmartComponent::LayoutChildren();
    mScrollOffset = 0;
    Invalidate();
}

void TutoFocusComponent::OnMoved(SmartComponent&)
{
    Invalidate();
}

// Never refuses; the question serves as notice that the visibility may change. The holes are
// computed later, with the visibility that holds by then.
bool TutoFocusComponent::CanChangeVisibility(SmartComponent&, bool)
{
    Invalidate();
    return true;
}

void TutoFocusComponent::OnResized(SmartComponent& inComponent)
{
    // Of the components listened to, only the side panel matters here; a resize of the others is
    // ignored.
    if (&inComponent != mSidePanel)
        return;
    mScrollOffset = 0;
    Invalidate();
}

// Forgets each raw pointer to the dying component, so that neither UpdateFocus nor the destructor
// touches it.
void TutoFocusComponent::OnDeleted(SmartComponent& inComponent)
{
    mFocusComponents.erase(&inComponent);
    mPopups.erase(&inComponent);
    if (mSidePanel == &inComponent)
        mSidePanel = nullptr;
    if (mViewport == &inComponent)
        mViewport = nullptr;
    // The cached values are raw viewport pointers and the keys are names, so the whole cache goes
    // instead of searching it for the deleted component.
    mParentCache.clear();
}

void TutoFocusComponent::RescaleZones()
{
    const float zoom = GetZoom();
    // Exact comparison is enough: the zoom is compared with its own stored copy.
    if (zoom == mLastZoom)
        return;
    // Starts from the unscaled rectangle each time, so rounding doesn't build up over several zoom
    // changes.
    for (TutoZone& zone : mZones)
        zone.mScaledRect = Scaled(zone.mRect, zoom);
    for (auto& [id, list] : mTooltips)
        for (TutoTooltip& tip : list)
            tip.mScaledRect = Scaled(tip.mRect, zoom);
    mLastZoom = zoom;
}

void TutoFocusComponent::SetFocusComponents(const std::set<SmartComponent*>& inComponents)
{
    for (SmartComponent* component : mFocusComponents)
        component->RemoveListener(this);
    mFocusComponents.clear();
    // Popups are left out because they have their own hole and listener. This works only for those
    // CollectPopups has already found, so it should run first.
    for (SmartComponent* component : inComponents)
        if (component != nullptr && mPopups.count(component) == 0)
        {
            mFocusComponents.insert(component);
            component->AddListener(this);
        }
    UpdateFocus();
}

void TutoFocusComponent::CollectPopups()
{
    if (mShared == nullptr || mShared->mRootComponent == nullptr)
        return;
    // A std::function, because the lambda has to call itself to go down the tree.
    std::function<void(juce::Component&)> walk = [&](juce::Component& inComponent) {
        for (juce::Component* child : inComponent.getChildren())
        {
            if (auto* popup = dynamic_cast<Widgets::ATopLevelComponent*>(child))
                if (mPopups.insert(popup).second)
                    popup->AddListener(this);
            walk(*child);
        }
    };
    walk(*mShared->mRootComponent);
}

juce::Rectangle<int> TutoFocusComponent::InOverlay(const juce::Component& inComponent) const
{
    // getBounds is relative to the parent, so the parent is the source of the conversion. For a
    // component without a parent, JUCE takes the area as screen coordinates.
    return getLocalArea(inComponent.getParentComponent(), inComponent.getBounds());
}

// Keeps a strip of kEdgeMargin free along the overlay's edges so that the outline stays visible
// there. With a margin of 4, a rectangle from 0 to 200 in an overlay 200 wide gets dx 4, which
// gives x 4 and width 196; the right test (196 >= 196) then cuts the width to 192, so the hole
// runs from 4 to 196.
juce::Rectangle<int> TutoFocusComponent::FocusHole(juce::Rectangle<int> inRect, int32_t inWidth, int32_t inHeight)
{
    if (inRect.getWidth() <= 0 || inRect.getHeight() <= 0)
        return {};
    const int32_t dx = inRect.getX() <= kEdgeMargin ? kEdgeMargin - inRect.getX() : 0;
    const int32_t dy = inRect.getY() <= kEdgeMargin ? kEdgeMargin - inRect.getY() : 0;
    juce::Rectangle<int> hole(inRect.getX() + dx, inRect.getY() + dy, inRect.getWidth() - dx,
                              inRect.getHeight() - dy);
    if (inRect.getX() + inRect.getWidth() - dx >= inWidth - kEdgeMargin)
        hole.setWidth(hole.getWidth() - kEdgeMargin);
    if (inRect.getY() + inRect.getHeight() - dy >= inHeight - kEdgeMargin)
        hole.setHeight(hole.getHeight() - kEdgeMargin);
    return hole;
}

void TutoFocusComponent::AddFocusHole(juce::Rectangle<int> inRect)
{
    const juce::Rectangle<int> hole = FocusHole(inRect, getWidth(), getHeight());
    // Trimming can use up a narrow rectangle entirely; such a hole is dropped here.
    if (!hole.isEmpty())
        mHoles.add(hole);
}

Widgets::ZoomableComponent* TutoFocusComponent::FindViewportAbove(SmartComponent& inComponent)
{
    // Cached under the component's name, so components that share a name share the result. Only
    // hits are stored: without one, the walk up the parents is repeated on the next call.
    const std::string name = inComponent.getName().toStdString();
    if (const auto cached = mParentCache.find(name); cached != mParentCache.end())
        return cached->second;
    if (mViewport == nullptr)
        return nullptr;
    for (juce::Component* parent = inComponent.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (parent == mViewport)
        {
            mParentCache[name] = mViewport;
            return mViewport;
        }
    return nullptr;
}

void TutoFocusComponent::PlaceTooltipOf(const TutoZone& inZone, TutoTooltip& ioTip) const
{
    const juce::Rectangle<int>& placed = inZone.mPlacedRect;
    int32_t y = 0;
    if (ioTip.mNoCoords)
    {
        // The gap of half a badge leaves room for the badge at the zone's corner. At zoom 1 it is
        // 20: a tip 30 high over a zone at y 100 goes to 50, while over a zone at y 40 it would
        // start at -10 and so goes below the zone.
        const int32_t half = Trunc(mBadgeSize * 0.5f);
        y = placed.getY() - half - ioTip.mScaledRect.getHeight();
        if (y < 0)
            y = placed.getBottom() + half;
    }
    else
    {
        // Distance from the tip's top to the zone's top as written in the file, zoomed. Positive
        // means the tip starts higher and is placed from the zone's top.
        const auto d = static_cast<int32_t>(std::lround(GetZoom() * static_cast<float>(inZone.mRect.getY() - ioTip.mRect.getY())));
        // A tip that starts lower is placed from the zone's bottom, so clipping at the top doesn't
        // move it. With d -60, a scaled height of 80 and the zone clipped to y 210 and height 70,
        // it goes to 210 - 10 + 60 = 260.
        y = d >= 0 ? placed.getY() - d
                   : placed.getY() + (placed.getHeight() - inZone.mScaledRect.getHeight()) - d;
    }
    ioTip.mScaledRect.setY(y);
}

void TutoFocusComponent::PlaceZones(std::vector<TutoZone>& ioZones, bool inMoveWithContent)
{
    const float zoom = GetZoom();
    for (TutoZone& zone : ioZones)
    {
        if (zone.mParent.empty() || zone.mParentComponent == nullptr)
            continue;
        juce::Rectangle<int>& placed = zone.mPlacedRect;
        int32_t limit = 0;
        if (auto* zoomable = dynamic_cast<Widgets::ZoomableComponent*>(zone.mParentComponent))
        {
            // Zones from the file are given relative to the content and have to follow its
            // position. Focus components come from InOverlay, which already includes the
            // scrolling, so their call passes false.
            if (SmartComponent* content = zoomable->GetContentComponent(); content != nullptr && inMoveWithContent)
                placed.translate(0, content->getY());
            const juce::Rectangle<int> area = InOverlay(*zoomable);
            if (placed.getY() < area.getY())
            {
                // The height goes first, as it needs the old y: y 80 and height 50 under a top
                // edge of 100 become y 100 and height 30. A zone wholly above gets a negative
                // height, which FocusHole turns into no hole.
                placed.setHeight(placed.getHeight() - (area.getY() - placed.getY()));
                placed.setY(area.getY());
            }
            juce::Component* parent = zoomable->getParentComponent();
            limit = getLocalPoint(parent, juce::Point<int>(0, zoomable->getHeight())).getY();
        }
        else
        {
            const juce::Rectangle<int> area = InOverlay(*zone.mParentComponent);
            // Under any other parent the zone's own y is replaced by the parent's top plus the
            // zoomed offset: 10 at zoom 1.5 adds 15.
            placed.setY(area.getY() + static_cast<int32_t>(std::lround(static_cast<float>(zone.mOffsetY) * zoom)));
            limit = area.getBottom();
        }
        if (limit < placed.getBottom())
            placed.setHeight(std::max(limit - placed.getY(), 0));
        if (const auto tips = mTooltips.find(zone.mId); !zone.mId.empty() && tips != mTooltips.end())
            for (TutoTooltip& tip : tips->second)
            {
                // Marks the tip as placed through a parent, which keeps the scroll shift in
                // UpdateFocus from moving it again.
                tip.mParent = zone.mParent;
                PlaceTooltipOf(zone, tip);
            }
    }
}

void TutoFocusComponent::UpdateFocus()
{
    // Returns before the flag is cleared, so a pending update survives until the overlay is shown.
    if (!isVisible())
        return;
    mNeedsUpdate = false;
    const float zoom = GetZoom();
    // At zoom 1 the badge is 40 and the tooltip font 34; at 1.5 they are 60 and 51.
    mBadgeSize = zoom * 40.0f;
    mTooltipFontSize = mBadgeSize * 0.85f;
    mHoles.clear();

    std::vector<TutoZone> components;
    for (SmartComponent* component : mFocusComponents)
    {
        if (!component->isVisible())
            continue;
        TutoZone zone;
        // The bounds are already in overlay pixels, so no zoom is applied and all three rectangles
        // start equal.
        zone.mRect = zone.mScaledRect = zone.mPlacedRect = InOverlay(*component);
        if (Widgets::ZoomableComponent* viewport = FindViewportAbove(*component))
        {
            zone.mParent = viewport->getName().toStdString();
            zone.mParentComponent = viewport;
        }
        components.push_back(std::move(zone));
    }
    PlaceZones(components, false);
    for (const TutoZone& zone : components)
        AddFocusHole(zone.mPlacedRect);

    mPopupOpen = false;
    for (SmartComponent* popup : mPopups)
        if (popup->isVisible())
        {
            AddFocusHole(InOverlay(*popup));
            // While a popup is open, the current tooltip stays up even when the mouse has left its
            // zone for the popup.
            mShowTooltip = true;
            mPopupOpen = true;
        }

    // Starts again from the unclipped rectangle, or the clipping done in PlaceZones would add up
    // from pass to pass.
    for (TutoZone& zone : mZones)
        zone.mPlacedRect = zone.mScaledRect;
    PlaceZones(mZones, true);

    int32_t scrolled = 0;
    if (mViewport != nullptr && mViewport->GetContentComponent() != nullptr)
        scrolled = mViewport->GetViewport().getViewPositionY();
    // mScrollOffset is the scroll position of the last pass, so zones and tips without a parent
    // move by the difference only: from 30 to 50 they go up by 20.
    const int32_t shift = mScrollOffset - scrolled;
    for (TutoZone& zone : mZones)
        if (zone.mParent.empty())
            zone.mScaledRect.translate(0, shift);
    for (auto& [id, list] : mTooltips)
        for (TutoTooltip& tip : list)
            if (tip.mParent.empty())
                tip.mScaledRect.translate(0, shift);
    for (const TutoZone& zone : mZones)
        AddFocusHole(zone.mParent.empty() ? zone.mScaledRect : zone.mPlacedRect);

    mHoles.consolidate();
    // Built before the side panel joins the holes, so the panel is left undimmed and open to the
    // mouse but gets no outline.
    mOutlines.clear();
    if (!mHoles.isEmpty())
        Widgets::FlattenPathToPolylines(mHoles.toPath().createPathWithRoundedCorners(5.0f), mOutlines);
    if (mSidePanel != nullptr)
        mHoles.add(InOverlay(*mSidePanel));

    mDimmedArea.clear();
    if (!getLocalBounds().isEmpty())
        mDimmedArea.add(getLocalBounds());
    mDimmedArea.subtract(mHoles);
    // Tooltips are cut out of the dimming but are not holes, so the mouse still meets the overlay
    // there.
    if (mShowTooltip)
        if (const auto tips = mTooltips.find(mCurrentTooltipId); tips != mTooltips.end())
            for (const TutoTooltip& tip : tips->second)
                mDimmedArea.subtract(tip.mScaledRect);
    mScrollOffset = scrolled;
    repaint();
}

void TutoFocusComponent::LayoutTooltips(const TutoZone& inZone)
{
    const auto tips = mTooltips.find(inZone.mId);
    if (tips == mTooltips.end())
        return;
    const juce::Font font = TextFont(mTooltipFontSize);
    for (TutoTooltip& tip : tips->second)
    {
        const int32_t width = tip.mNoCoords ? inZone.mScaledRect.getWidth() : tip.mScaledRect.getWidth();
        // The height depends on the width at which the text wraps. It has to be set before
        // PlaceTooltipOf, which subtracts it to put a tip above its zone.
        const auto height = static_cast<int32_t>(MeasureTextHeight(
            juce::String(tip.mText), font, static_cast<float>(width), juce::Justification::centredTop));
        tip.mScaledRect.setHeight(height);
        if (tip.mNoCoords)
        {
            tip.mScaledRect.setX(inZone.mScaledRect.getX());
            tip.mScaledRect.setWidth(inZone.mScaledRect.getWidth());
            PlaceTooltipOf(inZone, tip);
        }
    }
}

// JUCE calls this for mouse positions, so it also tracks hovering. Where zones with tooltips
// overlap, the last one wins; off every zone, the last id is kept and only mShowTooltip drops.
bool TutoFocusComponent::hitTest(int inX, int inY)
{
    std::string hovered = mCurrentTooltipId;
    bool over = false;
    for (const TutoZone& zone : mZones)
    {
        if (mTooltips.find(zone.mId) == mTooltips.end() || !zone.mPlacedRect.contains(inX, inY))
            continue;
        over = true;
        // With a popup open the current tooltip is held, so passing over another zone doesn't
        // replace it.
        if (mPopupOpen && zone.mId != mCurrentTooltipId)
            continue;
        hovered = zone.mId;
        LayoutTooltips(zone);
    }
    // Recomputes only when something changed, as this runs for every mouse move.
    if (over != mShowTooltip || hovered != mCurrentTooltipId)
    {
        mShowTooltip = over;
        mCurrentTooltipId = hovered;
        UpdateFocus();
        repaint();
    }
    // Answering false inside a hole makes JUCE pass the mouse on to the component below.
    if (mHoles.containsPoint(juce::Point<int>(inX, inY)))
        return false;
    if (mViewport != nullptr)
    {
        juce::ScrollBar& bar = mViewport->GetViewport().getVerticalScrollBar();
        // The scroll bar stays usable even where it is dimmed.
        if (bar.isVisible() && getLocalArea(&bar, bar.getLocalBounds()).contains(inX, inY))
            return false;
    }
    return true;
}

void TutoFocusComponent::mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel)
{
    // The overlay catches the wheel over dimmed areas, so it hands the event to the scrolled
    // content or, without one, to its parent, with the position converted for the receiver.
    if (mViewport != nullptr)
        if (SmartComponent* content = mViewport->GetContentComponent())
        {
            content->mouseWheelMove(inEvent.getEventRelativeTo(content), inWheel);
            return;
        }
    if (juce::Component* parent = getParentComponent())
        parent->mouseWheelMove(inEvent.getEventRelativeTo(parent), inWheel);
}

void TutoFocusComponent::Draw(juce::Graphics& ioGraphics)
{
    const int32_t badge = Trunc(mBadgeSize);
    ioGraphics.setFont(TextFont(mBadgeSize));
    for (const TutoZone& zone : mZones)
    {
        if (zone.mId.empty() || (mPopupOpen && zone.mId != mCurrentTooltipId))
            continue;
        // A zone clipped down to the badge's height or less would be covered by it, so it goes
        // without.
        if (zone.mPlacedRect.getHeight() <= badge)
            continue;
        const juce::Rectangle<float> square(static_cast<float>(zone.mPlacedRect.getX() - 3),
                                            static_cast<float>(zone.mPlacedRect.getY() - 3), mBadgeSize, mBadgeSize);
        ioGraphics.setColour(mFocusColour);
        ioGraphics.fillRoundedRectangle(square, 4.0f);
        ioGraphics.setColour(mTextColour);
        ioGraphics.drawFittedText(zone.mId, square.toNearestInt(), juce::Justification::centred, 1);
    }
    if (!mShowTooltip)
        return;
    const auto tips = mTooltips.find(mCurrentTooltipId);
    if (tips == mTooltips.end())
        return;
    // The badge loop left the larger badge font set.
    ioGraphics.setFont(TextFont(mTooltipFontSize));
    for (const TutoTooltip& tip : tips->second)
    {
        ioGraphics.setColour(mFocusColour);
        ioGraphics.fillRoundedRectangle(tip.mScaledRect.toFloat(), 4.0f);
        ioGraphics.setColour(mTextColour);
        ioGraphics.drawFittedText(tip.mText, tip.mScaledRect, juce::Justification::centred, 5);
    }
}

void TutoFocusComponent::RenderOpenGLBeforeTexture()
{
    // The holes are the message thread's: read, and recomputed when due, only while the frame
    // holds its lock, as the cached layer is.
    if (!juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;
    // Done before anything is drawn, so the dimming and the outlines of one frame come from the
    // same pass.
    if (mNeedsUpdate)
        UpdateFocus();
    if (RenderContext* context = GetRenderContext())
        context->ApplyViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y pointing down, as in JUCE, so component coordinates
    // can be drawn unchanged.
    glOrtho(0.0, getWidth(), getHeight(), 0.0, -1.0, 1.0);
    for (const juce::Rectangle<int>& area : mDimmedArea)
        Widgets::FillRectangleGL(area.toFloat(), juce::Colour(kDimColour));
    // Drawn after the dimming so that the bands lie on top of it.
    for (const Widgets::Polyline& outline : mOutlines)
        Widgets::DrawPolylineBand(outline, mFocusColour, mFocusColour);
}
} // namespace Talvesk::JuceTalveskLib::Tutorials
