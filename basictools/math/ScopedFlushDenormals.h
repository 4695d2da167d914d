#pragma once
// Flush-to-zero and denormals-are-zero for the lifetime of one object, the caller's floating-point
// control mode restored on destruction. Recursive filters and feedback lines decaying towards
// silence otherwise produce denormal numbers, which cost the processor up to a hundred times a
// normal operation. Header only and without dependencies, so that the processor library, its
// hosts and the tools all share this one copy. Loading the control register stalls the pipeline
// far more than reading it, so a scope writes it only when the mode differs: a scope nested in
// another, or running on a host that already flushes, costs two reads.
#include <cstdint>

#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#define TALVESK_HAS_MXCSR 1
#else
#define TALVESK_HAS_MXCSR 0
#endif

namespace Talvesk
{
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#if TALVESK_HAS_MXCSR
        mSavedMode = _mm_getcsr();
        if ((mSavedMode & kFlushMask) != kFlushMask)
            _mm_setcsr(mSavedMode | kFlushMask);
#endif
    }
    ~ScopedFlushDenormals() noexcept
    {
#if TALVESK_HAS_MXCSR
        // Compared rather than remembered, so anything the scope's code changed is still undone.
        if (_mm_getcsr() != mSavedMode)
            _mm_setcsr(mSavedMode);
#endif
    }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

    // True when the calling thread currently flushes denormal results and inputs to zero.
    static bool IsActive() noexcept
    {
#if TALVESK_HAS_MXCSR
        return (_mm_getcsr() & kFlushMask) == kFlushMask;
#else
        return false;
#endif
    }

private:
#if TALVESK_HAS_MXCSR
    // MXCSR bit 15 (flush to zero) and bit 6 (denormals are zero).
    static constexpr uint32_t kFlushMask = 0x8040u;
    uint32_t mSavedMode = 0;
#endif
};
} // namespace Talvesk
