/*
 * Assembles a 16-voice instrument from cloned and shared modules and keeps its switches, modes and
 * idle state in step with the parameters. Construction sets ranges and parameter links; processing
 * set-up then allocates the buffers and joins the modules by raw pointer, so wiring has to be
 * repeated whenever the buffers are replaced. At block time ApplyParameters copies changed engine
 * values into the voice manager, the generators and the modulation matrix. ProcessBlock wraps the
 * frame's rendering and records whether the block was quiet enough for the next one to take the
 * shorter idle path. The matrix's global and per-voice masks must agree with the mono or poly
 * state of the two generator cloners.
 */
#include "processorsdk/tools/instrument/KelvaneProcessor.h"

#include "basictools/math/mapping/ValueMapping.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/tables/EnvelopeTimeCurves.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"
#include "processorsdk/tools/engine/TableDisperser.h"
#include "processorsdk/tools/instrument/StartPhases.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
constexpr int32_t kLinearKind = dsp::ModuleParam::eKindLinear;
// Selects the inverse polynomial mapping, used here for envelope release, glide time and the
// free-running rates.
constexpr int32_t kExponentialKind = MappingTools::PotardMappingVariant::eKindInvPolynomial;

using namespace KelvaneMatrix;

// The 64-bit operand matters: shifting a plain int would fail for destinations from 31 upwards.
// The index must stay below 64.
constexpr uint64_t Bit(uint32_t inIndex) { return uint64_t{1} << inIndex; }

// Destinations evaluated once for all voices from the start: the instrument LFO's rate and
// source mix, glide time, unison detune, the arpeggiator's rate and gate and the six effect
// modulations.
constexpr uint64_t kInitialGlobalDestinations =
    Bit(kDestLfoRate) | Bit(kDestLfoSourceMix) | Bit(kDestGlideTime) | Bit(kDestDetune) |
    Bit(kDestArpRate) | Bit(kDestArpGate) | Bit(kDestFx1ModA) | Bit(kDestFx1ModB) |
    Bit(kDestFx2ModA) | Bit(kDestFx2ModB) | Bit(kDestFx3ModA) | Bit(kDestFx3ModB);
// These two masks are moved in and out of the global set as the generators switch between mono and
// poly; see ApplyFunctionMode and ApplyMatrixLfoMode.
constexpr uint64_t kFunctionDestinations = Bit(kDestFunctionRate) | Bit(kDestFunctionScale);
constexpr uint64_t kMatrixLfoDestinations =
    Bit(kDestMatrixLfoFirst) | Bit(kDestMatrixLfoFirst + 1) | Bit(kDestMatrixLfoFirst + 2);

// Copies each table's 16 offsets into a disperser of its own. N is fixed by the caller's tuple
// type, while the span carries its length only at run time, so the loop stops at the shorter of
// the two: surplus tables are ignored and surplus entries keep their default state.
template <uint32_t N>
std::array<engine::DispersionEntry, N>
MakeDispersionEntries(std::span<const KelvaneDispersionTable> inTables)
{
    std::array<engine::DispersionEntry, N> entries;
    for (uint32_t k = 0; k < N && k < inTables.size(); ++k)
    {
        entries[k].target = inTables[k].target;
        entries[k].disperser = std::make_unique<engine::TableDisperser>(
            std::vector<float>(inTables[k].values.begin(), inTables[k].values.end()));
    }
    return entries;
}

// The constructor indexes the drawn phases by voice number, so the two counts have to match.
static_assert(kStartPhaseVoices == KelvaneProcessor::kVoices);

MappingTools::ValueMapping MatrixAmountMapping()
{
    return MappingTools::ValueMapping(-1.0f, 1.0f, 1u, 1.0f);
}

// The rate-type rule shared by the arpeggiator and the two generator cloners: 0 free-running,
// 1 to 3 tempo-synced of type 0 to 2.
template <typename TModule> void ApplyRateType(TModule& ioModule, float inRateType)
{
    // The plain value is truncated to an integer. A rate type of 3 turns sync on and selects
    // synced type 2; a rate type of 0 turns sync off and leaves the last synced type stored.
    const auto r = static_cast<int32_t>(inRateType);
    if (r >= 1)
    {
        ioModule.SetParamValue(dsp::IGenerator::eParamMidiSync, 1.0f);
        ioModule.SetParamValue(dsp::IGenerator::eParamRateSyncedType, static_cast<float>(r - 1));
    }
    else
    {
        ioModule.SetParamValue(dsp::IGenerator::eParamMidiSync, 0.0f);
    }
}
} // namespace

