#pragma once
// Polyphonic modulation matrix: NS sources to ND destinations with one amount and one on/off
// switch per (source, destination) pair, evaluated per voice and once globally at control rate
// (one value per buffer).
//
// Why it is built this way: a destination is recomputed only when something it depends on
// changed (one of its amounts or switches, a source routed to it, the block length), so a
// block usually costs a handful of seven-term sums. Each pair's effective amount is 0 unless the
// pair is switched on, so evaluation never tests the switches. Every destination has a modulated
// flag, set exactly when some source routes there; consuming modules are wired to it beside the
// buffer (ModuleProcessContext::inputConnected) to tell a connected modulation input from an
// idle one.
//
// Pair (s, d) has the index d * NS + s. Parameters: NS * ND amounts (normalised through the
// amount mapping), then NS * ND switches. Nothing allocates after the first SetProcessingSetup.
#include "basictools/math/mapping/ValueMapping.h"
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>

namespace Talvesk::engine
{
// Sources that global evaluation always reads from their global buffer, never from the
// reference voice.
struct ModulationPolicy
{
    static constexpr uint32_t kGlobalOnlySources = 1u << 3;
};

// What the buffer accessors answer: bufferLength values at data (null for a bad index). A
// destination also gives its modulated flag, which stays at the same address for the matrix's
// lifetime.
struct ModulationBuffer
{
    uint32_t length = 0;
    float* data = nullptr;
    const bool* connected = nullptr;
};

template <uint32_t NS, uint32_t ND, typename Policy> class ModulationsBase : public dsp::Module
{
    static_assert(NS >= 1 && NS <= 32, "sources are a 32-bit mask");
    static_assert(ND >= 1 && ND <= 64, "destinations are a 64-bit mask");

public:
    static constexpr uint32_t kNumSources = NS;
    static constexpr uint32_t kNumDestinations = ND;
    static constexpr uint32_t kNumPairs = NS * ND;
    static constexpr uint32_t kParameterCount = 2 * kNumPairs;
    static constexpr uint64_t kAllDestinations = ND == 64 ? ~0ull : ((1ull << ND) - 1ull);

    ModulationsBase(uint32_t inAlwaysDirtySources,
                    const MappingTools::ValueMapping& inAmountMapping, std::string inName)
        : dsp::Module(std::move(inName), 0, 0), mDirtySources(inAlwaysDirtySources),
          mAlwaysDirtySources(inAlwaysDirtySources), mAmountMapping(inAmountMapping)
    {
        mActivatedMask.fill(kAllDestinations);
        mRoutedMask.fill(0);
        mAmounts.fill(0.0f);
        mEffectiveAmounts.fill(0.0f);
    }
    ~ModulationsBase() override = default;
    // Buffers and pointer tables point into the object itself.
    ModulationsBase(const ModulationsBase&) = delete;
    ModulationsBase& operator=(const ModulationsBase&) = delete;

    // 0..NS*ND-1 amounts, NS*ND..2*NS*ND-1 switches (on above 0.5); other indices are ignored.
    bool SetParamNormalized(uint32_t inIndex, float inValue) override
    {
        if (inIndex < kNumPairs)
            SetAmount(inIndex, mAmountMapping.ToValue(inValue));
        else if (inIndex < kParameterCount)
            SetActivated(inIndex - kNumPairs, inValue > 0.5f);
        return true;
    }
    // Plain values: amounts in -1..1, switches on above 0.5. The container routes plain values
    // of its children through this.
    bool SetParamValue(uint32_t inIndex, float inValue)
    {
        if (inIndex < kNumPairs)
            SetAmount(inIndex, std::clamp(inValue, -1.0f, 1.0f));
        else if (inIndex < kParameterCount)
            SetActivated(inIndex - kNumPairs, inValue > 0.5f);
        return true;
    }
    float GetParamNormalized(uint32_t inIndex) override
    {
        if (inIndex < kNumPairs)
            return mAmountMapping.ToNormalized(mAmounts[inIndex]);
        if (inIndex < kParameterCount)
            return IsActivated(inIndex - kNumPairs) ? 1.0f : 0.0f;
        return 0.0f;
    }
    // "<name>_Dst<d+1>_Src<s+1>_Amount" and "..._Activated".
    void GetParameterName(uint32_t inIndex, dsp::ParamNameBuffer& outBuffer) override
    {
        if (!mName.empty())
        {
            outBuffer.Append(mName);
            outBuffer.Append("_");
        }
        const uint32_t pair = inIndex < kNumPairs ? inIndex : inIndex - kNumPairs;
        AppendDestinationName(pair / NS, outBuffer);
        outBuffer.Append("_");
        AppendSourceName(pair % NS, outBuffer);
        if (inIndex < kNumPairs)
            outBuffer.Append("_Amount");
        else if (inIndex < kParameterCount)
            outBuffer.Append("_Activated");
    }
    void Reset(bool /*inHard*/) override {}
    bool PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/) override { return true; }
    void MarkAllParamsChanged(bool /*inChanged*/) override {}

