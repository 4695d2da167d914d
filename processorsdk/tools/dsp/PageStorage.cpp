#include "processorsdk/tools/dsp/PageStorage.h"

#include <new>

#include <sys/mman.h>

namespace Talvesk::dsp
{
void* MapPages(std::size_t inBytes)
{
    void* pages = ::mmap(nullptr, inBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                         -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return pages;
}

void UnmapPages(void* inPointer, std::size_t inBytes) noexcept
{
    if (inPointer != nullptr)
        ::munmap(inPointer, inBytes);
}
} // namespace Talvesk::dsp
