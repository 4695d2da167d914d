#pragma once
// Shells for effect modules that the effect library does not provide yet. Each one carries the
// real module's name, parameter names and count, and channel counts, so the effect section's
// identifier and input arithmetic is the one it will have with the real module; audio passes
// through unchanged (inputs 0 and 1 to outputs 0 and 1).
//
// The shells with a feedback option write their outputs 2 and 3 while it is on, as the real
// modules do, and count the writes that found a null pointer there (the section must never
// let that happen).
#include "processorsdk/tools/dsp/ModuleProcessContext.h"
#include "processorsdk/tools/dsp/UnitModule.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::Processor::StandIn
{
class EffectShell : public dsp::UnitModule
{
public:
    static constexpr uint32_t kNoFeedbackParam = ~0u;

    EffectShell(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                std::span<const std::string_view> inParamNames,
                uint32_t inFeedbackParam = kNoFeedbackParam);

    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;

    // Feedback writes that met a null output pointer.
    uint32_t GetNullOutputWrites() const { return mNullOutputWrites; }
    uint32_t GetProcessedBlocks() const { return mProcessedBlocks; }

private:
    uint32_t mFeedbackParam = kNoFeedbackParam;
    uint32_t mNullOutputWrites = 0;
    uint32_t mProcessedBlocks = 0;
};

class BitCrusher : public EffectShell
{
public:
    static constexpr uint32_t kParameterCount = 16;
    static constexpr uint32_t kConfFeedbackOn = 14;
    explicit BitCrusher(std::string inName = "BitCrusher");
};

class Waveshaper : public EffectShell
{
public:
    static constexpr uint32_t kParameterCount = 6;
    explicit Waveshaper(std::string inName = "Waveshaper");
};

class TubeScreamer808 : public EffectShell
{
public:
    static constexpr uint32_t kParameterCount = 7;
    explicit TubeScreamer808(std::string inName = "TS808");
};

class MultiDist : public EffectShell
{
public:
    static constexpr uint32_t kParameterCount = 10;
    static constexpr uint32_t kDistType = 1;
    static constexpr uint32_t kConfFeedbackOn = 5;
    static constexpr uint32_t kNumAlgorithms = 16;
    explicit MultiDist(std::string inName = "MultiDist");

    // Restricts "DistType" to the listed algorithms (each below 16); not while processing.
    void SetAlgorithmList(const std::vector<uint32_t>& inAlgorithms);
    const std::vector<uint32_t>& GetAlgorithmList() const { return mAlgorithms; }
    // Position of each algorithm number in the list, -1 when not listed.
    const std::array<int32_t, kNumAlgorithms>& GetAlgorithmPositions() const
    {
        return mPositions;
    }

private:
    std::vector<uint32_t> mAlgorithms;
    std::array<int32_t, kNumAlgorithms> mPositions{};
};

class MultiModeFilter : public EffectShell
{
public:
    static constexpr uint32_t kParameterCount = 12;
    static constexpr uint32_t kMode = 1;
    static constexpr uint32_t kNumModeIds = 21;
    explicit MultiModeFilter(std::string inName = "MultiModeFilter");

    // Makes "Mode" a discrete position over inModes (identifiers 0..20); not while processing.
    void SetAvailableModes(const std::vector<uint32_t>& inModes);
    const std::vector<uint32_t>& GetAvailableModes() const { return mModes; }
    // For each mode identifier its position in the list as a float, -1 when not listed.
    const std::array<float, kNumModeIds>& GetModePositions() const { return mPositions; }

private:
    std::vector<uint32_t> mModes;
    std::array<float, kNumModeIds> mPositions{};
};

class MultiModeFilterPresetQuenvarFX : public EffectShell
{
public:
    static constexpr uint32_t kParameterCount = 18;
    explicit MultiModeFilterPresetQuenvarFX(std::string inName = "MultiModeFilter");
};
} // namespace Talvesk::Processor::StandIn