    // Once per engine block: refresh the modulated flags of changed destinations, then evaluate
    // what depends on a change.
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        uint64_t mask = mDirtyDestinations;
        if (mDirtyDestinations != 0)
            UpdateModulatedMarkers(mDirtyDestinations);
        for (uint32_t sources = mDirtySources; sources != 0; sources &= sources - 1u)
            mask |= mRoutedMask[std::countr_zero(sources)];
        OnSourcesEvaluated(mDirtySources);
        mDirtySources = mAlwaysDirtySources;
        mDirtyDestinations = 0;
        if (ioContext.numFrames != mLastBlockLength)
            mask = kAllDestinations;
        EvaluateDestinations(mask, ioContext.numFrames);
        mLastBlockLength = ioContext.numFrames;
        return true;
    }

    virtual bool IsDestinationModulated(uint32_t inDestination) const = 0;
    virtual void OnSourcesEvaluated(uint32_t /*inSourceMask*/) {}
    virtual void AppendSourceName(uint32_t inSource, dsp::ParamNameBuffer& outBuffer)
    {
        outBuffer.Append("Src");
        outBuffer.AppendNumber(inSource + 1u);
    }
    virtual void AppendDestinationName(uint32_t inDestination, dsp::ParamNameBuffer& outBuffer)
    {
        outBuffer.Append("Dst");
        outBuffer.AppendNumber(inDestination + 1u);
    }
    virtual void EvaluateDestinations(uint64_t inDestinationMask, uint32_t inNumFrames) = 0;
    virtual void UpdateModulatedMarkers(uint64_t inDestinationMask) = 0;

    // Switches pair inPair on or off; its amount is kept either way.
    void SetActivated(uint32_t inPair, bool inOn)
    {
        if (inPair >= kNumPairs || IsActivated(inPair) == inOn)
            return;
        const uint32_t d = inPair / NS;
        const uint32_t s = inPair % NS;
        if (inOn)
            mActivatedMask[s] |= 1ull << d;
        else
            mActivatedMask[s] &= ~(1ull << d);
        mEffectiveAmounts[inPair] = inOn ? mAmounts[inPair] : 0.0f;
        UpdateRouting(s, d);
        mDirtyDestinations |= 1ull << d;
    }
    bool IsActivated(uint32_t inPair) const
    {
        return inPair < kNumPairs && ((mActivatedMask[inPair % NS] >> (inPair / NS)) & 1u) != 0;
    }

    // Owners OR in the sources whose values they rewrote.
    void AddDirtySources(uint32_t inSourceMask) { mDirtySources |= inSourceMask; }
    uint32_t GetDirtySources() const { return mDirtySources; }
    uint64_t GetDirtyDestinations() const { return mDirtyDestinations; }
    uint64_t GetRoutedMask(uint32_t inSource) const
    {
        return inSource < NS ? mRoutedMask[inSource] : 0;
    }
    // Destinations that at least one source routes to.
    uint64_t GetRoutedDestinations() const
    {
        uint64_t routed = 0;
        for (const uint64_t mask : mRoutedMask)
            routed |= mask;
        return routed;
    }
    // Whether a round of inFrames (a block's source updates and ProcessBlock) would leave
    // everything as it is: nothing routed, nothing dirty beyond the sources that always are,
    // and the last round of the same length.
    bool IsRoundAtRest(uint32_t inFrames) const
    {
        return mDirtySources == mAlwaysDirtySources && mDirtyDestinations == 0 &&
               mLastBlockLength == inFrames && !this->IsSetupChanged() &&
               GetRoutedDestinations() == 0;
    }
    float GetAmount(uint32_t inPair) const { return inPair < kNumPairs ? mAmounts[inPair] : 0.0f; }
    float GetEffectiveAmount(uint32_t inPair) const
    {
        return inPair < kNumPairs ? mEffectiveAmounts[inPair] : 0.0f;
    }
    uint32_t GetLastBlockLength() const { return mLastBlockLength; }
    const MappingTools::ValueMapping& GetAmountMapping() const { return mAmountMapping; }

