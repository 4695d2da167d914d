/*
 * Spreads one press-and-drag over several controls of a parent component. The press stores a value
 * in mDragValue, drag events hit-test the parent at the pointer, and the control found there is
 * toggled to match or sent a mouse press of its own. Sliders reached this way are collected in
 * weak lists, so that the release can be passed on to them before the gesture's state is reset.
 * Slider and ISlider have separate paths and separate state.
 */
#include "jucetalvesklib/src/actions/ClickAndDragSelector.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/SignalDispatcherVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;
using Widgets::Slider;

namespace
{
enum Axis : int32_t
{
    kNoAxis = 0,
    // The pointer's x on the row of the press.
    kAlongRow = 1,
    // The pointer's y on the column of the press.
    kAlongColumn = 2,
};

// Upright sliders are set by moving up and down, so a set of them is crossed sideways and the
// search keeps the row of the press; for horizontal ones it is the reverse. A style outside both
// groups gives kNoAxis.
int32_t AxisOfStyle(Widgets::SliderStyle inStyle)
{
    switch (inStyle)
    {
    case Widgets::kVerticalFader:
    case Widgets::kVerticalBar:
    case Widgets::kVerticalFaderAndBar:
        return kAlongRow;
    case Widgets::kHorizontalFader:
    case Widgets::kHorizontalBar:
    case Widgets::kHorizontalFaderAndBar:
        return kAlongColumn;
    default:
        return kNoAxis;
    }
}

float DisplayedValue(const Slider& inSlider)
{
    const auto* controller = inSlider.FindParamController(-1);
    return inSlider.SnapToSteps(controller == nullptr ? 0.0f : controller->GetNormalizedValue());
}

std::string NameOf(const juce::Component& inComponent)
{
    return inComponent.getName().toStdString();
}
} // namespace

std::unique_ptr<ClickAndDragSelector> ClickAndDragSelector::Create(const Node& inNode, const std::string& inTitle,
                                                                   DeclarativeUI::SShared& ioShared)
{
    // The parent must already be in mComponents when this runs; an entry holding null is refused
    // like a missing one. The error quotes the attribute before its constants are expanded.
    const std::string written = ioShared.GetRequiredAttribute(
        SignalDispatcherVocabulary::kParentNameAttributeName, &inNode, nullptr, {});
    const auto found = ioShared.mComponents.find(ioShared.ExpandConstants(written));
    if (found == ioShared.mComponents.end() || found->second == nullptr)
        THROW_EXCEPTION("Parentcomponent " << written << " not found for ClickAndDragSelector " << inTitle);
    auto selector = std::make_unique<ClickAndDragSelector>(inTitle, found->second);
    IterateChildNodes(
        &inNode, ioShared, "children", [&](Node& inChild) { selector->AddChild(inChild, ioShared); }, 0);
    return selector;
}

ClickAndDragSelector::ClickAndDragSelector(const std::string& inTitle, SmartComponent* inParent)
    : ISmartComponentListener(inTitle), mParent(inParent)
{
}

ClickAndDragSelector::~ClickAndDragSelector() = default;

void ClickAndDragSelector::AddChild(const Node& inNode, DeclarativeUI::SShared& ioShared)
{
    const std::string name =
        ioShared.ExpandConstants(ioShared.GetRequiredAttribute("component", &inNode, nullptr, {}));
    SmartComponent* control = mParent == nullptr ? nullptr : mParent->GetChild(name, true);
    if (control == nullptr)
        THROW_EXCEPTION("Child component " << name << " not found for ClickAndDragSelector " << GetListenerName());
    AddChild(*control);
}

void ClickAndDragSelector::AddChild(SmartComponent& ioControl)
{
    if (!ioControl.GetClickOnPress())
        THROW_EXCEPTION("Button " << NameOf(ioControl)
                                  << " should be istrigonmousedown=\"1\" to be used on ClickAndDragSelector");
    // The pointer keeps its real position during the gesture.
    if (auto* slider = dynamic_cast<Slider*>(&ioControl))
        slider->mUnboundedDrag = false;
    else if (auto* paramSlider = dynamic_cast<ISlider*>(&ioControl))
        paramSlider->mUnboundedDrag = false;
    // Kept as a raw pointer, which is why OnDeleted has to empty the list as soon as one component
    // goes.
    mChildren.push_back(&ioControl);
    ioControl.AddListener(this);
}

