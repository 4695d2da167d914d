#pragma once
// The companions of the level meters: VuMeterPeakDisplay ("vumeterpeak") prints the peak level
// ("-inf", the level in dB, "CLIP") and refreshes on clipping, on its reset timer and on a double
// click; VuMeterClip ("vumeterclip") lights when a level reaches the clip zone and goes out after
// the time its "Reset Mode" parameter selects, on a click or through "ResetClip".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class VuMeterPeakDisplay : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlled,
                           public juce::Timer
{
public:
    // inIds are the level parameters followed, when inResetModeParam is not -1, by it.
    VuMeterPeakDisplay(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       const std::vector<int32_t>& inIds, int32_t inResetModeParam);
    ~VuMeterPeakDisplay() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;
    void timerCallback() override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;

    // The largest level now (0 when none is above 0), then the text.
    void Refresh();
    void UpdateText();

    void SetResetTimeMs(int32_t inMs) { mResetTimeMs = inMs; }
    void SetShowUnit(bool inOn) { mShowUnit = inOn; }
    bool IsTimedReset() const { return mTimedReset; }
    int32_t GetResetTimeMs() const { return mResetTimeMs; }
    float GetDisplayValue() const { return mDisplayValue; }

private:
    void ApplyResetMode(int32_t inItem);

    std::vector<int32_t> mLevelParams;
    int32_t mResetModeParam = -1;
    bool mTimedReset = false;
    int32_t mResetTimeMs = 1500;
    float mDisplayValue = 0.f;
    bool mShowUnit = true;
};

class VuMeterClip : public Button, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    VuMeterClip(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                const std::vector<int32_t>& inIds, int32_t inPeakParam, int32_t inResetModeParam);
    ~VuMeterClip() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;
    void timerCallback() override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;

    // "reset-time": a positive time turns the timed reset on with the time held before.
    void SetResetTime(int32_t inMs);
    void SetGlowMargins(float inVertical, float inHorizontal);
    void ResetClip();

    bool IsClipped() const { return mClipped; }
    bool IsTimedReset() const { return mTimedReset; }
    int32_t GetResetTimeMs() const { return mResetTimeMs; }
    int32_t GetResetMode() const { return mResetMode; }

private:
    void ApplyResetMode(int32_t inItem);
    void RestartTimerWithHeldTime();

    int32_t mPeakParam = -1;
    int32_t mResetModeParam = -1;
    int32_t mResetMode = 0;
    int32_t mResetTimeMs = 0;
    bool mClipped = false;
    bool mTimedReset = false;
    float mGlowMarginVertical = 0.f;
    float mGlowMarginHorizontal = 0.f;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
