// The effect parameters and the render callback over a scripted fake host: the AAX parameters
// made from the hosted ones, what an AAX-side change sends the plug-in, the bypass coupling, the
// private data, and the callback's skips, bypass copies and exceptions.
#include "tandrel/src/IFakeHost.h"
#include "tandrel/src/Tandrel_AlgContext.h"
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/aax/AAXHostServices.h"
#include "testsupport/src/LogCapture.h"
#include "tools/aaxhost/AAXHost.h"

#include "basictools/exception/CException.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace Talvesk::Tandrel::Test
{
namespace
{
using ::testing::ElementsAre;

// One parameter as the hosted plug-in reports it. Tests fill it in by position, such as {"Hidden",
// 0.5f, true, false}, so the order of the fields must stay; those left out take their defaults.
struct HostedParameter
{
    std::string mName;
    // A value of -1 keeps changes from the AAX side from being sent to the plug-in.
    float mValue = 0.0f;
    bool mAutomatable = true;
    // False makes GetParameterInfo return false though the index is valid. The parameter then gets
    // no AAX counterpart, but its index stays taken.
    bool mPublished = true;
};

// What the scripted host offers and what it was asked.
struct Script
{
    std::vector<HostedParameter> mParameters;
    // The index of the plug-in's own bypass parameter, or -1 for none. With a bypass of its own
    // the plug-in goes on processing while bypassed; without one the callback copies the input.
    int32_t mBypassIndex = -1;
    // Decides how the callback fills the second output in bypass: 1 copies the second input, 2
    // copies the first, 0 leaves the output untouched.
    int32_t mLayout = 1;
    int32_t mThrow = 0; // 1: CException, 2: std::runtime_error, 3: an int
    // Init, Setup, Quit and the parameter changes in the order they arrived. Tests clear it after
    // Initialize to see just what their own step caused.
    std::vector<std::string> mCalls;
    int32_t mProcessed = 0;
    // Runs inside SetState, which lets a test act in the middle of a chunk restore.
    std::function<void()> mOnSetState;
};

// A host that answers from a Script and notes there what it was asked. It keeps a reference, so
// the script must outlive the effect: the destruction of the effect still writes "Quit" into it.
// The tests therefore declare the script first.
class ScriptedHost final : public IFakeHost
{
public:
    ScriptedHost(Tandrel_Parameters& inOwner, Script& ioScript)
        : IFakeHost(inOwner), mScript(ioScript)
    {
        // The id is the index as text, the same form the AAX parameters use. It is set at
        // construction only, so a bypass index changed later reaches GetBypassParameterIndex but
        // not this id.
        if (mScript.mBypassIndex >= 0)
            mBypassParameterID = std::to_string(mScript.mBypassIndex);
    }
    void Init() override { mScript.mCalls.push_back("Init"); }
    void Setup() override { mScript.mCalls.push_back("Setup"); }
    void Quit() override { mScript.mCalls.push_back("Quit"); }
    std::string GetVendorString() override { return "Talvesk"; }
    std::string GetVendorVersion() override { return "1.0"; }
    int32_t GetUniqueID() override { return 0; }
    int32_t GetParameterCount() override
    {
        return static_cast<int32_t>(mScript.mParameters.size());
    }
    bool GetParameterInfo(int32_t inIndex, std::string& outName, float& outValue,
                          bool& outAutomatable) override
    {
        if (inIndex < 0 || inIndex >= GetParameterCount())
            return false;
        const HostedParameter& p = mScript.mParameters[static_cast<size_t>(inIndex)];
        outName = p.mName;
        outValue = p.mValue;
        outAutomatable = p.mAutomatable;
        // Name, value and automation status are filled in even for an unpublished parameter; only
        // the return value marks it.
        return p.mPublished;
    }
    void Process(Tandrel_AlgContext& ioContext) override
    {
        // Counted before any throw, so the count means calls and not blocks that were finished.
        ++mScript.mProcessed;
        if (mScript.mThrow == 1)
            throw CException("engine failed", "Scripted", 1);
        if (mScript.mThrow == 2)
            throw std::runtime_error("out of range");
        if (mScript.mThrow == 3)
            throw 3;
        // Writes the first channel and leaves the second alone, so tests look for 0.75 in mOut[0].
        for (int32_t i = 0; i < *ioContext.mBufferSizeP; ++i)
            ioContext.mOutputPP[0][i] = 0.75f;
    }
    void AddInputChangeForProcessing(int32_t inIndex, double inValue) override
    {
        mScript.mCalls.push_back("Input " + std::to_string(inIndex) + " " +
                                 std::to_string(inValue));
    }
    void SetParameterNormalized(int32_t inIndex, double inValue) override
    {
        mScript.mCalls.push_back("Controller " + std::to_string(inIndex) + " " +
                                 std::to_string(inValue));
        // The value is kept like in a real plug-in, so the next change is compared with it. An
        // index outside the list is noted above but stores nothing.
        if (inIndex >= 0 && inIndex < GetParameterCount())
            mScript.mParameters[static_cast<size_t>(inIndex)].mValue = static_cast<float>(inValue);
    }
    void CloseEditor() override {}
    void CreateGUI(AAX_IViewContainer*) override {}
    void GetViewSize(float&, float&) override {}
    AAX_Result GetState(int32_t& ioSize, char*) override
    {
        // Reports a size without writing any bytes.
        ioSize = 60;
        return AAX_SUCCESS;
    }
    AAX_Result SetState(int32_t, const char*) override
    {
        if (mScript.mOnSetState)
            mScript.mOnSetState();
        return AAX_SUCCESS;
    }
    int32_t GetChannelLayout() override { return mScript.mLayout; }
    int32_t GetBypassParameterIndex() override { return mScript.mBypassIndex; }

private:
    Script& mScript;
};

// Makes an effect over a scripted host. The factory takes the place of the search for a bundle and
// ignores the path it is given. It keeps a reference to the script, not a copy.
std::unique_ptr<Tandrel_Parameters> MakeEffect(Script& ioScript)
{
    return std::make_unique<Tandrel_Parameters>(
        std::vector<std::string>{}, [&ioScript](Tandrel_Parameters& inOwner, const std::string&)
        { return new ScriptedHost(inOwner, ioScript); });
}

// One instance's context with its own buffers.
struct Context
{
    // The context points into this object's own members, so a Context must stay where it was
    // built. That is why lists of them hold pointers. Null parameters give a context without an
    // effect.
    explicit Context(Tandrel_Parameters* inParameters, int32_t inSamples = 8) : mSamples(inSamples)
    {
        mPrivate.mParameters = inParameters;
        for (auto& channel : mIn)
            channel.assign(static_cast<size_t>(inSamples), 0.0f);
        // The outputs start at 7.0, a value neither the inputs nor the scripted host produce, so
        // an output that was left alone can be told from silence and from copied input.
        for (auto& channel : mOut)
            channel.assign(static_cast<size_t>(inSamples), 7.0f);
        for (size_t i = 0; i < static_cast<size_t>(inSamples); ++i)
        {
            // The inputs are ramps of opposite sign, 0.1 to 0.8 and -0.1 to -0.8, so a test can
            // see which input a channel was copied from.
            mIn[0][i] = 0.1f * static_cast<float>(i + 1);
            mIn[1][i] = -0.1f * static_cast<float>(i + 1);
        }
        mInPointers = {mIn[0].data(), mIn[1].data()};
        mOutPointers = {mOut[0].data(), mOut[1].data()};
        mContext.mBypassP = &mBypass;
        mContext.mInputPP = mInPointers.data();
        mContext.mOutputPP = mOutPointers.data();
        mContext.mBufferSizeP = &mSamples;
        mContext.mPrivateDataP = &mPrivate;
        mContext.mSideChainP = &mSideChain;
    }
    int32_t mSamples;
    int32_t mBypass = 0;
    // Set to a real address at first, so that the callback can be seen to clear the pointer in the
    // context.
    int32_t mSideChain = 1;
    Tandrel_PrivateData mPrivate{};
    std::array<std::vector<float>, 2> mIn;
    std::array<std::vector<float>, 2> mOut;
    std::array<float*, 2> mInPointers{};
    std::array<float*, 2> mOutPointers{};
    Tandrel_AlgContext mContext{};
};

// Calls the render callback the way a host does, with a range of context pointers whose end is one
// past the last. Several instances can be rendered in one call.
void Render(std::vector<Context*> inContexts)
{
    std::vector<void*> pointers;
    for (Context* c : inContexts)
        pointers.push_back(&c->mContext);
    Tandrel_AlgorithmProcessFunction(pointers.data(), pointers.data() + pointers.size());
}

class TandrelEffectTest : public ::testing::Test
{
protected:
    // The services are global, so the effects in a test report to this fixture.
    TandrelEffectTest() { AAX::SetHostServices(&mServices); }
    // Taken back in the destructor's body, which runs before mServices is destroyed, so no pointer
    // to a dead object stays behind.
    ~TandrelEffectTest() override { AAX::SetHostServices(nullptr); }
    std::vector<std::string> Notes() const
    {
        std::vector<std::string> notes;
        for (const auto& report : mServices.Reports())
            notes.push_back(report.mFile + " " + report.mNote);
        return notes;
    }
    AAXHost::CHostServices mServices;
};

// The id is the hosted index as text and does not close up over a hidden parameter: with index 1
// unpublished the ids are 0 and 2. Saved sessions and automation find parameters by these ids, so
// they must not shift.
TEST_F(TandrelEffectTest, UnpublishedParametersLeaveGapsInTheIds)
{
    Script script;
    script.mParameters = {{"Cutoff", 0.25f}, {"Hidden", 0.5f, true, false}, {"Mode", 1.0f, false}};
    auto effect = MakeEffect(script);
    ASSERT_NE(effect->GetFakeHost(), nullptr);
    ASSERT_EQ(effect->Initialize(nullptr), AAX_SUCCESS);
    ASSERT_EQ(effect->GetNumberOfParameters(), 3);
    EXPECT_STREQ(effect->GetParameterByIndex(0)->Identifier(), "MasterBypassID");
    EXPECT_STREQ(effect->GetParameterByIndex(1)->Identifier(), "0");
    EXPECT_STREQ(effect->GetParameterByIndex(2)->Identifier(), "2");
    // The default is the value the plug-in had when the parameters were made.
    EXPECT_DOUBLE_EQ(effect->GetParameterByID("0")->GetNormalizedDefaultValue(), 0.25);
    EXPECT_FALSE(effect->GetParameterByID("2")->Automatable());
    EXPECT_EQ(script.mCalls, (std::vector<std::string>{"Init", "Setup"}));
    // Destroying the effect has to shut the host down. The script is still alive to record it.
    effect.reset();
    EXPECT_EQ(script.mCalls.back(), "Quit");
}

TEST_F(TandrelEffectTest, AnAAXChangeReachesThePlugInOnlyWhenItChangesItsValue)
{
    Script script;
    script.mParameters = {{"Cutoff", 0.5f}, {"Res", -1.0f}};
    auto effect = MakeEffect(script);
    ASSERT_EQ(effect->Initialize(nullptr), AAX_SUCCESS);
    // Drops Init and Setup, so the lists below hold just what the changes caused.
    script.mCalls.clear();
    // Below 1e-6 nothing is sent, though the AAX parameter takes the value.
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("0", 0.5000005, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_TRUE(script.mCalls.empty());
    EXPECT_DOUBLE_EQ(effect->GetParameterByID("0")->GetNormalizedValue(), 0.5000005);
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("0", 0.75, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    // The controller is told first, then the change is queued for processing. The numbers have six
    // decimals because std::to_string writes them that way.
    EXPECT_THAT(script.mCalls, ElementsAre("Controller 0 0.750000", "Input 0 0.750000"));
    // A hosted value of -1 blocks the forwarding.
    script.mCalls.clear();
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("1", 0.3, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_TRUE(script.mCalls.empty());
    // During an edit gesture in the hosted editor the echo is not sent back.
    effect->mForwardToPlugin = 0;
    // The value 0.1 stays on the AAX side, so the hosted value is still 0.75 when the last step
    // compares with it.
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("0", 0.1, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_TRUE(script.mCalls.empty());
    // Switched on again, or the remaining steps would pass or fail for the wrong reason.
    effect->mForwardToPlugin = 1;
    // An id the effect does not have: -20001, reported, nothing sent.
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("9", 0.3, AAX_eUpdateSource_Parameter),
              AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("PreviewID", 0.3, AAX_eUpdateSource_Parameter),
              AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_TRUE(script.mCalls.empty());
    EXPECT_THAT(Notes(),
                ElementsAre("Tandrel_Parameters result == 0", "Tandrel_Parameters result == 0"));
    // Values outside 0..1 reach nobody as they are.
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("0", 7.0, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    // 7.0 is limited to 1.0 before it is compared and sent. As the hosted value was 0.75, the
    // limited value counts as a change.
    EXPECT_THAT(script.mCalls, ElementsAre("Controller 0 1.000000", "Input 0 1.000000"));
}

// One direction is seen in the calls to the plug-in, the other in the value of the master bypass.
TEST_F(TandrelEffectTest, TheMasterBypassAndThePlugInsBypassFollowEachOther)
{
    Script script;
    // Eight parameters, so that index 7, the bypass, is the last valid one.
    script.mParameters.assign(8, HostedParameter{"P", 0.0f});
    // Has to be set before the effect is made, because the scripted host derives its bypass id
    // from it in its constructor.
    script.mBypassIndex = 7;
    auto effect = MakeEffect(script);
    ASSERT_EQ(effect->Initialize(nullptr), AAX_SUCCESS);
    script.mCalls.clear();
    EXPECT_EQ(effect->UpdateParameterNormalizedValue(AAX_MasterBypassID, 1.0,
                                                     AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_THAT(script.mCalls, ElementsAre("Controller 7 1.000000", "Input 7 1.000000"));
    script.mCalls.clear();
    // The master bypass stands at 1.0 from the step above, so reading 0.0 afterwards shows that it
    // followed.
    EXPECT_EQ(effect->UpdateParameterNormalizedValue("7", 0.0, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(effect->GetParameterByID(AAX_MasterBypassID)->GetNormalizedValue(), 0.0);
}

TEST_F(TandrelEffectTest, ChangedTitlesAreTakenOverAndAutomationStatusIsKept)
{
    Script script;
    script.mParameters = {{"Cutoff", 0.5f, true}, {"Drive", 0.5f, false}};
    auto effect = MakeEffect(script);
    ASSERT_EQ(effect->Initialize(nullptr), AAX_SUCCESS);
    Talvesk::Test::LogCapture log("parameters error\n");
    // The script is changed after Initialize, like a plug-in that renames a parameter while
    // running. The effect learns of it when UpdateParametersInfo asks again.
    script.mParameters[0].mName = "Brightness";
    script.mParameters[1].mAutomatable = true;
    EXPECT_EQ(effect->UpdateParametersInfo(), AAX_SUCCESS);
    EXPECT_STREQ(effect->GetParameterByID("0")->Name(), "Brightness");
    // A change of automation status is refused and logged, while a new title is taken over.
    EXPECT_FALSE(effect->GetParameterByID("1")->Automatable());
    EXPECT_THAT(log.Messages(), ::testing::Contains("Can't change status of parameter Drive from "
                                                    "non automatable to automatable"));
}

// The block must have the size of one pointer, 8 bytes. With 4 nothing is stored, and with 16 the
// pointer is stored and the rest cleared; both are reported, yet each call still answers with
// success.
TEST_F(TandrelEffectTest, PrivateDataHoldsTheEffectOnlyWhenItFits)
{
    Script script;
    auto effect = MakeEffect(script);
    const struct
    {
        uint32_t mSize;
        bool mStored;
        bool mReported;
    } cases[] = {{8, true, false}, {4, false, true}, {16, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mSize);
        mServices.Clear();
        // 24 bytes are more than the largest case needs, so the byte right after the block can be
        // checked in each case.
        std::array<unsigned char, 24> block;
        block.fill(0xAB);
        EXPECT_EQ(effect->ResetFieldData(kPrivateDataP, block.data(), c.mSize), AAX_SUCCESS);
        Tandrel_Parameters* stored = nullptr;
        std::memcpy(&stored, block.data(), sizeof(stored));
        EXPECT_EQ(stored == effect.get(), c.mStored);
        // The bytes that do not hold the pointer must be zero: all 4 in the second case, bytes 8
        // to 15 in the third, none are left in the first.
        for (uint32_t i = c.mStored ? 8 : 0; i < c.mSize; ++i)
            EXPECT_EQ(block[i], 0) << i;
        EXPECT_EQ(block[c.mSize], 0xAB); // nothing past the block
        EXPECT_EQ(!Notes().empty(), c.mReported);
        if (c.mReported)
        {
            EXPECT_EQ(Notes().front(),
                      "Tandrel_Parameters inDataSize == sizeof(Tandrel_PrivateData)");
        }
    }
    // Filled with 1 so that zeros show that the spare field is cleared and gets no pointer.
    std::array<unsigned char, 8> spare;
    spare.fill(1);
    EXPECT_EQ(effect->ResetFieldData(kSpareP, spare.data(), 8), AAX_SUCCESS);
    EXPECT_THAT(spare, ::testing::Each(0));
}

// The plug-in has no bypass of its own here, so the callback makes the output itself. The first
// output is a copy of the first input in each case; the layout and a missing input decide the
// second.
TEST_F(TandrelEffectTest, TheCallbackBypassesByCopyingByTheLayout)
{
    const struct
    {
        int32_t mLayout;
        bool mNullInput1;
        int32_t mSource1; // -1: output 1 untouched, -2: silent
    } cases[] = {{1, false, 1}, {2, false, 0}, {0, false, -1}, {1, true, -2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mLayout);
        Script script;
        script.mLayout = c.mLayout;
        auto effect = MakeEffect(script);
        Context context(effect.get());
        context.mBypass = 1;
        // A missing second input must not be read. Where the layout asks for it, the second output
        // becomes silent.
        if (c.mNullInput1)
            context.mInPointers[1] = nullptr;
        Render({&context});
        EXPECT_EQ(script.mProcessed, 0);
        // The side chain is cleared even though the plug-in is not called.
        EXPECT_EQ(context.mContext.mSideChainP, nullptr);
        EXPECT_EQ(context.mOut[0], context.mIn[0]);
        const std::vector<float> expected = c.mSource1 >= 0
                                                ? context.mIn[static_cast<size_t>(c.mSource1)]
                                            : c.mSource1 == -1 ? std::vector<float>(8, 7.0f)
                                                               : std::vector<float>(8, 0.0f);
        EXPECT_EQ(context.mOut[1], expected);
    }
}

TEST_F(TandrelEffectTest, TheCallbackSkipsInstancesItCannotRender)
{
    Script withPlugIn;
    auto hosting = MakeEffect(withPlugIn);
    // With a bypass of its own the plug-in processes while bypassed.
    withPlugIn.mBypassIndex = 0;
    Context bypassed(hosting.get());
    bypassed.mBypass = 1;
    Render({&bypassed});
    EXPECT_EQ(withPlugIn.mProcessed, 1);
    EXPECT_THAT(bypassed.mOut[0], ::testing::Each(0.75f));

    // No plug-in accepted: no output is written at all.
    auto without = std::make_unique<Tandrel_Parameters>(
        std::vector<std::string>{},
        [](Tandrel_Parameters&, const std::string&) -> IFakeHost* { return nullptr; });
    Context empty(without.get());
    Render({&empty});
    EXPECT_THAT(empty.mOut[0], ::testing::Each(7.0f));
    // Private data without an effect, as in a context whose field was never filled. The callback
    // must skip it and leave the outputs as they are.
    Context noPrivate(nullptr);
    Render({&noPrivate});
    EXPECT_THAT(noPrivate.mOut[0], ::testing::Each(7.0f));

    // During a chunk restore the instance is left alone.
    Script restoring;
    auto effect = MakeEffect(restoring);
    Context during(effect.get());
    // Renders from inside SetState, so the callback meets the effect while its restore is still
    // running. It has to be set before SetChunk is called.
    restoring.mOnSetState = [&] { Render({&during}); };
    AAX_SPlugInChunk chunk{};
    // With the zeroed data this is the smallest valid product record, 60 bytes with a length of 0,
    // so the restore gets as far as SetState.
    chunk.fSize = 60;
    EXPECT_EQ(effect->SetChunk(AAX_FourCharCode("KLVN"), &chunk), AAX_SUCCESS);
    EXPECT_EQ(restoring.mProcessed, 0);
    // The mark must be gone once the restore is over, or the instance would stay silent for good.
    EXPECT_FALSE(effect->IsSettingChunk());
    // The same context is rendered now, which shows that the restore was the reason for the skip.
    Render({&during});
    EXPECT_EQ(restoring.mProcessed, 1);
}

TEST_F(TandrelEffectTest, AnExceptionSilencesItsInstanceAndIsLoggedLater)
{
    Talvesk::Test::LogCapture log("process error\n");
    // One round for each kind of exception: the library's own, a standard one and a thrown int.
    // The log goes on through the rounds, so its line count grows by one each time.
    for (int32_t kind : {1, 2, 3})
    {
        SCOPED_TRACE(kind);
        std::array<Script, 3> scripts;
        // The first of three instances throws, so the other two show that one failure does not end
        // the callback's loop.
        scripts[0].mThrow = kind;
        std::vector<std::unique_ptr<Tandrel_Parameters>> effects;
        // Held by pointer because a growing vector would otherwise move the contexts away from the
        // addresses they keep.
        std::vector<std::unique_ptr<Context>> contexts;
        for (Script& script : scripts)
        {
            effects.push_back(MakeEffect(script));
            contexts.push_back(std::make_unique<Context>(effects.back().get()));
        }
        Render({contexts[0].get(), contexts[1].get(), contexts[2].get()});
        // Both channels are zero and not 7.0: the callback clears the output after an exception
        // instead of leaving what was in the buffer.
        EXPECT_THAT(contexts[0]->mOut[0], ::testing::Each(0.0f));
        EXPECT_THAT(contexts[0]->mOut[1], ::testing::Each(0.0f));
        for (size_t i = 1; i < 3; ++i)
        {
            EXPECT_EQ(scripts[i].mProcessed, 1);
            EXPECT_THAT(contexts[i]->mOut[0], ::testing::Each(0.75f));
        }
        // Nothing was logged on the render thread.
        EXPECT_EQ(log.Matching("Exception in Process - ").size(), static_cast<size_t>(kind - 1));
        effects[0]->LogProcessErrors();
        const auto lines = log.Matching("Exception in Process - ");
        ASSERT_EQ(lines.size(), static_cast<size_t>(kind));
        // The next call renders the instance again.
        scripts[0].mThrow = 0;
        // An exception costs one block and does not switch the instance off.
        Render({contexts[0].get()});
        EXPECT_THAT(contexts[0]->mOut[0], ::testing::Each(0.75f));
    }
    EXPECT_THAT(log.Matching("engine failed").front(), ::testing::HasSubstr("engine failed"));
    EXPECT_EQ(log.Matching("out of range").size(), 1u);
    EXPECT_EQ(log.Matching("an exception of unknown type").size(), 1u);
}

// Without a plug-in the one parameter is the master bypass. Known notifications and an unknown one
// are all answered with success, even with no data attached.
TEST_F(TandrelEffectTest, NotificationsWithoutAPlugInAreAnsweredWithSuccess)
{
    auto without = std::make_unique<Tandrel_Parameters>(
        std::vector<std::string>{},
        [](Tandrel_Parameters&, const std::string&) -> IFakeHost* { return nullptr; });
    ASSERT_EQ(without->Initialize(nullptr), AAX_SUCCESS);
    EXPECT_EQ(without->GetNumberOfParameters(), 1);
    for (AAX_CTypeID type :
         {AAX_eNotificationEvent_EnteringOfflineMode, AAX_eNotificationEvent_ExitingOfflineMode,
          AAX_eNotificationEvent_ASPreviewState, AAX_FourCharCode("Xxxx")})
        EXPECT_EQ(without->NotificationReceived(type, nullptr, 0), AAX_SUCCESS);
    // Starts at 99 so that the 0 expected below must come from the call.
    uint32_t size = 99;
    EXPECT_EQ(without->GetChunkSize(AAX_FourCharCode("KLVN"), &size), AAX_SUCCESS);
    EXPECT_EQ(size, 0u);
}
} // namespace
} // namespace Talvesk::Tandrel::Test
