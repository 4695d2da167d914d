// The controller's own listener: the parameter reactions, undo grouping of their changes and
// the keyboard.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

void BaseController::ResolveReactionIdsHook()
{
    mHosts->mReactions.ResolveIds();
}

// --- The controller's own listener ---------------------------------------------------------------

bool BaseController::GroupSpecialUndoChanges(uint32_t inChangeSource, uint32_t inParamId,
                                             const ParamValue& inValue)
{
    return !mHosts ||
           mHosts->mUndoCapture.GroupSpecialUndoChanges(inChangeSource, inParamId, inValue);
}

void BaseController::PlayKeyboardNote(int32_t inNote, bool inOn, bool inForce)
{
    if (mHosts)
        mHosts->mReactions.PlayKeyboardNote(inNote, inOn, inForce);
}

void BaseController::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                              uint32_t inChangeSource)
{
    InternalParamReactions& reactions = mHosts->mReactions;
    reactions.ParamChangedNotification(inParamId, inValue, inChangeSource);
    // The reactions restarted the host already when the channel changed.
    ControllerMidi& midi = mHosts->mMidi;
    midi.SetMidiLearnFlag(reactions.IsMidiLearnActive());
    midi.SetMidiChannelIndex(reactions.GetMidiChannelIndex());
    mMidiChannelIndex = reactions.GetMidiChannelIndex();
}
} // namespace Talvesk::WrapperLib
