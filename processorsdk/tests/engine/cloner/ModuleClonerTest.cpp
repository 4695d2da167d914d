/*
 * Runs a pool of sixteen copies of one voice module behind a single module interface and checks
 * what reaches each copy. A probe voice counts its calls and keeps the channel pointers it was
 * given, while Channels supplies tables in which each entry has its own address and value, so a
 * slice handed to the wrong voice shows up. Parameters written to the cloner pass to the voices,
 * and the seed parameters that follow them rewrite per-voice offsets from a table. Blocks run
 * either for the whole pool or for a list of voices, and a block that ends well clears the change
 * flags that the writes had set.
 */
#include "processorsdk/tools/engine/ModuleCloner.h"

#include "basictools/math/mapping/TablePotardMapping.h"

#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/dsp/generators/LFO.h"
#include "processorsdk/tools/dsp/generators/MultiPointEnvelope.h"
#include "processorsdk/tools/engine/ModuleContainer.h"
#include "processorsdk/tools/engine/TableDisperser.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::engine::Test
{
namespace
{
// A voice module with two inputs and one output that records which channels it was given and
// writes the first sample of its first input plus its serial number to its output. Every
// instance, a copy too, takes the next serial.
class ProbeVoice : public dsp::UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 5;
    // The order has to match the name list passed to the base class below, since both define the
    // parameter index. The two Disp entries are the targets that the dispersion tables write to.
    enum : uint32_t
    {
        eFreq = 0,
        eGain,
        eFreqDisp,
        eGainDisp,
        eMode
    };

    explicit ProbeVoice(std::string inName = "Probe")
        : dsp::UnitModule(
              std::move(inName), 2, 1,
              std::vector<std::string>{"Freq", "Gain", "__FreqDisp", "__GainDisp", "Mode"})
    {
    }

    void Initialize(float inSampleRate, uint32_t inBlockSize) override
    {
        ++initializations;
        dsp::UnitModule::Initialize(inSampleRate, inBlockSize);
    }
    bool SetParamValue(uint32_t inIndex, float inValue) override
    {
        // An index out of range is counted in slot 0 so that the array is not overrun. The base
        // class still gets the index as it came and decides the result.
        ++plainWrites[inIndex < kParameterCount ? inIndex : 0];
        return dsp::UnitModule::SetParamValue(inIndex, inValue);
    }
    void SetProcessingSetup(float, uint32_t) override {}
    // A hard reset adds 100 and a soft one adds 1, so one counter tells the two kinds apart: one
    // of each adds 101.
    void Reset(bool inHard) override { resets += inHard ? 100 : 1; }
    bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        ++runs;
        seenInput = ioContext.Input(0);
        // Connection flags are read through the context of the voice, so index 0 and 1 mean its
        // own two inputs, wherever they lie in the cloner's table.
        seenConnected = {dsp::IsModulationConnected(ioContext, 0),
                         dsp::IsModulationConnected(ioContext, 1)};
        float* out = ioContext.Output(0);
        seenOutput = out;
        // Works without buffers too: a missing output is skipped and a missing input counts as 0.
        // With both present, voice 3 reading the value 6 with serial 20 writes 20006, which shows
        // both the input slice and the voice that wrote.
        if (out != nullptr)
            out[0] = (seenInput != nullptr ? seenInput[0] : 0.0f) + 1000.0f * serial;
        return true;
    }

    // The counter is one static for the whole program and derived probes share it, so serial
    // values depend on what was built before. Tests compare serials relative to voice 0 or read
    // them from the voice.
    static int& NextSerial()
    {
        static int serialCounter = 0;
        return serialCounter;
    }

    // Holds the number in a type of its own so that ProbeVoice can keep its implicit copy
    // operations while the counters beside it are copied as usual.
    struct Serial
    {
        Serial() : value(NextSerial()++) {}
        Serial(const Serial&) : Serial() {}
        // Assigning one voice to another leaves the target its own number, so a serial names the
        // same object for as long as it lives.
        Serial& operator=(const Serial&) { return *this; }
        operator int() const { return value; } // NOLINT: reads as the number it is
        int value;
    };

    Serial serial;
    int runs = 0;
    int initializations = 0;
    int resets = 0;
    std::array<int, kParameterCount> plainWrites{};
    // Kept as addresses and compared with the buffers in Channels, which tells a wrong slice even
    // where two buffers hold the same value.
    const float* seenInput = nullptr;
    const float* seenOutput = nullptr;
    std::array<bool, 2> seenConnected{};
};

using PolyCloner = ModuleCloner<ProbeVoice, 16, 0, 2>;
using MonoCapableCloner = ModuleCloner<ProbeVoice, 16, 1, 0>;

// Sixteen values, one for each voice. Most differ from 0, the value a voice gets when its table is
// too short.
const std::vector<float> kFreqTable = {0.12f, -0.19f, 0.06f, -0.22f, 0.07f,  0.26f, 0.03f, -0.15f,
                                       0.06f, -0.04f, 0.20f, -0.09f, -0.23f, 0.00f, 0.15f, 0.11f};

// The position in the array decides the seed: entry 0 answers to DispersionSeed1 at index 5 and
// entry 1 to DispersionSeed2 at index 6. Each entry owns its table, so entries have to be moved
// into the cloner.
PolyCloner::DispersionEntries Entries(std::vector<float> inFreq, std::vector<float> inGain)
{
    PolyCloner::DispersionEntries entries;
    entries[0] = {ProbeVoice::eFreqDisp, std::make_unique<TableDisperser>(std::move(inFreq))};
    entries[1] = {ProbeVoice::eGainDisp, std::make_unique<TableDisperser>(std::move(inGain))};
    return entries;
}

// The buffer starts zeroed, so an index that writes no name comes back as an empty string.
std::string Name(dsp::Module& inModule, uint32_t inIndex)
{
    char text[128] = {};
    dsp::ParamNameBuffer buffer(text, sizeof(text));
    inModule.GetParameterName(inIndex, buffer);
    return text;
}

// Channel tables of a whole cloner: every entry points at its own one-sample buffer whose value
// is its index.
struct Channels
{
    // Outputs start at -1, a value no probe writes, so a test can tell an untouched output from
    // one that was silenced to 0.
    explicit Channels(uint32_t inInputs, uint32_t inOutputs)
        : inputData(inInputs), outputData(inOutputs, -1.0f), inputs(inInputs), outputs(inOutputs)
    {
        for (uint32_t i = 0; i < inInputs; ++i)
        {
            inputData[i] = static_cast<float>(i);
            // The tables point into the sample vectors of this same object. Those vectors must
            // keep their size while the context is in use, and a copied Channels would still point
            // at the buffers of the original.
            inputs[i] = &inputData[i];
        }
        for (uint32_t i = 0; i < inOutputs; ++i)
            outputs[i] = &outputData[i];
        context.inputs = inputs.data();
        context.outputs = outputs.data();
        context.numInputs = inInputs;
        context.numOutputs = inOutputs;
        // Each buffer holds one sample, and the probes touch sample 0 alone.
        context.numFrames = 1;
    }
    std::vector<float> inputData;
    std::vector<float> outputData;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    dsp::ModuleProcessContext context;
};

