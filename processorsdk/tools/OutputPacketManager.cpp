/*
 * Logs dropped output packets on behalf of the queue manager, which takes and resets its counters
 * before passing the totals here.
 */
#include "processorsdk/tools/OutputPacketManager.h"

#include "basictools/log/CLog.h"

namespace Talvesk::Processor
{
void ReportDroppedOutputPackets(uint64_t inDroppedParams, uint64_t inDroppedMessages)
{
    // Each kind is logged on its own: 3 and 0 give one line, for parameters.
    if (inDroppedParams != 0)
        TLOG("audio_engine", eLogError,
             "OutputPacketManager buffer full : processorsdk/tools/OutputPacketManager45 ("
                 << inDroppedParams << " parameter packets dropped)");
    if (inDroppedMessages != 0)
        TLOG("audio_engine", eLogError,
             "OutputPacketManager buffer full : processorsdk/tools/OutputPacketManager45 ("
                 << inDroppedMessages << " message packets dropped)");
}
} // namespace Talvesk::Processor
