/*
 * Turns incoming note events into a mono mix of up to 16 sine voices and writes that mix to two
 * outputs. The managers call back into the synth to open or close a voice's gate and start its
 * glide, and the same voice index selects the oscillator, the glider pitch, the bend and the audio
 * buffer. The active voice list ties the stages together: tuning, pitch, rendering and mixing all
 * walk it after the notes have been handled. Buffers must be set up before the first render, and
 * parameters applied before notes are dispatched, because a starting voice uses the stored bend
 * range.
 */
#pragma once
// A small instrument on the synth frame, built the way the instrument engine is: the frame plus
// the voice manager plus the aftertouch and MPE manager, with a sine voice per voice (through a
// module cloner) and the glider. Its block follows the engine's order of work: expression
// parameters in ApplyParameters; in Render the block stamp, note dispatch, UpdateVoices,
// polyphonic aftertouch, the expression smoothers, continuous tuning, the glider, the pitch of
// every sounding voice (glide plus bend) and the voice mix.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/engine/Glider.h"
#include "processorsdk/tools/engine/IAftertouchAndMPEManager.h"
#include "processorsdk/tools/engine/IVoiceManager.h"
#include "processorsdk/tools/engine/ModuleCloner.h"
#include "processorsdk/tools/engine/NoteInfo.h"
#include "processorsdk/tools/processor/SynthProcessor.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace Talvesk::Processor::Test
{
// A sine with a gate and a 10 ms linear release.
class SineVoice : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 2;
    // These values index mParams, so their order must match the name list passed to the base
    // constructor.
    enum : uint32_t
    {
        eFreq = 0,
        eGate = 1
    };

    explicit SineVoice(std::string inName = "Sine")
        : dsp::UnitModule(std::move(inName), 0, 1, std::vector<std::string>{"Freq", "Gate"})
    {
    }

    void SetProcessingSetup(float inSampleRate, uint32_t) override { mRate = inSampleRate; }
    // Clears the level and the gate together, so IsFinished is true at once. The phase is kept,
    // and the next note continues from wherever the sine stood.
    void Reset(bool) override
    {
        mAmp = 0.0f;
        mParams[eGate].SetNormalized(0.0f);
    }
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        float* out = ioContext.Output(0);
        const bool gate = mParams[eGate].GetNormalized() > 0.5f;
        // Cycles per sample: 440 Hz at 48000 Hz gives about 0.00917. Frequency and gate are read
        // once here, so both hold for the whole block.
        const double increment = mParams[eFreq].GetPlainValue() / mRate;
        // Level lost per sample: at 48000 Hz this is 1/480, so a full-level voice fades in about
        // 480 samples.
        const float release = 1.0f / (0.01f * mRate);
        for (uint32_t i = 0; i < ioContext.numFrames; ++i)
        {
            // There is no attack ramp; an open gate jumps straight to full level, even in the
            // middle of a release. Clamping at zero lets the level land on exactly 0, which the
            // equality test in IsFinished relies on.
            mAmp = gate ? 1.0f : std::max(0.0f, mAmp - release);
            out[i] = mAmp * static_cast<float>(std::sin(2.0 * std::numbers::pi * mPhase));
            mPhase += increment;
            // Keeps the phase in the range 0 to 1, so precision does not degrade on long notes.
            mPhase -= std::floor(mPhase);
        }
        return true;
    }
    bool IsFinished() { return mParams[eGate].GetNormalized() <= 0.5f && mAmp == 0.0f; }

private:
    float mRate = 48000.0f;
    float mAmp = 0.0f;
    double mPhase = 0.0;
};

using SineCloner = engine::ModuleCloner<SineVoice, 16, 0, 0>;
using MiniGlider = engine::Glider<16, dsp::SmootherSRL>;
using MiniFrame = SynthProcessor<64, 10, 1, SineCloner, MiniGlider>;

