#pragma once
// A clock without audio that tells its owner in which blocks the song position crosses a
// boundary of a chosen length in bars: the arpeggiator restarts its pattern on them. It is a
// transport-locked, tempo-synced generator running one step per block, so a block reports at
// most one boundary however many it spans. The length is "RateSynced", an index into the
// bar-period table (1/16 to 16 bars), set by the owner as a plain value before the block.
#include "processorsdk/tools/dsp/generators/IGenerator.h"

#include <cstdint>
#include <type_traits>

namespace Talvesk::dsp
{
class BarReseter : public IGenerator
{
public:
    static constexpr uint32_t kParameterCount = IGenerator::kParameterCount;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<BarReseter>)
    {
        return static_cast<uint32_t>(kGeneratorParams.size());
    }

    BarReseter();
    ~BarReseter() override;
    BarReseter(const BarReseter&) = default;
    BarReseter& operator=(const BarReseter&) = default;

    // Marks the restart for the next block, then restarts the clock.
    void Restart() override;
    // Reads the block's cycle-start flag; called by ProcessBlock once per block.
    bool GenerateBlock(ModuleProcessContext& ioContext) override;

    // A new bar period began in the last processed block. False before the first block.
    bool IsTicked() const { return mTicked; }
    // The last processed block followed a restart while "SppHardFollow" was on.
    bool IsRestartFollowed() const { return mRestartFollowed; }

private:
    bool mTicked = false;
    bool mRestartFollowed = false;
    bool mRestartMark = false;
};
} // namespace Talvesk::dsp
