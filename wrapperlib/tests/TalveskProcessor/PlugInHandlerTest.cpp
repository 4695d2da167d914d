/*
 * Drives a plug-in handler with fake engines that a fake factory creates, from reading the
 * parameter tables through set-up and block processing to termination. Most tests set the
 * factory's mConfig before Initialize creates the engine, then watch or change that engine through
 * the factory's mLast. SetUpProcessing and the parameter calls need a successful Initialize first,
 * and what Process has to report reaches the log with LogDeferredReports. Messages are checked by
 * their text through a HostingLog, which the tests declare ahead of the handler.
 */
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"
#include "wrapperlib/src/TalveskProcessor/PrePlugInHandler.h"

#include "basictools/exception/CException.h"
#include "basictools/math/ScopedFlushDenormals.h"
#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;
using HostingTest::FakeEngine;
using HostingTest::FakeEngineConfig;
using HostingTest::FakeFactory;
using HostingTest::HostingLog;

FakeEngineConfig Config(std::vector<std::string> inNames)
{
    FakeEngineConfig config;
    config.mNames = std::move(inNames);
    return config;
}

// Host-side buffers of one block for a handler whose engine has one input and two outputs.
struct HostBlock
{
    // The pointers aim into this object itself, so a copy would still write to the original's
    // buffers; use a block where it was built. The vectors are filled by their member initialisers
    // before this body runs, so data() is final here. inFrames may be at most 4096, the fixed
    // length of the buffers.
    explicit HostBlock(uint32_t inFrames)
    {
        mInputPointers[0] = mInput.data();
        mOutputPointers[0] = mLeft.data();
        mOutputPointers[1] = mRight.data();
        mData.inputs = mInputPointers;
        mData.outputs = mOutputPointers;
        mData.numInputs = 1;
        mData.numOutputs = 2;
        mData.numFrames = inFrames;
        mData.outputParamPackets = mOutputParameters.data();
    }
    std::vector<float> mInput = std::vector<float>(4096, 0.0f);
    std::vector<float> mLeft = std::vector<float>(4096, 0.0f);
    std::vector<float> mRight = std::vector<float>(4096, 0.0f);
    std::vector<ParameterPacket> mOutputParameters = std::vector<ParameterPacket>(4096);
    float* mInputPointers[1];
    float* mOutputPointers[2];
    TalveskProcessData mData;
};

// The default fake engine has three parameters whose ids equal their positions, hence 1 for
// "Resonance". An unknown name must give a result that tests false.
TEST(PlugInHandlerTest, InitialiseReadsTheEngineParametersAndRecord)
{
    FakeFactory factory;
    factory.mConfig.mOutputs = 2;
    factory.mConfig.mFeedback = 1;
    PlugInHandler handler("Fake", 68, &factory, nullptr);
    ASSERT_TRUE(handler.Initialize(false));
    EXPECT_TRUE(handler.IsInitialized());
    EXPECT_EQ(handler.GetParameterInfoMap(0).size(), 3u);
    EXPECT_EQ(handler.FindParameterId("Resonance"), 1u);
    EXPECT_FALSE(handler.FindParameterId("Drive"));
    EXPECT_TRUE(handler.HasNoProcessorValueCounts());
    EXPECT_EQ(handler.GetInfo().mInterfaceVersion, 9u);
    EXPECT_EQ(handler.GetInfo().mNumOutputChannels, 2u);
    EXPECT_EQ(handler.GetFeedbackBufferCount(), 1u);
    // Reading index 4095 shows that a feedback buffer has at least 4096 samples, whatever the
    // engine's block size, and starts out silent.
    EXPECT_EQ(handler.GetFeedbackBuffers()[0][4095], 0.0f);

    // Forcing the first interface version keeps the version at 0: blocks go to ProcessV1.
    FakeFactory first;
    PlugInHandler old("Fake", 68, &first, nullptr);
    ASSERT_TRUE(old.Initialize(true));
    EXPECT_EQ(old.GetInfo().mInterfaceVersion, 0u);
    EXPECT_EQ(old.GetInfo().mBlockSize, 0u);
}

