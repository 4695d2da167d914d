#pragma once
// Base of everything that reacts to parameter changes. Registrations are kept on both sides: a
// listener that dies removes itself from every notifier, and a notifier that shuts down makes
// its listeners forget it.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "wrapperlib/src/Params/ParamValue.h"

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
    size_t GetRegistrationCount() const { return mRegistrations.size(); }
    // The identifiers this listener watches, ascending.
    std::vector<uint32_t> GetRegisteredIds() const
    {
        std::vector<uint32_t> ids;
        ids.reserve(mRegistrations.size());
        for (const auto& entry : mRegistrations)
            ids.push_back(entry.first);
        return ids;
    }

private:
    friend class ParameterNotifier;

    // Drops the registration of one identifier when inNotifier holds it.
    void ForgetRegistration(uint32_t inParamId, const ParameterNotifier& inNotifier);
    // False, and nothing changed, when inParamId has a registration already.
    bool AddRegistration(uint32_t inParamId, ParameterNotifier* inNotifier);
    void EraseRegistration(uint32_t inParamId);
    // Room for inMore registrations beyond those held, growing as a vector does.
    void ReserveRegistrations(size_t inMore);

    using Registration = std::pair<uint32_t, ParameterNotifier*>;
    // Sorted by identifier: a listener of a whole slot holds hundreds, registered in ascending
    // runs, and a hash node each cost several times the room.
    std::vector<Registration> mRegistrations;
    bool mDead = false;
};
} // namespace Talvesk::WrapperLib
