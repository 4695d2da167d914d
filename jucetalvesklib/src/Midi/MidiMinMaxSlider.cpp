/*
 * Edits one end of a MIDI controller entry's range and shows that end as a parameter value. The
 * manager owns the range; the slider holds only its own end in mValue. Each change reads the pair
 * again through ReadRange and writes both ends back, so the other end keeps its current value even
 * if another slider has changed it.
 */
#include "jucetalvesklib/src/Midi/MidiMinMaxSlider.h"

#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"

#include <cmath>

namespace Talvesk::JuceTalveskLib
{
MidiMinMaxSlider::MidiMinMaxSlider(const std::string& inName, IMidiAssignmentManager& ioManager,
                                   const UI::IParameterController* inController,
                                   int32_t inMidiController, int32_t inChannel, int32_t inKind,
                                   bool inFallback)
    : IUncontrolledSlider(inName), mManager(ioManager), mController(inController),
      mMidiController(inMidiController), mChannel(inChannel), mKind(inKind), mFallback(inFallback)
{
    RefreshFromModel();
}

// 0.5 gives 63.5, which rounds to 64 and comes back as 64/127, about 0.504. NaN is caught first
// because lround has no defined result for it.
float MidiMinMaxSlider::Quantise(float inValue)
{
    if (std::isnan(inValue))
        return 0.0f;
    const long steps = std::lround(static_cast<double>(inValue) * 127.0);
    return static_cast<float>(steps & 0xFF) / 127.0f;
}

std::pair<float, float> MidiMinMaxSlider::ReadRange() const
{
    // The fallback configuration is read directly, the current one through the manager's
    // assignment lookup.
    if (mFallback)
    {
        const WrapperLib::MidiAssignmentConfig& fallback = mManager.GetCurrentMidiConfig(true);
        if (!fallback.HasMidiCCEntry(mMidiController, mChannel))
            return {0.0f, 1.0f};
        return {fallback.GetMidiCCMin(mMidiController, mChannel),
                fallback.GetMidiCCMax(mMidiController, mChannel)};
    }
    const WrapperLib::MidiControllerAssignment found =
        mManager.GetControllerAssignment(mMidiController, mChannel, false);
    if (!found.mFound)
        return {0.0f, 1.0f};
    return {found.mMin, found.mMax};
}

void MidiMinMaxSlider::RefreshFromModel()
{
    const auto [minimum, maximum] = ReadRange();
    mValue = mKind == kMinimum ? minimum : mKind == kMaximum ? maximum : 0.0f;
    UpdateLabel();
    repaint();
}

void MidiMinMaxSlider::SetValue(float inValue)
{
    // The stored and the displayed value are both the quantised one, so the label matches what the
    // manager receives.
    const float q = Quantise(inValue);
    const auto [minimum, maximum] = ReadRange();
    if (mKind == kMinimum)
        mManager.SetMIDICCRange(q, maximum, mMidiController, mChannel, mFallback);
    else
        mManager.SetMIDICCRange(minimum, q, mMidiController, mChannel, mFallback);
    mValue = q;
    UpdateLabel();
}

void MidiMinMaxSlider::UpdateLabel()
{
    // Without a parameter there is no mapping or unit; the empty label makes Draw skip the text.
    if (mController == nullptr)
    {
        mLabel.clear();
        return;
    }
    const MappingTools::ValueMapping& mapping = mController->GetValueMapping();
    mLabel = MappingTools::FormatParamValue(mapping.ToValue(mValue), mapping.GetPrecision()) +
             mController->GetUnit();
}

void MidiMinMaxSlider::Draw(juce::Graphics& ioGraphics)
{
    // The slider is painted first so that the label lies on top.
    IUncontrolledSlider::Draw(ioGraphics);
    if (mLabel.empty())
        return;
    ioGraphics.setColour(mTextColour);
    ioGraphics.setFont(juce::Font(mFontHeight));
    ioGraphics.drawText(juce::String::fromUTF8(mLabel.c_str()), getLocalBounds(),
                        juce::Justification::centred, false);
}
} // namespace Talvesk::JuceTalveskLib
