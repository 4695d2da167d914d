/*
 * Scrolls a time ruler while a point is dragged near its visible edge, and reports the furthest
 * last point among several editors. For the scroll, a drag event starts a timer, and each tick
 * first replays the previous ruler step into the point, then measures and applies a new one. mStep
 * carries that movement from one tick to the next, and mInTick keeps a drag raised by the replay
 * from starting another tick. Both classes listen to components they do not own and drop their
 * pointers in OnDeleted.
 */
#include "jucetalvesklib/src/actions/MouseBoundsScroll.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "constants/BlockGroupVocabulary.h"
#include "jucetalvesklib/src/widgets/TimeRuler.h"
#include "jucetalvesklib/src/widgets/curves/IMouseBoundsScrollComp.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;
using Widgets::DraggablePoint;
using Widgets::IMouseBoundsScrollComp;
using Widgets::TimeRuler;

std::unique_ptr<MouseBoundsScroll> MouseBoundsScroll::Create(const Node& inNode, const std::string& inTitle,
                                                             DeclarativeUI::SShared& ioShared, IClock& inClock)
{
    const std::string draggedName = ioShared.GetRequiredAttribute(
        BlockGroupVocabulary::kDraggedCompAttributeName, &inNode, nullptr, {});
    const auto dragged = ioShared.mComponents.find(draggedName);
    if (dragged == ioShared.mComponents.end() || dragged->second == nullptr)
        THROW_EXCEPTION("Dragged Comp " << draggedName << " not found for MouseBoundsScroll " << inTitle);
    // The constructor makes the same test, but here the message can give the name used in the
    // node.
    if (dynamic_cast<IMouseBoundsScrollComp*>(dragged->second) == nullptr)
        THROW_EXCEPTION("Dragged Comp " << draggedName << " is not a IMouseDragAutoComp ");
    const std::string rulerName = ioShared.GetRequiredAttribute(
        BlockGroupVocabulary::kTimeRulerAttributeName, &inNode, nullptr, {});
    const auto ruler = ioShared.mComponents.find(rulerName);
    if (ruler == ioShared.mComponents.end() || ruler->second == nullptr)
        THROW_EXCEPTION("TimeRuler " << rulerName << " not found for MouseBoundsScroll " << inTitle);
    auto* timeRuler = dynamic_cast<TimeRuler*>(ruler->second);
    if (timeRuler == nullptr)
        THROW_EXCEPTION("TimerRuler " << rulerName << " is not a TimeRuler ");
    return std::make_unique<MouseBoundsScroll>(inTitle, timeRuler, dragged->second, inClock);
}

MouseBoundsScroll::MouseBoundsScroll(const std::string& inTitle, TimeRuler* inRuler, SmartComponent* inDragged,
                                     IClock& inClock)
    : ISmartComponentListener(inTitle), mRuler(inRuler), mDragged(inDragged), mTimer([this] { TimerTick(); }, inClock)
{
    if (inDragged == nullptr)
        THROW_EXCEPTION("Dragged Comp  is NULL ");
    if (inRuler == nullptr)
        THROW_EXCEPTION("TimeRuler is NULL " << inTitle);
    mScrollComp = dynamic_cast<IMouseBoundsScrollComp*>(inDragged);
    if (mScrollComp == nullptr)
        THROW_EXCEPTION("Dragged Comp " << inDragged->getName() << " is not a IMouseDragAutoComp ");
    // Registered last, so a constructor that throws leaves no listener behind.
    mDragged->AddListener(this);
}

MouseBoundsScroll::~MouseBoundsScroll()
{
    mTimer.Stop();
    // Null once OnDeleted has run, in which case there is no component left to unregister from.
    if (mDragged != nullptr)
        mDragged->RemoveListener(this);
}

int32_t MouseBoundsScroll::ComputeStep() const
{
    // The SafePointer yields null after the ruler is deleted, which ends the scrolling with a step
    // of 0.
    const TimeRuler* ruler = mRuler.getComponent();
    if (ruler == nullptr || mScrollComp == nullptr)
        return 0;
    const DraggablePoint* point = mScrollComp->GetPoint(mScrollComp->GetDraggedIndex());
    const int32_t half = point != nullptr ? static_cast<int32_t>(point->GetDiameter() * 0.5f) : 0;
    const int32_t visible = ruler->GetVisibleWidth();
    // The dragged x is relative to the ruler; adding the ruler's own x, 0 or negative when
    // scrolled, gives the position in the visible area.
    const int32_t p = mScrollComp->GetDraggedX() + ruler->getX();
    // With 400 visible, a ruler 1000 wide at x -100 and a point of diameter 10 dragged to 510, p
    // is 410. That is past 395, so d is -15 and the ruler goes to -115. From x -590 the same
    // overshoot is cut to -10, which stops the ruler at -600.
    int32_t d = 0;
    if (p < half)
        d = half - p;
    else if (p > visible - half)
        d = (visible - half) - p;
    // The ruler's x stays within [visible - width, 0].
    if (d > -ruler->getX())
        d = -ruler->getX();
    else if (visible - d - ruler->getX() > ruler->getWidth())
        d = visible - ruler->getWidth() - ruler->getX();
    return d;
}

