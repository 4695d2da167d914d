// The polyphonic modulation matrix: parameters and names, routing and modulated flags, per-voice
// and global evaluation, the reference voice, voices entering and leaving, and incremental
// evaluation checked against a full one over seeded random routings.
#include "processorsdk/tools/engine/ModulationsManager.h"
#include "testsupport/src/AllocationGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace Talvesk::engine
{
namespace
{
// Parameters are laid out per destination with a stride of 7 sources, which gives 7 * 40 = 280
// pairs. Each pair has an amount parameter and, 280 indices later, an activation parameter, hence
// the 560 parameters and the literal 280 in the tests below.
constexpr uint32_t NS = 7;
constexpr uint32_t ND = 40;
constexpr uint32_t NV = 16;
constexpr uint32_t kBlock = 44;

// Sets bits 0, 3 to 7 and 34 to 39, twelve destinations in all. The shifts need the 64-bit literal
// because the upper group lies beyond bit 31.
constexpr uint64_t InstrumentGlobalDestinations()
{
    uint64_t mask = 1ull << 0;
    for (uint32_t d = 3; d <= 7; ++d)
        mask |= 1ull << d;
    for (uint32_t d = 34; d <= 39; ++d)
        mask |= 1ull << d;
    return mask;
}

// Linear from -1 to 1, so normalised 0.5 is an amount of exactly 0, 0.75 is 0.5 and 0.25 is -0.5.
// The random test calls this too, so that its model rounds amounts as the matrix does.
MappingTools::ValueMapping AmountMapping()
{
    return MappingTools::ValueMapping(-1.0f, 1.0f, 1u, 1.0f);
}

// Set up as the instrument does it.
void SetUpAsInstrument(ModulationsManager& ioMatrix)
{
    // Source 4 becomes shared by all voices, which is why the global source mask reads 16 (1 << 4)
    // in a fresh matrix and in the random test's model.
    ioMatrix.SetSourceGlobal(4, true);
    ioMatrix.SetGlobalDestinations(InstrumentGlobalDestinations());
    ioMatrix.SetProcessingSetup(48000.0f, kBlock);
    ioMatrix.Reset(true);
    ioMatrix.SetSetupChanged(true);
}

uint32_t Pair(uint32_t inSource, uint32_t inDestination)
{
    // Destination is the major index: source 2 on destination 10 is 10 * 7 + 2 = 72. Dividing by
    // NS gives the destination back, which the random test uses to rebuild the routed mask.
    return inDestination * NS + inSource;
}

// Normalised value of an amount on the -1..1 mapping.
float Normalized(float inAmount)
{
    // Inverse of AmountMapping: an amount of 0.25 becomes 0.625.
    return (inAmount + 1.0f) * 0.5f;
}

// Changes reported since the last block are evaluated here. The frame count is part of the state:
// a block of another length than the previous one makes the matrix evaluate everything, so tests
// of incremental behaviour keep the default.
void RunBlock(ModulationsManager& ioMatrix, uint32_t inFrames = kBlock)
{
    dsp::ModuleProcessContext context;
    context.numFrames = inFrames;
    ioMatrix.PrepareBlock(context);
    ioMatrix.ProcessBlock(context);
}

// Reading data[0] is enough because the matrix holds one value per buffer and block; the fresh
// matrix test checks that the buffer length is 1.
float VoiceValue(ModulationsManager& ioMatrix, uint32_t inVoice, uint32_t inDestination)
{
    return ioMatrix.GetVoiceDestinationBuffer(inVoice, inDestination).data[0];
}
float GlobalValue(ModulationsManager& ioMatrix, uint32_t inDestination)
{
    return ioMatrix.GetGlobalDestinationBuffer(inDestination).data[0];
}
bool VoiceConnected(ModulationsManager& ioMatrix, uint32_t inVoice, uint32_t inDestination)
{
    return *ioMatrix.GetVoiceDestinationBuffer(inVoice, inDestination).connected;
}
bool GlobalConnected(ModulationsManager& ioMatrix, uint32_t inDestination)
{
    return *ioMatrix.GetGlobalDestinationBuffer(inDestination).connected;
}

// Writes the buffer and then reports the source. Without the report the next incremental block
// would not notice the new value. The dirty bit names the source only, not the voice, so one
// report covers a write to any number of voices.
void WriteVoiceSource(ModulationsManager& ioMatrix, uint32_t inVoice, uint32_t inSource,
                      float inValue)
{
    ioMatrix.GetVoiceSourceBuffer(inVoice, inSource).data[0] = inValue;
    ioMatrix.AddDirtySources(1u << inSource);
}
void WriteGlobalSource(ModulationsManager& ioMatrix, uint32_t inSource, float inValue)
{
    ioMatrix.GetGlobalSourceBuffer(inSource).data[0] = inValue;
    ioMatrix.AddDirtySources(1u << inSource);
}

class EngineMatrix : public testing::Test
{
protected:
    // Runs before each test, so every case starts from a new matrix with source 4 shared, no
    // reference voice and no active voice.
    void SetUp() override { SetUpAsInstrument(matrix); }

    ModulationsManager matrix{3u, AmountMapping(), "Modulations"};
};

TEST_F(EngineMatrix, FreshMatrixRoutesNothing)
{
    ASSERT_EQ(ModulationsManager::kParameterCount, 560u);
    // Amounts start at normalised 0.5, which is 0, while all activations start at 1. Nothing is
    // routed because the amounts are zero, so setting one amount is enough to route a pair.
    for (uint32_t i = 0; i < 280; ++i)
    {
        ASSERT_EQ(matrix.GetParamNormalized(i), 0.5f) << i;
        ASSERT_EQ(matrix.GetParamNormalized(280 + i), 1.0f) << i;
    }
    for (uint32_t d = 0; d < ND; ++d)
    {
        EXPECT_FALSE(matrix.IsDestinationModulated(d)) << d;
        for (uint32_t v = 0; v < NV; ++v)
            ASSERT_FALSE(VoiceConnected(matrix, v, d));
    }
    EXPECT_EQ(matrix.GetBufferLength(), 1u);
    EXPECT_EQ(matrix.GetGlobalSources(), 16u);
    EXPECT_EQ(matrix.GetReferenceVoice(), -1);
    EXPECT_EQ(matrix.GetActiveVoices(), 0u);
}

TEST_F(EngineMatrix, ParameterNames)
{
    const struct
    {
        // An index splits into destination and source by the stride of 7: 8 is 1 * 7 + 1, so Dst2
        // and Src2. The activation half subtracts 280 first: 559 - 280 = 279 = 39 * 7 + 6, so
        // Dst40 and Src7. For 600 the same arithmetic gives 320 = 45 * 7 + 5, so Dst46 and Src6.
        uint32_t index;
        const char* name;
    } cases[] = {
        {0, "Modulations_Dst1_Src1_Amount"},
        {8, "Modulations_Dst2_Src2_Amount"},
        {279, "Modulations_Dst40_Src7_Amount"},
        {280, "Modulations_Dst1_Src1_Activated"},
        {559, "Modulations_Dst40_Src7_Activated"},
        {600, "Modulations_Dst46_Src6"}, // past the parameters: no suffix
    };
    for (const auto& c : cases)
    {
        char text[80];
        dsp::ParamNameBuffer buffer(text, sizeof(text));
        matrix.GetParameterName(c.index, buffer);
        EXPECT_EQ(buffer.View(), c.name);
    }
    ModulationsManager unnamed(0u, AmountMapping(), "");
    char text[80];
    dsp::ParamNameBuffer buffer(text, sizeof(text));
    unnamed.GetParameterName(3, buffer);
    EXPECT_EQ(buffer.View(), "Dst1_Src4_Amount");

    EXPECT_TRUE(matrix.SetParamNormalized(600, 1.0f)); // ignored
    EXPECT_EQ(matrix.GetParamNormalized(600), 0.0f);
    // Setup leaves exactly the global destinations dirty and no block has run to clear them. An
    // unchanged mask therefore shows that the write to index 600 marked nothing.
    EXPECT_EQ(matrix.GetDirtyDestinations(), InstrumentGlobalDestinations());
}

TEST_F(EngineMatrix, ARoutedPairModulatesItsDestinationInEveryActiveVoice)
{
    matrix.SetVoiceActive(0, true);
    matrix.SetVoiceActive(5, true);
    WriteVoiceSource(matrix, 0, 0, 0.8f);
    WriteVoiceSource(matrix, 5, 0, -0.4f);
    // The source values are reported and processed while nothing is routed. The amount change that
    // follows must bring them through by itself, without another source write.
    RunBlock(matrix);
    matrix.SetParamNormalized(Pair(0, 2), 0.75f);
    EXPECT_EQ(matrix.GetAmount(Pair(0, 2)), 0.5f);
    // The routed mask belongs to one source and has a bit per destination. It follows the
    // parameter at once, whereas the connected flags are checked after the next block.
    EXPECT_EQ(matrix.GetRoutedMask(0), 1ull << 2);
    RunBlock(matrix);

    EXPECT_TRUE(matrix.IsDestinationModulated(2));
    // Destination 2 is evaluated per voice, yet its global buffer and the buffers of inactive
    // voices report the connection too. The flag describes the routing, not whether a value is
    // being computed there.
    EXPECT_TRUE(GlobalConnected(matrix, 2));
    for (uint32_t v = 0; v < NV; ++v)
        EXPECT_TRUE(VoiceConnected(matrix, v, 2)) << v;
    // The amount of 0.5 scales each voice's own source value: 0.8 gives 0.4 and -0.4 gives -0.2.
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 0, 2), 0.4f);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 5, 2), -0.2f);
    EXPECT_EQ(VoiceValue(matrix, 1, 2), 0.0f); // not active
    EXPECT_FALSE(matrix.IsDestinationModulated(1));
    EXPECT_EQ(VoiceValue(matrix, 0, 1), 0.0f);
}

