/*
 * Moves components through lists of timed steps by giving them transforms, forward or backward.
 * Create reads the steps from XML into a Setup, and the constructor attaches the object to the
 * root, the components, the signals and the slots. Play, called by a slot or by a change of the
 * position parameter, starts an entry in mRunning for the components and ticks once; the timer
 * then repeats Tick, which eases each entry and lets NextStep move on until none runs.
 * mCurrentSteps remembers the last step of each component, so that OnResized can place it again.
 */
#include "jucetalvesklib/src/actions/MultiStepComponentAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/AnimationVocabulary.h"
#include "constants/EasingNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Utils/Easing.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
using Node = rapidxml::xml_node<char>;

// A missing attribute counts as 0. Otherwise string constants are expanded in the text first and
// the result is evaluated with the numeric constants; an infinite or NaN value throws instead of
// reaching the geometry.
double Expression(const Node& inNode, std::string_view inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = inNode.first_attribute(inName.data(), inName.size());
    if (attribute == nullptr)
        return 0.0;
    const double value =
        ArithmeticExpression::Evaluate(ioShared.ExpandConstants(attribute->value()), ioShared.mDoubleConstants);
    if (!std::isfinite(value))
        THROW_EXCEPTION("[MultipleStepComponentAnimator] attribute " << inName << " is not a number");
    return value;
}

bool AnimatorFlag(const Node& inNode, std::string_view inName, bool inDefault)
{
    const auto* attribute = inNode.first_attribute(inName.data(), inName.size());
    return attribute == nullptr ? inDefault : xml_tools::GetBoolAttribute(attribute, inNode.name());
}

AnimationStep ReadStep(const Node& inStep, double inDuration, DeclarativeUI::SShared& ioShared)
{
    AnimationStep step;
    step.mDuration = inDuration;
    if (const auto* easing = inStep.first_attribute(
            AnimationVocabulary::kMultipleStepComponentAnimatorEasingAttributeName.data(),
            AnimationVocabulary::kMultipleStepComponentAnimatorEasingAttributeName.size()))
        step.mEasing = EasingNames::GetEasingFromName(easing->value());
    // Read as an expression, where any value but 0 switches it on, unlike the boolean flags
    // further down.
    step.mNoStart = Expression(inStep, AnimationVocabulary::kNoStartAttributeName, ioShared) != 0.0;
    // The rectangles are kept as fractions of the root's size and turned into pixels by Scaled
    // only when used, so the steps stay valid when the root is resized.
    step.mInitial = {
        Expression(inStep,
                   AnimationVocabulary::kMultipleStepComponentAnimatorInitialPosXAttributeName,
                   ioShared),
        Expression(inStep,
                   AnimationVocabulary::kMultipleStepComponentAnimatorInitialPosYAttributeName,
                   ioShared),
        Expression(inStep, AnimationVocabulary::kInitialWidthAttributeName, ioShared),
        Expression(inStep, AnimationVocabulary::kInitialHeightAttributeName, ioShared)};
    step.mFinal = {
        Expression(inStep,
                   AnimationVocabulary::kMultipleStepComponentAnimatorFinalPosXAttributeName,
                   ioShared),
        Expression(inStep,
                   AnimationVocabulary::kMultipleStepComponentAnimatorFinalPosYAttributeName,
                   ioShared),
        Expression(inStep, AnimationVocabulary::kFinalWidthAttributeName, ioShared),
        Expression(inStep, AnimationVocabulary::kFinalHeightAttributeName, ioShared)};
    step.mToFront = AnimatorFlag(inStep, AnimationVocabulary::kToFrontAttributeName, false);
    step.mDrawAsImage = AnimatorFlag(
        inStep, AnimationVocabulary::kMultipleStepComponentAnimatorDrawAsImageAttributeName, true);
    return step;
}

