#pragma once
// A switchable module: one instance of every alternative type lives in the container from the
// start, and only the one chosen by "ModuleType" runs. Switching therefore never allocates, and an
// alternative selected again resumes with the parameter values it had.
//
// Two gains keep switching silent: the bypass gain (50 ms linear) crossfades between the
// alternative and the dry input (or silence), and the type-change gain (25 ms linear) fades the
// old alternative out and the new one in. Both are linear ramps rendered once per block.
//
// Input layout: inputs 0 .. N-1 are shared by every alternative; each alternative that takes more
// than N inputs owns a private block of the rest, blocks following each other in type order.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Talvesk::engine
{
// A gain for one block: a linear smoother and the buffer its ramp is rendered into.
struct BlockGain
{
    dsp::SmootherSRL* smoother = nullptr;
    float* ramp = nullptr;
    bool settled = true;       // target equals current: a constant gain
    float settledValue = 1.0f; // that constant
    bool rampPending = true;   // the ramp of this block is not rendered yet
};

// The gain description of inSmoother for the coming block.
BlockGain MakeBlockGain(dsp::SmootherSRL& inSmoother, float* inRamp);

// out = (1 - g) dry + g wet; out may be wet. The first unsettled call renders the ramp.
void CrossfadeBlock(uint32_t inCount, float* outMix, const float* inDry, const float* inWet,
                    BlockGain& ioGain);
// Both channels scaled by the gain (0 zero-fills, 1 leaves them); null channels are skipped.
void ApplyGainBlock(uint32_t inCount, float* ioLeft, float* ioRight, BlockGain& ioGain);

// The pass-through placeholder: copies inputs 0 and 1 to outputs 0 and 1.
class BypassedModule : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 1;
    static constexpr uint32_t kNumInputs = 3;
    static constexpr uint32_t kNumOutputs = 2;
    // One record that nothing reads, so the placeholder fills a parameter slot like the modules
    // it stands for.
    static constexpr std::array<dsp::ParamRecord, kParameterCount> kParams{{
        dsp::IdentityParam(0, "BypassUselessParam"),
    }};
    static_assert(dsp::IsWellFormedParamTable(kParams));
    // All records come from the parameter table (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<BypassedModule>)
    {
        return static_cast<uint32_t>(kParams.size());
    }

    explicit BypassedModule(std::string inName = {});

    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;
};

// Copies inCount samples (overlapping buffers allowed); null pointers are skipped, a null source
// gives silence.
void CopyChannel(float* outDestination, const float* inSource, uint32_t inCount);

// Whether alternative type T holds audio longer than a fade (a delay line, a reverb tank): it
// declares static constexpr bool kDelaysAudio = true. Only such a type, started cleared, takes
// its input through a rising ramp; for any other the output fade alone is the whole fade.
template <typename T> constexpr bool DelaysAudio()
{
    if constexpr (requires { T::kDelaysAudio; })
        return T::kDelaysAudio;
    else
        return false;
}

// A type that takes its unramped input for its dry path while its start ramp runs
// (SetDryInputs(left, right, ramp); all null when no ramp runs).
template <typename T>
concept TakesDryInputs = requires(T& ioModule, const float* inChannel)
{
    ioModule.SetDryInputs(inChannel, inChannel, inChannel);
};

// A type that sleeps on silence (GetSilenceSleep() gives its dsp::SilenceSleep).
template <typename T>
concept SleepsOnSilence = requires(T& ioModule)
{
    ioModule.GetSilenceSleep().SetSkipAllowed(true);
};

