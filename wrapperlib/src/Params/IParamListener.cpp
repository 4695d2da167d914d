#include "wrapperlib/src/Params/IParamListener.h"

#include <utility>

#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
IParamListener::~IParamListener()
{
    // Marked first, so that the notifiers leave mRegistrations alone while it is walked.
    mDead = true;
    auto registrations = std::move(mRegistrations);
    for (const auto& [paramId, notifier] : registrations)
        notifier->RemoveListener(paramId, this);
}

void IParamListener::ForgetNotifier(const ParameterNotifier& inNotifier)
{
    if (mDead)
        return;
    std::erase_if(mRegistrations,
                  [&](const auto& inEntry) { return inEntry.second == &inNotifier; });
}

void IParamListener::ForgetRegistration(uint32_t inParamId, const ParameterNotifier& inNotifier)
{
    if (mDead)
        return;
    const auto it = mRegistrations.find(inParamId);
    if (it != mRegistrations.end() && it->second == &inNotifier)
        mRegistrations.erase(it);
}

ParameterNotifier* IParamListener::GetRegistration(uint32_t inParamId) const
{
    const auto it = mRegistrations.find(inParamId);
    return it == mRegistrations.end() ? nullptr : it->second;
}
} // namespace Talvesk::WrapperLib
