#pragma once
// A five-level envelope with three timed stages, a fixed sustain stretch and a release: each
// handle is dragged in both directions, horizontally for the duration of the stage that ends at
// it and vertically for its level. The release is drawn as one curve across the sustain.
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

struct SEnvelopeEditorAttributes
{
    juce::Colour mLineColour{0x00000000};
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -5;
    bool mEndLevelLocked = false;
};

class EnvelopeEditor : public UI::SmartComponent, public UI::IViewControlled
{
public:
    static constexpr size_t kParamCount = 11;
    static constexpr float kViewMinX = -0.05f;
    static constexpr float kViewRangeX = 4.29f;
    static constexpr float kViewMaxY = 1.03f;
    static constexpr float kViewRangeY = 1.06f;
    static constexpr float kSustainWidth = 0.2f;
    static constexpr float kGrabDistance = 0.01f;

    // Throws CException with fewer than 11 parameters: every handle reads its positions.
    EnvelopeEditor(const std::string& inName, const SEnvelopeEditorAttributes& inAttributes,
                   UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);
    ~EnvelopeEditor() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void UpdatePoint(int inHandle);
    void UpdateViewFromModel(int32_t inParamId) override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    // Handles 1 .. 5 are P0, P1, P2, P3 and P5 (the sustain end has none).
    juce::Point<float> GetHandle(int inHandle) const;
    int GetGrabbedHandle() const { return mGrabbed; }
    int GetHandleSize() const { return mHandleSize; }
    juce::Point<int> ToPixel(juce::Point<float> inEnvelope) const;
    juce::Point<float> ToEnvelope(juce::Point<float> inPixel) const;
    float GetAbscissa(size_t inIndex) const { return mAbscissas.at(inIndex); }

private:
    bool IsIgnoringMouse() const;
    std::vector<size_t> HandlePositions(int inHandle) const;
    float ReleaseDuration() const;
    void Recompute();

    SEnvelopeEditorAttributes mAttributes;
    // L0, T1, L1, T2, L2, T3, L3, T4, L4, shown release T4', mode.
    std::array<float, kParamCount> mValues{};
    int32_t mMode = 0;
    // P0, P1, P2, P3, sustain end P4, P5.
    std::array<float, 6> mAbscissas{};
    int mGrabbed = -1;
    juce::Point<float> mPressPosition;
    float mPressDuration = 0.0f;
    float mPressLevel = 0.0f;
    float mDivisor = -1.0f;
    int mHandleSize = 0;
};

// Registers "envelopeeditor" with the widget factory; false when it was refused (logged).
bool RegisterEnvelopeEditorWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
