/*
 * Tells a slot's engine that it enters or leaves the engine cache; a slot without a handler, or an
 * engine below interface version 6, is passed over silently.
 */
#include "wrapperlib/src/TalveskProcessor/PluginSlot.h"

namespace Talvesk::WrapperLib
{
namespace
{
Processor::IProcessor_V6* CacheAwareEngine(const PluginSlot& inSlot)
{
    if (!inSlot.mHandler || inSlot.mHandler->GetInfo().mInterfaceVersion < 6)
        return nullptr;
    return dynamic_cast<Processor::IProcessor_V6*>(inSlot.mHandler->GetEngine());
}
} // namespace

void NotifyEnterCache(const PluginSlot& inSlot)
{
    if (auto* engine = CacheAwareEngine(inSlot))
        engine->Reserved32();
}

void NotifyLeaveCache(const PluginSlot& inSlot)
{
    if (auto* engine = CacheAwareEngine(inSlot))
        engine->Reserved33();
}
} // namespace Talvesk::WrapperLib
