#pragma once
// The chorus turned into a flanger: one voice swept from a minimum delay up by twice a depth,
// feedback of either sign, both voice filters on. The child chorus keeps its sixteen parameters
// (ids 0..15, reported as <name>_Chorus_<parameter>); "MinDelay" (16) and "DepthFlanger" (17)
// become the child's "Delay" (min + depth) and "Depth" (depth). Channels as the chorus's.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/effects/Chorus.h"
#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <string>

namespace Talvesk::dsp
{
class Flanger : public ModuleContainer<Chorus>, public DryPathInput
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    static constexpr uint32_t kMinDelay = kChildParameterCount;
    static constexpr uint32_t kDepthFlanger = kChildParameterCount + 1;
    static constexpr uint32_t kParameterCount = kChildParameterCount + 2;
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }

    explicit Flanger(std::string inName = "Flanger");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    Chorus& GetChorus() { return GetChild<0>(); }
    SilenceSleep& GetSilenceSleep() { return GetChorus().GetSilenceSleep(); }

private:
    void PushToChorus();
};

// The Flanger's own records, by own index (Flanger::OwnIndex(identifier)).
inline constexpr std::array<ParamRecord, Flanger::OwnIndex(Flanger::kParameterCount)>
    kFlangerParams{{
        IdentityParam(Flanger::OwnIndex(Flanger::kMinDelay), "MinDelay"),
        IdentityParam(Flanger::OwnIndex(Flanger::kDepthFlanger), "DepthFlanger"),
    }};
static_assert(IsWellFormedParamTable(kFlangerParams));
} // namespace Talvesk::dsp