// The argument tuples carry nothing that names their module, so they are told apart by position.
// Reordering them would hand names and dispersion entries to the wrong child.
KelvaneProcessor::KelvaneProcessor()
    : KelvaneFrame(
          BuildKelvaneEngineParams(), dsp::kChildArgs,
          std::make_tuple(std::string("KelvaneVCO"),
                          MakeDispersionEntries<12>(OscillatorDispersionTables())),
          std::make_tuple(std::string(SynthModuleNames::kNoise)),
          std::make_tuple(std::string("KelvaneVCF"),
                          MakeDispersionEntries<5>(FilterDispersionTables())),
          std::make_tuple(std::string("VCF"),
                          MakeDispersionEntries<3>(FilterEnvelopeDispersionTables())),
          std::make_tuple(std::string("VCA"),
                          MakeDispersionEntries<3>(AmpEnvelopeDispersionTables())),
          std::make_tuple(std::string(SynthModuleNames::kLfo)),
          std::make_tuple(std::string(SynthModuleNames::kGlider)),
          std::make_tuple(std::string(SynthModuleNames::kChordGenerator)),
          std::make_tuple(std::string(SynthModuleNames::kArpeggiator)),
          std::make_tuple(3u, MatrixAmountMapping(), std::string(SynthModuleNames::kModulations)),
          std::make_tuple(std::string(SynthModuleNames::kVelocityCurve)),
          std::make_tuple(std::string(SynthModuleNames::kAftertouchCurve)),
          std::make_tuple(std::string(SynthModuleNames::kModWheelCurve)),
          std::make_tuple(std::string(SynthModuleNames::kKeyboardCurve)),
          std::make_tuple(std::string(), KelvaneFunctionCloner::DispersionEntries{}),
          std::make_tuple(std::string(), KelvaneMatrixLfoCloner::DispersionEntries{}),
          std::make_tuple(true))
{
    // Eight floats are kept per voice, and the filter of voice v reads from entry 8 * v + 4.
    // WireModules stores pointers into this vector, so it must not be resized after wiring.
    mVoiceKeyInfo.assign(8 * kVoices, 0.0f);
    mUnisonDetune.fill(0.0f);
    // Unity is the mid gain of a centred voice, the same value SetVoicePan gives for pan 0.
    mVoiceMidGain.fill(1.0f);
    // Each voice's oscillators start from their own phases: unison voices that all started
    // at phase 0 would sum in phase on the first note.
    dsp::XorShift32 random(dsp::DrawRandomSeed());
    const VoicePhases phases = DrawStartPhases(random);
    for (uint32_t v = 0; v < kVoices; ++v)
        GetOscillators().GetVoice(v).SetStartPhases(phases[v][0], phases[v][1]);
    ConfigureModules();
}

KelvaneProcessor::~KelvaneProcessor() = default;

// Sets the ranges, fixed values and parameter links that the rest of the class relies on. It runs
// once, at the end of construction, when the base class has already built every child module.
void KelvaneProcessor::ConfigureModules()
{
    using namespace KelvaneParam;
    LinkGlobalParam(EngineId(kPolyModFilterEnvAmount),
                    ModuleId(eModOscillators, KelvaneVCO::eParamEnvFMAmount));
    // One switch drives two modules: the filters and the oscillators both have to know whether
    // poly modulation reaches the filter.
    SetForwardingList(EngineId(kPolyModFilterDestOn),
                      dsp::ForwardingList{ModuleId(eModFilters, KelvaneVCFParam::kPolyModOn),
                                          ModuleId(eModOscillators, KelvaneVCO::eParamVCFFMDestOn)});

    // Every oscillator runs from 500 Hz until its voice first sounds.
    GetOscillators().SetParamValue(KelvaneVCO::eParamBaseFreq, 500.0f);

    // Both envelope sets get identical ranges, so equal settings mean equal times before
    // dispersion. Attack and decay take their times from tables, release uses a curve from
    // 0.0078125 to 164, and sustain is linear from 0 to 1.
    for (KelvaneEnvelopeCloner* envelopes : {&GetFilterEnvelopes(), &GetAmpEnvelopes()})
    {
        envelopes->SetParamMappingAllVoices(
            KelvaneADSRParam::kAttack, MappingTools::ValueMapping(dsp::tables::AttackTimeTable));
        envelopes->SetParamMappingAllVoices(
            KelvaneADSRParam::kDecay, MappingTools::ValueMapping(dsp::tables::DecayTimeTable));
        envelopes->ConfigureParamAllVoices(KelvaneADSRParam::kRelease, kExponentialKind,
                                           0.0078125f, 164.0f, 12.4f);
        envelopes->ConfigureParamAllVoices(KelvaneADSRParam::kSustain, kLinearKind, 0.0f, 1.0f,
                                           1.0f);
    }

    // Newest-note priority, legato hand-over on steals and between held notes are the voice
    // manager's fixed rules.
    mUnisonDetune.fill(0.0f);

    KelvaneGlider& glider = GetGlider();
    glider.SetParamNormalized(KelvaneGlider::eOn, 1.0f);
    glider.SetParamValue(KelvaneGlider::eSpeed, 1.0f);
    // The glide range starts at exactly 0, so the lowest setting means no glide time.
    glider.ConfigureParam(KelvaneGlider::eTime, kExponentialKind, 0.0f, 2.0f, 5.0f, 0.5f, false);
    glider.SetParamNormalized(KelvaneGlider::eQuantize, 0.0f);
    LinkGlobalParam(GlobalId(eGlobalMtsRetuningMode),
                    ModuleId(eModGlider, KelvaneGlider::eContinuousTuning));

    KelvaneFunctionCloner& functions = GetFunctions();
    functions.ConfigureParamAllVoices(dsp::IGenerator::eParamRateUnSynced, kExponentialKind, 0.01f,
                                      80.0f, 5.0f);
    functions.SetParamNormalized(dsp::IGenerator::eParamControlRate, 1.0f);
    // The generic generator parameters come first, so the function generator's own ids are offset
    // by IGenerator::kParameterCount. GetParamNormalized uses the same offset.
    functions.SetParamNormalized(
        dsp::IGenerator::kParameterCount + dsp::FunctionGenerator<64, 0>::Helper::eBipolar, 1.0f);
    LinkGlobalParam(EngineId(kFunctionMode), ModuleId(eModFunctions, dsp::IGenerator::eParamMode));

    KelvaneMatrixLfoCloner& lfos = GetMatrixLfos();
    lfos.ConfigureParamAllVoices(dsp::IGenerator::eParamRateUnSynced, kExponentialKind, 0.01f,
                                 80.0f, 5.0f);
    lfos.SetParamNormalized(dsp::IGenerator::eParamControlRate, 1.0f);
    // With stereo off, WireModules can point both outputs of an LFO voice at the same buffer.
    lfos.SetParamNormalized(dsp::LFO::eParamStereo, 0.0f);
    LinkGlobalParam(EngineId(kLfoMode), ModuleId(eModMatrixLfos, dsp::IGenerator::eParamMode));

    GetKeyboardCurve().SetParamValue(KelvaneCurve::Helper::eBipolar, 1.0f);

    engine::LegacyArpeggiatorAdapter& arp = GetArpeggiator();
    arp.DefineDiscreteParam(engine::Arpeggiator::eParamSpread, 4u, 1.0f, 1.0f);
    arp.SetParamValue(engine::Arpeggiator::eParamSpread, 1.0f);
    arp.ConfigureParam(dsp::IGenerator::eParamRateUnSynced, kExponentialKind, 0.05f, 31.5f, 3.0f,
                       0.5f, false);
    arp.ConfigureParam(engine::Arpeggiator::eParamGate, kLinearKind, 0.05f, 1.0f, 1.0f, 0.5f,
                       false);
    arp.SetSyncedRates(dsp::tables::LfoSyncedRates);
    arp.SetPatternTable(kArpPatternModes);
    // The sustain parameter doubles as the arpeggiator's hold, so StopAllVoices clearing it also
    // reaches the arpeggiator.
    LinkGlobalParam(GlobalId(eGlobalSustain),
                    ModuleId(eModArpeggiator, engine::Arpeggiator::eParamHold));

    // Every voice is available until the first ApplyParameters call replaces this with the play
    // mode or unison count.
    SetPolyphony(kVoices);

    engine::ModulationsManager& matrix = GetMatrix();
    // The mod wheel has one value for the whole instrument. The function and matrix LFO sources
    // are not fixed here because their scope depends on their modes.
    matrix.SetSourceGlobal(kSourceModWheel, true);
    matrix.SetGlobalDestinations(kInitialGlobalDestinations);
    matrix.SetReferenceVoice(0);

    // A single amount scales the time dispersion of both envelope sets. The modulation amount
    // below is likewise shared by oscillators and filters.
    SetForwardingList(EngineId(kEnvTimeDispAmt),
                      dsp::ForwardingList{
                          ModuleId(eModFilterEnvelopes, KelvaneADSRParam::kEnvDispAmt),
                          ModuleId(eModAmpEnvelopes, KelvaneADSRParam::kEnvDispAmt)});
    SetForwardingList(EngineId(kModDispAmt),
                      dsp::ForwardingList{ModuleId(eModOscillators, KelvaneVCO::eParamModDispAmt),
                                          ModuleId(eModFilters, KelvaneVCFParam::kModDispAmt)});
}