TEST_F(EngineMatrix, ModulesSeeADestinationConnectedExactlyWhileItIsRouted)
{
    // Destination buffers sit back to back, so the float before destination 2's value is
    // destination 1's value: marker-like or NaN there must not make 2 look routed.
    matrix.SetVoiceActive(3, true);
    // Both buffers are fetched once and wired into the context before any routing exists. The
    // steps below then show that the same pointers stay valid and that the flag behind them
    // changes in place.
    const ModulationBuffer global = matrix.GetGlobalDestinationBuffer(2);
    const ModulationBuffer voice = matrix.GetVoiceDestinationBuffer(3, 2);
    matrix.GetGlobalDestinationBuffer(1).data[0] = 1.23456f;
    matrix.GetVoiceDestinationBuffer(3, 1).data[0] = std::numeric_limits<float>::quiet_NaN();
    float* inputs[2] = {global.data, voice.data};
    const bool* connected[2] = {global.connected, voice.connected};
    dsp::ModuleProcessContext context;
    context.inputs = inputs;
    context.inputConnected = connected;
    context.numInputs = 2;

    struct Step
    {
        float normalizedAmount; // of pair (source 0, destination 2)
        bool routed;
    };
    // Normalised 0.5 is an amount of 0, so the pair starts unrouted, is routed at 0.75 and is
    // unrouted again. The last step catches a flag that can be set but is not taken back.
    for (const Step step : {Step{0.5f, false}, Step{0.75f, true}, Step{0.5f, false}})
    {
        matrix.SetParamNormalized(Pair(0, 2), step.normalizedAmount);
        RunBlock(matrix);
        EXPECT_EQ(dsp::IsModulationConnected(context, 0), step.routed) << step.normalizedAmount;
        EXPECT_EQ(dsp::IsModulationConnected(context, 1), step.routed) << step.normalizedAmount;
    }
}

