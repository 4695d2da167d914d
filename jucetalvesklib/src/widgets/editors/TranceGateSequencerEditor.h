#pragma once
// A trance-gate pattern edited around a ring: up to 32 steps clockwise from 12 o'clock, each on or
// off, an on step optionally tied to the next so that both sound as one gate. Clicks toggle
// steps, drags draw, tie or erase across neighbouring steps. The pattern lives in the parameters:
// position 0 the on flags (32 bytes), 1 the tie flags (32 bytes), 2 the length (31 items, index k
// is k + 2 steps), then optionally the current step and the rotate-left / rotate-right triggers.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct TranceGateSequence
{
    static constexpr uint32_t kMaxSteps = 32;

    // Only the first mLength entries rotate; the rest keep what they hold.
    void RotateLeft();
    void RotateRight();

    uint32_t mLength = kMaxSteps;
    std::array<uint8_t, kMaxSteps> mOn{};
    std::array<uint8_t, kMaxSteps> mTies{};
};

struct STranceGateColours
{
    juce::Colour mStepOff{0xFF000000};
    juce::Colour mStepOn{0xFF0000FF};
    juce::Colour mHover{0xFF00FFFF};
    juce::Colour mHoverOn{0xFF00FFFF};
    juce::Colour mCurrentOn{0xFFFFC0CB};
    juce::Colour mCurrentOff{0xFFFFC0CB};
};

class TranceGateSequencerEditor : public UI::SmartComponent, public UI::IViewControlled
{
public:
    enum DragMode
    {
        kNoDrag = 0,
        kDraw = 1,
        kTie = 2,
        kErase = 3
    };
    static constexpr float kGap = 0.018849557f;
    static constexpr float kInnerRadius = 0.8f;

    // Throws CException when the steps, ties or length parameter is missing.
    TranceGateSequencerEditor(const std::string& inName, const STranceGateColours& inColours,
                              UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    static STranceGateColours ReadColours(const rapidxml::xml_node<char>& inNode, UI::SShared& ioShared);

    void UpdateViewFromModel(int32_t inParamId) override;
    using UI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void resized() override;
    bool hitTest(int inX, int inY) override;
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    void RotateLeft();
    void RotateRight();
    void DuplicateSequence();
    void SetStepOnColour(const std::string& inText);
    void SetCurrentStepOnColour(const std::string& inText);
    // Steps, ties and length to the parameters, each notifying.
    void WriteParams();

    const TranceGateSequence& GetSequence() const { return mSequence; }
    uint32_t GetDisplayedStepCount() const { return mDisplayed; }
    int GetCurrentStep() const { return mCurrentStep; }
    int GetHoveredStep() const { return mHoverValid ? mHovered : -1; }
    int GetDragMode() const { return mDragMode; }
    const STranceGateColours& GetColours() const { return mColours; }
    // The step whose ring segment holds the point, -1 when none.
    int StepAt(juce::Point<float> inPoint) const;
    // The step that a drag at that point lies over, by angle only.
    int StepAtAngle(juce::Point<float> inPoint) const;
    const juce::Path& GetStepPath(size_t inStep) const { return mShapes[inStep].mHit; }
    const juce::Path& GetGroupPath(size_t inStep) const { return mShapes[inStep].mGroup; }
    // Repaints asked for, so that tests can see slots repaint even when nothing changed.
    int GetRepaintCount() const { return mRepaints; }

private:
    struct StepShape
    {
        float mEndAngle = 0.0f;
        juce::Path mHit;
        juce::Path mGroup;
    };

    juce::Rectangle<float> Ring() const;
    void Rebuild(bool inFull);
    void Repaint();
    void ReadFlags(size_t inPosition, std::array<uint8_t, TranceGateSequence::kMaxSteps>& outFlags);
    void RefreshPosition(size_t inPosition);
    void ClearTie(int inStep);
    void WriteLength(uint32_t inLength);
    uint32_t Count() const;

    STranceGateColours mColours;
    TranceGateSequence mSequence;
    TranceGateSequence mSnapshot;
    uint32_t mDisplayed = TranceGateSequence::kMaxSteps;
    std::array<StepShape, TranceGateSequence::kMaxSteps> mShapes;
    int mCurrentStep = 0;
    int mDragMode = kNoDrag;
    bool mBackwards = false;
    bool mBacktracking = false;
    int mHovered = 0;
    bool mHoverValid = false;
    int mPressed = 0;
    bool mPressedValid = false;
    bool mPressedWasOn = false;
    int mRepaints = 0;
};

// Registers "trance-gate-sequencer-editor" with the widget factory; false when it was refused
// (logged).
bool RegisterTranceGateEditorWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
