#include "wrapperlib/src/TalveskProcessor/GetProcessorInfo.h"

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;

// Fields in record order; each generation's layout holds a prefix of them.
enum : int
{
    kBaseFields = 3,     // Info
    kV2Fields = 6,       // Info_V2 (and the empty Info_V3)
    kAuxInputFields = 7, // Info_V4
    kFlagFields = 8,     // Info_V5Body
    kV5Fields = 9,       // Info_V5
    kV6Fields = 11,      // Info_V6
};

// inSource is the Info part of a record at least as large as the layout of inFieldCount.
void CopyFields(const Info& inSource, int inFieldCount, Info_V6& outInfo)
{
    switch (inFieldCount)
    {
    case kV6Fields:
        outInfo.mMinSampleRate = static_cast<const Info_V6&>(inSource).mMinSampleRate;
        outInfo.mMaxSampleRate = static_cast<const Info_V6&>(inSource).mMaxSampleRate;
        [[fallthrough]];
    case kV5Fields:
        outInfo.mNumMidiOutputSlots = static_cast<const Info_V5&>(inSource).mNumMidiOutputSlots;
        [[fallthrough]];
    case kFlagFields:
        outInfo.mReservedV5 = static_cast<const Info_V5Body&>(inSource).mReservedV5;
        [[fallthrough]];
    case kAuxInputFields:
        outInfo.mNumAuxInputChannels = static_cast<const Info_V4&>(inSource).mNumAuxInputChannels;
        [[fallthrough]];
    case kV2Fields:
    {
        const auto& v2 = static_cast<const Info_V2&>(inSource);
        outInfo.mNumFeedbackChannels = v2.mNumFeedbackChannels;
        outInfo.mBlockSize = v2.mBlockSize;
        outInfo.mInterfaceVersion = v2.mInterfaceVersion;
        [[fallthrough]];
    }
    default:
        outInfo.mParameterNumber = inSource.mParameterNumber;
        outInfo.mNumOutputChannels = inSource.mNumOutputChannels;
        outInfo.mNumInputChannels = inSource.mNumInputChannels;
    }
}

void LogWrongInterface(int32_t inInterfaceVersion)
{
    TLOG("audio_engine", eLogWarning,
         "Engine of interface version " << inInterfaceVersion
                                        << " gives no record of that version; reading its base"
                                           " information");
}
} // namespace

void GetProcessorInfo(IProcessor& inEngine, int32_t inInterfaceVersion, Info_V6& outInfo)
{
    const Info* source = nullptr;
    int fieldCount = kBaseFields;
    switch (inInterfaceVersion)
    {
    case 9:
        if (auto* v9 = dynamic_cast<IProcessor_V9*>(&inEngine))
        {
            source = v9->GetInfoPtr();
            fieldCount = kV6Fields;
        }
        break;
    case 6:
    case 7:
    case 8:
        if (auto* v6 = dynamic_cast<IProcessor_V6*>(&inEngine))
        {
            source = v6->GetInfoPtrV6();
            fieldCount = kV5Fields;
        }
        break;
    case 5:
        fieldCount = kFlagFields;
        break;
    case 4:
        fieldCount = kAuxInputFields;
        break;
    case 2:
    case 3:
        fieldCount = kV2Fields;
        break;
    default:
        break;
    }
    if (!source)
    {
        if (inInterfaceVersion >= 6 && inInterfaceVersion <= 9)
        {
            LogWrongInterface(inInterfaceVersion);
            fieldCount = kBaseFields;
        }
        source = &inEngine.GetInfo();
    }

    outInfo = Info_V6();
    CopyFields(*source, fieldCount, outInfo);
}
} // namespace Talvesk::WrapperLib