TEST_F(EngineMatrix, SwitchingAPairOffKeepsItsAmount)
{
    matrix.SetVoiceActive(3, true);
    WriteVoiceSource(matrix, 3, 0, 1.0f);
    WriteVoiceSource(matrix, 3, 2, 1.0f);
    matrix.SetParamNormalized(Pair(0, 2), 0.75f);
    RunBlock(matrix);
    ASSERT_FLOAT_EQ(VoiceValue(matrix, 3, 2), 0.5f);

    // Index 280 + 14 is the activation of the same pair. Switching it off makes the effective
    // amount 0 and takes the pair out of the routed mask, while the stored amount stays at 0.75
    // normalised.
    matrix.SetParamNormalized(280 + Pair(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(matrix.GetParamNormalized(Pair(0, 2)), 0.75f);
    EXPECT_EQ(matrix.GetParamNormalized(280 + Pair(0, 2)), 0.0f);
    EXPECT_EQ(matrix.GetEffectiveAmount(Pair(0, 2)), 0.0f);
    EXPECT_EQ(matrix.GetRoutedMask(0), 0u);
    EXPECT_TRUE(matrix.IsDestinationModulated(2)); // until the next block
    RunBlock(matrix);
    EXPECT_FALSE(matrix.IsDestinationModulated(2));
    EXPECT_EQ(VoiceValue(matrix, 3, 2), 0.0f);

    // Another source routed there keeps the destination flagged.
    matrix.SetParamNormalized(Pair(2, 2), Normalized(0.25f));
    // Source 0 is still switched off here, so only source 2 keeps the flag up.
    RunBlock(matrix);
    EXPECT_TRUE(matrix.IsDestinationModulated(2));
    // Switching on again needs no new amount: the kept 0.5 and the 0.25 of source 2, each times a
    // source value of 1, add up to 0.75.
    matrix.SetParamNormalized(280 + Pair(0, 2), 1.0f);
    RunBlock(matrix);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 3, 2), 0.75f);
}

