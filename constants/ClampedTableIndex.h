#pragma once
// Fixed tables indexed by a number from a GUI description: a number outside the table has no
// entry, so it reads the nearest one, and the first such number of each table is logged.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Talvesk::Constants
{
// inIndex limited to 0 .. inSize - 1 (inSize > 0). When it had to be limited and ioLogged was
// still clear, logs inWhat, the number and the entry used (category "description", warning).
std::size_t ClampTableIndex(int32_t inIndex, std::size_t inSize, std::atomic<bool>& ioLogged,
                            std::string_view inWhat);
} // namespace Talvesk::Constants
