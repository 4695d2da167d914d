// The instrument engine's block: note handling, pitch, modulation, the voice modules, the voice
// mix and its decimation, the effect section; and the hooks through which the voice manager and
// the expression manager start, release, end and modulate voices.
#include "processorsdk/tools/instrument/KelvaneProcessor.h"

#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/instrument/KelvaneVoiceMix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace Talvesk::Processor
{
namespace
{
constexpr float kOneTwelfth = 0.083333336f;
using namespace KelvaneMatrix;

// A copy of the block's record carrying one module's channel tables and frame count.
dsp::ModuleProcessContext ModuleContext(const dsp::ModuleProcessContext& inBlock,
                                        float* const* inInputs, uint32_t inNumInputs,
                                        float* const* inOutputs, uint32_t inNumOutputs,
                                        uint32_t inFrames)
{
    dsp::ModuleProcessContext context = inBlock;
    context.inputs = inInputs;
    context.numInputs = inNumInputs;
    context.inputConnected = nullptr;
    context.outputs = inOutputs;
    context.numOutputs = inNumOutputs;
    context.numFrames = inFrames;
    context.midiIn = nullptr;
    context.midiOut = nullptr;
    return context;
}
template <std::size_t N>
dsp::ModuleProcessContext ModuleContext(const dsp::ModuleProcessContext& inBlock,
                                        const dsp::InputTable<N>& inInputs, uint32_t inNumInputs,
                                        float* const* inOutputs, uint32_t inNumOutputs,
                                        uint32_t inFrames)
{
    dsp::ModuleProcessContext context =
        ModuleContext(inBlock, nullptr, 0, inOutputs, inNumOutputs, inFrames);
    inInputs.Apply(context, inNumInputs);
    return context;
}

bool Run(dsp::Module& ioModule, dsp::ModuleProcessContext inContext)
{
    return dsp::RunModuleBlock(ioModule, inContext);
}

// Blocks an idle run may leave to the clocks' next run (about a tenth of a second of 44-frame
// blocks at 48 kHz).
constexpr uint32_t kMaxDeferredClockBlocks = 128;

} // namespace

void KelvaneProcessor::CountModuleFaults()
{
    EngineFaults faults;
    faults.notesRefused = GetArpeggiator().TakeRefusedNotes();
    faults.notesDiscarded = GetArpeggiator().TakeDiscardedNotes();
    faults.badModulationSources = GetMatrix().TakeBadSources();
    for (uint32_t slot = 0; slot < FX9Section::kNumSlots; ++slot)
        faults.nonFiniteBlocks += GetEffects().GetSlot(slot).TakeNonFiniteBlocks();
    if (faults.Any())
        GetOutputPackets().CountEngineFaults(faults);
}

bool KelvaneProcessor::Render(dsp::ModuleProcessContext& ioContext)
{
    const uint32_t frames = ioContext.numFrames;
    mRenderSilent = false;
    mRenderChecked = false;
    if (mHostMix == nullptr || frames > mHostBlockSize)
    {
        dsp::SilenceOutputs(ioContext);
        return true;
    }
    // Twice the block's own frame count, so a short block advances the voices by exactly the
    // time the decimator turns into output.
    const uint32_t voiceFrames = mOversampling ? std::min(2 * frames, mVoiceBlockSize) : frames;

    KeepModuleRecords(ioContext, voiceFrames);

    // A curve's block only rebuilds its points after a change: unchanged, it would do nothing.
    for (KelvaneCurve* curve : {&GetVelocityCurve(), &GetAftertouchCurve(), &GetModWheelCurve(),
                                &GetKeyboardCurve()})
        if (curve->IsAnyParamChanged() || curve->IsSetupChanged())
            Run(*curve, ModuleContext(ioContext, nullptr, 0, nullptr, 0, frames));

    RunNoteChain(ioContext, frames, ioContext.midiIn == nullptr || ioContext.midiIn->Size() == 0);

    engine::ModulationsManager& matrix = GetMatrix();
    matrix.UpdateSourceNow(kSourceVelocity);
    matrix.UpdateSourceNow(kSourceKeyboard);

    if (ioContext.midiIn != nullptr)
        ApplyPolyAftertouchEvents(*ioContext.midiIn);
    UpdateSmoothers(activeVoices);
    matrix.UpdateSourceNow(kSourceAftertouch);

    KelvaneGlider& glider = GetGlider();
    glider.ApplyContinuousTuning(GetTuningClient(), activeVoices);
    if (!glider.TakeRestBlock())
        Run(glider, ModuleContext(ioContext, mGliderInputs, 1, nullptr, 0, frames));
    GetFilterEnvelopes().ProcessVoices(mFilterEnvRecord, activeVoices, mRecordKey);
    GetAmpEnvelopes().ProcessVoices(mAmpEnvRecord, activeVoices, mRecordKey);

    if (Global(eGlobalPanic).GetPlainValue() > 0.0f)
    {
        dsp::SilenceOutputs(ioContext);
        return true;
    }

    UpdatePitches();

    if (mModulationsOn)
    {
        std::array<uint32_t, kVoices + 1> shown{};
        uint32_t count = 0;
        for (const uint32_t v : activeVoices)
            shown[count++] = v;
        const int32_t reference = matrix.GetReferenceVoice();
        if (reference >= 0 && !activeVoices.Contains(static_cast<uint32_t>(reference)))
            shown[count++] = static_cast<uint32_t>(reference);
        RunGenerators(std::span<const uint32_t>(shown.data(), count));
    }

    Run(matrix, ModuleContext(ioContext, nullptr, 0, nullptr, 0, frames));
    // Only sounding voices read the noise and the LFO (silent oscillators just move their
    // phases on); the LFO's phase keeps running while nobody reads it.
    const bool anySounding = !activeVoices.empty();
    const uint64_t routed = matrix.GetRoutedDestinations();
    KelvaneLfo& lfo = GetLfo();
    lfo.SetOutputsInUse(anySounding && IsLfoRoutedToVoices());
    const bool noiseHeard =
        anySounding &&
        (((routed >> kDestNoiseLevel) & 1u) != 0 ||
         GetOscillators().GetVoice(0).GetParam(KelvaneVCO::eParamNoiseLevel).GetPlainValue() >
             0.0f);
    const bool noiseToLfo = lfo.AreOutputsInUse() &&
                            (((routed >> kDestLfoSourceMix) & 1u) != 0 || lfo.ReadsSource());
    KelvaneNoiseSource& noise = GetNoise();
    noise.SetOutputsInUse(noiseHeard, noiseToLfo);
    // Unused, the noise's block only zeroes its outputs: where its last block left them zeroed
    // for these frames and nothing is pending, it has nothing to do.
    const bool noiseUnused = !noiseHeard && !noiseToLfo;
    if (!noiseUnused || voiceFrames > mNoiseZeroFrames || noise.IsAnyParamChanged() ||
        noise.IsSetupChanged())
    {
        Run(noise, ModuleContext(ioContext, nullptr, 0, mNoiseOutputs.data(), 2, voiceFrames));
        mNoiseZeroFrames = noiseUnused ? voiceFrames : 0;
    }
    RunLfo(ioContext, voiceFrames);

    // Sounding voices leave their oscillators' DC blockers to their filters, which run them
    // beside the ladder (a lone voice's in its own loop, a group of held voices' on the rows
    // its ladders take) or in lanes just before it.
    // Only the active voices' entries are written and read: no fill of all sixteen a block.
    std::array<KelvaneVCF*, kVoices> owingFilters;
    for (const uint32_t v : activeVoices)
        GetOscillators().GetVoice(v).DeferDcBlocker();
    RunOscillators(ioContext, voiceFrames, true);
    for (const uint32_t v : activeVoices)
    {
        owingFilters[v] = nullptr;
        if (vcolanes::OscLaneFilter* blocker = GetOscillators().GetVoice(v).PendingDcBlocker())
        {
            owingFilters[v] = &GetFilters().GetVoice(v);
            owingFilters[v]->SetInputDcBlocker(blocker);
        }
    }
    // A voice alone takes the mix and the decimation into its filter's loop.
    KelvaneVCF* const tailFilter =
        activeVoices.size() == 1 ? OfferVoiceTail(frames, voiceFrames) : nullptr;
    GetFilters().ProcessVoices(mFilterRecord, activeVoices, mRecordKey);
    bool tailRan = false;
    if (tailFilter != nullptr)
    {
        tailFilter->SetOutputTail(nullptr);
        tailRan = mTail.ran;
    }
    for (const uint32_t v : activeVoices)
    {
        KelvaneVCF* const filter = owingFilters[v];
        const bool ran = filter != nullptr && !filter->HoldsInputDcBlocker();
        if (filter != nullptr)
            filter->SetInputDcBlocker(nullptr);
        GetOscillators().GetVoice(v).SettleDcBlocker(ran);
    }

    const bool silentMix = MixVoices(voiceFrames, frames, tailRan);
    const bool effectsRan = RunEffects(ioContext, frames);
    mRenderSilent = silentMix && effectsRan && EffectsGaveSilence(ioContext);
    mRenderChecked = effectsRan && GetEffects().GaveCheckedOutput();
    CountModuleFaults();
    return true;
}

KelvaneVCF* KelvaneProcessor::OfferVoiceTail(uint32_t inFrames, uint32_t inVoiceFrames)
{
    if (!mOversampling || inVoiceFrames != mDecimator.GetFactor() * inFrames ||
        !mDecimator.RunsInSteps(inFrames))
        return nullptr;
    const uint32_t v = *activeVoices.begin();
    dsp::wavefront::Sections& sections = TailSections();
    // The steps write only the states and the pipe: the coefficients stay as copied.
    if (mTailSectionsKept)
        std::fill(std::begin(sections.pipe), std::end(sections.pipe), 0.0f);
    else
        mDecimator.BeginSteps(sections);
    mTailSectionsKept = false;
    mTail.envelope = mVoiceBuffers[eBufAmpEnv + v];
    mTail.gain = kVoiceMixGain * mVoiceMidGain[v];
    mTail.mix = mVoiceBuffers[eBufVoiceMix];
    mTail.sections = &sections;
    mTail.decimatorGain = mDecimator.GetGain();
    mTail.factor = mDecimator.GetFactor();
    mTail.decimated = mHostMix;
    mTail.ran = false;
    KelvaneVCF& filter = GetFilters().GetVoice(v);
    filter.SetOutputTail(&mTail);
    return &filter;
}

bool KelvaneProcessor::RunEffects(dsp::ModuleProcessContext& ioContext, uint32_t inFrames)
{
    return Run(GetEffects(), ModuleContext(ioContext, mEffectInputs,
                                           static_cast<uint32_t>(mEffectInputs.channels.size()),
                                           ioContext.outputs, ioContext.numOutputs, inFrames));
}

// On a silent mix: passed through, the effects gave its zeros; on, with every slot asleep, so
// did they; else the outputs say (a tail may still sound, or an echo be on its way with the
// block silent).
bool KelvaneProcessor::EffectsGaveSilence(const dsp::ModuleProcessContext& inContext)
{
    return GetEffects().PassedInputThrough() || GetEffects().GaveSilence() ||
           dsp::SilenceSleep::IsSilent(inContext.Output(0), inContext.Output(1),
                                       inContext.numFrames);
}

// The chord generator, the arpeggiator and the notes they give the voices. A block with no MIDI
// in (every idle block) leaves out a chord generator at rest: its block would change nothing.
void KelvaneProcessor::RunNoteChain(const dsp::ModuleProcessContext& inBlock, uint32_t inFrames,
                                    bool inSkipRestingChords)
{
    engine::ChordGenerator& chords = GetChords();
    if (!inSkipRestingChords || !chords.IsAtRest())
    {
        dsp::ModuleProcessContext chordContext =
            ModuleContext(inBlock, nullptr, 0, nullptr, 0, inFrames);
        chordContext.midiIn = inBlock.midiIn;
        Run(chords, chordContext);
    }
    engine::LegacyArpeggiatorAdapter& arp = GetArpeggiator();
    dsp::ModuleProcessContext arpContext =
        ModuleContext(inBlock, mArpInputs, static_cast<uint32_t>(mArpInputs.channels.size()),
                      nullptr, 0, inFrames);
    arpContext.midiIn = &chords.GetOutput();
    if (!arp.RunSteadyBlock(arpContext))
        Run(arp, arpContext);

    ++stampCounter;
    engine::DispatchNoteEvents(*this, arp.GetOutput());
    UpdateVoices();
}

void KelvaneProcessor::RunLfo(const dsp::ModuleProcessContext& inBlock, uint32_t inVoiceFrames)
{
    dsp::ModuleProcessContext context =
        ModuleContext(inBlock, mLfoInputs, 3, mLfoOutputs.data(), 2, inVoiceFrames);
    KelvaneLfo& lfo = GetLfo();
    if (!lfo.RunSteadyBlock(context))
        Run(lfo, context);
}

bool KelvaneProcessor::RenderIdle(dsp::ModuleProcessContext& ioContext)
{
    const uint32_t frames = ioContext.numFrames;
    if (mHostMix == nullptr || frames > mHostBlockSize)
        return Render(ioContext);
    mRenderChecked = false;
    const uint32_t voiceFrames = mOversampling ? std::min(2 * frames, mVoiceBlockSize) : frames;
    RunNoteChain(ioContext, frames, true);
    // The records are only made where a cloner runs: an idle block mostly runs none.
    bool recordsKept = false;
    if (mModulationsOn && !(Global(eGlobalPanic).GetPlainValue() > 0.0f))
    {
        // The matrix routes nothing (or the block would not be idle), but its sources keep
        // time: the displayed voice's generators and the matrix's round run as in Render.
        engine::ModulationsManager& matrix = GetMatrix();
        matrix.UpdateSourceNow(kSourceVelocity);
        matrix.UpdateSourceNow(kSourceKeyboard);
        matrix.UpdateSourceNow(kSourceAftertouch);
        const int32_t reference = matrix.GetReferenceVoice();
        const auto shown = static_cast<uint32_t>(std::max(reference, 0));
        KeepModuleRecords(ioContext, voiceFrames);
        recordsKept = true;
        RunGenerators(std::span<const uint32_t>(&shown, reference >= 0 ? 1u : 0u));
        Run(matrix, ModuleContext(ioContext, nullptr, 0, nullptr, 0, frames));
    }

    // Nobody sounds, so nobody reads the LFO; its phase runs on.
    KelvaneLfo& lfo = GetLfo();
    lfo.SetOutputsInUse(false);
    RunLfo(ioContext, voiceFrames);
    RunOscillators(ioContext, voiceFrames, recordsKept);

    // Effects that were on run as a whole block runs them, on the mix's zeros (a silent mix
    // leaves them in its buffers, and nothing writes them until the next whole block): their
    // tails, clocks and sleep move on, and their output is this block's.
    if (!GetEffects().PassedInputThrough())
    {
        mRenderSilent = RunEffects(ioContext, frames) && EffectsGaveSilence(ioContext);
        CountModuleFaults();
        return true;
    }
    if (!OutputsHoldZeros())
        dsp::SilenceOutputs(ioContext);
    mRenderSilent = true;
    return true;
}

bool KelvaneProcessor::IsRestHeld(uint32_t inVoiceFrames) const
{
    return mRestHoldVoices != 0 && inVoiceFrames == mRestHold.frames &&
           (mOscillatorRestMask & mRestHoldVoices) == mRestHoldVoices;
}

// Idle blocks in a row as RenderIdle runs them one by one: the arpeggiator and the LFO are
// independent clocks here (the arpeggiator, off and with nothing to stop, passes no notes to
// the voices), so each takes its blocks at once, and the oscillators' rest hold counts them.
[[gnu::hot]] uint32_t KelvaneProcessor::RenderIdleBlocks(dsp::ModuleProcessContext& ioContext,
                                                         uint32_t inBlocks)
{
    const uint32_t frames = ioContext.numFrames;
    const uint32_t voiceFrames = mOversampling ? std::min(2 * frames, mVoiceBlockSize) : frames;
    engine::LegacyArpeggiatorAdapter& arp = GetArpeggiator();
    // With the matrix on, its generators take the run too, and its round (routing nothing, so
    // reading none of their values) must be at rest: RenderIdle's otherwise.
    // The effects, when on, run block by block (RenderIdle).
    const bool generators = mModulationsOn && !(Global(eGlobalPanic).GetPlainValue() > 0.0f);
    if (mHostMix == nullptr || frames > mHostBlockSize ||
        (generators && !GetMatrix().IsRoundAtRest(frames)) ||
        !GetEffects().PassedInputThrough() || !GetChords().IsAtRest() || !arp.IsOutputAtRest() ||
        GetParamWriteCount() != mOscillatorRestWrites || voiceFrames > mOscillatorRestFrames ||
        !IsRestHeld(voiceFrames))
        return 0;
    uint32_t ran = inBlocks;
    // The wait is bounded, so that catching up costs little whenever it comes. The clocks'
    // contexts are this record with tables at fixed addresses and the two frame counts, so the
    // same record and counts give the same contexts.
    if (mClocksStand && mDeferredClockBlocks <= kMaxDeferredClockBlocks - inBlocks &&
        voiceFrames == mClockVoiceFrames && engine::SameRecordFields(ioContext, mClockRecord))
        mDeferredClockBlocks += inBlocks;
    else
    {
        dsp::ModuleProcessContext arpContext = ModuleContext(
            ioContext, mArpInputs, static_cast<uint32_t>(mArpInputs.channels.size()), nullptr, 0,
            frames);
        arpContext.midiIn = &GetChords().GetOutput();
        dsp::ModuleProcessContext lfoContext =
            ModuleContext(ioContext, mLfoInputs, 3, mLfoOutputs.data(), 2, voiceFrames);
        SettleIdleWork();
        ran = arp.RunSteadyBlocks(arpContext, inBlocks);
        if (ran == 0)
            return 0;
        KelvaneLfo& lfo = GetLfo();
        lfo.SetOutputsInUse(false);
        const uint32_t steady = lfo.RunSteadyBlocks(lfoContext, ran);
        for (uint32_t b = steady; b < ran; ++b)
            Run(lfo, lfoContext);
        // Both took the run at once, so a run on the same contexts is taken whole again.
        mClocksStand = ran == inBlocks && steady == ran;
        mClockArpContext = arpContext;
        mClockLfoContext = lfoContext;
        mClockRecord = ioContext;
        mClockVoiceFrames = voiceFrames;
    }
    if (generators)
        RunIdleGenerators(ioContext, ran);
    stampCounter += ran;
    mRestHold.blocks += ran;
    if (!OutputsHoldZeros())
        dsp::SilenceOutputs(ioContext);
    mRenderSilent = true;
    return ran;
}

// The matrix's generators over inBlocks idle blocks as RenderIdle runs them (RunGenerators for
// the displayed voice alone, which is then every voice it runs), each a clock of its own: the
// blocks each takes at once, then the rest one by one. Only the last block's values reach the
// sources, as the matrix reads none of them in between.
void KelvaneProcessor::RunIdleGenerators(const dsp::ModuleProcessContext& inContext,
                                         uint32_t inBlocks)
{
    const uint32_t frames = inContext.numFrames;
    const int32_t reference = GetMatrix().GetReferenceVoice();
    const auto shown = static_cast<uint32_t>(std::max(reference, 0));
    const std::span<const uint32_t> shownOnly(&shown, reference >= 0 ? 1u : 0u);
    const auto run = [&](auto& ioCloner, const dsp::ModuleProcessContext& inSlices,
                         std::span<const uint32_t> inVoices)
    {
        for (uint32_t b = ioCloner.RunSteadyBlocks(inSlices, inVoices, inBlocks); b < inBlocks; ++b)
            ioCloner.ProcessVoices(inSlices, inVoices);
    };
    KelvaneFunctionCloner& functions = GetFunctions();
    run(functions,
        ModuleContext(inContext, mFunctionInputs, 2 * kGeneratorSlices, mFunctionOutputs.data(),
                      kGeneratorSlices, frames),
        mFunctionPoly ? shownOnly : polyphonyVoices.View());
    KelvaneMatrixLfoCloner& lfos = GetMatrixLfos();
    run(lfos,
        ModuleContext(inContext, mMatrixLfoInputs, 3 * kGeneratorSlices,
                      mMatrixLfoOutputs.data(), 2 * kGeneratorSlices, frames),
        mLfoPoly ? shownOnly : polyphonyVoices.View());

    if (functions.polyphonic)
    {
        for (const uint32_t v : shownOnly)
            MatrixVoiceSource(v, kSourceFunction)[0] = mFunctionOutputs[v][0];
    }
    else
    {
        MatrixGlobalSource(kSourceFunction)[0] = mFunctionOutputs[kVoices][0];
    }
    if (lfos.polyphonic)
    {
        for (const uint32_t v : shownOnly)
            MatrixVoiceSource(v, kSourceMatrixLfo)[0] = mMatrixLfoOutputs[2 * v][0];
    }
    else
    {
        MatrixGlobalSource(kSourceMatrixLfo)[0] = mMatrixLfoOutputs[2 * kVoices][0];
    }
}

void KelvaneProcessor::SettleIdleWork()
{
    mClocksStand = false;
    // Every parameter write asks, and nearly always nothing is owed: that answer saves no
    // registers.
    if (mDeferredClockBlocks != 0) [[unlikely]]
        RunDeferredClocks();
}

void KelvaneProcessor::RunDeferredClocks()
{
    const uint32_t blocks = std::exchange(mDeferredClockBlocks, 0);
    // Runs of the same contexts after a whole one: the same steps, in one run.
    engine::LegacyArpeggiatorAdapter& arp = GetArpeggiator();
    // The run stood when it began, and nothing has run or changed since: neither clock stops
    // short (the loops only keep them stepping if one ever did).
    for (uint32_t b = arp.RunSteadyBlocks(mClockArpContext, blocks); b < blocks; ++b)
        Run(arp, mClockArpContext);
    KelvaneLfo& lfo = GetLfo();
    for (uint32_t b = lfo.RunSteadyBlocks(mClockLfoContext, blocks); b < blocks; ++b)
        Run(lfo, mClockLfoContext);
}

void KelvaneProcessor::MakeModuleRecords(const dsp::ModuleProcessContext& inBlock,
                                         uint32_t inVoiceFrames)
{
    mKeptBlock = inBlock;
    mKeptVoiceFrames = inVoiceFrames;
    mRecordKey = ++mLastRecordKey;
    const uint32_t frames = inBlock.numFrames;
    mFilterEnvRecord = ModuleContext(inBlock, mFilterEnvInputs, 4 * kVoices,
                                     mFilterEnvOutputs.data(), kVoices, inVoiceFrames);
    mAmpEnvRecord = ModuleContext(inBlock, mAmpEnvInputs, 4 * kVoices, mAmpEnvOutputs.data(),
                                  kVoices, inVoiceFrames);
    mFilterRecord = ModuleContext(inBlock, mFilterInputs, 8 * kVoices, mFilterOutputs.data(),
                                  kVoices, inVoiceFrames);
    mOscRecord = ModuleContext(inBlock, mOscInputs, 16 * kVoices, mOscOutputs.data(), 2 * kVoices,
                               inVoiceFrames);
    mFunctionRecord = ModuleContext(inBlock, mFunctionInputs, 2 * kGeneratorSlices,
                                    mFunctionOutputs.data(), kGeneratorSlices, frames);
    mMatrixLfoRecord = ModuleContext(inBlock, mMatrixLfoInputs, 3 * kGeneratorSlices,
                                     mMatrixLfoOutputs.data(), 2 * kGeneratorSlices, frames);
}

void KelvaneProcessor::RunOscillators(const dsp::ModuleProcessContext& inBlock,
                                      uint32_t inVoiceFrames, bool inRecordsKept)
{
    KelvaneOscillatorCloner& oscillators = GetOscillators();
    const uint64_t writes = GetParamWriteCount();
    if (writes != mOscillatorRestWrites || inVoiceFrames > mOscillatorRestFrames)
        mOscillatorRestMask = 0;
    // While every voice of the polyphony rests on its own, the block is counted once for all
    // of them (each takes the count the next time anything looks at it).
    if (IsRestHeld(inVoiceFrames))
    {
        ++mRestHold.blocks;
        return;
    }
    EndRestHold();
    const uint32_t polyphonySet = PolyphonySet();
    if (polyphonySet != 0 && (mOscillatorRestMask & polyphonySet) == polyphonySet)
    {
        EndPartialRestHold();
        mRestHold.frames = inVoiceFrames;
        for (const uint32_t v : polyphonyVoices)
            oscillators.GetVoice(v).JoinRestHold(&mRestHold);
        mRestHoldVoices = polyphonySet;
        ++mRestHold.blocks;
        return;
    }
    // A voice that rested on its own at a run with the same writes (and no note change since)
    // rests again: it takes its frames without the protocol, through the partial hold, which
    // it joins once and which counts this block for all its voices. The others run as usual.
    const uint32_t resting = mOscillatorRestMask & polyphonySet;
    if (mPartialRestHoldVoices != 0 && (inVoiceFrames != mPartialRestHold.frames ||
                                        (resting & mPartialRestHoldVoices) != mPartialRestHoldVoices))
        EndPartialRestHold();
    if (mPartialRestHoldVoices == 0)
        mPartialRestHold.frames = inVoiceFrames;
    // The polyphony list holds its voices in ascending order, so walking the set bits from the
    // lowest visits them (and joins them) in list order while skipping the resting majority.
    // Only the first count entries are read: no fill.
    std::array<uint32_t, kVoices> run;
    uint32_t count = 0;
    for (uint32_t bits = polyphonySet & ~resting; bits != 0; bits &= bits - 1)
        run[count++] = static_cast<uint32_t>(std::countr_zero(bits));
    const uint32_t joining = resting & ~mPartialRestHoldVoices;
    for (uint32_t bits = joining; bits != 0; bits &= bits - 1)
        oscillators.GetVoice(static_cast<uint32_t>(std::countr_zero(bits)))
            .JoinRestHold(&mPartialRestHold);
    mPartialRestHoldVoices |= joining;
    if (mPartialRestHoldVoices != 0)
        ++mPartialRestHold.blocks;
    if (count == 0)
        return;
    if (!inRecordsKept)
        KeepModuleRecords(inBlock, inVoiceFrames);
    oscillators.ProcessVoices(mOscRecord, std::span<const uint32_t>(run.data(), count), mRecordKey);
    uint32_t sounding = 0;
    for (const uint32_t v : activeVoices)
        sounding |= 1u << v;
    uint32_t added = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        const uint32_t v = run[k];
        if ((sounding & (1u << v)) == 0 && oscillators.GetVoice(v).IsRestSelfContained())
            added |= 1u << v;
    }
    // The frames a deferred block may take are at most those every resting voice last zeroed.
    if (mOscillatorRestMask == 0)
        mOscillatorRestFrames = inVoiceFrames;
    else if (added != 0)
        mOscillatorRestFrames = std::min(mOscillatorRestFrames, inVoiceFrames);
    mOscillatorRestMask |= added;
    mOscillatorRestWrites = writes;
}