TEST(ClonerLayout, CountsAndNames)
{
    PolyCloner cloner("KelvaneVCO", Entries(kFreqTable, {}), std::string("Voice"));
    // Sixteen voices with two inputs and one output each give 32 and 16. There is no extra mono
    // slice in this type.
    EXPECT_EQ(cloner.GetNumInputs(), 32);
    EXPECT_EQ(cloner.GetNumOutputs(), 16);
    // Five parameters of the voice come first, followed by one seed for each of the two dispersion
    // entries.
    EXPECT_EQ(PolyCloner::kParameterCount, 7u);
    EXPECT_EQ(cloner.GetNumParams(), 7u);
    // Names join the cloner's name, the voices' name and the parameter. Seeds belong to the
    // cloner, so the voices' name is missing from theirs. An empty part drops out together with
    // its underscore, as the checks further down show.
    EXPECT_EQ(Name(cloner, 0), "KelvaneVCO_Voice_Freq");
    EXPECT_EQ(Name(cloner, 4), "KelvaneVCO_Voice_Mode");
    EXPECT_EQ(Name(cloner, 5), "KelvaneVCO_DispersionSeed1");
    EXPECT_EQ(Name(cloner, 6), "KelvaneVCO_DispersionSeed2");
    EXPECT_EQ(Name(cloner, 7), "");

    PolyCloner unnamedVoices("KelvaneVCO", Entries({}, {}), std::string());
    EXPECT_EQ(Name(unnamedVoices, 1), "KelvaneVCO_Gain");
    MonoCapableCloner unnamedCloner("", {}, std::string("LFO"));
    EXPECT_EQ(Name(unnamedCloner, 1), "LFO_Gain");
    // The mono slice counts as a seventeenth voice: 17 x 2 = 34 inputs and 17 outputs.
    EXPECT_EQ(unnamedCloner.GetNumInputs(), 34);
    EXPECT_EQ(unnamedCloner.GetNumOutputs(), 17);

    // Seeds: 100 discrete values 0..99 starting at 0.
    dsp::ModuleParam& seed = cloner.GetParam(5);
    EXPECT_EQ(seed.GetKind(), dsp::ModuleParam::eKindDiscrete);
    EXPECT_EQ(seed.GetValueCount(), 100.0f);
    EXPECT_EQ(seed.NormalizedToPlain(1.0f), 99.0f);
    EXPECT_EQ(seed.GetPlainValue(), 0.0f);
}

TEST(ClonerParams, ValuesSetOnTheClonerReachEveryVoice)
{
    PolyCloner cloner("Osc", Entries({}, {}));
    EXPECT_TRUE(cloner.SetParamNormalized(ProbeVoice::eGain, 0.3f));
    EXPECT_TRUE(cloner.SetParamValue(ProbeVoice::eMode, 0.7f));
    for (uint32_t v = 0; v < 16; ++v)
    {
        // Both write paths are followed down to the voices, the normalised one with Gain and the
        // plain one with Mode.
        EXPECT_EQ(cloner.GetVoice(v).GetParamNormalized(ProbeVoice::eGain), 0.3f) << v;
        EXPECT_EQ(cloner.GetVoice(v).GetParam(ProbeVoice::eMode).GetPlainValue(), 0.7f) << v;
    }
    EXPECT_EQ(cloner.GetParamNormalized(ProbeVoice::eGain), 0.3f);
    EXPECT_EQ(cloner.GetParamNormalized(ProbeVoice::eMode), 0.7f);
    // A voice written directly keeps its own value; the cloner reports the last value set on it.
    cloner.GetVoice(3).SetParamNormalized(ProbeVoice::eGain, 0.9f);
    EXPECT_EQ(cloner.GetParamNormalized(ProbeVoice::eGain), 0.3f);
}

TEST(ClonerParams, IndicesPastTheSeedsAreRefused)
{
    PolyCloner cloner("Osc", Entries(kFreqTable, {}));
    const float before = cloner.GetVoice(0).GetParamNormalized(ProbeVoice::eFreq);
    // Five parameters and two seeds use indices 0 to 6, so 7 is the first one refused.
    EXPECT_FALSE(cloner.SetParamNormalized(7, 0.5f));
    EXPECT_FALSE(cloner.SetParamValue(7, 0.5f));
    EXPECT_FALSE(cloner.SetParamNormalized(1000, 0.5f));
    EXPECT_EQ(cloner.GetVoice(0).GetParamNormalized(ProbeVoice::eFreq), before);
    // A refused write must not be bent to the nearest valid index, so the last seed stays
    // unmarked.
    EXPECT_FALSE(cloner.IsParamChanged(6));
}

TEST(ClonerDispersion, ConstructionWritesEveryTableValueAndZeroPastItsEnd)
{
    // Three values for sixteen voices: voices 0 to 2 take them and voices 3 to 15 get 0. The table
    // is not repeated.
    const std::vector<float> shortTable = {0.5f, -0.5f, 0.25f};
    PolyCloner cloner("Osc", Entries(kFreqTable, shortTable));
    for (uint32_t v = 0; v < 16; ++v)
    {
        EXPECT_EQ(cloner.GetVoice(v).GetParam(ProbeVoice::eFreqDisp).GetPlainValue(), kFreqTable[v])
            << v;
        const float expected = v < shortTable.size() ? shortTable[v] : 0.0f;
        EXPECT_EQ(cloner.GetVoice(v).GetParam(ProbeVoice::eGainDisp).GetPlainValue(), expected)
            << v;
    }
    // An empty table gets a single 0 and gives 0 to every voice.
    PolyCloner empty("Osc", Entries({}, {}));
    EXPECT_EQ(empty.GetDispersion(0).disperser->values, std::vector<float>{0.0f});
    EXPECT_EQ(empty.GetVoice(15).GetParam(ProbeVoice::eFreqDisp).GetPlainValue(), 0.0f);
    // Built without a dispersion set: nothing is written, not even by a seed.
    PolyCloner bare;
    // Default-built, the cloner still has its voices and seeds, but no entry names a target
    // parameter, so the write counters stay at 0 even after a seed changes.
    EXPECT_EQ(bare.GetVoice(0).plainWrites[0], 0);
    bare.SetParamNormalized(ProbeVoice::kParameterCount, 0.9f);
    EXPECT_EQ(bare.GetVoice(0).plainWrites, (std::array<int, ProbeVoice::kParameterCount>{}));
}

