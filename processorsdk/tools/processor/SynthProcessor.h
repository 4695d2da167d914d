#pragma once
// The generic frame of a synthesizer engine: a module container over the engine's modules (in
// identifier order) plus what every instrument engine needs around them.
//
// - 65 global parameters right after the modules' identifiers: MIDI controllers delivered as
//   parameters, panic, preset loading, editor visibility, master volume, MPE and microtuning
//   settings, the two level readings, and per-channel MPE bend, pressure and brightness. The
//   engine appends its own parameters after them.
// - The master volume stage (a smoothed gain), a stereo peak meter feeding "VU_LevelLeft" and
//   "VU_LevelRight", the output packet queues towards the plug-in, and the microtuning client.
// - A fixed order of hooks: the frame's PrepareBlock ends with the engine's ApplyParameters,
//   its ProcessBlock starts with the engine's Render; the frame never reads MIDI itself.
//
// Template arguments: the capacities of the output parameter and message queues, a constant
// that selects nothing, and the modules.
#include "basictools/math/mapping/ValueMapping.h"
#include "processorsdk/tools/OutputPacketManager.h"
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/engine/MicrotuningClient.h"
#include "processorsdk/tools/engine/ModuleContainer.h"
#include "processorsdk/tools/engine/VoiceManagerEventQueue.h"
#include "processorsdk/tools/engine/IAftertouchAndMPEManager.h"
#include "processorsdk/tools/processor/MidiEventQueue.h"
#include "processorsdk/tools/processor/ProcessorEngine.h"
#include "processorsdk/tools/processor/SynthLevelMeter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Talvesk::Processor
{
// One channel times one gain on AVX2 (SynthProcessorAvx2.cpp), any frame count: each product is
// the one a float loop gives. Runs only where the processor has AVX2 (Dispatch.h).
void ScaleChannelAvx2(float* ioChannel, float inGain, uint32_t inFrames);
// Both channels of a stereo pair the same way, in one call.
void ScaleStereoAvx2(float* ioLeft, float* ioRight, float inGain, uint32_t inFrames);

// Global parameters of the frame, by index after the modules' identifiers.
enum ESynthGlobal : uint32_t
{
    eGlobalPitchBend = 0,        // "VST3_PitchBend", -1..1
    eGlobalModWheel = 1,         // "VST3_CtrlModWheel"
    eGlobalSustain = 2,          // "VST3_CtrlSustainOnOff"
    eGlobalAllNotesOff = 3,      // "VST3_CtrlAllNotesOff": stored only
    eGlobalAftertouch = 4,       // "VST3_AfterTouch"
    eGlobalPanic = 5,            // "Panic"
    eGlobalPresetLoading = 6,    // "PresetLoading"
    eGlobalGuiVisible = 7,       // "GUI Visible"
    eGlobalMasterVolume = 8,     // "Synth_Master_Volume", -60..0 dB
    eGlobalMpeEnabled = 9,       // "MPE_Enabled"
    eGlobalMpePitchRange = 10,   // "MPE_PitchRange", 2..96 semitones
    eGlobalMpeSlideMode = 11,    // "MPE_SlideMode": stored only
    eGlobalMpeBrightness = 12,   // "MPE_GlobalBrightness"
    eGlobalMtsHasMaster = 13,    // "MTS_HasMaster", written every block
    eGlobalMtsRetuningMode = 14, // "MTS_Retuning_Mode"
    eGlobalLevelLeft = 15,       // "VU_LevelLeft", written by the meter
    eGlobalLevelRight = 16,      // "VU_LevelRight"
    eGlobalMpePitchBend0 = 17,   // "MPE_PitchBend_0" .. "_15", -1..1
    eGlobalMpeAftertouch0 = 33,  // "MPE_Aftertouch_0" .. "_15"
    eGlobalMpeBrightness0 = 49,  // "MPE_Brightness_0" .. "_15"
    eNumSynthGlobals = 65
};

// Names of the modules whose names the frame gives in the instrument's module list; the engine
// passes them with the modules' construction arguments.
namespace SynthModuleNames
{
inline constexpr const char* kNoise = "WhiteNoise";
inline constexpr const char* kLfo = "KelvaneLfo";
inline constexpr const char* kGlider = "Glider";
inline constexpr const char* kChordGenerator = "ChordGenerator";
inline constexpr const char* kArpeggiator = "Arp";
inline constexpr const char* kModulations = "Modulations";
inline constexpr const char* kVelocityCurve = "VelocityCurve";
inline constexpr const char* kAftertouchCurve = "AfterTouchCurve";
inline constexpr const char* kModWheelCurve = "ModWheelCurve";
inline constexpr const char* kKeyboardCurve = "KbdCurve";
} // namespace SynthModuleNames

// The frame's 65 global parameter records in index order, before the engine's own.
std::vector<dsp::ModuleParam> BuildSynthGlobalParams();

// Logs what a frame had to drop on the audio thread. Message side only.
void ReportDroppedSynthEvents(const engine::NoteEventDrops& inDrops);

// What an engine's modules met on the audio thread and could not log there.
struct EngineFaults
{
    uint64_t notesRefused = 0;         // arpeggiator notes refused by a full note list
    uint64_t notesDiscarded = 0;       // oldest arpeggiator notes dropped to make room
    uint64_t badModulationSources = 0; // immediate updates asked for a source that does not exist
    uint64_t nonFiniteBlocks = 0;      // blocks replaced by silence because they held NaN or Inf

    bool Any() const
    {
        return notesRefused != 0 || notesDiscarded != 0 || badModulationSources != 0 ||
               nonFiniteBlocks != 0;
    }
};
// Logs them. Message side only.
void ReportEngineFaults(const EngineFaults& inFaults);

// The output packet queues of the frame. The adapter reports their drops from the message side;
// the frame's MIDI output drops are reported with them.
template <uint32_t ParamCapacity, uint32_t MessageCapacity>
class SynthOutputPackets : public OutputPacketManager<ParamCapacity, MessageCapacity>
{
public:
    void CountMidiDrops(const engine::NoteEventDrops& inDrops) noexcept
    {
        mDroppedNoteOns.fetch_add(inDrops.noteOns, std::memory_order_relaxed);
        mDroppedNoteOffs.fetch_add(inDrops.noteOffs, std::memory_order_relaxed);
        mDroppedOthers.fetch_add(inDrops.others, std::memory_order_relaxed);
    }
    engine::NoteEventDrops PeekMidiDrops() const noexcept
    {
        return {mDroppedNoteOns.load(), mDroppedNoteOffs.load(), mDroppedOthers.load()};
    }
    // Audio thread.
    void CountEngineFaults(const EngineFaults& inFaults) noexcept
    {
        mNotesRefused.fetch_add(inFaults.notesRefused, std::memory_order_relaxed);
        mNotesDiscarded.fetch_add(inFaults.notesDiscarded, std::memory_order_relaxed);
        mBadModulationSources.fetch_add(inFaults.badModulationSources, std::memory_order_relaxed);
        mNonFiniteBlocks.fetch_add(inFaults.nonFiniteBlocks, std::memory_order_relaxed);
    }
    EngineFaults PeekEngineFaults() const noexcept
    {
        return {mNotesRefused.load(), mNotesDiscarded.load(), mBadModulationSources.load(),
                mNonFiniteBlocks.load()};
    }

    void ReportDrops()
    {
        OutputPacketManager<ParamCapacity, MessageCapacity>::ReportDrops();
        const engine::NoteEventDrops drops{
            mDroppedNoteOns.exchange(0), mDroppedNoteOffs.exchange(0), mDroppedOthers.exchange(0)};
        if (drops.noteOns != 0 || drops.noteOffs != 0 || drops.others != 0)
            ReportDroppedSynthEvents(drops);
        const EngineFaults faults{mNotesRefused.exchange(0), mNotesDiscarded.exchange(0),
                                  mBadModulationSources.exchange(0), mNonFiniteBlocks.exchange(0)};
        if (faults.Any())
            ReportEngineFaults(faults);
    }

private:
    std::atomic<uint64_t> mNotesRefused{0};
    std::atomic<uint64_t> mNotesDiscarded{0};
    std::atomic<uint64_t> mBadModulationSources{0};
    std::atomic<uint64_t> mNonFiniteBlocks{0};
    std::atomic<uint64_t> mDroppedNoteOns{0};
    std::atomic<uint64_t> mDroppedNoteOffs{0};
    std::atomic<uint64_t> mDroppedOthers{0};
};

namespace details
{
// Owns what must exist before the frame's own members: the container and the tuning client.
template <uint32_t ParamCapacity, uint32_t MessageCapacity, uint32_t Variant, typename... Modules>
class ConstructionHelper : public dsp::ModuleContainer<Modules...>
{
public:
    using Container = dsp::ModuleContainer<Modules...>;

    ~ConstructionHelper() override
    {
        engine::DeleteTuningClient(mTuningClient);
        mTuningClient = nullptr;
    }
    ConstructionHelper(const ConstructionHelper&) = delete;
    ConstructionHelper& operator=(const ConstructionHelper&) = delete;

protected:
    template <typename... ModuleArgs>
    ConstructionHelper(std::vector<dsp::ModuleParam> inGlobals, ModuleArgs&&... inModuleArgs)
        : Container("", 0, 2, std::move(inGlobals), dsp::kChildArgs,
                    std::forward<ModuleArgs>(inModuleArgs)...),
          mTuningClient(engine::CreateTuningClient())
    {
    }
    explicit ConstructionHelper(std::vector<dsp::ModuleParam> inGlobals)
        : Container("", 0, 2, std::move(inGlobals)), mTuningClient(engine::CreateTuningClient())
    {
    }

    engine::TuningClient* mTuningClient = nullptr;
};
} // namespace details

template <uint32_t ParamCapacity, uint32_t MessageCapacity, uint32_t Variant, typename... Modules>
class SynthProcessor
    : public details::ConstructionHelper<ParamCapacity, MessageCapacity, Variant, Modules...>
{
    using Helper = details::ConstructionHelper<ParamCapacity, MessageCapacity, Variant, Modules...>;

public:
    using Container = dsp::ModuleContainer<Modules...>;
    using OutputPackets = SynthOutputPackets<ParamCapacity, MessageCapacity>;
    using Meter = SynthLevelMeter;

    // Identifier of the first global parameter; the engine's own follow the frame's 65.
    static constexpr uint32_t kFirstGlobalId = Container::kChildParameterCount;
    static constexpr uint32_t kFirstEngineParamId = kFirstGlobalId + eNumSynthGlobals;
    // Identifiers the frame answers on its own; an engine that appends parameters declares its
    // own kParameterCount covering them.
    static constexpr uint32_t kParameterCount = kFirstEngineParamId;
    static constexpr float kMasterGainTime = 0.005f;

    static constexpr uint32_t GlobalId(uint32_t inGlobal) { return kFirstGlobalId + inGlobal; }

    // inEngineParams are appended after the frame's globals; one argument tuple per module
    // follows dsp::kChildArgs (modules are built from the last to the first).
    template <typename... ModuleArgs>
    SynthProcessor(std::vector<dsp::ModuleParam> inEngineParams, dsp::ChildArgsTag,
                   ModuleArgs&&... inModuleArgs)
        : Helper(Globals(std::move(inEngineParams)), std::forward<ModuleArgs>(inModuleArgs)...)
    {
        Construct();
    }
    // Every module default-constructed.
    explicit SynthProcessor(std::vector<dsp::ModuleParam> inEngineParams = {})
        : Helper(Globals(std::move(inEngineParams)))
    {
        Construct();
    }

    ~SynthProcessor() override = default;

    // --- engine hooks -----------------------------------------------------------------------

    // After the container has set every module up at this rate and block size.
    virtual void OnProcessingSetup(float inSampleRate, uint32_t inBlockSize) = 0;
    virtual void OnReset(bool inHard) = 0;
    // Fills the context's two output channels; its MIDI input queue carries the block's events.
    virtual bool Render(dsp::ModuleProcessContext& ioContext) = 0;
    // True when the block Render just filled holds only zeros (known, not scanned for).
    virtual bool IsRenderSilent() const { return false; }
    // True when every sample of the block Render just filled passed a non-finite guard of the
    // engine's and nothing wrote there since (known, not scanned for).
    virtual bool IsRenderChecked() const { return false; }
    // Applies the engine's parameters once per block, at the end of PrepareBlock.
    virtual bool ApplyParameters(dsp::ModuleProcessContext& ioContext) = 0;
    // Whether this block may run as an idle block: the engine knows that a whole block would
    // leave every state it skips as it is and fill the outputs with zeros. Asked at the start
    // of PrepareBlock, after a silent block only; an idle block applies no parameters.
    virtual bool CanRenderIdle(const dsp::ModuleProcessContext& /*inContext*/) { return false; }
    // Fills the outputs with zeros and runs only what keeps time on its own (free-running
    // phases, clocks), as Render would have run it.
    virtual bool RenderIdle(dsp::ModuleProcessContext& ioContext) { return Render(ioContext); }
    // Up to inBlocks idle blocks in a row, after an idle block, when each would leave the
    // engine's own records (ProcessBlock's included) as the one before left them: answers how
    // many ran, 0 leaving them to RenderIdle.
    virtual uint32_t RenderIdleBlocks(dsp::ModuleProcessContext& /*ioContext*/,
                                      uint32_t /*inBlocks*/)
    {
        return 0;
    }
    virtual void OnPanic() {}
    // Called whenever "PresetLoading" is written, with loading = value >= 0.5.
    virtual void StopAllVoices(bool /*inPresetLoading*/) {}
    virtual bool AcceptParamData(uint32_t /*inId*/, const void* /*inData*/, uint32_t /*inSize*/)
    {
        return false;
    }
    virtual void GetTooltipText(uint32_t /*inId*/, uint32_t inCapacity, char* outText)
    {
        if (inCapacity != 0 && outText != nullptr)
            outText[0] = '\0';
    }
    virtual uint32_t GetLatency() { return 0; }
    virtual ParamDataBlock GetParamDataBlock(uint32_t /*inId*/) { return {}; }
    // Catches up on whatever idle blocks put off (clocks stepped lazily), before anything can
    // read or change what they would have touched.
    virtual void SettleIdleWork() {}

    // --- module operations ------------------------------------------------------------------

    bool SetParamNormalized(uint32_t inId, float inValue) override
    {
        SettleIdleWork();
        ++mParamWrites;
        // Globals (changed flag, stored value, forwarding) and module identifiers alike.
        Container::SetParamNormalized(inId, inValue);
        if (inId == GlobalId(eGlobalPanic) && inValue >= 0.5f)
        {
            this->Reconfigure(true);
            OnPanic();
        }
        else if (inId == GlobalId(eGlobalPresetLoading))
        {
            mPresetLoading = Global(eGlobalPresetLoading).GetNormalized() >= 0.5f;
            if (!mPresetLoading)
            {
                this->Reconfigure(false);
                mLoadedOnce = true;
            }
            StopAllVoices(mPresetLoading);
        }
        return true;
    }

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        SettleIdleWork();
        mMasterGain.samplesPerTick = 1;
        mMasterGain.sampleRate = inSampleRate;
        mMasterGain.UpdateCoefficients();
        mWideGain = dsp::simd::ChosenIsa() == dsp::simd::Isa::eAvx2;
        dsp::AllocateBlockBuffers<1>(inBlockSize, mGainStorage, &mGainBuffer);
        mGainCapacity = mGainBuffer != nullptr ? dsp::RoundedBlockSize(inBlockSize) : 0;
        mMeter.SetProcessingSetup(inSampleRate, inBlockSize);
        mMeter.Reset(true);
        mMeter.SetSetupChanged(true);
        Container::MarkAllParamsChanged(true);
        OnProcessingSetup(inSampleRate, inBlockSize);
    }

    void Reset(bool inHard) override
    {
        SettleIdleWork();
        mMasterGain.ResetTo(MasterGain());
        mMeter.Reset(inHard);
        mMeter.SetSetupChanged(true);
        if (inHard)
            Container::MarkAllParamsChanged(true);
        OnReset(inHard);
    }

    void Reconfigure(bool inHard) override
    {
        SettleIdleWork();
        Container::Reconfigure(inHard);
    }

    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override
    {
        SettleIdleWork();
        if (IsGlobalChanged(eGlobalGuiVisible))
            mMetering = Global(eGlobalGuiVisible).GetNormalized() >= 0.5f;
        if (IsGlobalChanged(eGlobalMasterVolume))
            mMasterGain.SetTarget(MasterGain());
        PollTuningMaster();
        mIdleBlock = mIdleRendering && mOutputSilent && !this->IsAnyOwnParamChanged() &&
                     CanRenderIdle(ioContext);
        if (mIdleBlock)
            return true;
        return ApplyParameters(ioContext);
    }

    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        const bool rendered = mIdleBlock ? RenderIdle(ioContext) : Render(ioContext);
        // Zeros stay zeros under a gain that stands still.
        mOutputSilent = rendered && IsRenderSilent() && mMasterGain.current == mMasterGain.target;
        // A settled gain of at most 1 keeps finite samples finite.
        mOutputChecked = rendered && IsRenderChecked() &&
                         mMasterGain.current == mMasterGain.target &&
                         std::fabs(mMasterGain.current) <= 1.0;
        if (!mOutputSilent)
            ApplyMasterGain(ioContext);
        if (ShouldMeter(ioContext))
            RunMeter(ioContext);
        return rendered;
    }

    // Idle blocks after an idle block, without the module protocol around them, each only when
    // PrepareBlock would choose an idle block again (no own value changed, no new set-up): up
    // to inBlocks at once where the engine can render them together (RenderIdleBlocks) and
    // nothing the frame does per block counts them (no meter shown), else one by one on copies
    // of inRecord for as long as each leaves silence and nothing for the caller to pick up.
    // Answers how many ran, 0 when the next needs the whole protocol; outRendered is what the
    // last answered (every one before it rendered silent).
    uint32_t RunIdleBlocks(const dsp::ModuleProcessContext& inRecord, uint32_t inBlocks,
                           bool& outRendered)
    {
        if (inBlocks == 0 || !IsIdleAgain(inRecord))
            return 0;
        dsp::ModuleProcessContext context = inRecord;
        if (inBlocks > 1 && !ShouldMeter(context))
        {
            const uint32_t ran = RenderIdleBlocks(context, inBlocks);
            if (ran != 0)
            {
                mOutputChecked = false;
                PollTuningMaster();
                dsp::EndModuleBlock(*this);
                outRendered = true;
                return ran;
            }
            context = inRecord;
        }
        uint32_t ran = 0;
        while (true)
        {
            PollTuningMaster();
            outRendered = ProcessBlock(context);
            dsp::EndModuleBlock(*this);
            ++ran;
            // A block that sounds ends the run too (the next one is no idle block then).
            if (ran == inBlocks || !LeftNothingOut(inRecord) || !IsIdleAgain(inRecord))
                return ran;
            context = inRecord;
        }
    }

    void OnFlush() override {}

    // --- frame services for the engine -----------------------------------------------------

    // Replaces the forwarding list of a global by the single target.
    bool LinkGlobalParam(uint32_t inGlobalId, uint32_t inTargetId)
    {
        return this->SetForwardingList(inGlobalId, dsp::ForwardingList{inTargetId});
    }

    // Global (or engine) parameter by index after the modules' identifiers.
    dsp::ModuleParam& Global(uint32_t inGlobal) { return this->GetOwnParam(inGlobal); }
    bool IsGlobalChanged(uint32_t inGlobal) const { return this->IsOwnParamChanged(inGlobal); }

    // This block's expression parameters for the aftertouch and MPE manager; the bend range is
    // the engine's own parameter. Only changed values are read (the manager applies nothing
    // else), so a block without expression changes costs a flag test per parameter.
    // The answer stays valid until the next call.
    const engine::ExpressionInput& ReadExpressionInput(float inPitchBendRange, bool inRangeChanged)
    {
        // No own parameter changed at all: every value stays unread. The record of nothing
        // changed is kept, not cleared again each block.
        if (!inRangeChanged && !this->IsAnyOwnParamChanged())
        {
            mUnchangedExpression.mpePitchRange = Global(eGlobalMpePitchRange).GetPlainValue();
            return mUnchangedExpression;
        }
        // Every field is written.
        engine::ExpressionInput& input = mExpression;
        input.mpeEnabled = Read(eGlobalMpeEnabled, true);
        input.aftertouch = Read(eGlobalAftertouch, false);
        input.globalBend.changed = inRangeChanged || IsGlobalChanged(eGlobalPitchBend);
        input.globalBend.value =
            input.globalBend.changed
                ? inPitchBendRange * Global(eGlobalPitchBend).GetPlainValue()
                : 0.0f;
        input.mpePitchRange = Global(eGlobalMpePitchRange).GetPlainValue();
        input.globalBrightness = Read(eGlobalMpeBrightness, false);
        for (uint32_t c = 0; c < engine::kNumMidiChannels; ++c)
        {
            input.channelBend[c] = Read(eGlobalMpePitchBend0 + c, false);
            input.channelPressure[c] = Read(eGlobalMpeAftertouch0 + c, false);
            input.channelBrightness[c] = Read(eGlobalMpeBrightness0 + c, false);
        }
        return input;
    }

    // Start values of a voice on inChannel, as the expression manager takes them.
    engine::MPEStartValues ReadMPEStartValues(float inPitchBendRange, uint8_t inChannel)
    {
        const uint32_t c = inChannel & 0x0F;
        engine::MPEStartValues values;
        values.globalBend = inPitchBendRange * Global(eGlobalPitchBend).GetPlainValue();
        values.channelBend = Global(eGlobalMpePitchRange).GetPlainValue() *
                             Global(eGlobalMpePitchBend0 + c).GetPlainValue();
        values.channelAftertouch = Global(eGlobalAftertouch).GetPlainValue();
        values.channelPressure = Global(eGlobalMpeAftertouch0 + c).GetPlainValue();
        values.globalBrightness = Global(eGlobalMpeBrightness).GetPlainValue();
        values.channelBrightness = Global(eGlobalMpeBrightness0 + c).GetPlainValue();
        return values;
    }

    // Appends an event to the block's MIDI output; when the queue is full, note-offs win over
    // note-ons, and every drop is counted for the message side.
    bool PushMidiOutput(const dsp::ModuleProcessContext& inContext, const EngineMidiEvent& inEvent)
    {
        if (inContext.midiOut == nullptr)
            return false;
        return PushNoteEvent(*inContext.midiOut, inEvent);
    }
    // The same for any of the engine's own event lists (chord and arpeggiator output).
    bool PushNoteEvent(MidiEventQueue& ioQueue, const EngineMidiEvent& inEvent)
    {
        engine::NoteEventDrops drops;
        const bool stored = engine::PushNoteEventKeepingNoteOffs(ioQueue, inEvent, drops);
        if (drops.noteOns != 0 || drops.noteOffs != 0 || drops.others != 0)
            mOutputPackets.CountMidiDrops(drops);
        return stored;
    }

    // Parameter writes through SetParamNormalized since construction: equal counts at two
    // blocks mean that nothing was set in between.
    uint64_t GetParamWriteCount() const { return mParamWrites; }
    // The last processed block left only zeros in the outputs (the meter reads, never writes).
    bool IsOutputSilent() const { return mOutputSilent; }
    // The last processed block's outputs are finite for certain: the engine's own guard passed
    // them, and only the master gain (settled, at most 1) and the meter's reading came after.
    bool IsOutputChecked() const { return mOutputChecked; }
    // Idle blocks on (the default) or off: off, every block runs whole, which renders the same
    // samples and leaves the same state; kept for comparing the two.
    void SetIdleRendering(bool inOn) { mIdleRendering = inOn; }
    // The last processed block ran as an idle block.
    bool WasIdleBlock() const { return mIdleBlock; }
    // Set by the caller for the coming block: its outputs hold zeros already, so an idle block
    // need not write them.
    void SetOutputsHoldZeros(bool inZeros) { mOutputsHoldZeros = inZeros; }
    bool OutputsHoldZeros() const { return mOutputsHoldZeros; }

    OutputPackets& GetOutputPackets() { return mOutputPackets; }
    engine::TuningClient* GetFrameTuningClient() const { return this->mTuningClient; }
    Meter& GetMeter() { return mMeter; }
    const dsp::SmootherLPF& GetMasterGainSmoother() const { return mMasterGain; }
    bool IsLoadedOnce() const { return mLoadedOnce; }
    bool IsPresetLoading() const { return mPresetLoading; }
    bool IsMetering() const { return mMetering; }