TEST_F(EngineMatrix, OnlyRealChangesMarkDestinationsDirty)
{
    matrix.SetParamNormalized(Pair(1, 9), 0.25f);
    RunBlock(matrix);
    // The block has consumed all pending work, so a bit seen after this point comes from the calls
    // below.
    ASSERT_EQ(matrix.GetDirtyDestinations(), 0u);
    // Both writes repeat what the matrix already holds: 0.25 was set above and activations start
    // at 1. Hosts may resend unchanged parameters, and such a write must not cost an evaluation.
    matrix.SetParamNormalized(Pair(1, 9), 0.25f);
    matrix.SetParamNormalized(280 + Pair(1, 9), 1.0f);
    EXPECT_EQ(matrix.GetDirtyDestinations(), 0u);
    matrix.SetParamNormalized(Pair(1, 9), 0.3f);
    EXPECT_EQ(matrix.GetDirtyDestinations(), 1ull << 9);
}

TEST_F(EngineMatrix, AChangedBlockLengthReevaluatesEverything)
{
    matrix.SetVoiceActive(0, true);
    // Normalised 1 is an amount of 1, so the destination shows the source value unchanged. Many
    // tests here use this to keep the expected numbers readable.
    matrix.SetParamNormalized(Pair(2, 10), 1.0f);
    RunBlock(matrix);
    // A write the owner did not report is picked up only by a full evaluation.
    matrix.GetVoiceSourceBuffer(0, 2).data[0] = 0.3f;
    // Same length as the block before and nothing reported, so the value written directly into the
    // buffer stays unseen and the destination keeps 0.
    RunBlock(matrix);
    EXPECT_EQ(VoiceValue(matrix, 0, 10), 0.0f);
    // 48 frames instead of 44 is the only difference from the block before, and it is enough to
    // bring the 0.3 through.
    RunBlock(matrix, kBlock + 4);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 0, 10), 0.3f);
}

TEST_F(EngineMatrix, GlobalDestinationsFollowTheReferenceVoiceExceptForSourceThree)
{
    matrix.SetParamNormalized(Pair(2, 0), 1.0f); // destination 0 is global
    matrix.SetParamNormalized(Pair(3, 0), 1.0f);
    WriteGlobalSource(matrix, 2, 0.1f);
    WriteGlobalSource(matrix, 3, 0.2f);
    WriteVoiceSource(matrix, 1, 2, 0.7f);
    WriteVoiceSource(matrix, 1, 3, 0.9f);
    RunBlock(matrix);
    // Without a reference voice both sources come from the global buffers: 0.1 + 0.2. The values
    // written to voice 1 play no part yet.
    EXPECT_FLOAT_EQ(GlobalValue(matrix, 0), 0.3f);

    matrix.SetReferenceVoice(1); // evaluated at once
    // Source 2 now comes from voice 1 (0.7), while source 3 still comes from its global buffer
    // (0.2), so the voice's 0.9 is ignored. Voice 1 was never made active: being the reference
    // does not require it.
    EXPECT_FLOAT_EQ(GlobalValue(matrix, 0), 0.7f + 0.2f);
    EXPECT_EQ(matrix.GetGlobalEvaluationSource(2), matrix.GetVoiceSourceBuffer(1, 2).data);
    EXPECT_EQ(matrix.GetGlobalEvaluationSource(3), matrix.GetGlobalSourceBuffer(3).data);

    // A source shared by all voices is read from its global buffer even with a reference voice.
    matrix.SetSourceGlobal(2, true);
    EXPECT_EQ(matrix.GetGlobalSourceBuffer(2).data[0], 0.0f); // cleared on the switch
    // Voice 1 is still the reference and still holds 0.7 for source 2. The expected 0.05 + 0.2
    // shows that sharing a source takes precedence over the reference voice.
    WriteGlobalSource(matrix, 2, 0.05f);
    RunBlock(matrix);
    EXPECT_FLOAT_EQ(GlobalValue(matrix, 0), 0.05f + 0.2f);
}

