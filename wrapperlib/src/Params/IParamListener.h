#pragma once
// Base of everything that reacts to parameter changes. Registrations are kept on both sides: a
// listener that dies removes itself from every notifier, and a notifier that shuts down makes
// its listeners forget it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/RegistrationTable.h"

namespace Talvesk::WrapperLib
{
class ParameterNotifier;

class IParamListener
{
public:
    IParamListener() = default;
    IParamListener(const IParamListener&) = delete;
    IParamListener& operator=(const IParamListener&) = delete;
    // Removes every registration from its notifier.
    virtual ~IParamListener();

    virtual void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                          uint32_t inChangeSource) = 0;

    // Drops every registration held by inNotifier (unless the listener is being torn down).
    void ForgetNotifier(const ParameterNotifier& inNotifier);

    bool IsDead() const { return mDead; }
    // The notifier holding the registration for inParamId, or null.
    ParameterNotifier* GetRegistration(uint32_t inParamId) const;
    size_t GetRegistrationCount() const { return mRegistrations.Size(); }
    // The identifiers this listener watches, ascending.
    std::vector<uint32_t> GetRegisteredIds() const
    {
        std::vector<uint32_t> ids;
        ids.reserve(mRegistrations.Size());
        mRegistrations.ForEach([&ids](uint32_t inId, const ParameterNotifier*)
                               { ids.push_back(inId); });
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    friend class ParameterNotifier;

    // Drops the registration of one identifier when inNotifier holds it.
    void ForgetRegistration(uint32_t inParamId, const ParameterNotifier& inNotifier);

    RegistrationTable<ParameterNotifier> mRegistrations;
    bool mDead = false;
};
} // namespace Talvesk::WrapperLib