TEST(ClonerDispersion, ChangedSeedRewritesTheTableUnchangedSeedWritesNothing)
{
    PolyCloner cloner("Osc", Entries(kFreqTable, {}));
    const uint32_t seed1 = ProbeVoice::kParameterCount;
    // Writes 9 straight into voice 5, behind the cloner's back. If the table is written again the
    // value returns to 0.26, and if nothing is written it stays at 9.
    auto disturb = [&] { cloner.GetVoice(5).SetParamValue(ProbeVoice::eFreqDisp, 9.0f); };
    auto voice5 = [&]
    { return cloner.GetVoice(5).GetParam(ProbeVoice::eFreqDisp).GetPlainValue(); };

    disturb();
    EXPECT_TRUE(cloner.SetParamNormalized(seed1, 0.505f)); // seed 50
    EXPECT_EQ(voice5(), kFreqTable[5]);
    EXPECT_EQ(cloner.GetParam(seed1).GetPlainValue(), 50.0f);

    // After a processed block the flag is clear: the same value again writes nothing.
    cloner.MarkAllParamsChanged(false);
    disturb();
    cloner.SetParamNormalized(seed1, 0.505f);
    EXPECT_EQ(voice5(), 9.0f);
    EXPECT_FALSE(cloner.IsParamChanged(seed1));

    // Another seed, plain path this time: the same table values, whatever the seed (0 too).
    cloner.SetParamValue(seed1, 0.0f);
    EXPECT_EQ(voice5(), kFreqTable[5]);
    EXPECT_TRUE(cloner.IsParamChanged(seed1));
    // While the flag is still set, a write counts as a change and rewrites again.
    disturb();
    cloner.SetParamValue(seed1, 0.0f);
    EXPECT_EQ(voice5(), kFreqTable[5]);
    // The other entry's target is left alone.
    EXPECT_EQ(cloner.GetVoice(5).GetParam(ProbeVoice::eGainDisp).GetPlainValue(), 0.0f);
}

TEST(ClonerProcessing, EveryVoiceRunsOnItsOwnSliceOnlyWithTheExactCounts)
{
    PolyCloner cloner("Osc", Entries({}, {}));
    cloner.Initialize(48000.0f, 16);
    Channels exact(32, 16);
    EXPECT_TRUE(cloner.ProcessBlock(exact.context));
    for (uint32_t v = 0; v < 16; ++v)
    {
        const ProbeVoice& voice = cloner.GetVoice(v);
        EXPECT_EQ(voice.runs, 1) << v;
        // Voice v starts at input 2v, so voice 3 reads entries 6 and 7 and writes output 3.
        EXPECT_EQ(voice.seenInput, &exact.inputData[2 * v]) << v;
        EXPECT_EQ(voice.seenOutput, &exact.outputData[v]) << v;
        EXPECT_EQ(exact.outputData[v], 2.0f * v + 1000.0f * voice.serial) << v;
    }
    // One input pair short, one output short, one whole slice too many and no channels at all:
    // each must be refused.
    for (const auto& [inputs, outputs] : {std::pair{30u, 16u}, {32u, 15u}, {34u, 17u}, {0u, 0u}})
    {
        SCOPED_TRACE(testing::Message() << inputs << " inputs, " << outputs << " outputs");
        Channels wrong(inputs, outputs);
        EXPECT_FALSE(cloner.ProcessBlock(wrong.context));
        // The count is still 1 from the good block, so a wrong channel count is caught before
        // voice 0 runs.
        EXPECT_EQ(cloner.GetVoice(0).runs, 1);
    }
}

TEST(ClonerProcessing, EveryVoiceSeesTheConnectionFlagsOfItsOwnSlice)
{
    PolyCloner cloner("Osc", Entries({}, {}));
    cloner.Initialize(48000.0f, 16);
    Channels channels(32, 16);
    // Voice v's second input is routed for odd v only; no first input is.
    std::vector<const bool*> connected(32, nullptr);
    // The second input of voice v is entry 2v + 1, so voice 1 owns entry 3 and voice 15 entry 31.
    for (uint32_t v = 1; v < 16; v += 2)
        connected[2 * v + 1] = &dsp::kAlwaysConnected;
    channels.context.inputConnected = connected.data();
    ASSERT_TRUE(cloner.ProcessBlock(channels.context));
    for (uint32_t v = 0; v < 16; ++v)
    {
        EXPECT_FALSE(cloner.GetVoice(v).seenConnected[0]) << v;
        EXPECT_EQ(cloner.GetVoice(v).seenConnected[1], v % 2 == 1) << v;
    }
}

TEST(ClonerProcessing, ProcessVoicesRunsTheListedVoicesAndClearsTheClonersFlags)
{
    PolyCloner cloner("Osc", Entries({}, {}));
    cloner.Initialize(48000.0f, 16);
    // Initialize leaves the parameters marked as changed, which gives the block below something to
    // clear.
    EXPECT_TRUE(cloner.IsParamChanged(0));
    Channels exact(32, 16);
    // Out of order on purpose: a list need not be sorted.
    const std::vector<uint32_t> list = {3, 9, 4};
    EXPECT_TRUE(cloner.ProcessVoices(exact.context, list));
    for (uint32_t v = 0; v < 16; ++v)
    {
        const bool listed = v == 3 || v == 4 || v == 9;
        EXPECT_EQ(cloner.GetVoice(v).runs, listed ? 1 : 0) << v;
        // A voice that ran has its change flags cleared by the module protocol.
        EXPECT_EQ(cloner.GetVoice(v).IsParamChanged(0), !listed) << v;
    }
    // The cloner clears its own flags although three voices alone ran. The others keep theirs, so
    // they still see the changes in the first block they take part in.
    EXPECT_FALSE(cloner.IsParamChanged(0));
    EXPECT_FALSE(cloner.IsSetupChanged());
    // An empty list is a valid block in which no voice has anything to do.
    EXPECT_TRUE(cloner.ProcessVoices(exact.context, std::vector<uint32_t>{}));

    Channels wrong(16, 8);
    EXPECT_FALSE(cloner.ProcessVoices(wrong.context, list));
    EXPECT_EQ(cloner.GetVoice(3).runs, 1);
    // A list entry outside the pool runs nothing and fails the block.
    EXPECT_FALSE(cloner.ProcessVoices(exact.context, std::vector<uint32_t>{16}));
}