uint32_t KelvaneProcessor::PolyphonySet()
{
    const uint32_t size = polyphonyVoices.size();
    if (size != mPolyphonySetSize) [[unlikely]]
    {
        uint32_t set = 0;
        for (const uint32_t v : polyphonyVoices)
            set |= 1u << v;
        mPolyphonySet = set;
        mPolyphonySetSize = size;
    }
    return mPolyphonySet;
}

void KelvaneProcessor::EndRestHold()
{
    LeaveRestHold(mRestHoldVoices);
}

void KelvaneProcessor::EndPartialRestHold()
{
    LeaveRestHold(mPartialRestHoldVoices);
}

void KelvaneProcessor::LeaveRestHold(uint32_t& ioVoices)
{
    if (ioVoices == 0)
        return;
    KelvaneOscillatorCloner& oscillators = GetOscillators();
    for (uint32_t v = 0; v < kVoices; ++v)
    {
        if (((ioVoices >> v) & 1u) != 0)
            oscillators.GetVoice(v).JoinRestHold(nullptr);
    }
    ioVoices = 0;
}

void KelvaneProcessor::UpdatePitches()
{
    const std::array<float, 128>& frequencies = NoteFrequencyTable();
    KelvaneGlider& glider = GetGlider();
    KelvaneOscillatorCloner& oscillators = GetOscillators();
    for (const uint32_t v : activeVoices)
    {
        const float pitch = glider.GetVoicePitch(v);
        mVoiceKeyInfo[v * 8 + 4] = (pitch - mKbdPivotLow[0]) * mKbdPivotLow[1];
        PitchMemo& memo = mPitchMemos[v];
        const std::array<uint32_t, 4> bits = {
            std::bit_cast<uint32_t>(pitch), std::bit_cast<uint32_t>(voiceBend[v]),
            std::bit_cast<uint32_t>(mUnisonDetune[v]), std::bit_cast<uint32_t>(mMasterTune)};
        if (!memo.held || memo.bits != bits || memo.unison != mUnisonOn)
        {
            const float whole = std::clamp(std::floor(pitch), 0.0f, 127.0f);
            const float fraction = pitch - whole;
            const float unisonRatio = mUnisonOn ? std::exp2(mUnisonDetune[v] * kOneTwelfth) : 1.0f;
            memo.frequency = frequencies[static_cast<uint32_t>(whole)] *
                             std::exp2((fraction + voiceBend[v]) * kOneTwelfth) * unisonRatio *
                             mMasterTune;
            memo.held = true;
            memo.bits = bits;
            memo.unison = mUnisonOn;
        }
        const float frequency = memo.frequency;
        KelvaneVCO& oscillator = oscillators.GetVoice(v);
        if (!oscillator.HoldsPlainValue(KelvaneVCO::eParamBaseFreq, frequency))
            oscillator.SetParamValue(KelvaneVCO::eParamBaseFreq, frequency);
    }
}

