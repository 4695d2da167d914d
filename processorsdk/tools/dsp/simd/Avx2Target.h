#pragma once
// Opens and closes a region of a translation unit whose functions are compiled for AVX2 while
// the rest of the unit (and of the library) stays at the SSE2 baseline. Only the wide kernel
// files use it: they include every shared header first, then open the region, then define
// functions over the eight-lane type only, so no inline function shared with other units is
// ever emitted in an AVX2 form. The wide code runs only after the run-time check in Dispatch.h.
// The region may use fused multiply-adds (every processor with AVX2 that the check accepts has
// them), but only where a kernel writes one: the library is built without contraction, so
// a * b + c stays two roundings.
#if defined(__clang__)
#define TALVESK_AVX2_BEGIN                                                                         \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,fma\"))), apply_to = function)")
#define TALVESK_AVX2_END _Pragma("clang attribute pop")
#elif defined(__GNUC__)
#define TALVESK_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,fma\")")
#define TALVESK_AVX2_END _Pragma("GCC pop_options")
#else
#error "The wide kernels need GCC or clang."
#endif