// A probe whose voices run side by side: ProcessBlocks records each batch; a voice whose "Mode"
// is on refuses its block in PrepareBlock.
class SideBySideProbe : public ProbeVoice
{
public:
    using ProbeVoice::ProbeVoice;
    // Refusing here must keep the voice out of the batch, since ProcessBlocks itself does not ask
    // again.
    bool PrepareBlock(dsp::ModuleProcessContext&) override
    {
        return GetParam(eMode).GetNormalized() < 0.5f;
    }
    // Entry i of the three arrays belongs to the same voice. Each result has to be written,
    // because it is the one sign the caller gets of how that voice fared.
    static void ProcessBlocks(SideBySideProbe* const* inVoices,
                              dsp::ModuleProcessContext* const* inContexts, bool* outResults,
                              uint32_t inCount)
    {
        // Each call adds one list, so the number of lists shows how many batches a block was split
        // into, and the serials in a list show which voices ran and in what order.
        std::vector<int>& batch = Batches().emplace_back();
        for (uint32_t i = 0; i < inCount; ++i)
        {
            batch.push_back(inVoices[i]->serial);
            outResults[i] = inVoices[i]->ProcessBlock(*inContexts[i]);
        }
    }
    // Static and shared by all cloners of this probe, so a test clears it right before the block
    // it wants to look at.
    static std::vector<std::vector<int>>& Batches()
    {
        static std::vector<std::vector<int>> batches;
        return batches;
    }
};

TEST(ClonerProcessing, SideBySideVoicesRunInOneBatchByTheModuleProtocol)
{
    ModuleCloner<SideBySideProbe, 16, 0, 0> cloner("Osc");
    cloner.Initialize(48000.0f, 16);
    // The voices take their serials one after another as the pool is built, so first + v names
    // voice v.
    const int first = cloner.GetVoice(0).serial;
    // Mode on makes voice 4 refuse its block, and the Gain write gives voice 5 a pending change
    // that a successful run has to clear.
    cloner.GetVoice(4).SetParamNormalized(ProbeVoice::eMode, 1.0f);
    cloner.GetVoice(5).SetParamNormalized(ProbeVoice::eGain, 0.5f);
    Channels exact(32, 16);
    SideBySideProbe::Batches().clear();

    // 4 refuses its block, the repeated 9 runs once; both fail the block.
    EXPECT_FALSE(cloner.ProcessVoices(exact.context, std::vector<uint32_t>{3, 9, 4, 5, 9}));
    ASSERT_EQ(SideBySideProbe::Batches().size(), 1u);
    // The batch follows the order of the list, 3, 9, 5, with the refused 4 and the second 9 taken
    // out.
    EXPECT_EQ(SideBySideProbe::Batches()[0], (std::vector<int>{first + 3, first + 9, first + 5}));
    EXPECT_EQ(cloner.GetVoice(9).runs, 1);
    EXPECT_EQ(cloner.GetVoice(4).runs, 0);
    // The refused voice's output is silenced and its changes wait for the next block; the
    // voices that ran have theirs cleared.
    EXPECT_EQ(exact.outputData[4], 0.0f);
    EXPECT_TRUE(cloner.GetVoice(4).IsParamChanged(ProbeVoice::eMode));
    EXPECT_FALSE(cloner.GetVoice(5).IsParamChanged(ProbeVoice::eGain));
    // Voice 5 reads input entry 10, whose value is 10, and adds 1000 times its serial.
    EXPECT_EQ(exact.outputData[5], 5.0f * 2.0f + 1000.0f * static_cast<float>(first + 5));

    // The whole block: every voice that agrees, in one batch.
    cloner.GetVoice(4).SetParamNormalized(ProbeVoice::eMode, 0.0f);
    SideBySideProbe::Batches().clear();
    EXPECT_TRUE(cloner.ProcessBlock(exact.context));
    ASSERT_EQ(SideBySideProbe::Batches().size(), 1u);
    EXPECT_EQ(SideBySideProbe::Batches()[0].size(), 16u);
}

TEST(ClonerProcessing, MonoModeRunsVoiceZeroOnTheExtraSlice)
{
    MonoCapableCloner cloner("", {}, std::string("MultiPointEnvelope"));
    cloner.Initialize(48000.0f, 16);
    Channels exact(34, 17);
    const std::vector<uint32_t> list = {2, 5};

    // Polyphonic: the listed voices on their own slices; slice 16 is not used.
    EXPECT_TRUE(cloner.ProcessVoices(exact.context, list));
    EXPECT_EQ(cloner.GetVoice(2).runs, 1);
    EXPECT_EQ(cloner.GetVoice(0).runs, 0);
    // Entry 16 still holds its starting -1, so no voice has written the mono slice.
    EXPECT_EQ(exact.outputData[16], -1.0f);
    EXPECT_TRUE(cloner.ProcessBlock(exact.context));
    EXPECT_EQ(cloner.GetVoice(15).runs, 1);
    EXPECT_EQ(exact.outputData[16], -1.0f);

    // Mono: voice 0 alone, reading input entries 32 and 33 and writing output entry 16.
    cloner.polyphonic = false;
    // Both entry points must act alike in mono. The list names voices 2 and 5, yet it is voice 0
    // that runs.
    for (const bool viaList : {true, false})
    {
        const int before = cloner.GetVoice(0).runs;
        const int others = cloner.GetVoice(2).runs;
        EXPECT_TRUE(viaList ? cloner.ProcessVoices(exact.context, list)
                            : cloner.ProcessBlock(exact.context));
        EXPECT_EQ(cloner.GetVoice(0).runs, before + 1);
        EXPECT_EQ(cloner.GetVoice(2).runs, others);
        // In polyphonic mode voice 0 would read entry 0. The mono slice lies behind the sixteen
        // voices, at 16 x 2 = 32 for the inputs and 16 for the output.
        EXPECT_EQ(cloner.GetVoice(0).seenInput, &exact.inputData[32]);
        EXPECT_EQ(cloner.GetVoice(0).seenOutput, &exact.outputData[16]);
    }
    // The full count of 34 and 17 is required in either mode, so tables without the mono slice are
    // refused.
    Channels polySized(32, 16);
    EXPECT_FALSE(cloner.ProcessBlock(polySized.context));
}

// A probe that keeps the whole record its last block was given.
class RecordProbe : public ProbeVoice
{
public:
    using ProbeVoice::ProbeVoice;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        // Takes a copy rather than a pointer, so the test can still read what this voice was given
        // after later blocks have used the same context again.
        seen = ioContext;
        return ProbeVoice::ProcessBlock(ioContext);
    }
    dsp::ModuleProcessContext seen;
};

// As floats, 0.0 and -0.0 compare equal, so a song position that changed from one to the other
// would go unnoticed. Their bit patterns differ.
uint32_t Bits(float inValue)
{
    return std::bit_cast<uint32_t>(inValue);
}