TEST_F(EngineMatrix, SharedSourcesAreReadFromTheGlobalBufferByEveryVoice)
{
    matrix.SetParamNormalized(Pair(0, 12), 1.0f);
    for (const uint32_t v : {2u, 9u})
    {
        matrix.SetVoiceActive(v, true);
        // Voice 2 gets 0.2 and voice 9 gets 0.9. They differ so that the later equal results can
        // only come from the shared buffer.
        WriteVoiceSource(matrix, v, 0, 0.1f * v);
    }
    RunBlock(matrix);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 9, 12), 0.9f);

    matrix.SetSourceGlobal(0, true);
    EXPECT_TRUE(matrix.GetDirtySources() & 1u);
    // The redirection applies to all sixteen voices, active or not, so a voice that enters later
    // already reads the shared buffer.
    for (uint32_t v = 0; v < NV; ++v)
        ASSERT_EQ(matrix.GetVoiceSourcePointer(v, 0), matrix.GetGlobalSourceBuffer(0).data);
    WriteGlobalSource(matrix, 0, -0.5f);
    RunBlock(matrix);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 2, 12), -0.5f);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 9, 12), -0.5f);

    // The voices' own buffers keep their contents while the source is shared. Switching back
    // brings 0.9 into effect again without a new write, since the switch itself has the
    // destinations evaluated.
    matrix.SetSourceGlobal(0, false);
    RunBlock(matrix);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 9, 12), 0.9f);
}

TEST_F(EngineMatrix, AVoiceLeavingClearsItsOwnValuesOnly)
{
    matrix.SetParamNormalized(Pair(2, 0), 1.0f);  // global destination
    matrix.SetParamNormalized(Pair(2, 20), 1.0f); // per-voice destination
    matrix.SetVoiceActive(4, true);
    WriteVoiceSource(matrix, 4, 2, 0.6f);
    RunBlock(matrix);
    ASSERT_FLOAT_EQ(VoiceValue(matrix, 4, 20), 0.6f);
    // Plants a marker in a slot that is not evaluated per voice. It has to survive the voice
    // leaving, which shows that the clearing is limited to per-voice destinations.
    matrix.GetVoiceDestinationBuffer(4, 0).data[0] = 0.123f; // the voice's copy of a global one

    matrix.SetVoiceActive(4, false);
    // No block runs between leaving and these checks: sources and per-voice values are zeroed by
    // the call itself. The connected flags stay, because the routing has not changed.
    EXPECT_EQ(matrix.GetVoiceSourceBuffer(4, 2).data[0], 0.0f);
    EXPECT_EQ(VoiceValue(matrix, 4, 20), 0.0f);
    EXPECT_EQ(VoiceValue(matrix, 4, 0), 0.123f);
    EXPECT_TRUE(VoiceConnected(matrix, 4, 20));
    EXPECT_TRUE(VoiceConnected(matrix, 4, 0));

    // Entering again evaluates the voice at once.
    matrix.GetVoiceSourceBuffer(4, 2).data[0] = 0.25f;
    // The new 0.25 was written without being reported and no block follows, so only the evaluation
    // made on entering can deliver it.
    matrix.SetVoiceActive(4, true);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 4, 20), 0.25f);
}

// The global destinations read the reference voice: when it leaves, the next block gives what a
// full evaluation gives.
TEST_F(EngineMatrix, TheReferenceVoiceLeavingIsSeenByTheGlobalDestinations)
{
    matrix.SetParamNormalized(Pair(5, 0), 1.0f);
    matrix.SetVoiceActive(2, true);
    WriteVoiceSource(matrix, 2, 5, 0.5f);
    matrix.SetReferenceVoice(2);
    RunBlock(matrix);
    ASSERT_FLOAT_EQ(GlobalValue(matrix, 0), 0.5f);
    // Leaving zeroes the voice's source 5. The test reports no dirty source here, so the matrix
    // has to mark the change itself or destination 0 would keep 0.5 after the next block.
    matrix.SetVoiceActive(2, false);
    RunBlock(matrix);
    EXPECT_EQ(GlobalValue(matrix, 0), 0.0f);
}

