/*
 * Turns a change of the bound parameter into a timed slide between two page components.
 * UpdateViewFromModel and SetActivePage both read the page from the parameter; SetActivePage picks
 * the leaving page, the target and the direction, then starts the timer or lets a running one go
 * on. TimerTick does the moving from mStep, mShownPage and mTargetPage, which SetActivePage must
 * have set first. While a slide runs, mShownPage is the leaving page, and it takes the target's
 * index once the slide has settled.
 */
#include "jucetalvesklib/src/actions/SlidingTabbedGroup.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/EasingNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/Utils/Easing.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"
#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;
using Widgets::BlurableComponent;

std::unique_ptr<SlidingTabbedGroupControlled> SlidingTabbedGroupControlled::Create(const Node& inNode,
                                                                                   const std::string& inTitle,
                                                                                   DeclarativeUI::SShared& ioShared,
                                                                                   IClock& inClock)
{
    const Node* defaultNode = inNode.first_node("default");
    if (defaultNode == nullptr)
        THROW_EXCEPTION("SlidingTabbedGroupControlled " << inTitle << " : missing default node with its param");
    const auto parameters = DeclarativeUI::GetParametersAttributes(defaultNode, inTitle, ioShared, "param");
    // When the attribute yields a list of ids, the group binds to the first one; otherwise to the
    // single id.
    const int32_t id = parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
    auto group = std::make_unique<SlidingTabbedGroupControlled>(inTitle, ioShared.mControllerGenerator, id, inClock);
    group->InitFromXML(inNode, inTitle, ioShared);
    return group;
}

SlidingTabbedGroupControlled::SlidingTabbedGroupControlled(const std::string& inTitle,
                                                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                                           int32_t inParamId, IClock& inClock)
    : TabbedGroupControlled(inTitle, inGenerator, inParamId), mTimer([this] { TimerTick(); }, inClock)
{
}

SlidingTabbedGroupControlled::~SlidingTabbedGroupControlled()
{
    // The timer callback captures this and works on the members, so no tick may arrive once
    // destruction goes on.
    mTimer.Stop();
}

void SlidingTabbedGroupControlled::InitFromXML(const Node& inNode, const std::string& inName,
                                               DeclarativeUI::SShared& ioShared)
{
    TabbedGroupControlled::InitFromXML(inNode, inName, ioShared);
    const Node* style = ioShared.GetStyleNode(&inNode);
    // Flags are read as numbers, so any nonzero value switches them on.
    const auto flag = [&](const char* inAttribute)
    {
        return XMLUtils::GetFloatAttributeWithVariables(inAttribute, &inNode, style, 0.0f, ioShared.mDoubleConstants,
                                                        FLT_MAX) != 0.0f;
    };
    mCircular = flag("circular-order");
    mHorizontal = flag("horizontal-sliding");
    // Without the attribute mStepCount stays 1: the first tick retires the old page and the second
    // settles the new one.
    if (XMLUtils::FindAttribute("time-ms", &inNode, style) != nullptr)
    {
        mDuration = XMLUtils::GetIntAttributeWithVariables("time-ms", &inNode, style, 0, ioShared.mDoubleConstants,
                                                           INT_MAX);
        // Integer division drops the remainder: 320 ms gives 6 steps, and anything under 50 ms
        // gives 0, so the first tick already settles the slide.
        mStepCount = mDuration / kStepIntervalMs;
    }
    if (const auto* easing = XMLUtils::FindAttribute("easing", &inNode, style))
        mEasing = EasingNames::GetEasingFromName(ioShared.ExpandConstants(easing->value()));
}

void SlidingTabbedGroupControlled::onAllGUILoaded()
{
    TabbedGroupControlled::onAllGUILoaded();
    // PageComponent hands out just the front component, so a second one would never be moved or
    // hidden. Empty pages pass.
    for (const TabbedGroupPage& page : GetPages())
        if (page.mComponents.size() > 1)
            THROW_EXCEPTION("SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:"
                            << GetListenerName());
}

// Null for an index outside the pages and for a page without components; callers have to test for
// it.
SmartComponent* SlidingTabbedGroupControlled::PageComponent(int32_t inPage) const
{
    if (!IsValidIndex(inPage))
        return nullptr;
    const auto& components = GetPages()[static_cast<size_t>(inPage)].mComponents;
    return components.empty() ? nullptr : components.front();
}

void SlidingTabbedGroupControlled::UpdateViewFromModel(int32_t)
{
    SetActivePage(GetParameterIndex(), false);
}

