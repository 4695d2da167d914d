#include "processorsdk/tools/processor/ProcessorDiagnostics.h"

#include "basictools/log/CLog.h"
#include "processorsdk/tools/processor/ProcessorSetup.h"

#include <cstring>
#include <sstream>

namespace Talvesk::Processor
{
namespace
{
constexpr const char* kCategory = "audio_engine";
}

void LogUnsupportedSampleRate(IProcessorHandler* inHandler, float inSampleRate) noexcept
{
    try
    {
        std::ostringstream text;
        text << "Sample rate " << inSampleRate << " Hz is not supported ("
             << kMinSupportedSampleRate << " to " << kMaxSupportedSampleRate
             << " Hz): the engine stays silent";
        TLOG(kCategory, eLogError, text.str());
        if (inHandler)
            inHandler->LogMessage(text.str().c_str(), kLogSeverityError);
    }
    catch (...)
    {
    }
}

std::string MakeNameTooLongMessage(uint64_t inNeeded, const char* inTruncatedName)
{
    const size_t shown = inTruncatedName ? strnlen(inTruncatedName, kParamNameCapacity - 1) : 0;
    std::ostringstream text;
    text << "Param name too long: (" << inNeeded << " chars instead of " << kParamNameCapacity
         << ") : " << std::string(inTruncatedName ? inTruncatedName : "", shown);
    return text.str();
}

void LogNameTooLong(IProcessorHandler* inHandler, uint64_t inNeeded,
                    const char* inTruncatedName) noexcept
{
    try
    {
        if (inHandler)
            inHandler->LogMessage(MakeNameTooLongMessage(inNeeded, inTruncatedName).c_str(),
                                  kLogSeverityError);
    }
    catch (...)
    {
    }
}

void LogCaughtException(const char* inOperation, const char* inWhat) noexcept
{
    try
    {
        TLOG(kCategory, eLogError,
             "Exception caught in " << inOperation << ": " << (inWhat ? inWhat : "unknown"));
    }
    catch (...)
    {
    }
}

void ReportDroppedMidiEvents(uint64_t inCount) noexcept
{
    try
    {
        if (inCount != 0)
            TLOG(kCategory, eLogError, "MIDI input queue full: " << inCount << " events dropped");
    }
    catch (...)
    {
    }
}

void ReportFailedAudioCalls(uint64_t inCount) noexcept
{
    try
    {
        if (inCount != 0)
            TLOG(kCategory, eLogError,
                 inCount << " engine calls on the audio thread ended with an exception");
    }
    catch (...)
    {
    }
}

void ReportNonFiniteOutput(uint64_t inCount) noexcept
{
    try
    {
        if (inCount != 0)
            TLOG(kCategory, eLogError,
                 "Engine output non-finite (NaN or Inf): " << inCount
                                                           << " block(s) replaced by silence");
    }
    catch (...)
    {
    }
}
} // namespace Talvesk::Processor