// Separates what stops Initialize from what is merely logged: no engine, a refusing engine or an
// unreadable entry return false, an empty parameter list or a repeated id still return true, and a
// repeated name throws.
TEST(PlugInHandlerTest, InitialisationFailuresAndDuplicates)
{
    HostingLog log;
    PlugInHandler noEngine("None", 68, nullptr, nullptr);
    EXPECT_FALSE(noEngine.Initialize(false));
    EXPECT_TRUE(log.Has("Processor has not been initialized"));

    FakeFactory failing;
    failing.mConfig.mInitializeFails = true;
    PlugInHandler refused("Fake", 68, &failing, nullptr);
    EXPECT_FALSE(refused.Initialize(false));
    EXPECT_TRUE(log.Has("Processor init failed"));

    FakeFactory unreadable;
    // Entries 0 and 1 can be read and entry 2 fails, so the message names index 2 and two entries
    // are left in the map.
    unreadable.mConfig.mInfoFailsFrom = 2;
    PlugInHandler partlyRead("Fake", 68, &unreadable, nullptr);
    EXPECT_FALSE(partlyRead.Initialize(false));
    EXPECT_TRUE(log.Has("ERROR : Processor Parameters info can not be accessed for idx 2"));
    EXPECT_FALSE(partlyRead.IsInitialized());
    EXPECT_EQ(partlyRead.GetParameterInfoMap(0).size(), 2u); // what was read stays

    FakeFactory empty(Config({}));
    PlugInHandler noParameters("Fake", 68, &empty, nullptr);
    EXPECT_TRUE(noParameters.Initialize(false));
    EXPECT_TRUE(log.Has("Condition failed  => inProcessor.GetInfo().mParameterNumber != 0"));
    EXPECT_TRUE(log.Has("ERROR : inProcessor.GetInfo().mParameterNumber empty !"));

    FakeFactory sameIds(Config({"A", "B", "C"}));
    // The map is keyed by id, so C at index 2 replaces B under key 5 and three parameters leave
    // two entries. Names are looked up separately, which is why both B and C still give 5.
    sameIds.mConfig.mIds = {0, 5, 5};
    PlugInHandler duplicateIds("Fake", 68, &sameIds, nullptr);
    EXPECT_TRUE(duplicateIds.Initialize(false));
    EXPECT_TRUE(log.Has("Duplicate param id: 5 for param: C, idx: 2"));
    EXPECT_EQ(duplicateIds.GetParameterInfoMap(0).size(), 2u);
    EXPECT_STREQ(duplicateIds.GetParameterInfoMap(0).at(5).name, "C");
    // Both names still lead to the id, the overwritten one too.
    EXPECT_EQ(duplicateIds.FindParameterId("B"), 5u);
    EXPECT_EQ(duplicateIds.FindParameterId("C"), 5u);
    EXPECT_EQ(duplicateIds.FindParameterId("A"), 0u);

    // Two names are repeated so that the log shows whether the whole list is checked before the
    // throw: the repeats at index 2 and at index 3 must both be reported.
    FakeFactory sameNames(Config({"A", "B", "A", "B"}));
    PlugInHandler duplicateNames("Fake", 68, &sameNames, nullptr);
    try
    {
        duplicateNames.Initialize(false);
        // Reached when Initialize returns normally; without it a missing exception would let the
        // test pass unnoticed.
        ADD_FAILURE() << "a duplicate name must throw";
    }
    catch (const CException& inError)
    {
        // The start of the text is compared up to "Init:", so what follows it may change freely.
        EXPECT_NE(std::string(inError.what())
                      .find("[PluginHandler] Duplicate param name found in processor during "
                            "initialisation(Talvesk::WrapperLib::PlugInHandler::Init:"),
                  std::string::npos);
    }
    EXPECT_TRUE(log.Has("Duplicate param name: A, idx: 2, paramId:2"));
    EXPECT_TRUE(log.Has("Duplicate param name: B, idx: 3, paramId:3"));
    EXPECT_FALSE(duplicateNames.IsInitialized());
}