private:
    static std::vector<dsp::ModuleParam> Globals(std::vector<dsp::ModuleParam> inEngineParams)
    {
        std::vector<dsp::ModuleParam> params = BuildSynthGlobalParams();
        params.reserve(params.size() + inEngineParams.size());
        for (dsp::ModuleParam& param : inEngineParams)
            params.push_back(std::move(param));
        return params;
    }

    void Construct()
    {
        mMasterGain.time = kMasterGainTime;
        mMasterGain.threshold = 1e-12;
        mMasterGain.target = 0.0;
        mMasterGain.current = 0.0;
    }

    // A changed value as it stands; an unchanged one is left at 0 unread.
    engine::ExpressionInput::Value Read(uint32_t inGlobal, bool inNormalized)
    {
        if (!IsGlobalChanged(inGlobal))
            return {};
        dsp::ModuleParam& param = Global(inGlobal);
        return {inNormalized ? param.GetNormalized() : param.GetPlainValue(), true};
    }

    // PrepareBlock would choose an idle block again and do nothing else.
    bool IsIdleAgain(const dsp::ModuleProcessContext& inContext)
    {
        return mIdleBlock && mIdleRendering && mOutputSilent && !this->IsSetupChanged() &&
               !this->IsAnyOwnParamChanged() && CanRenderIdle(inContext);
    }

    // The block put no MIDI and no parameter output where the caller picks it up.
    bool LeftNothingOut(const dsp::ModuleProcessContext& inRecord)
    {
        return (inRecord.midiOut == nullptr || inRecord.midiOut->Size() == 0) &&
               mOutputPackets.PendingParams() == 0;
    }

    void PollTuningMaster()
    {
        if (this->mTuningClient != nullptr)
            Global(eGlobalMtsHasMaster).SetNormalized(engine::TuningHasMaster() ? 1.0f : 0.0f);
    }

    float MasterGain()
    {
        return std::pow(10.0f, Global(eGlobalMasterVolume).GetPlainValue() * 0.05f);
    }

    void ApplyMasterGain(const dsp::ModuleProcessContext& inContext)
    {
        float* channels[2] = {inContext.Output(0), inContext.Output(1)};
        const uint32_t frames = inContext.numFrames;
        if (frames == 0)
            return;
        if (mMasterGain.current == mMasterGain.target)
        {
            const auto gain = static_cast<float>(mMasterGain.current);
            if (gain == 1.0f)
                return;
            if (mWideGain && gain != 0.0f && channels[0] != nullptr && channels[1] != nullptr)
            {
                ScaleStereoAvx2(channels[0], channels[1], gain, frames);
                return;
            }
            for (float* channel : channels)
            {
                if (channel == nullptr)
                    continue;
                if (gain == 0.0f)
                {
                    std::memset(channel, 0, sizeof(float) * frames);
                    continue;
                }
                if (mWideGain)
                    ScaleChannelAvx2(channel, gain, frames);
                else
                    ScaleChannel(channel, gain, frames);
            }
            return;
        }
        if (mGainCapacity == 0)
            return;
        // A block longer than the set-up one is ramped chunk by chunk rather than overrunning.
        for (uint32_t start = 0; start < frames; start += mGainCapacity)
        {
            const uint32_t n = std::min(mGainCapacity, frames - start);
            mMasterGain.ProcessBlock(mGainBuffer, n);
            for (float* channel : channels)
            {
                if (channel == nullptr)
                    continue;
                MultiplyChannel(channel + start, mGainBuffer, n);
            }
        }
    }

    // Four samples a register; each product is the one a float loop would give. Sixteen a
    // step on a running pointer, so that the loop's own count, compare and branch are shared.
    static void ScaleChannel(float* ioChannel, float inGain, uint32_t inFrames)
    {
        using dsp::simd::F4;
        const F4 gain(inGain);
        float* p = ioChannel;
        float* const sixteens = ioChannel + (inFrames & ~15u);
        float* const end = ioChannel + inFrames;
        for (; p != sixteens; p += 16)
        {
            dsp::simd::Store(p, dsp::simd::Load<F4>(p) * gain);
            dsp::simd::Store(p + 4, dsp::simd::Load<F4>(p + 4) * gain);
            dsp::simd::Store(p + 8, dsp::simd::Load<F4>(p + 8) * gain);
            dsp::simd::Store(p + 12, dsp::simd::Load<F4>(p + 12) * gain);
        }
        for (; end - p >= 4; p += 4)
            dsp::simd::Store(p, dsp::simd::Load<F4>(p) * gain);
        for (; p != end; ++p)
            *p *= inGain;
    }
    static void MultiplyChannel(float* ioChannel, const float* inGains, uint32_t inFrames)
    {
        using dsp::simd::F4;
        uint32_t i = 0;
        for (; i + 4 <= inFrames; i += 4)
            dsp::simd::Store(ioChannel + i,
                             dsp::simd::Load<F4>(ioChannel + i) * dsp::simd::Load<F4>(inGains + i));
        for (; i < inFrames; ++i)
            ioChannel[i] *= inGains[i];
    }

    bool ShouldMeter(const dsp::ModuleProcessContext& inContext) const
    {
        return inContext.offline == 0 && !mPresetLoading && mLoadedOnce && mMetering &&
               inContext.Output(0) != nullptr && inContext.Output(1) != nullptr;
    }

    void RunMeter(const dsp::ModuleProcessContext& inContext)
    {
        dsp::ModuleProcessContext meterContext = inContext;
        meterContext.inputs = inContext.outputs;
        meterContext.inputConnected = nullptr;
        meterContext.numInputs = 2;
        meterContext.outputs = nullptr;
        meterContext.numOutputs = 0;
        if (!dsp::RunModuleBlock(mMeter, meterContext))
            return;
        Global(eGlobalLevelLeft).SetNormalized(mMeter.GetParam(0).GetNormalized());
        Global(eGlobalLevelRight).SetNormalized(mMeter.GetParam(1).GetNormalized());
    }

    uint64_t mParamWrites = 0;
    bool mOutputSilent = false;
    bool mOutputChecked = false;
    bool mIdleRendering = true;
    bool mIdleBlock = false;
    bool mOutputsHoldZeros = false;
    bool mWideGain = false; // the settled gain scales on AVX2 (chosen at set-up)
    bool mLoadedOnce = false;
    bool mPresetLoading = false;
    bool mMetering = false;
    OutputPackets mOutputPackets;
    dsp::SmootherLPF mMasterGain{kMasterGainTime};
    dsp::AlignedFloatVector mGainStorage;
    float* mGainBuffer = nullptr;
    uint32_t mGainCapacity = 0;
    Meter mMeter{"DigitalPPM"};
    engine::ExpressionInput mUnchangedExpression;
    engine::ExpressionInput mExpression;
};
} // namespace Talvesk::Processor
