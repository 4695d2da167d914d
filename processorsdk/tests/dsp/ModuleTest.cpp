/*
 * Checks the protocol that module blocks follow: what runs around processing, when the
 * setup-changed flag clears, and what is left in the outputs when a block is skipped. A fake
 * module logs each protocol call as text, and the tests compare the whole log, so a missing, extra
 * or reordered call fails. A fixture supplies a context with two channels of eight frames,
 * prefilled where a test must tell untouched audio (0.9) from silence (0.0) and processed output
 * (0.5). Further tests cover modulation connections and the joining of parameter names.
 */
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/BlockBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// Records the calls the base makes and writes a constant into its outputs.
class RecordingModule : public Module
{
public:
    RecordingModule(int32_t inInputs, int32_t inOutputs) : Module("Rec", inInputs, inOutputs) {}

    bool SetParamNormalized(uint32_t, float) override { return true; }
    float GetParamNormalized(uint32_t) override { return 0.0f; }
    void GetParameterName(uint32_t, ParamNameBuffer& outBuffer) override
    {
        // Yields "Rec_P" from the module name and a fixed "P", whatever the index, which lets the
        // naming test see the child's own prefix inside a longer name.
        AppendPrefixedName(mName, "P", outBuffer);
    }
    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        // The cast keeps the logged rate short: 48000.0f becomes "48000", where std::to_string on
        // the float would give "48000.000000".
        mCalls.push_back("setup " + std::to_string(static_cast<int>(inSampleRate)) + " " +
                         std::to_string(inBlockSize));
    }
    void Reset(bool inHard) override { mCalls.push_back(inHard ? "reset hard" : "reset soft"); }
    bool PrepareBlock(ModuleProcessContext&) override
    {
        // Logged before the answer is given, so a refused block still shows "prepare".
        mCalls.push_back("prepare");
        return mAccept;
    }
    void MarkAllParamsChanged(bool inChanged) override
    {
        mCalls.push_back(inChanged ? "mark true" : "mark false");
    }
    bool ProcessBlock(ModuleProcessContext& ioContext) override
    {
        mCalls.push_back("process");
        // Loops over the context's channel count, not the count the module declared, so running it
        // with too few declared outputs would still write every channel.
        for (uint32_t c = 0; c < ioContext.numOutputs; ++c)
            for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                ioContext.outputs[c][i] = 0.5f;
        return true;
    }

    std::vector<std::string> mCalls;
    // Answer of PrepareBlock; false makes the runner skip the block.
    bool mAccept = true;
};

// Owns the samples its context points to. The context refers to this object's own channels array,
// and that array to its own left and right, so a copied or moved block would still point into the
// source object. Keep it where it was constructed.
struct TwoChannelBlock
{
    float left[8] = {};
    float right[8] = {};
    float* channels[2] = {left, right};
    ModuleProcessContext context;

    TwoChannelBlock()
    {
        context.outputs = channels;
        context.numOutputs = 2;
        context.numFrames = 8;
    }
    void Fill(float inValue)
    {
        for (int i = 0; i < 8; ++i)
            left[i] = right[i] = inValue;
    }
};

// Runs side by side and offers rest blocks; every call is recorded with the group's size.
class SideBySideModule : public RecordingModule
{
public:
    // Two declared outputs match the two channels of TwoChannelBlock, so no block is skipped for
    // having too few.
    SideBySideModule() : RecordingModule(0, 2) {}

    static void ProcessBlocks(SideBySideModule* const* inModules,
                              ModuleProcessContext* const* inContexts, bool* outResults,
                              uint32_t inCount)
    {
        for (uint32_t k = 0; k < inCount; ++k)
        {
            // Each module logs the size of the whole group, so three modules handed over in one
            // call each record "process 3", while three separate calls would each record "process
            // 1".
            inModules[k]->mCalls.push_back("process " + std::to_string(inCount));
            for (uint32_t c = 0; c < inContexts[k]->numOutputs; ++c)
                std::fill_n(inContexts[k]->outputs[c], inContexts[k]->numFrames, 0.5f);
            outResults[k] = inModules[k]->mAnswer;
        }
    }
    // Leaves the outputs alone even when it accepts, so a prefilled buffer shows whether anything
    // else wrote to it.
    bool RunRestBlock(ModuleProcessContext&)
    {
        mCalls.push_back("rest?");
        return mRests;
    }

    bool mRests = false;
    bool mAnswer = true;
};
// Stops the build if the class no longer satisfies either concept, before the group test could run
// on a different footing.
static_assert(ProcessesSideBySide<SideBySideModule> && RunsRestBlocks<SideBySideModule>);