// Handlers whose engines come from the same library can find an existing parameter table by
// comparing the count and the two end entries, which saves reading long lists. Without a matching
// library the full list is read, and equal contents still lead to the same table.
TEST(PlugInHandlerTest, AnEngineOfTheLibraryAndFactoryOfSharedTablesReadsTheirEndsOnly)
{
    const std::vector<std::string> names = {"Cutoff", "Resonance", "Mode", "Drive"};
    // The address is the handle, not the value. Both integers are 0 but are separate objects, so
    // their addresses differ and stand for two libraries.
    const int library = 0; // stands for a loaded library's handle
    const int otherLibrary = 0;
    FakeFactory factory(Config(names));
    PlugInHandler first("Fake", 68, &factory, nullptr);
    // The library has to be set before Initialize, because the choice between reading two entries
    // and reading the full list is made while initialising.
    first.SetEngineLibrary(&library);
    ASSERT_TRUE(first.Initialize(false));

    struct Case
    {
        const char* mWhat;
        std::vector<std::string> mNames;
        const void* mLibrary;
        uint32_t mReads; // entries read while initialising; 0: not checked
        bool mShares;
    };
    // Of four entries, the same library reads 2, the first and the last; a null or different
    // library reads 4. The last three cases keep the library but change an end entry or the count,
    // which must be enough to keep the tables apart. Entries in the middle are not compared for
    // the same library.
    const Case cases[] = {
        {"the same library", names, &library, 2, true},
        {"no library given", names, nullptr, 4, true},
        {"another library", names, &otherLibrary, 4, true},
        {"another first entry", {"Cutof", "Resonance", "Mode", "Drive"}, &library, 0, false},
        {"another last entry", {"Cutoff", "Resonance", "Mode", "Driv"}, &library, 0, false},
        {"one more entry", {"Cutoff", "Resonance", "Mode", "Drive", "Gain"}, &library, 0, false},
    };
    for (const Case& c : cases)
    {
        // Declared before the factory and the handler, so it outlives both: the fake engine counts
        // its reads through a pointer to it.
        uint32_t reads = 0;
        FakeFactory other(Config(c.mNames));
        other.mConfig.mInfoReads = &reads;
        PlugInHandler handler("Fake", 68, &other, nullptr);
        handler.SetEngineLibrary(c.mLibrary);
        ASSERT_TRUE(handler.Initialize(false)) << c.mWhat;
        // Compares addresses, not contents: equal but separate maps would count as not shared.
        EXPECT_EQ(&handler.GetParameterInfoMap(0) == &first.GetParameterInfoMap(0), c.mShares)
            << c.mWhat;
        if (c.mReads != 0)
        {
            EXPECT_EQ(reads, c.mReads) << c.mWhat;
        }
        EXPECT_EQ(handler.GetParameterInfoMap(0).size(), c.mNames.size()) << c.mWhat;
        // Ids equal positions here, so the last name has id 3 in a list of four and 4 in a list of
        // five.
        EXPECT_EQ(handler.FindParameterId(c.mNames.back()), c.mNames.size() - 1) << c.mWhat;
        EXPECT_EQ(handler.FindParameterId(c.mNames.front()), 0u) << c.mWhat;
    }
}

// No library is given here, so sharing rests on the reported contents alone: the names, ids,
// ranges and number of parameters all have to agree.
TEST(PlugInHandlerTest, EnginesReportingTheSameParametersShareTheirTables)
{
    FakeFactory factory;
    auto first = std::make_unique<PlugInHandler>("Fake", 68, &factory, nullptr);
    PlugInHandler second("Fake", 68, &factory, nullptr);
    ASSERT_TRUE(first->Initialize(false));
    ASSERT_TRUE(second.Initialize(false));
    EXPECT_EQ(&first->GetParameterInfoMap(0), &second.GetParameterInfoMap(0));

    // An engine differing in anything it reports has tables of its own.
    struct Case
    {
        const char* mWhat;
        std::vector<std::string> mNames;
        std::vector<uint32_t> mIds;
        std::vector<float> mMaxValues;
        const char* mName;  // found in its own table
        uint32_t mId;
    };
    const Case cases[] = {
        {"a name", {"Cutoff", "Resonance", "Modes"}, {}, {}, "Modes", 2},
        {"an id", {"Cutoff", "Resonance", "Mode"}, {0, 1, 7}, {}, "Mode", 7},
        {"a range", {"Cutoff", "Resonance", "Mode"}, {}, {1.0f, 2.0f}, "Resonance", 1},
        {"one more", {"Cutoff", "Resonance", "Mode", "Drive"}, {}, {}, "Drive", 3},
        {"one fewer", {"Cutoff", "Resonance"}, {}, {}, "Resonance", 1},
    };
    for (const Case& c : cases)
    {
        FakeFactory other(Config(c.mNames));
        other.mConfig.mIds = c.mIds;
        other.mConfig.mMaxValues = c.mMaxValues;
        PlugInHandler handler("Fake", 68, &other, nullptr);
        ASSERT_TRUE(handler.Initialize(false)) << c.mWhat;
        EXPECT_NE(&handler.GetParameterInfoMap(0), &first->GetParameterInfoMap(0)) << c.mWhat;
        EXPECT_EQ(handler.GetParameterInfoMap(0).size(), c.mNames.size()) << c.mWhat;
        EXPECT_EQ(handler.FindParameterId(c.mName), c.mId) << c.mWhat;
        // The range case gives the second parameter a maximum of 2, the others leave it at 1. The
        // look-up goes by the second parameter's id, which is 1 both by default and in {0, 1, 7}.
        const float max = c.mMaxValues.size() > 1 ? c.mMaxValues[1] : 1.0f;
        EXPECT_EQ(handler.GetParameterInfoMap(0).at(c.mIds.empty() ? 1 : c.mIds[1]).maxValue, max)
            << c.mWhat;
    }

    // The same engine behind a first id reads other ids.
    PrePlugInHandler offset("Fake", 68, &factory, nullptr);
    // The first id is added to the engine's own: Mode has id 2 in the engine and becomes 102. The
    // shifted ids need a separate table, as writing them into the shared one would change what the
    // first handler finds.
    ASSERT_TRUE(offset.InitializeWithFirstId(100, false));
    EXPECT_NE(&offset.GetParameterInfoMap(0), &first->GetParameterInfoMap(0));
    EXPECT_EQ(offset.FindParameterId("Mode"), 102u);
    EXPECT_EQ(first->FindParameterId("Mode"), 2u);

    // The tables outlive the handler that read them, while another holds them.
    first.reset();
    EXPECT_EQ(second.FindParameterId("Mode"), 2u);
    EXPECT_STREQ(second.GetParameterInfoMap(0).at(2).name, "Mode");
    // The handler that read the tables is gone, yet a new one must find them through the second
    // handler's hold instead of building a new set.
    PlugInHandler third("Fake", 68, &factory, nullptr);
    ASSERT_TRUE(third.Initialize(false));
    EXPECT_EQ(&third.GetParameterInfoMap(0), &second.GetParameterInfoMap(0));
    // Terminate gives up this handler's hold alone: its own map turns empty while the third
    // handler can still look up names in the shared tables.
    EXPECT_TRUE(second.Terminate());
    EXPECT_TRUE(second.GetParameterInfoMap(0).empty());
    EXPECT_EQ(third.FindParameterId("Cutoff"), 0u);
}