// Moves toward inTo without passing it.
double Towards(double inFrom, double inTo, double inEased)
{
    // Easing above 1 is cut off at the target: from 10 to 20 with 1.2 the value 22 becomes 20, and
    // from 20 to 10 the value 8 becomes 10. Easing below 0 is not cut, so -0.1 on the way from 10
    // to 20 gives 9.
    const double value = inEased * (inTo - inFrom) + inFrom;
    return inTo >= inFrom ? std::min(value, inTo) : std::max(value, inTo);
}
} // namespace

std::unique_ptr<MultipleStepComponentAnimator> MultipleStepComponentAnimator::Create(const Node& inNode,
                                                                                     const std::string& inTitle,
                                                                                     DeclarativeUI::SShared& ioShared)
{
    Setup setup;
    // The shared root component is the default; a "component" attribute replaces it. An entry
    // found with a null component is caught by the null test that follows.
    setup.mRoot = ioShared.mRootComponent;
    if (const auto* root = inNode.first_attribute("component"))
    {
        const std::string name = ioShared.ExpandConstants(root->value());
        const auto found = ioShared.mComponents.find(name);
        if (found == ioShared.mComponents.end())
            THROW_EXCEPTION("The Animator root component " << name << " has not been found.");
        setup.mRoot = found->second;
    }
    if (setup.mRoot == nullptr)
        THROW_EXCEPTION("The Animator root component  has not been found.");
    const auto params = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> ids = params.mIds;
    // A single parameter takes the disable role, and -1 means that there is none. With a list of
    // parameters the roles are left for the constructor to settle from the controllers' names.
    if (ids.empty())
    {
        setup.mDisableId = params.mId;
        if (params.mId != -1)
            ids.push_back(params.mId);
    }
    else
        setup.mRolesByName = true;
    if (const auto* oneWay = XMLUtils::FindAttribute(AnimationVocabulary::kIsOneWayAttributeName,
                                                     &inNode, ioShared.GetStyleNode(&inNode)))
        setup.mOneWay =
            xml_tools::GetBoolAttribute(oneWay, inNode.name(), ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants));

    for (const Node* child = inNode.first_node("smartcomponent"); child != nullptr;
         child = child->next_sibling("smartcomponent"))
    {
        const std::string title = ioShared.GetRequiredAttribute("title", child, nullptr, {});
        const auto found = ioShared.mComponents.find(title);
        if (found == ioShared.mComponents.end() || found->second == nullptr)
            THROW_EXCEPTION("[MultipleStepComponentAnimator] Unknown component " << title);
        SmartComponent* component = found->second;
        if (child->first_attribute(AnimationVocabulary::kInitStepAttributeName.data(),
                                   AnimationVocabulary::kInitStepAttributeName.size()) != nullptr)
            setup.mInitialSteps[component] = XMLUtils::GetOptionalSizeAttribute(
                AnimationVocabulary::kInitStepAttributeName, child, nullptr, 0,
                ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants),
                std::numeric_limits<uint32_t>::max());
        // Steps collect per component, so a second node with the same title appends to the list of
        // the first.
        std::vector<AnimationStep>& steps = setup.mSteps[component];
        // A step without a time attribute is skipped. Time text that is not a number reads as 0,
        // which makes a step that is finished at its first tick.
        for (const Node* step = child->first_node("step"); step != nullptr; step = step->next_sibling("step"))
            if (const auto* time = step->first_attribute(
                    AnimationVocabulary::kMultipleStepComponentAnimatorTimeMsAttributeName.data(),
                    AnimationVocabulary::kMultipleStepComponentAnimatorTimeMsAttributeName.size()))
                steps.push_back(ReadStep(*step, std::strtod(time->value(), nullptr), ioShared));
        // The subscript above has created an entry even if no step was read. Removing it keeps the
        // lists in mSteps non-empty, which StartComponent and NextStep rely on when they call
        // steps.front().
        if (steps.empty())
            setup.mSteps.erase(component);
    }
    return std::make_unique<MultipleStepComponentAnimator>(inTitle, std::move(setup), ioShared.mControllerGenerator,
                                                           ids);
}

