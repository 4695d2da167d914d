#pragma once
// Two actions for the curve editors:
// - MouseBoundsScroll: while a point is dragged towards or past the visible edge of a time
//   ruler, the ruler scrolls every 33 ms (and on every drag event) by how far the point lies
//   beyond a margin of half its size, and the point is carried along.
// - MultiEnvAutoZoom: asked, tells the largest last-point position of several editors.
// Both watch the components they hold and forget them when they are deleted. Message thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"

namespace Talvesk::JuceTalveskLib
{
namespace Widgets
{
class IMouseBoundsScrollComp;
class TimeRuler;
} // namespace Widgets

class MouseBoundsScroll : public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;
    static constexpr int32_t kTickMs = 33;

    // Reads "dragged-comp" and "time-ruler". Throws CException.
    static std::unique_ptr<MouseBoundsScroll> Create(const Node& inNode, const std::string& inTitle,
                                                     DeclarativeUI::SShared& ioShared,
                                                     IClock& inClock = IClock::System());
    // Throws CException without a ruler or a dragged component that scrolls.
    MouseBoundsScroll(const std::string& inTitle, Widgets::TimeRuler* inRuler, SmartComponent* inDragged,
                      IClock& inClock = IClock::System());
    ~MouseBoundsScroll() override;

    void OnMouseUp(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(SmartComponent& inComponent) override;

    // The ruler's movement for the dragged point: positive moves the ruler right.
    int32_t ComputeStep() const;
    void TimerTick();
    int32_t GetStep() const { return mStep; }
    bool IsTicking() const { return mTimer.IsRunning(); }

private:
    juce::Component::SafePointer<Widgets::TimeRuler> mRuler;
    SmartComponent* mDragged = nullptr;
    Widgets::IMouseBoundsScrollComp* mScrollComp = nullptr;
    int32_t mStep = 0;
    bool mInTick = false;
    ClockTimer mTimer;
};

class MultiEnvAutoZoom : public DeclarativeUI::Signals,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;

    // Reads the "comp" children. Throws CException.
    static std::unique_ptr<MultiEnvAutoZoom> Create(const Node& inNode, const std::string& inTitle,
                                                    DeclarativeUI::SShared& ioShared);
    explicit MultiEnvAutoZoom(const std::string& inTitle);
    ~MultiEnvAutoZoom() override;

    void AddOwner(DeclarativeUI::SmartComponent& ioComponent);
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;
    // Emits "SendLastPtPosition" with the largest last-point position, at least 0.
    void LastPtPositionAsked();
    size_t GetOwnerCount() const { return mOwners.size(); }

private:
    std::vector<DeclarativeUI::SmartComponent*> mOwners;
    DeclarativeUI::Signal<void(double)> mSendLastPtPosition;
};
} // namespace Talvesk::JuceTalveskLib
