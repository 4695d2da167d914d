#pragma once
// The descriptors one instance has changed (a unit or mapping set by its actions): copies of a
// shared table's descriptors, keyed by instrument and local id. The tables serve every instance
// of the process and are never edited after loading, so one instance's change stays its own.
// Copies live as long as the instance: parameters and readers keep references to them.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
class InstanceDescriptors
{
public:
    // The instance's copy, or null; a single atomic read while there are none.
    const ParameterDescriptor* Find(uint32_t inInstrument, uint32_t inLocalId) const;
    bool Any() const { return mAny.load(std::memory_order_acquire); }
    // The instance's copy, made from inShared the first time (outMade then true).
    ParameterDescriptor& Own(uint32_t inInstrument, uint32_t inLocalId,
                             const ParameterDescriptor& inShared, bool& outMade);

private:
    // A loader thread may build a set while the message thread makes a copy.
    mutable std::mutex mMutex;
    std::atomic<bool> mAny{false};
    std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<ParameterDescriptor>> mCopies;
};
} // namespace Talvesk::WrapperLib
