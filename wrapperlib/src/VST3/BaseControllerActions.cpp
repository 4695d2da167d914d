// The slots' actions files and their parameter forcers.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

SlotActions* BaseController::GetSlotActionsOf(uint32_t inSet, uint32_t inSlot)
{
    if (!mHosts || inSet > 1 || inSlot >= kControllerSlotCount)
        return nullptr;
    return &mHosts->mActions[inSet][inSlot];
}

void BaseController::ReadSlotActions(uint32_t inSlot, const std::string& inInstrumentName)
{
    if (!mHosts || inSlot == 0)
        return;
    // The slot plays without actions when they cannot be read.
    const bool read = GuardHostCall("ReadSlotActions", false,
                                    [&]
                                    {
                                        ActionsFile::ReadActionsFile(*mHosts, inSlot,
                                                                     inInstrumentName);
                                        return true;
                                    });
    if (!read)
        if (SlotActions* actions = mHosts->GetSlotActions(inSlot))
            actions->ClearForReload();
}

void BaseController::ReadActionsHook()
{
    ActionsFile::ReadActionsFile(*mHosts, 0, mInstrumentName);
}

bool BaseController::RunParamForcers(uint32_t inPart)
{
    if (!mHosts || inPart >= kControllerSlotCount)
        return false;
    auto& set = mHosts->mActions[IsAlternateSetForThisThread() ? 1 : 0];
    bool changed = false;
    if (inPart == 0)
        for (SlotActions& actions : set)
            changed = ActionsFile::ApplyParamForcers(actions) || changed;
    else
        changed = ActionsFile::ApplyParamForcers(set[inPart]);
    return changed;
}
} // namespace Talvesk::WrapperLib