protected:
    void SetAmount(uint32_t inPair, float inAmount)
    {
        if (inAmount == mAmounts[inPair])
            return;
        const uint32_t d = inPair / NS;
        const uint32_t s = inPair % NS;
        mAmounts[inPair] = inAmount;
        mEffectiveAmounts[inPair] = ((mActivatedMask[s] >> d) & 1u) != 0 ? inAmount : 0.0f;
        UpdateRouting(s, d);
        mDirtyDestinations |= 1ull << d;
    }
    void UpdateRouting(uint32_t inSource, uint32_t inDestination)
    {
        const uint64_t bit = 1ull << inDestination;
        if (mEffectiveAmounts[inDestination * NS + inSource] != 0.0f)
            mRoutedMask[inSource] |= bit;
        else
            mRoutedMask[inSource] &= ~bit;
    }

    uint32_t mLastBlockLength = 0;
    uint32_t mDirtySources = 0;
    uint32_t mAlwaysDirtySources = 0;
    uint64_t mDirtyDestinations = 0;
    std::array<uint64_t, NS> mActivatedMask{};
    std::array<uint64_t, NS> mRoutedMask{};
    MappingTools::ValueMapping mAmountMapping;
    std::array<float, kNumPairs> mAmounts{};
    std::array<float, kNumPairs> mEffectiveAmounts{};
};

// The per-voice and global buffers and the evaluation. The fourth argument is reserved and has
// no effect.
template <uint32_t NS, uint32_t ND, uint32_t NV, uint32_t Reserved, typename Policy>
class PolyModulations : public ModulationsBase<NS, ND, Policy>
{
    static_assert(NV >= 1 && NV <= 32, "voices are a 32-bit mask");
    using Base = ModulationsBase<NS, ND, Policy>;

public:
    static constexpr uint32_t kNumVoices = NV;
    using Base::kAllDestinations;

    PolyModulations(uint32_t inAlwaysDirtySources,
                    const MappingTools::ValueMapping& inAmountMapping, std::string inName)
        : Base(inAlwaysDirtySources, inAmountMapping, std::move(inName))
    {
        mGlobalEvalSources.fill(nullptr);
        mGlobalSourcePtrs.fill(nullptr);
        for (auto& voice : mVoiceSourcePtrs)
            voice.fill(nullptr);
    }
    ~PolyModulations() override = default;

    // Sample rate and block size are not used: buffers hold one value. The first call allocates
    // (not while processing); every call refreshes all modulated flags and values.
    void SetProcessingSetup(float /*inSampleRate*/, uint32_t /*inBlockSize*/) override
    {
        if (mBufferLength != 1)
        {
            const uint32_t old = mBufferLength;
            mBufferLength = 1;
            ResizeBuffers(old, 1);
            for (uint32_t s = 0; s < NS; ++s)
            {
                mGlobalSourcePtrs[s] = GlobalSource(s);
                mGlobalEvalSources[s] = SelectGlobalEvaluationSource(s);
                for (uint32_t v = 0; v < NV; ++v)
                    mVoiceSourcePtrs[v][s] =
                        IsSourceGlobal(s) ? GlobalSource(s) : VoiceSource(v, s);
            }
        }
        UpdateModulatedMarkers(kAllDestinations);
        EvaluateDestinations(kAllDestinations, this->mLastBlockLength);
    }

    bool IsDestinationModulated(uint32_t inDestination) const override
    {
        if (inDestination >= ND || mGlobalDestinationStore.empty())
            return false;
        return mModulated[inDestination];
    }

