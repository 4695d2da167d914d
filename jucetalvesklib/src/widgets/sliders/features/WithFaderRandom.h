#pragma once
// Fader handles for parameters the engine randomises around the value set: the band the random
// amount covers and the generated position, drawn with the fader's handle; the tooltip variant
// draws the handle at the generated position and says where it went.
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"

namespace Talvesk::JuceTalveskLib
{
class WithFaderRandom : public WithFader
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kFaderRandom;

    // These sets register no fader attributes.
    static void AddAttributes(UI::AttributesTable& ioTable) = delete;
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    void OnParamChanged(int32_t inParamId);

    // u in 0..1 onto a triangular distribution over low..high (low <= 0 <= high), peak at 0.
    static float TriangularOffset(float inU, float inLow, float inHigh);
    // The random offset from the current position inPosition.
    float GeneratedOffset(float inPosition) const;

    float mAmount = 0.0f;
    float mDeviation = 0.0f;
    bool mLocked = false;
    bool mTriangleRandom = false;
    bool mShowRandomBackground = true;
    bool mScaledRandAmount = true;
    juce::Colour mRandColour{0x00000000u};
    juce::Colour mRandFaderColour{0x00000000u};

protected:
    // The step index of a position on the current parameter, or -1 when it is continuous.
    int32_t StepCount() const;
    static int32_t StepIndex(float inPosition, int32_t inSteps);
    int32_t DeviationParamId() const;

    int32_t mRandAmountIndex = -1;
    int32_t mDeviationIndex = -1;
    int32_t mRandLockIndex = -1;
};

class WithFaderRandomAndTooltip : public WithFaderRandom
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kFaderRandomAndTooltip;

    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);

    // The tooltip text for the current state ("" when nothing was generated).
    std::string TooltipText() const;
    // The deviation back to zero (position 0.5).
    void ResetDeviation();
    juce::Colour ColourFor(float inPosition) const;
    // The generated position the handle is drawn at.
    float GeneratedPosition() const;

    bool mIsOctave = false;
    bool mOff = false;
    std::vector<juce::Colour> mDiscreteColours;
    juce::Colour mOffColour{0x00ffffffu};
};
} // namespace Talvesk::JuceTalveskLib
