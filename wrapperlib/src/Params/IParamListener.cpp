#include "wrapperlib/src/Params/IParamListener.h"

#include <algorithm>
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

namespace
{
template <class List> auto RegistrationOf(List& inList, uint32_t inParamId)
{
    return std::lower_bound(inList.begin(), inList.end(), inParamId,
                            [](const auto& inEntry, uint32_t inId) { return inEntry.first < inId; });
}
} // namespace

void IParamListener::ForgetRegistration(uint32_t inParamId, const ParameterNotifier& inNotifier)
{
    if (mDead)
        return;
    const auto it = RegistrationOf(mRegistrations, inParamId);
    if (it != mRegistrations.end() && it->first == inParamId && it->second == &inNotifier)
        mRegistrations.erase(it);
}

ParameterNotifier* IParamListener::GetRegistration(uint32_t inParamId) const
{
    const auto it = RegistrationOf(mRegistrations, inParamId);
    return it == mRegistrations.end() || it->first != inParamId ? nullptr : it->second;
}

bool IParamListener::AddRegistration(uint32_t inParamId, ParameterNotifier* inNotifier)
{
    // Ascending runs append.
    if (mRegistrations.empty() || mRegistrations.back().first < inParamId)
    {
        mRegistrations.emplace_back(inParamId, inNotifier);
        return true;
    }
    const auto it = RegistrationOf(mRegistrations, inParamId);
    if (it != mRegistrations.end() && it->first == inParamId)
        return false;
    mRegistrations.emplace(it, inParamId, inNotifier);
    return true;
}

void IParamListener::EraseRegistration(uint32_t inParamId)
{
    const auto it = RegistrationOf(mRegistrations, inParamId);
    if (it != mRegistrations.end() && it->first == inParamId)
        mRegistrations.erase(it);
}

void IParamListener::ReserveRegistrations(size_t inMore)
{
    const size_t needed = mRegistrations.size() + inMore;
    if (needed > mRegistrations.capacity())
        mRegistrations.reserve(std::max(needed, 2 * mRegistrations.capacity()));
}
} // namespace Talvesk::WrapperLib
