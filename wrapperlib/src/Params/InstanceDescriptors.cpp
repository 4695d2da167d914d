/*
 * Looks up and creates descriptor copies under one mutex, with an atomic flag that lets lookups
 * skip the lock until the first copy exists.
 */
#include "wrapperlib/src/Params/InstanceDescriptors.h"

namespace Talvesk::WrapperLib
{
const ParameterDescriptor* InstanceDescriptors::Find(uint32_t inInstrument,
                                                     uint32_t inLocalId) const
{
    if (!mAny.load(std::memory_order_acquire))
        return nullptr;
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mCopies.find({inInstrument, inLocalId});
    return found != mCopies.end() ? found->second.get() : nullptr;
}

ParameterDescriptor& InstanceDescriptors::Own(uint32_t inInstrument, uint32_t inLocalId,
                                              const ParameterDescriptor& inShared, bool& outMade)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A new key yields a null pointer here, which tells that the copy is still to be made.
    auto& copy = mCopies[{inInstrument, inLocalId}];
    outMade = !copy;
    if (!copy)
        copy = std::make_unique<ParameterDescriptor>(inShared);
    mAny.store(true, std::memory_order_release);
    // The reference outlasts the lock: the map holds a pointer, so later insertions do not move
    // the descriptor.
    return *copy;
}
} // namespace Talvesk::WrapperLib