void KelvaneProcessor::RunGenerators(std::span<const uint32_t> inVoices)
{
    // A voice's generator whose source no route reads runs only when it is the displayed one.
    engine::ModulationsManager& matrix = GetMatrix();
    const int32_t reference = matrix.GetReferenceVoice();
    std::array<uint32_t, kVoices + 1> displayed{};
    uint32_t displayedCount = 0;
    for (const uint32_t v : inVoices)
        if (static_cast<int32_t>(v) == reference)
            displayed[displayedCount++] = v;
    const std::span<const uint32_t> displayedOnly(displayed.data(), displayedCount);
    const std::span<const uint32_t> functionVoices =
        matrix.GetRoutedMask(kSourceFunction) != 0 ? inVoices : displayedOnly;
    const std::span<const uint32_t> lfoVoices =
        matrix.GetRoutedMask(kSourceMatrixLfo) != 0 ? inVoices : displayedOnly;

    KelvaneFunctionCloner& functions = GetFunctions();
    functions.ProcessVoices(mFunctionRecord,
                            mFunctionPoly ? functionVoices : polyphonyVoices.View(), mRecordKey);
    KelvaneMatrixLfoCloner& lfos = GetMatrixLfos();
    lfos.ProcessVoices(mMatrixLfoRecord, mLfoPoly ? lfoVoices : polyphonyVoices.View(), mRecordKey);

    // The generators run at control rate: their first value is the block's source value.
    if (functions.polyphonic)
    {
        for (const uint32_t v : functionVoices)
            MatrixVoiceSource(v, kSourceFunction)[0] = mFunctionOutputs[v][0];
    }
    else
    {
        MatrixGlobalSource(kSourceFunction)[0] = mFunctionOutputs[kVoices][0];
    }
    if (lfos.polyphonic)
    {
        for (const uint32_t v : lfoVoices)
            MatrixVoiceSource(v, kSourceMatrixLfo)[0] = mMatrixLfoOutputs[2 * v][0];
    }
    else
    {
        MatrixGlobalSource(kSourceMatrixLfo)[0] = mMatrixLfoOutputs[2 * kVoices][0];
    }
}