MultipleStepComponentAnimator::MultipleStepComponentAnimator(const std::string& inTitle, Setup inSetup,
                                                             DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                                             const std::vector<int32_t>& inIds, IClock& inClock)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inIds, nullptr), mRoot(inSetup.mRoot),
      mDisableId(inSetup.mDisableId), mPositionId(inSetup.mPositionId), mOneWay(inSetup.mOneWay),
      mSteps(std::move(inSetup.mSteps)), mInitialSteps(std::move(inSetup.mInitialSteps)),
      mTimer(std::make_unique<ClockTimer>([this] { Tick(); }, inClock))
{
    if (inSetup.mRolesByName)
        for (const int32_t id : inIds)
            if (const DeclarativeUI::IParameterController* controller = FindParamController(id))
            {
                // "Disable" is tested first, so a name holding both words takes that role. When
                // several parameters match one role, the last in the list wins.
                if (controller->GetName().find("Disable") != std::string::npos)
                    mDisableId = id;
                else if (controller->GetName().find("Position") != std::string::npos)
                    mPositionId = id;
            }
    RegisterSignal(AnimationVocabulary::kMscompanimIsrunningSignalName, &mIsRunningSignal);
    RegisterSignal(AnimationVocabulary::kMscompanimEndedSignalName, &mEndedSignal);
    RegisterSignal(AnimationVocabulary::kMscompanimDirectionSignalName, &mDirectionSignal);
    // Negative values play backward.
    RegisterSlot<void(int)>(AnimationVocabulary::kMultipleStepComponentAnimatorAnimateSlotName,
                            [this](int inValue) { Play(std::clamp(inValue, 0, 1)); });
    RegisterSlot<void()>(AnimationVocabulary::kAnimateVoidSlotName, [this] { Play(1); });
    RegisterSlot<void()>(AnimationVocabulary::kInteruptVoidSlotName, [this] { Interrupt(); });
    if (SmartComponent* root = mRoot.getComponent())
        root->AddListener(this);
    // The root may be animated too; it is skipped here because it has just been given this
    // listener.
    for (auto& [component, steps] : mSteps)
        if (component != mRoot.getComponent())
            component->AddListener(this);
}

MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    // The timer's callback holds this object's address, so it is stopped before anything else is
    // taken down.
    mTimer->Stop();
    if (SmartComponent* root = mRoot.getComponent())
        root->RemoveListener(this);
    for (auto& [component, steps] : mSteps)
        component->RemoveListener(this);
}

void MultipleStepComponentAnimator::SetClock(IClock& inClock)
{
    // The new timer is not started here, so an animation under way stands still until Play ticks
    // again.
    mTimer->Stop();
    mTimer = std::make_unique<ClockTimer>([this] { Tick(); }, inClock);
}

int64_t MultipleStepComponentAnimator::Now() const
{
    // Milliseconds become whole nanoseconds: 12.5 ms gives 12500000.
    return static_cast<int64_t>(std::llround(mTimer->GetClock().GetMilliseconds() * 1.0e6));
}

int32_t MultipleStepComponentAnimator::GetCurrentStep(SmartComponent* inComponent) const
{
    const auto found = mCurrentSteps.find(inComponent);
    return found == mCurrentSteps.end() ? -1 : found->second;
}

// Turns fractions into pixels: {0.25, 0.5, 0.5, 0.5} in a root of 800 by 600 gives {200, 300, 400,
// 300}. Without a root the result is all zero.
juce::Rectangle<double> MultipleStepComponentAnimator::Scaled(const juce::Rectangle<double>& inFraction) const
{
    const SmartComponent* root = mRoot.getComponent();
    const double w = root != nullptr ? root->getWidth() : 0.0;
    const double h = root != nullptr ? root->getHeight() : 0.0;
    return {inFraction.getX() * w, inFraction.getY() * h, inFraction.getWidth() * w, inFraction.getHeight() * h};
}

