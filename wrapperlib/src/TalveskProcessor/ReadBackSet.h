#pragma once
// Engine values read back on the audio thread for one slot. Entries A hold parameters saved
// somewhere (state, preset or preference file), entries B the others. The audio thread only
// writes values into existing entries and their existing buffers; the message thread alone
// adds or removes entries.
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <vector>

namespace Talvesk::WrapperLib
{
struct ReadBackEntry
{
    uint32_t mParameterId = 0; // local id, bit 31 for internal parameters
    uint32_t mEngineParameterId = 0;
    ParamValue mValue;
    int32_t mProcessorValueCount = 0;
};

struct ReadBackSet
{
    void Clear(int32_t inProcessorId)
    {
        mEntriesA.clear();
        mEntriesB.clear();
        mProcessorId = inProcessorId;
    }

    std::vector<ReadBackEntry> mEntriesA;
    std::vector<ReadBackEntry> mEntriesB;
    int32_t mProcessorId = -1;
};
} // namespace Talvesk::WrapperLib
