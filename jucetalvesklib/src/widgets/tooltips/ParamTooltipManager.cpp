/*
 * Turns mouse events on watched components into tooltip text and popups on the owner's message
 * manager. The handlers find the component's controlled view and lead to ShowTooltip, which posts
 * a description, shows a popup, or both. Two kinds of manager are served: a
 * MessageManagerControlled is updated directly and told which control is hovered, while for a
 * plain one the handlers use the base class's ShowNow and timer. The hovered component is the
 * state that ties enter, move, exit and hide together.
 */
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/TooltipSettings.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/tooltips/TooltipOwner.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// A null manager gives null here too, so callers pass the lookup result on without testing it.
Widgets::MessageManagerControlled* AsControlled(Widgets::MessageManager* inManager)
{
    return dynamic_cast<Widgets::MessageManagerControlled*>(inManager);
}

// Builds "Gain: 3 dB, Pan: 0", or "Gain, Pan" with labels only. A line without a value shows just
// its title, with no colon.
std::string Join(const std::vector<Widgets::MessageLine>& inLines, bool inLabelsOnly)
{
    std::string text;
    for (const Widgets::MessageLine& line : inLines)
    {
        if (!text.empty())
            text += ", ";
        if (inLabelsOnly || line.mValueText.empty())
            text += line.mTitle;
        else
            text += line.mTitle + ": " + line.mValueText;
    }
    return text;
}
} // namespace

ParamTooltipManager::ParamTooltipManager(juce::Component* inOwner) : TooltipManager(inOwner) {}

ParamTooltipManager::~ParamTooltipManager()
{
    // Named with its class because virtual dispatch no longer reaches a derived override during
    // destruction.
    ParamTooltipManager::HideTooltip(kRefreshMs);
}

void ParamTooltipManager::onSmartComponentClicked(SmartComponent& inComponent,
                                                  const juce::MouseEvent&)
{
    ShowOnClick("ParamTooltipManager click", inComponent);
}

void ParamTooltipManager::OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&)
{
    Widgets::GuardUi("ParamTooltipManager double click", [&] { ShowNow(inComponent); });
}

// Does nothing for an inactive or unknown view, so the hovered component and whatever is on show
// stay unchanged. The component itself is asked first and the registered entry is the fallback;
// OnMouseEnter looks in the opposite order for its popup check.
void ParamTooltipManager::ShowFor(SmartComponent& inComponent)
{
    Widgets::MessageManagerControlled* controlled = AsControlled(TooltipMessageManager(GetOwner()));
    IViewControlled* view = dynamic_cast<IViewControlled*>(&inComponent);
    if (view == nullptr)
        view = FindEntry(&inComponent);
    if (view == nullptr || !view->IsTooltipActive())
        return;
    SetHovered(inComponent);
    ShowTooltip(view);
    if (controlled != nullptr)
        controlled->SetHoveredControl(view);
}

void ParamTooltipManager::OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&)
{
    Widgets::GuardUi("ParamTooltipManager enter",
                     [&]
                     {
                         Widgets::MessageManager* manager = TooltipMessageManager(GetOwner());
                         if (manager != nullptr && manager->IsPopupActive())
                         {
                             IViewControlled* view = FindEntry(&inComponent);
                             if (view == nullptr)
                                 view = dynamic_cast<IViewControlled*>(&inComponent);
                             // The popup waits for its delay only if the component is watched and
                             // its view wants one; otherwise a request left from another component
                             // is withdrawn.
                             if (IsWatched(&inComponent) && view != nullptr && view->IsTooltipPopup())
                                 ArmPopupDelay(*manager, inComponent);
                             else
                                 manager->SetPopupRequested(false);
                         }
                         if (AsControlled(manager) != nullptr)
                             ShowFor(inComponent);
                         else
                             ShowNow(inComponent);
                     });
}

