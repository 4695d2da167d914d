#include "wrapperlib/src/Params/InternalParam.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::WrapperLib
{
void InternalParam::ApplyValue(const ParamValue& inValue, uint32_t /*inChangeSource*/)
{
    // The value has no other home than mValue; its normalised face (what widgets and the size
    // switch read) follows it, or a menu bound to an internal setting keeps showing the default.
    if (inValue.IsFloat())
    {
        const float value = inValue.GetFloat();
        SetNormalizedValue(std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f);
    }
}

struct InternalParam::Block::Room
{
    // The block's own share plus one per parameter still in the room.
    std::atomic<size_t> mShares{1};

    static constexpr size_t HeaderSize()
    {
        return (sizeof(Room) + alignof(InternalParam) - 1) / alignof(InternalParam) *
               alignof(InternalParam);
    }
    std::byte* Places() { return reinterpret_cast<std::byte*>(this) + HeaderSize(); }
};

InternalParam::Block::Block(size_t inCapacity) : mCapacity(inCapacity)
{
    if (inCapacity == 0)
        return;
    void* memory = ::operator new(Room::HeaderSize() + inCapacity * sizeof(InternalParam));
    mRoom = ::new (memory) Room();
}

InternalParam::Block::~Block()
{
    if (mRoom)
        Leave(mRoom);
}

void* InternalParam::Block::Place(uint32_t& outPlace)
{
    if (!mRoom || mUsed == mCapacity || mUsed >= kNoPlace)
        return nullptr;
    mRoom->mShares.fetch_add(1, std::memory_order_relaxed);
    outPlace = static_cast<uint32_t>(mUsed);
    return mRoom->Places() + sizeof(InternalParam) * mUsed++;
}

InternalParam::Block::Room* InternalParam::RoomOf() const
{
    if (mPlace == kNoPlace)
        return nullptr;
    const std::byte* places =
        reinterpret_cast<const std::byte*>(this) - sizeof(InternalParam) * mPlace;
    return reinterpret_cast<Block::Room*>(const_cast<std::byte*>(places) -
                                          Block::Room::HeaderSize());
}

void InternalParam::Leave(Block::Room* inRoom)
{
    if (inRoom->mShares.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    inRoom->~Room();
    ::operator delete(static_cast<void*>(inRoom));
}

void InternalParam::operator delete(InternalParam* inParam, std::destroying_delete_t)
{
    Block::Room* room = inParam->RoomOf();
    inParam->~InternalParam();
    if (room)
        Leave(room);
    else
        ::operator delete(static_cast<void*>(inParam));
}
} // namespace Talvesk::WrapperLib