void ClickAndDragSelector::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (mForgotten)
        return;
    if (auto* button = dynamic_cast<Button*>(&inComponent))
    {
        // DragButtons compares this with 0 later: 1 turns the buttons passed on, 0 turns them off.
        mDragValue = button->GetToggleState() ? 1.0f : 0.0f;
        TLOG_AT("gui", eLogDebug,
                "Click on button " << NameOf(inComponent) << " on the ClickAndDragSelector : " << mDragValue);
    }
    else if (auto* slider = dynamic_cast<Slider*>(&inComponent))
    {
        // An earlier gesture may have left this true, since OnMouseUp does not clear it; the
        // slider must follow its own drag again until the pointer reaches another one.
        slider->mDragDisabled = false;
        slider->mClickJump = true;
        mDragValue = DisplayedValue(*slider);
        TLOG_AT("gui", eLogDebug,
                "Click on slider " << NameOf(inComponent) << " on the ClickAndDragSelector : " << mDragValue);
    }
    else if (auto* paramSlider = dynamic_cast<ISlider*>(&inComponent))
    {
        paramSlider->mDragDisabled = false;
        mDragValue = paramSlider->GetPosition(paramSlider->GetMainParamId());
        TLOG_AT("gui", eLogDebug,
                "Click on slider " << NameOf(inComponent) << " on the ClickAndDragSelector : " << mDragValue);
    }
}

// Needs a live mParent, which OnMouseDrag checks first. Example for kAlongRow: pressed at (10, 50)
// with the pointer now at (42, 180), the point tested is (42, 50), so a slider there is found
// although the pointer has dropped below it.
SmartComponent* ClickAndDragSelector::AxisSearch(const juce::MouseEvent& inEvent, int32_t inAxis) const
{
    const juce::MouseEvent event = inEvent.getEventRelativeTo(mParent.getComponent());
    const juce::Point<float> down = event.mouseDownPosition;
    juce::Point<int> point;
    if (inAxis == kAlongRow)
        point = {juce::roundToInt(event.position.x - down.x) + juce::roundToInt(down.x), juce::roundToInt(down.y)};
    else if (inAxis == kAlongColumn)
        point = {juce::roundToInt(down.x), juce::roundToInt(event.position.y - down.y) + juce::roundToInt(down.y)};
    return dynamic_cast<SmartComponent*>(mParent->getComponentAt(point));
}

// Keeps the list free of duplicates: a drag over A, B and A again lists A once, so it gets one
// release.
template <class T> void ClickAndDragSelector::Touch(std::vector<Weak<T>>& ioList, T* inSlider)
{
    if (std::none_of(ioList.begin(), ioList.end(), [&](const Weak<T>& inEntry) { return inEntry == inSlider; }))
        ioList.emplace_back(inSlider);
}

void ClickAndDragSelector::OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (mForgotten || mParent == nullptr)
        return;
    // JUCE sends drag events to the component that was pressed, even when the pointer is outside
    // it, so the position is converted to the parent's coordinates before the hit test.
    const juce::Point<int> point = mParent->getLocalPoint(&inComponent, inEvent.getPosition());
    auto* under = dynamic_cast<SmartComponent*>(mParent->getComponentAt(point));
    // Runs whatever the origin is: a press on a slider at 0.4 turns on the buttons dragged over,
    // one on a slider at 0 turns them off.
    DragButtons(inComponent, under);
    if (auto* slider = dynamic_cast<Slider*>(&inComponent))
        DragSlider(*slider, under, inEvent);
    else if (auto* paramSlider = dynamic_cast<ISlider*>(&inComponent))
        DragParamSlider(*paramSlider, under, inEvent);
}

void ClickAndDragSelector::DragButtons(SmartComponent& inOrigin, SmartComponent* inUnder)
{
    auto* button = dynamic_cast<Button*>(inUnder);
    const bool state = mDragValue > 0.0f;
    if (button == nullptr || button->GetToggleState() == state)
        return;
    TLOG("gui", eLogInfo,
         "Drag on button " << NameOf(inOrigin) << "->" << NameOf(*button) << " on the ClickAndDragSelector : "
                           << mDragValue);
    button->SetToggleState(state);
}

