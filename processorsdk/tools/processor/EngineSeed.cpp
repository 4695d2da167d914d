/*
 * Turns environment text into an engine seed through a strict parser whose empty result sends the
 * resolver to the clock.
 */
#include "processorsdk/tools/processor/EngineSeed.h"

#include "basictools/log/CLog.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"

#include <cstdlib>
#include <string>

namespace Talvesk::Processor
{
std::optional<uint32_t> ParseEngineSeed(std::string_view inText)
{
    // Ten characters cap the sum at 9999999999, so 64 bits cannot wrap before the range check;
    // 00000000001 is refused for its length.
    if (inText.empty() || inText.size() > 10)
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : inText)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10u + static_cast<uint64_t>(c - '0');
    }
    if (value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

uint32_t ResolveEngineSeed() noexcept
{
    const char* text = std::getenv(kEngineSeedVariable);
    if (text == nullptr)
        return dsp::ClockRandomSeed();
    if (const std::optional<uint32_t> seed = ParseEngineSeed(text))
        return *seed;
    // Building the message can throw, and an exception leaving this noexcept function would
    // terminate the process, so a failed log is dropped.
    try
    {
        TLOG("audio_engine", eLogWarning,
             std::string(kEngineSeedVariable) + " ignored: \"" + std::string(text).substr(0, 64) +
                 "\" is not a decimal 32-bit unsigned number; the clock seeds the engine");
    }
    catch (...)
    {
    }
    return dsp::ClockRandomSeed();
}
} // namespace Talvesk::Processor
