#pragma once
// Room for objects of one class built together: an instance builds thousands of parameters at
// once, and one allocation for all is much cheaper than one each. The room is freed once the
// last of its objects is destroyed and the block itself is gone. An object keeps its place
// (kNoPlace when it was built on its own) and hands it to Destroy. What all objects of a block
// share (Shared, given to the block) is kept once in the room, found from an object's place.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Talvesk::WrapperLib
{
// A place fits in this many bits, so that an object can keep it in one word with a few marks of
// its own; the largest such number marks an object built on its own. A block holding more
// builds the rest on their own.
inline constexpr uint32_t kBlockPlaceBits = 15;
inline constexpr uint32_t kNoBlockPlace = (1u << kBlockPlaceBits) - 1;

template <class T, class Shared = void> class PlacedBlock
{
public:
    static constexpr uint32_t kNoPlace = kNoBlockPlace;

    explicit PlacedBlock(size_t inCapacity, Shared* inShared = nullptr)
        : mCapacity(inCapacity), mShared(inShared)
    {
        if (inCapacity == 0)
            return;
        void* memory = ::operator new(HeaderSize() + inCapacity * sizeof(T));
        mRoom = ::new (memory) Room();
        mRoom->mShared = inShared;
        // Every place's share is taken at once, not one by one as the places are handed out;
        // the block gives back those of the places it never handed out.
        mRoom->mShares.store(1 + Placeable(), std::memory_order_relaxed);
    }
    ~PlacedBlock()
    {
        if (mRoom)
            Leave(mRoom, 1 + (Placeable() - mUsed));
    }
    PlacedBlock(const PlacedBlock&) = delete;
    PlacedBlock& operator=(const PlacedBlock&) = delete;

    // Built in the next free place, or with new once the room is used up (outPlace kNoPlace).
    template <typename... Args> T* Build(uint32_t& outPlace, Args&&... inArgs)
    {
        void* place = Place(outPlace);
        if (!place)
            return new T(std::forward<Args>(inArgs)...);
        try
        {
            return ::new (place) T(std::forward<Args>(inArgs)...);
        }
        catch (...)
        {
            outPlace = kNoPlace;
            Leave(mRoom, 1);
            throw;
        }
    }

    Shared* GetShared() const { return mShared; }
    // What the block that built inObject at inPlace (not kNoPlace) was given, as long as the
    // object lives.
    static Shared* SharedOf(const T* inObject, uint32_t inPlace)
    {
        return RoomOf(inObject, inPlace)->mShared;
    }

    // Destroys inObject, built at inPlace. A virtual destructor destroys a derived object whole.
    static void Destroy(T* inObject, uint32_t inPlace)
    {
        Room* room = RoomOf(inObject, inPlace);
        inObject->~T();
        if (room)
            Leave(room, 1);
        else
            ::operator delete(static_cast<void*>(inObject));
    }

private:
    struct Room
    {
        // The block's own share plus one per place not yet given back: one not handed out
        // yet, or holding an object still alive.
        std::atomic<size_t> mShares{1};
        Shared* mShared = nullptr;
    };
    static constexpr size_t HeaderSize()
    {
        return (sizeof(Room) + alignof(T) - 1) / alignof(T) * alignof(T);
    }
    static std::byte* Places(Room* inRoom) { return reinterpret_cast<std::byte*>(inRoom) + HeaderSize(); }

    // The places the room can number.
    size_t Placeable() const { return mCapacity < kNoPlace ? mCapacity : kNoPlace; }
    void* Place(uint32_t& outPlace)
    {
        outPlace = kNoPlace;
        if (!mRoom || mUsed == Placeable())
            return nullptr;
        outPlace = static_cast<uint32_t>(mUsed);
        return Places(mRoom) + sizeof(T) * mUsed++;
    }
    // The room of an object built in a block, found from its place there.
    static Room* RoomOf(const T* inObject, uint32_t inPlace)
    {
        if (inPlace == kNoPlace)
            return nullptr;
        const std::byte* places = reinterpret_cast<const std::byte*>(inObject) - sizeof(T) * inPlace;
        return reinterpret_cast<Room*>(const_cast<std::byte*>(places) - HeaderSize());
    }
    static void Leave(Room* inRoom, size_t inShares)
    {
        if (inRoom->mShares.fetch_sub(inShares, std::memory_order_acq_rel) != inShares)
            return;
        inRoom->~Room();
        ::operator delete(static_cast<void*>(inRoom));
    }

    Room* mRoom = nullptr;
    size_t mCapacity = 0;
    Shared* mShared = nullptr;
    size_t mUsed = 0;
};
} // namespace Talvesk::WrapperLib
