#include "wrapperlib/src/VST3/ProgramUnits.h"

#include <base/source/fstring.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cstring>

namespace Talvesk::WrapperLib
{
using namespace Steinberg::Vst;

namespace
{
void SetUnit(ParameterContainer& ioParameters, ParamID inId, UnitID inUnit)
{
    if (Parameter* parameter = ioParameters.getParameter(inId))
        parameter->getInfo().unitId = inUnit;
}
} // namespace

void CopyToString128(const std::string& inText, String128 outText)
{
    // Nearly every name is plain ASCII, where each byte is its own code unit: an instance names
    // thousands of units and programs at start-up, and the code-page conversion below costs ten
    // times the copy. The text ends at its first zero byte, as the conversion reads it.
    constexpr size_t kMaxLength = 127;
    const size_t length = std::min(std::strlen(inText.c_str()), kMaxLength);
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

void BuildUnitsAndProgramLists(EditControllerEx1& ioController, ParameterContainer& ioParameters,
                               std::optional<ParamID> inFirstProgramChange,
                               const std::vector<UnitGroup>& inGroups)
{
    String128 name;
    CopyToString128("Root", name);
    ioController.addUnit(new Unit(name, kRootUnitId, kNoParentUnitId, kNoProgramListId));

    if (inFirstProgramChange)
    {
        for (int channel = 0; channel < kProgramChannelCount; ++channel)
        {
            const UnitID unitId = channel + 1;
            const std::string number = std::to_string(channel + 1);
            CopyToString128("Program Ch" + number, name);
            ioController.addUnit(new Unit(name, unitId, kRootUnitId, channel));

            const auto position = static_cast<Steinberg::int64>(*inFirstProgramChange) + channel;
            if (position < ioParameters.getParameterCount())
                if (Parameter* parameter =
                        ioParameters.getParameterByIndex(static_cast<Steinberg::int32>(position)))
                    parameter->getInfo().unitId = unitId;

            CopyToString128("ProgramList Ch" + number, name);
            auto* list = new ProgramList(name, channel, unitId);
            for (int program = 1; program <= kProgramsPerList; ++program)
            {
                CopyToString128("ProgramChange " + std::to_string(program), name);
                list->addProgram(name);
            }
            ioController.addProgramList(list);
        }
    }

    UnitID next = kFirstGroupUnitId;
    for (const UnitGroup& group : inGroups)
    {
        const UnitID groupUnit = next++;
        CopyToString128(group.mName, name);
        ioController.addUnit(new Unit(name, groupUnit, kRootUnitId, kNoProgramListId));
        if (group.mSections.size() >= 2)
        {
            for (const UnitSection& section : group.mSections)
            {
                const UnitID sectionUnit = next++;
                CopyToString128(section.mName, name);
                ioController.addUnit(new Unit(name, sectionUnit, groupUnit, kNoProgramListId));
                for (ParamID id : section.mParams)
                    SetUnit(ioParameters, id, sectionUnit);
            }
        }
        else
        {
            for (const UnitSection& section : group.mSections)
                for (ParamID id : section.mParams)
                    SetUnit(ioParameters, id, groupUnit);
        }
    }
}

void ClearUnitsAndProgramLists(EditControllerEx1& ioController,
                               std::vector<Steinberg::IPtr<Unit>>& ioUnits,
                               std::vector<Steinberg::IPtr<ProgramList>>& ioProgramLists,
                               std::map<ProgramListID, size_t>& ioProgramIndexMap)
{
    for (const auto& list : ioProgramLists)
        if (list)
            list->removeDependent(&ioController);
    ioProgramLists.clear();
    ioProgramIndexMap.clear();
    ioUnits.clear();
}

Steinberg::tresult UnitOfEventChannel(MediaType inType, BusDirection inDirection,
                                      Steinberg::int32 inBusIndex, Steinberg::int32 inChannel,
                                      UnitID& outUnitId)
{
    if (inType != MediaTypes::kEvent || inDirection != BusDirections::kInput || inBusIndex != 0 ||
        inChannel < 0 || inChannel >= kProgramChannelCount)
        return Steinberg::kResultFalse;
    outUnitId = inChannel + 1;
    return Steinberg::kResultOk;
}
} // namespace Talvesk::WrapperLib