template <uint32_t N, uint32_t M, typename... Types>
class ModuleVariant : public dsp::ModuleContainer<Types...>
{
    using Base = dsp::ModuleContainer<Types...>;

public:
    using ModuleParam = dsp::ModuleParam;
    static_assert(M == 2, "the bypass and fade stages treat one stereo pair");
    static_assert(sizeof...(Types) <= 64, "pending starts are kept as one bit per alternative");
    static constexpr uint32_t kNumAlternatives = static_cast<uint32_t>(sizeof...(Types));
    // Identifier of "ModuleType": the alternatives' parameters come first.
    static constexpr uint32_t kFirstVariantId = Base::kChildParameterCount;
    enum EVariantParam : uint32_t
    {
        kModuleType = 0,
        kBypass,
        kCopyOnBypass,
        kCrossfadeOnBypass,
        kFadeOnModuleChange,
        kNumVariantParams
    };
    static constexpr uint32_t kParameterCount = kFirstVariantId + kNumVariantParams;
    // The variant's own records after the alternatives': record i is identifier
    // kFirstVariantId + i.
    static constexpr std::array<dsp::ParamRecord, kNumVariantParams> kVariantParams{{
        dsp::DiscreteParam(kModuleType, "ModuleType", kNumAlternatives, 0.0f, 1.0f),
        dsp::SwitchParam(kBypass, "Bypass"),
        dsp::SwitchParam(kCopyOnBypass, "CopyOnBypass"),
        dsp::SwitchParam(kCrossfadeOnBypass, "CrossfadeOnBypass"),
        dsp::SwitchParam(kFadeOnModuleChange, "FadeOnModuleChange"),
    }};
    static_assert(dsp::IsWellFormedParamTable(kVariantParams));
    static constexpr float kBypassFadeTime = 0.05f;
    static constexpr float kModuleFadeTime = 0.025f;
    static constexpr uint64_t kNoAlternative = ~uint64_t{0};
    static constexpr std::array<bool, kNumAlternatives> kAlternativeDelaysAudio{
        DelaysAudio<Types>()...};
    // The start ramp scales the input; a dry path fed from it would fade twice, once with the
    // ramp and once with the variant's own fade.
    static_assert(((!DelaysAudio<Types>() || TakesDryInputs<Types>)&&...),
                  "an alternative that delays audio takes its dry inputs");

    // inTotalParameterCount: what a derived class wants in all (at least kParameterCount is
    // made). Alternatives are default-constructed.
    ModuleVariant(uint32_t inTotalParameterCount, std::string inName)
        : Base(std::move(inName), 0, static_cast<int32_t>(M),
               std::max(inTotalParameterCount, kParameterCount))
    {
        Construct();
    }
    // One constructor-argument tuple per alternative.
    template <typename... ChildArgs>
    ModuleVariant(uint32_t inTotalParameterCount, std::string inName, dsp::ChildArgsTag inTag,
                  ChildArgs&&... inChildArgs)
        : Base(std::move(inName), 0, static_cast<int32_t>(M),
               std::max(inTotalParameterCount, kParameterCount), inTag,
               std::forward<ChildArgs>(inChildArgs)...)
    {
        Construct();
    }
    ~ModuleVariant() override = default;

    // Inputs the variant needs: the shared ones plus every private block.
    uint32_t GetRequiredInputs() const { return mRequiredInputs; }
    // First variant input of alternative inIndex's private block, and the block's length.
    uint32_t GetPrivateInputStart(uint32_t inIndex) const { return mPrivateStart[inIndex]; }
    uint32_t GetPrivateInputCount(uint32_t inIndex) const
    {
        return mInputCounts[inIndex] > N ? mInputCounts[inIndex] - N : 0u;
    }

