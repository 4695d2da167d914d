#pragma once
// Common part of the three PolyBLEP waveform shapers (saw, pulse, triangle): parameters, the sync
// state carried between blocks and the dispatch onto the kernels of PolyBlepKernels.h. A shaper
// reads outputs 0 to 4 of a phase generator on its inputs 0 to 4 (phase, increment, event flag,
// time until, time since) and, for pulse and triangle, a per-sample width on input 5.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepKernels.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class PolyBlepShaper : public UnitModule
{
public:
    // Parameter indices shared by all shapers; the width-related ones exist only on pulse and
    // triangle, and "FMOn" follows them.
    enum EParam : uint32_t
    {
        eParamOn = 0,
        eParamHSSlave = 1,
        eParamHSPhase0 = 2,
        eParamAAOn = 3,
        eParamPulseWidth = 4,
        eParamPWMOn = 5,
    };
    static constexpr uint32_t eParamSawFMOn = eParamAAOn + 1;
    static constexpr uint32_t eParamWidthFMOn = eParamPWMOn + 1;
    static constexpr uint32_t kSawParameterCount = eParamSawFMOn + 1;
    static constexpr uint32_t kWidthParameterCount = eParamWidthFMOn + 1;

    // Allocates the two sync scratch tracks and chooses the kernels' instruction set (not while
    // processing).
    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    // Forgets the phase at the last sync and clears the scratch tracks.
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // ProcessBlock's block straight from the channels, for an owner that knows the shaper has
    // nothing pending (PrepareBlock would change nothing) and that its hard sync is off or
    // lacks its inputs: phase, increment and width (null: none) in, inFrames samples out.
    void RenderWithoutSync(const float* inPhase, const float* inIncrement, const float* inWidth,
                           float* outValues, uint32_t inFrames);
    // RenderWithoutSync of a saw that writes the saw's unipolar share at inGain per sample,
    // 0.5 inGain (1 + saw), instead of the saw. False, with nothing written, where the saw
    // would not render (switched off, or its inputs missing). inIncrementSteady: every sample of
    // inIncrement holds inIncrement[0]; a rising saw with frequency modulation on then takes the
    // unmodulated kernels at that increment, which give the same samples.
    bool RenderShareWithoutSync(const float* inPhase, const float* inIncrement, const float* inGain,
                                float* outShare, uint32_t inFrames, bool inIncrementSteady = false);

    // Whether RenderShareWithoutSync would take its rising AVX2 kernel for a block of inFrames
    // at increment inIncrement (the one in every sample of its increment input). That kernel
    // reads nothing of the settings but the increment.
    bool TakesRisingShareKernel(float inIncrement, uint32_t inFrames) const
    {
        return mSettings.wave == polyblep::Wave::Saw && mOn && mSettings.antiAlias &&
               !mSettings.fm && mIsa == simd::Isa::eAvx2 && inIncrement > 0.0f && inFrames > 0 &&
               inFrames % 8 == 0;
    }

    const polyblep::ShaperSettings& GetSettings() const { return mSettings; }
    bool IsOn() const { return mOn; }

protected:
    PolyBlepShaper(std::string inName, polyblep::Wave inWave);

private:
    uint32_t FmParamIndex() const;
    void DeriveShape();

    polyblep::ShaperSettings mSettings;
    polyblep::SyncTrack mTrack;
    PageBlockStorage mScratch; // phase at the last sync, phase at the next sync
    uint32_t mMaxBlockSize = 0;
    uint32_t mScratchStride = 0;
    bool mScratchWritten = false; // a synced block has used the tracks since they were zero
    simd::Isa mIsa = simd::Isa::eSse2;
    bool mOn = false;
};

// All records are identity 0..1 starting at 0; the switches are on from 0.5.
inline constexpr std::array<ParamRecord, PolyBlepShaper::kSawParameterCount> kPolyBlepSawParams{{
    IdentityParam(PolyBlepShaper::eParamOn, "on"),
    IdentityParam(PolyBlepShaper::eParamHSSlave, "HSSlave"),
    IdentityParam(PolyBlepShaper::eParamHSPhase0, "HSPhase0"),
    IdentityParam(PolyBlepShaper::eParamAAOn, "AAOn"),
    IdentityParam(PolyBlepShaper::eParamSawFMOn, "FMOn"),
}};
static_assert(IsWellFormedParamTable(kPolyBlepSawParams));

// Pulse and triangle: the width records come before "FMOn".
inline constexpr std::array<ParamRecord, PolyBlepShaper::kWidthParameterCount> kPolyBlepWidthParams{
    {
        IdentityParam(PolyBlepShaper::eParamOn, "on"),
        IdentityParam(PolyBlepShaper::eParamHSSlave, "HSSlave"),
        IdentityParam(PolyBlepShaper::eParamHSPhase0, "HSPhase0"),
        IdentityParam(PolyBlepShaper::eParamAAOn, "AAOn"),
        IdentityParam(PolyBlepShaper::eParamPulseWidth, "PulseWidth"),
        IdentityParam(PolyBlepShaper::eParamPWMOn, "PWMOn"),
        IdentityParam(PolyBlepShaper::eParamWidthFMOn, "FMOn"),
    }};
static_assert(IsWellFormedParamTable(kPolyBlepWidthParams));
} // namespace Talvesk::dsp