// During set-up the engine says which block size it wants; the handler passes it to the
// rebufferizer and writes it back to the engine's record, unless it is too large.
TEST(PlugInHandlerTest, SetUpProcessingSizesTheRebufferizerAndRefusesHugeBlocks)
{
    HostingLog log;
    FakeFactory factory;
    PlugInHandler handler("Fake", 68, &factory, nullptr);
    EXPECT_FALSE(handler.SetUpProcessing({48000.0f}));
    EXPECT_TRUE(log.Has("PlugInHandler : audio engine not yet initialized"));

    ASSERT_TRUE(handler.Initialize(false));
    // The engine already exists, so its own configuration has to change too; the factory's copy
    // serves engines created later.
    factory.mConfig.mBlockSize = 48;
    factory.mLast->mConfig.mBlockSize = 48;
    EXPECT_TRUE(handler.SetUpProcessing({48000.0f}));
    EXPECT_EQ(handler.GetRebufferizer().GetBlockSize(), 48u);
    EXPECT_EQ(handler.GetInfo().mBlockSize, 48u);
    EXPECT_EQ(factory.mLast->GetInfoPtr()->mBlockSize, 48u);
    EXPECT_EQ(factory.mLast->mSampleRate, 48000.0f);
    EXPECT_TRUE(log.Has("Changed rebufferized buffer size to 48 samples"));
    EXPECT_TRUE(log.Has("SetUpProcessing to audio engine, samplerate=48000.000000"));

    // The limit itself is refused: 4096 is already too many, 4095 is the most that could pass. The
    // refusal comes before anything is changed, so the earlier 48 samples and 48000 Hz stay in
    // force everywhere.
    factory.mLast->mConfig.mBlockSize = 4096;
    EXPECT_FALSE(handler.SetUpProcessing({96000.0f}));
    EXPECT_TRUE(log.Has("New buffer size (4096) is bigger than max allowed (4096)"));
    EXPECT_EQ(handler.GetRebufferizer().GetBlockSize(), 48u);
    // The engine's record keeps the size it runs with.
    EXPECT_EQ(factory.mLast->GetInfoPtr()->mBlockSize, 48u);
    EXPECT_EQ(factory.mLast->mSampleRate, 48000.0f);
}

