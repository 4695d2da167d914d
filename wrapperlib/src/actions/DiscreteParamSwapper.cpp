/*
 * Routes one target parameter to whichever proxy the selector currently points at. Create reads
 * and checks the node, then Register takes a change source and subscribes to the selector, the
 * target and every proxy. From then on ParamChangedNotification copies values between the target
 * and the proxy at mCurrentIndex. Writes carry the action's own change source, which is how their
 * echoes are recognised and dropped.
 */
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"

#include <memory>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
DiscreteParamSwapper* DiscreteParamSwapper::Create(const rapidxml::xml_node<char>& inNode,
                                                   const std::string& inActionName,
                                                   ParamIdResolver inResolver,
                                                   IActionController* inController,
                                                   JuceTalveskLib::BasicShared* inShared)
{
    using namespace ActionReading;
    const std::string selectorName = RequiredText(&inNode, "selector_param", inShared);
    // Each resolved identifier is checked at once, so an unknown name stops creation before
    // anything is registered.
    const uint32_t selector = inResolver(selectorName);
    if (selector == kUnknownParamId)
        THROW_EXCEPTION("[DISCRETE PARAM SWAPPER] Selector: Unknown Param ID: " << selectorName);
    const uint32_t target = inResolver(RequiredText(&inNode, "target_param", inShared));
    if (target == kUnknownParamId)
        THROW_EXCEPTION("[DISCRETE PARAM SWAPPER] Target: Unknown Param ID: ");
    std::vector<uint32_t> proxies;
    BasicShared fallback;
    JuceTalveskLib::IterateChildNodes(
        &inNode, SharedOrEmpty(inShared, fallback), "proxy_param",
        [&](rapidxml::xml_node<char>& inChild)
        {
            const uint32_t proxy = inResolver(RequiredText(&inChild, "title", inShared));
            if (proxy == kUnknownParamId)
                THROW_EXCEPTION("[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined");
            proxies.push_back(proxy);
        },
        JuceTalveskLib::kActionFileIterateFlags);
    // The item count comes from the controller's descriptors, so it is checked only when there is
    // one. One proxy per item is what lets the selector's index be used directly on mProxies.
    if (inController)
    {
        const size_t items =
            inController->GetParamManager().GetDescriptor(selector).GetItemList().GetItemCount();
        if (items != proxies.size())
            THROW_EXCEPTION("[DISCRETE PARAM SWAPPER] You should specify as much proxy_param ("
                            << proxies.size() << ") as items number in selector_param (" << items
                            << ")");
    }
    // Held by a smart pointer because Register can throw; on success the caller receives the raw
    // pointer.
    std::unique_ptr<DiscreteParamSwapper> swapper(
        new DiscreteParamSwapper(selector, target, std::move(proxies), inController));
    swapper->Register(Expand(inShared, inActionName));
    return swapper.release();
}

DiscreteParamSwapper::DiscreteParamSwapper(uint32_t inSelector, uint32_t inTarget,
                                           std::vector<uint32_t> inProxies,
                                           IActionController* inController)
    : mSelector(inSelector), mTarget(inTarget), mProxies(std::move(inProxies)),
      mController(inController)
{
}

void DiscreteParamSwapper::Register(const std::string& inActionName)
{
    if (!mController)
        return;
    // Must be taken before any notification is handled, since it separates this action's writes
    // from everyone else's.
    mChangeSource = mController->TakeChangeSource();
    auto& params = mController->GetParamManager();
    params.RegisterController(mSelector, *this);
    params.RegisterController(mTarget, *this);
    for (const uint32_t proxy : mProxies)
    {
        // Applies to each proxy; the selector and the target are not tested.
        if (!ActionReading::IsInternalParam(proxy))
            THROW_EXCEPTION("ParamForcer ("
                            << inActionName
                            << ") : Only one param should be vst (usualy the param used by "
                               "engine), others should be internal");
        params.RegisterController(proxy, *this);
    }
}

void DiscreteParamSwapper::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                                    uint32_t inChangeSource)
{
    // Without the change source test, a target change copied to the proxy would come back as a
    // proxy change and be written to the target again.
    if (!mController || inChangeSource == mChangeSource || mProxies.empty())
        return;
    auto& params = mController->GetParamManager();
    if (inParamId == mSelector)
    {
        const float value = inValue.IsFloat() ? inValue.GetFloat() : 0.f;
        // The index is updated first so that the write below reaches the newly selected proxy.
        mCurrentIndex = static_cast<uint32_t>(DiscreteIndex(value, mProxies.size()));
        // The target keeps its value across a switch and the new proxy takes it over; the proxy
        // left behind keeps what it last had.
        params.SetParamValue(mChangeSource, mProxies[mCurrentIndex],
                             ParamValue(params.GetParamFloatValue(mTarget)));
    }
    else if (inParamId == mTarget)
    {
        params.SetParamValue(mChangeSource, mProxies[mCurrentIndex], inValue);
    }
    else if (inParamId == mProxies[mCurrentIndex])
    {
        // Changes to proxies that are not selected match no branch and are ignored.
        params.SetParamValue(mChangeSource, mTarget, inValue);
    }
}
} // namespace Talvesk::WrapperLib
