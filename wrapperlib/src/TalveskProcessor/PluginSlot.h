#pragma once
// One processor slot position in one of the plug-ins manager's lists (active, outgoing,
// incoming), in the engine cache or in the disposal queue. It owns its handler, which owns the
// engine; a slot is moved, never copied, so an engine lives in exactly one place.
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Talvesk::WrapperLib
{
struct PluginSlot
{
    PluginSlot() = default;
    PluginSlot(PluginSlot&& ioOther) noexcept { Swap(ioOther); }
    PluginSlot& operator=(PluginSlot&& ioOther) noexcept
    {
        if (this != &ioOther)
        {
            PluginSlot emptied;
            Swap(emptied);
            Swap(ioOther);
        }
        return *this;
    }
    PluginSlot(const PluginSlot&) = delete;
    PluginSlot& operator=(const PluginSlot&) = delete;

    void Swap(PluginSlot& ioOther) noexcept
    {
        mHandler.swap(ioOther.mHandler);
        std::swap(mProcessorId, ioOther.mProcessorId);
        std::swap(mBindingPending, ioOther.mBindingPending);
        std::swap(mAppliedSampleRate, ioOther.mAppliedSampleRate);
        std::swap(mAppliedBlockSizeHint, ioOther.mAppliedBlockSizeHint);
    }
    // Back to the empty values; deletes the handler on the calling thread.
    void Reset() { *this = PluginSlot(); }

    bool HasHandler() const { return mHandler != nullptr; }
    bool HasInitializedHandler() const { return mHandler && mHandler->IsInitialized(); }

    std::unique_ptr<PlugInHandler> mHandler;
    int32_t mProcessorId = -1;
    bool mBindingPending = true;
    float mAppliedSampleRate = 0.0f;
    std::optional<uint32_t> mAppliedBlockSizeHint;
};

// Interface version 6 and later: the engine hears when it enters or leaves the engine cache.
void NotifyEnterCache(const PluginSlot& inSlot);
void NotifyLeaveCache(const PluginSlot& inSlot);
} // namespace Talvesk::WrapperLib