TEST_F(EngineMatrix, UpdateSourceNowEvaluatesWithoutWaitingForTheBlock)
{
    matrix.SetParamNormalized(Pair(2, 15), 1.0f);
    matrix.SetVoiceActive(7, true);
    RunBlock(matrix);
    WriteVoiceSource(matrix, 7, 2, 0.45f);
    // Evaluates the destinations of source 2 and takes its bit out of the dirty mask, so the next
    // block does not repeat the work.
    matrix.UpdateSourceNow(2);
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 7, 15), 0.45f);
    EXPECT_EQ(matrix.GetDirtySources() & (1u << 2), 0u);
    // A source that does not exist changes nothing and never throws on the audio thread: it is
    // counted for the message side.
    EXPECT_NO_THROW(matrix.UpdateSourceNow(7));
    // Index 7 is the first one past the valid 0 to 6, and this one is the largest possible. Both
    // are counted, and taking the count resets it, so the second take returns 0.
    EXPECT_NO_THROW(matrix.UpdateSourceNow(0xFFFFFFFFu));
    EXPECT_FLOAT_EQ(VoiceValue(matrix, 7, 15), 0.45f);
    EXPECT_EQ(matrix.TakeBadSources(), 2u);
    EXPECT_EQ(matrix.TakeBadSources(), 0u);
}