void MultipleStepComponentAnimator::ShowAt(SmartComponent& ioComponent, const juce::Rectangle<double>& inRectangle)
{
    // A component of no size cannot be scaled: it is only moved.
    const double sx = ioComponent.getWidth() > 0 ? inRectangle.getWidth() / ioComponent.getWidth() : 1.0;
    const double sy = ioComponent.getHeight() > 0 ? inRectangle.getHeight() / ioComponent.getHeight() : 1.0;
    const double bx = ioComponent.getX();
    const double by = ioComponent.getY();
    // The bounds stay as they are and the transform maps them onto the rectangle. The scale also
    // moves the origin, so the shift takes sx * bx off: a component at x 10 with width 100, shown
    // at x 50 with width 200, gets scale 2 and shift 50 - 20 = 30, which maps 10 to 50 and 110 to
    // 250.
    ioComponent.setTransform(juce::AffineTransform(static_cast<float>(sx), 0.0f,
                                                   static_cast<float>(inRectangle.getX() - sx * bx), 0.0f,
                                                   static_cast<float>(sy),
                                                   static_cast<float>(inRectangle.getY() - sy * by)));
}

// The direction signal goes out after the components are set up and before the first running
// signal. Tick is called directly, so the first frame does not wait for the timer.
void MultipleStepComponentAnimator::Play(int32_t inDirection)
{
    mPositionState = inDirection > 0 ? 1 : 0;
    mTimer->Stop();
    for (auto& [component, steps] : mSteps)
        StartComponent(*component, inDirection);
    mDirectionSignal(inDirection);
    Tick();
}

// Components stay where the last tick showed them and the ended signal is not sent. The running
// signal goes out only if the timer was running.
void MultipleStepComponentAnimator::Interrupt()
{
    mRunning.clear();
    if (mTimer->IsRunning())
    {
        mTimer->Stop();
        mIsRunningSignal(0);
    }
}

void MultipleStepComponentAnimator::StartComponent(SmartComponent& ioComponent, int32_t inDirection)
{
    if (mOneWay && inDirection == 0)
        return;
    const std::vector<AnimationStep>& steps = mSteps.at(&ioComponent);
    const auto count = static_cast<int32_t>(steps.size());
    // A jump goes straight to the end of the whole sequence: the final rectangle of the last step
    // when playing forward, the initial rectangle of the first step when playing backward.
    if (Jumps())
    {
        if (inDirection != 0)
            PlaceStatically(ioComponent, count - 1, true);
        else
            PlaceStatically(ioComponent, 0, false);
        return;
    }
    const auto found = mRunning.find(&ioComponent);
    if (found == mRunning.end())
    {
        if (steps.front().mDrawAsImage)
            ioComponent.SetBuffered(true);
        // The index passed is the one just outside the list, because NextStep moves by one first:
        // -1 leads to step 0 when playing forward, and count leads to count - 1 when playing
        // backward.
        NextStep(ioComponent, inDirection, inDirection == 1 ? -1 : count);
        return;
    }
    StepAnimation& running = found->second;
    // An entry that is not running belongs to a component that has finished while others still
    // move; it is left alone until Tick clears the map.
    if (!running.mRunning)
        return;
    // Turns the step round from where it stands. With a duration of 200 and 50 elapsed, the ends
    // are swapped and elapsed becomes 150, which with linear easing is the same place seen from
    // the other end.
    running.mDirection = 1 - running.mDirection;
    std::swap(running.mFrom, running.mTo);
    running.mElapsed = running.mDuration - running.mElapsed;
}

