#pragma once
// Changing the logger's output while other threads log. Every line's call of the output runs
// inside a CountedCall; a change waits until no call that may still hold the previous output
// is running, so whoever detaches an output may destroy it as soon as the change returns.
//
// Calls are counted per parity of an epoch. A change stores the new output, then flips the
// epoch twice and each time waits for the count of the parity it left to reach zero: a call
// that read the epoch before the first flip is waited for, and so is one that read it before
// an earlier change (it sits under the other parity). Calls never wait; only changes do, and
// only as long as a call takes. Changes are serialised among themselves.
#include <atomic>
#include <cstdint>

#include "basictools/log/CLog.h"

namespace Talvesk::LogOutputChange
{
// Scope of one call of the output (CLog::WriteLine).
class CountedCall
{
public:
    CountedCall();
    ~CountedCall();
    CountedCall(const CountedCall&) = delete;
    CountedCall& operator=(const CountedCall&) = delete;

private:
    std::atomic<uint32_t>& mCount;
};

// Makes inOutput the output of ioLog (null detaches); returns once no thread is inside the
// previous output. Never call it from inside an output's ReceiveLine.
void Attach(CLog& ioLog, CLog::Output* inOutput);
// Detaches inOutput only while it is still the output of ioLog (a later one stays); returns
// once no thread is inside inOutput either way. True when it was the output.
bool Release(CLog& ioLog, CLog::Output* inOutput);
} // namespace Talvesk::LogOutputChange
