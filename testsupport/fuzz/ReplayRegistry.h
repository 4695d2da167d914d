#pragma once
// The fuzz entry points of one library replay in one program: each registers itself under its
// fuzzer's name, and the replay driver runs the one its first argument names.
#include <cstddef>
#include <cstdint>

namespace kv::fuzz
{
using Entry = int (*)(const uint8_t* data, size_t size);
bool RegisterReplayEntry(const char* name, Entry entry);
} // namespace kv::fuzz