// Answers the display feedback of the two generator cloners from one particular voice and leaves
// every other id to the frame. A cloner has many positions at once, so the matrix's reference
// voice is shown in poly mode and voice 0 in mono mode.
float KelvaneProcessor::GetParamNormalized(uint32_t inId)
{
    using FunctionHelper = dsp::FunctionGenerator<64, 0>::Helper;
    constexpr uint32_t kFunctionNextPoint =
        dsp::IGenerator::kParameterCount + FunctionHelper::eFeedbackNextPoint;
    constexpr uint32_t kFunctionPosition =
        dsp::IGenerator::kParameterCount + FunctionHelper::eFeedbackPositionInSegment;
    const int32_t reference = GetMatrix().GetReferenceVoice();
    // The reference is signed and is used as an array index. A value of -1 becomes voice 0, where
    // a bare cast would give a huge index.
    const auto shown = static_cast<uint32_t>(std::clamp(reference, 0, 15));
    if (inId == ModuleId(eModFunctions, kFunctionNextPoint) ||
        inId == ModuleId(eModFunctions, kFunctionPosition))
    {
        const uint32_t voice = mFunctionPoly ? shown : 0u;
        // A voice knows its parameters by local index, so the module's first id is subtracted from
        // the instrument-wide one.
        return GetFunctions().GetVoice(voice).GetParamNormalized(
            inId - ModuleId(eModFunctions, 0));
    }
    if (inId == ModuleId(eModMatrixLfos, dsp::LFO::eParamCurrentPhaseFeedback) ||
        inId == ModuleId(eModMatrixLfos, dsp::LFO::eParamCurrentValueLFeedback))
    {
        const uint32_t voice = mLfoPoly ? shown : 0u;
        return GetMatrixLfos().GetVoice(voice).GetParamNormalized(
            inId - ModuleId(eModMatrixLfos, 0));
    }
    return KelvaneFrame::GetParamNormalized(inId);
}

// --- set-up ---------------------------------------------------------------------------------

