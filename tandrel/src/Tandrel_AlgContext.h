#pragma once
// The algorithm context the host fills for each instance and block, and the instance's private
// data in it. The field indices are those the description registers.
#include "tandrel/src/aax/AAXHostInterfaces.h"

#include <cstdint>

namespace Talvesk::Tandrel
{
class Tandrel_Parameters;

enum Tandrel_FieldIndex : AAX_CFieldIndex
{
    kBypassP = 0,
    kSampleRateP = 1,
    kMIDIInNodeP = 2,
    kMIDIOutNodeP = 3,
    kTransportNodeP = 4,
    kInputPP = 5,
    kOutputPP = 6,
    kSideChainP = 7,
    kBufferSizeP = 8,
    kSpareP = 9,
    kPrivateDataP = 10,
    kNumFields = 11,
};

struct Tandrel_PrivateData
{
    Tandrel_Parameters* mParameters;
};
static_assert(sizeof(Tandrel_PrivateData) == 8);

struct Tandrel_AlgContext
{
    int32_t* mBypassP; // non-zero: the master bypass is on
    float* mSampleRateP;
    AAX_IMIDINode* mMIDIInNodeP;
    AAX_IMIDINode* mMIDIOutNodeP;
    AAX_IMIDINode* mTransportNodeP;
    float** mInputPP; // channel 0 first
    float** mOutputPP;
    int32_t* mSideChainP;  // the side-chain channel index (an 8-byte private block)
    int32_t* mBufferSizeP; // samples in the block
    void* mSpareP;         // an 8-byte private block
    Tandrel_PrivateData* mPrivateDataP;
};
static_assert(sizeof(Tandrel_AlgContext) == kNumFields * sizeof(void*));

// The render callback: the contexts of one or more instances, first included, last excluded.
void Tandrel_AlgorithmProcessFunction(void* const inInstancesBegin[], const void* inInstancesEnd);
} // namespace Talvesk::Tandrel
