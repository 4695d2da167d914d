/*
 * Re-stacks the items of a layout and slides them to their new places. ResizeLayout hands the
 * layout's size to Stack, which works out a running offset per item and passes it to
 * SetItemBounds; that either jumps the item or queues a MoveTask and restarts the timer. From then
 * on Tick drives Advance over the queued tasks until they are all marked finished, then clears the
 * queue and applies the requested visibility. A shrink of the layout component waits in
 * mPendingWidth and mPendingHeight until Advance ends a task.
 */
#include "jucetalvesklib/src/actions/AnimatedLayout.h"

#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/AnimationVocabulary.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// Moves toward inTo without passing it.
int32_t Towards(int32_t inFrom, int32_t inTo, double inProgress)
{
    // The clamp matters because a late tick gives a progress above 1. From 100 to 40, progress
    // 0.25 gives 85, while 1.1 gives 34, which is held at 40.
    const auto value = static_cast<int32_t>(std::trunc(inFrom + (inTo - inFrom) * inProgress));
    return inTo >= inFrom ? std::min(value, inTo) : std::max(value, inTo);
}
} // namespace

std::unique_ptr<AnimatedLayout> AnimatedLayout::Create(const Node& inNode, const std::string& inTitle,
                                                       DeclarativeUI::SShared& ioShared)
{
    // The layout has to hold its items before the second walk, which finds them by component name.
    auto layout = std::make_unique<AnimatedLayout>(inTitle, GetLayoutAttribute(inNode, ioShared));
    ReadItemNodes(*layout, inNode, "[LAYOUT] ", {});
    return layout;
}

// Duration and step count belong to the whole layout, so the last node that matches an item wins:
// 300 and 10 followed by 500 and 20 leaves 500 and 20 for all moves. A node lacking the title, the
// time or the step count, or naming no item, is passed over without calling inEach.
void AnimatedLayout::ReadItemNodes(AnimatedLayout& ioLayout, const Node& inNode, const char* inPrefix,
                                   const std::function<void(const Node&, SmartComponent&)>& inEach)
{
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comments between the elements are tolerated; an unknown element is an error.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string element(child->name(), child->name_size());
        if (element != "smartcomponent")
            THROW_EXCEPTION(inPrefix << "Unknown node " << element);
        const auto* title = child->first_attribute("title");
        const auto* time = child->first_attribute(
            AnimationVocabulary::kComponentAnimatorTimeMsAttributeName.data(),
            AnimationVocabulary::kComponentAnimatorTimeMsAttributeName.size());
        const auto* steps = child->first_attribute(
            AnimationVocabulary::kComponentAnimatorNbStepAttributeName.data(),
            AnimationVocabulary::kComponentAnimatorNbStepAttributeName.size());
        if (title == nullptr || time == nullptr || steps == nullptr)
            continue;
        const std::string name(title->value(), title->value_size());
        SmartComponent* component = nullptr;
        for (LayoutItem& item : ioLayout.Items())
            if (SmartComponent* c = item.mComponent.getComponent(); c != nullptr && c->getName().toStdString() == name)
            {
                component = c;
                break;
            }
        if (component == nullptr)
            continue;
        const int32_t duration = Widgets::LeadingDecimal(time->value());
        const int32_t count = Widgets::LeadingDecimal(steps->value());
        // Both divide: the progress by the duration, the tick period by the step count.
        if (duration <= 0 || count <= 0)
            THROW_EXCEPTION(inPrefix << name << ": time-ms and nb-step must be greater than 0");
        ioLayout.mDuration = duration;
        ioLayout.mStepCount = count;
        if (inEach)
            inEach(*child, *component);
    }
}

AnimatedLayout::AnimatedLayout(const std::string& inTitle, const LayoutAttributes& inAttributes)
    : Layout(inTitle, inAttributes), mTimer(std::make_unique<ClockTimer>([this] { Tick(); }))
{
}

// The timer's callback holds a bare this, so it must not fire once destruction has begun.
AnimatedLayout::~AnimatedLayout()
{
    mTimer->Stop();
}

// The replacement timer is not started here, and last tick times already stored in tasks come from
// the old clock.
void AnimatedLayout::SetClock(IClock& inClock)
{
    mTimer->Stop();
    mTimer = std::make_unique<ClockTimer>([this] { Tick(); }, inClock);
}

// Milliseconds become whole nanoseconds, so 12.5 ms is 12500000.
int64_t AnimatedLayout::Now() const
{
    return static_cast<int64_t>(std::llround(mTimer->GetClock().GetMilliseconds() * 1.0e6));
}

