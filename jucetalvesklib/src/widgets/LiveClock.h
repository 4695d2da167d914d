#pragma once
// A dial showing a parameter's phase as a clock hand with a short fading trail of its last
// positions. The trail is kept continuous across 12 o'clock by shifting older angles back a
// full turn when the hand wraps.
#include <deque>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class LiveClock : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kTrailLength = 16;

    LiveClock(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);

    // "liveclock": one parameter and the component's attributes.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;
    // Takes a normalised phase (a turn per unit) as the newest angle.
    void PushPhase(double inPhase);
    void Draw(juce::Graphics& ioGraphics) override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    // Radians, newest first.
    const std::deque<double>& GetAngles() const { return mAngles; }

private:
    int32_t mParamId;
    std::deque<double> mAngles;
};

bool RegisterLiveClockWidgets();
} // namespace Talvesk::JuceTalveskLib