void KelvaneProcessor::OnProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    // New buffers and rates invalidate what earlier blocks established, so the idle and tail flags
    // are dropped first. Otherwise the next block could be skipped on the strength of a state that
    // no longer exists.
    mOscillatorRestMask = 0;
    mIdleReady = false;
    mTailSectionsKept = false;
    mRecordKey = 0;
    mMixIsa = dsp::simd::ChosenIsa();
    SetupSmoothers(inSampleRate, inBlockSize);

    // Below the limit the voices run at twice the host rate. A host at 48 kHz with 64 frames then
    // gives voices at 96 kHz with 128 frames, covering the same stretch of time.
    mOversampling = inSampleRate < kOversamplingLimit;
    if (mOversampling)
    {
        mVoiceBlockSize = 2 * inBlockSize;
        const float voiceRate = 2.0f * inSampleRate;
        // These modules exchange audio-length buffers with one another, so they must all change
        // rate together. The matrix, glider, arpeggiator and the two generator cloners are not
        // touched here.
        GetOscillators().Initialize(voiceRate, mVoiceBlockSize);
        GetFilters().Initialize(voiceRate, mVoiceBlockSize);
        GetFilterEnvelopes().Initialize(voiceRate, mVoiceBlockSize);
        GetAmpEnvelopes().Initialize(voiceRate, mVoiceBlockSize);
        // The noise source and instrument LFO are single modules rather than cloners, so the steps
        // are written out. Marking the set-up and every parameter as changed makes values that
        // depend on the rate be worked out again.
        for (dsp::UnitModule* shared : {static_cast<dsp::UnitModule*>(&GetNoise()),
                                        static_cast<dsp::UnitModule*>(&GetLfo())})
        {
            shared->SetProcessingSetup(voiceRate, mVoiceBlockSize);
            shared->Reset(true);
            shared->SetSetupChanged(true);
            shared->MarkAllParamsChanged(true);
        }
    }
    mHostBlockSize = inBlockSize;
    // Voice buffers follow the voice block size while the mix buffers below follow the host's.
    // Using the host size for both would leave oversampled voices writing past the end.
    const uint32_t voiceSize = mOversampling ? mVoiceBlockSize : inBlockSize;
    dsp::AllocateBlockBuffers<eNumVoiceBuffers>(voiceSize, mVoiceStorage, mVoiceBuffers.data());
    std::array<float*, 3> host{};
    dsp::AllocateBlockBuffers<3>(inBlockSize, mHostStorage, host.data());
    mHostMix = host[0];
    mHostSide = host[1];
    mHostRight = host[2];
    mSideDecimator.Reset();
    mStereoMix = false;
    // The first half holds the function generators' slices and the second half the matrix LFOs'.
    // Each half has one slice per voice and one more for mono use.
    dsp::AllocateBlockBuffers<2 * kGeneratorSlices>(inBlockSize, mGeneratorStorage,
                                                    mGeneratorOutputs.data());
    // Wiring comes last because it copies the raw pointers allocated above.
    WireModules();
}

// The pointer can be null, and ApplyParameters checks for that before reading the detune
// modulation.
float* KelvaneProcessor::MatrixGlobalDestination(uint32_t inDestination)
{
    return GetMatrix().GetGlobalDestinationBuffer(inDestination).data;
}
float* KelvaneProcessor::MatrixVoiceDestination(uint32_t inVoice, uint32_t inDestination)
{
    return GetMatrix().GetVoiceDestinationBuffer(inVoice, inDestination).data;
}
template <std::size_t N>
void KelvaneProcessor::WireGlobalDestination(dsp::InputTable<N>& ioTable, std::size_t inIndex,
                                             uint32_t inDestination)
{
    // The connected flag travels with the pointer, so a module can tell an unrouted input from a
    // routed one that happens to hold zero. The per-voice version below does the same.
    const engine::ModulationBuffer buffer = GetMatrix().GetGlobalDestinationBuffer(inDestination);
    ioTable.Set(inIndex, buffer.data, buffer.connected);
}
template <std::size_t N>
void KelvaneProcessor::WireVoiceDestination(dsp::InputTable<N>& ioTable, std::size_t inIndex,
                                            uint32_t inVoice, uint32_t inDestination)
{
    const engine::ModulationBuffer buffer =
        GetMatrix().GetVoiceDestinationBuffer(inVoice, inDestination);
    ioTable.Set(inIndex, buffer.data, buffer.connected);
}
float* KelvaneProcessor::MatrixVoiceSource(uint32_t inVoice, uint32_t inSource)
{
    return GetMatrix().GetVoiceSourceBuffer(inVoice, inSource).data;
}
float* KelvaneProcessor::MatrixGlobalSource(uint32_t inSource)
{
    return GetMatrix().GetGlobalSourceBuffer(inSource).data;
}

