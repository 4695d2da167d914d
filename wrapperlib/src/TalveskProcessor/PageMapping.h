#pragma once
// Storage of the audio set-up taken straight from the system's page mapping. A heap block writes
// the allocator's headers into its first page and behind its last, and may hand out memory that
// was written before; a mapping reads zero and a page of it becomes resident only when it is first
// written. Lists and buffers kept for the longest block and the busiest one cost an instance
// address space, and memory only for what its blocks really write. Not while processing: making
// and dropping a mapping are system calls.
#include <cstddef>

namespace Talvesk::WrapperLib
{
class PageMapping
{
public:
    static constexpr std::size_t kPageBytes = 4096;

    // Nothing mapped.
    PageMapping() = default;
    // At least inBytes of zeroed, page-aligned memory (nothing for 0); throws std::bad_alloc.
    explicit PageMapping(std::size_t inBytes);
    PageMapping(PageMapping&& ioOther) noexcept;
    PageMapping& operator=(PageMapping&& ioOther) noexcept;
    PageMapping(const PageMapping&) = delete;
    PageMapping& operator=(const PageMapping&) = delete;
    ~PageMapping();

    void* Data() const { return mData; }
    std::size_t Bytes() const { return mBytes; }

    // inBytes rounded up to whole pages.
    static std::size_t RoundToPages(std::size_t inBytes)
    {
        return (inBytes + kPageBytes - 1) & ~(kPageBytes - 1);
    }

private:
    void* mData = nullptr;
    std::size_t mBytes = 0;
};
} // namespace Talvesk::WrapperLib
