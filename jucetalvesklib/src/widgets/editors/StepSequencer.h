#pragma once
// The step values of a sequencer as a row of step sliders that the GUI description places inside
// it (the older Slider or the ISlider family). The sequencer lays them out, draws the grid behind
// them and the playhead trail over them, and lets the user paint values across steps with a
// pencil, a line and a reset tool. Optional link parameters widen a step to touch the next one,
// optional accent parameters recolour it.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct SStepSequencerAttributes
{
    uint32_t mMaxStep = 0;
    uint32_t mMinStep = 0;
    juce::Colour mAccentColour{0x00000000};
    juce::Colour mCurrentColour{0x00000000};
    juce::Colour mAxisColour{0x00000000};
    bool mLink = true;
    bool mAccent = true;
    bool mAutoLayout = false;
    bool mGlowOnAxis = false;
    bool mDrawGradient = true;
    bool mUniformStepsColour = false;
    float mResetValue = 0.5f;
    float mStepMargin = 4.0f;
    juce::Colour mGridColour{0x00000000};
    uint32_t mHorizontalGrid = 1;
    uint32_t mVerticalGrid = 1;
    float mGradientAlpha = 0.3f;
};

class StepSequencer : public UI::SmartComponent,
                      public UI::IViewControlled,
                      public UI::ISmartComponentListener
{
public:
    enum Tool
    {
        kPencil = 0,
        kLine = 1,
        kReset = 2,
        kPassThrough = 3
    };

    // Throws CException for fewer than 2 steps or too few link or accent parameters.
    StepSequencer(const std::string& inName, const SStepSequencerAttributes& inAttributes,
                  UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);
    ~StepSequencer() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    static SStepSequencerAttributes ReadAttributes(const rapidxml::xml_node<char>& inNode, UI::SShared& ioShared);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

    void OnMouseDown(UI::SmartComponent& inStep, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(UI::SmartComponent& inStep, const juce::MouseEvent& inEvent) override;
    void OnMouseUp(UI::SmartComponent& inStep, const juce::MouseEvent& inEvent) override;

    void SelectTool(int inTool);
    void EraseAll();
    void Randomize();
    void ShiftLeft();
    void ShiftRight();
    // The value a step slider shows: its parameter's normalised value, mirrored when reversed.
    float GetStepValue(size_t inStep) const;
    void SetStep(size_t inStep, float inValue);
    // A draw of the random source is mapped into [0, 1).
    static float ClampRandom(float inDraw);
    void SetRandomSource(std::function<float()> inSource) { mRandom = std::move(inSource); }

    size_t GetStepCount() const { return mStepCount; }
    int GetCurrentStep() const { return mCurrentStep; }
    int GetLength() const { return mLength; }
    int GetTool() const { return mTool; }
    uint32_t GetHorizontalGridCount() const { return mHorizontalGridCount; }
    uint32_t GetVerticalGridCount() const { return mVerticalGridCount; }
    const std::vector<uint32_t>& GetHorizontalGridOptions() const { return mHorizontalGridOptions; }
    // The alpha factor of vertical grid line i for a count of divisions.
    static float GridLineFactor(uint32_t inCount, uint32_t inLine);
    size_t GetLinkStart() const { return mLinkStart; }
    size_t GetAccentStart() const { return mAccentStart; }
    size_t GetGridHPosition() const { return mGridH; }

private:
    UI::SmartComponent* Step(size_t inStep) const;
    int StepAt(int inX) const;
    float ValueAt(int inY) const;
    void ApplyTool();
    void Refresh();
    void UpdateStepSliders();
    void SetIgnoringMouse(bool inOn);
    juce::Point<int> ToSequencer(UI::SmartComponent& inStep, const juce::MouseEvent& inEvent) const;
    void WriteRotated(const std::vector<float>& inValues);

    SStepSequencerAttributes mAttributes;
    size_t mStepCount = 0;
    size_t mLinkStart = 1;
    size_t mAccentStart = 1;
    size_t mGridH = 0;
    std::vector<float> mLinks;
    std::vector<float> mAccents;
    std::vector<int> mLayoutWidths;
    int mCurrentStep = 0;
    int mLength = 0;
    std::vector<uint32_t> mHorizontalGridOptions;
    std::vector<uint32_t> mVerticalGridOptions;
    uint32_t mHorizontalGridCount = 1;
    uint32_t mVerticalGridCount = 1;
    juce::Colour mStepFillColour;
    juce::Colour mStepColour;
    juce::Colour mInactiveColour;
    int mTool = kPencil;
    int mSelectedTool = kPencil;
    int mStartStep = 0;
    float mStartValue = 0.0f;
    int mDragStep = 0;
    float mDragValue = 0.0f;
    UI::SmartComponent* mPressed = nullptr;
    std::vector<UI::SmartComponent*> mTouched;
    std::function<float()> mRandom;
};

// Registers "step-sequencer" with the widget factory; false when it was refused (logged).
bool RegisterStepSequencerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
