#pragma once
// Room for the nodes of node-based containers (maps, sets) of one owner: a node given back is
// kept on a free list of its size and handed out again, the rest is cut from chunks kept until
// Release. Much cheaper than the heap for the thousands of small nodes a parameter notifier
// makes and drops. Blocks of more than one node, or larger than the largest size kept, go to
// the heap. One thread at a time, as its owner.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace Talvesk::WrapperLib
{
class NodePool
{
public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;
    ~NodePool() = default;

    void* Allocate(size_t inBytes)
    {
        const size_t size = SizeClass(inBytes);
        if (size > kLargest)
            return ::operator new(inBytes);
        FreeNode*& head = mFree[size / kGrain - 1];
        if (head != nullptr)
        {
            FreeNode* node = head;
            head = node->mNext;
            return node;
        }
        if (mLeft < size)
            AddChunk();
        void* node = mNext;
        mNext += size;
        mLeft -= size;
        return node;
    }
    void Deallocate(void* inNode, size_t inBytes)
    {
        const size_t size = SizeClass(inBytes);
        if (size > kLargest)
        {
            ::operator delete(inNode);
            return;
        }
        FreeNode*& head = mFree[size / kGrain - 1];
        head = ::new (inNode) FreeNode{head};
    }
    // Gives every chunk back. Only when no node of it is in use any more.
    void Release()
    {
        mChunks.clear();
        mChunks.shrink_to_fit();
        for (FreeNode*& head : mFree)
            head = nullptr;
        mNext = nullptr;
        mLeft = 0;
    }

private:
    struct FreeNode
    {
        FreeNode* mNext;
    };
    static constexpr size_t kGrain = alignof(std::max_align_t);
    static constexpr size_t kLargest = 8 * kGrain;
    static constexpr size_t kFirstChunk = 4096;
    static constexpr size_t kLargestChunk = 16384;

    static size_t SizeClass(size_t inBytes) { return (inBytes + kGrain - 1) / kGrain * kGrain; }
    void AddChunk()
    {
        // The rest of the last chunk is left unused: less than one node of the size asked.
        const size_t bytes =
            mChunks.empty() ? kFirstChunk : std::min(2 * mChunkBytes, kLargestChunk);
        // Not zeroed: every node is built in place before it is read.
        mChunks.push_back(std::unique_ptr<std::byte[]>(new std::byte[bytes]));
        mChunkBytes = bytes;
        mNext = mChunks.back().get();
        mLeft = bytes;
    }

    FreeNode* mFree[kLargest / kGrain] = {};
    std::vector<std::unique_ptr<std::byte[]>> mChunks;
    std::byte* mNext = nullptr;
    size_t mLeft = 0;
    size_t mChunkBytes = 0;
};

// A container's allocator over a NodePool: single objects (its nodes) from the pool, arrays
// from the heap. Equal when they share a pool, so containers of one pool can merge.
template <class T> class NodePoolAllocator
{
public:
    using value_type = T;

    explicit NodePoolAllocator(NodePool& inPool) noexcept : mPool(&inPool) {}
    template <class U>
    NodePoolAllocator(const NodePoolAllocator<U>& inOther) noexcept : mPool(inOther.mPool)
    {
    }

    T* allocate(size_t inCount)
    {
        if (inCount == 1 && alignof(T) <= alignof(std::max_align_t))
            return static_cast<T*>(mPool->Allocate(sizeof(T)));
        return std::allocator<T>().allocate(inCount);
    }
    void deallocate(T* inObject, size_t inCount) noexcept
    {
        if (inCount == 1 && alignof(T) <= alignof(std::max_align_t))
            mPool->Deallocate(inObject, sizeof(T));
        else
            std::allocator<T>().deallocate(inObject, inCount);
    }

    template <class U> bool operator==(const NodePoolAllocator<U>& inOther) const noexcept
    {
        return mPool == inOther.mPool;
    }

private:
    template <class U> friend class NodePoolAllocator;
    NodePool* mPool;
};
} // namespace Talvesk::WrapperLib
