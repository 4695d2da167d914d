#pragma once
// The curve from incoming note velocity (x) to the velocity the engine uses (y): the breakpoint
// editor with its points bound to parameter pairs, quantised to the 128 velocity steps, and a
// discrete parameter holding the point count. 128 feedback parameters light a fading bar under
// the curve at each velocity being played.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/curves/BasicCurveEditor.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class VelocityCurveEditor : public BasicCurveEditor, public UI::IViewControlled
{
public:
    static constexpr size_t kFeedbackCount = 128;
    static constexpr size_t kCountPosition = 128;
    static constexpr int kFreshHit = 20;
    static constexpr int kTickMs = 60;
    static constexpr float kStep = 0.007874016f;

    // Parameters: 128 feedback values, the point count, then x and y of each point. Throws
    // CException without the feedback and count parameters or with an odd pair part.
    VelocityCurveEditor(const std::string& inName, const SBasicCurveAttributes& inAttributes,
                        UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds,
                        IClock& inClock = IClock::System());
    ~VelocityCurveEditor() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void WritePointsToParameters();
    void UpdateViewFromModel(int32_t inParamId) override;
    void TimerTick();

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointPressed(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;

    int GetHit(size_t inIndex) const { return mHits.at(inIndex); }
    float GetHitPosition(size_t inIndex) const { return mHitPositions.at(inIndex); }
    bool IsTimerRunning() const { return mTimer.IsRunning(); }

private:
    int FeedbackIndexOf(int32_t inParamId) const;
    int PairIndexOf(int32_t inParamId) const;
    float PairValue(size_t inPair) const;

    std::vector<int32_t> mFeedbackIds;
    int32_t mCountId = -1;
    std::vector<int32_t> mPairIds;
    std::array<int, kFeedbackCount> mHits{};
    std::array<float, kFeedbackCount> mHitPositions{};
    ClockTimer mTimer;
};

// Registers "velocitycurveeditor" with the widget factory; false when it was refused (logged).
bool RegisterVelocityCurveEditorWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