TEST(ModuleTest, InitializeAndReconfigureRunSetupAndResetAndMarkTheSetup)
{
    RecordingModule module(0, 2);
    EXPECT_TRUE(module.IsSetupChanged());
    // A new module starts with the flag set, so it has to be cleared here; otherwise the check
    // after Initialize would pass even if Initialize never set it.
    module.SetSetupChanged(false);
    module.Initialize(48000.0f, 48);
    EXPECT_EQ(module.mCalls, (std::vector<std::string>{"setup 48000 48", "reset hard"}));
    EXPECT_TRUE(module.IsSetupChanged());

    module.mCalls.clear();
    module.SetSetupChanged(false);
    module.Reconfigure(false);
    // Reconfigure resets without repeating the setup call, and its argument reaches Reset as the
    // hard or soft choice.
    EXPECT_EQ(module.mCalls, (std::vector<std::string>{"reset soft"}));
    EXPECT_TRUE(module.IsSetupChanged());
}

TEST(ModuleTest, ProcessedBlockClearsSetupAndChangeFlags)
{
    RecordingModule module(0, 2);
    TwoChannelBlock block;
    EXPECT_TRUE(RunModuleBlock(module, block.context));
    EXPECT_EQ(module.mCalls, (std::vector<std::string>{"prepare", "process", "mark false"}));
    EXPECT_FALSE(module.IsSetupChanged());
    // The last frame is checked, which shows that the full block length was processed.
    EXPECT_EQ(block.left[7], 0.5f);
}

TEST(ModuleTest, SkippedBlockKeepsFlagsAndLeavesSilence)
{
    struct Case
    {
        const char* what;
        bool accept;
        int32_t outputs;
    };
    // The second case declares one output against the context's two, so the block is skipped
    // although PrepareBlock accepts it.
    const Case cases[] = {
        {"prepare refuses", false, 2},
        {"fewer outputs declared than the context has", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingModule module(0, c.outputs);
        module.mAccept = c.accept;
        TwoChannelBlock block;
        block.Fill(0.9f); // last block's audio in a reused buffer
        EXPECT_FALSE(RunModuleBlock(module, block.context));
        EXPECT_EQ(module.mCalls, (std::vector<std::string>{"prepare"}));
        EXPECT_TRUE(module.IsSetupChanged());
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(block.left[i], 0.0f);
            EXPECT_EQ(block.right[i], 0.0f);
        }
    }
}

TEST(ModuleTest, SilenceSkipsNullChannels)
{
    float left[4] = {1, 1, 1, 1};
    float* channels[2] = {left, nullptr};
    ModuleProcessContext context;
    context.outputs = channels;
    context.numOutputs = 2;
    context.numFrames = 4;
    SilenceOutputs(context);
    EXPECT_EQ(left[3], 0.0f);
}

TEST(ModuleTest, ModulationInputIsConnectedOnlyWithPointerAndFlag)
{
    float storage[2][4] = {};
    bool routedFlag = true;
    bool unroutedFlag = false;
    // Read together with the flag table below: index 0 has both a pointer and a true flag, and
    // each later index lacks one condition.
    float* inputs[4] = {storage[0], storage[1], nullptr, storage[0]};
    const bool* connected[4] = {&routedFlag, &unroutedFlag, &routedFlag, nullptr};
    ModuleProcessContext context;
    context.inputs = inputs;
    context.inputConnected = connected;
    context.numInputs = 4;
    EXPECT_TRUE(IsModulationConnected(context, 0));
    EXPECT_FALSE(IsModulationConnected(context, 1));
    EXPECT_FALSE(IsModulationConnected(context, 2)); // null channel
    EXPECT_FALSE(IsModulationConnected(context, 3)); // no flag
    EXPECT_FALSE(IsModulationConnected(context, 4)); // beyond the context's channels

    // The flag is read on every call: the matrix changes it between blocks.
    unroutedFlag = true;
    EXPECT_TRUE(IsModulationConnected(context, 1));
    // Without a flag table nothing counts as connected, not even index 0, whose channel pointer is
    // still valid.
    context.inputConnected = nullptr;
    EXPECT_FALSE(IsModulationConnected(context, 0));
}

// Block buffers sit back to back, so the float before a channel is the previous channel's last
// sample, and before channel 0 there is none (a read there leaves the allocation). Whatever
// those floats hold, only the flags decide.
TEST(ModuleTest, BufferContentsNeverDecideTheConnection)
{
    AlignedFloatVector storage;
    float* channels[3] = {};
    // An assert rather than an expect, because the channel pointers start as null and the rest of
    // the test depends on them.
    ASSERT_EQ(AllocateBlockBuffers<3>(8, storage, channels), 3u);
    bool routed = true;
    bool idle = false;
    float* inputs[3] = {channels[0], channels[1], channels[2]};
    const bool* connected[3] = {&routed, &idle, &routed};
    ModuleProcessContext context;
    context.inputs = inputs;
    context.inputConnected = connected;
    context.numInputs = 3;

    // NaN compares unequal to everything, itself included, so a connection test based on sample
    // values would give itself away here.
    const float kModuleNaN = std::numeric_limits<float>::quiet_NaN();
    for (const float before : {0.0f, 1.23456f, kModuleNaN, -1.0f})
    {
        std::fill(storage.begin(), storage.end(), before);
        EXPECT_TRUE(IsModulationConnected(context, 0)) << before;
        EXPECT_FALSE(IsModulationConnected(context, 1)) << before;
        EXPECT_TRUE(IsModulationConnected(context, 2)) << before;
    }
}