    void EvaluateDestinations(uint64_t inDestinationMask, uint32_t inNumFrames) override
    {
        if (inDestinationMask == 0 || mBufferLength == 0)
            return;
        const uint64_t voiceMask = inDestinationMask & ~mGlobalDestinations;
        for (uint32_t voices = mActiveVoices; voices != 0; voices &= voices - 1u)
            EvaluateVoice(static_cast<uint32_t>(std::countr_zero(voices)), voiceMask, inNumFrames);
        EvaluateGlobal(mGlobalEvalSources.data(), mGlobalSourcePtrs.data(),
                       inDestinationMask & mGlobalDestinations, inNumFrames);
    }

    void UpdateModulatedMarkers(uint64_t inDestinationMask) override
    {
        if (mBufferLength == 0)
            return;
        const uint64_t routed = this->GetRoutedDestinations();
        for (uint64_t mask = inDestinationMask & kAllDestinations; mask != 0; mask &= mask - 1u)
        {
            const uint32_t d = static_cast<uint32_t>(std::countr_zero(mask));
            mModulated[d] = ((routed >> d) & 1u) != 0;
        }
    }

    virtual ModulationBuffer GetVoiceSourceBuffer(uint32_t inVoice, uint32_t inSource)
    {
        if (inVoice >= NV || inSource >= NS || mBufferLength == 0)
            return {};
        return {mBufferLength, VoiceSource(inVoice, inSource)};
    }
    virtual ModulationBuffer GetGlobalSourceBuffer(uint32_t inSource)
    {
        if (inSource >= NS || mBufferLength == 0)
            return {};
        return {mBufferLength, GlobalSource(inSource)};
    }
    virtual ModulationBuffer GetVoiceDestinationBuffer(uint32_t inVoice, uint32_t inDestination)
    {
        if (inVoice >= NV || inDestination >= ND || mBufferLength == 0)
            return {};
        return {mBufferLength, VoiceDestination(inVoice, inDestination),
                &mModulated[inDestination]};
    }
    virtual ModulationBuffer GetGlobalDestinationBuffer(uint32_t inDestination)
    {
        if (inDestination >= ND || mBufferLength == 0)
            return {};
        return {mBufferLength, GlobalDestination(inDestination), &mModulated[inDestination]};
    }

    // Not while processing: four zeroed buffers for inNewLength values each.
    virtual void ResizeBuffers(uint32_t /*inOldLength*/, uint32_t inNewLength)
    {
        const size_t n = inNewLength;
        mGlobalSourceStore.assign(NS * n, 0.0f);
        mGlobalDestinationStore.assign(ND * n, 0.0f);
        mVoiceSourceStore.assign(static_cast<size_t>(NV) * NS * n, 0.0f);
        mVoiceDestinationStore.assign(static_cast<size_t>(NV) * ND * n, 0.0f);
    }

    // Destination value = sum over the sources of effective amount x first source value, in the
    // order ((a1 x1 + a0 x0) + a2 x2) + ... in single precision; neither clamped nor shaped.
    virtual void EvaluateVoice(uint32_t inVoice, uint64_t inDestinationMask,
                               uint32_t /*inNumFrames*/)
    {
        if (inVoice >= NV || mBufferLength == 0)
            return;
        float values[NS];
        for (uint32_t s = 0; s < NS; ++s)
            values[s] = mVoiceSourcePtrs[inVoice][s][0];
        for (uint64_t mask = inDestinationMask & kAllDestinations; mask != 0; mask &= mask - 1u)
        {
            const uint32_t d = static_cast<uint32_t>(std::countr_zero(mask));
            VoiceDestination(inVoice, d)[0] = WeightedSum(d, values);
        }
    }
    // Reads inSources (the global evaluation sources); inGlobalSources is there for policies that
    // need the global buffers themselves.
    virtual void EvaluateGlobal(float* const* inSources, float* const* /*inGlobalSources*/,
                                uint64_t inDestinationMask, uint32_t /*inNumFrames*/)
    {
        if (mBufferLength == 0)
            return;
        float values[NS];
        for (uint32_t s = 0; s < NS; ++s)
            values[s] = inSources[s][0];
        for (uint64_t mask = inDestinationMask & kAllDestinations; mask != 0; mask &= mask - 1u)
        {
            const uint32_t d = static_cast<uint32_t>(std::countr_zero(mask));
            GlobalDestination(d)[0] = WeightedSum(d, values);
        }
    }