void MouseBoundsScroll::TimerTick()
{
    TimeRuler* ruler = mRuler.getComponent();
    if (mDragged == nullptr || mScrollComp == nullptr || ruler == nullptr)
        return;
    // Set after the early return, so the flag cannot stay true when a tick has nothing to work on.
    mInTick = true;
    if (mStep != 0 && mScrollComp->GetDraggedIndex() != -1 && mScrollComp->GetLastDragEvent() != nullptr)
        if (DraggablePoint* point = mScrollComp->GetPoint(mScrollComp->GetDraggedIndex()))
        {
            // The ruler already moved by mStep, so the start centre shifts the opposite way: a
            // step of -15 adds 15, and the replayed event puts the point back under the pointer.
            point->SetDragStartCentreX(point->GetDragStartCentre().x - mStep);
            // A copy: the replayed drag may store a new event in its place.
            const juce::MouseEvent event = *mScrollComp->GetLastDragEvent();
            point->mouseDrag(event);
        }
    // Measured after the replay, so it sees the point where the last step has carried it. The
    // value is kept for the next tick.
    mStep = ComputeStep();
    if (mStep != 0)
    {
        const int32_t visible = ruler->GetVisibleWidth();
        ruler->setBounds(std::max(visible - ruler->getWidth(), std::min(ruler->getX() + mStep, 0)), ruler->getY(),
                         ruler->getWidth(), ruler->getHeight());
        // The offset changes by the same signed step as the ruler's x.
        ruler->SetScrollOffset(ruler->GetScrollOffset() + mStep);
    }
    mInTick = false;
}

void MouseBoundsScroll::OnMouseDrag(SmartComponent&, const juce::MouseEvent&)
{
    if (mDragged == nullptr || mRuler.getComponent() == nullptr)
        return;
    if (mTimer.IsRunning())
    {
        // While the timer runs, a real drag event ticks at once, so moving the mouse adds steps
        // between the timed ones.
        if (!mInTick)
            TimerTick();
        return;
    }
    // The tick leaves the step it moved the ruler by, which the timer's next tick replays into
    // the point; measured again after the move it would be 0 and the scroll would stop.
    if (!mInTick)
        TimerTick();
    else
        mStep = ComputeStep();
    // Started even when the step is 0. It runs until the mouse is released or the component is
    // deleted, so a pointer held still at the edge keeps scrolling.
    mTimer.Start(kTickMs);
}

void MouseBoundsScroll::OnMouseUp(SmartComponent&, const juce::MouseEvent&)
{
    mTimer.Stop();
}

void MouseBoundsScroll::OnDeleted(SmartComponent& inComponent)
{
    if (&inComponent != mDragged)
        return;
    mDragged = nullptr;
    // Points to the same object through another interface, so it has to be cleared together with
    // mDragged.
    mScrollComp = nullptr;
    // Nothing is left to scroll for.
    mTimer.Stop();
}

// ---- automatic zoom ------------------------------------------------------------------------------

std::unique_ptr<MultiEnvAutoZoom> MultiEnvAutoZoom::Create(const Node& inNode, const std::string& inTitle,
                                                           DeclarativeUI::SShared& ioShared)
{
    // If a later child throws, destroying this object unregisters it from the owners added so far.
    // A node without children gives a zoom that reports 0.
    auto zoom = std::make_unique<MultiEnvAutoZoom>(inTitle);
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Built with its length because rapidxml strings need not end in a zero.
        const std::string element(child->name(), child->name_size());
        const auto* name = child->first_attribute("name");
        if (element != BlockGroupVocabulary::kCompName || name == nullptr)
            THROW_EXCEPTION("[MultiEnvAutoZoom] Unknown node " << element << ", or missing name attribute");
        const std::string componentName(name->value(), name->value_size());
        const auto found = ioShared.mComponents.find(componentName);
        if (found == ioShared.mComponents.end() || found->second == nullptr)
            THROW_EXCEPTION("The component " << componentName << " has not been found.");
        if (dynamic_cast<DraggablePoint::Owner*>(found->second) == nullptr)
            THROW_EXCEPTION("[MultiEnvAutoZoom] Node " << element << " is not a DraggablePoint::Owner");
        zoom->AddOwner(*found->second);
    }
    return zoom;
}

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& inTitle) : ISmartComponentListener(inTitle)
{
    // Registered by name; both the signal's address and the slot's captured pointer refer to this
    // object.
    RegisterSignal(BlockGroupVocabulary::kSendLastPtPositionSignalName, &mSendLastPtPosition);
    RegisterSlot<void()>(BlockGroupVocabulary::kLastPtPositionAskedSlotName,
                         [this] { LastPtPositionAsked(); });
}

MultiEnvAutoZoom::~MultiEnvAutoZoom()
{
    for (SmartComponent* owner : mOwners)
        owner->RemoveListener(this);
}

void MultiEnvAutoZoom::AddOwner(SmartComponent& ioComponent)
{
    // A component named twice is stored and listened to once, which matches the single
    // RemoveListener in the destructor.
    if (std::find(mOwners.begin(), mOwners.end(), &ioComponent) != mOwners.end())
        return;
    mOwners.push_back(&ioComponent);
    ioComponent.AddListener(this);
}

void MultiEnvAutoZoom::OnDeleted(SmartComponent& inComponent)
{
    // Removes the pointer before the destructor or the next request could use it.
    std::erase(mOwners, &inComponent);
}

void MultiEnvAutoZoom::LastPtPositionAsked()
{
    // Ratios of 0.4 and 0.75 emit 0.75. Starting from 0 also gives 0 when no owner is left.
    float largest = 0.0f;
    for (SmartComponent* owner : mOwners)
        if (auto* points = dynamic_cast<DraggablePoint::Owner*>(owner))
            largest = std::max(largest, points->GetLastPointRatio());
    mSendLastPtPosition(static_cast<double>(largest));
}
} // namespace Talvesk::JuceTalveskLib
