#pragma once
// The small vertical-drag slider of a "Min" or "Max" cell of the MIDI assignment list: it edits
// one end of the range of one controller entry, in steps of 1/127, and labels itself with the
// value that end gives the assigned parameter.
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Talvesk::JuceTalveskLib
{
class IMidiAssignmentManager;

class MidiMinMaxSlider : public IUncontrolledSlider
{
public:
    enum Kind : int32_t
    {
        kMinimum = 0,
        kMaximum = 1,
    };

    // inController (the parameter's, may be null) gives the label's mapping and unit.
    MidiMinMaxSlider(const std::string& inName, IMidiAssignmentManager& ioManager,
                     const UI::IParameterController* inController, int32_t inMidiController,
                     int32_t inChannel, int32_t inKind, bool inFallback);

    float GetValue() const override { return mValue; }
    // The user's change: the value is quantised to 1/127 and stored as this end of the range.
    void SetValue(float inValue) override;
    // Re-reads the range (the other end changed, or the entry went).
    void RefreshFromModel();
    // round-half-away(x * 127), kept to its low 8 bits, / 127.
    static float Quantise(float inValue);
    // (minimum, maximum) of the entry; (0, 1) when there is none.
    std::pair<float, float> ReadRange() const;

    const std::string& GetLabel() const { return mLabel; }
    void SetLabelColour(juce::Colour inColour) { mTextColour = inColour; }
    void SetFontHeight(float inHeight) { mFontHeight = inHeight; }
    void Draw(juce::Graphics& ioGraphics) override;

private:
    void UpdateLabel();

    IMidiAssignmentManager& mManager;
    const UI::IParameterController* mController;
    int32_t mMidiController;
    int32_t mChannel;
    int32_t mKind;
    bool mFallback;
    std::string mLabel;
    juce::Colour mTextColour{juce::Colours::white};
    float mFontHeight = 10.0f;
};
} // namespace Talvesk::JuceTalveskLib