bool KelvaneProcessor::IsLfoRoutedToVoices()
{
    // The switches are patch parameters: only SetParamNormalized writes them, and it counts
    // every write (their change flags would not do: voice 0 clears them at its block's end).
    const uint64_t writes = GetParamWriteCount();
    if (writes == mLfoRoutedWrites)
        return mLfoRouted;
    KelvaneVCO& oscillator = GetOscillators().GetVoice(0);
    bool routed =
        GetFilters().GetVoice(0).GetParam(KelvaneVCFParam::kLFOModOn).GetNormalized() > 0.5f;
    for (const uint32_t param : {KelvaneVCO::eParamLFOFreqModOn1, KelvaneVCO::eParamLFOFreqModOn2,
                                 KelvaneVCO::eParamLFOPWModOn1, KelvaneVCO::eParamLFOPWModOn2})
        routed = routed || oscillator.GetParam(param).GetNormalized() > 0.5f;
    mLfoRouted = routed;
    mLfoRoutedWrites = writes;
    return routed;
}

bool KelvaneProcessor::MixVoices(uint32_t inVoiceFrames, uint32_t inHostFrames, bool inTailRan)
{
    float* voiceMix = mVoiceBuffers[eBufVoiceMix];
    bool silent = false;
    bool panned = false;
    if (inTailRan)
    {
        mDecimator.EndSteps(*mTail.sections, voiceMix, mHostMix, inHostFrames);
        // Unsettled after it, the decimator took the sections' states as they are (a settling
        // or a silent block left settled may change or skip them).
        mTailSectionsKept = mTailSectionsKeeping && !mDecimator.IsDecimationSettled();
        panned = mVoiceSideGain[*activeVoices.begin()] != 0.0f;
    }
    else
    {
        mTailSectionsKept = false;
        float* mix = mOversampling ? voiceMix : mHostMix;
        if (activeVoices.empty())
            std::memset(mix, 0, sizeof(float) * inVoiceFrames);
        // The voices in list order, a few per pass over the mix (the first onto no mix at all).
        std::array<const float*, kVoices> audio;
        std::array<const float*, kVoices> envelopes;
        std::array<float, kVoices> gains;
        uint32_t count = 0;
        for (const uint32_t v : activeVoices)
        {
            if (count == kVoices)
                break;
            audio[count] = mVoiceBuffers[eBufFilterOut + v];
            envelopes[count] = mVoiceBuffers[eBufAmpEnv + v];
            gains[count] = kVoiceMixGain * mVoiceMidGain[v];
            ++count;
            panned = panned || mVoiceSideGain[v] != 0.0f;
        }
        voicemix::AccumulateVoices(mMixIsa, mix, audio.data(), envelopes.data(), gains.data(),
                                   count, inVoiceFrames, true);
        silent = activeVoices.empty();
        // With no voice into a settled decimator the host mix is zeros; else the decimator
        // writes all of it.
        if (mOversampling && (activeVoices.size() > 0 || !mDecimator.IsDecimationSettled()))
        {
            mDecimator.Process(voiceMix, mHostMix, inHostFrames);
            silent = false;
        }
        else if (mOversampling)
        {
            std::memset(mHostMix, 0, sizeof(float) * inHostFrames);
        }
    }
    // The side mix runs while a panned voice sounds and until its decimator has settled.
    mStereoMix = panned || (mOversampling && !mSideDecimator.IsDecimationSettled());
    if (mStereoMix)
    {
        MixSide(inVoiceFrames, inHostFrames);
        silent = false;
    }
    mEffectInputs.SetSignal(1, mStereoMix ? mHostRight : mHostMix);
    return silent;
}

