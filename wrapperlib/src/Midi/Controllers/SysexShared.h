#pragma once
// The registry of one built SysEx UI: its constants, its components and actions by name, and
// the signal and slot owners that connections name. Components belong to the tree, not here.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::WrapperLib
{
class ISysexAction;
class OutputHWManager;
class SysexComponent;
class SysexTabGroup;

class SysexShared : public JuceTalveskLib::BasicShared
{
public:
    using Signals = JuceTalveskLib::DeclarativeUI::Signals;
    using Slots = JuceTalveskLib::DeclarativeUI::Slots;

    SysexShared(OutputHWManager* inManager, SysexComponent* inBrowserHolder);
    // Frees the tab groups; the components belong to the tree, which goes first.
    ~SysexShared() override;
    SysexShared(const SysexShared&) = delete;
    SysexShared& operator=(const SysexShared&) = delete;

    // False when a component of that name is registered already.
    bool RegisterComponent(SysexComponent& inComponent);
    SysexComponent* FindComponent(const std::string& inName) const;
    const std::map<std::string, SysexComponent*>& GetComponents() const { return mComponents; }
    // False when an action of that name is registered already.
    bool RegisterAction(ISysexAction& inAction);
    const std::map<std::string, ISysexAction*>& GetActions() const { return mActions; }
    // The registry owns the tab groups of the "actions" section.
    SysexTabGroup& AddTabGroup(std::unique_ptr<SysexTabGroup> inGroup);
    const std::vector<std::unique_ptr<SysexTabGroup>>& GetTabGroups() const { return mTabGroups; }

    // Unknown names throw "[SYXML] '<name>' not found in components and actions.".
    virtual Signals& GetSignals(const std::string& inName);
    virtual Slots& GetSlots(const std::string& inName);

    Signals* GetSignalSource(const std::string& inName) override;
    Slots* GetSlotTarget(const std::string& inName) override;
    // As the base, but a text that grows past kMaxResolvedBytes throws: the description comes
    // from outside the program.
    std::string ResolveConstants(std::string_view inText) const override;
    static constexpr size_t kMaxResolvedBytes = 16u << 20;

    OutputHWManager* GetManager() const { return mManager; }
    SysexComponent* GetBrowserHolder() const { return mBrowserHolder; }

private:
    std::map<std::string, SysexComponent*> mComponents;
    std::map<std::string, ISysexAction*> mActions;
    std::map<std::string, Signals*> mSignalOwners;
    std::map<std::string, Slots*> mSlotOwners;
    std::vector<std::unique_ptr<SysexTabGroup>> mTabGroups;
    OutputHWManager* mManager;
    SysexComponent* mBrowserHolder;
};
} // namespace Talvesk::WrapperLib
