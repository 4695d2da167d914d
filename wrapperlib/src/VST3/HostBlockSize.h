#pragma once
// The longest block a host may announce (setupProcessing, effSetBlockSize). A block the host
// then sends longer than that is still rendered, in slices.
#include <cstdint>

namespace Talvesk::WrapperLib
{
inline constexpr int32_t kMaxHostBlockSize = 1 << 16;
} // namespace Talvesk::WrapperLib