// Matches by name rather than by address, so the first of several items with the same name is
// returned; -1 means no item matches.
int32_t AnimatedLayout::ItemIndexOf(const SmartComponent& inComponent)
{
    const std::vector<LayoutItem>& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (const SmartComponent* c = items[i].mComponent.getComponent(); c != nullptr && c->getName() == inComponent.getName())
            return static_cast<int32_t>(i);
    return -1;
}

// The restart with a delay of 0 asks for a tick as soon as possible, even if the timer was waiting
// out a longer interval for earlier moves.
void AnimatedLayout::StartTicking()
{
    mTimer->Stop();
    mTimer->Start(0);
}

// True lets the caller change the visibility itself. With a tabbed group the one refusal is hiding
// a component that is still visible.
bool AnimatedLayout::CanChangeVisibility(SmartComponent& inComponent, bool inVisible)
{
    if (!ListensToComponents())
        return true;
    if (!HasTabbedGroup())
    {
        ResizeLayout(&inComponent);
        return true;
    }
    // Carried out once the current moves end.
    return inVisible || !inComponent.isVisible();
}

// Works along one axis: x for a horizontal layout, y otherwise, with the other coordinate kept
// from the component. The first walk records child bounds, then the layout is sized, then the
// second walk places the items. Visible widths 40 and 50 around a hidden 30 go to 0, 40 and 40:
// the hidden item gets a position but takes no room.
void AnimatedLayout::Stack(int inWidth, int inHeight,
                           const std::function<void(SmartComponent&, int, int, int, int)>& inMove)
{
    SmartComponent& layout = *GetLayoutComponent();
    const bool horizontal = IsHorizontal();
    layout.SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(inWidth), static_cast<float>(inHeight)));
    int offset = 0;
    for (LayoutItem& item : Items())
        if (SmartComponent* c = item.mComponent.getComponent())
        {
            if (horizontal)
                layout.SetChildBounds(c, offset, c->getY(), c->getWidth(), c->getHeight());
            else
                layout.SetChildBounds(c, c->getX(), offset, c->getWidth(), c->getHeight());
            if (c->GetRequestedVisible() && c->getName() == "toolbarfile")
                offset += horizontal ? c->getWidth() : c->getHeight();
        }
    // Sizing comes before the moves, so a layout that grows already has room for the items sliding
    // into it.
    if (horizontal)
        SetLayoutComponentSize(inWidth, layout.getHeight());
    else
        SetLayoutComponentSize(layout.getWidth(), inHeight);
    int running = 0;
    for (size_t i = 0; i < Items().size(); ++i)
    {
        SmartComponent* c = Items()[i].mComponent.getComponent();
        if (c == nullptr)
            continue;
        if (horizontal)
            inMove(*c, running, c->getY(), c->getWidth(), c->getHeight());
        else
            inMove(*c, c->getX(), running, c->getWidth(), c->getHeight());
        if (c->GetRequestedVisible())
        {
            running += horizontal ? c->getWidth() : c->getHeight();
            TLOG("gui", eLogError,
                 (horizontal ? "update width of layout " : "update height of layout ")
                     << running << " by adding component " << c->getName());
        }
    }
}

// The argument is ignored because one changed item shifts those after it. The size along the
// stacking axis comes from the layout's own figures, the other from the component as it stands.
void AnimatedLayout::ResizeLayout(SmartComponent*)
{
    SmartComponent* layout = GetLayoutComponent();
    if (layout == nullptr)
        return;
    const int w = IsHorizontal() ? GetLayoutWidth() : layout->getWidth();
    const int h = IsHorizontal() ? layout->getHeight() : GetLayoutHeight();
    Stack(w, h, [this](SmartComponent& ioC, int inX, int inY, int inW, int inH) { SetItemBounds(ioC, inX, inY, inW, inH); });
}

void AnimatedLayout::SetItemBounds(SmartComponent& ioComponent, int inX, int inY, int inWidth, int inHeight)
{
    const juce::Rectangle<int> target(inX, inY, inWidth, inHeight);
    if (ioComponent.getBounds() == target)
        return;
    const int32_t index = ItemIndexOf(ioComponent);
    // The first item, an unknown one, a hidden one, and any item during initialisation jump
    // straight to the target; the others slide.
    if (index <= 0 || !ioComponent.isVisible() || mInitialising)
    {
        ioComponent.setBounds(target);
        return;
    }
    // The size changes at once and only the position is animated. setSize keeps the top-left
    // corner, so the coordinates read next are still the starting point.
    ioComponent.setSize(inWidth, inHeight);
    MoveTask task;
    task.mFromX = ioComponent.getX();
    task.mFromY = ioComponent.getY();
    task.mToX = inX;
    task.mToY = inY;
    task.mItemIndex = index;
    mTasks.push_back(task);
    StartTicking();
}

