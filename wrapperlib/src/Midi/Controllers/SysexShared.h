#pragma once
// The registry of one built SysEx UI: its constants, its components and actions by name, and
// the signal and slot owners that connections name. Components belong to the tree, not here.
#include <map>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::WrapperLib
{
class OutputHWManager;
class SysexComponent;

class SysexShared : public JuceTalveskLib::BasicShared
{
public:
    using Signals = JuceTalveskLib::DeclarativeUI::Signals;
    using Slots = JuceTalveskLib::DeclarativeUI::Slots;

    SysexShared(OutputHWManager* inManager, SysexComponent* inBrowserHolder)
        : mManager(inManager), mBrowserHolder(inBrowserHolder)
    {
    }

    // False when a component of that name is registered already.
    bool RegisterComponent(SysexComponent& inComponent);
    SysexComponent* FindComponent(const std::string& inName) const;
    const std::map<std::string, SysexComponent*>& GetComponents() const { return mComponents; }

    // Unknown names throw "[SYXML] '<name>' not found in components and actions.".
    virtual Signals& GetSignals(const std::string& inName);
    virtual Slots& GetSlots(const std::string& inName);

    Signals* GetSignalSource(const std::string& inName) override;
    Slots* GetSlotTarget(const std::string& inName) override;

    OutputHWManager* GetManager() const { return mManager; }
    SysexComponent* GetBrowserHolder() const { return mBrowserHolder; }

private:
    std::map<std::string, SysexComponent*> mComponents;
    std::map<std::string, Signals*> mSignalOwners;
    std::map<std::string, Slots*> mSlotOwners;
    OutputHWManager* mManager;
    SysexComponent* mBrowserHolder;
};
} // namespace Talvesk::WrapperLib