void SlidingTabbedGroupControlled::SetActivePage(int32_t, bool)
{
    const int32_t r = GetParameterIndex();
    const bool running = mTimer.IsRunning();
    const auto n = static_cast<int32_t>(GetPageCount());
    // Already there or on the way. This still counts as the first change, so the next different
    // page slides instead of switching at once.
    if ((running && r == mTargetPage) || (!running && r == mShownPage))
    {
        mFirstChangeDone = true;
        return;
    }
    if (running)
    {
        // The interrupted slide's target becomes the leaving page, so the blur of the page that
        // was leaving has to end here; later ticks no longer reach it.
        ClearMotionBlur(PageComponent(mShownPage));
        mShownPage = mTargetPage;
    }
    mTargetPage = r;
    if (r < 0 || r >= n || mShownPage < 0 || mShownPage >= n)
        return;
    SmartComponent* a = PageComponent(mShownPage);
    if (a != nullptr)
        a->setVisible(true);
    // This also hides the target if it was visible. TimerTick shows it again after placing it, so
    // it does not appear at its old position first.
    for (int32_t p = 0; p < n; ++p)
        if (SmartComponent* other = PageComponent(p); other != nullptr && other != a && other->isVisible())
            other->setVisible(false);
    mStep = 0;
    if (mCircular)
    {
        // Steps from the shown page up to the target, wrapped into 0..n-1; adding n corrects the
        // negative remainder. With 5 pages, 0 to 4 gives d = 4 against 1 the other way, so it
        // slides forward; 4 to 0 gives 1 and slides backward. A tie counts as backward.
        const int32_t d = (((mTargetPage - mShownPage) % n) + n) % n;
        mSlideForward = d > n - d;
    }
    else
        mSlideForward = mShownPage > mTargetPage;
    // The running timer carries on, now counting from step 0 for the new pair.
    if (running)
        return;
    if (mFirstChangeDone)
    {
        mProgress = mSlideForward ? 0.0f : 1.0f;
        mTimer.Start(kStepIntervalMs);
        return;
    }
    mFirstChangeDone = true;
    const auto& pages = GetPages();
    for (int32_t p = 0; p < n; ++p)
    {
        const bool on = p == mTargetPage;
        if (SmartComponent* component = PageComponent(p))
            component->setVisible(on);
        if (ButtonBase* button = pages[static_cast<size_t>(p)].mButton)
            button->SetToggleState(on);
    }
    mShownPage = mTargetPage;
}

// The cast gives null for a null component as well as for one that cannot blur, so both are
// skipped.
void SlidingTabbedGroupControlled::SetMotionBlur(SmartComponent* inComponent, float inDelta) const
{
    if (auto* blurable = dynamic_cast<BlurableComponent*>(inComponent))
        blurable->SetMotionBlur(inDelta, mHorizontal);
}

void SlidingTabbedGroupControlled::ClearMotionBlur(SmartComponent* inComponent)
{
    if (auto* blurable = dynamic_cast<BlurableComponent*>(inComponent))
        blurable->EndBlur();
}

void SlidingTabbedGroupControlled::TimerTick()
{
    ++mStep;
    SmartComponent* a = PageComponent(mShownPage);
    if (a == nullptr)
    {
        mTimer.Stop();
        return;
    }
    SmartComponent* b = PageComponent(mTargetPage);
    const int w = a->getWidth();
    const int h = a->getHeight();
    if (mStep < mStepCount)
    {
        const float g = ComputeEasing(static_cast<float>(mStep) / static_cast<float>(mStepCount), mEasing);
        const auto fw = static_cast<float>(w);
        const auto fh = static_cast<float>(h);
        // Forward moves towards larger coordinates, backward towards smaller. With w = 200 and g =
        // 0.25, forward puts the leaving page at 50 and the arriving one at -150; backward puts
        // them at -50 and 150.
        const int x = static_cast<int>(mSlideForward ? fw * g : fw - fw * g);
        const int y = static_cast<int>(mSlideForward ? fh * g : fh - fh * g);
        if (b == nullptr)
            return;
        const float delta = std::abs(g - mProgress);
        mProgress = g;
        SetMotionBlur(a, delta);
        SetMotionBlur(b, delta);
        if (mSlideForward)
        {
            a->setTopLeftPosition(mHorizontal ? juce::Point<int>(x, 0) : juce::Point<int>(0, y));
            b->setTopLeftPosition(mHorizontal ? juce::Point<int>(x - w, 0) : juce::Point<int>(0, y - h));
        }
        else
        {
            a->setTopLeftPosition(mHorizontal ? juce::Point<int>(x - w, 0) : juce::Point<int>(0, y - h));
            b->setTopLeftPosition(mHorizontal ? juce::Point<int>(x, 0) : juce::Point<int>(0, y));
        }
        if (!a->isVisible())
            a->setVisible(true);
        if (!b->isVisible())
            b->setVisible(true);
        return;
    }
    // The leaving page is retired one tick before the slide settles: with 6 steps, ticks 1 to 5
    // move, tick 6 ends here and tick 7 finishes.
    if (mStep == mStepCount)
    {
        ClearMotionBlur(a);
        ClearMotionBlur(b);
        EmitSwitchVisible(mShownPage);
        EmitChangeFinishedForComponent(mShownPage);
        a->setVisible(false);
        return;
    }
    // Stopped before the final signal, so a page change made in response to it starts a new slide
    // rather than interrupting this one.
    mTimer.Stop();
    if (b != nullptr)
    {
        // The last moving step stops short of the end, at 5/6 of the time for 6 steps, so the page
        // is put exactly at the origin with its size kept.
        b->setBounds(0, 0, b->getWidth(), b->getHeight());
        // Without intermediate steps (one step, or a duration under one step) the arriving page
        // was never shown, and the leaving one not hidden.
        if (a != b)
            a->setVisible(false);
        b->setVisible(true);
        b->repaint();
        mShownPage = mTargetPage;
    }
    EmitChangeFinished();
}
} // namespace Talvesk::JuceTalveskLib