    void Reconfigure(bool inHard) override
    {
        const uint64_t active = GetActiveModuleIndex();
        VisitAlternative(active, [&](auto& ioChild, uint32_t) { ioChild.Reconfigure(inHard); });
        Reset(inHard);
        this->mSetupChanged = true;
        if (inHard)
            this->MarkAllParamsChanged(true);
    }

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        for (dsp::SmootherSRL* smoother : {&mBypassFade, &mModuleFade, &mStartFade})
        {
            smoother->sampleRate = inSampleRate;
            smoother->samplesPerTick = 1;
            smoother->UpdateCoefficients();
        }
        mBypassFade.ResetTo(0.0f);
        mModuleFade.ResetTo(1.0f);
        mActiveIndex = RequestedType();
        mBlockSize = inBlockSize;
        dsp::AllocateBlockBuffers<5>(inBlockSize, mRampStorage, mRamps.data());
        mSteady = false;
    }

    void Reset(bool /*inHard*/) override
    {
        if (IsOn(kCrossfadeOnBypass) && VariantParam(kBypass).GetPlainValue() < 0.5f)
            mBypassFade.ResetTo(1.0f);
        else
            mBypassFade.ResetTo(0.0f);
        mModuleFade.ResetTo(1.0f);
        mActiveIndex = RequestedType();
        mRanLastBlock = false;
        mSteady = false;
    }

    bool PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/) override
    {
        if (VariantChanged(kFadeOnModuleChange) && !IsOn(kFadeOnModuleChange))
        {
            mModuleFade.ResetTo(1.0f);
            mActiveIndex = RequestedType();
        }
        const bool typeChanged = VariantChanged(kModuleType);
        const bool leavingBypass =
            VariantChanged(kBypass) && VariantParam(kBypass).GetPlainValue() < 0.5f;
        if (typeChanged || leavingBypass)
        {
            const uint64_t requested = RequestedType();
            const uint64_t old = mActiveIndex;
            if (typeChanged && requested != old)
            {
                if (IsOn(kFadeOnModuleChange))
                {
                    mModuleFade.SetTarget(0.0f);
                }
                else
                {
                    mActiveIndex = requested;
                    mModuleFade.SetTarget(1.0f);
                }
            }
            else if (requested == old && mModuleFade.target == 0.0f)
            {
                // Back to the type that is fading out: it fades in again from where it is.
                mModuleFade.SetTarget(1.0f);
            }
            // An alternative that ran in the last block and is still audible keeps its state:
            // clearing it mid-ramp would cut its output off with a click.
            const bool sounding = requested == old && mRanLastBlock && mModuleFade.current > 0.0f;
            if (!(this->mSetupChanged && requested == old) && !sounding)
                ClearForStart(requested);
            // The alternative still fading out after a bypass resumes too: it has not run since,
            // so its delay lines hold audio from before the bypass.
            if (leavingBypass && !mRanLastBlock && mActiveIndex != requested &&
                !this->mSetupChanged)
                ClearForStart(mActiveIndex);
        }
        if (IsOn(kCrossfadeOnBypass) && VariantChanged(kBypass))
        {
            mBypassFade.SetTarget(VariantParam(kBypass).GetPlainValue() <= 0.5f ? 1.0f : 0.0f);
        }
        else if (VariantChanged(kCrossfadeOnBypass) && !IsOn(kCrossfadeOnBypass))
        {
            mBypassFade.ResetTo(0.0f);
        }
        return true;
    }

    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        const uint32_t frames = ioContext.numFrames;
        mRanLastBlock = false;
        mSteady = false;
        if (ioContext.numInputs < mRequiredInputs || ioContext.outputs == nullptr ||
            ioContext.numOutputs < M || frames > mBlockSize)
        {
            // Nothing can run: the outputs carry silence rather than an older block.
            dsp::SilenceOutputs(ioContext);
            return false;
        }
        const bool bypassed = IsOn(kBypass);
        const bool ramping = mBypassFade.target != mBypassFade.current;
        // Neither bypassed nor crossfading: every path below comes to the active alternative.
        if (!bypassed && !ramping)
        {
            const bool result = RunActive(ioContext);
            mSteady = IsLeftSteady();
            return result;
        }
        const bool copy = IsOn(kCopyOnBypass);
        float* left = ioContext.outputs[0];
        float* right = ioContext.outputs[1];

        BlockGain gain = MakeBlockGain(mBypassFade, mRamps[0]);
        if (IsOn(kCrossfadeOnBypass) && ramping)
            RunActive(ioContext);
        if (copy && !(ramping && mMuteWhileCrossfading))
        {
            if (!bypassed && !ramping)
                return RunActive(ioContext);
            CrossfadeBlock(frames, left, ioContext.inputs[0], left, gain);
            CrossfadeBlock(frames, right, ioContext.inputs[1], right, gain);
            return true;
        }
        if (bypassed || ramping)
        {
            ApplyGainBlock(frames, left, right, gain);
            return true;
        }
        return RunActive(ioContext);
    }

    // The alternative that processes: follows "ModuleType" at once unless a type-change fade
    // holds the old one until it has faded out.
    uint64_t GetActiveModuleIndex()
    {
        const uint64_t requested = RequestedType();
        if (requested != mActiveIndex && !IsOn(kFadeOnModuleChange))
            mActiveIndex = requested;
        return mActiveIndex;
    }

    // The last block ran the active alternative alone (not bypassed, nothing fading, no start
    // ramp) and left it so, and neither a parameter of the variant nor the set-up changed since:
    // the next block, left to the protocol, would only run the alternative on its inputs.
    bool IsSteady() const
    {
        return mSteady && !this->mSetupChanged && !this->IsAnyOwnParamChanged();
    }

    // That block without the protocol around the variant (valid only while IsSteady()): the
    // active alternative runs by the protocol on its selection of ioContext's inputs, with the
    // outputs silenced when it refuses. The selection is kept from the last such block unless
    // inInputsChanged (any entry of ioContext's tables differs) or a general block came between.
    // inRun(alternative, context) runs the block and answers its result (dsp::RunModuleBlock,
    // or with accounting around it). ioContext itself is handed on, its input table, connection
    // table and input count pointed at the selection (they stay so): a copy made right after
    // those stores would wait on each of them.
    template <typename F>
    bool RunSteadyBlock(dsp::ModuleProcessContext& ioContext, bool inInputsChanged, F&& inRun)
    {
        bool result = false;
        mRanLastBlock = true;
        VisitAlternative(mActiveIndex,
                         [&](auto& ioChild, uint32_t inIndex)
                         {
                             if (inInputsChanged || !mSelectionKept)
                                 SelectInputs(ioContext, inIndex);
                             mSelectionKept = true;
                             ioContext.inputs = mSubInputs.data();
                             ioContext.inputConnected = mSubConnected.data();
                             ioContext.numInputs = mSelectionCount;
                             result = inRun(ioChild, ioContext);
                             if (!result)
                                 dsp::SilenceOutputs(ioContext);
                         });
        return result;
    }

    // Bypassed, and no crossfade running (or none configured).
    bool IsFullyBypassed()
    {
        if (VariantParam(kBypass).GetNormalized() <= 0.5f)
            return false;
        return VariantParam(kCrossfadeOnBypass).GetNormalized() <= 0.5f ||
               (mBypassFade.target == 0.0f && mBypassFade.current == 0.0f);
    }

    // Whether the alternatives that sleep on silence skip their silent blocks (the default) or
    // process them in full; either way they give the same output.
    void SetSilenceSkipAllowed(bool inAllowed)
    {
        this->ForEachChild(
            [&](auto& ioChild)
            {
                if constexpr (SleepsOnSilence<std::remove_cvref_t<decltype(ioChild)>>)
                    ioChild.GetSilenceSleep().SetSkipAllowed(inAllowed);
            });
    }
    // Silent blocks alternative inIndex skipped so far (0 for a type that never sleeps).
    uint64_t GetSkippedBlocks(uint64_t inIndex)
    {
        uint64_t skipped = 0;
        VisitAlternative(inIndex,
                         [&](auto& ioChild, uint32_t)
                         {
                             if constexpr (SleepsOnSilence<std::remove_cvref_t<decltype(ioChild)>>)
                                 skipped = ioChild.GetSilenceSleep().GetSkippedBlocks();
                         });
        return skipped;
    }

    const dsp::SmootherSRL& GetBypassFade() const { return mBypassFade; }
    const dsp::SmootherSRL& GetModuleFade() const { return mModuleFade; }

