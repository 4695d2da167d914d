#pragma once
// Plays a short show or hide animation of a group of sliders without touching their
// parameters: proxies drawn over the real components inside an overlay turn the knobs between
// the middle and their slider's position and fade the other components in or out; at the end
// the overlay is hidden and the real components show through again. Ticks come through the
// clock seam, which tests step by hand.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"

namespace Talvesk::JuceTalveskLib
{
// Draws its slider's image at a knob position of its own.
class FakeSlider : public DeclarativeUI::SmartComponent
{
public:
    explicit FakeSlider(Widgets::Slider& inReal);
    void Draw(juce::Graphics& ioGraphics) override;

    float mTargetValue = 0.0f;
    float mStartValue = 1.0f;
    float mCurrentValue = 1.0f;
    juce::Component::SafePointer<Widgets::Slider> mReal;
};

// Paints exactly what its component paints.
class FakeComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit FakeComponent(DeclarativeUI::SmartComponent& inReal);
    void Draw(juce::Graphics& ioGraphics) override;

    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mReal;
};

class KnobMover : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Reads the element and its children; errors throw CException.
    static std::unique_ptr<KnobMover> Create(const Node& inNode, const std::string& inTitle, SmartComponent& ioOverlay,
                                             DeclarativeUI::SShared& ioShared);

    // A step count below 1 is refused (the tick period divides by it).
    KnobMover(const std::string& inTitle, SmartComponent& ioOverlay, int32_t inDuration, int32_t inStepCount,
              const std::string& inType, IClock& inClock = IClock::System());
    ~KnobMover() override;

    // Builds one proxy per child, over its component, hidden in the hidden overlay.
    void GetComponents(const Node& inNode, DeclarativeUI::SShared& ioShared);
    void Start();
    void Tick();
    // Takes its timers from inClock from now on; call it while nothing runs.
    void SetClock(IClock& inClock);

    void OnDeleted(SmartComponent& inComponent) override;
    bool CreateSignal(const std::string&) override { return false; }
    bool CreateSlot(const std::string&) override { return false; }

    const std::vector<std::unique_ptr<FakeSlider>>& GetFakeSliders() const { return mFakeSliders; }
    const std::vector<std::unique_ptr<FakeComponent>>& GetFakeComponents() const { return mFakeComponents; }
    int32_t GetTickCount() const { return mTickCount; }
    bool IsTimerRunning() const { return mTimer->IsRunning(); }
    int32_t GetTimerInterval() const { return mTimer->GetInterval(); }

private:
    static void Align(SmartComponent& ioProxy, const juce::Component* inReal);

    juce::Component::SafePointer<SmartComponent> mOverlay;
    int32_t mDuration = 0;
    int32_t mStepCount = 1;
    std::string mType;
    std::vector<std::unique_ptr<FakeSlider>> mFakeSliders;
    std::vector<std::unique_ptr<FakeComponent>> mFakeComponents;
    int32_t mTickCount = 0;
    DeclarativeUI::Signal<void()> mEnded;
    DeclarativeUI::Signal<void()> mLastStep;
    std::unique_ptr<ClockTimer> mTimer;
};
} // namespace Talvesk::JuceTalveskLib