// Joins all modules by pointing one module's input at the buffer another writes; no samples are
// copied between them. The pointers also imply a running order: noise before the LFO, then filter
// envelopes, then oscillators, then filters. Everything is cleared first so that no slot keeps a
// pointer from an earlier set-up.
void KelvaneProcessor::WireModules()
{
    mOscInputs.Clear();
    mOscOutputs.fill(nullptr);
    mFilterInputs.Clear();
    mFilterOutputs.fill(nullptr);
    mFilterEnvInputs.Clear();
    mFilterEnvOutputs.fill(nullptr);
    mAmpEnvInputs.Clear();
    mAmpEnvOutputs.fill(nullptr);
    mFunctionInputs.Clear();
    mFunctionOutputs.fill(nullptr);
    mMatrixLfoInputs.Clear();
    mMatrixLfoOutputs.fill(nullptr);
    mNoiseOutputs.fill(nullptr);
    mNoiseZeroFrames = 0;
    mLfoInputs.Clear();
    mLfoOutputs.fill(nullptr);
    mGliderInputs.Clear();
    mArpInputs.Clear();
    mEffectInputs.Clear();

    float* const* buffers = mVoiceBuffers.data();
    // Oscillator inputs 4 to 15.
    static constexpr std::array<uint32_t, 12> kOscDestinations{
        kDestPitch1,      kDestPitch2,         kDestPitchBoth,   kDestPulseWidth1,
        kDestPulseWidth2, kDestPulseWidthBoth, kDestFineTune,    kDestOsc1Level,
        kDestOsc2Level,   kDestNoiseLevel,     kDestEnvFMAmount, kDestOsc2FMAmount};
    for (uint32_t v = 0; v < kVoices; ++v)
    {
        // Each oscillator has 16 inputs: four signals, then twelve matrix destinations. For voice
        // 2 the block starts at slot 32 and its first destination is at slot 36.
        const std::size_t osc = 16 * v;
        mOscInputs.SetSignal(osc + 0, buffers[eBufFilterEnv + v]);
        mOscInputs.SetSignal(osc + 1, buffers[eBufNoise]);
        mOscInputs.SetSignal(osc + 2, buffers[eBufLfo0]);
        mOscInputs.SetSignal(osc + 3, buffers[eBufLfo1]);
        for (uint32_t k = 0; k < kOscDestinations.size(); ++k)
            WireVoiceDestination(mOscInputs, osc + 4 + k, v, kOscDestinations[k]);
        mOscOutputs[2 * v] = buffers[eBufOscAudio + v];
        // The second output is the poly modulation signal, which returns as input 3 of the same
        // voice's filter.
        mOscOutputs[2 * v + 1] = buffers[eBufPolyMod + v];

        // Each filter has 8 inputs: slots 0 to 4 are signals and key information, slots 5 to 7
        // consecutive matrix destinations.
        const std::size_t filter = 8 * v;
        mFilterInputs.SetSignal(filter + 0, buffers[eBufOscAudio + v]);
        mFilterInputs.SetSignal(filter + 1, buffers[eBufFilterEnv + v]);
        mFilterInputs.SetSignal(filter + 2, buffers[eBufLfo1]);
        mFilterInputs.SetSignal(filter + 3, buffers[eBufPolyMod + v]);
        mFilterInputs.SetSignal(filter + 4, &mVoiceKeyInfo[v * 8 + 4]);
        for (uint32_t k = 0; k < 3; ++k)
            WireVoiceDestination(mFilterInputs, filter + 5 + k, v, kDestFilterFirst + k);
        mFilterOutputs[v] = buffers[eBufFilterOut + v];

        for (uint32_t k = 0; k < 4; ++k)
        {
            WireVoiceDestination(mFilterEnvInputs, 4 * v + k, v, kDestFilterEnvFirst + k);
            WireVoiceDestination(mAmpEnvInputs, 4 * v + k, v, kDestAmpEnvFirst + k);
        }
        mFilterEnvOutputs[v] = buffers[eBufFilterEnv + v];
        mAmpEnvOutputs[v] = buffers[eBufAmpEnv + v];

        // The generators' inputs are packed as two per function voice and three per LFO voice, so
        // voice 3 starts at function slot 6 and LFO slot 9.
        WireVoiceDestination(mFunctionInputs, 2 * v, v, kDestFunctionRate);
        WireVoiceDestination(mFunctionInputs, 2 * v + 1, v, kDestFunctionScale);
        mFunctionOutputs[v] = mGeneratorOutputs[v];
        for (uint32_t k = 0; k < 3; ++k)
            WireVoiceDestination(mMatrixLfoInputs, 3 * v + k, v, kDestMatrixLfoFirst + k);
        mMatrixLfoOutputs[2 * v] = mGeneratorOutputs[kGeneratorSlices + v];
        mMatrixLfoOutputs[2 * v + 1] = mGeneratorOutputs[kGeneratorSlices + v];
    }
    // The mono slices of the two generator cloners.
    WireGlobalDestination(mFunctionInputs, 2 * kVoices, kDestFunctionRate);
    // The mono slice sits directly after the last voice. With 16 voices that is function inputs 32
    // and 33, output slice 16 and LFO inputs 48 to 50, fed from the global destinations instead of
    // the per-voice ones.
    WireGlobalDestination(mFunctionInputs, 2 * kVoices + 1, kDestFunctionScale);
    mFunctionOutputs[kVoices] = mGeneratorOutputs[kVoices];
    for (uint32_t k = 0; k < 3; ++k)
        WireGlobalDestination(mMatrixLfoInputs, 3 * kVoices + k, kDestMatrixLfoFirst + k);
    mMatrixLfoOutputs[2 * kVoices] = mGeneratorOutputs[kGeneratorSlices + kVoices];
    mMatrixLfoOutputs[2 * kVoices + 1] = mGeneratorOutputs[kGeneratorSlices + kVoices];

    mNoiseOutputs = {buffers[eBufNoise], buffers[eBufNoiseToLfo]};
    mNoiseZeroFrames = 0;
    // The LFO reads the slow noise output as its alternative source, so the noise has to be
    // rendered before it.
    mLfoInputs.SetSignal(0, buffers[eBufNoiseToLfo]);
    WireGlobalDestination(mLfoInputs, 1, kDestLfoRate);
    WireGlobalDestination(mLfoInputs, 2, kDestLfoSourceMix);
    mLfoOutputs = {buffers[eBufLfo0], buffers[eBufLfo1]};
    WireGlobalDestination(mGliderInputs, 0, kDestGlideTime);
    WireGlobalDestination(mArpInputs, 0, kDestArpRate);
    WireGlobalDestination(mArpInputs, 1, kDestArpGate);
    // Both effect inputs start on the same mono mix, in line with the stereo flag that set-up
    // clears.
    mEffectInputs.SetSignal(0, mHostMix);
    mEffectInputs.SetSignal(1, mHostMix);
    // Modulation A of FX1 to FX3, then modulation B.
    static constexpr std::array<uint32_t, 6> kEffectDestinations{
        kDestFx1ModA, kDestFx2ModA, kDestFx3ModA, kDestFx1ModB, kDestFx2ModB, kDestFx3ModB};
    for (uint32_t k = 0; k < kEffectDestinations.size(); ++k)
        WireGlobalDestination(mEffectInputs, 2 + k, kEffectDestinations[k]);
}

// Forgets notes, expression and voice allocation, and clears the decimators so that no earlier
// sound rings into the next block. Buffers and wiring stay as they are. Clearing the idle flag
// forces the next block through the full path.
void KelvaneProcessor::OnReset(bool /*inHard*/)
{
    mOscillatorRestMask = 0;
    mIdleReady = false;
    ClearHeldNotes();
    KelvaneExpressionManager::Reset();
    KelvaneVoiceManager::Reset();
    mDecimator.Reset();
    mTailSectionsKept = false;
    mSideDecimator.Reset();
    mStereoMix = false;
    GetOscillators().SetParamNormalized(KelvaneVCO::eParamGenerateOutput, 0.0f);
}