// Blocks in a row on one record that changes field by field, and on lists that change: every
// listed voice must see, every block, its own channels of that block's record and every other
// field of it as it is (floats to the bit), however the blocks before it went.
TEST(ClonerProcessing, EveryBlockGivesEachListedVoiceItsSliceOfThatBlocksRecord)
{
    ModuleCloner<RecordProbe, 16, 0, 0> cloner("Osc");
    cloner.Initialize(48000.0f, 16);
    Channels first(32, 16);
    Channels second(32, 16);
    const std::vector<const bool*> connected(32, &dsp::kAlwaysConnected);
    std::array<int, 2> queues{};
    auto* const queueA = reinterpret_cast<Processor::MidiEventQueue*>(&queues[0]);
    auto* const queueB = reinterpret_cast<Processor::MidiEventQueue*>(&queues[1]);
    using Change = std::function<void(dsp::ModuleProcessContext&)>;
    const Change none = [](dsp::ModuleProcessContext&) {};
    // The changes build up on one record, so the meaning of a step depends on those before it and
    // their order matters.
    struct Step
    {
        const char* what;
        Change change;
        std::vector<uint32_t> voices;
        bool ok;
    };
    // The steps mix repeats with small changes, because a cloner that carries slices over from
    // block to block could miss one. A step that changes nothing must work as well as one that
    // does, and a voice that sat out several steps must catch up with all of them when it is
    // listed again.
    const std::vector<Step> steps = {
        {"first block", none, {3, 9, 4}, true},
        {"the same record and list", none, {3, 9, 4}, true},
        {"more frames", [](auto& c) { c.numFrames = 2; }, {3, 9, 4}, true},
        {"the list in another order", none, {4, 3, 9}, true},
        {"a voice joins", none, {4, 3, 9, 12}, true},
        {"tempo", [](auto& c) { c.tempo = 97.5f; }, {3}, true},
        // Voice 9 sat out the tempo's block: its slice must follow the record all the same.
        {"a voice back after a change it missed", none, {9, 3}, true},
        {"song position at negative zero", [](auto& c) { c.songPosition = -0.0f; }, {9}, true},
        {"song position at zero", [](auto& c) { c.songPosition = 0.0f; }, {9}, true},
        {"transport and spare fields",
         [](auto& c)
         {
             c.isPlaying = 1;
             c.offline = 1;
             c.reserved0 = 7;
             c.reserved1 = 0.25f;
         },
         {9, 0, 15},
         true},
        {"MIDI queues",
         [&](auto& c)
         {
             c.midiIn = queueA;
             c.midiOut = queueB;
         },
         {9, 0, 15},
         true},
        {"another output table", [&](auto& c) { c.outputs = second.outputs.data(); }, {0, 15},
         true},
        {"another input table", [&](auto& c) { c.inputs = second.inputs.data(); }, {0, 15}, true},
        {"connection flags", [&](auto& c) { c.inputConnected = connected.data(); }, {0, 15},
         true},
        {"aux and feedback tables",
         [&](auto& c)
         {
             c.auxInputs = first.inputs.data();
             c.feedbacks = first.outputs.data();
             c.numAuxInputs = 2;
             c.numFeedbacks = 3;
         },
         {0, 15, 7},
         true},
        {"a repeat and a stray", none, {5, 5, 16, 2}, false},
        {"the same faulty list", none, {5, 5, 16, 2}, false},
        {"the list before it", none, {0, 15, 7}, true},
        {"back to the first table", [&](auto& c) { c.inputs = first.inputs.data(); }, {7, 0},
         true},
    };
    // A copy, so the steps leave the contexts of both Channels objects as they were; the sample
    // buffers are still shared.
    dsp::ModuleProcessContext record = first.context;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change(record);
        std::array<int, 16> runs{};
        for (uint32_t v = 0; v < 16; ++v)
            runs[v] = cloner.GetVoice(v).runs;
        EXPECT_EQ(cloner.ProcessVoices(record, step.voices), step.ok);
        for (uint32_t v = 0; v < 16; ++v)
        {
            SCOPED_TRACE(testing::Message() << "voice " << v);
            const bool listed =
                std::find(step.voices.begin(), step.voices.end(), v) != step.voices.end();
            const RecordProbe& voice = cloner.GetVoice(v);
            // A voice listed twice runs once: with {5, 5, 16, 2}, voices 5 and 2 gain one run each
            // and the stray 16 matches no voice. A failed check ends the test here, since the
            // record read below would then be an old one.
            ASSERT_EQ(voice.runs, runs[v] + (listed ? 1 : 0));
            // A voice that did not run still holds the record of an earlier step, so comparing it
            // would mean nothing.
            if (!listed)
                continue;
            // Voice v owns inputs 2v and 2v + 1 and output v.
            const dsp::ModuleProcessContext& seen = voice.seen;
            // The slice is a pointer into the record's own table, not a copied table: voice 9 gets
            // the table's address plus 18.
            EXPECT_EQ(seen.inputs, record.inputs + 2 * v);
            // A missing flag table must stay null. Adding the offset to null would give a pointer
            // that looks like a real table.
            EXPECT_EQ(seen.inputConnected,
                      record.inputConnected != nullptr ? record.inputConnected + 2 * v : nullptr);
            EXPECT_EQ(seen.outputs, record.outputs + v);
            EXPECT_EQ(seen.numInputs, 2u);
            EXPECT_EQ(seen.numOutputs, 1u);
            EXPECT_EQ(seen.numFrames, record.numFrames);
            EXPECT_EQ(Bits(seen.tempo), Bits(record.tempo));
            EXPECT_EQ(Bits(seen.songPosition), Bits(record.songPosition));
            EXPECT_EQ(seen.isPlaying, record.isPlaying);
            EXPECT_EQ(seen.offline, record.offline);
            EXPECT_EQ(seen.reserved0, record.reserved0);
            EXPECT_EQ(Bits(seen.reserved1), Bits(record.reserved1));
            EXPECT_EQ(seen.midiIn, record.midiIn);
            EXPECT_EQ(seen.midiOut, record.midiOut);
            // Aux inputs and feedbacks are not sliced: the voices all get the whole tables with
            // their full counts.
            EXPECT_EQ(seen.auxInputs, record.auxInputs);
            EXPECT_EQ(seen.feedbacks, record.feedbacks);
            EXPECT_EQ(seen.numAuxInputs, record.numAuxInputs);
            EXPECT_EQ(seen.numFeedbacks, record.numFeedbacks);
        }
    }
}

