#pragma once
// One module type made polyphonic: V instances held by value, one per voice, that show their
// parameters once (a value set on the cloner reaches every voice) and each run on their own
// slice of the channel tables. Chosen parameters get slightly different values per voice
// (dispersion, the voice-to-voice spread of an analogue polysynth): each dispersion entry names
// a parameter of the module and a table of per-voice offsets, and a "DispersionSeed" parameter
// per entry writes that table into the voices again.
//
// With P = 1 the cloner also has a mono mode: with the polyphonic switch off, voice 0 alone runs
// on an extra, (V + 1)-th channel slice, for a generator the voices share.
//
// Parameter indices: 0 .. M - 1 mirror the module's parameters, M .. M + N - 1 are the seeds.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/engine/ModuleContainer.h"
#include "processorsdk/tools/engine/TableDisperser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Talvesk::engine
{
struct DispersionEntry
{
    uint32_t target = 0; // parameter index of the cloned module
    std::unique_ptr<TableDisperser> disperser;
};

inline constexpr uint32_t kDispersionSeedCount = 100;

// Every field of the two records, floats by their bits (a slice carries the very values).
inline bool SameRecordFields(const dsp::ModuleProcessContext& inA,
                             const dsp::ModuleProcessContext& inB)
{
#if defined(__SSE2__)
    // The record's bytes as seven loads a side, without a branch per field: its two padding
    // runs (after the transport flag, after the last spare field) are masked off.
    using Record = dsp::ModuleProcessContext;
    static_assert(sizeof(Record) == 104 && offsetof(Record, isPlaying) == 76 &&
                  offsetof(Record, offline) == 80 && offsetof(Record, reserved1) == 88 &&
                  offsetof(Record, inputConnected) == 96);
    const auto* a = reinterpret_cast<const __m128i*>(&inA);
    const auto* b = reinterpret_cast<const __m128i*>(&inB);
    const auto differ = [&](int inChunk)
    { return _mm_xor_si128(_mm_loadu_si128(a + inChunk), _mm_loadu_si128(b + inChunk)); };
    const __m128i flagMask = _mm_set_epi32(0x000000ff, -1, -1, -1);
    const __m128i spareMask = _mm_set_epi32(0, -1, -1, -1);
    __m128i any =
        _mm_or_si128(_mm_or_si128(differ(0), differ(1)), _mm_or_si128(differ(2), differ(3)));
    any = _mm_or_si128(any, _mm_and_si128(differ(4), flagMask));
    any = _mm_or_si128(any, _mm_and_si128(differ(5), spareMask));
    any = _mm_or_si128(any, _mm_xor_si128(_mm_loadl_epi64(a + 6), _mm_loadl_epi64(b + 6)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xffff;
#else
    return inA.inputs == inB.inputs && inA.outputs == inB.outputs &&
           inA.inputConnected == inB.inputConnected && inA.numFrames == inB.numFrames &&
           inA.numInputs == inB.numInputs && inA.numOutputs == inB.numOutputs &&
           inA.auxInputs == inB.auxInputs && inA.feedbacks == inB.feedbacks &&
           inA.midiIn == inB.midiIn && inA.midiOut == inB.midiOut &&
           inA.numAuxInputs == inB.numAuxInputs && inA.numFeedbacks == inB.numFeedbacks &&
           std::bit_cast<uint32_t>(inA.tempo) == std::bit_cast<uint32_t>(inB.tempo) &&
           std::bit_cast<uint32_t>(inA.songPosition) == std::bit_cast<uint32_t>(inB.songPosition) &&
           inA.isPlaying == inB.isPlaying && inA.offline == inB.offline &&
           inA.reserved0 == inB.reserved0 &&
           std::bit_cast<uint32_t>(inA.reserved1) == std::bit_cast<uint32_t>(inB.reserved1);
#endif
}

template <typename T, uint32_t V, uint32_t P, uint32_t N> class ModuleCloner final : public dsp::Module
{
    static_assert(V >= 1);
    static_assert(P == 0 || P == 1, "P is 1 for a cloner with a mono mode, else 0");

public:
    static constexpr uint32_t kNumVoices = V;
    static constexpr uint32_t kNumSlices = V + P;
    static constexpr uint32_t kModuleParameterCount = dsp::kModuleParameterCount<T>;
    static constexpr uint32_t kNumDispersions = N;
    static constexpr uint32_t kParameterCount = kModuleParameterCount + N;

    using Voice = T;
    using DispersionEntries = std::array<DispersionEntry, N>;

    // Every voice is built from inVoiceArgs (for example its module name).
    template <typename... VoiceArgs>
    explicit ModuleCloner(std::string inName = {}, DispersionEntries inEntries = {},
                          const VoiceArgs&... inVoiceArgs)
        : dsp::Module(std::move(inName), 0, 0),
          mVoices(MakeVoices(std::make_index_sequence<V>{}, inVoiceArgs...)),
          mDispersions(std::move(inEntries))
    {
        T& first = mVoices[0];
        mNumInputs = static_cast<int32_t>(kNumSlices) * first.GetNumInputs();
        mNumOutputs = static_cast<int32_t>(kNumSlices) * first.GetNumOutputs();
        mSetupChanged = true;
        const uint32_t m = first.GetNumParams();
        mParams.reserve(m + N);
        for (uint32_t i = 0; i < m; ++i)
            mParams.push_back(first.GetParam(i));
        for (uint32_t k = 1; k <= N; ++k)
            mParams.emplace_back("DispersionSeed" + std::to_string(k), kDispersionSeedCount, 0.0f,
                                 1.0f);
        mChanged.assign(mParams.size(), 0);
        mAnyChanged = false;
        mNumModuleParams = m;
        for (DispersionEntry& entry : mDispersions)
        {
            if (entry.disperser != nullptr && entry.disperser->values.empty())
                entry.disperser->values.push_back(0.0f);
        }
        for (uint32_t k = 0; k < N; ++k)
            WriteDispersion(k);
        // A voice with a random source draws its seed when built; the copies draw theirs here, in
        // voice order, so every voice gets the seed it would have had built on its own.
        if constexpr (kCopiesVoices && requires(T& ioVoice) { ioVoice.SetRandomSeed(0u); })
        {
            for (uint32_t v = 1; v < V; ++v)
                mVoices[v].SetRandomSeed(dsp::DrawRandomSeed());
        }
    }

    ~ModuleCloner() override = default;
    ModuleCloner(const ModuleCloner&) = delete;
    ModuleCloner& operator=(const ModuleCloner&) = delete;

    void Initialize(float inSampleRate, uint32_t inBlockSize) override
    {
        for (T& voice : mVoices)
            voice.Initialize(inSampleRate, inBlockSize);
        SetProcessingSetup(inSampleRate, inBlockSize);
        Reset(true);
        mSetupChanged = true;
        MarkAllParamsChanged(true);
    }

    void Flush() override
    {
        for (T& voice : mVoices)
            voice.Flush();
    }

    void Reconfigure(bool inHard) override
    {
        for (T& voice : mVoices)
            voice.Reconfigure(inHard);
        Reset(inHard);
        mSetupChanged = true;
        if (inHard)
            MarkAllParamsChanged(true);
    }

    bool SetParamNormalized(uint32_t inIndex, float inValue) override
    {
        if (inIndex >= mParams.size())
            return false;
        if (inIndex < mNumModuleParams)
        {
            for (T& voice : mVoices)
                voice.T::SetParamNormalized(inIndex, inValue);
        }
        dsp::ModuleParam& param = mParams[inIndex];
        const bool changed = mChanged[inIndex] != 0 || param.DiffersFromNormalized(inValue);
        mChanged[inIndex] = changed ? 1 : 0;
        mAnyChanged = mAnyChanged || changed;
        if (inIndex >= mNumModuleParams && changed)
            Disperse(inIndex - mNumModuleParams, SeedOf(param.NormalizedToPlain(inValue)));
        param.SetNormalized(inValue);
        return true;
    }

    // Plain values, as the container passes them.
    bool SetParamValue(uint32_t inIndex, float inValue)
    {
        if (inIndex >= mParams.size())
            return false;
        if (inIndex < mNumModuleParams)
        {
            for (T& voice : mVoices)
                voice.T::SetParamValue(inIndex, inValue);
        }
        dsp::ModuleParam& param = mParams[inIndex];
        const bool changed = mChanged[inIndex] != 0 || param.DiffersFromPlain(inValue);
        mChanged[inIndex] = changed ? 1 : 0;
        mAnyChanged = mAnyChanged || changed;
        if (inIndex >= mNumModuleParams && changed)
            Disperse(inIndex - mNumModuleParams, SeedOf(inValue));
        param.SetPlain(inValue);
        return true;
    }

    float GetParamNormalized(uint32_t inIndex) override
    {
        return inIndex < mParams.size() ? mParams[inIndex].GetNormalized() : 0.0f;
    }

    void GetParameterName(uint32_t inIndex, dsp::ParamNameBuffer& outBuffer) override
    {
        if (inIndex < mNumModuleParams)
            dsp::AppendPrefixedChildParamName(mName, mVoices[0], inIndex, outBuffer);
        else if (inIndex < mParams.size())
            dsp::AppendPrefixedName(mName, mParams[inIndex].GetName(), outBuffer);
    }

    void SetProcessingSetup(float, uint32_t) override {}
    void Reset(bool) override {}
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }

    void MarkAllParamsChanged(bool inChanged) override
    {
        // Every block ends by clearing the marks; most blocks have none to clear.
        if (!inChanged && !mAnyChanged)
            return;
        std::fill(mChanged.begin(), mChanged.end(), static_cast<uint8_t>(inChanged));
        mAnyChanged = inChanged;
    }

    // Every voice on its own slice (P = 1 with the switch off: voice 0 on the mono slice), each
    // by the module protocol and side by side where the module type supports it. A context
    // whose channel counts do not match the slice layout runs nothing.
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        if (P == 1 && !polyphonic)
            return RunMono(ioContext);
        if (!CountsMatch(ioContext, kNumSlices))
            return false;
        std::array<uint32_t, V> all{};
        for (uint32_t v = 0; v < V; ++v)
            all[v] = v;
        return RunVoices(ioContext, all);
    }

    // The cloner's whole block for the listed voices only: each listed voice on its own slice
    // as ProcessBlock runs it, then the cloner's own flags are cleared as the protocol clears
    // them after a block (the caller runs no PrepareBlock or EndModuleBlock of its own). A list
    // entry outside the pool runs nothing and fails the block.
    // inRecordKey, when not 0, names inContext's exact fields for the caller: a caller that hands
    // the same key again vouches for the same record, which then is not compared again. A caller
    // makes a new key for every other record; an unkeyed call forgets the key.
    bool ProcessVoices(const dsp::ModuleProcessContext& inContext,
                       std::span<const uint32_t> inVoices, uint64_t inRecordKey = 0)
    {
        // A kept key's record passed the count check when it was taken.
        bool result = false;
        if (P == 1 && !polyphonic)
            result = RunMono(inContext, inRecordKey);
        else if ((inRecordKey != 0 && inRecordKey == mSourceKey) ||
                 CountsMatch(inContext, kNumSlices))
            result = RunVoices(inContext, inVoices, inRecordKey);
        EndOwnBlock();
        return result;
    }

    // Up to inBlocks of ProcessVoices's blocks in a row on one context, for a caller with nothing
    // to do between them, where the one voice they run (the mono voice, or the single listed
    // one) takes them as steady blocks: answers how many ran (an empty list runs nothing and
    // takes them all), 0 with nothing touched when the first is not steady or more voices run.
    uint32_t RunSteadyBlocks(const dsp::ModuleProcessContext& inContext,
                             std::span<const uint32_t> inVoices, uint32_t inBlocks)
        requires dsp::RunsSteadyBlocks<T>
    {
        const bool mono = P == 1 && !polyphonic;
        if (inBlocks == 0 || !CountsMatch(inContext, kNumSlices) ||
            (!mono && (inVoices.size() > 1 || (inVoices.size() == 1 && inVoices[0] >= V))))
            return 0;
        uint32_t ran = inBlocks;
        if (mono || !inVoices.empty())
        {
            const uint32_t v = mono ? 0u : inVoices[0];
            dsp::ModuleProcessContext slice = Slice(v, mono ? V : v, inContext);
            ran = mVoices[v].RunSteadyBlocks(slice, inBlocks);
        }
        if (ran != 0)
            EndOwnBlock();
        return ran;
    }

    // Reshapes parameter inIndex on every voice and on the cloner. Not while processing.
    void ConfigureParamAllVoices(uint32_t inIndex, int32_t inKind, float inMin, float inMax,
                                 float inShapeA)
    {
        if (inIndex >= mNumModuleParams)
            return;
        auto configure = [&](T& ioVoice)
        { ioVoice.ConfigureParam(inIndex, inKind, inMin, inMax, inShapeA, 0.5f, false); };
        if constexpr (kConfiguresOwnRecords)
            SetUpEveryVoice(inIndex, configure);
        else
            for (T& voice : mVoices)
                configure(voice);
        mParams[inIndex].Configure(inKind, inMin, inMax, inShapeA, 0.5f, false);
        mChanged[inIndex] = 1;
        mAnyChanged = true;
    }

    // Gives parameter inIndex of every voice and of the cloner a copy of inMapping.
    void SetParamMappingAllVoices(uint32_t inIndex, const MappingTools::ValueMapping& inMapping)
    {
        if (inIndex >= mNumModuleParams)
            return;
        SetUpEveryVoice(inIndex,
                        [&](T& ioVoice)
                        {
                            ioVoice.GetParam(inIndex).SetMapping(inMapping);
                            ioVoice.SetParamChanged(inIndex);
                        });
        mParams[inIndex].SetMapping(inMapping);
        mChanged[inIndex] = 1;
        mAnyChanged = true;
    }

    T& GetVoice(uint32_t inVoice) { return mVoices[inVoice]; }
    const T& GetVoice(uint32_t inVoice) const { return mVoices[inVoice]; }
    uint32_t GetNumParams() const { return static_cast<uint32_t>(mParams.size()); }
    uint32_t GetNumModuleParams() const { return mNumModuleParams; }
    dsp::ModuleParam& GetParam(uint32_t inIndex) { return mParams[inIndex]; }
    bool IsParamChanged(uint32_t inIndex) const
    {
        return inIndex < mChanged.size() && mChanged[inIndex] != 0;
    }
    const DispersionEntry& GetDispersion(uint32_t inEntry) const { return mDispersions[inEntry]; }

    // Consulted only when P = 1; the engine turns it off for mono operation.
    bool polyphonic = true;

private:
    // A voice's ConfigureParam is the unit module's: it reshapes the record and marks it, no more.
    static constexpr bool kConfiguresOwnRecords = []
    {
        if constexpr (std::is_base_of_v<dsp::UnitModule, T>)
            return std::is_same_v<decltype(&T::ConfigureParam),
                                  decltype(&dsp::UnitModule::ConfigureParam)>;
        else
            return false;
    }();

    // inSetUp (a reshaping of record inIndex that marks it) applied to every voice. A record
    // comes out of a reshaping from its part (name, range, curve) alone, so a voice that held the
    // first voice's part before takes a copy of the first one's result, sharing its part: the
    // part is looked up, or a mapping copied, once rather than once per voice.
    template <typename SetUp> void SetUpEveryVoice(uint32_t inIndex, SetUp&& inSetUp)
    {
        T& first = mVoices[0];
        const dsp::ModuleParam before = first.GetParam(inIndex); // keeps that part alive
        inSetUp(first);
        const dsp::ModuleParam& done = first.GetParam(inIndex);
        for (uint32_t v = 1; v < V; ++v)
        {
            T& voice = mVoices[v];
            dsp::ModuleParam& record = voice.GetParam(inIndex);
            if (!record.SharesPartWith(before))
            {
                inSetUp(voice);
                continue;
            }
            record = done;
            voice.SetParamChanged(inIndex);
        }
    }

    static constexpr bool kCopiesVoices = std::is_copy_constructible_v<T>;

    // EndModuleBlock on the cloner itself, without the virtual call: nothing derives from it.
    void EndOwnBlock()
    {
        mSetupChanged = false;
        ModuleCloner::MarkAllParamsChanged(false);
    }

    // The list the kept tables were made for: compared inline, the list being a voice or two.
    bool IsKeptList(std::span<const uint32_t> inVoices) const
    {
        if (inVoices.size() != mListCount)
            return false;
        for (std::size_t i = 0; i < inVoices.size(); ++i)
            if (inVoices[i] != mList[i])
                return false;
        return true;
    }

    // A freshly built voice is copied into every place: a copy costs a fraction of building the
    // parameter records again, and the voice types' copies re-point what refers into themselves.
    template <std::size_t... I, typename... VoiceArgs>
    static std::array<T, V> MakeVoices(std::index_sequence<I...>, const VoiceArgs&... inArgs)
    {
        if constexpr (kCopiesVoices)
        {
            const T built(inArgs...);
            return {{(static_cast<void>(I), T(built))...}};
        }
        else
            return {{(static_cast<void>(I), T(inArgs...))...}};
    }

    static uint32_t SeedOf(float inPlain)
    {
        return inPlain >= 1.0f ? static_cast<uint32_t>(inPlain) : 0u;
    }

    // An entry without a disperser (a cloner built without its dispersion set) writes nothing.
    void Disperse(uint32_t inEntry, uint32_t inSeed)
    {
        if (inEntry >= N || mDispersions[inEntry].disperser == nullptr)
            return;
        mDispersions[inEntry].disperser->Disperse(inSeed);
        WriteDispersion(inEntry);
    }

    // Voice i takes value i of the table, 0 past its end.
    void WriteDispersion(uint32_t inEntry)
    {
        const DispersionEntry& entry = mDispersions[inEntry];
        if (entry.disperser == nullptr)
            return;
        const std::vector<float>& values = entry.disperser->values;
        for (uint32_t v = 0; v < V; ++v)
            mVoices[v].T::SetParamValue(entry.target, v < values.size() ? values[v] : 0.0f);
    }

    bool CountsMatch(const dsp::ModuleProcessContext& inContext, uint32_t inSlices) const
    {
        const T& first = mVoices[0];
        return inContext.numInputs == inSlices * static_cast<uint32_t>(first.GetNumInputs()) &&
               inContext.numOutputs == inSlices * static_cast<uint32_t>(first.GetNumOutputs());
    }

    // The mono slice is kept under the caller's key as the voices' slices are (an unkeyed block
    // cuts it afresh and forgets the key).
    bool RunMono(const dsp::ModuleProcessContext& inContext, uint64_t inRecordKey = 0)
    {
        if (inRecordKey == 0 || inRecordKey != mMonoKey)
        {
            if (!CountsMatch(inContext, kNumSlices))
                return false;
            mMonoSlice = Slice(0, V, inContext);
            mMonoKey = inRecordKey;
        }
        dsp::ModuleProcessContext& slice = mMonoSlice;
        if constexpr (dsp::RunsSteadyBlocks<T>)
        {
            if (mVoices[0].RunSteadyBlock(slice))
                return true;
        }
        return dsp::RunModuleBlock(mVoices[0], slice);
    }

    // Voice inVoice's view of slice inSlice of the context.
    dsp::ModuleProcessContext Slice(uint32_t inVoice, uint32_t inSlice,
                                    const dsp::ModuleProcessContext& inContext) const
    {
        const T& voice = mVoices[inVoice];
        const auto a = static_cast<uint32_t>(voice.GetNumInputs());
        const auto b = static_cast<uint32_t>(voice.GetNumOutputs());
        dsp::ModuleProcessContext slice = inContext;
        slice.inputs = inContext.inputs != nullptr ? inContext.inputs + inSlice * a : nullptr;
        slice.inputConnected =
            inContext.inputConnected != nullptr ? inContext.inputConnected + inSlice * a : nullptr;
        slice.outputs = inContext.outputs != nullptr ? inContext.outputs + inSlice * b : nullptr;
        slice.numInputs = a;
        slice.numOutputs = b;
        return slice;
    }

    // The listed voices, each on its own slice, by the module protocol (side by side where T
    // supports it). Entries outside the pool, or repeated, run nothing and fail the block.
    // The engine hands the same record and mostly the same list block after block, so the
    // slices (a voice gives its slice back as it came) and the list's tables are kept: a
    // voice's slice is cut again only when the record differs from the one it was cut from
    // (a voice's channel counts are fixed when it is built, as the cloner's own are), and the
    // tables are made again only for another list.
    bool RunVoices(const dsp::ModuleProcessContext& inContext, std::span<const uint32_t> inVoices,
                   uint64_t inRecordKey = 0)
    {
        if (inVoices.empty())
            return true;
        bool sameRecord = inRecordKey != 0 && inRecordKey == mSourceKey;
        if (!sameRecord)
        {
            sameRecord = mSliceGeneration != 0 && SameRecordFields(inContext, mSliceSource);
            // A new record makes every kept slice stale at once (a generation of 0 is never
            // cut).
            if (!sameRecord)
            {
                mSliceSource = inContext;
                if (++mSliceGeneration == 0)
                {
                    mSliceCut.fill(0);
                    mSliceGeneration = 1;
                }
            }
            mSourceKey = inRecordKey;
        }
        if (sameRecord && IsKeptList(inVoices))
        {
            if (mListRun == 0)
                return false;
            return dsp::RunModuleBlocks(mListVoices.data(), mListContexts.data(), mListRun) &&
                   mListValid;
        }
        std::bitset<V> listed;
        uint32_t count = 0;
        bool result = true;
        for (const uint32_t v : inVoices)
        {
            if (v >= V || listed[v])
            {
                result = false;
                continue;
            }
            listed[v] = true;
            dsp::ModuleProcessContext& slice = mSlices[v];
            if (mSliceCut[v] != mSliceGeneration)
            {
                slice = Slice(v, v, inContext);
                mSliceCut[v] = mSliceGeneration;
            }
            mListContexts[count] = &slice;
            mListVoices[count] = &mVoices[v];
            ++count;
        }
        // Only a list that fits is kept (a longer one has repeats or strays in it).
        mListCount = inVoices.size() <= V ? inVoices.size() : kNoList;
        std::copy_n(inVoices.begin(), std::min<std::size_t>(inVoices.size(), V), mList.begin());
        mListRun = count;
        mListValid = result;
        if (count == 0)
            return false;
        return dsp::RunModuleBlocks(mListVoices.data(), mListContexts.data(), count) && result;
    }

    std::vector<dsp::ModuleParam> mParams;
    std::vector<uint8_t> mChanged;
    bool mAnyChanged = false; // false: no entry of mChanged is set
    // What a keyed block on the kept list reads, beside the flags every block reads anyway
    // (behind the voices they were lines of their own, out of the first-level cache by then).
    // The caller's key for mSliceSource (0: none).
    uint64_t mSourceKey = 0;
    // The last list, its voices and slices in list order (the first mListRun entries; the
    // slices' table is mListContexts), and whether it was free of strays and repeats.
    static constexpr std::size_t kNoList = ~std::size_t{0};
    std::size_t mListCount = kNoList;
    uint32_t mListRun = 0;
    bool mListValid = true;
    std::array<uint32_t, V> mList{};
    std::array<T*, V> mListVoices{};
    std::array<T, V> mVoices;
    DispersionEntries mDispersions;
    uint32_t mNumModuleParams = 0;
    // Each voice's slice as last cut, the record they were cut from, and the generation of
    // that record each slice belongs to.
    std::array<dsp::ModuleProcessContext, V> mSlices{};
    dsp::ModuleProcessContext mSliceSource{};
    std::array<uint32_t, V> mSliceCut{};
    uint32_t mSliceGeneration = 0;
    // The mono voice's slice and the key of the record it was cut from (0: none).
    dsp::ModuleProcessContext mMonoSlice{};
    uint64_t mMonoKey = 0;
    std::array<dsp::ModuleProcessContext*, V> mListContexts{};
};
} // namespace Talvesk::engine
