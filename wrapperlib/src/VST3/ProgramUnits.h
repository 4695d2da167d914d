#pragma once
// The VST3 units and program lists: a root unit, one unit and one program list of 128 programs
// per MIDI channel (so a host can send program changes per channel), then one unit per
// parameter group and, for groups with several sections, one per section. The SDK's
// EditControllerEx1 keeps the program lists; the units are kept in a UnitTable, which the
// controller's IUnitInfo answers from.
#include <public.sdk/source/vst/vsteditcontroller.h>
#include <public.sdk/source/vst/vstparameters.h>

#include "wrapperlib/src/Params/HostParamList.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
constexpr int kProgramChannelCount = 16;
constexpr int kProgramsPerList = 128;
// Units of parameter groups start here, after the root and the sixteen channel units.
constexpr Steinberg::Vst::UnitID kFirstGroupUnitId = 17;

struct UnitSection
{
    std::string mName;
    std::vector<Steinberg::Vst::ParamID> mParams;
};

struct UnitGroup
{
    std::string mName;
    std::vector<UnitSection> mSections;
};

// The units as a host reads them. A unit of the SDK holds its 256-byte name per instance; here
// a unit names a text of the shared group table (or of the process's own channel names).
class UnitTable
{
public:
    Steinberg::int32 Count() const { return static_cast<Steinberg::int32>(mUnits.size()); }
    // kResultFalse for an index out of range, outInfo untouched.
    Steinberg::tresult Info(Steinberg::int32 inIndex, Steinberg::Vst::UnitInfo& outInfo) const;
    void Add(Steinberg::Vst::UnitID inId, Steinberg::Vst::UnitID inParent,
             Steinberg::Vst::ProgramListID inList, const std::string& inName);
    // Keeps the table whose names the units point into.
    void Hold(std::shared_ptr<const std::vector<UnitGroup>> inGroups);
    void Clear();

private:
    struct Entry
    {
        Steinberg::Vst::UnitID mId;
        Steinberg::Vst::UnitID mParent;
        Steinberg::Vst::ProgramListID mList;
        const std::string* mName;
    };
    std::vector<Entry> mUnits;
    std::shared_ptr<const std::vector<UnitGroup>> mGroups;
};

// Adds the units to outUnits and the program lists to ioController (which becomes a dependent of
// each list) and sets the unit of the parameters of ioParameters they own. inFirstProgramChange
// is the first of the sixteen program-change parameters; without it no channel unit and no
// program list is made.
void BuildUnitsAndProgramLists(Steinberg::Vst::EditControllerEx1& ioController,
                               UnitTable& outUnits, HostParamList& ioParameters,
                               std::optional<Steinberg::Vst::ParamID> inFirstProgramChange,
                               std::shared_ptr<const std::vector<UnitGroup>> inGroups);

// Removes every unit and every program list from the SDK controller's own containers.
void ClearUnitsAndProgramLists(
    Steinberg::Vst::EditControllerEx1& ioController, UnitTable& ioUnits,
    std::vector<Steinberg::IPtr<Steinberg::Vst::ProgramList>>& ioProgramLists,
    std::map<Steinberg::Vst::ProgramListID, size_t>& ioProgramIndexMap);

// IUnitInfo::getUnitByBus: channel n (0 to 15) of event input bus 0 belongs to unit n + 1;
// anything else answers kResultFalse and leaves outUnitId alone.
Steinberg::tresult UnitOfEventChannel(Steinberg::Vst::MediaType inType,
                                      Steinberg::Vst::BusDirection inDirection,
                                      Steinberg::int32 inBusIndex, Steinberg::int32 inChannel,
                                      Steinberg::Vst::UnitID& outUnitId);

// A UTF-8 text as a host string of at most 127 characters.
void CopyToString128(const std::string& inText, Steinberg::Vst::String128 outText);
} // namespace Talvesk::WrapperLib