TEST(PlugInHandlerTest, AFixedHostBlockSizeRefusesOtherBlocks)
{
    HostingLog log;
    FakeFactory factory;
    PlugInHandler handler("Fake", 68, &factory, nullptr);
    ASSERT_TRUE(handler.Initialize(false));
    ASSERT_TRUE(handler.SetUpProcessing({44100.0f}));

    // The fixed host size has the same exclusive limit of 4096, and a refused value must not be
    // stored as the fixed size.
    EXPECT_FALSE(handler.SetFixedHostBlockSize(4096u));
    EXPECT_FALSE(handler.GetRebufferizer().GetFixedHostBlockSize());
    EXPECT_TRUE(handler.SetFixedHostBlockSize(512u));
    HostBlock block(256);
    // The mismatch between 256 and 512 is found before the engine is called, so its block count
    // stays at 0. Process just notes the error; the text appears after LogDeferredReports.
    EXPECT_FALSE(handler.Process(block.mData));
    EXPECT_EQ(factory.mLast->mBlocks, 0u);
    handler.LogDeferredReports();
    EXPECT_TRUE(log.Has("Standalone error: called setUpProcessing with a buffer size of 512, but "
                        "called process with a buffer size of 256."));

    HostBlock fixed(512);
    EXPECT_TRUE(handler.Process(fixed.mData));
    // An empty optional lifts the restriction, so the very block of 256 frames that was refused
    // above now passes.
    EXPECT_TRUE(handler.SetFixedHostBlockSize(std::nullopt));
    EXPECT_TRUE(handler.Process(block.mData));
}

TEST(PlugInHandlerTest, EngineBlocksGetParametersMidiAndFlushedDenormals)
{
    HostingLog log;
    FakeFactory factory;
    // More packets than the 4096 places in the host's array, to force an overflow that must
    // neither write past the array nor go unreported.
    factory.mConfig.mOutputPackets = 5000;
    PlugInHandler handler("Fake", 68, &factory, nullptr);
    ASSERT_TRUE(handler.Initialize(false));
    ASSERT_TRUE(handler.SetUpProcessing({44100.0f}));
    // The fixed size equals the length of the host block, which gives the direct mode that the
    // check of the first output sample relies on.
    handler.SetFixedHostBlockSize(44u);
    FakeEngine& engine = *factory.mLast;

    HostBlock block(44);
    // The invalid id sits between two valid ones: it must be dropped without ending the loop, so
    // the engine receives 0 and 2 in their order.
    ParameterPacket packets[] = {{0, 0, 0.5f}, {kInvalidId, 0, 0.9f}, {2, 0, 0.25f}};
    block.mData.paramPackets = packets;
    block.mData.numParamPackets = 3;
    TalveskMIDIPacket note;
    note.status = 0x90;
    note.data1 = 60;
    note.data2 = 100;
    note.length = 3;
    block.mData.midiPackets = &note;
    block.mData.numMidiPackets = 1;

    // The processor's denormal mode belongs to the calling thread. It has to be on while the
    // engine runs and back to the host's setting afterwards, whichever that was.
    const bool wasFlushing = ScopedFlushDenormals::IsActive();
    ASSERT_TRUE(handler.Process(block.mData));
    EXPECT_EQ(ScopedFlushDenormals::IsActive(), wasFlushing);
    EXPECT_TRUE(engine.mFlushDuringProcess);
    const std::vector<std::pair<uint32_t, float>> sent = {{0, 0.5f}, {2, 0.25f}};
    EXPECT_EQ(engine.mSetCalls, sent);
    ASSERT_EQ(engine.mMidi.size(), 1u);
    EXPECT_EQ(engine.mMidi[0].data1, 60);
    // Direct mode: this block's output (input + parameter 0) reaches the host at once.
    EXPECT_EQ(block.mLeft[0], 0.5f);
    // Of 5000 output packets the first 4096 are kept.
    EXPECT_EQ(block.mData.numOutputParamPackets, 4096u);
    // The last kept packet has the value 4095, equal to its index, so it is the tail of 5000 that
    // is lost and not the head.
    EXPECT_EQ(block.mOutputParameters[4095].value, 4095.0f);

    // Process itself must not write to the log; the notes are kept until LogDeferredReports. The
    // lost packets are counted as 5000 - 4096 = 904.
    EXPECT_FALSE(log.Has("Trying to send param id -1 to engine"));
    handler.LogDeferredReports();
    EXPECT_TRUE(log.Has("Trying to send param id -1 to engine"));
    EXPECT_TRUE(log.Has("Failed to push parameters from engine, queue is full. 904 packets lost."));
}