void KelvaneProcessor::StopAllVoices(bool inLoading)
{
    // While loading, the active voices are cut by resetting both of their envelopes directly, and
    // the sustain parameter is left alone.
    if (inLoading)
    {
        for (const uint32_t v : activeVoices)
        {
            for (KelvaneADSR* envelope :
                 {&GetAmpEnvelopes().GetVoice(v), &GetFilterEnvelopes().GetVoice(v)})
            {
                envelope->Reset(false);
                envelope->SetSetupChanged(true);
            }
        }
        return;
    }
    // Outside loading, only the sustain is released, and held voices end through their normal
    // course. The change is also reported outward, unless a preset is loading.
    SetParamNormalized(GlobalId(eGlobalSustain), 0.0f);
    if (!IsPresetLoading())
        GetOutputPackets().PushParam(GlobalId(eGlobalSustain), 0.0f);
}

bool KelvaneProcessor::AcceptParamData(uint32_t, const void*, uint32_t) { return true; }

uint32_t KelvaneProcessor::GetLatency()
{
    // The decimator reports a signed number; clamping at 0 keeps a negative one from wrapping to a
    // huge unsigned latency.
    return static_cast<uint32_t>(std::max(mDecimator.GetLatency(), 0));
}

engine::TuningClient* KelvaneProcessor::GetTuningClient() { return GetFrameTuningClient(); }

// --- parameters -----------------------------------------------------------------------------

void KelvaneProcessor::ComputeUnisonSpread(uint32_t inVoicesPerNote, float inDetune)
{
    // Both arrays are zeroed first because voices left over after the last full stack are not
    // visited. With three voices per note there are five stacks, covering voices 0 to 14, and
    // voice 15 stays centred and in tune.
    mUnisonDetune.fill(0.0f);
    mUnisonPan.fill(0.0f);
    const uint32_t n = std::clamp(inVoicesPerNote, 1u, kVoices);
    // An odd stack keeps its first voice in the centre and spreads the rest in pairs. For n = 3
    // and a detune of 0.5 the offsets are 0, about -0.214 and +0.214, with pans 0, -0.7 and +0.7.
    const uint32_t odd = n % 2;
    // The stack's outermost offset sits at the pan width, whatever the voice count.
    float widest = 0.0f;
    for (uint32_t j = odd; j < n; ++j)
        widest = std::max(
            widest,
            std::fabs(kUnisonSpread[std::min<uint32_t>(j - odd, kUnisonSpread.size() - 1)]));
    for (uint32_t g = 0; g < kVoices / n; ++g)
    {
        for (uint32_t j = 0; j < n; ++j)
        {
            // Skipping the centre voice also covers n = 1, where widest stays 0: the division
            // below is then never reached.
            if (odd == 1 && j == 0)
                continue;
            // Stacks larger than the table reuse its last offset instead of reading past the end.
            const uint32_t t = std::min<uint32_t>(j - odd, kUnisonSpread.size() - 1);
            mUnisonDetune[g * n + j] = inDetune * kUnisonSpread[t];
            // Dividing by the widest offset makes the pan independent of the stack size. For n = 4
            // the inner pair sits at 0.7 * 3/5 = 0.42 and the outer pair at 0.7.
            mUnisonPan[g * n + j] = kUnisonPanWidth * kUnisonSpread[t] / widest;
        }
    }
}

void KelvaneProcessor::SetVoicePan(uint32_t inVoice, float inPan)
{
    // A centred voice gets exactly 1 and 0. The trigonometry could leave a tiny side gain, which
    // would make a purely mono voice look stereo.
    if (inPan == 0.0f)
    {
        mVoiceMidGain[inVoice] = 1.0f;
        mVoiceSideGain[inVoice] = 0.0f;
        return;
    }
    // Left sqrt(2) cos(a), right sqrt(2) sin(a), a from 0 to pi/2 across the field.
    const float a = (inPan + 1.0f) * 0.7853982f;
    // The two gains keep left squared plus right squared at 2. For pan 0.7 they are about 0.330
    // and 1.375, stored as mid 0.853 and side 0.523; mid minus side gives left back and mid plus
    // side gives right.
    const float left = 1.4142135f * std::cos(a);
    const float right = 1.4142135f * std::sin(a);
    mVoiceMidGain[inVoice] = 0.5f * (left + right);
    mVoiceSideGain[inVoice] = 0.5f * (right - left);
}

void KelvaneProcessor::ApplyFunctionMode()
{
    using namespace KelvaneParam;
    const auto mode = static_cast<int32_t>(EngineParam(kFunctionMode).GetPlainValue());
    KelvaneFunctionCloner& functions = GetFunctions();
    // Mode 2 is mono whatever the poly switch says. The other modes follow the switch, and mode 0
    // also resets every voice and the cloner itself so that they start afresh.
    if (mode == 2)
    {
        mFunctionPoly = false;
    }
    else
    {
        mFunctionPoly = EngineParam(kFunctionIsPoly).GetNormalized() > 0.5f;
        if (mode == 0)
        {
            for (uint32_t v = 0; v < kVoices; ++v)
            {
                functions.GetVoice(v).Reset(false);
                functions.GetVoice(v).SetSetupChanged(true);
            }
            functions.Reset(false);
            functions.SetSetupChanged(true);
        }
    }
    // The cloner, the matrix source and the matrix destinations must change together. If they
    // disagreed, the generator would write per-voice slices while the matrix read the global one,
    // or the reverse.
    functions.polyphonic = mFunctionPoly;
    engine::ModulationsManager& matrix = GetMatrix();
    matrix.SetSourceGlobal(kSourceFunction, !mFunctionPoly);
    const uint64_t mask = matrix.GetGlobalDestinations();
    // The current mask is edited, not replaced, so the LFO's destinations and the fixed global
    // ones keep their setting.
    matrix.SetGlobalDestinations(mFunctionPoly ? (mask & ~kFunctionDestinations)
                                               : (mask | kFunctionDestinations));
}