void KelvaneProcessor::MixSide(uint32_t inVoiceFrames, uint32_t inHostFrames)
{
    float* voiceSide = mVoiceBuffers[eBufVoiceSide];
    float* side = mOversampling ? voiceSide : mHostSide;
    // The panned voices in list order, as the mid mix takes them.
    std::array<const float*, kVoices> audio;
    std::array<const float*, kVoices> envelopes;
    std::array<float, kVoices> gains;
    uint32_t count = 0;
    for (const uint32_t v : activeVoices)
    {
        if (mVoiceSideGain[v] == 0.0f)
            continue;
        if (count == kVoices)
            break;
        audio[count] = mVoiceBuffers[eBufFilterOut + v];
        envelopes[count] = mVoiceBuffers[eBufAmpEnv + v];
        gains[count] = kVoiceMixGain * mVoiceSideGain[v];
        ++count;
    }
    if (count == 0)
        std::memset(side, 0, sizeof(float) * inVoiceFrames);
    else
        voicemix::AccumulateVoices(mMixIsa, side, audio.data(), envelopes.data(), gains.data(),
                                   count, inVoiceFrames, true);
    if (mOversampling)
        mSideDecimator.Process(voiceSide, mHostSide, inHostFrames);
    for (uint32_t i = 0; i < inHostFrames; ++i)
    {
        const float m = mHostMix[i];
        const float s = mHostSide[i];
        mHostMix[i] = m - s;
        mHostRight[i] = m + s;
    }
}

