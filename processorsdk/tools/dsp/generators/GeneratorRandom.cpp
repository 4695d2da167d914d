#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"

#include "basictools/platform/Platform.h"

#include <atomic>

namespace Talvesk::dsp
{
namespace
{
thread_local EngineSeedScope* tCurrentScope = nullptr;
// Draws outside an engine scope, so that sources built within one clock tick still differ.
std::atomic<uint32_t> gUnscopedDraws{0};

// A bijective 32-bit mix, so that consecutive draws of one engine seed give unrelated states.
uint32_t Mix(uint32_t inX)
{
    inX ^= inX >> 16;
    inX *= 0x85EBCA6Bu;
    inX ^= inX >> 13;
    inX *= 0xC2B2AE35u;
    inX ^= inX >> 16;
    return inX;
}
} // namespace

uint32_t ClockRandomSeed()
{
    const uint64_t milliseconds = Platform::MonotonicNanoseconds() / 1000000u;
    return static_cast<uint32_t>(milliseconds / 10u);
}

uint32_t DrawRandomSeed()
{
    if (tCurrentScope != nullptr)
        return tCurrentScope->Next();
    const uint32_t draw = gUnscopedDraws.fetch_add(1, std::memory_order_relaxed) + 1;
    const uint32_t seed = Mix(ClockRandomSeed() ^ Mix(draw * 0x9E3779B9u));
    return seed != 0 ? seed : kFallbackRandomSeed;
}

EngineSeedScope::EngineSeedScope(uint32_t inEngineSeed)
    : mEngineSeed(inEngineSeed), mPrevious(tCurrentScope)
{
    tCurrentScope = this;
}

EngineSeedScope::~EngineSeedScope()
{
    Close();
}

void EngineSeedScope::Close()
{
    if (!mOpen)
        return;
    mOpen = false;
    // Scopes close in reverse order of opening on one thread.
    if (tCurrentScope == this)
        tCurrentScope = mPrevious;
}

uint32_t EngineSeedScope::Next()
{
    ++mDrawn;
    const uint32_t seed = Mix(mEngineSeed ^ Mix(mDrawn * 0x9E3779B9u));
    return seed != 0 ? seed : kFallbackRandomSeed;
}
} // namespace Talvesk::dsp