void KelvaneProcessor::ApplyMatrixLfoMode()
{
    using namespace KelvaneParam;
    const auto mode = static_cast<int32_t>(EngineParam(kLfoMode).GetPlainValue());
    KelvaneMatrixLfoCloner& lfos = GetMatrixLfos();
    // Same rule as ApplyFunctionMode, applied to the matrix LFO and its three destinations.
    if (mode == 2)
    {
        mLfoPoly = false;
    }
    else
    {
        mLfoPoly = EngineParam(kLfoIsPoly).GetNormalized() > 0.5f;
        if (mode == 0)
        {
            for (uint32_t v = 0; v < kVoices; ++v)
            {
                lfos.GetVoice(v).Reset(false);
                lfos.GetVoice(v).SetSetupChanged(true);
            }
            lfos.Reset(false);
            lfos.SetSetupChanged(true);
        }
    }
    lfos.polyphonic = mLfoPoly;
    engine::ModulationsManager& matrix = GetMatrix();
    matrix.SetSourceGlobal(kSourceMatrixLfo, !mLfoPoly);
    const uint64_t mask = matrix.GetGlobalDestinations();
    matrix.SetGlobalDestinations(mLfoPoly ? (mask & ~kMatrixLfoDestinations)
                                          : (mask | kMatrixLfoDestinations));
}

bool KelvaneProcessor::ApplyParameters(dsp::ModuleProcessContext& /*ioContext*/)
{
    using namespace KelvaneParam;
    engine::ModulationsManager& matrix = GetMatrix();

    // With none of the engine's own values written since the last block (set-ups and resets
    // mark them all), every switch and mode copied from them stands as that block left it; the
    // unison spread still follows its modulation.
    const bool ownChanged = IsAnyOwnParamChanged();
    if (ownChanged)
        mUnisonOn = EngineParam(kUnisonSwitch).GetNormalized() > 0.5f;
    // Unison is worked out in every block, even with no parameter change, because the matrix can
    // move the detune at any time. Polyphony equals the stack size and mono mode is on, so a
    // single note takes the whole stack.
    if (mUnisonOn)
    {
        const auto n = std::clamp(static_cast<uint32_t>(EngineParam(kUnison).GetPlainValue()), 2u,
                                  8u);
        SetPolyphony(n);
        SetMonoMode(true);
        SetUnison(static_cast<uint8_t>(n));
        const float* detuneMod = MatrixGlobalDestination(kDestDetune);
        // The detune is taken once per block from the first modulation value; a missing buffer
        // counts as no modulation.
        const float offset = detuneMod != nullptr ? detuneMod[0] : 0.0f;
        ComputeUnisonSpread(n, EngineParam(kDetune).GetModulatedValue(offset));
    }
    else if (ownChanged)
    {
        // The index is limited to the table before use. Play mode 9 gives 12 voices; modes 0 and 1
        // both give one voice and so turn mono mode on.
        mPlayModeIndex = std::min(static_cast<uint32_t>(EngineParam(kPlayMode).GetPlainValue()),
                                  static_cast<uint32_t>(kPlayModePolyphony.size() - 1));
        const uint32_t p = kPlayModePolyphony[mPlayModeIndex];
        SetPolyphony(p);
        SetMonoMode(p == 1);
        SetUnison(1);
    }

    if (ownChanged)
    {
        if (Changed(kLegatoSwitch))
            mLegatoOn = EngineParam(kLegatoSwitch).GetNormalized() > 0.5f;
        if (Changed(kMasterTuneFactor))
            mMasterTune = EngineParam(kMasterTuneFactor).GetPlainValue();
        if (Changed(kArpRateType))
            ApplyRateType(GetArpeggiator(), EngineParam(kArpRateType).GetPlainValue());
        // Either parameter alone can change the resulting mono or poly state, so both lead to the
        // same full update.
        if (Changed(kFunctionMode) || Changed(kFunctionIsPoly))
            ApplyFunctionMode();
        if (Changed(kFunctionRateType))
            ApplyRateType(GetFunctions(), EngineParam(kFunctionRateType).GetPlainValue());
        if (Changed(kLfoMode) || Changed(kLfoIsPoly))
            ApplyMatrixLfoMode();
        if (Changed(kLfoRateType))
            ApplyRateType(GetMatrixLfos(), EngineParam(kLfoRateType).GetPlainValue());
        if (Changed(kLfoWaveform))
        {
            // Values 4 and 5 both map to waveform 5; only value 5 also turns smoothing on. The two
            // settings are written together so that leaving value 5 switches smoothing off again.
            const uint32_t w =
                std::min(static_cast<uint32_t>(EngineParam(kLfoWaveform).GetPlainValue()),
                         static_cast<uint32_t>(kLfoWaveformMap.size() - 1));
            GetMatrixLfos().SetParamValue(dsp::LFO::eParamWaveform, kLfoWaveformMap[w]);
            GetMatrixLfos().SetParamValue(dsp::LFO::eParamSmooth,
                                          w == kSmoothedSampleAndHold ? 1.0f : 0.0f);
        }
        if (Changed(kVoiceAllocMode))
            allocationMode = static_cast<uint32_t>(EngineParam(kVoiceAllocMode).GetPlainValue());
        if (Changed(kModulationsEnable))
        {
            mModulationsOn = EngineParam(kModulationsEnable).GetNormalized() > 0.5f;
            // With the generators off, their last output would stay in the matrix as a constant
            // offset. Both the per-voice and global sources are zeroed, since either may be in
            // use, and a null pointer is skipped.
            if (!mModulationsOn)
            {
                for (const uint32_t v : activeVoices)
                {
                    for (const uint32_t s : {kSourceFunction, kSourceMatrixLfo})
                    {
                        if (float* source = MatrixVoiceSource(v, s))
                            source[0] = 0.0f;
                    }
                }
                for (const uint32_t s : {kSourceFunction, kSourceMatrixLfo})
                {
                    if (float* source = MatrixGlobalSource(s))
                        source[0] = 0.0f;
                }
            }
        }
        if (Changed(kModWheelLinked))
            mModWheelLinked = EngineParam(kModWheelLinked).GetNormalized() > 0.5f;
        if (Changed(kKeyboardEnable))
        {
            mKeyboardOn = EngineParam(kKeyboardEnable).GetNormalized() > 0.5f;
            constexpr uint32_t kSources = engine::ModulationsManager::kNumSources;
            for (uint32_t d = 0; d < engine::ModulationsManager::kNumDestinations; ++d)
            {
                // Activation flags lie in one flat array with all sources of a destination side by
                // side. The loop treats velocity to keyboard as one contiguous range, so the order
                // of the source constants matters here.
                for (uint32_t s = kSourceVelocity; s <= kSourceKeyboard; ++s)
                    matrix.SetActivated(kSources * d + s, mKeyboardOn);
            }
        }
    }

    const float wheel = Global(eGlobalModWheel).GetPlainValue();
    float lfoWheel = wheel;
    if (mKeyboardOn)
    {
        // The curved wheel value always goes to the matrix here, but reaches the instrument LFO
        // only when linked. With the keyboard section off, the LFO gets the raw wheel and the
        // matrix source is not refreshed.
        const float curved = GetModWheelCurve().EvaluateAt(wheel);
        if (float* source = MatrixGlobalSource(kSourceModWheel))
            source[0] = curved;
        // The matrix is told explicitly that this source moved, because the value was written
        // straight into its buffer.
        matrix.AddDirtySources(1u << kSourceModWheel);
        if (mModWheelLinked)
            lfoWheel = curved;
    }
    // A wheel that stands still is asked again every block: the record already holds it.
    KelvaneLfo& lfo = GetLfo();
    if (!lfo.HoldsPlainValue(KelvaneLfoParam::kModWheel, lfoWheel))
        lfo.SetParamValue(KelvaneLfoParam::kModWheel, lfoWheel);

    const float bendRange = EngineParam(kPitchBendRange).GetPlainValue();
    engine::ApplyExpressionInput(*this, *this,
                                 ReadExpressionInput(bendRange, Changed(kPitchBendRange)));
    return true;
}