void ParamTooltipManager::OnMouseExit(SmartComponent& inComponent, const juce::MouseEvent&)
{
    Widgets::GuardUi("ParamTooltipManager exit",
                     [&]
                     {
                         IViewControlled* view = dynamic_cast<IViewControlled*>(&inComponent);
                         if (view == nullptr)
                             view = FindEntry(&inComponent);
                         // A view may keep its tooltip after the mouse leaves. With no view at
                         // all, a plain manager still hides below, while a controlled one stops at
                         // the later null test.
                         if (view != nullptr && !view->IsTooltipHidingOnExit())
                             return;
                         Widgets::MessageManagerControlled* controlled =
                             AsControlled(TooltipMessageManager(GetOwner()));
                         if (controlled == nullptr)
                         {
                             HideTooltip(kRefreshMs);
                             return;
                         }
                         // If the hovered component is already B, a late exit from A must not take
                         // B's tooltip away.
                         if (GetHoveredComponent() != &inComponent)
                             return;
                         if (view == nullptr || !view->IsTooltipActive())
                             return;
                         HideTooltip(kRefreshMs);
                         controlled->SetHoveredControl(nullptr);
                     });
}

void ParamTooltipManager::OnMouseMove(SmartComponent& inComponent, const juce::MouseEvent&)
{
    Widgets::GuardUi("ParamTooltipManager move",
                     [&]
                     {
                         // Moves refresh the tooltip only while something is hovered, and only for
                         // a controlled manager.
                         if (AsControlled(TooltipMessageManager(GetOwner())) != nullptr &&
                             GetHoveredComponent() != nullptr)
                             ShowFor(inComponent);
                     });
}

void ParamTooltipManager::OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent&)
{
    Widgets::GuardUi("ParamTooltipManager drag",
                     [&]
                     {
                         Widgets::MessageManager* manager = TooltipMessageManager(GetOwner());
                         // A drag shows the popup at once.
                         if (manager != nullptr && manager->GetPopup().isTimerRunning())
                             manager->GetPopup().stopTimer();
                         if (AsControlled(manager) != nullptr)
                         {
                             ShowFor(inComponent);
                             return;
                         }
                         // A running timer is left alone: restarting it on each drag event would
                         // put off its callback for as long as the mouse keeps moving.
                         if (!isTimerRunning())
                         {
                             SetHovered(inComponent);
                             startTimer(kRefreshMs);
                         }
                     });
}

// The popup goes at once, and only if a component is hovered; the delay is passed on to the base
// class alone.
void ParamTooltipManager::HideTooltip(int inDelayMs)
{
    if (GetHoveredComponent() != nullptr)
        if (auto* manager = TooltipMessageManager(GetOwner()))
            manager->HidePopup();
    TooltipManager::HideTooltip(inDelayMs);
}

void ParamTooltipManager::ShowTooltip(IViewControlled* inControlled)
{
    if (!IsEnabled())
        return;
    Widgets::MessageManager* manager = TooltipMessageManager(GetOwner());
    if (manager == nullptr)
        return;
    // Without an active view the popup is hidden, but a description posted earlier is not
    // replaced.
    if (inControlled == nullptr || !inControlled->IsTooltipActive())
    {
        manager->HidePopup();
        return;
    }
    // With popups off the manager gets no description either, since this returns before both
    // parts.
    if (!manager->IsPopupActive())
        return;
    SmartComponent* owner = inControlled->GetOwner();
    if (inControlled->IsTooltipWithDescription())
    {
        // Mode 0 posts names only, mode 1 the info lines, and mode 2 the display lines combined
        // with the info values.
        const int32_t mode = manager->GetDescriptionMode();
        if (mode == 1)
            inControlled->GetParamInfoDisplayInfos(mDescriptionLines);
        else
            inControlled->GetParamDisplayInfos(mDescriptionLines);
        const bool namesOnly =
            mode == 0 || (owner != nullptr && owner->GetTooltipDisplayOnlyParamName());
        // Joined before mode 2 looks at the info lines, so this text remains if none of them has a
        // value.
        std::string text = Join(mDescriptionLines, namesOnly);
        if (mode == 2)
        {
            inControlled->GetParamInfoDisplayInfos(mInfoLines);
            std::string joined;
            for (const auto& line : mInfoLines)
            {
                if (line.mValueText.empty())
                    continue;
                if (!joined.empty())
                    joined += ", ";
                joined += line.mValueText;
            }
            if (!joined.empty())
                text = AsControlled(manager) != nullptr ? joined : text + " [" + joined + "]";
        }
        manager->PostDescription(text);
    }
    if (inControlled->IsTooltipPopup())
    {
        // Fetched again rather than taken from mDescriptionLines, which holds info lines in mode
        // 1.
        inControlled->GetParamDisplayInfos(mPopupLines);
        manager->ShowPopup(mPopupLines, owner != nullptr
                                            ? Widgets::GetTooltipSettings(*owner).mContainer
                                            : nullptr);
    }
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
