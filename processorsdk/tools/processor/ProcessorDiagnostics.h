#pragma once
// Log lines of the processor adapter, kept out of the adapter template. Every function here is
// for the message side (set-up, parameter description, deferred drop reports) and never throws.
#include "processorsdk/tools/processor/IProcessor.h"

#include <cstdint>
#include <string>

namespace Talvesk::Processor
{
// A sample rate the engine cannot run at; also told to the handler when there is one.
void LogUnsupportedSampleRate(IProcessorHandler* inHandler, float inSampleRate) noexcept;

// "Param name too long: (N chars instead of 256) : <first 255 characters>" to the handler.
std::string MakeNameTooLongMessage(uint64_t inNeeded, const char* inTruncatedName);
void LogNameTooLong(IProcessorHandler* inHandler, uint64_t inNeeded,
                    const char* inTruncatedName) noexcept;

// An exception stopped at the library boundary in inOperation.
void LogCaughtException(const char* inOperation, const char* inWhat) noexcept;

// Items lost on the audio thread since the last report.
void ReportDroppedMidiEvents(uint64_t inCount) noexcept;
void ReportFailedAudioCalls(uint64_t inCount) noexcept;
void ReportNonFiniteOutput(uint64_t inCount) noexcept;
} // namespace Talvesk::Processor
