#pragma once
// The fading glows of the editors that light a column per note or velocity being played.
#include <algorithm>
#include <array>
#include <cstddef>

namespace Talvesk::JuceTalveskLib::Widgets
{
// One tick of the fade: every hit not above inFresh loses one, down to 0. Answers the sum of
// what is left, 0 when every glow is out (the timer can stop).
template <size_t N> int DecayHits(std::array<int, N>& ioHits, int inFresh)
{
    int sum = 0;
    for (int& hit : ioHits)
    {
        if (hit <= inFresh)
            hit = std::max(hit - 1, 0);
        sum += hit;
    }
    return sum;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
