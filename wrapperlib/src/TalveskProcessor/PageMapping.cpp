/*
 * Owns one private anonymous mapping, made by the constructor and unmapped by the destructor or
 * when a move assignment replaces it. A move takes pointer and size together and leaves the source
 * empty, so each mapping is unmapped once.
 */
#include "wrapperlib/src/TalveskProcessor/PageMapping.h"

#include <new>
#include <utility>

#include <sys/mman.h>

namespace Talvesk::WrapperLib
{
PageMapping::PageMapping(std::size_t inBytes)
{
    if (inBytes == 0)
        return;
    // The rounded size is the one kept for munmap: 5000 bytes become 8192.
    const std::size_t bytes = RoundToPages(inBytes);
    void* pages =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    mData = pages;
    mBytes = bytes;
}

PageMapping::PageMapping(PageMapping&& ioOther) noexcept
    : mData(std::exchange(ioOther.mData, nullptr)), mBytes(std::exchange(ioOther.mBytes, 0))
{
}

PageMapping& PageMapping::operator=(PageMapping&& ioOther) noexcept
{
    // Without this test a self-move would unmap the pages and keep pointing at them.
    if (this != &ioOther)
    {
        if (mData != nullptr)
            ::munmap(mData, mBytes);
        mData = std::exchange(ioOther.mData, nullptr);
        mBytes = std::exchange(ioOther.mBytes, 0);
    }
    return *this;
}

PageMapping::~PageMapping()
{
    if (mData != nullptr)
        ::munmap(mData, mBytes);
}
} // namespace Talvesk::WrapperLib