// Incremental evaluation, seeded random routings and owner activity: after every block each
// value read by a consumer equals a full evaluation of the current state and a model computed
// here in the same order of operations, and every modulated flag tells exactly whether a source
// routes there.
TEST(EngineMatrixRandom, IncrementalEvaluationEqualsAFullOne)
{
    // The fixed seed makes a failing trial repeatable with the same standard library. The engine's
    // sequence is specified by the standard, but the distributions are not, so another library may
    // produce other cases.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::uniform_int_distribution<uint32_t> sourceOf(0, NS - 1);
    std::uniform_int_distribution<uint32_t> destinationOf(0, ND - 1);
    std::uniform_int_distribution<uint32_t> voiceOf(0, NV - 1);
    // Both bounds are inclusive and match the case labels below; the upper bound has to follow
    // when a case is added. Amount changes and voice writes own two labels each and so come up
    // twice as often.
    std::uniform_int_distribution<int> operation(0, 11);
    // Source 3 is read globally by global destinations whether shared or not, so switching it must
    // affect per-voice destinations only. Source 4 is not in the list and stays shared throughout.
    const uint32_t switchable[] = {0, 1, 3};

    for (int trial = 0; trial < 150; ++trial)
    {
        SCOPED_TRACE(trial);
        ModulationsManager matrix(trial % 2 == 0 ? 3u : 0u, AmountMapping(), "Modulations");
        SetUpAsInstrument(matrix);

        // The model.
        std::array<float, NS * ND> amount{};
        std::array<bool, NS * ND> on;
        // Activations start switched on in the matrix, so value initialisation to false would put
        // the model out of step from the first block.
        on.fill(true);
        std::array<std::array<float, NS>, NV> voiceSource{};
        std::array<float, NS> globalSource{};
        uint32_t globalSources = 16;
        uint64_t globalDestinations = InstrumentGlobalDestinations();
        uint32_t active = 0;
        int32_t reference = -1;
        uint32_t frames = kBlock;

        auto effective = [&](uint32_t inPair) { return on[inPair] ? amount[inPair] : 0.0f; };
        // Results are compared exactly, and float addition is not associative. The terms must
        // therefore be accumulated as the matrix does it: sources 1 and 0 first, then 2 to 6.
        // Another grouping could differ in the last bit and fail without any real error.
        auto sum = [&](uint32_t inDestination, auto&& inSourceValue)
        {
            float total = effective(Pair(1, inDestination)) * inSourceValue(1) +
                          effective(Pair(0, inDestination)) * inSourceValue(0);
            for (uint32_t s = 2; s < NS; ++s)
                total += effective(Pair(s, inDestination)) * inSourceValue(s);
            return total;
        };

        for (int block = 0; block < 40; ++block)
        {
            // One to six operations share a block, so that different kinds of change overlap
            // before a single evaluation.
            const int operations = 1 + static_cast<int>(random() % 6);
            for (int o = 0; o < operations; ++o)
            {
                switch (operation(random))
                {
                case 0:
                case 1:
                {
                    const uint32_t pair = Pair(sourceOf(random), destinationOf(random));
                    // Often exactly 0, so that pairs leave the routing too.
                    const float normalized = random() % 3 == 0 ? 0.5f : (value(random) + 1.0f) / 2;
                    matrix.SetParamNormalized(pair, normalized);
                    amount[pair] = AmountMapping().ToValue(normalized);
                    break;
                }
                case 2:
                {
                    const uint32_t pair = Pair(sourceOf(random), destinationOf(random));
                    const bool state = random() % 2 == 0;
                    matrix.SetParamNormalized(280 + pair, state ? 1.0f : 0.0f);
                    on[pair] = state;
                    break;
                }
                case 3:
                case 4:
                {
                    const uint32_t v = voiceOf(random);
                    const uint32_t s = sourceOf(random);
                    const float x = value(random);
                    WriteVoiceSource(matrix, v, s, x);
                    // Recorded even if the voice is inactive or the source is shared at the
                    // moment. The value counts once the voice enters or the source is switched
                    // back.
                    voiceSource[v][s] = x;
                    break;
                }
                case 5:
                {
                    const uint32_t s = sourceOf(random);
                    const float x = value(random);
                    WriteGlobalSource(matrix, s, x);
                    globalSource[s] = x;
                    break;
                }
                case 6:
                {
                    const uint32_t v = voiceOf(random);
                    const bool state = random() % 3 != 0;
                    matrix.SetVoiceActive(v, state);
                    // Only a voice that was active loses its values. Sources shared at that moment
                    // are left out, so the voice's own stored value for them survives and
                    // reappears when sharing ends.
                    if (!state && ((active >> v) & 1u) != 0)
                        for (uint32_t s = 0; s < NS; ++s)
                            if (((globalSources >> s) & 1u) == 0)
                                voiceSource[v][s] = 0.0f;
                    active = state ? active | (1u << v) : active & ~(1u << v);
                    break;
                }
                case 7:
                {
                    // Yields -1 to 15, with -1 for no reference voice. The voice chosen may be
                    // inactive, which the matrix has to accept.
                    reference = static_cast<int32_t>(random() % (NV + 1)) - 1;
                    matrix.SetReferenceVoice(reference);
                    break;
                }
                case 8:
                {
                    const uint32_t s = switchable[random() % 3];
                    const bool state = random() % 2 == 0;
                    const bool wasGlobal = ((globalSources >> s) & 1u) != 0;
                    // Clearing happens on a real change in either direction. Repeating the current
                    // state must leave the shared value alone.
                    if (state != wasGlobal)
                        globalSource[s] = 0.0f; // the switch clears the shared buffer
                    matrix.SetSourceGlobal(s, state);
                    globalSources = state ? globalSources | (1u << s) : globalSources & ~(1u << s);
                    break;
                }
                case 9:
                {
                    // Flips one destination between global and per voice, so both the destination
                    // joining the mask and the one leaving it get covered.
                    globalDestinations ^= 1ull << destinationOf(random);
                    matrix.SetGlobalDestinations(globalDestinations);
                    break;
                }
                case 10:
                {
                    const uint32_t v = voiceOf(random);
                    const uint32_t s = sourceOf(random);
                    const float x = value(random);
                    WriteVoiceSource(matrix, v, s, x);
                    voiceSource[v][s] = x;
                    // Evaluates in the middle of the batch. Changes made by earlier operations
                    // must still be pending, or be applied by this call, when the block runs.
                    matrix.UpdateSourceNow(s);
                    break;
                }
                case 11:
                    // The chosen length stays until this case comes up again. Only the block where
                    // it changes is evaluated in full, so the others keep testing the incremental
                    // path.
                    frames = random() % 4 == 0 ? kBlock * 2 : kBlock;
                    break;
                }
            }
            RunBlock(matrix, frames);

            uint64_t routed = 0;
            for (uint32_t pair = 0; pair < NS * ND; ++pair)
                if (effective(pair) != 0.0f)
                    routed |= 1ull << (pair / NS);
            for (uint32_t d = 0; d < ND; ++d)
            {
                ASSERT_EQ(GlobalConnected(matrix, d), ((routed >> d) & 1u) != 0) << "dst " << d;
                if (((globalDestinations >> d) & 1u) != 0)
                {
                    // A global destination takes a source from the global buffer in three cases:
                    // the source is shared, it is source 3, or there is no reference voice.
                    // Otherwise it reads the reference voice.
                    const float expected =
                        sum(d,
                            [&](uint32_t s)
                            {
                                const bool fromGlobal =
                                    ((globalSources >> s) & 1u) != 0 || s == 3 || reference == -1;
                                return fromGlobal
                                           ? globalSource[s]
                                           : voiceSource[static_cast<uint32_t>(reference)][s];
                            });
                    ASSERT_EQ(GlobalValue(matrix, d), expected)
                        << "block " << block << " dst " << d;
                    // The per-voice copies of a global destination are not evaluated and may hold
                    // old values, so they are not compared.
                    continue;
                }
                for (uint32_t v = 0; v < NV; ++v)
                {
                    // Checked before inactive voices are skipped, because the flag must be right
                    // for them as well; their values need not be.
                    ASSERT_EQ(VoiceConnected(matrix, v, d), ((routed >> d) & 1u) != 0);
                    if (((active >> v) & 1u) == 0)
                        continue;
                    const float expected = sum(d,
                                               [&](uint32_t s) {
                                                   return ((globalSources >> s) & 1u) != 0
                                                              ? globalSource[s]
                                                              : voiceSource[v][s];
                                               });
                    ASSERT_EQ(VoiceValue(matrix, v, d), expected)
                        << "block " << block << " voice " << v << " dst " << d;
                }
            }

            // A full evaluation of the same state changes nothing that is read.
            std::array<float, ND> globalBefore{};
            std::array<std::array<float, ND>, NV> voiceBefore{};
            for (uint32_t d = 0; d < ND; ++d)
            {
                globalBefore[d] = GlobalValue(matrix, d);
                for (uint32_t v = 0; v < NV; ++v)
                    voiceBefore[v][d] = VoiceValue(matrix, v, d);
            }
            // Uses the same frame count as the block just run. A difference from the snapshot
            // means that the incremental pass missed a change.
            matrix.EvaluateDestinations(ModulationsManager::kAllDestinations, frames);
            for (uint32_t d = 0; d < ND; ++d)
            {
                if (((globalDestinations >> d) & 1u) != 0)
                {
                    ASSERT_EQ(GlobalValue(matrix, d), globalBefore[d]);
                    continue;
                }
                for (uint32_t v = 0; v < NV; ++v)
                {
                    if (((active >> v) & 1u) != 0)
                    {
                        ASSERT_EQ(VoiceValue(matrix, v, d), voiceBefore[v][d]);
                    }
                }
            }
        }
    }
}

