// The slots' actions files, their parameter forcers and the sample steps of a preset's actions.
#include "wrapperlib/src/VST3/BaseController.h"

#include <exception>
#include <optional>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/SampleExport.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/actions/SamplesManager.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

// Returns a pointer into mHosts, so the caller doesn't own it and must not keep it beyond the life
// of mHosts. It is null when mHosts is unset, when the set is not 0 or 1, or when the slot equals
// or exceeds kControllerSlotCount.
SlotActions* BaseController::GetSlotActionsOf(uint32_t inSet, uint32_t inSlot)
{
    if (!mHosts || inSet > 1 || inSlot >= kControllerSlotCount)
        return nullptr;
    return &mHosts->mActions[inSet][inSlot];
}

// Handles the slots other than 0; slot 0 is read by ReadActionsHook with the controller's own
// instrument name.
void BaseController::ReadSlotActions(uint32_t inSlot, const std::string& inInstrumentName)
{
    if (!mHosts || inSlot == 0)
        return;
    // The slot plays without actions when they cannot be read.
    const bool read = GuardHostCall("ReadSlotActions", false,
                                    [&]
                                    {
                                        ActionsFile::ReadActionsFile(*mHosts, inSlot,
                                                                     inInstrumentName);
                                        // Reached only if the read did not throw, so a false
                                        // result means that the slot may be half filled and has to
                                        // be cleared below.
                                        return true;
                                    });
    if (!read)
        if (SlotActions* actions = mHosts->GetSlotActions(inSlot))
            actions->ClearForReload();
}

// Needs mHosts to be set, as it is dereferenced without a test. There is no guard here, so an
// exception from the read goes on to the caller.
void BaseController::ReadActionsHook()
{
    ActionsFile::ReadActionsFile(*mHosts, 0, mInstrumentName);
}

// Part 0 runs the forcers of every slot in the current thread's set, any other part only its own.
// Returns true if at least one of them reported a change.
bool BaseController::RunParamForcers(uint32_t inPart)
{
    if (!mHosts || inPart >= kControllerSlotCount)
        return false;
    auto& set = mHosts->mActions[IsAlternateSetForThisThread() ? 1 : 0];
    bool changed = false;
    if (inPart == 0)
        for (SlotActions& actions : set)
            changed = ActionsFile::ApplyParamForcers(actions) || changed;
    else
        changed = ActionsFile::ApplyParamForcers(set[inPart]);
    return changed;
}

namespace
{
// The sample description of an instrument's actions file; none when it is missing or refused.
std::optional<SampleExportInfo> ReadActionsFileDescription(uint32_t inInstrumentId)
{
    const std::string name =
        GetInstrumentFullName(static_cast<int32_t>(inInstrumentId), false) + "_actions.xml";
    std::string folder;
    // An empty instrument name leaves just the suffix, which is refused before any search.
    // FindFile supplies the folder used for the path below.
    if (name == "_actions.xml" || !Resources::GetInstance()->FindFile(name, folder, false))
        return std::nullopt;
    try
    {
        // rapidxml nodes belong to their document and point into the parsed text, so both must
        // outlive the walk over root.
        xml_tools::Document document;
        std::string text;
        const rapidxml::xml_node<char>* root =
            xml_tools::LoadXMLRootNode(folder + name, document, text);
        if (root == nullptr)
            return std::nullopt;
        JuceTalveskLib::BasicShared constants;
        // The constants have to be parsed before the loop, which hands them to each ReadActionNode
        // call.
        ActionFileParsingHelper::ParseActionConstants(root, constants, folder);
        std::optional<SampleExportInfo> description;
        // Only the root's direct element children are read. All calls share one description, which
        // stays empty if none of them fills it.
        for (const rapidxml::xml_node<char>* child = root->first_node(); child != nullptr;
             child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                SampleExportHelper::ReadActionNode(*child, description, constants, inInstrumentId);
        return description;
    }
    catch (const std::exception& inError)
    {
        TLOG("description", eLogError,
             "Actions of " << name << " not read for its presets: " << inError.what());
        return std::nullopt;
    }
}
} // namespace

// Prefers the description of an instrument already loaded in set 0 and reads the actions file only
// if no slot holds it. On false, outDescription is left untouched. Id 0 is refused at once, so it
// can't match a slot whose id is 0.
bool BaseController::GetActionsDescription(uint32_t inInstrumentId,
                                           SampleExportInfo& outDescription)
{
    if (!mHosts || inInstrumentId == 0)
        return false;
    std::optional<uint32_t> slot;
    if (inInstrumentId == static_cast<uint32_t>(ProductCatalogueId()))
        slot = 0;
    // The lowest matching part wins: with the same instrument in parts 2 and 5, slot becomes 2 and
    // the loop ends. The loop is skipped when slot 0 has matched.
    for (uint32_t part = 1; !slot && part < kControllerSlotCount; ++part)
        if (mSlots[0][part].mInstrumentId == inInstrumentId)
            slot = part;
    if (slot)
    {
        // A matching slot settles the answer: without a samples manager the result is false, and
        // the file is not tried.
        const SamplesManager* samples = mHosts->mActions[0][*slot].mSamplesManager.get();
        if (samples == nullptr)
            return false;
        outDescription = samples->GetExportInfo();
        return true;
    }
    std::optional<SampleExportInfo> description = ReadActionsFileDescription(inInstrumentId);
    if (!description)
        return false;
    outDescription = std::move(*description);
    return true;
}

// The instrument id comes from the preset itself. When no description is found, the step is not
// run and the caller gets no sign of it.
void BaseController::RunPresetActionsStep(JuceTalveskLib::PresetData& ioPreset,
                                          std::vector<JuceTalveskLib::FileToExport>& ioFiles,
                                          bool inFlag, const PresetActionsStep& inStep)
{
    SampleExportInfo description;
    if (GetActionsDescription(ioPreset.mId.mInstrumentId, description))
        inStep(ioPreset, ioFiles, description, std::string(), inFlag);
}

void BaseController::ConvertPresetWithActions(JuceTalveskLib::PresetData& ioPreset,
                                              std::vector<JuceTalveskLib::FileToExport>* ioFiles,
                                              JuceTalveskLib::PresetData* /*ioPart*/, bool inFlag)
{
    // Without a file list there is nowhere to collect samples, so the preset is left as it is.
    if (ioFiles != nullptr)
        RunPresetActionsStep(ioPreset, *ioFiles, inFlag, &CollectSampleFilesForExport);
}
} // namespace Talvesk::WrapperLib
