/*
 * Mirrors a change of one parameter to the rest of its group. The constructor registers the object
 * with the parameter manager for each id; notifications then arrive in ParamChangedNotification,
 * which writes the value to the other ids. Without a controller nothing is registered and
 * notifications are dropped.
 */
#include "wrapperlib/src/VST3/ProxyParameter.h"

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/VST3/ParamForcerGroup.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
ProxyParam* ProxyParam::Create(const rapidxml::xml_node<char>& inNode, ParamIdResolver inResolver,
                               IActionController* inController,
                               JuceTalveskLib::BasicShared* inShared)
{
    // The group is read before the object exists, so a reading error leaves nothing registered.
    return new ProxyParam(inController, ReadParamGroup(inNode, inResolver, inShared));
}

ProxyParam::ProxyParam(IActionController* inController, std::vector<uint32_t> inParamIds)
    : mController(inController), mParamIds(std::move(inParamIds))
{
    bool hostVisibleSeen = false;
    for (const uint32_t id : mParamIds)
    {
        if (!ActionReading::IsInternalParam(id))
        {
            if (hostVisibleSeen)
                THROW_EXCEPTION("ParamForcer: Only one param should be vst(usualy the param used "
                                "by engine) , others should be internal ");
            hostVisibleSeen = true;
        }
        if (mController)
            mController->GetParamManager().RegisterController(id, *this);
    }
    if (mController)
        mChangeSource = mController->TakeChangeSource();
}

void ProxyParam::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                          uint32_t inChangeSource)
{
    if (inChangeSource == mChangeSource || !mController)
        return;
    const float value = inValue.GetFloat();
    IParamManager& params = mController->GetParamManager();
    for (const uint32_t id : mParamIds)
    {
        if (id == inParamId)
            continue;
        // Parameters that already hold the value are not written again. The comparison uses the
        // float form, but the write passes on the whole ParamValue.
        if (params.GetParamFloatValue(id) != value)
            params.SetParamValue(mChangeSource, id, inValue);
    }
}
} // namespace Talvesk::WrapperLib