// Engine libraries of interface version 9 built before ProcessQuietBlocks have no such slot:
// only an engine that declares it is handed quiet runs, and only after a silent block (after a
// sounding one the engine would decline them).
TEST(PlugInHandlerTest, QuietRunsGoOnlyToEnginesThatDeclareThem)
{
    struct Render
    {
        std::vector<float> mLeft;
        uint32_t mQuietCalls = 0;
    };
    constexpr int kSounding = 10; // host calls at the level before it falls to zero
    // Renders 20 host calls of 256 frames with a fresh engine and joins the left outputs to 5120
    // samples, so that runs can be compared sample by sample. The checks inside are EXPECT because
    // ASSERT contains a plain return, which does not compile in a lambda that returns a value.
    auto render = [](bool inDeclares, bool inQuietBlocks) {
        FakeFactory factory;
        // With no inputs the output depends on parameter 0 alone, so the level falls to zero
        // exactly where the test sends it.
        factory.mConfig.mInputs = 0;
        factory.mConfig.mHasQuietBlocks = inDeclares;
        factory.mConfig.mReportsSilence = true;
        PlugInHandler handler("Fake", 68, &factory, nullptr);
        EXPECT_TRUE(handler.Initialize(false));
        EXPECT_TRUE(handler.SetUpProcessing({48000.0f}));
        handler.GetRebufferizer().SetQuietBlocks(inQuietBlocks);
        Render result;
        HostBlock block(256);
        block.mData.numInputs = 0;
        ParameterPacket level{0, 0, 0.25f};
        ParameterPacket silence{0, 0, 0.0f};
        for (int call = 0; call < 20; ++call)
        {
            // Parameters are sent with call 0 (0.25) and call 10 (0); the other calls pass a null
            // pointer together with a count of 0. Both packets live outside the loop, so the
            // pointers stay valid during Process.
            block.mData.paramPackets = call == 0 ? &level : call == kSounding ? &silence : nullptr;
            block.mData.numParamPackets = call == 0 || call == kSounding ? 1u : 0u;
            EXPECT_TRUE(handler.Process(block.mData));
            result.mLeft.insert(result.mLeft.end(), block.mLeft.begin(),
                                block.mLeft.begin() + 256);
        }
        result.mQuietCalls = factory.mLast->mQuietCalls;
        return result;
    };

    // The reference run, with quiet runs switched off. Sample 10 * 256 - 1 = 2559 is the last one
    // before the level falls and must still be 0.25.
    const Render blockByBlock = render(false, false);
    ASSERT_EQ(blockByBlock.mLeft[kSounding * 256 - 1], 0.25f);
    ASSERT_EQ(blockByBlock.mLeft.back(), 0.0f);
    const Render undeclared = render(false, true);
    // Switching quiet runs on in the rebufferizer is not enough: without the engine's declaration
    // no such call is made and the output is identical to the reference.
    EXPECT_EQ(undeclared.mQuietCalls, 0u);
    EXPECT_EQ(undeclared.mLeft, blockByBlock.mLeft);
    // The same host calls do reach an engine that declares them, once its blocks are silent.
    const Render declared = render(true, true);
    EXPECT_GT(declared.mQuietCalls, 0u);
    // The output has to differ somewhere, which shows that the quiet calls really filled the
    // host's buffers. The difference must lie after the first 2560 samples, since the sounding
    // part is compared for equality below.
    EXPECT_NE(declared.mLeft, blockByBlock.mLeft);
    const auto sounding = static_cast<std::ptrdiff_t>(kSounding * 256);
    EXPECT_TRUE(std::equal(declared.mLeft.begin(), declared.mLeft.begin() + sounding,
                           blockByBlock.mLeft.begin()));
}