// A caller's record key stands for the record it came with: a key seen again runs the record it
// named, a new key takes its new record, and an unkeyed block (on any record) makes the cloner
// forget the key, so that the key's next block is compared with what ran last.
TEST(ClonerProcessing, ARecordKeyRunsTheRecordItNamedUntilAnUnkeyedBlockComesBetween)
{
    ModuleCloner<RecordProbe, 16, 0, 0> cloner("Osc");
    cloner.Initialize(48000.0f, 16);
    Channels first(32, 16);
    Channels second(32, 16);
    // Shares its tables with the first record and differs in the frame count alone, so a stale
    // slice would show in numFrames but not in the pointers. The probe touches sample 0 only, so
    // four frames do not overrun the one-sample buffers.
    dsp::ModuleProcessContext longer = first.context;
    longer.numFrames = 4;
    // One input short of 32, to see that a keyed block is refused for its channel count like any
    // other.
    dsp::ModuleProcessContext miscounted = first.context;
    miscounted.numInputs = 31;
    const std::array<const dsp::ModuleProcessContext*, 4> records = {&first.context, &longer,
                                                                     &second.context, &miscounted};
    struct Step
    {
        const char* what;
        uint32_t record;
        // The value 0 means that the caller gives no key.
        uint64_t key;
        bool ok;
    };
    // The critical steps are those that return to key 2 after an unkeyed block. That block has
    // left the slices on other tables or another frame count, so trusting the key alone would run
    // the voices on the wrong record. The refused key 4 is given twice, since a remembered key
    // must not turn a refused record into an accepted one.
    const std::vector<Step> steps = {
        {"first keyed block", 0, 1, true},
        {"the same key", 0, 1, true},
        {"more frames under a new key", 1, 2, true},
        {"the same key again", 1, 2, true},
        {"unkeyed, on other tables", 2, 0, true},
        {"the key before the unkeyed block, on its own record", 1, 2, true},
        {"the same key once more", 1, 2, true},
        {"unkeyed, on the first record", 0, 0, true},
        {"a new key on other tables", 2, 3, true},
        {"unkeyed, on the same tables", 2, 0, true},
        {"the key of the longer record", 1, 2, true},
        {"a new key on a record of the wrong channel count", 3, 4, false},
        {"the same key on it again", 3, 4, false},
        {"the key before it", 1, 2, true},
    };
    const std::vector<uint32_t> list = {5, 2};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const dsp::ModuleProcessContext& record = *records[step.record];
        std::array<int, 2> runs = {cloner.GetVoice(5).runs, cloner.GetVoice(2).runs};
        EXPECT_EQ(cloner.ProcessVoices(record, list, step.key), step.ok);
        EXPECT_EQ(cloner.GetVoice(5).runs, runs[0] + (step.ok ? 1 : 0));
        EXPECT_EQ(cloner.GetVoice(2).runs, runs[1] + (step.ok ? 1 : 0));
        // A refused block runs no voice, so the records they hold come from an earlier step.
        if (!step.ok)
            continue;
        for (const uint32_t v : list)
        {
            SCOPED_TRACE(testing::Message() << "voice " << v);
            const dsp::ModuleProcessContext& seen = cloner.GetVoice(v).seen;
            EXPECT_EQ(seen.inputs, record.inputs + 2 * v);
            EXPECT_EQ(seen.outputs, record.outputs + v);
            EXPECT_EQ(seen.numFrames, record.numFrames);
        }
    }
}

TEST(ClonerProcessing, BlockPathDoesNotAllocate)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    PolyCloner cloner("Osc", Entries(kFreqTable, {}));
    cloner.Initialize(48000.0f, 16);
    Channels exact(32, 16);
    // Built before counting starts, as are the cloner and the channels, so that their memory is
    // not counted.
    const std::vector<uint32_t> list = {0, 1, 2};
    Talvesk::Test::ScopedAllocationCheck check;
    cloner.ProcessBlock(exact.context);
    cloner.ProcessVoices(exact.context, list);
    // A new seed value rewrites the dispersion table and the voices' offsets, which puts that path
    // under the count too.
    cloner.SetParamNormalized(ProbeVoice::kParameterCount, 0.9f);
    EXPECT_EQ(check.Count(), 0u);
}

// The voices are copies of one built voice, yet what each instance takes from being built stays
// its own: a random voice holds the seed it would have drawn built alone, in voice order, and
// the cloner draws no seed beyond those (the engine's later sources keep theirs).
TEST(ClonerVoices, EveryRandomVoiceHoldsTheSeedItWouldHaveDrawnBuiltAlone)
{
    constexpr uint32_t kEngineSeed = 0x5EED1234u;
    std::vector<uint32_t> drawn;
    {
        dsp::EngineSeedScope scope(kEngineSeed);
        // Seventeen draws: sixteen for the voices and one more to compare with the first draw made
        // after the cloner is built.
        for (uint32_t i = 0; i <= 16; ++i)
            drawn.push_back(dsp::DrawRandomSeed());
    }
    // Opening a second scope with the same seed starts the same sequence again, so voice v should
    // meet drawn[v]. The inner scope has to have ended first.
    dsp::EngineSeedScope scope(kEngineSeed);
    ModuleCloner<dsp::LFO, 16, 1, 0> cloner("Lfo");
    for (uint32_t v = 0; v < 16; ++v)
    {
        // A draw of 0 is not used as a state; the voice takes the fallback seed in its place.
        const uint32_t expected = drawn[v] != 0 ? drawn[v] : dsp::kFallbackRandomSeed;
        EXPECT_EQ(cloner.GetVoice(v).GetRandomState(), expected) << v;
    }
    // If building the pool had drawn more or fewer than sixteen seeds, the sequence would stand
    // elsewhere and this value would differ.
    EXPECT_EQ(dsp::DrawRandomSeed(), drawn[16]);
}

// A copied generator's point model works for the copy, not for the voice it was copied from.
TEST(ClonerVoices, EveryEnvelopeVoiceOwnsItsPointModel)
{
    ModuleCloner<dsp::MultiPointEnvelope<4>, 16, 1, 0> cloner("Env");
    // A pointer copied as it is would still name the voice the copy was made from, and changes
    // made through the model would then reach that voice instead.
    for (uint32_t v = 0; v < 16; ++v)
        EXPECT_EQ(cloner.GetVoice(v).GetHelper().GetOwner(), &cloner.GetVoice(v)) << v;
}

TEST(ClonerLifecycle, SetUpAndReconfigurationReachEveryVoice)
{
    PolyCloner cloner("Osc", Entries({}, {}));
    cloner.Initialize(44100.0f, 32);
    for (uint32_t v = 0; v < 16; ++v)
    {
        EXPECT_EQ(cloner.GetVoice(v).initializations, 1) << v;
        EXPECT_TRUE(cloner.GetVoice(v).IsSetupChanged());
        // Index 4 is the last parameter of a voice and index 6 below is the last seed, so the
        // marking must run to the end of both sets.
        EXPECT_TRUE(cloner.GetVoice(v).IsParamChanged(4));
    }
    EXPECT_TRUE(cloner.IsParamChanged(6));
    cloner.MarkAllParamsChanged(false);
    // Holds the count before both calls below, the soft one as well as the hard one.
    const int hardBefore = cloner.GetVoice(7).resets;
    cloner.Reconfigure(false);
    // A soft reset reaches the voices but marks no parameter.
    EXPECT_EQ(cloner.GetVoice(7).resets, hardBefore + 1);
    EXPECT_FALSE(cloner.IsParamChanged(6));
    cloner.Reconfigure(true);
    // 1 from the soft reset plus 100 from the hard one. The hard reset also marks all parameters
    // again, on the cloner and in the voices.
    EXPECT_EQ(cloner.GetVoice(7).resets, hardBefore + 101);
    EXPECT_TRUE(cloner.IsParamChanged(6));
    EXPECT_TRUE(cloner.GetVoice(7).IsParamChanged(0));
}

