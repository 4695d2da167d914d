#pragma once
// Per-read state of the two parameter sections: where descriptors go, which section is being
// read and the ordering rule of automatable host parameters.
#include <string>

#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"

namespace Talvesk::WrapperLib
{
class ContentLoader::ParametersParsingHelper
{
public:
    ParametersParsingHelper(InstrumentParamDesc* inTable, bool inHostVisible, bool inMidiCcHelpers,
                            bool inAllowAssignableInternal, bool inMidiAssignableByDefault);
    virtual ~ParametersParsingHelper() = default;

    // Called before each read descriptor is added.
    virtual void OnParameterRead(ParameterDescriptor& ioDescriptor, const Node* inParam);

    // Completes the display name, applies the automatable ordering rule and appends the
    // descriptor under the next host or internal id.
    void AddParameter(ParameterDescriptor&& ioDescriptor);
    void AddParameter(const ParameterDescriptor& inDescriptor);
    // The helpers start at the current number of host descriptors.
    void SetFirstMidiCcHelperIndex();

    InstrumentParamDesc* mParamTable;
    bool mHostVisible;
    bool mMidiCcHelpers;
    bool mAllAutomatableSoFar = true;
    bool mAllowAssignableInternalParam;
    bool mMidiAssignableByDefault;
    std::string mDefaultProcessorName;

private:
    uint32_t PrepareId(ParameterDescriptor& ioDescriptor);
};
} // namespace Talvesk::WrapperLib