// --- idle blocks -----------------------------------------------------------------------------
//
// After a quiet block, a block with no parameter write and no MIDI would run every module on
// inputs that stand still: the curves, the matrix, the settled glider, the envelopes and filters
// of no voice, the unused noise, the voice mix of zeros and the switched-off effect section all
// leave their state as they found it. Only the note chain (its clocks keep time), the instrument
// LFO's free-running phase and the oscillators' owed phase frames move on (and, with the matrix
// on but routing nothing, its sources and round), so an idle block runs just those, exactly as
// Render runs them (RenderIdle, beside Render).

bool KelvaneProcessor::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    // Pending work from idle blocks is settled before the frame runs, since a full block relies on
    // module state being up to date.
    SettleIdleWork();
    const bool rendered = KelvaneFrame::ProcessBlock(ioContext);
    // A block that applied new values can leave work for the next one (a curve rebuilt in
    // Render is read by the next ApplyParameters): only a block with nothing new is a model.
    const uint64_t writes = GetParamWriteCount();
    const engine::LegacyArpeggiatorAdapter& arp = GetArpeggiator();
    // A matrix that routes nothing changes no value the skipped modules read.
    mIdleReady = writes == mIdleWrites && rendered && IsOutputSilent() && activeVoices.empty() &&
                 (!mModulationsOn || GetMatrix().GetRoutedDestinations() == 0) &&
                 (ioContext.midiIn == nullptr || ioContext.midiIn->Size() == 0) &&
                 GetChords().GetOutput().Size() == 0 && arp.GetOutput().Size() == 0 &&
                 !arp.IsArpOn() && !arp.IsNoteSounding();
    // An idle block neither starts nor runs a glide: the glides stand as the last check found.
    if (mIdleReady && !WasIdleBlock())
    {
        // One smoother still short of its target is enough to rule out idling, since skipping the
        // glider would freeze that glide midway.
        for (const auto& smoother : GetGlider().GetSmoothers())
            mIdleReady = mIdleReady && smoother.current == smoother.target;
    }
    // Suppose a write moves the count from 10 to 11. That block fails the comparison with 10 and
    // stores 11; if the next one sees no write it may set the flag, and the block after that is
    // the first that can be idle.
    mIdleWrites = writes;
    mIdleFrames = ioContext.numFrames;
    return rendered;
}

// Asks before rendering whether the last block can stand as the model for this one. The write
// count is compared again because a parameter may have changed between blocks, and the frame count
// must match because the earlier result covers exactly that many frames. A null MIDI input counts
// as empty.
[[gnu::hot]] bool KelvaneProcessor::CanRenderIdle(const dsp::ModuleProcessContext& inContext)
{
    return mIdleReady && GetParamWriteCount() == mIdleWrites &&
           inContext.numFrames == mIdleFrames &&
           (inContext.midiIn == nullptr || inContext.midiIn->Size() == 0);
}

} // namespace Talvesk::Processor