    // The voice whose per-voice sources drive the global destinations (-1 none).
    void SetReferenceVoice(int32_t inVoice)
    {
        if (inVoice == mReferenceVoice || inVoice < -1 || inVoice >= static_cast<int32_t>(NV))
            return;
        mReferenceVoice = inVoice;
        if (mBufferLength == 0)
            return;
        for (uint32_t s = 0; s < NS; ++s)
            mGlobalEvalSources[s] = SelectGlobalEvaluationSource(s);
        EvaluateGlobal(mGlobalEvalSources.data(), mGlobalSourcePtrs.data(), mGlobalDestinations,
                       this->mLastBlockLength);
    }
    // Makes source inSource shared by all voices (one global buffer) or per voice.
    void SetSourceGlobal(uint32_t inSource, bool inOn)
    {
        if (inSource >= NS || IsSourceGlobal(inSource) == inOn)
            return;
        if (inOn)
            mGlobalSources |= 1u << inSource;
        else
            mGlobalSources &= ~(1u << inSource);
        if (mBufferLength != 0)
        {
            for (uint32_t v = 0; v < NV; ++v)
                mVoiceSourcePtrs[v][inSource] =
                    inOn ? GlobalSource(inSource) : VoiceSource(v, inSource);
            mGlobalEvalSources[inSource] = SelectGlobalEvaluationSource(inSource);
            std::fill(GlobalSource(inSource), GlobalSource(inSource) + mBufferLength, 0.0f);
        }
        this->mDirtySources |= 1u << inSource;
    }
    // A voice entering evaluation is evaluated at once; a voice leaving it has its per-voice
    // source and destination values cleared (modulated flags stay).
    void SetVoiceActive(uint32_t inVoice, bool inOn)
    {
        if (inVoice >= NV || (((mActiveVoices >> inVoice) & 1u) != 0) == inOn)
            return;
        if (inOn)
            mActiveVoices |= 1u << inVoice;
        else
            mActiveVoices &= ~(1u << inVoice);
        if (mBufferLength == 0)
            return;
        if (inOn)
        {
            EvaluateVoice(inVoice, kAllDestinations, this->mLastBlockLength);
            return;
        }
        for (uint32_t s = 0; s < NS; ++s)
            if (!IsSourceGlobal(s))
                std::fill(VoiceSource(inVoice, s), VoiceSource(inVoice, s) + mBufferLength, 0.0f);
        // The global destinations read the reference voice's sources just cleared: have them
        // re-evaluated at the next block, as a full evaluation would.
        if (static_cast<int32_t>(inVoice) == mReferenceVoice)
            this->mDirtySources |= ~mGlobalSources & ((NS == 32) ? ~0u : ((1u << NS) - 1u));
        for (uint32_t d = 0; d < ND; ++d)
            if (((mGlobalDestinations >> d) & 1u) == 0)
                std::fill(VoiceDestination(inVoice, d),
                          VoiceDestination(inVoice, d) + mBufferLength, 0.0f);
    }
    // Evaluates what source inSource feeds at once, without waiting for the next block. Runs on
    // the audio thread: a source index of NS or more is ignored and counted (TakeBadSources).
    void UpdateSourceNow(uint32_t inSource)
    {
        if (inSource >= NS)
        {
            ++mBadSourceUpdates;
            return;
        }
        const uint32_t bit = 1u << inSource;
        if ((this->mDirtySources & bit) == 0 && this->mLastBlockLength == 1)
            return;
        this->mDirtySources &= ~bit;
        this->OnSourcesEvaluated(bit);
        EvaluateDestinations(this->mRoutedMask[inSource], 1);
    }