// A reduction on either axis postpones both values: going from 300x40 to 200x40 stores 200 and 40
// and leaves the component alone, so items still sliding are not cut off. A later reduction
// overwrites the stored pair.
void AnimatedLayout::SetLayoutComponentSize(int inWidth, int inHeight)
{
    SmartComponent* layout = GetLayoutComponent();
    if (layout == nullptr)
        return;
    if (!mInitialising && (inWidth < layout->getWidth() || inHeight < layout->getHeight()))
    {
        mPendingWidth = inWidth;
        mPendingHeight = inHeight;
        return;
    }
    layout->setBounds(layout->getX(), layout->getY(), inWidth, inHeight);
}

void AnimatedLayout::Tick()
{
    if (mTasks.empty())
        return;
    const int64_t now = Now();
    bool finished = true;
    // Indexes: a pending size applied by a task re-stacks the layout, which may add tasks.
    for (size_t i = 0; i < mTasks.size(); ++i)
    {
        if (mTasks[i].mTickCount == -1)
            continue;
        // Starting from the present makes the first tick add no elapsed time, so the wait before
        // it does not count as movement.
        if (mTasks[i].mLastTickTime < 0)
            mTasks[i].mLastTickTime = now;
        Advance(mTasks[i], now);
    }
    // Scanned again after the loop, since tasks may have been appended while it ran.
    for (const MoveTask& task : mTasks)
        if (task.mTickCount != -1)
            finished = false;
    if (!finished)
    {
        // With the defaults this is 500 / 10, a tick every 50 ms. The period sets how often
        // positions are refreshed, not how long a move lasts.
        if (!mTimer->IsRunning())
            mTimer->Start(mDuration / mStepCount);
        return;
    }
    // Finished tasks stay in the vector until all are done, so nothing is erased while Tick walks
    // it.
    mTasks.clear();
    mTimer->Stop();
    // Hiding waits until here, so an item can stay on screen while the others move. The qualified
    // call runs juce::Component's own setVisible rather than an override.
    for (LayoutItem& item : Items())
        if (SmartComponent* c = item.mComponent.getComponent())
            c->juce::Component::setVisible(c->GetRequestedVisible());
}

// The tick count of -1 is what Tick tests; the task itself stays in the queue.
void AnimatedLayout::Finish(MoveTask& ioTask)
{
    ioTask.mFromX = ioTask.mFromY = ioTask.mToX = ioTask.mToY = -1;
    ioTask.mTickCount = -1;
    ioTask.mItemIndex = -1;
    ioTask.mElapsed = 0.0;
}

void AnimatedLayout::Advance(MoveTask& ioTask, int64_t inNow)
{
    // A task with no distance to cover ends without touching its component.
    if (ioTask.mFromX == ioTask.mToX && ioTask.mFromY == ioTask.mToY)
    {
        Finish(ioTask);
        return;
    }
    ioTask.mElapsed += static_cast<double>((inNow - ioTask.mLastTickTime) / 1000000);
    ioTask.mLastTickTime = inNow;
    const double progress = ioTask.mElapsed / mDuration;
    // Positions are computed from the starting point, not the current one, so rounding does not
    // build up. From 200 to 100 over 500 ms, 250 ms elapsed gives 150.
    const int32_t x = Towards(ioTask.mFromX, ioTask.mToX, progress);
    const int32_t y = Towards(ioTask.mFromY, ioTask.mToY, progress);
    // The task stores an index, so both the range and the component are checked again: the item
    // may have gone since the move was queued.
    SmartComponent* c = ioTask.mItemIndex >= 0 && static_cast<size_t>(ioTask.mItemIndex) < Items().size()
                            ? Items()[static_cast<size_t>(ioTask.mItemIndex)].mComponent.getComponent()
                            : nullptr;
    if (c == nullptr)
    {
        Finish(ioTask);
        return;
    }
    c->setBounds(x, y, c->getWidth(), c->getHeight());
    c->repaint();
    // At exactly the duration the item is already at its target, but the task ends on a later
    // tick, once the elapsed time exceeds it.
    if (ioTask.mElapsed <= mDuration)
    {
        ++ioTask.mTickCount;
        return;
    }
    // Finishing must precede the resize below: that may append to mTasks, reallocate it and leave
    // ioTask dangling.
    Finish(ioTask);
    if (mPendingWidth != -1 && mPendingHeight != -1)
    {
        const int w = mPendingWidth;
        const int h = mPendingHeight;
        // Cleared before setBounds, because the resize can re-enter SetLayoutComponentSize and
        // store a new pending pair that clearing afterwards would lose.
        mPendingWidth = mPendingHeight = -1;
        if (SmartComponent* layout = GetLayoutComponent())
            layout->setBounds(layout->getX(), layout->getY(), w, h);
    }
}
} // namespace Talvesk::JuceTalveskLib