protected:
    ModuleParam& VariantParam(uint32_t inIndex) { return this->GetOwnParam(inIndex); }
    bool VariantChanged(uint32_t inIndex) const { return this->IsOwnParamChanged(inIndex); }
    bool IsOn(uint32_t inIndex) { return VariantParam(inIndex).GetPlainValue() > 0.5f; }

    uint64_t RequestedType()
    {
        const float plain = VariantParam(kModuleType).GetPlainValue();
        return plain >= 0.0f ? static_cast<uint64_t>(plain) : kNoAlternative;
    }

    // Calls inFunction(alternative, type index) for alternative inIndex; nothing for an index
    // outside the list. Answers whether one was called.
    template <typename F> bool VisitAlternative(uint64_t inIndex, F&& inFunction)
    {
        return VisitImpl(inIndex, inFunction, std::make_index_sequence<kNumAlternatives>{});
    }

    // While set, a bypass crossfade fades the alternative against silence even with
    // "CopyOnBypass" on (a settled bypass still copies).
    bool mMuteWhileCrossfading = false;

private:
    void Construct()
    {
        this->AddOwnParams(kVariantParams);
        mBypassFade.range = 1.0f;
        mModuleFade.range = 1.0f;
        mStartFade.range = 1.0f;
        mStartFade.ResetTo(1.0f);
        mBypassFade.ResetTo(0.0f);
        mModuleFade.ResetTo(0.0f);

        uint32_t next = N;
        uint32_t widest = 0;
        uint32_t index = 0;
        this->ForEachChild(
            [&](auto& inChild)
            {
                const int32_t declared = inChild.GetNumInputs();
                const uint32_t count = declared > 0 ? static_cast<uint32_t>(declared) : 0u;
                mInputCounts[index] = count;
                mPrivateStart[index] = next;
                if (count > N)
                    next += count - N;
                widest = std::max(widest, count);
                ++index;
            });
        mRequiredInputs = next;
        this->mNumInputs = static_cast<int32_t>(next);
        mSubInputs.assign(widest, nullptr);
        mSubConnected.assign(widest, nullptr);
    }

    // The shared inputs, then alternative inIndex's private block, into the selection; the
    // context holds every input the variant requires (ProcessBlock checked), so only a missing
    // connection table leaves the flags null.
    void SelectInputs(const dsp::ModuleProcessContext& inContext, uint32_t inIndex)
    {
        const uint32_t count = mInputCounts[inIndex];
        const uint32_t shared = std::min(count, N);
        mSelectionCount = count;
        float* const* inputs = inContext.inputs;
        const bool* const* connected = inContext.inputConnected;
        const uint32_t privateFrom = mPrivateStart[inIndex];
        float** subInputs = mSubInputs.data();
        const bool** subConnected = mSubConnected.data();
        // A few entries each: plain loops, where a library copy costs a call apiece; the flags'
        // null test once, not per entry.
        const uint32_t own = count - shared;
        for (uint32_t k = 0; k < shared; ++k)
            subInputs[k] = inputs[k];
        for (uint32_t k = 0; k < own; ++k)
            subInputs[shared + k] = inputs[privateFrom + k];
        if (connected != nullptr)
        {
            for (uint32_t k = 0; k < shared; ++k)
                subConnected[k] = connected[k];
            for (uint32_t k = 0; k < own; ++k)
                subConnected[shared + k] = connected[privateFrom + k];
        }
        else
        {
            for (uint32_t k = 0; k < count; ++k)
                subConnected[k] = nullptr;
        }
    }

    // After a block that ran the active alternative: nothing fades, starts or waits to switch.
    bool IsLeftSteady()
    {
        if (mActiveIndex >= kNumAlternatives || RequestedType() != mActiveIndex ||
            ((mPendingStarts >> mActiveIndex) & 1u) != 0 || mStartingIndex == mActiveIndex ||
            IsOn(kBypass) || mBypassFade.target != mBypassFade.current)
            return false;
        return !IsOn(kFadeOnModuleChange) ||
               (mModuleFade.target == mModuleFade.current && mModuleFade.current == 1.0f);
    }

    void ClearForStart(uint64_t inIndex)
    {
        if (VisitAlternative(inIndex, [](auto& ioChild, uint32_t) { ioChild.Reconfigure(false); }))
            mPendingStarts |= uint64_t{1} << inIndex;
    }

    template <typename F, std::size_t... I>
    bool VisitImpl(uint64_t inIndex, F& inFunction, std::index_sequence<I...>)
    {
        return ((inIndex == I
                     ? (inFunction(this->template GetChild<I>(), static_cast<uint32_t>(I)), true)
                     : false) ||
                ...);
    }

    // Runs the active alternative on its input selection, then the type-change fade. An
    // alternative that holds delayed audio and starts from a cleared state takes its input
    // through a 25 ms rising ramp of its own, so the first echo of a delay line that was just
    // emptied grows in instead of arriving as a step; its dry path gets the unramped input.
    // Any other alternative is faded by its output gain alone: ramping what it passes straight
    // through would square the fade (a dip of 1.2 dB in a pass-through crossfade, 0.0625
    // instead of 0.25 a quarter into a fade-in).
    bool RunActive(dsp::ModuleProcessContext& ioContext)
    {
        const uint32_t frames = ioContext.numFrames;
        // A gain that rests below 1 (a fade-out that ended, or one asked for when the gain was
        // already at 0) is applied too, so it can never leave the alternative at full level.
        const bool fading =
            IsOn(kFadeOnModuleChange) &&
            (mModuleFade.target != mModuleFade.current || mModuleFade.current != 1.0f);
        if (fading)
            mModuleFade.ProcessBlock(mRamps[1], frames);
        bool scaleInput = false;
        if (mActiveIndex < kNumAlternatives && (mPendingStarts >> mActiveIndex) & 1u)
        {
            // First block of an alternative that was cleared: its input ramp starts here, when
            // its output fades in as well (a type-change fade-in or a crossfade out of bypass);
            // an instant switch keeps the input as it is rather than dipping the dry signal.
            mPendingStarts &= ~(uint64_t{1} << mActiveIndex);
            const bool fadingIn = fading && mModuleFade.target == 1.0f;
            const bool crossfadingIn = mBypassFade.target == 1.0f && mBypassFade.current < 1.0f;
            if ((fadingIn || crossfadingIn) && kAlternativeDelaysAudio[mActiveIndex])
            {
                mStartingIndex = mActiveIndex;
                mStartFade.ResetTo(0.0f);
                mStartFade.SetTarget(1.0f);
            }
        }
        if (mStartingIndex == mActiveIndex)
        {
            if (mStartFade.current == mStartFade.target)
            {
                mStartingIndex = kNoAlternative;
            }
            else
            {
                mStartFade.ProcessBlock(mRamps[2], frames);
                scaleInput = true;
            }
        }
        const float* startRamp = mRamps[2];

        bool result = false;
        mRanLastBlock = true;
        // The selection below may carry the start ramp's inputs.
        mSelectionKept = false;
        const bool ran = VisitAlternative(
            mActiveIndex,
            [&](auto& ioChild, uint32_t inIndex)
            {
                const uint32_t count = mInputCounts[inIndex];
                const uint32_t shared = std::min(count, N);
                SelectInputs(ioContext, inIndex);
                const float* unramped[2] = {nullptr, nullptr};
                if (scaleInput)
                {
                    for (uint32_t c = 0; c < 2 && c < shared; ++c)
                    {
                        const float* in = mSubInputs[c];
                        float* scaled = mRamps[3 + c];
                        for (uint32_t i = 0; i < frames; ++i)
                            scaled[i] = in != nullptr ? in[i] * startRamp[i] : 0.0f;
                        unramped[c] = in;
                        mSubInputs[c] = scaled;
                    }
                }
                dsp::ModuleProcessContext sub = ioContext;
                sub.inputs = mSubInputs.data();
                sub.inputConnected = mSubConnected.data();
                sub.numInputs = count;
                if constexpr (TakesDryInputs<std::remove_cvref_t<decltype(ioChild)>>)
                {
                    if (scaleInput)
                        ioChild.SetDryInputs(unramped[0], unramped[1], startRamp);
                    result = dsp::RunModuleBlock(ioChild, sub);
                    ioChild.SetDryInputs(nullptr, nullptr, nullptr);
                }
                else
                {
                    result = dsp::RunModuleBlock(ioChild, sub);
                }
                if (!result)
                    dsp::SilenceOutputs(sub);
            });
        if (!ran)
            dsp::SilenceOutputs(ioContext);

        if (fading)
        {
            const float* ramp = mRamps[1];
            for (uint32_t c = 0; c < M; ++c)
            {
                float* out = ioContext.outputs[c];
                if (out == nullptr)
                    continue;
                for (uint32_t i = 0; i < frames; ++i)
                    out[i] *= ramp[i];
            }
            if (mModuleFade.target == mModuleFade.current && mModuleFade.current == 0.0f)
            {
                mActiveIndex = RequestedType();
                mModuleFade.SetTarget(1.0f);
            }
        }
        return result;
    }

    // What a steady block reads comes first, together: the variant's alternatives lie before
    // it, and the lines after it are not needed while nothing moves.
    uint64_t mActiveIndex = 0;
    bool mRanLastBlock = false;
    // See IsLeftSteady; set by a block that ran the active alternative straight.
    bool mSteady = false;
    // The selection holds the active alternative's plain inputs from the last steady block.
    bool mSelectionKept = false;
    // Entries in the selection (the input count of the alternative it was made for).
    uint32_t mSelectionCount = 0;
    std::vector<float*> mSubInputs;
    std::vector<const bool*> mSubConnected;
    std::array<uint32_t, kNumAlternatives> mInputCounts{};

    dsp::SmootherSRL mBypassFade{kBypassFadeTime};
    dsp::SmootherSRL mModuleFade{kModuleFadeTime};
    dsp::SmootherSRL mStartFade{kModuleFadeTime};
    uint32_t mBlockSize = 0;
    dsp::PageBlockStorage mRampStorage; // out of memory until a block writes it
    // Bypass ramp, type-change ramp, start ramp, the started alternative's input pair.
    std::array<float*, 5> mRamps{};
    // Alternatives cleared for a start that have not run yet (one bit each), and the one whose
    // input ramp is rising.
    uint64_t mPendingStarts = 0;
    uint64_t mStartingIndex = kNoAlternative;

    std::array<uint32_t, kNumAlternatives> mPrivateStart{};
    uint32_t mRequiredInputs = N;
};
} // namespace Talvesk::engine