TEST_F(EngineMatrix, OwnerCallsAndBlocksAllocateNothing)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    for (uint32_t d = 0; d < ND; d += 3)
        matrix.SetParamNormalized(Pair(d % NS, d), 0.8f);
    // Counting starts after the matrix is built and the first 14 destinations are routed, so only
    // the calls in the loop are measured.
    Talvesk::Test::ScopedAllocationCheck check;
    for (uint32_t b = 0; b < 100; ++b)
    {
        const uint32_t v = b % NV;
        matrix.SetVoiceActive(v, true);
        matrix.SetReferenceVoice(static_cast<int32_t>(v));
        WriteVoiceSource(matrix, v, 2, 0.01f * b);
        matrix.UpdateSourceNow(2);
        matrix.SetParamNormalized(Pair(b % NS, b % ND), 0.3f + 0.001f * b);
        matrix.SetParamNormalized(280 + Pair(1, b % ND), (b % 2) ? 1.0f : 0.0f);
        matrix.SetSourceGlobal(1, b % 4 == 0);
        RunBlock(matrix);
        // Drops the voice that entered eight blocks earlier: voice 0 enters in block 0 and leaves
        // at the end of block 8. Voices thus enter and leave throughout, with at most eight left
        // active after each block.
        matrix.SetVoiceActive((v + 8) % NV, false);
    }
    EXPECT_EQ(check.Count(), 0u);
}
} // namespace
} // namespace Talvesk::engine