// --- voice manager hooks --------------------------------------------------------------------

void KelvaneProcessor::SetGeneratorGates(uint32_t inVoice, float inValue)
{
    GetFilterEnvelopes().GetVoice(inVoice).SetParamNormalized(KelvaneADSRParam::kGateIn, inValue);
    GetAmpEnvelopes().GetVoice(inVoice).SetParamNormalized(KelvaneADSRParam::kGateIn, inValue);
    GetFunctions()
        .GetVoice(mFunctionPoly ? inVoice : 0u)
        .SetParamValue(dsp::IGenerator::eParamGateIn, inValue);
    GetMatrixLfos()
        .GetVoice(mLfoPoly ? inVoice : 0u)
        .SetParamValue(dsp::IGenerator::eParamGateIn, inValue);
}

void KelvaneProcessor::OnStartVoice(uint32_t inVoice, const engine::NoteInfo& inNote,
                                    bool inLegato)
{
    mOscillatorRestMask = 0;
    if (inVoice >= kVoices)
        return;
    EngineParam(KelvaneParam::kFirstDispersionLed + inVoice).SetNormalized(1.0f);
    SetVoicePan(inVoice, mUnisonOn ? mUnisonPan[inVoice] : 0.0f);
    GetOscillators().GetVoice(inVoice).SetParamNormalized(KelvaneVCO::eParamGenerateOutput, 1.0f);
    if (!inLegato)
        GetFilters().GetVoice(inVoice).SetVoiceStartSnap();

    KelvaneGlider& glider = GetGlider();
    if (mLegatoOn && CountHeldKeys() <= 1 && mPlayModeIndex != 1)
    {
        glider.Reset(false);
        glider.SetSetupChanged(true);
    }
    glider.StartGlide(inVoice, static_cast<float>(inNote.note), GetTuningClient(),
                      inNote.channel);

    if (mPlayModeIndex != 1)
        SetGeneratorGates(inVoice, 0.0f);
    SetGeneratorGates(inVoice, 1.0f);

    engine::ModulationsManager& matrix = GetMatrix();
    matrix.SetVoiceActive(inVoice, true);
    matrix.SetReferenceVoice(static_cast<int32_t>(inVoice));

    if (mKeyboardOn)
    {
        MatrixVoiceSource(inVoice, kSourceVelocity)[0] =
            GetVelocityCurve().EvaluateAt(static_cast<float>(inNote.velocity) / 127.0f);
        const float position = std::clamp(
            (static_cast<float>(inNote.note) - mKbdPivotHigh[0]) * mKbdPivotHigh[1], -1.0f, 1.0f);
        MatrixVoiceSource(inVoice, kSourceKeyboard)[0] =
            GetKeyboardCurve().EvaluateAt((position + 1.0f) * 0.5f);
        matrix.AddDirtySources((1u << kSourceVelocity) | (1u << kSourceKeyboard));
    }

    const float bendRange = EngineParam(KelvaneParam::kPitchBendRange).GetPlainValue();
    OnVoiceStarted(inNote.channel, inVoice, inLegato,
                   ReadMPEStartValues(bendRange, inNote.channel));
}