TEST(ClonerLifecycle, EveryWayOfMarkingAParameterIsClearedByTheBlocksEnd)
{
    PolyCloner cloner("Osc", Entries({}, {}));
    // Taken before the cases run, because one of them reshapes this same parameter.
    const MappingTools::ValueMapping mapping = cloner.GetParam(ProbeVoice::eFreq).GetMapping();
    const uint32_t seed1 = ProbeVoice::kParameterCount;
    struct Case
    {
        const char* name;
        uint32_t index;
        std::function<void()> mark;
    };
    // Each case marks by a different route. The clearing must know of all of them, since a route
    // it missed would leave its flag set after the block.
    const std::vector<Case> cases = {
        {"normalised write", ProbeVoice::eGain,
         [&] { cloner.SetParamNormalized(ProbeVoice::eGain, 0.25f); }},
        {"plain write", ProbeVoice::eMode, [&] { cloner.SetParamValue(ProbeVoice::eMode, 1.0f); }},
        {"seed write", seed1, [&] { cloner.SetParamNormalized(seed1, 0.303f); }},
        {"reshaping", ProbeVoice::eFreq,
         [&]
         {
             cloner.ConfigureParamAllVoices(ProbeVoice::eFreq, dsp::ModuleParam::eKindLinear, 30.0f,
                                            300.0f, 1.0f);
         }},
        {"new mapping", ProbeVoice::eGain,
         [&] { cloner.SetParamMappingAllVoices(ProbeVoice::eGain, mapping); }},
        {"all marked", ProbeVoice::eFreqDisp, [&] { cloner.MarkAllParamsChanged(true); }},
    };
    cloner.MarkAllParamsChanged(false);
    for (const Case& c : cases)
    {
        // A block with nothing marked clears nothing and leaves nothing behind.
        cloner.MarkAllParamsChanged(false);
        for (uint32_t i = 0; i < cloner.GetNumParams(); ++i)
            ASSERT_FALSE(cloner.IsParamChanged(i)) << c.name << ", index " << i;
        c.mark();
        EXPECT_TRUE(cloner.IsParamChanged(c.index)) << c.name;
        cloner.MarkAllParamsChanged(false);
        // Checks all indices and not just the marked one, so a flag set on a neighbour by mistake
        // is found as well.
        for (uint32_t i = 0; i < cloner.GetNumParams(); ++i)
            ASSERT_FALSE(cloner.IsParamChanged(i)) << c.name << ", index " << i;
    }
    // A write of the value a parameter already holds marks nothing, and a later real change
    // is still seen.
    cloner.SetParamValue(ProbeVoice::eMode, 1.0f);
    EXPECT_FALSE(cloner.IsParamChanged(ProbeVoice::eMode));
    cloner.SetParamValue(ProbeVoice::eMode, 0.0f);
    EXPECT_TRUE(cloner.IsParamChanged(ProbeVoice::eMode));
}

TEST(ClonerLifecycle, ReshapingReachesEveryVoiceAndTheCloner)
{
    PolyCloner cloner("Osc", Entries({}, {}));
    cloner.MarkAllParamsChanged(false);
    cloner.ConfigureParamAllVoices(ProbeVoice::eFreq, dsp::ModuleParam::eKindLinear, 20.0f,
                                   20000.0f, 1.0f);
    EXPECT_EQ(cloner.GetParam(ProbeVoice::eFreq).NormalizedToPlain(1.0f), 20000.0f);
    EXPECT_TRUE(cloner.IsParamChanged(ProbeVoice::eFreq));
    for (uint32_t v = 0; v < 16; ++v)
    {
        ProbeVoice& voice = cloner.GetVoice(v);
        // Half of a linear range from 20 to 20000 is 20 + 0.5 x 19980 = 10010.
        EXPECT_EQ(voice.GetParam(ProbeVoice::eFreq).NormalizedToPlain(0.5f), 10010.0f) << v;
        EXPECT_TRUE(voice.IsParamChanged(ProbeVoice::eFreq)) << v;
    }
    // Freq now spans 20 to 20000, so giving its mapping to Gain makes full scale on Gain read
    // 20000. The kind turns to custom because the curve now comes from a mapping and not from one
    // of the built-in shapes.
    const MappingTools::ValueMapping mapping = cloner.GetParam(ProbeVoice::eFreq).GetMapping();
    cloner.SetParamMappingAllVoices(ProbeVoice::eGain, mapping);
    EXPECT_EQ(cloner.GetParam(ProbeVoice::eGain).GetKind(), dsp::ModuleParam::eKindCustom);
    EXPECT_EQ(cloner.GetVoice(11).GetParam(ProbeVoice::eGain).GetKind(),
              dsp::ModuleParam::eKindCustom);
    EXPECT_EQ(cloner.GetVoice(11).GetParam(ProbeVoice::eGain).NormalizedToPlain(1.0f), 20000.0f);
    // A seed index is no module parameter: nothing to reshape.
    cloner.ConfigureParamAllVoices(ProbeVoice::kParameterCount, dsp::ModuleParam::eKindLinear, 0.0f,
                                   5.0f, 1.0f);
    EXPECT_EQ(cloner.GetParam(ProbeVoice::kParameterCount).GetKind(),
              dsp::ModuleParam::eKindDiscrete);
}

// A record compared by what it computes: its shape, range, name, values and mark.
void ExpectSameRecord(ProbeVoice& inVoice, ProbeVoice& inAlone, uint32_t inIndex, uint32_t inVoiceIndex)
{
    dsp::ModuleParam& got = inVoice.GetParam(inIndex);
    dsp::ModuleParam& want = inAlone.GetParam(inIndex);
    EXPECT_EQ(got.GetKind(), want.GetKind()) << "voice " << inVoiceIndex;
    EXPECT_EQ(got.GetName(), want.GetName()) << "voice " << inVoiceIndex;
    EXPECT_EQ(got.GetValueCount(), want.GetValueCount()) << "voice " << inVoiceIndex;
    EXPECT_EQ(got.GetStep(), want.GetStep()) << "voice " << inVoiceIndex;
    EXPECT_EQ(got.GetMin(), want.GetMin()) << "voice " << inVoiceIndex;
    EXPECT_EQ(got.GetMax(), want.GetMax()) << "voice " << inVoiceIndex;
    // A few points across the range, ends included, catch a curve that differs between equal
    // limits.
    for (const float normalized : {0.0f, 0.3f, 0.75f, 1.0f})
        EXPECT_EQ(got.NormalizedToPlain(normalized), want.NormalizedToPlain(normalized))
            << "voice " << inVoiceIndex << " at " << normalized;
    EXPECT_EQ(got.GetPlainValue(), want.GetPlainValue()) << "voice " << inVoiceIndex;
    EXPECT_EQ(got.GetNormalized(), want.GetNormalized()) << "voice " << inVoiceIndex;
    // The mark is checked on the cloner's voice alone; the separate copy serves for its values.
    EXPECT_TRUE(inVoice.IsParamChanged(inIndex)) << "voice " << inVoiceIndex;
}