    // Destinations evaluated once for all voices. Bits that flip are marked dirty.
    void SetGlobalDestinations(uint64_t inMask)
    {
        inMask &= kAllDestinations;
        this->mDirtyDestinations |= inMask ^ mGlobalDestinations;
        mGlobalDestinations = inMask;
    }
    uint64_t GetGlobalDestinations() const { return mGlobalDestinations; }
    uint32_t GetGlobalSources() const { return mGlobalSources; }
    bool IsSourceGlobal(uint32_t inSource) const
    {
        return inSource < NS && ((mGlobalSources >> inSource) & 1u) != 0;
    }
    // Updates of a source that does not exist since the last call; the count restarts at 0.
    uint64_t TakeBadSources() { return std::exchange(mBadSourceUpdates, 0); }
    uint32_t GetActiveVoices() const { return mActiveVoices; }
    int32_t GetReferenceVoice() const { return mReferenceVoice; }
    uint32_t GetBufferLength() const { return mBufferLength; }
    // The source values global evaluation reads for source inSource.
    const float* GetGlobalEvaluationSource(uint32_t inSource) const
    {
        return inSource < NS ? mGlobalEvalSources[inSource] : nullptr;
    }
    // The buffer voice inVoice reads for source inSource (its own or the global one).
    const float* GetVoiceSourcePointer(uint32_t inVoice, uint32_t inSource) const
    {
        return (inVoice < NV && inSource < NS) ? mVoiceSourcePtrs[inVoice][inSource] : nullptr;
    }

protected:
    float* SelectGlobalEvaluationSource(uint32_t inSource)
    {
        const bool globalOnly = ((Policy::kGlobalOnlySources >> inSource) & 1u) != 0;
        if (!IsSourceGlobal(inSource) && !globalOnly && mReferenceVoice != -1)
            return VoiceSource(static_cast<uint32_t>(mReferenceVoice), inSource);
        return GlobalSource(inSource);
    }

    float WeightedSum(uint32_t inDestination, const float* inValues) const
    {
        const float* amounts = &this->mEffectiveAmounts[inDestination * NS];
        if constexpr (NS == 1)
        {
            return amounts[0] * inValues[0];
        }
        else
        {
            float sum = amounts[1] * inValues[1] + amounts[0] * inValues[0];
            for (uint32_t s = 2; s < NS; ++s)
                sum += amounts[s] * inValues[s];
            return sum;
        }
    }

    float* GlobalSource(uint32_t inSource)
    {
        return mGlobalSourceStore.data() + static_cast<size_t>(inSource) * mBufferLength;
    }
    float* VoiceSource(uint32_t inVoice, uint32_t inSource)
    {
        return mVoiceSourceStore.data() +
               (static_cast<size_t>(inVoice) * NS + inSource) * mBufferLength;
    }
    float* GlobalDestination(uint32_t inDestination)
    {
        return mGlobalDestinationStore.data() + static_cast<size_t>(inDestination) * mBufferLength;
    }
    const float* GlobalDestination(uint32_t inDestination) const
    {
        return mGlobalDestinationStore.data() + static_cast<size_t>(inDestination) * mBufferLength;
    }
    float* VoiceDestination(uint32_t inVoice, uint32_t inDestination)
    {
        return mVoiceDestinationStore.data() +
               (static_cast<size_t>(inVoice) * ND + inDestination) * mBufferLength;
    }

    uint32_t mBufferLength = 0;
    uint64_t mBadSourceUpdates = 0;
    uint32_t mGlobalSources = 0;
    uint64_t mGlobalDestinations = 0;
    uint32_t mActiveVoices = 0;
    int32_t mReferenceVoice = -1;
    dsp::AlignedFloatVector mGlobalSourceStore;
    dsp::AlignedFloatVector mGlobalDestinationStore;
    dsp::AlignedFloatVector mVoiceSourceStore;
    dsp::AlignedFloatVector mVoiceDestinationStore;
    std::array<float*, NS> mGlobalEvalSources{};
    std::array<float*, NS> mGlobalSourcePtrs{};
    std::array<std::array<float*, NS>, NV> mVoiceSourcePtrs{};
    std::array<bool, ND> mModulated{};
};

// The instrument's matrix: 7 sources, 40 destinations, 16 voices.
class ModulationsManager : public PolyModulations<7, 40, 16, 0, ModulationPolicy>
{
public:
    using PolyModulations::PolyModulations;
    ~ModulationsManager() override;
};
} // namespace Talvesk::engine