bool KelvaneProcessor::IsVoiceFinished(uint32_t inVoice)
{
    if (inVoice >= kVoices)
        return true;
    for (KelvaneADSR* envelope :
         {&GetAmpEnvelopes().GetVoice(inVoice), &GetFilterEnvelopes().GetVoice(inVoice)})
    {
        if (envelope->GetParam(KelvaneADSRParam::kGateIn).GetNormalized() >= 0.5f ||
            envelope->GetParam(KelvaneADSRParam::kOutState).GetPlainValue() != 0.0f)
            return false;
    }
    return true;
}

void KelvaneProcessor::OnReleaseVoice(uint32_t inVoice)
{
    if (inVoice >= kVoices)
        return;
    GetFilterEnvelopes().GetVoice(inVoice).SetParamNormalized(KelvaneADSRParam::kGateIn, 0.0f);
    GetAmpEnvelopes().GetVoice(inVoice).SetParamNormalized(KelvaneADSRParam::kGateIn, 0.0f);
    if (mFunctionPoly)
        GetFunctions().GetVoice(inVoice).SetParamValue(dsp::IGenerator::eParamGateIn, 0.0f);
    else if (CountHeldKeys() == 0)
        GetFunctions().GetVoice(0).SetParamValue(dsp::IGenerator::eParamGateIn, 0.0f);
}