// Sets up the step after inIndex in the given direction, or closes the component's run when there
// is none. During a tick the entry already exists, so the subscript on mRunning inserts nothing
// while Tick iterates over the map.
void MultipleStepComponentAnimator::NextStep(SmartComponent& ioComponent, int32_t inDirection, int32_t inIndex)
{
    const std::vector<AnimationStep>& steps = mSteps.at(&ioComponent);
    const int32_t index = inDirection == 1 ? inIndex + 1 : inIndex - 1;
    StepAnimation& entry = mRunning[&ioComponent];
    if (index < 0 || index >= static_cast<int32_t>(steps.size()))
    {
        // The entry is reset and not erased, since erasing it would invalidate the iterator Tick
        // is using. Buffering is switched off under the same flag of the first step that switched
        // it on in StartComponent.
        entry = StepAnimation();
        if (steps.front().mDrawAsImage)
        {
            ioComponent.SetBuffered(false);
            ioComponent.repaint();
        }
        return;
    }
    mCurrentSteps[&ioComponent] = index;
    const AnimationStep& step = steps[static_cast<size_t>(index)];
    entry.mStepIndex = index;
    entry.mDirection = inDirection;
    // Playing backward runs the same step with its two rectangles exchanged.
    entry.mFrom = Scaled(inDirection == 1 ? step.mInitial : step.mFinal);
    entry.mTo = Scaled(inDirection == 1 ? step.mFinal : step.mInitial);
    // The start is then wherever the component appears now; getBoundsInParent takes the current
    // transform into account.
    if (step.mNoStart)
        entry.mFrom = ioComponent.getBoundsInParent().toDouble();
    entry.mDuration = step.mDuration;
    entry.mEasing = step.mEasing;
    // A negative time marks a step that has not been ticked. Tick replaces it with the current
    // time, so the first tick adds nothing, and time by which the previous step overran is not
    // carried over.
    entry.mLastTickTime = -1;
    entry.mElapsed = 0.0;
    entry.mRunning = true;
    if (step.mToFront)
        ioComponent.toFront(false);
}

void MultipleStepComponentAnimator::TickComponent(SmartComponent& ioComponent, StepAnimation& ioAnimation,
                                                  int64_t inNow)
{
    // The division is between integers, so only whole milliseconds count: 16700000 ns add 16.
    ioAnimation.mElapsed += static_cast<double>((inNow - ioAnimation.mLastTickTime) / 1000000);
    ioAnimation.mLastTickTime = inNow;
    const juce::Rectangle<double>& from = ioAnimation.mFrom;
    const juce::Rectangle<double>& to = ioAnimation.mTo;
    if (from.getX() != to.getX() || from.getY() != to.getY())
    {
        // A step of no duration is complete at once and avoids the division by zero. A late tick
        // is capped: 250 ms into a step of 200 ms gives 1.25, which is eased as 1.
        const double p = ioAnimation.mDuration != 0.0 ? ioAnimation.mElapsed / ioAnimation.mDuration : 1.0;
        const double eased = ComputeEasing(static_cast<float>(std::min(p, 1.0)), ioAnimation.mEasing);
        ShowAt(ioComponent, {Towards(from.getX(), to.getX(), eased), Towards(from.getY(), to.getY(), eased),
                             Towards(from.getWidth(), to.getWidth(), eased),
                             Towards(from.getHeight(), to.getHeight(), eased)});
    }
    // Zero duration needs its own test, as 0 > 0 is false. The call comes last because NextStep
    // overwrites this same map entry, to which from and to refer.
    if (ioAnimation.mElapsed > ioAnimation.mDuration || ioAnimation.mDuration == 0.0)
        NextStep(ioComponent, ioAnimation.mDirection, ioAnimation.mStepIndex);
}

void MultipleStepComponentAnimator::Tick()
{
    // After a jump there is nothing to animate, so the end is reported at once.
    if (Jumps())
    {
        mTimer->Stop();
        mIsRunningSignal(0);
        mEndedSignal();
        return;
    }
    // Reached with nothing started, for example when a one-way animator is played backward. No
    // running or ended signal follows then.
    if (mRunning.empty())
        return;
    const int64_t now = Now();
    for (auto& [component, animation] : mRunning)
    {
        if (!animation.mRunning)
            continue;
        if (animation.mLastTickTime < 0)
            animation.mLastTickTime = now;
        TickComponent(*component, animation, now);
    }
    mTimer->Start(kTickMs);
    // Sent on every tick, the last one included, so listeners get 1 and then 0 followed by the
    // ended signal when the run finishes.
    mIsRunningSignal(1);
    if (std::any_of(mRunning.begin(), mRunning.end(), [](const auto& inEntry) { return inEntry.second.mRunning; }))
        return;
    // The finished entries are dropped together here, outside the loop, so that the next Play
    // starts each component from its first or last step again.
    mRunning.clear();
    mTimer->Stop();
    mIsRunningSignal(0);
    mEndedSignal();
}

