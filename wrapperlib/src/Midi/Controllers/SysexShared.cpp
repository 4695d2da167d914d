/*
 * Resolves the names used in a SysEx UI description to components, actions, and the signal and
 * slot owners behind them. Components and actions have separate maps that refuse duplicates, but
 * share the two owner maps from which connections are resolved. The maps hold plain pointers, so
 * registered objects must outlive their use here; only the tab groups are owned.
 */
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"

#include "basictools/exception/CException.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"

namespace Talvesk::WrapperLib
{
SysexShared::SysexShared(OutputHWManager* inManager, SysexComponent* inBrowserHolder)
    : mManager(inManager), mBrowserHolder(inBrowserHolder)
{
}

// Defaulted here because the header only declares SysexTabGroup, and deleting the groups needs the
// complete type.
SysexShared::~SysexShared() = default;

bool SysexShared::RegisterAction(ISysexAction& inAction)
{
    const std::string& name = inAction.GetName();
    // For a taken name emplace changes nothing, and the return comes before the owner maps are
    // touched, so the first action stays fully registered.
    if (!mActions.emplace(name, &inAction).second)
        return false;
    // Assignment replaces an existing owner: if a component and an action share a name,
    // connections reach the one registered last.
    mSignalOwners[name] = &inAction;
    mSlotOwners[name] = &inAction;
    return true;
}

SysexTabGroup& SysexShared::AddTabGroup(std::unique_ptr<SysexTabGroup> inGroup)
{
    // The group must not be null. Its reference stays valid as the vector grows, because the group
    // itself lives on the heap.
    mTabGroups.push_back(std::move(inGroup));
    return *mTabGroups.back();
}

bool SysexShared::RegisterComponent(SysexComponent& inComponent)
{
    const std::string& name = inComponent.GetName();
    if (!mComponents.emplace(name, &inComponent).second)
        return false;
    mSignalOwners[name] = &inComponent;
    mSlotOwners[name] = &inComponent;
    return true;
}

SysexComponent* SysexShared::FindComponent(const std::string& inName) const
{
    const auto it = mComponents.find(inName);
    return it == mComponents.end() ? nullptr : it->second;
}

SysexShared::Signals& SysexShared::GetSignals(const std::string& inName)
{
    const auto it = mSignalOwners.find(inName);
    if (it == mSignalOwners.end())
        THROW_EXCEPTION("[SYXML] '" << inName << "' not found in components and actions.");
    return *it->second;
}

SysexShared::Slots& SysexShared::GetSlots(const std::string& inName)
{
    const auto it = mSlotOwners.find(inName);
    if (it == mSlotOwners.end())
        THROW_EXCEPTION("[SYXML] '" << inName << "' not found in components and actions.");
    return *it->second;
}

// Unlike GetSignals, an unknown name gives nullptr here instead of an exception.
SysexShared::Signals* SysexShared::GetSignalSource(const std::string& inName)
{
    const auto it = mSignalOwners.find(inName);
    return it == mSignalOwners.end() ? nullptr : it->second;
}

SysexShared::Slots* SysexShared::GetSlotTarget(const std::string& inName)
{
    const auto it = mSlotOwners.find(inName);
    return it == mSlotOwners.end() ? nullptr : it->second;
}

std::string SysexShared::ResolveConstants(std::string_view inText) const
{
    const std::string text(inText);
    // Both branches carry the same limit, 16u << 20 = 16,777,216 bytes.
    return IsConstantSubstitution()
               ? ReplaceConstantsInString(text, mStringConstants, kMaxResolvedBytes)
               : GetConstantValue(text, mStringConstants, kMaxResolvedBytes);
}
} // namespace Talvesk::WrapperLib
