#pragma once
// Watches a set of components and, after the pointer rests on one of them, shows what that
// component offers as a tooltip inside an owner component. The template is over what a watched
// component shows: its own text (SmartComponent) or its parameter binding (IViewControlled).
// While a tooltip is shown or due, the timer refreshes it every 50 ms until it is hidden or its
// component no longer has the pointer.
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/tooltips/TooltipOwner.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
template <class T> class TooltipManager : public juce::Timer, public ISmartComponentListener
{
public:
    static constexpr int kRefreshMs = 50;

    // inOwner: where tooltips are shown; not owned. The timer is not started.
    explicit TooltipManager(juce::Component* inOwner)
        : ISmartComponentListener("Tooltip_Listener"), mOwner(inOwner)
    {
    }
    ~TooltipManager() override
    {
        TooltipManager::HideTooltip(kRefreshMs);
        const auto watched = mWatched;
        for (const auto& [component, entry] : watched)
            component->RemoveListener(this);
        mWatched.clear();
        stopTimer();
    }
    TooltipManager(const TooltipManager&) = delete;
    TooltipManager& operator=(const TooltipManager&) = delete;

    // Starts watching inComponent, which shows inEntry; false when it is watched already.
    bool Watch(SmartComponent& inComponent, T* inEntry)
    {
        if (!mWatched.emplace(&inComponent, inEntry).second)
            return false;
        inComponent.AddListener(this);
        return true;
    }
    bool IsWatched(const SmartComponent* inComponent) const
    {
        return mWatched.count(const_cast<SmartComponent*>(inComponent)) != 0;
    }
    size_t GetWatchedCount() const { return mWatched.size(); }
    SmartComponent* GetHoveredComponent() const { return mHovered; }
    juce::Component* GetOwner() const { return mOwner; }
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool inEnabled) { mEnabled = inEnabled; }

    // Refreshes the hovered component's tooltip. A hovered component on the screen that no
    // longer has the pointer lost its exit to another window (the menu its click opened, the
    // host's): its tooltip goes.
    void timerCallback() override
    {
        if (mHovered != nullptr && mHovered->isShowing() && !mHovered->isMouseOver(true) &&
            !mHovered->isMouseButtonDown(true))
        {
            HideTooltip(kRefreshMs);
            return;
        }
        Refresh();
    }

    // Shows inEntry's tooltip; null hides it.
    virtual void ShowTooltip(T* inEntry) = 0;
    // Stops the refresh and forgets the hovered component; the views hide their bubble here.
    virtual void HideTooltip(int /*inDelayMs*/)
    {
        stopTimer();
        mHovered = nullptr;
    }

    void OnDeleted(SmartComponent& inComponent) override
    {
        HideTooltip(kRefreshMs);
        mWatched.erase(&inComponent);
    }

protected:
    // The hovered component's tooltip now, then refreshed.
    void ShowNow(SmartComponent& inComponent)
    {
        mHovered = &inComponent;
        Refresh();
    }
    void SetHovered(SmartComponent& inComponent) { mHovered = &inComponent; }
    // A click shows the tooltip at once, except on a combobox: its menu opens, so the tooltip
    // and the popup go.
    void ShowOnClick(const char* inWhere, SmartComponent& inComponent)
    {
        Widgets::GuardUi(inWhere,
                         [&]
                         {
                             if (dynamic_cast<Combobox*>(&inComponent) != nullptr)
                             {
                                 HideTooltip(kRefreshMs);
                                 if (auto* manager = TooltipMessageManager(GetOwner()))
                                 {
                                     manager->GetPopup().setVisible(false);
                                     manager->GetPopup().repaint();
                                 }
                                 return;
                             }
                             ShowNow(inComponent);
                         });
    }
    // What a watched component shows; null when it is not watched.
    T* FindEntry(SmartComponent* inComponent) const
    {
        const auto found = mWatched.find(inComponent);
        return found != mWatched.end() ? found->second : nullptr;
    }

private:
    // Shows the hovered component's tooltip, then keeps refreshing it.
    void Refresh()
    {
        if (mHovered != nullptr)
        {
            auto found = mWatched.find(mHovered);
            if (found != mWatched.end())
                ShowTooltip(found->second);
            else
                TLOG_AT("gui", eLogError,
                        "Component " << mHovered->getName()
                                     << " not found in map, should never happen");
        }
        startTimer(kRefreshMs);
    }

    bool mEnabled = true;
    std::map<SmartComponent*, T*> mWatched;
    SmartComponent* mHovered = nullptr;
    juce::Component* mOwner = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
