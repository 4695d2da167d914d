#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
void MidiAssignable::Init(IMidiLearnOwner* inOwner, juce::Component* inParent)
{
    if (inParent == nullptr)
        THROW_EXCEPTION("Cannot have a parent null");
    mOwner = inOwner;
    mParent = inParent;
}

void MidiAssignable::SetController(IParameterController* inController)
{
    mController = inController;
    mAssignable = mOwner != nullptr && inController != nullptr && inController->IsMidiAssignable();
    mAssignedChannel = -1;
    mAssignedController = -1;
}

void MidiAssignable::SetAssignment(int32_t inChannel, int32_t inController)
{
    mAssignedChannel = inChannel;
    mAssignedController = inController;
}

bool MidiAssignable::IsShownOnParent() const
{
    if (!mLearnDisplay.mShown || mParent == nullptr)
        return false;
    if (mParent->isEnabled())
        return true;
    const auto* smart = dynamic_cast<const SmartComponent*>(mParent);
    return smart != nullptr && smart->GetReactToMouseWhenDisabled();
}

uint32_t MidiAssignable::GetMidiLearnOverlayColour() const
{
    if (!IsShownOnParent())
        return 0u;
    const uint32_t colour =
        mAssignedController >= 0 ? kAssignedLearnColour : kUnassignedLearnColour;
    return (colour & 0x00FFFFFFu) | 0x80000000u;
}

bool MidiAssignable::PaintMidiLearnOverlay(juce::Graphics& ioGraphics) const
{
    if (!IsShownOnParent() || !mParent->isVisible())
        return false;
    if (mLearnDisplay.mSelected || mLearnDisplay.mHovered)
    {
        ioGraphics.setColour(juce::Colours::black);
        ioGraphics.drawRect(mParent->getLocalBounds(), 2);
    }
    ioGraphics.setColour(juce::Colour(GetMidiLearnOverlayColour()));
    return true;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
