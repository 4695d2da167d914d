#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"

#include "basictools/exception/CException.h"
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
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
