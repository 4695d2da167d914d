/*
 * Builds and tears down the unit tree and the per-channel program lists that a VST3 host browses,
 * and answers its unit queries. BuildUnitsAndProgramLists numbers the units, puts them in a
 * UnitTable, sets the unit id on the parameters and hands the program lists to the SDK controller;
 * ClearUnitsAndProgramLists empties those containers again. The table stores pointers to names, so
 * every name has to outlive its entry: it lies either in a function-local static or in the group
 * table that Hold keeps alive. Names become host strings through CopyToString128.
 */
#include "wrapperlib/src/VST3/ProgramUnits.h"

#include <base/source/fstring.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace Talvesk::WrapperLib
{
using namespace Steinberg::Vst;

namespace
{
// A channel's list of program changes, named "ProgramChange 1" to "ProgramChange 128" as
// addProgram would name them. Sixteen lists of 128 stored names cost an instance thousands of
// allocations that a host rarely reads, so a name is written when asked for; the names are
// stored only once something would change them or reads through the stored form (a rename,
// attributes, the list's parameter).
class ChannelProgramList : public ProgramList
{
public:
    ChannelProgramList(const String128 inName, ProgramListID inListId, UnitID inUnitId)
        : ProgramList(inName, inListId, inUnitId)
    {
        // The count is set directly because no program is added here: the list reports 128
        // programs while programNames is still empty.
        info.programCount = kProgramsPerList;
    }
    ChannelProgramList(const ChannelProgramList&) = delete;
    ChannelProgramList& operator=(const ChannelProgramList&) = delete;

    Steinberg::tresult getProgramName(Steinberg::int32 inIndex, String128 outName) override
    {
        // The acquire pairs with the release in Store: a thread that sees true also sees the
        // filled vectors. From then on the base class answers, so renamed programs show their new
        // names.
        if (mStored.load(std::memory_order_acquire))
            return ProgramList::getProgramName(inIndex, outName);
        if (inIndex < 0 || inIndex >= info.programCount)
            return Steinberg::kResultFalse;
        WriteName(inIndex, outName);
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult setProgramName(Steinberg::int32 inIndex, const String128 inName) override
    {
        Store();
        return ProgramList::setProgramName(inIndex, inName);
    }
    Steinberg::tresult getProgramInfo(Steinberg::int32 inIndex, CString inAttribute,
                                      String128 outValue) override
    {
        Store();
        return ProgramList::getProgramInfo(inIndex, inAttribute, outValue);
    }
    Steinberg::int32 addProgram(const String128 inName) override
    {
        // The 128 generated names must be in place first, because the base class appends: the
        // first added program then gets index 128 instead of 0.
        Store();
        return ProgramList::addProgram(inName);
    }
    bool setProgramInfo(Steinberg::int32 inIndex, CString inAttribute,
                        const String128 inValue) override
    {
        Store();
        return ProgramList::setProgramInfo(inIndex, inAttribute, inValue);
    }
    Parameter* getParameter() override
    {
        // The base class fills its list parameter from programNames, which would give a parameter
        // without entries before the names are stored.
        Store();
        return ProgramList::getParameter();
    }

private:
    static void WriteName(Steinberg::int32 inIndex, String128 outName)
    {
        CopyToString128("ProgramChange " + std::to_string(inIndex + 1), outName);
    }
    // Only the first call stores; the names are what getProgramName has answered so far.
    void Store()
    {
        // Two threads may both need the stored form; the second waits here and then finds the flag
        // set, so the names are not appended twice. The lock already orders this check, hence the
        // relaxed load.
        std::lock_guard lock(mStoreMutex);
        if (mStored.load(std::memory_order_relaxed))
            return;
        programNames.reserve(static_cast<size_t>(info.programCount));
        // One empty attribute map per program, because the base class uses the same index for
        // names and attributes.
        programInfos.resize(static_cast<size_t>(info.programCount));
        String128 name;
        for (Steinberg::int32 i = 0; i < info.programCount; ++i)
        {
            WriteName(i, name);
            programNames.emplace_back(name);
        }
        // Set last: until then getProgramName keeps generating names and does not touch the
        // vectors being filled.
        mStored.store(true, std::memory_order_release);
    }

    std::mutex mStoreMutex;
    std::atomic<bool> mStored{false};
};

void SetUnit(HostParamList& ioParameters, ParamID inId, UnitID inUnit)
{
    // An id that the list does not know is skipped, so a group may name parameters that are not
    // there.
    if (VstParam* parameter = ioParameters.Find(inId))
        parameter->SetUnitId(inUnit);
}
} // namespace

// Writes at most 127 code units and a terminator. The ASCII path leaves whatever follows the
// terminator as it was, so a caller that needs a zeroed tail clears the buffer first, as
// UnitTable::Info does.
void CopyToString128(const std::string& inText, String128 outText)
{
    // Nearly every name is plain ASCII, where each byte is its own code unit: an instance names
    // thousands of units and programs at start-up, and the code-page conversion below costs ten
    // times the copy. The text ends at its first zero byte, as the conversion reads it.
    constexpr size_t kMaxLength = 127;
    const size_t length = std::min(std::strlen(inText.c_str()), kMaxLength);
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // pass as ASCII.
    if (std::all_of(inText.begin(), inText.begin() + static_cast<std::ptrdiff_t>(length),
                    [](char inByte) { return static_cast<unsigned char>(inByte) < 0x80; }))
    {
        for (size_t i = 0; i < length; ++i)
            outText[i] = static_cast<TChar>(inText[i]);
        outText[length] = 0;
        return;
    }
    Steinberg::String text(inText.c_str(), Steinberg::kCP_Utf8);
    text.toWideString(Steinberg::kCP_Utf8);
    outText[0] = 0;
    text.copyTo16(outText, 0, 127);
}

namespace
{
const std::string& RootName()
{
    static const std::string sName = "Root";
    return sName;
}

const std::string& ChannelUnitName(int inChannel)
{
    // Built once and kept for the life of the process, since UnitTable entries keep the addresses
    // of these strings. Channel 0 is "Program Ch1"; inChannel must be 0 to 15.
    static const auto sNames = []
    {
        std::array<std::string, kProgramChannelCount> names;
        for (int channel = 0; channel < kProgramChannelCount; ++channel)
            names[static_cast<size_t>(channel)] = "Program Ch" + std::to_string(channel + 1);
        return names;
    }();
    return sNames[static_cast<size_t>(inChannel)];
}
} // namespace

Steinberg::tresult UnitTable::Info(Steinberg::int32 inIndex, UnitInfo& outInfo) const
{
    // The index is the position in order of adding, not the unit id: without channel units the
    // first group sits at index 1 but has id 17.
    if (inIndex < 0 || inIndex >= Count())
        return Steinberg::kResultFalse;
    const Entry& unit = mUnits[static_cast<size_t>(inIndex)];
    outInfo.id = unit.mId;
    outInfo.parentUnitId = unit.mParent;
    outInfo.programListId = unit.mList;
    // The whole name as the SDK's unit held it: the text, then zeros.
    std::fill(std::begin(outInfo.name), std::end(outInfo.name), TChar{0});
    CopyToString128(*unit.mName, outInfo.name);
    return Steinberg::kResultTrue;
}

void UnitTable::Add(UnitID inId, UnitID inParent, ProgramListID inList, const std::string& inName)
{
    // Only the address of inName is stored, so a temporary string must not be passed.
    mUnits.push_back({inId, inParent, inList, &inName});
}

void UnitTable::Hold(std::shared_ptr<const std::vector<UnitGroup>> inGroups)
{
    mGroups = std::move(inGroups);
}

void UnitTable::Clear()
{
    // The entries go before the group table is released, as their names point into it.
    mUnits.clear();
    mUnits.shrink_to_fit();
    mGroups.reset();
}

void BuildUnitsAndProgramLists(EditControllerEx1& ioController, UnitTable& outUnits,
                               HostParamList& ioParameters,
                               std::optional<ParamID> inFirstProgramChange,
                               std::shared_ptr<const std::vector<UnitGroup>> inGroups)
{
    // Only the unit table is emptied here. Program lists already in ioController stay, and
    // addProgramList appends, so a rebuild has to call ClearUnitsAndProgramLists first.
    outUnits.Clear();
    outUnits.Add(kRootUnitId, kNoParentUnitId, kNoProgramListId, RootName());

    String128 name;
    if (inFirstProgramChange)
    {
        for (int channel = 0; channel < kProgramChannelCount; ++channel)
        {
            const UnitID unitId = channel + 1;
            outUnits.Add(unitId, kRootUnitId, channel, ChannelUnitName(channel));

            // The first id serves as a position in the list, so the sixteen parameters must follow
            // one another there: with 200 as the first, channel 5 uses position 205. The 64-bit
            // sum cannot overflow, and positions past the end are skipped.
            const auto position = static_cast<Steinberg::int64>(*inFirstProgramChange) + channel;
            if (position < ioParameters.Count())
                if (VstParam* parameter = ioParameters.At(static_cast<Steinberg::int32>(position)))
                    parameter->SetUnitId(unitId);

            CopyToString128("ProgramList Ch" + std::to_string(channel + 1), name);
            // The controller takes over the reference that new creates, so nothing is released
            // here.
            ioController.addProgramList(new ChannelProgramList(name, channel, unitId));
        }
    }

    // Ids run on across groups and sections: a first group with three sections takes 17 and its
    // sections 18 to 20, so the next group gets 21.
    UnitID next = kFirstGroupUnitId;
    for (const UnitGroup& group : *inGroups)
    {
        const UnitID groupUnit = next++;
        outUnits.Add(groupUnit, kRootUnitId, kNoProgramListId, group.mName);
        if (group.mSections.size() >= 2)
        {
            for (const UnitSection& section : group.mSections)
            {
                const UnitID sectionUnit = next++;
                outUnits.Add(sectionUnit, groupUnit, kNoProgramListId, section.mName);
                for (ParamID id : section.mParams)
                    SetUnit(ioParameters, id, sectionUnit);
            }
        }
        else
        {
            // With fewer than two sections no extra level is made; the parameters belong to the
            // group's unit directly.
            for (const UnitSection& section : group.mSections)
                for (ParamID id : section.mParams)
                    SetUnit(ioParameters, id, groupUnit);
        }
    }
    // Moved only now, because the loop above reads through inGroups.
    outUnits.Hold(std::move(inGroups));
}

void ClearUnitsAndProgramLists(EditControllerEx1& ioController,
                               UnitTable& ioUnits,
                               std::vector<Steinberg::IPtr<ProgramList>>& ioProgramLists,
                               std::map<ProgramListID, size_t>& ioProgramIndexMap)
{
    // A list may live on if someone else holds a reference, so the controller is detached before
    // the container lets go.
    for (const auto& list : ioProgramLists)
        if (list)
            list->removeDependent(&ioController);
    ioProgramLists.clear();
    ioProgramIndexMap.clear();
    ioUnits.Clear();
}

Steinberg::tresult UnitOfEventChannel(MediaType inType, BusDirection inDirection,
                                      Steinberg::int32 inBusIndex, Steinberg::int32 inChannel,
                                      UnitID& outUnitId)
{
    if (inType != MediaTypes::kEvent || inDirection != BusDirections::kInput || inBusIndex != 0 ||
        inChannel < 0 || inChannel >= kProgramChannelCount)
        return Steinberg::kResultFalse;
    // Must match the numbering in BuildUnitsAndProgramLists, where channel 9 is also unit 10.
    outUnitId = inChannel + 1;
    return Steinberg::kResultOk;
}
} // namespace Talvesk::WrapperLib