class MiniSynth : public MiniFrame,
                  public engine::IVoiceManager<16, engine::VoiceInfoT<engine::NoteInfo>, 0>,
                  public engine::IAftertouchAndMPEManager<16>
{
    using Voices = engine::IVoiceManager<16, engine::VoiceInfoT<engine::NoteInfo>, 0>;
    using Expression = engine::IAftertouchAndMPEManager<16>;

public:
    static constexpr uint32_t kPitchBendRange = 0; // engine parameter index after the globals
    static constexpr uint32_t kParameterCount = kFirstEngineParamId + 1;
    // The glider is child 1, after the oscillators, so its parameter ids begin at that child's
    // offset.
    static constexpr uint32_t kGliderFirstId = MiniFrame::kChildOffsets[1];

    MiniSynth()
        : MiniFrame(
              EngineParams(), dsp::kChildArgs,
              std::make_tuple(std::string("Osc"), SineCloner::DispersionEntries{}, std::string()),
              std::make_tuple(std::string(SynthModuleNames::kGlider)))
    {
        MiniGlider& glider = GetGlider();
        glider.SetParamNormalized(MiniGlider::eOn, 1.0f);
        glider.SetParamValue(MiniGlider::eSpeed, 1.0f);
        glider.SetParamValue(MiniGlider::eTime, 0.0f);
        LinkGlobalParam(GlobalId(eGlobalMtsRetuningMode),
                        kGliderFirstId + MiniGlider::eContinuousTuning);
    }

    // --- frame hooks ----------------------------------------------------------------------

    void OnProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        // Smoothers and voice buffers both depend on the block size, so they are set up together
        // whenever it is given.
        SetupSmoothers(inSampleRate, inBlockSize);
        dsp::AllocateBlockBuffers<16>(inBlockSize, mVoiceStorage, mVoiceBuffers.data());
    }
    void OnReset(bool) override
    {
        ClearHeldNotes();
        Expression::Reset();
        Voices::Reset();
    }
    // Stores the bend range for the block. OnStartVoice reads it later, during note dispatch in
    // Render, to work out the start values of a new voice.
    bool ApplyParameters(dsp::ModuleProcessContext&) override
    {
        mRange = Global(eNumSynthGlobals + kPitchBendRange).GetPlainValue();
        const bool rangeChanged = IsGlobalChanged(eNumSynthGlobals + kPitchBendRange);
        engine::ApplyExpressionInput(*this, *this, ReadExpressionInput(mRange, rangeChanged));
        return true;
    }
    bool Render(dsp::ModuleProcessContext& ioContext) override
    {
        ++stampCounter;
        if (ioContext.midiIn != nullptr)
        {
            engine::DispatchNoteEvents(*this, *ioContext.midiIn);
            UpdateVoices();
            // CollectVoicesForNote searches activeVoices, so pressure is matched against the list
            // as it stands after note dispatch and UpdateVoices.
            ApplyPolyAftertouchEvents(*ioContext.midiIn);
        }
        else
        {
            UpdateVoices();
        }
        UpdateSmoothers(activeVoices);
        MiniGlider& glider = GetGlider();
        glider.ApplyContinuousTuning(GetTuningClient(), activeVoices);
        // The glider gets a copy of the context without audio connections, so it cannot write to
        // the synth's outputs and the caller's context stays unchanged.
        dsp::ModuleProcessContext gliderContext = ioContext;
        gliderContext.inputs = nullptr;
        gliderContext.numInputs = 0;
        gliderContext.outputs = nullptr;
        gliderContext.numOutputs = 0;
        dsp::RunModuleBlock(glider, gliderContext);

        SineCloner& oscillators = GetChild<0>();
        for (const uint32_t v : activeVoices)
        {
            // Pitch is in semitones with 69 at 440 Hz. Note 69 bent up by 2 gives 71, or about
            // 493.9 Hz; 81 gives 880 Hz. It must be set before ProcessVoices, since each sine
            // reads its frequency at block start.
            const float pitch = glider.GetVoicePitch(v) + voiceBend[v];
            oscillators.GetVoice(v).SetParamValue(SineVoice::eFreq,
                                                  440.0f * std::exp2((pitch - 69.0f) / 12.0f));
        }
        dsp::ModuleProcessContext voiceContext = ioContext;
        voiceContext.inputs = nullptr;
        voiceContext.numInputs = 0;
        // One output per voice: the mix below reads buffer v for voice v, so the count must match
        // the 16 voices of the cloner.
        voiceContext.outputs = mVoiceBuffers.data();
        voiceContext.numOutputs = 16;
        oscillators.ProcessVoices(voiceContext, activeVoices);

        for (uint32_t c = 0; c < 2; ++c)
        {
            float* out = ioContext.Output(c);
            if (out == nullptr)
                continue;
            // The voices are added onto the output, so it must start at zero; with no active
            // voices this leaves silence. At a gain of 0.25, four full-level voices peak at 1.0 at
            // most.
            std::fill(out, out + ioContext.numFrames, 0.0f);
            for (const uint32_t v : activeVoices)
            {
                for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                    out[i] += 0.25f * mVoiceBuffers[v][i];
            }
        }
        return true;
    }
    // Acts only while loading. The voices are silenced but stay in activeVoices here; they then
    // report themselves finished through IsVoiceFinished.
    void StopAllVoices(bool inLoading) override
    {
        if (!inLoading)
            return;
        for (const uint32_t v : activeVoices)
            GetChild<0>().GetVoice(v).Reset(false);
    }

    // --- voice manager ----------------------------------------------------------------------

    void OnStartVoice(uint32_t inVoice, const engine::NoteInfo& inNote, bool inLegato) override
    {
        GetChild<0>().GetVoice(inVoice).SetParamNormalized(SineVoice::eGate, 1.0f);
        GetGlider().StartGlide(inVoice, inNote.note, GetTuningClient(), inNote.channel);
        // Legato affects only this call; the gate and the glide are started the same way for every
        // note.
        OnVoiceStarted(inNote.channel, inVoice, inLegato,
                       ReadMPEStartValues(mRange, inNote.channel));
    }
    bool IsVoiceFinished(uint32_t inVoice) override
    {
        return GetChild<0>().GetVoice(inVoice).IsFinished();
    }
    // Only closes the gate. The voice keeps sounding through its release, and IsVoiceFinished
    // turns true once the level reaches zero.
    void OnReleaseVoice(uint32_t inVoice) override
    {
        GetChild<0>().GetVoice(inVoice).SetParamNormalized(SineVoice::eGate, 0.0f);
    }
    engine::TuningClient* GetTuningClient() override { return GetFrameTuningClient(); }
    // Unlike a release, this cuts the level to zero immediately, with no fade.
    void OnKillVoice(uint32_t inVoice) override { GetChild<0>().GetVoice(inVoice).Reset(false); }
    void OnVoiceEnded(uint32_t inVoice) override
    {
        // The base name must be spelled out because this one-argument override hides the
        // two-argument version. The channel comes from the voice's note info, which must still be
        // intact at this point.
        Expression::OnVoiceEnded(inVoice, voices[inVoice].noteInfo.channel);
    }

    // --- aftertouch and MPE manager -------------------------------------------------------

    void SetAftertouchMono(bool inMono) override { aftertouchMono = inMono; }
    // Appends every active voice whose note and channel both match, so a note held by two voices
    // yields two entries. The list is not cleared first.
    void CollectVoicesForNote(uint8_t inNote, uint8_t inChannel, VoiceIndexList& ioList) override
    {
        for (const uint32_t v : activeVoices)
        {
            const engine::NoteInfo& note = voices[v].noteInfo;
            if (note.note == inNote && note.channel == inChannel)
                ioList.PushBack(v);
        }
    }
    void SetVoiceAftertouch(uint32_t inVoice, float inValue) override
    {
        voiceAftertouch[inVoice] = inValue;
    }
    void SetGlobalAftertouch(float inValue) override { globalAftertouch = inValue; }
    void SetVoiceSlide(uint32_t inVoice, float inValue) override { voiceSlide[inVoice] = inValue; }

    MiniGlider& GetGlider() { return GetChild<1>(); }

    bool aftertouchMono = true;
    float globalAftertouch = 0.0f;
    std::array<float, 16> voiceAftertouch{};
    std::array<float, 16> voiceSlide{};

private:
    // Static because it runs while the base class is being constructed. The position of each entry
    // must agree with kPitchBendRange, and the number of entries with the 1 added in
    // kParameterCount.
    static std::vector<dsp::ModuleParam> EngineParams()
    {
        std::vector<dsp::ModuleParam> params;
        params.emplace_back("PitchBendRange", 12u, 1.0f, 1.0f);
        return params;
    }

    float mRange = 1.0f;
    dsp::AlignedFloatVector mVoiceStorage;
    // Indexed by voice number; the pointers are filled in together with mVoiceStorage and are null
    // until OnProcessingSetup has run.
    std::array<float*, 16> mVoiceBuffers{};
};
} // namespace Talvesk::Processor::Test
