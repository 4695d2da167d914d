/*
 * Keeps a listener's table of registrations in step with its notifiers: destruction removes the
 * listener from each of them, while the two Forget calls drop entries for a given notifier.
 */
#include "wrapperlib/src/Params/IParamListener.h"

#include <utility>

#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
IParamListener::~IParamListener()
{
    // Marked first, so that the notifiers leave mRegistrations alone while it is walked.
    mDead = true;
    // The walk runs over a local table, so nothing reached through RemoveListener can alter it by
    // way of the member.
    auto registrations = std::move(mRegistrations);
    registrations.ForEach([this](uint32_t inParamId, ParameterNotifier* inNotifier)
                          { inNotifier->RemoveListener(inParamId, this); });
}

void IParamListener::ForgetNotifier(const ParameterNotifier& inNotifier)
{
    if (mDead)
        return;
    mRegistrations.EraseValue(&inNotifier);
}

void IParamListener::ForgetRegistration(uint32_t inParamId, const ParameterNotifier& inNotifier)
{
    if (mDead)
        return;
    mRegistrations.Erase(inParamId, &inNotifier);
}

ParameterNotifier* IParamListener::GetRegistration(uint32_t inParamId) const
{
    return mRegistrations.Find(inParamId);
}
} // namespace Talvesk::WrapperLib