void KelvaneProcessor::OnKillVoice(uint32_t inVoice)
{
    mOscillatorRestMask = 0;
    if (inVoice >= kVoices)
        return;
    for (KelvaneADSR* envelope :
         {&GetAmpEnvelopes().GetVoice(inVoice), &GetFilterEnvelopes().GetVoice(inVoice)})
    {
        envelope->Reset(false);
        envelope->SetSetupChanged(true);
    }
}

void KelvaneProcessor::OnVoiceEnded(uint32_t inVoice)
{
    mOscillatorRestMask = 0;
    if (inVoice >= kVoices)
        return;
    KelvaneExpressionManager::OnVoiceEnded(inVoice, voices[inVoice].noteInfo.channel);
    GetOscillators().GetVoice(inVoice).SetParamNormalized(KelvaneVCO::eParamGenerateOutput, 0.0f);
    GetMatrix().SetVoiceActive(inVoice, false);
    EngineParam(KelvaneParam::kFirstDispersionLed + inVoice).SetNormalized(0.0f);
}

// --- aftertouch and MPE hooks ---------------------------------------------------------------

void KelvaneProcessor::SetAftertouchMono(bool inMono)
{
    GetMatrix().SetSourceGlobal(kSourceAftertouch, inMono);
}

void KelvaneProcessor::CollectVoicesForNote(uint8_t inNote, uint8_t inChannel,
                                            VoiceIndexList& ioList)
{
    for (const uint32_t v : activeVoices)
    {
        const auto& voice = voices[v];
        if (voice.active && voice.noteInfo.note == inNote && voice.noteInfo.channel == inChannel)
            ioList.PushBack(v);
    }
}

void KelvaneProcessor::SetVoiceAftertouch(uint32_t inVoice, float inValue)
{
    if (inVoice >= kVoices)
        return;
    engine::ModulationsManager& matrix = GetMatrix();
    float* source = MatrixVoiceSource(inVoice, kSourceAftertouch);
    if (source == nullptr)
        return;
    source[0] = GetAftertouchCurve().EvaluateAt(inValue);

    // The strongest pressure in use speaks for the global value.
    uint32_t best = 0;
    for (uint32_t i = 1; i < engine::kNumMidiChannels; ++i)
    {
        const bool inUse = pressure[i].IsInUse();
        const bool bestInUse = pressure[best].IsInUse();
        if (inUse != bestInUse ? inUse : pressure[i].current > pressure[best].current)
            best = i;
    }
    uint32_t voice = best;
    if (mpeOn)
        voice = channelVoices[best].empty() ? 0u : channelVoices[best][0];
    voice = std::min(voice, kVoices - 1);
    MatrixGlobalSource(kSourceAftertouch)[0] = MatrixVoiceSource(voice, kSourceAftertouch)[0];
    matrix.AddDirtySources(1u << kSourceAftertouch);
}

void KelvaneProcessor::SetGlobalAftertouch(float inValue)
{
    if (float* source = MatrixGlobalSource(kSourceAftertouch))
        source[0] = GetAftertouchCurve().EvaluateAt(inValue);
    GetMatrix().AddDirtySources(1u << kSourceAftertouch);
}

void KelvaneProcessor::SetVoiceSlide(uint32_t inVoice, float inValue)
{
    if (inVoice >= kVoices)
        return;
    if (float* source = MatrixVoiceSource(inVoice, kSourceSlide))
        source[0] = inValue;
    GetMatrix().AddDirtySources(1u << kSourceSlide);
}
} // namespace Talvesk::Processor
