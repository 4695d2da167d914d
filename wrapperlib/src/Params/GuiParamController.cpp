/*
 * Ties an editor control to one parameter for its own lifetime: construction registers it and
 * obtains its change-source code, destruction unregisters it, and notifications in between are
 * filtered and handed to one of two virtual hooks.
 */
#include "wrapperlib/src/Params/GuiParamController.h"

#include "wrapperlib/src/Params/IParamManager.h"

namespace Talvesk::WrapperLib
{
GuiParamController::GuiParamController(IParamManager& inManager, int32_t inParamId)
    : mManager(inManager), mParamId(inParamId),
      mChangeSource(inManager.AddParamListener(inParamId, *this))
{
}

GuiParamController::~GuiParamController()
{
    mManager.UnregisterController(mParamId, *this);
}

void GuiParamController::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                                  uint32_t inChangeSource)
{
    // Our own edits come back with our change source: the widget already shows them.
    if (inParamId != static_cast<uint32_t>(mParamId) || inChangeSource == mChangeSource)
        return;
    // Source 6 has no effect unless the derived class overrides the silent hook.
    if (inChangeSource == kSilentChangeSource)
        OnSilentParamChange(inValue);
    else
        OnParamChange(inValue, inChangeSource);
}
} // namespace Talvesk::WrapperLib
