/*
 * Drives a child chorus as a flanger by fixing its ranges and switches at construction and
 * translating two own parameters into its delay and depth. Reset pushes both values, PrepareBlock
 * pushes them again when either has changed, and ProcessBlock hands the dry inputs on before it
 * runs the chorus, which does the audio work.
 */
#include "processorsdk/tools/dsp/effects/Flanger.h"

#include <vector>

namespace Talvesk::dsp
{
Flanger::Flanger(std::string inName)
    : ModuleContainer<Chorus>(std::move(inName), Chorus::kNumInputs, Chorus::kNumOutputs,
                              MakeParams(kFlangerParams))
{
    constexpr int32_t kLinear = ModuleParam::eKindLinear;
    ConfigureParam(Chorus::kDelay, kLinear, 0.0f, 30.0f, 1.0f, 0.5f, false);
    ConfigureParam(Chorus::kDepth, kLinear, 0.0f, 10.0f, 1.0f, 0.5f, false);
    DefineDiscreteParam(Chorus::kVoices, 8, 1.0f, 1.0f);
    ConfigureParam(Chorus::kDryWet, kLinear, 0.0f, 1.0f, 1.0f, 0.5f, false);
    ConfigureParam(Chorus::kFeedback, kLinear, -1.0f, 1.0f, 1.0f, 0.5f, false);
    SetParamNormalized(Chorus::kLPFOn, 1.0f);
    SetParamNormalized(Chorus::kHPFOn, 1.0f);
    SetParamValue(Chorus::kVoices, 1.0f);
}

void Flanger::SetProcessingSetup(float /*inSampleRate*/, uint32_t /*inBlockSize*/) {}

// The chorus's delay is the centre of the sweep, so the depth is added to keep its lower end at
// the minimum: 0.5 with depth 0.25 gives delay 0.75 and a sweep from 0.5 to 1.0.
void Flanger::PushToChorus()
{
    const float depth = GetOwnParam(1).GetPlainValue();
    const float minimum = GetOwnParam(0).GetPlainValue();
    SetParamValue(Chorus::kDepth, depth);
    SetParamValue(Chorus::kDelay, minimum + depth);
}

void Flanger::Reset(bool /*inHard*/)
{
    PushToChorus();
}

bool Flanger::PrepareBlock(ModuleProcessContext& /*ioContext*/)
{
    if (IsOwnParamChanged(0) || IsOwnParamChanged(1))
        PushToChorus();
    return true;
}

bool Flanger::ProcessBlock(ModuleProcessContext& ioContext)
{
    ForwardDryInputs(GetChorus());
    RunModuleBlock(GetChorus(), ioContext);
    return true;
}
} // namespace Talvesk::dsp
