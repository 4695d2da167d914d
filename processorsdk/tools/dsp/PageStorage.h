#pragma once
// Long buffers taken straight from the system's page mapping. A heap block puts the allocator's
// header into its first page (and the next block's behind its last) or reuses memory already
// resident; here a page becomes resident only when the buffer first writes it, so the lines of
// an effect that never runs cost address space, no memory.
// Not while processing: mapping and unmapping are system calls.
#include <cstddef>

namespace Talvesk::dsp
{
// From one page up a buffer takes a mapping of its own.
inline constexpr std::size_t kPageStorageMinBytes = 4096;

// At least inBytes of zeroed, page-aligned memory (inBytes > 0); throws std::bad_alloc.
void* MapPages(std::size_t inBytes);
// Gives back what MapPages(inBytes) answered.
void UnmapPages(void* inPointer, std::size_t inBytes) noexcept;
} // namespace Talvesk::dsp
