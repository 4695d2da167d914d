#pragma once
// The one seed every random source of an engine derives from (see dsp::EngineSeedScope).
#include <cstdint>
#include <optional>
#include <string_view>

namespace Talvesk::Processor
{
// Name of the environment variable that fixes the engine seed.
inline constexpr const char* kEngineSeedVariable = "TALVESK_ENGINE_SEED";

// A decimal 32-bit unsigned number (digits only, at most 4294967295); nothing for anything else.
std::optional<uint32_t> ParseEngineSeed(std::string_view inText);

// The seed of an engine being created: the environment variable's value when it holds a valid
// number, else the clock. A value that is set but invalid is logged and ignored. For the
// creating thread, never the audio thread.
uint32_t ResolveEngineSeed() noexcept;
} // namespace Talvesk::Processor