// Before Initialize, parameter calls and Terminate return false instead of reaching for an engine
// that does not exist. Afterwards the outcome depends on the engine and on the watched ids.
TEST(PlugInHandlerTest, TerminateAndParameterCallsFollowTheInitialisedState)
{
    HostingLog log;
    FakeFactory factory;
    factory.mConfig.mTerminateFails = true;
    PlugInHandler handler("Fake", 68, &factory, nullptr);
    float value = 0.0f;
    ParameterDescriptor descriptor;
    descriptor.mEngineParamId = 1;
    EXPECT_FALSE(handler.GetParameterValue(1, value));
    EXPECT_FALSE(handler.SetParameterValue(descriptor, 0.3f));
    EXPECT_FALSE(handler.SendParameterPacket({1, 0, 0.3f}));
    EXPECT_FALSE(handler.Terminate());
    EXPECT_TRUE(log.Has("ERROR : Handler is not initialized, always call initialize first"));

    ASSERT_TRUE(handler.Initialize(false));
    EXPECT_TRUE(handler.SetParameterValue(descriptor, 0.3f));
    EXPECT_TRUE(handler.GetParameterValue(1, value));
    EXPECT_EQ(value, 0.3f);
    handler.RegisterWatchedParameter(2);
    // Packets go out for watched ids and are refused for others: id 1 can be set directly above,
    // yet its packet returns false because just id 2 was registered.
    EXPECT_FALSE(handler.SendParameterPacket({1, 0, 0.4f}));
    EXPECT_TRUE(handler.SendParameterPacket({2, 0, 0.4f}));

    // When the engine refuses to terminate, the handler stays initialised and keeps its engine, so
    // the caller can try again, as happens here once the engine agrees.
    EXPECT_FALSE(handler.Terminate());
    EXPECT_TRUE(handler.IsInitialized());
    factory.mLast->mConfig.mTerminateFails = false;
    EXPECT_TRUE(handler.Terminate());
    EXPECT_FALSE(handler.IsInitialized());
    EXPECT_TRUE(handler.GetParameterInfoMap(0).empty());
}

TEST(PlugInHandlerTest, EngineLogsAreRoutedBySeverity)
{
    HostingLog log;
    PlugInHandler handler("Fake", 68, nullptr, nullptr);
    handler.LogMessage("calm", 0);
    handler.LogMessage("careful", 1);
    handler.LogMessage("broken", 2);
    // A severity outside 0 to 2 is logged as a notice, like 0, so the message is not lost.
    handler.LogMessage("odd", 9);
    // Gives an empty string when nothing matches: the find calls below then return npos and the
    // check fails, instead of front() being called on an empty list.
    const auto line = [&](const std::string& inText)
    {
        const auto lines = log.Matching(inText);
        return lines.empty() ? std::string() : lines.front();
    };
    EXPECT_NE(line("calm").find("notice"), std::string::npos);
    EXPECT_NE(line("careful").find("warning"), std::string::npos);
    EXPECT_NE(line("broken").find("error"), std::string::npos);
    EXPECT_NE(line("odd").find("notice"), std::string::npos);
    EXPECT_NE(line("calm").find("external"), std::string::npos);
}
} // namespace
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Talvesk::Processor;
using HostingTest::FakeEngine;
using HostingTest::FakeFactory;
using HostingTest::HostingLog;

// Older engines are called through the block function of their own generation, and set-up writes
// the block size to whichever record that generation has.
TEST(PlugInHandlerVersionsTest, EachInterfaceVersionGetsItsBlockCallAndRecordWriteBack)
{
    struct Case
    {
        uint32_t mVersion;
        const char* mBlockCall;
        uint32_t mHandlerBlockSize; // after set-up with a block of 48
    };
    // Versions 2 and 3 keep 44 in the handler's record although the rebufferizer runs with 48;
    // from version 4 on both show 48. Neighbouring versions share a block call, such as 4 and 5
    // with ProcessV4.
    const Case cases[] = {
        {2, "ProcessV2", 44}, {3, "ProcessV3", 44}, {4, "ProcessV4", 48}, {5, "ProcessV4", 48},
        {6, "ProcessV6", 48}, {7, "ProcessV6", 48}, {8, "Process", 48},   {9, "Process", 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mVersion);
        FakeFactory factory;
        factory.mConfig.mVersion = c.mVersion;
        factory.mConfig.mBlockSize = 48;
        PlugInHandler handler("Fake", 68, &factory, nullptr);
        ASSERT_TRUE(handler.Initialize(false));
        FakeEngine& engine = *factory.mLast;
        // Moves the engine's record away from the 48 requested at set-up, so a 48 found there
        // afterwards can come from nothing but the write-back.
        engine.GetInfoPtr()->mBlockSize = 44;
        ASSERT_TRUE(handler.SetUpProcessing({48000.0f}));
        EXPECT_EQ(handler.GetInfo().mBlockSize, c.mHandlerBlockSize);
        EXPECT_EQ(handler.GetRebufferizer().GetBlockSize(), 48u);
        if (c.mVersion == 4 || c.mVersion == 5)
        {
            EXPECT_EQ(engine.OlderRecordBlockSize(c.mVersion), 48u);
        }
        if (c.mVersion >= 6)
        {
            EXPECT_EQ(engine.GetInfoPtr()->mBlockSize, 48u);
        }

        HostBlock block(48);
        EXPECT_TRUE(handler.Process(block.mData));
        EXPECT_EQ(engine.mProcessCall, c.mBlockCall);
    }

    // Versions 0 and 1 hand the host's block to the first-generation call directly.
    FakeFactory first;
    first.mConfig.mVersion = 1;
    PlugInHandler handler("Fake", 68, &first, nullptr);
    ASSERT_TRUE(handler.Initialize(false));
    // No set-up takes place here and 100 is no multiple of 48 or 44, so the block can pass only if
    // it is not cut into engine blocks.
    HostBlock block(100);
    EXPECT_TRUE(handler.Process(block.mData));
    EXPECT_EQ(first.mLast->mProcessCall, "ProcessV1");
}

