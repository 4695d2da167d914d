#pragma once
// Portamento for a pool of voices: each voice's pitch (fractional MIDI note) moves in a straight
// line from where the previous note was to the new note's target, optionally in semitone steps,
// with the microtuning master's retuning added to the target. One smoother per voice ticks once
// per block; the owner calls StartGlide when a voice starts and GetVoicePitch once per block.
//
// "Speed" picks the glide law: 0 every glide lasts "Time", 1 "Time" per octave. A Reset forgets
// the previous pitch, so the next note starts at its target without gliding.
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/engine/MicrotuningClient.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace Talvesk::engine
{
inline constexpr float kGliderMinTime = 1e-12f;
inline constexpr float kNoGlidePitch = -1.0f;

template <uint32_t V, typename TSmoother> class Glider : public dsp::UnitModule
{
public:
    enum EParam : uint32_t
    {
        eOn = 0,
        eTime,
        eSpeed,
        eQuantize,
        eContinuousTuning,
        eStartFromLastTarget,
        eNumParams
    };
    static constexpr uint32_t kParameterCount = eNumParams;
    // The four continuous records are 0..1; the owner reshapes "Time" to seconds.
    static constexpr std::array<dsp::ParamRecord, kParameterCount> kParams{{
        dsp::IdentityParam(eOn, "On"),
        dsp::IdentityParam(eTime, "Time"),
        dsp::IdentityParam(eSpeed, "Speed"),
        dsp::IdentityParam(eQuantize, "Quantize"),
        dsp::SwitchParam(eContinuousTuning, "Continuous_Tuning").StartPlain(1.0f),
        dsp::SwitchParam(eStartFromLastTarget, "StartFromLastTarget"),
    }};
    static_assert(dsp::IsWellFormedParamTable(kParams));
    // All records come from the parameter table (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<Glider>)
    {
        return static_cast<uint32_t>(kParams.size());
    }
    static constexpr uint32_t kNumVoices = V;

    explicit Glider(std::string inName = "Glider")
        : dsp::UnitModule(std::move(inName), 1, 0, Params())
    {
        lastPitch.fill(kNoGlidePitch);
        for (TSmoother& smoother : glideSmoothers)
        {
            smoother.target = 0.0f;
            smoother.current = 0.0f;
            smoother.time = kGliderMinTime;
            smoother.samplesPerTick = 1;
            smoother.sampleRate = 0.0f;
            smoother.range = 1.0f;
        }
        voiceNoteChannel.fill(0);
    }

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        for (TSmoother& smoother : glideSmoothers)
        {
            smoother.sampleRate = inSampleRate;
            smoother.samplesPerTick = inBlockSize;
            smoother.UpdateCoefficients();
        }
        mResting = false;
    }

    void Reset(bool /*inHard*/) override
    {
        mResting = false;
        lastPitch.fill(kNoGlidePitch);
        lastVoice = 0;
        noteSeen = false;
    }

    bool PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/) override
    {
        if (IsParamChanged(eSpeed) && mParams[eSpeed].GetPlainValue() == 1.0f)
        {
            for (TSmoother& smoother : glideSmoothers)
            {
                smoother.range = 12.0f;
                smoother.step =
                    static_cast<float>(static_cast<double>(smoother.samplesPerTick) * 12.0 /
                                       (static_cast<double>(smoother.sampleRate) *
                                        static_cast<double>(smoother.time)));
            }
        }
        if (IsParamChanged(eContinuousTuning))
            continuousTuning = mParams[eContinuousTuning].GetNormalized() > 0.5f;
        return true;
    }

    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        if (!IsOn())
            return true;
        if (!mResting)
        {
            // Once every smoother stands on its target none moves until something sets one.
            const bool modulated = dsp::IsModulationConnected(ioContext, 0);
            bool resting = true;
            for (TSmoother& smoother : glideSmoothers)
            {
                if (smoother.current == smoother.target)
                    continue;
                const float t = modulated
                                    ? mParams[eTime].GetModulatedValue(ioContext.inputs[0][0])
                                    : mParams[eTime].GetPlainValue();
                smoother.time = std::max(t, kGliderMinTime);
                smoother.UpdateCoefficients();
                smoother.NextValue();
                resting = resting && smoother.current == smoother.target;
            }
            mResting = resting;
        }
        if (noteSeen)
            lastPitch.fill(GetVoicePitch(static_cast<uint32_t>(lastVoice)));
        return true;
    }

    // The block ProcessBlock would run with nothing to move (no set-up, no value changed, every
    // glide on its target or the glider off), without the module protocol around it: only the
    // glide origin is written again, as ProcessBlock writes it. False: the block is left to the
    // protocol, untouched.
    bool TakeRestBlock()
    {
        if (mSetupChanged || IsAnyParamChanged())
            return false;
        const bool on = IsOn();
        if (on && !mResting)
            return false;
        if (on && noteSeen)
            lastPitch.fill(GetVoicePitch(static_cast<uint32_t>(lastVoice)));
        return true;
    }

    // A voice starts a note: its glide runs from the previous note's pitch (or, with
    // "StartFromLastTarget", from the previous note's target) to this note's target.
    void StartGlide(uint32_t inVoice, float inNote, const TuningClient* inClient, uint8_t inChannel)
    {
        if (inVoice >= V)
            return;
        mResting = false;
        const int32_t key = std::clamp(static_cast<int32_t>(inNote), 0, 127);
        voiceNoteChannel[inVoice] = static_cast<uint16_t>(key | (inChannel & 0x0F) << 8);
        const float target = RetunedTarget(inNote, key, inClient, inChannel);
        if (lastPitch[inVoice] == kNoGlidePitch)
            lastPitch.fill(target);
        TSmoother& smoother = glideSmoothers[inVoice];
        if (mParams[eStartFromLastTarget].GetNormalized() > 0.5f && noteSeen)
            smoother.ResetTo(glideSmoothers[lastVoice].target);
        else
            smoother.ResetTo(lastPitch[inVoice]);
        lastVoice = inVoice;
        noteSeen = true;
        smoother.SetTarget(target);
        smoother.time = std::max(mParams[eTime].GetPlainValue(), kGliderMinTime);
        smoother.UpdateCoefficients();
        if (mParams[eSpeed].GetPlainValue() == 0.0f)
        {
            smoother.range = std::fabs(target - smoother.current);
            smoother.UpdateCoefficients();
        }
    }

    // The voice's pitch in semitones for this block; -1 for a voice outside the pool.
    float GetVoicePitch(uint32_t inVoice)
    {
        if (inVoice >= V)
            return kNoGlidePitch;
        const TSmoother& smoother = glideSmoothers[inVoice];
        if (!IsOn())
            return smoother.target;
        if (mParams[eQuantize].GetNormalized() <= 0.5f)
            return smoother.current;
        const float current = smoother.current;
        if (current == std::floor(current))
            return current;
        // Stepping through the semitones: a step is taken once the glide reaches it.
        return current >= smoother.target ? std::ceil(current) : std::floor(current);
    }

    // Continuous retuning, once per block before PrepareBlock: every listed voice heads for its
    // note's present tuning at its present glide rate (the step is not recomputed).
    void ApplyContinuousTuning(const TuningClient* inClient, std::span<const uint32_t> inVoices)
    {
        if (inClient == nullptr || !continuousTuning)
            return;
        // Without a master every note's tuning is the note itself, asked once for the block: a
        // voice already heading there (and, with no rate to move at, already on it) stays.
        const bool master = TuningHasMaster();
        for (const uint32_t v : inVoices)
        {
            if (v >= V)
                continue;
            const int32_t key = voiceNoteChannel[v] & 0xFF;
            const auto channel = static_cast<uint8_t>(voiceNoteChannel[v] >> 8);
            TSmoother& smoother = glideSmoothers[v];
            if (!master)
            {
                const uint32_t note = std::bit_cast<uint32_t>(static_cast<float>(key));
                if (std::bit_cast<uint32_t>(smoother.target) == note &&
                    (smoother.range != 0.0f || std::bit_cast<uint32_t>(smoother.current) == note))
                    continue;
            }
            const float target = RetunedTarget(static_cast<float>(key), key, inClient, channel);
            mResting = false;
            // A voice whose note did not glide has no rate to move at (a constant-time glide
            // of no distance): it takes the new tuning at once instead of never.
            if (smoother.range == 0.0f)
                smoother.ResetTo(target);
            else
                smoother.SetTarget(target);
        }
    }

    uint8_t GetVoiceNote(uint32_t inVoice) const
    {
        return inVoice < V ? static_cast<uint8_t>(voiceNoteChannel[inVoice] & 0xFF) : 0;
    }
    uint8_t GetVoiceChannel(uint32_t inVoice) const
    {
        return inVoice < V ? static_cast<uint8_t>(voiceNoteChannel[inVoice] >> 8) : 0;
    }

    const TSmoother& GetSmoother(uint32_t inVoice) const { return glideSmoothers[inVoice]; }
    const std::array<TSmoother, V>& GetSmoothers() const { return glideSmoothers; }
    // For a caller that sets a smoother's fields itself: the glider ticks again. The reference
    // is good until the next ProcessBlock.
    TSmoother& EditSmoother(uint32_t inVoice)
    {
        mResting = false;
        return glideSmoothers[inVoice];
    }

    std::array<float, V> lastPitch{};
    std::array<uint16_t, V> voiceNoteChannel{};
    bool continuousTuning = true;
    uint64_t lastVoice = 0;
    bool noteSeen = false;

private:
    std::array<TSmoother, V> glideSmoothers;
    bool mResting = false; // every smoother on its target when ProcessBlock last ticked them
    static std::vector<dsp::ModuleParam> Params() { return dsp::MakeParams(kParams); }

    bool IsOn() { return mParams[eOn].GetNormalized() > 0.5f; }

    static float RetunedTarget(float inNote, int32_t inKey, const TuningClient* inClient,
                               uint8_t inChannel)
    {
        const double retuning =
            inClient != nullptr ? GetNoteRetuning(inClient, inKey, inChannel & 0x0F) : 0.0;
        return std::clamp(static_cast<float>(static_cast<double>(inNote) + retuning), 0.0f, 127.0f);
    }
};
} // namespace Talvesk::engine
