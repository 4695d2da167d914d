/*
 * Files parsed descriptors into the parameter table as host or internal parameters. Both
 * AddParameter forms pass through PrepareId, which derives the id from the table's current count,
 * so the order of calls fixes the ids.
 */
#include "wrapperlib/src/TalveskProcessor/ParametersParsingHelper.h"

#include <utility>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::WrapperLib
{
ContentLoader::ParametersParsingHelper::ParametersParsingHelper(InstrumentParamDesc* inTable,
                                                                bool inHostVisible,
                                                                bool inMidiCcHelpers,
                                                                bool inAllowAssignableInternal,
                                                                bool inMidiAssignableByDefault)
    : mParamTable(inTable), mHostVisible(inHostVisible), mMidiCcHelpers(inMidiCcHelpers),
      mAllowAssignableInternalParam(inAllowAssignableInternal),
      mMidiAssignableByDefault(inMidiAssignableByDefault)
{
}

// Empty hook for derived helpers; AddParameter does not call it, so the reader has to.
void ContentLoader::ParametersParsingHelper::OnParameterRead(ParameterDescriptor&, const Node*) {}

uint32_t ContentLoader::ParametersParsingHelper::PrepareId(ParameterDescriptor& ioDescriptor)
{
    if (ioDescriptor.mDisplayName.empty())
        ioDescriptor.mDisplayName = ioDescriptor.mName;
    // Internal parameters are numbered by their own count, marked with kInternalParamBit: the
    // fifth gets 4 with that bit set. They skip the ordering rule below.
    if (!mHostVisible)
        return static_cast<uint32_t>(mParamTable->GetInternalParamCount()) | kInternalParamBit;
    const bool automatable = (ioDescriptor.mHostFlags & kHostAutomatable) != 0;
    if (!mAllAutomatableSoFar && automatable)
        THROW_EXCEPTION("Parameter " << ioDescriptor.mName
                                     << " can't be automatable because the previous parameter  is "
                                        "non automatable.");
    // Stays false from here on: automatable, automatable, non-automatable is accepted, but one
    // more automatable parameter throws.
    if (!automatable)
        mAllAutomatableSoFar = false;
    return static_cast<uint32_t>(mParamTable->GetVstParamCount());
}

void ContentLoader::ParametersParsingHelper::AddParameter(ParameterDescriptor&& ioDescriptor)
{
    // Must precede the move, because PrepareId reads and completes the descriptor.
    const uint32_t id = PrepareId(ioDescriptor);
    mParamTable->AddDescriptor(std::move(ioDescriptor), id);
}

void ContentLoader::ParametersParsingHelper::AddParameter(const ParameterDescriptor& inDescriptor)
{
    ParameterDescriptor copy = inDescriptor;
    // std::move selects the rvalue overload; passing the plain copy would call this same overload
    // again without end.
    AddParameter(std::move(copy));
}

// Records the id the next host descriptor will get, so it must be called before the first helper
// is added.
void ContentLoader::ParametersParsingHelper::SetFirstMidiCcHelperIndex()
{
    mParamTable->SetFirstMIDICCHelperVstIndex(
        static_cast<uint32_t>(mParamTable->GetVstParamCount()));
}
} // namespace Talvesk::WrapperLib
