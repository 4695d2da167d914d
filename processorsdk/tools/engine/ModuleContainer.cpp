/*
 * Formats the container template's error messages out of line, so its header needs no log include;
 * these functions only report, and the caller carries on.
 */
#include "processorsdk/tools/engine/ModuleContainer.h"

#include "basictools/log/CLog.h"

namespace Talvesk::dsp::Detail
{
void LogParameterNameOutOfBounds(uint32_t inId, uint32_t inBase, uint32_t inNumOwn)
{
    // Widened before subtracting so that + 1 cannot wrap: base 0 and identifier 4294967295 give
    // 4294967296, not 0. Needs inId >= inBase; base 10 and identifier 14 give 5.
    const uint64_t accessed = static_cast<uint64_t>(inId) - inBase + 1;
    TLOG("audio_engine", eLogError,
         "ModuleContainer::GetParameterName: paramId "
             << inId << " out of bounds. "
             << "Accessing " << accessed << " additional parameters but only " << inNumOwn
             << " ModuleParam are initialized");
}

void LogForwardingListRefused(uint32_t inId, const char* inReason)
{
    // inReason continues the sentence after the identifier, so it has to begin with a verb.
    TLOG("audio_engine", eLogError,
         "ModuleContainer::SetForwardingList: parameter " << inId << " " << inReason
                                                          << "; forwarding list ignored");
}
} // namespace Talvesk::dsp::Detail

namespace Talvesk::dsp::Detail
{
void LogChildParameterCountMismatch(const std::string& inContainer, uint32_t inChild,
                                    uint32_t inDeclared, uint32_t inActual)
{
    // Construction continues after this, with identifier offsets still following inDeclared.
    TLOG("audio_engine", eLogError,
         "ModuleContainer " << inContainer << ": child " << inChild << " declares " << inDeclared
                            << " parameters but holds " << inActual);
}
} // namespace Talvesk::dsp::Detail