void ClickAndDragSelector::DragSlider(Slider& ioOrigin, SmartComponent* inUnder, const juce::MouseEvent& inEvent)
{
    Slider* target = nullptr;
    // Shift holds the gesture on the current slider wherever the pointer goes; before there is
    // one, the slider under the pointer is taken.
    if (inEvent.mods.isShiftDown())
        target = mCurrentSlider != nullptr ? mCurrentSlider.getComponent() : dynamic_cast<Slider*>(inUnder);
    else
    {
        // Tried in order: the slider under the pointer, the one on the row or column of the press,
        // the last one reached. The last choice keeps the drag going across gaps.
        target = dynamic_cast<Slider*>(inUnder);
        if (target == nullptr)
            target = dynamic_cast<Slider*>(AxisSearch(inEvent, AxisOfStyle(ioOrigin.GetStyle())));
        if (target == nullptr)
            target = mCurrentSlider.getComponent();
    }
    if (target == nullptr)
        return;
    if (target != &ioOrigin)
    {
        // Stays set until the release, so coming back to the origin sends it presses too; its own
        // drag is disabled by then.
        mMoved = true;
        ioOrigin.mDragDisabled = true;
        // The tooltip shown for the gesture stays while the pointer is over another slider.
        ioOrigin.SetTooltipHidingOnExit(false);
        ioOrigin.mouseExit(inEvent);
    }
    if (mMoved)
    {
        target->mDragDisabled = true;
        target->mClickJump = false;
        // Relative to the target, so that it jumps to the pointer.
        target->mouseDown(inEvent.getEventRelativeTo(target));
    }
    // Compared with mCurrentSlider before the update below, so the list is searched only on a
    // change of slider. The origin is left out because the release that reaches OnMouseUp is its
    // own.
    if (target != &ioOrigin && target != mCurrentSlider.getComponent())
        Touch(mTouchedSliders, target);
    mCurrentSlider = target;
}

// Chooses in the same order as DragSlider, with its own current slider and list. Tooltip hiding is
// switched off on the target as well, until OnMouseUp turns it on again.
void ClickAndDragSelector::DragParamSlider(ISlider& ioOrigin, SmartComponent* inUnder, const juce::MouseEvent& inEvent)
{
    ISlider* target = nullptr;
    if (inEvent.mods.isShiftDown())
        target = mCurrentParamSlider != nullptr ? mCurrentParamSlider.getComponent() : dynamic_cast<ISlider*>(inUnder);
    else
    {
        target = dynamic_cast<ISlider*>(inUnder);
        if (target == nullptr)
            target = dynamic_cast<ISlider*>(
                AxisSearch(inEvent, ioOrigin.IsHorizontalSlider() ? kAlongColumn : kAlongRow));
        if (target == nullptr)
            target = mCurrentParamSlider.getComponent();
    }
    if (target == nullptr)
        return;
    if (target != &ioOrigin)
    {
        mMoved = true;
        ioOrigin.mDragDisabled = true;
        ioOrigin.SetTooltipHidingOnExit(false);
        target->SetTooltipHidingOnExit(false);
        ioOrigin.mouseExit(inEvent);
    }
    if (mMoved)
    {
        target->mouseDown(inEvent.getEventRelativeTo(target));
        target->SetTooltipHidingOnExit(false);
    }
    if (target != &ioOrigin && target != mCurrentParamSlider.getComponent())
        Touch(mTouchedParamSliders, target);
    mCurrentParamSlider = target;
}

void ClickAndDragSelector::OnMouseUp(SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    // The mouseUp calls below may come back here through this listener; mReleasing makes a nested
    // call return before it disturbs the state.
    if (mReleasing || mForgotten)
        return;
    mReleasing = true;
    // Copies: a release may end in a listener that changes the lists.
    const auto sliders = std::move(mTouchedSliders);
    const auto paramSliders = std::move(mTouchedParamSliders);
    mTouchedSliders.clear();
    mTouchedParamSliders.clear();
    // Weak entries turn null when a slider is deleted, even by the release of one before it.
    for (const auto& slider : sliders)
        if (slider != nullptr)
        {
            slider->mouseUp(inEvent.getEventRelativeTo(slider.getComponent()));
            // Its own next press jumps by its cursor again.
            slider->mClickJump = true;
        }
    for (const auto& slider : paramSliders)
        if (slider != nullptr)
        {
            slider->mouseUp(inEvent.getEventRelativeTo(slider.getComponent()));
            slider->SetTooltipHidingOnExit(true);
        }
    if (auto* origin = dynamic_cast<Slider*>(&inComponent))
        origin->mClickJump = true;
    if (auto* bound = dynamic_cast<DeclarativeUI::IViewControlled*>(&inComponent))
        bound->SetTooltipHidingOnExit(true);
    mCurrentSlider = nullptr;
    mCurrentParamSlider = nullptr;
    mDragValue = -1.0f;
    mMoved = false;
    mReleasing = false;
}

// One deletion retires the whole selector: the deleted component is skipped, the others are
// unhooked, and mForgotten makes the mouse handlers return at once from then on.
void ClickAndDragSelector::OnDeleted(SmartComponent& inComponent)
{
    for (SmartComponent* child : mChildren)
        if (child != &inComponent)
            child->RemoveListener(this);
    mChildren.clear();
    mParent = nullptr;
    mForgotten = true;
}
} // namespace Talvesk::JuceTalveskLib
