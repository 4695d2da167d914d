#pragma once
// A row of children, one per voice, that lights a voice's child for a moment when its parameter
// reports activity: one parameter whose value picks the voice, or one parameter per voice whose
// value 1.0 means active.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class VoiceModulator : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int32_t kLitMs = 300;

    VoiceModulator(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inParamIds, bool inMulti, juce::Colour inActiveColour,
                   IClock& ioClock = IClock::System());
    ~VoiceModulator() override;

    // "voicemodulator": one "param" (single mode) or a parameter list (one per voice), and
    // "active-color" (the element's own).
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    // The end of the lit period: every child goes dark.
    void TimerTick();

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    bool IsLit(int inChild) const;
    int GetLastLit() const { return mLastLit; }
    bool IsTimerRunning() const { return mTimer.IsRunning(); }

private:
    void Light(int inChild);
    void Unlight(int inChild);
    void UnlightAll();
    juce::Component* Child(int inIndex) const;
    int ChildCount() const;

    juce::Colour mActiveColour;
    juce::Colour mSavedColour{0x00000000u};
    int32_t mBaseParamId = -1;
    bool mMulti = false;
    int mLastLit = -1;
    std::vector<bool> mLit;
    ClockTimer mTimer;
};

bool RegisterVoiceModulatorWidgets();
} // namespace Talvesk::JuceTalveskLib