TEST(ModuleTest, NamesJoinPrefixAndNameDroppingEmptyParts)
{
    struct Case
    {
        const char* prefix;
        const char* name;
        const char* expected;
    };
    // An empty prefix takes its underscore with it, but an empty name does not: "Noise" with ""
    // stays "Noise_".
    const Case cases[] = {
        {"VCF", "Freq", "VCF_Freq"},
        {"", "Freq", "Freq"},
        {"Noise", "", "Noise_"},
    };
    for (const Case& c : cases)
    {
        char text[32];
        ParamNameBuffer buffer(text, sizeof(text), 1);
        AppendPrefixedName(c.prefix, c.name, buffer);
        EXPECT_STREQ(text, c.expected);
    }

    RecordingModule child(0, 0);
    char text[32];
    ParamNameBuffer buffer(text, sizeof(text), 1);
    // The child contributes "Rec_P" and the prefix goes in front, giving "FX1_Rec_P".
    AppendPrefixedChildParamName("FX1", child, 0, buffer);
    EXPECT_STREQ(text, "FX1_Rec_P");
    // A new buffer over the same array writes from the start again, so the earlier, longer text
    // does not show in the result.
    ParamNameBuffer unnamed(text, sizeof(text), 1);
    AppendPrefixedChildParamName("", child, 0, unnamed);
    EXPECT_STREQ(text, "Rec_P");
}
// A module alone and modules in a group go through the same protocol: a rest block taken ends
// there, a skipped block keeps the flags and leaves silence, a processed one clears them; the
// answer is true only when every block was processed and answered true.
TEST(ModuleTest, ModulesRunTogetherFollowTheProtocolAloneOrInAGroup)
{
    struct Case
    {
        const char* what;
        bool rests;
        bool accept;
        bool answer;
        bool result;
        std::vector<std::string> calls; // "process" gets the group's size appended
        bool setupChangedAfter;
        float outputAfter;
    };
    // Outputs are prefilled with 0.9, so the last column tells the paths apart: 0.9 means nobody
    // wrote, 0.0 silenced, 0.5 processed. In the last row the false answer changes just the
    // result; the flags are still cleared and the audio is kept.
    const std::vector<Case> cases = {
        {"a rest block", true, true, true, true, {"rest?"}, true, 0.9f},
        {"prepare refuses", false, false, true, false, {"rest?", "prepare"}, true, 0.0f},
        {"processed", false, true, true, true, {"rest?", "prepare", "process", "mark false"},
         false, 0.5f},
        {"processed, answering false", false, true, false, false,
         {"rest?", "prepare", "process", "mark false"}, false, 0.5f},
    };
    for (const uint32_t count : {1u, 3u})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(count) + " modules");
            std::vector<SideBySideModule> modules(count);
            // Sized once and never grown: the blocks are built in place, and the pointer tables
            // below need both vectors to stay where they are.
            std::vector<TwoChannelBlock> blocks(count);
            std::vector<SideBySideModule*> moduleTable;
            std::vector<ModuleProcessContext*> contextTable;
            for (uint32_t k = 0; k < count; ++k)
            {
                // Every module in the group gets the same settings, so one expected log fits them
                // all.
                modules[k].mRests = c.rests;
                modules[k].mAccept = c.accept;
                modules[k].mAnswer = c.answer;
                blocks[k].Fill(0.9f);
                moduleTable.push_back(&modules[k]);
                contextTable.push_back(&blocks[k].context);
            }
            EXPECT_EQ(RunModuleBlocks(moduleTable.data(), contextTable.data(), count), c.result);
            std::vector<std::string> expected = c.calls;
            // Exact match, so with three modules "process" becomes "process 3" while "prepare" and
            // the other entries stay as written.
            for (std::string& call : expected)
                if (call == "process")
                    call += " " + std::to_string(count);
            for (uint32_t k = 0; k < count; ++k)
            {
                EXPECT_EQ(modules[k].mCalls, expected);
                EXPECT_EQ(modules[k].IsSetupChanged(), c.setupChangedAfter);
                // The last frame of one channel and the first of the other are sampled, so a block
                // written or silenced on one channel alone is noticed.
                EXPECT_EQ(blocks[k].left[7], c.outputAfter);
                EXPECT_EQ(blocks[k].right[0], c.outputAfter);
            }
        }
    }
}

} // namespace
} // namespace Talvesk::dsp
