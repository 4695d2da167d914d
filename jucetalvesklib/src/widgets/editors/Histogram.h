#pragma once
// A bar-graph editor for the levels and phases of the harmonics of an additive shape: one bar
// per parameter, drawn with five tools, with restrictions to chosen harmonics, spectrum presets,
// a reset and a short grow-in animation. The bars follow their parameters.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class Histogram : public UI::SmartComponent, public UI::IViewControlled
{
public:
    static constexpr int kAnimationPeriodMs = 50;

    // Throws CException when the bar count is not the number of ids, or is not positive.
    Histogram(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
              const std::vector<int32_t>& inParamIds, int inNbBars, bool inSigned, float inShift,
              bool inFeedbackMode, IClock& inClock = IClock::System());
    ~Histogram() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // (bar, height); no bar (-1, 0) while the component has no size.
    std::pair<int, float> GetBarAt(int inX, int inY) const;
    void SetBarValue(int inIndex, float inValue);
    void SetRestriction(int inMode);
    void SetTool(int inTool) { mTool = inTool; }
    void UpdateTooltip(int inX);

    void Reset();
    void Animate();
    void SineHarmonics();
    void SawtoothHarmonics();
    void TriangleHarmonics();
    void SquareHarmonics();
    void TrianglePhases();

    const std::vector<float>& GetValues() const { return mValues; }
    const std::vector<bool>& GetLocked() const { return mLocked; }
    int GetNbBars() const { return mNbBars; }
    float GetDefaultValue() const { return mDefaultValue; }
    const std::string& GetBarTooltip() const { return mTooltip; }
    void SetTooltipLabel(const std::string& inLabel) { mTooltipLabel = inLabel; }
    bool IsAnimating() const { return mTimer.IsRunning(); }

    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateViewFromModel(int32_t inParamId) override;

private:
    void ApplyTool(int inX, int inY, const juce::MouseEvent& inEvent);
    void ApplyPreset(const std::vector<float>& inHeights);
    float ShiftForDisplay(float inHeight, int inIndex) const;
    void TimerTick();

    std::vector<int32_t> mParamIds;
    int mNbBars = 0;
    bool mSigned = false;
    float mShift = 0.0f;
    bool mFeedbackMode = false;
    std::string mTooltipLabel;
    std::string mTooltip;
    float mDefaultValue = 0.0f;
    std::vector<float> mValues;
    std::vector<float> mScaleBase;
    std::vector<bool> mLocked;
    std::vector<float> mAnimationTargets;
    int mAnimationStep = 0;
    int mTool = 0;
    int mRestriction = 0;
    bool mPressed = false;
    bool mDragged = false;
    int mStartBar = -1;
    int mCurrentBar = -1;
    float mStartValue = 0.0f;
    float mCurrentValue = 0.0f;
    float mLastY = 0.0f;
    UI::Signal<void()> mAnimationTriggered;
    ClockTimer mTimer;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
