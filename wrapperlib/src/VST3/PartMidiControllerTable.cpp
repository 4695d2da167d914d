/*
 * Fills one part slot's rows of the MIDI controller table and lists where a part's MIDI
 * configuration may lie. FillPartMidiControllerTable builds each entry's name and hands it to
 * PartEntry, which tries the part's own parameter first and then the controller the main
 * instrument ties to that name.
 */
#include "wrapperlib/src/VST3/PartMidiControllerTable.h"

namespace Talvesk::WrapperLib
{
std::string MidiControllerTableName(size_t inNameIndex, size_t inColumn)
{
    // An index of 14 or more throws std::out_of_range; the column is not checked.
    const std::string name = kMidiControllerParamNames.at(inNameIndex);
    if (inColumn == 0)
        return name;
    return "Channel" + std::to_string(inColumn) + "_" + name;
}

namespace
{
// The first controller number whose entries hold inMainId.
std::optional<int32_t> ControllerOf(const MidiControllerParamMap& inControllers, uint32_t inMainId)
{
    for (const auto& [controller, entries] : inControllers)
        for (const std::optional<uint32_t>& entry : entries)
            if (entry && *entry == inMainId)
                return controller;
    return std::nullopt;
}

// Gives an id with the slot's offset added: local id 37 in slot 2 becomes 2000037. Both name
// lookups must be set, while a missing controller map or assignment function just leaves the entry
// empty.
std::optional<uint32_t> PartEntry(const std::string& inName, uint32_t inSlot,
                                  const PartMidiControllerSources& inSources)
{
    if (const auto own = inSources.mPartParamId(inName))
        return inSlot * kSlotIdStride + *own;
    const auto mainId = inSources.mMainParamId(inName);
    if (!mainId || inSources.mMainControllers == nullptr)
        return std::nullopt;
    const auto controller = ControllerOf(*inSources.mMainControllers, *mainId);
    if (!controller || !inSources.mPartAssignment)
        return std::nullopt;
    // Channel 0 is asked for the "Channel<n>_" names too, whatever their column.
    const auto assigned = inSources.mPartAssignment(*controller, 0);
    if (!assigned || *assigned >= inSources.mPartHostParamCount)
        return std::nullopt;
    return inSlot * kSlotIdStride + *assigned;
}
} // namespace

void FillPartMidiControllerTable(MidiControllerTable& ioTable, uint32_t inSlot, size_t inSlotCount,
                                 const PartMidiControllerSources& inSources)
{
    if (inSlot == 0 || inSlot >= inSlotCount)
        return;
    // One past the slot's last entry: 476 for slot 1, whose rows start at 238. Growing leaves the
    // existing entries in place.
    const size_t end = MidiControllerTableIndex(inSlot + 1, 0, 0);
    if (ioTable.size() < end)
        ioTable.resize(end);
    // Entries without a match are overwritten with nullopt, so no id from an earlier fill of this
    // slot survives.
    for (size_t name = 0; name < kMidiControllerParamNames.size(); ++name)
        for (size_t column = 0; column < kMidiControllerColumns; ++column)
            ioTable[MidiControllerTableIndex(inSlot, name, column)] =
                PartEntry(MidiControllerTableName(name, column), inSlot, inSources);
}

std::vector<MidiConfigFileCandidate> PartMidiConfigFiles(const std::string& inProgramData,
                                                         const std::string& inInstrumentFolder,
                                                         const std::string& inCollectionFullName)
{
    const std::string root = inProgramData + "/Talvesk/";
    return {
        {root + inInstrumentFolder + "/tmp/plugin.prefmidi.xml", false},
        {root + inInstrumentFolder + "/resources/plugin.prefmidi.xml", true},
        {root + inCollectionFullName + "/resources/" + inInstrumentFolder +
             "/resources/plugin.prefmidi.xml",
         true},
    };
}
} // namespace Talvesk::WrapperLib
