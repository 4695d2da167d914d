#pragma once
// What hardware browsing shows on a controller's screen, and one encoder or button move.
#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib
{
// Buttons pass -1, 0 or 1 whole steps; an encoder its movement.
struct EncoderMove
{
    int32_t mSteps = 0;
    float mFraction = 0.f;
};

struct BrowseStatus
{
    std::string mItemText;
    std::string mCategoryName;
    std::string mExtraText;
    bool mIsLoaded = false;
};
} // namespace Talvesk::JuceTalveskLib