// Reshaping every voice at once shares the first voice's result among the voices that held its
// part: each must come out as it would reshaped on its own, a voice with a part of its own too.
TEST(ClonerLifecycle, ReshapingEveryVoiceGivesWhatEachVoiceGetsAlone)
{
    // The voice that gets a range of its own and so must stay out of the sharing.
    constexpr uint32_t kOwnRange = 3;
    const MappingTools::TablePotardMapping table({1.0f, 2.0f, 4.0f, 16.0f});
    const MappingTools::ValueMapping mapping(table);
    using Reshape = std::function<void(ProbeVoice&, uint32_t)>;
    // What reshaping does to one voice by itself. Entry 0 matches ConfigureParamAllVoices and
    // entry 1 SetParamMappingAllVoices, and the branch further down picks the call by the same
    // index, so the two have to be kept in step.
    const Reshape reshapes[] = {
        [](ProbeVoice& ioVoice, uint32_t inIndex)
        { ioVoice.ConfigureParam(inIndex, dsp::ModuleParam::eKindLinear, 20.0f, 20000.0f, 1.0f,
                                 0.5f, false); },
        [&](ProbeVoice& ioVoice, uint32_t inIndex)
        {
            // The mapping is set on the record itself, so the voice is told of the change
            // separately.
            ioVoice.GetParam(inIndex).SetMapping(mapping);
            ioVoice.SetParamChanged(inIndex);
        },
    };
    for (size_t r = 0; r < std::size(reshapes); ++r)
    {
        PolyCloner cloner("Osc", Entries({}, {}));
        // Values apart and one voice with a range of its own (a discrete record of 5 values).
        cloner.GetVoice(5).SetParamNormalized(ProbeVoice::eGain, 0.25f);
        cloner.GetVoice(kOwnRange).DefineDiscreteParam(ProbeVoice::eGain, 5, 0.0f, 1.0f);
        cloner.MarkAllParamsChanged(false);
        // Copies are taken after the voices have been made different and their flags cleared, so
        // both sides start from the same state and any mark seen later comes from the reshaping.
        std::vector<ProbeVoice> alone;
        for (uint32_t v = 0; v < 16; ++v)
            alone.push_back(cloner.GetVoice(v));
        for (ProbeVoice& voice : alone)
            reshapes[r](voice, ProbeVoice::eGain);
        if (r == 0)
            cloner.ConfigureParamAllVoices(ProbeVoice::eGain, dsp::ModuleParam::eKindLinear, 20.0f,
                                           20000.0f, 1.0f);
        else
            cloner.SetParamMappingAllVoices(ProbeVoice::eGain, mapping);
        for (uint32_t v = 0; v < 16; ++v)
            ExpectSameRecord(cloner.GetVoice(v), alone[v], ProbeVoice::eGain, v);
        // The count of 5 belongs to this voice's own record and must survive the reshape. Had the
        // voice been given the result of voice 0, the count would be lost.
        EXPECT_EQ(cloner.GetVoice(kOwnRange).GetParam(ProbeVoice::eGain).GetValueCount(), 5.0f);
        // The voices that held one part hold one part again.
        const dsp::ModuleParam& first = cloner.GetVoice(0).GetParam(ProbeVoice::eGain);
        // Sharing is measured against voice 0, so it must hold for all the others except voice 3.
        for (uint32_t v = 1; v < 16; ++v)
            EXPECT_EQ(cloner.GetVoice(v).GetParam(ProbeVoice::eGain).SharesPartWith(first),
                      v != kOwnRange)
                << "voice " << v;
        // A record of the shared part reshaped alone afterwards leaves the others as they are.
        cloner.GetVoice(7).ConfigureParam(ProbeVoice::eGain, dsp::ModuleParam::eKindLinear, 0.0f,
                                          2.0f, 1.0f, 0.5f, false);
        EXPECT_EQ(cloner.GetVoice(7).GetParam(ProbeVoice::eGain).GetMax(), 2.0f);
        // Voice 7 now ends at 2, so it must have left the shared part before writing. Voice 8
        // still matches the copy that was reshaped alone.
        ExpectSameRecord(cloner.GetVoice(8), alone[8], ProbeVoice::eGain, 8);
    }
}

// Inside a container the cloner owns one identifier range like any other module.
TEST(ClonerLayout, ContainerRoutesIdentifiersIntoTheCloner)
{
    struct Container : dsp::ModuleContainer<ProbeVoice, PolyCloner>
    {
        using dsp::ModuleContainer<ProbeVoice, PolyCloner>::ModuleContainer;
        void SetProcessingSetup(float, uint32_t) override {}
        void Reset(bool) override {}
        bool PrepareBlock(dsp::ModuleProcessContext&) override { return true; }
        bool ProcessBlock(dsp::ModuleProcessContext&) override { return true; }
    };
    // The container has no parameters of its own, so identifiers start with its first child. After
    // kChildArgs comes one tuple of constructor arguments for each child, in the order of the
    // template list.
    Container container(
        "Engine", 0, 2, std::vector<dsp::ModuleParam>{}, dsp::kChildArgs,
        std::make_tuple(std::string("Single")),
        std::make_tuple(std::string("VCF"), Entries(kFreqTable, {}), std::string("KelvaneADSR")));
    // The single probe takes identifiers 0 to 4 and the cloner 5 to 11, two seeds included, so the
    // sums below add 5 to an index within the cloner.
    EXPECT_EQ(Container::kChildParameterCount, 5u + 7u);
    container.SetParamNormalized(5 + ProbeVoice::eGain, 0.25f);
    // Identifier 6 becomes index 1 in the cloner, which passes the value on to its voices; voice 9
    // stands for them.
    EXPECT_EQ(container.GetChild<1>().GetVoice(9).GetParamNormalized(ProbeVoice::eGain), 0.25f);
    // Identifier 10 is index 5 in the cloner, its first seed, so the seeds can be reached through
    // the container as well.
    container.SetParamValue(5 + 5, 3.0f);
    EXPECT_EQ(container.GetChild<1>().GetParam(5).GetPlainValue(), 3.0f);
    // The container puts its own name in front of what the cloner reports, for voice parameters
    // and seeds alike.
    EXPECT_EQ(Name(container, 5 + 1), "Engine_VCF_KelvaneADSR_Gain");
    EXPECT_EQ(Name(container, 5 + 6), "Engine_VCF_DispersionSeed2");
}
} // namespace
} // namespace Talvesk::engine::Test
