#pragma once
// One voice's share of a filter block run across lanes: where its signals are, the constants
// of its block and its recursive state. The voice fills it (scalar work, once per block); the
// lane kernels read it, run the samples and write the state back.
#include "processorsdk/tools/dsp/DownsamplerWavefront.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"

#include <array>
#include <cstdint>

namespace Talvesk::Processor::vcflanes
{
// Limits of the feedback gain for normalised cutoffs from 0.13717708 on, one entry per
// 1 / 86.264145 (used below 100000 Hz).
inline constexpr std::array<float, 25> kFeedbackLimits{
    2.97f,      2.8428552f, 2.6980066f, 2.4746244f, 2.3360631f, 2.3212922f, 2.1935713f,
    2.0689385f, 1.9684871f, 1.8884935f, 1.8192434f, 1.774709f,  1.7301744f, 1.68564f,
    1.6410993f, 1.5976579f, 1.5579916f, 1.52191f,   1.4862415f, 1.4495564f, 1.4146091f,
    1.3789093f, 1.3436913f, 1.3092396f, 1.3092396f,
};

// A lone voice's way on past its filter: its share of the voice mix (the filter's output times
// the envelope and the gain, onto no other voice) and the decimation of that mix. The wide
// kernel runs both beside the ladder's loop, whose latency they would otherwise follow, and
// marks the record as run (a decimation by two only); where it is not run, the engine mixes
// and decimates as usual.
struct VoiceTail
{
    const float* envelope = nullptr;
    float gain = 0.0f;
    // The mix (as many samples as the block), written as the mix would write it.
    float* mix = nullptr;
    // The decimator's cascade as Downsampler::BeginSteps gives it, its input gain and factor,
    // and the block's decimated output (frames / factor samples).
    dsp::wavefront::Sections* sections = nullptr;
    float decimatorGain = 0.0f;
    uint32_t factor = 1;
    float* decimated = nullptr;
    bool ran = false;
};

struct VCFLaneVoice
{
    enum EInput : uint32_t
    {
        eAudio = 0,
        eEnvelope,
        ePolyMod,
        eCutoffPath, // smoothed position, LFO and keyboard, per sample
        eEnvAmount,  // smoothed envelope amount, per sample
        eInputCount
    };
    enum EConstant : uint32_t
    {
        ePolyModDepth = 0, // 0 when poly-mod is off
        eDispersion,
        eWobble,
        eInvSampleRate,
        eMinCutoff,
        eMaxCutoff,
        eResonance,
        eSpanHz,
        eLimitOn, // 1 below 100000 Hz
        eDcB0,
        eDcB1,
        eDcA1,
        eConstantCount
    };
    enum EState : uint32_t
    {
        eStage0 = 0,
        eStage1,
        eStage2,
        eStage3,
        // The saturator's input of the next sample: the feedback tap's offset less its scaled
        // last output, kept instead of that output so the loop carries it without a step.
        eFeedback,
        eDcState,
        eStateCount
    };
    // eFeedback with the last output at zero.
    static constexpr float kFeedbackAtRest = 0.13395f;

    std::array<const float*, eInputCount> inputs{};
    float* out = nullptr;
    std::array<float, eConstantCount> constants{};
    std::array<float, eStateCount> state{0.0f, 0.0f, 0.0f, 0.0f, kFeedbackAtRest, 0.0f};
    // The oscillator's DC blocker still to run over the audio input (its samples are the audio
    // input), or null. A lone voice runs it inside the ladder's loop, a full group of held
    // voices owing one each on the rows the ladder takes; the kernel writes the blocked samples
    // and the blocker's state back and clears this once it has run.
    vcolanes::OscLaneFilter* inputDc = nullptr;
    // Set: the mix and decimation a voice alone may run beside its ladder, or null.
    VoiceTail* tail = nullptr;
    // A voice alone with its cutoff standing still: the cutoff law's value it last took, with
    // the position and span it came from, so a held note at rest takes it again instead of
    // working out its exponential each block. The kernel keeps it.
    struct HeldSpan
    {
        bool valid = false;
        float position = 0.0f;
        float spanHz = 0.0f;
        float f = 0.0f;
    };
    HeldSpan held;
};

// Voices ProcessBlocks gathers into one kernel call.
inline constexpr uint32_t kMaxVoices = 32;

// inFrames of every listed voice (each with inFrames of every input and room for them in its
// output) on inIsa's lanes. No allocation; states written back.
void RunLanes(dsp::simd::Isa inIsa, VCFLaneVoice* const* inVoices, uint32_t inCount,
              uint32_t inFrames);

// The two instantiations behind RunLanes.
void RunLanesSse2(VCFLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames);
void RunLanesAvx2(VCFLaneVoice* const* inVoices, uint32_t inCount, uint32_t inFrames);
} // namespace Talvesk::Processor::vcflanes