void MultipleStepComponentAnimator::PlaceStatically(SmartComponent& ioComponent, int32_t inStep, bool inEnd)
{
    const std::vector<AnimationStep>& steps = mSteps.at(&ioComponent);
    // A step index outside the list places nothing. The component itself must be in mSteps,
    // because at() throws otherwise.
    if (inStep < 0 || inStep >= static_cast<int32_t>(steps.size()))
        return;
    const AnimationStep& step = steps[static_cast<size_t>(inStep)];
    if (step.mToFront)
        ioComponent.toFront(false);
    ShowAt(ioComponent, Scaled(inEnd ? step.mFinal : step.mInitial));
    mCurrentSteps[&ioComponent] = inStep;
}

void MultipleStepComponentAnimator::UpdateViewFromModel(int32_t inParamId)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    float value = controller->GetNormalizedValue();
    // A value that is not finite counts as 0, which means not disabled and the start position.
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (inParamId == mDisableId)
        mDisabled = value > 0.0f;
    if (inParamId == mPositionId)
    {
        // The value is cut at one half: 0.49 plays backward and 0.5 forward. Changes that stay
        // within the same half do not start a new run.
        const int32_t position = value >= 0.5f ? 1 : 0;
        if (position != mPositionState && mLoaded)
        {
            mPositionState = position;
            Play(position);
        }
    }
}

void MultipleStepComponentAnimator::onAllGUILoaded()
{
    // An initial step may name a component without timed steps or an index past its list. Both are
    // passed over here, before PlaceStatically looks the component up.
    for (const auto& [component, index] : mInitialSteps)
        if (const auto steps = mSteps.find(component); steps != mSteps.end() && index < steps->second.size())
            PlaceStatically(*component, static_cast<int32_t>(index), false);
    // Set before the parameter is read, because UpdateViewFromModel does not play while it is
    // false. Position changes that came earlier are caught up with by the call below.
    mLoaded = true;
    if (mPositionId != -1)
    {
        // The disabled state is forced on just for this first positioning, and the real value is
        // put back afterwards.
        const bool disabled = mDisabled;
        mDisabled = true;
        UpdateViewFromModel(mPositionId);
        mDisabled = disabled;
    }
}

void MultipleStepComponentAnimator::OnResized(SmartComponent& inComponent)
{
    if (&inComponent != mRoot.getComponent())
        return;
    // PlaceStatically writes to mCurrentSteps while this loop runs over it, but only to the key
    // being visited, so nothing is inserted. The components are set to the end of their step after
    // a forward play and to its start otherwise.
    for (const auto& [component, step] : mCurrentSteps)
        PlaceStatically(*component, step, mPositionState != 0);
}

void MultipleStepComponentAnimator::OnDeleted(SmartComponent& inComponent)
{
    if (&inComponent == mRoot.getComponent())
    {
        // Without the root no rectangle can be scaled: nothing moves any more.
        mTimer->Stop();
        for (auto& [component, steps] : mSteps)
            component->RemoveListener(this);
        mSteps.clear();
        mInitialSteps.clear();
        mCurrentSteps.clear();
        mRunning.clear();
        mRoot = nullptr;
        return;
    }
    // The component must leave all four maps together: one left in mCurrentSteps would make
    // PlaceStatically throw at the next resize, and one left in mRunning would be ticked after its
    // deletion.
    mSteps.erase(&inComponent);
    mInitialSteps.erase(&inComponent);
    mCurrentSteps.erase(&inComponent);
    mRunning.erase(&inComponent);
    // When the last moving component is gone the timer stops without sending the ended signal.
    if (mRunning.empty())
        mTimer->Stop();
}
} // namespace Talvesk::JuceTalveskLib
