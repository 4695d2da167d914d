/*
 * Builds a resolver that captures the controller's address, so the controller must outlive it; the
 * instrument is asked for at each lookup, not fixed at creation.
 */
#include "wrapperlib/src/actions/ParamIdResolver.h"

#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
ParamIdResolver ParamIdResolver::ForSlot(const IActionController& inController, uint32_t inSlot)
{
    const IActionController* controller = &inController;
    return ParamIdResolver(
        [controller, inSlot](const std::string& inName)
        {
            const auto [localId, found] =
                GetParamIdFromNameForInstrument(controller->GetSlotInstrument(inSlot), inName);
            // Local identifier 12 in slot 2 gives 2000012.
            return found ? localId + inSlot * 1000000u : kUnknownParamId;
        });
}
} // namespace Talvesk::WrapperLib
