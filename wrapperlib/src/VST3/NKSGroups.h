#pragma once
// The parameter groups of an instrument as a host and a hardware controller page them: groups
// of sections of host parameters, from each descriptor's group ("Master" when it has none) and
// section ("Main"), in the order the parameters come, except that "Master" is the first group
// and "Main" the first section of its group. The VST3 units after the program units
// are built from them, so a host shows a tree rather than every parameter in the root unit.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VST3/ProgramUnits.h"

namespace Talvesk::WrapperLib
{
struct NKSSection
{
    std::string mName;
    // Host parameter index and the name shown in the section.
    std::vector<std::pair<uint32_t, std::string>> mEntries;
};

struct NKSGroup
{
    std::string mName;
    std::vector<NKSSection> mSections;
};

// Groups of the automatable host parameters (the others take no part in pages or units).
std::vector<NKSGroup> BuildNKSGroups(const std::vector<ParameterDescriptor>& inHostDescriptors);

// When ioName begins with inPrefix and the rest, trimmed of white space, is not empty and does
// not begin with a digit, ioName becomes that rest; otherwise it stays.
void StripNameAffix(std::string& ioName, const std::string& inPrefix);

// The unit groups of slot 0's parameters (host ids equal the indices).
std::vector<UnitGroup> ToUnitGroups(const std::vector<NKSGroup>& inGroups);

class InstrumentParamDesc;
// ToUnitGroups(BuildNKSGroups(...)) of the table's host descriptors, built by the first caller
// and shared with the next ones while the table's revision stays the same. Thread-safe.
std::shared_ptr<const std::vector<UnitGroup>> SharedUnitGroups(const InstrumentParamDesc& inTable);
} // namespace Talvesk::WrapperLib