// Keeps the latest measure and counts the calls, so a missing report and a repeated one can both
// be told from a single one. The value starts at -1, which no duration can be.
class RecordingPerformance : public IPerformanceManager
{
public:
    void SetMeasure(const std::string& inName, const std::string& inUnit, float inValue) override
    {
        mName = inName;
        mUnit = inUnit;
        mValue = inValue;
        ++mCount;
    }
    std::string mName, mUnit;
    float mValue = -1.0f;
    int mCount = 0;
};

// The time is taken by polling: the poll that first sees the engine loading starts the
// measurement, and the first one after the end reports it once. Polls in between return true and
// report nothing.
TEST(PlugInHandlerTest, AnAsynchronousLoadIsTimedWhenItEnds)
{
    HostingLog log;
    RecordingPerformance performance;
    FakeFactory factory;
    PlugInHandler handler("Fake", 68, &factory, &performance);
    ASSERT_TRUE(handler.Initialize(false));
    FakeEngine& engine = *factory.mLast;
    EXPECT_FALSE(handler.PollAsyncLoad());
    engine.mLoading = true;
    EXPECT_TRUE(handler.PollAsyncLoad());
    EXPECT_TRUE(handler.PollAsyncLoad());
    EXPECT_EQ(performance.mCount, 0);
    engine.mLoading = false;
    EXPECT_FALSE(handler.PollAsyncLoad());
    EXPECT_EQ(performance.mCount, 1);
    EXPECT_EQ(performance.mName, "Fake: async load duration");
    EXPECT_EQ(performance.mUnit, "ms");
    // Zero is allowed, since the fake load lasts just a few calls and may take no measurable time.
    EXPECT_GE(performance.mValue, 0.0f);
    EXPECT_TRUE(log.Has("Fake: async load duration: "));

    // Below version 7 engines have no asynchronous load.
    FakeFactory older;
    older.mConfig.mVersion = 6;
    PlugInHandler oldHandler("Old", 68, &older, &performance);
    ASSERT_TRUE(oldHandler.Initialize(false));
    // The engine claims to be loading, but a version 6 engine must not be asked, so the poll still
    // returns false.
    older.mLast->mLoading = true;
    EXPECT_FALSE(oldHandler.PollAsyncLoad());
}

TEST(PlugInHandlerTest, DumpsGoToNewFilesInTheLogFolder)
{
    HostingLog log; // opens its log file in a fresh temporary folder
    const std::filesystem::path folder =
        std::filesystem::path(CLog::Get().GetLogFileName()).parent_path();
    // Sorted because a directory iterator has no fixed order. The extension filter leaves out the
    // log file, which is in the same folder.
    const auto dumps = [&]
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".dumplog")
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto read = [](const std::filesystem::path& inPath)
    {
        std::ifstream file(inPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };

    PlugInHandler handler("Fake", 68, nullptr, nullptr);
    // sizeof counts 13 bytes: five letters, the inner NUL, six letters and the closing NUL. The
    // dump has to end at the inner one. The next call stops by length instead, after 6 of 11
    // characters.
    const char first[] = "first\0hidden";
    handler.DumpData(first, sizeof(first));
    handler.DumpData("second dump", 6);
    const auto files = dumps();
    ASSERT_EQ(files.size(), 2u);
    // Contents are sorted too, since the order of the file names need not be the order of the
    // calls.
    std::vector<std::string> contents = {read(files[0]), read(files[1])};
    std::sort(contents.begin(), contents.end());
    // Up to the first NUL, never more than the length given; the first file is kept.
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(files[0].filename().string().find(' '), std::string::npos);
    EXPECT_TRUE(log.Has("Dump data in file " + folder.string()));
}
} // namespace
} // namespace Talvesk::WrapperLib
