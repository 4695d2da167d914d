#pragma once
// Reads an instrument's actions file ("<instrument>_actions.xml") for one controller slot: the
// root "rootnode", its "syntax_version", its "constants", then every action element in document
// order, each created by the action of its kind and kept where the slot keeps that kind.
// "xmlfile_actions" includes another actions file relative to the including one; includes may
// nest, and a file that would include itself again (directly or through others) is refused.
//
// A read is all or nothing: the actions are built aside and move into the slot only when the
// whole file (includes too) was read, so an error leaves the slot without half a file of
// actions. Structural errors throw CException (logged first); a missing included file is only
// logged and skipped; a missing main file leaves the slot without actions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class EngineCache;
class IActionController;
class IParamListener;
class ParamLinked;
class PolyLimiter;
class PresetParametersLock;
class SamplesManager;

// The actions one slot holds. Every action is a registered parameter listener: destroying it
// removes its registrations.
struct SlotActions
{
    SlotActions();
    ~SlotActions();
    SlotActions(SlotActions&&) noexcept;
    SlotActions& operator=(SlotActions&&) noexcept;

    // Actions of most kinds, in file order.
    std::vector<std::unique_ptr<IParamListener>> mActions;
    std::vector<std::unique_ptr<PresetParametersLock>> mPresetLocks;
    std::vector<std::unique_ptr<ParamLinked>> mLinkedParams;
    // A later manager replaces an earlier one.
    std::unique_ptr<SamplesManager> mSamplesManager;
    // The first limiter given to the slot is kept.
    std::unique_ptr<PolyLimiter> mPolyLimiter;
    // A later cache replaces an earlier one.
    std::unique_ptr<EngineCache> mEngineCache;

    // Destroys the action list, the locks, the linked parameters and the samples manager (what
    // a part slot drops before it reads another instrument's file).
    void ClearForReload();
    bool IsEmpty() const;
};

// The build context of one read: the constants of the file and its includes, the slot, the
// resources folder and the action syntax.
class ActionsBuildContext : public JuceTalveskLib::BasicShared
{
public:
    uint32_t mSlot = 0;
    std::string mResourcesFolder;
    // Names of the slot's instrument (slot * 1000000 + identifier, or kUnknownParamId).
    ParamIdResolver mResolver;

    // The newer action syntax.
    bool IsNewerSyntax() const { return GetSyntaxVersion() > 1; }
};

// What the reader needs of the controller core.
class IActionsFileHost
{
public:
    virtual ~IActionsFileHost() = default;

    virtual IActionController& GetActionController() = 0;
    // The actions of a slot; null for a slot the controller does not hold.
    virtual SlotActions* GetSlotActions(uint32_t inSlot) = 0;
    // Slot 0's actions file as found at construction; empty when there is none.
    virtual std::string GetMainActionsFilePath() const = 0;
    // The resources finder: the full path of a file of the resources folders, or empty.
    virtual std::string FindResourceFile(const std::string& inFileName) const = 0;
    virtual std::string GetResourcesFolder() const = 0;
    // The instrument held by the slot (main or alternate set, by the controller's set rule).
    virtual uint32_t GetSlotInstrumentId(uint32_t inSlot) const = 0;

    // Name lookup of the slot's instrument; by default through the action controller.
    virtual ParamIdResolver GetNameResolver(uint32_t inSlot);
    // The product's own action for an element name the core does not know; null when it has
    // none (the read then fails with "Unknown action: <name>").
    virtual IParamListener* CreateCustomAction(uint32_t inSlot,
                                               const rapidxml::xml_node<char>& inNode,
                                               ActionsBuildContext& ioContext);
    // Called once a read that created a samples manager for the slot has succeeded: an
    // existing editor connects the manager to the slot's signals.
    virtual void ConnectSamplesManager(uint32_t inSlot, SamplesManager& ioManager);
};

namespace ActionsFile
{
// Reads the actions of one slot. Slot 0 reads the main file of the host; slots 1 and 2 first
// drop their previous instrument's actions, then read inInstrumentName + "_actions.xml" found
// by the resources finder (none found: no actions).
void ReadActionsFile(IActionsFileHost& ioHost, uint32_t inSlot,
                     const std::string& inInstrumentName);
// Reads one file (backslashes taken as separators) into the slot without dropping anything
// first; an empty path reads nothing.
void ReadActionsFileAt(IActionsFileHost& ioHost, uint32_t inSlot, const std::string& inPath);
// Every parameter forcer of the slot sets its forced value again where it is not held (after a
// preset load); true when one changed a value.
bool ApplyParamForcers(SlotActions& ioSlot);
} // namespace ActionsFile
} // namespace Talvesk::WrapperLib
