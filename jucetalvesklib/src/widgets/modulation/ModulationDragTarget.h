#pragma once
// A plain component, mouse group or button that only tells, after a delay, that a modulation
// source is dragged over it (to turn the page under the dragged source, for instance).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationEditor.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

template <class View> class ModulationDragTargetT : public View, public juce::DragAndDropTarget
{
public:
    template <class... ViewArgs>
    ModulationDragTargetT(int32_t inDelayMs, IClock& inClock, ViewArgs&&... inViewArgs)
        : View(std::forward<ViewArgs>(inViewArgs)...), mDelayMs(inDelayMs), mTimer([this] { Fire(); }, inClock)
    {
        this->template RegisterSignal<void()>("IsDraggedOverByASource", &mDraggedOver);
    }

    bool isInterestedInDragSource(const SourceDetails& inDetails) override
    {
        return dynamic_cast<IDragSource*>(inDetails.sourceComponent.get()) != nullptr;
    }
    void itemDragEnter(const SourceDetails&) override
    {
        if (mDelayMs < 1)
            mDraggedOver();
        else
            mTimer.Start(mDelayMs);
    }
    void itemDragExit(const SourceDetails&) override { mTimer.Stop(); }
    // The target only signals while hovered; the drop itself is the container's to end.
    void itemDropped(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    int32_t GetDelay() const { return mDelayMs; }

private:
    void Fire()
    {
        mTimer.Stop();
        mDraggedOver();
    }

    int32_t mDelayMs;
    ClockTimer mTimer;
    DeclarativeUI::Signal<void()> mDraggedOver;
};

namespace ModulationDragTarget
{
// "view": "smartcomponent", "smartcomponentmousegroup" or "button" (the default); "timer-delay"
// in milliseconds (300). Throws CException for another view.
std::unique_ptr<DeclarativeUI::SmartComponent> Create(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                                                      DeclarativeUI::SShared& ioShared,
                                                      IClock& inClock = IClock::System());
std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);
} // namespace ModulationDragTarget
} // namespace Talvesk::JuceTalveskLib
