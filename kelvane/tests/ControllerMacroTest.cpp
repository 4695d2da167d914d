// The macros of the bundle's description in a product controller: the mapping manager starts
// with every mappable parameter it needs, a host automating "__Macro1" drives the two
// destinations a state mapped to it in the same block, and the state taken from it brings the
// mappings, names and base values into a fresh instance that then renders the same.
#include "kelvane/tests/ControllerTestRig.h"

#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/wrapper/RecordingComponentHandler.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include <base/source/fstreamer.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace Talvesk::Kelvane
{
namespace
{
using namespace Steinberg;
namespace KvTest = ::Talvesk::Test;

// Shared by setupProcessing(), the buffer sizes and numSamples, which must agree, since each Run()
// hands over exactly this many frames. Forty blocks make 10240 samples, roughly 0.23 s at 44100
// Hz.
constexpr int32_t kControllerMacroBlock = 256;

// A name that isn't found is reported as a non-fatal failure naming the parameter. The id is still
// returned, so the test runs on and later checks can fail as a consequence.
uint32_t IdOf(const std::string& inName)
{
    const auto [id, found] = WrapperLib::InstrumentParamDescArray::Get()
                                 .GetInstrumentParamDesc(68)
                                 .GetParamIdFromName(inName);
    EXPECT_TRUE(found) << inName;
    return id;
}

// The inverse of StoredInt32(): the number's memory image in the machine's byte order. The string
// is built with an explicit length because small ids contain zero bytes, which must count as
// content and not end the text.
std::string Int32Bytes(int32_t inValue)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &inValue, 4);
    return bytes;
}

// Gives -1 when the parameter holds no data or fewer than four bytes, so a mapping that was never
// stored shows up as a mismatch against the expected id.
int32_t StoredInt32(KelvaneController& inController, uint32_t inId)
{
    const WrapperLib::ParamValue value = inController.GetInternalParamData(inId);
    int32_t number = -1;
    if (value.IsData() && value.GetSize() >= 4)
        std::memcpy(&number, value.GetBytes(), 4);
    return number;
}

// Cuts at the first zero byte, so a stored "Tone" reads the same with or without a terminator.
// Without one, find() gives npos and substr() keeps the whole text.
std::string StoredText(KelvaneController& inController, uint32_t inId)
{
    const WrapperLib::ParamValue value = inController.GetInternalParamData(inId);
    if (!value.IsData())
        return {};
    std::string text(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize());
    return text.substr(0, text.find('\0'));
}


// Copies by the stream's size, so zero bytes inside the state survive. owned() takes over the
// reference that new created, and the stream is freed on return.
std::string GetState(KelvaneController& ioController)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream());
    EXPECT_EQ(ioController.getState(stream), kResultOk);
    return std::string(stream->getData(), static_cast<size_t>(stream->getSize()));
}

// One block on this thread, with the host's changes and notes.
class BlockRunner
{
public:
    // Follows the order VST3 asks for: setup while inactive, then activate, then start processing.
    // The controller is only referenced and has to outlive the runner.
    explicit BlockRunner(KelvaneController& ioController) : mController(ioController)
    {
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kControllerMacroBlock, 44100.0};
        EXPECT_EQ(mController.setupProcessing(setup), kResultOk);
        EXPECT_EQ(mController.setActive(true), kResultOk);
        EXPECT_EQ(mController.setProcessing(true), kResultOk);
    }
    // Undoes the constructor in reverse order. The tests keep the runner in an inner scope so that
    // this has happened before they call terminate().
    ~BlockRunner()
    {
        mController.setProcessing(false);
        mController.setActive(false);
    }
    BlockRunner(const BlockRunner&) = delete;
    BlockRunner& operator=(const BlockRunner&) = delete;

    // Queued until the next Run(), which delivers it together with any queued note and then
    // forgets it.
    void Change(uint32_t inId, double inValue) { mChanges.Add(inId, 0, inValue); }
    void NoteOn(int16_t inPitch)
    {
        // Zero-initialised, so bus, channel and sample offset are all 0 and the note starts with
        // the block. A noteId of -1 means the host assigns none. No note-off is ever sent, so the
        // note stays held through all later blocks.
        Vst::Event on{};
        on.type = Vst::Event::kNoteOnEvent;
        on.noteOn.pitch = inPitch;
        on.noteOn.velocity = 0.8f;
        on.noteOn.noteId = -1;
        mEvents.addEvent(on);
    }
    void Run()
    {
        float* channels[2] = {mLeft.data(), mRight.data()};
        Vst::AudioBusBuffers bus{};
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = kControllerMacroBlock;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputEvents = &mEvents;
        data.inputParameterChanges = &mChanges;
        mController.process(data);
        // Only the left channel is kept for comparison. The right buffer is still needed because
        // the bus announces two channels.
        mOut.insert(mOut.end(), mLeft.begin(), mLeft.end());
        // Without clearing, the following Run() would send the same note and macro change again.
        mChanges.Clear();
        mEvents.Clear();
    }
    const std::vector<float>& Output() const { return mOut; }

private:
    KelvaneController& mController;
    Vst3Hosting::ParameterChanges mChanges{16, 4};
    Vst3Hosting::EventList mEvents{16};
    // Written with parentheses on purpose: braces around the size would make a vector with one
    // element of value 256.
    std::vector<float> mLeft = std::vector<float>(kControllerMacroBlock);
    std::vector<float> mRight = std::vector<float>(kControllerMacroBlock);
    std::vector<float> mOut;
};

// The factory's plain preset with "__Macro1" mapped onto the cutoff and the resonance.
std::string MappedState(uint32_t inCutoff, uint32_t inResonance)
{
    std::ifstream file(std::filesystem::path(BuildPaths::kKelvanePresets) / "Kelvane V" /
                           "Factory" / "Stereo" / "Init",
                       std::ios::binary);
    // The extra parentheses around the first iterator keep this a variable; without them it would
    // be parsed as a function declaration.
    const std::string archive((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    JuceTalveskLib::PresetData record;
    JuceTalveskLib::ReadPresetArchive(archive, record);
    record.mTextValues["Macro1_Mapped1"] = Int32Bytes(static_cast<int32_t>(inCutoff));
    record.mTextValues["Macro1_Mapped2"] = Int32Bytes(static_cast<int32_t>(inResonance));
    record.mTextValues["__Macro1_Name"] = "Tone";
    // With the macro at 0 each destination starts at its base value, so the effect of a later
    // macro move can be read off directly.
    record.mParamValues["__Macro1"] = 0.f;
    record.mParamValues["KelvaneVCF_Freq"] = 0.2f;
    record.mParamValues["KelvaneVCF_Res"] = 0.1f;
    for (const char* index : {"1", "2"})
    {
        const std::string d = index;
        // An amount of 1 gives the full upward span, 2 x 1 - 1 = 1, so a macro move is added to
        // the base one to one.
        record.mParamValues["Macro1_Amount" + d] = 1.f;
        record.mParamValues["Macro1_Env" + d + "_LastActivePointIndex"] = 0.f;
    }
    // The companions of a destination with base B and amount a: minimum B, maximum B + 2a - 1.
    record.mParamValues["Macro1_BaseValue1"] = 0.2f;
    // For the cutoff, base 0.2 and amount 1 give minimum 0.2 and maximum 0.2 + 2 - 1 = 1.2. A
    // maximum above 1 is stored as it is; the limit to 0..1 applies to the total.
    record.mParamValues["Macro1_MinValue1"] = 0.2f;
    record.mParamValues["Macro1_MaxValue1"] = 1.2f;
    record.mParamValues["Macro1_BaseValue2"] = 0.1f;
    record.mParamValues["Macro1_MinValue2"] = 0.1f;
    record.mParamValues["Macro1_MaxValue2"] = 1.1f;
    return JuceTalveskLib::WritePresetArchive(record);
}
} // namespace

TEST(ControllerMacroTest, InitializeFindsTheMappableParameters)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    // Success is judged by the absence of these messages, so the texts have to stay in step with
    // the wording that is logged.
    EXPECT_TRUE(rig.Log().Matching("Couldn't find any mappable parameters").empty());
    EXPECT_TRUE(rig.Log().Matching("Error on parse mapping file").empty());
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// Runs two controllers one after the other. The first loads the mapped state, is automated,
// renders and gives its state; the second gets only that state and the same note and macro change,
// and both renders are compared.
TEST(ControllerMacroTest, AutomatedMacroDrivesItsDestinationsAndSurvivesTheState)
{
    // Held for the whole test, so both controllers are created and render under the same value.
    Platform::ScopedEnvironmentVariable seed{"TALVESK_ENGINE_SEED", std::string("1")};
    constexpr int kBlocks = 40;
    std::string saved;
    std::vector<float> original;
    uint32_t macro = 0;
    uint32_t cutoff = 0;
    uint32_t resonance = 0;
    {
        ControllerTestRig rig;
        auto controller = rig.MakeInitializedController();
        macro = IdOf("__Macro1");
        cutoff = IdOf("KelvaneVCF_Freq");
        resonance = IdOf("KelvaneVCF_Res");
        ApplyStateChunk(*controller, MappedState(cutoff, resonance));
        // Confirms that the mappings arrived before anything is rendered; otherwise a failure
        // further down would point at the macro instead of the load.
        ASSERT_EQ(StoredInt32(*controller, IdOf("Macro1_Mapped1")), static_cast<int32_t>(cutoff));
        ASSERT_EQ(StoredInt32(*controller, IdOf("Macro1_Mapped2")),
                  static_cast<int32_t>(resonance));
        {
            // The inner scope ends processing before terminate() below.
            BlockRunner blocks(*controller);
            blocks.NoteOn(48);
            // Queued before the first Run() and checked right after it, which shows that the
            // destinations move in the very block that carries the change.
            blocks.Change(macro, 0.5);
            blocks.Run();
            // Total = clamp(base + macro x (2 x amount - 1), 0, 1) with a straight curve.
            WrapperLib::ProcessDataManager* data = controller->GetProcessDataManager();
            ASSERT_NE(data, nullptr);
            // Base 0.2 + 0.5 x 1 = 0.7 for the cutoff, and 0.1 + 0.5 x 1 = 0.6 for the resonance.
            EXPECT_FLOAT_EQ(data->GetCachedValue(cutoff), 0.7f);
            EXPECT_FLOAT_EQ(data->GetCachedValue(resonance), 0.6f);
            for (int i = 1; i < kBlocks; ++i)
                blocks.Run();
            original = blocks.Output();
            // Taken while the macro stands at 0.5 and the destinations are displaced, so base and
            // total differ at this moment.
            saved = GetState(*controller);
        }
        EXPECT_EQ(controller->terminate(), kResultOk);
    }

    ControllerTestRig fresh;
    auto restored = fresh.MakeInitializedController();
    ApplyStateChunk(*restored, saved);
    EXPECT_EQ(StoredInt32(*restored, IdOf("Macro1_Mapped1")), static_cast<int32_t>(cutoff));
    EXPECT_EQ(StoredInt32(*restored, IdOf("Macro1_Mapped2")), static_cast<int32_t>(resonance));
    EXPECT_EQ(StoredText(*restored, IdOf("__Macro1_Name")), "Tone");
    // The state has to bring back the base, not the displaced total. If 0.7 came back as the base,
    // the macro at 0.5 would push the cutoff to 1.2, clamped to 1.
    EXPECT_FLOAT_EQ(restored->GetParamFloatValue(IdOf("Macro1_BaseValue1")), 0.2f);
    EXPECT_FLOAT_EQ(restored->GetParamFloatValue(IdOf("Macro1_BaseValue2")), 0.1f);
    std::vector<float> again;
    {
        BlockRunner blocks(*restored);
        blocks.NoteOn(48);
        blocks.Change(macro, 0.5);
        // Starts at 0 because no block has run yet here, whereas the first instance ran one before
        // its loop. Both end up with 40 blocks.
        for (int i = 0; i < kBlocks; ++i)
            blocks.Run();
        again = blocks.Output();
    }
    EXPECT_EQ(restored->terminate(), kResultOk);

    // After the first 10 blocks (the original's filter still settled from its old cutoff).
    ASSERT_EQ(original.size(), again.size());
    // 10 x 256 = 2560 samples, about 58 ms, are skipped in both renders.
    const size_t from = 10 * kControllerMacroBlock;
    const std::span<const float> heard = std::span<const float>(original).subspan(from);
    // Two silent renders would agree without proving anything, so the original must be audible
    // first.
    ASSERT_GT(KvTest::Rms(heard), 1e-3);
    std::vector<float> difference(heard.size());
    for (size_t i = 0; i < difference.size(); ++i)
        difference[i] = heard[i] - again[from + i];
    // 40 dB below the signal means the difference may have at most a hundredth of its RMS: for
    // 0.1, less than 0.001.
    EXPECT_LT(KvTest::ToDb(KvTest::Rms(difference)), KvTest::ToDb(KvTest::Rms(heard)) - 40.0);
}
} // namespace Talvesk::Kelvane

namespace Talvesk::Kelvane
{
namespace
{
// A product controller with "__Macro1" mapped onto the cutoff and the resonance, and a host
// that records its calls.
struct MappedMacroRig
{
    MappedMacroRig()
    {
        handler.addRef(); // a member: never deleted by a release
        controller = rig.MakeInitializedController();
        macro = IdOf("__Macro1");
        cutoff = IdOf("KelvaneVCF_Freq");
        resonance = IdOf("KelvaneVCF_Res");
        ApplyStateChunk(*controller, MappedState(cutoff, resonance));
        // Attached after the state is applied, so the load itself leaves no entries in the
        // handler's list.
        controller->setComponentHandler(&handler);
    }
    ~MappedMacroRig()
    {
        // The handler is detached only after terminate(), and before the members go, so the
        // controller keeps no pointer to it.
        controller->terminate();
        controller->setComponentHandler(nullptr);
    }
    MappedMacroRig(const MappedMacroRig&) = delete;
    MappedMacroRig& operator=(const MappedMacroRig&) = delete;

    float Value(const std::string& inName) { return controller->GetParamFloatValue(IdOf(inName)); }
    // The code tells the controller where a change comes from, and the tests below show that it
    // decides whether a destination follows and whether the host hears of it.
    bool Set(uint32_t inCode, const std::string& inName, float inValue)
    {
        return controller->SetParamValue(inCode, IdOf(inName), WrapperLib::ParamValue(inValue));
    }
    // Gives the recorded calls for one parameter as letters in order, such as "bpe" for begin,
    // perform, end. Entries of kind 'r' are left out.
    std::string HostCalls(uint32_t inId) const
    {
        std::string kinds;
        for (const auto& call : handler.mCalls)
            if (call.mKind != 'r' && call.mId == inId)
                kinds += call.mKind;
        return kinds;
    }

    // Declared first and therefore destroyed last, after the controller that was given its address
    // and the rig that made it.
    KvTest::RecordingComponentHandler handler;
    ControllerTestRig rig;
    IPtr<KelvaneController> controller;
    uint32_t macro = 0;
    uint32_t cutoff = 0;
    uint32_t resonance = 0;
};
} // namespace

TEST(ControllerMacroTest, ARangeEditRefitsItsDestinationUnlessALoadOrTheMappingMadeIt)
{
    struct Case
    {
        uint32_t mCode;
        bool mFollowed;
    };
    // Loads (1, 4), the mapping manager's own writes (8, 9): the companion only is stored.
    const Case cases[] = {{1, false}, {4, false}, {8, false}, {9, false}, {2, true}, {11, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mCode);
        // A new rig for each case, so a refit from one code can't carry over into the next.
        MappedMacroRig mapped;
        // Sent with a code that only stores, so the amount is still 1 when the edit under test
        // arrives.
        ASSERT_TRUE(mapped.Set(4, "Macro1_MaxValue1", 0.75f));
        ASSERT_TRUE(mapped.Set(c.mCode, "Macro1_MinValue1", 0.25f));
        EXPECT_FLOAT_EQ(mapped.Value("Macro1_MinValue1"), 0.25f);
        // Amount (maximum - minimum + 1) / 2 and the minimum as the new base; the macro at 0
        // adds nothing.
        EXPECT_FLOAT_EQ(mapped.Value("Macro1_Amount1"), c.mFollowed ? 0.75f : 1.f);
        // For a followed edit the amount is (0.75 - 0.25 + 1) / 2 = 0.75 and the base 0.25.
        // Otherwise the loaded 1 and 0.2 remain, although the new minimum is stored in every case.
        EXPECT_FLOAT_EQ(mapped.Value("Macro1_BaseValue1"), c.mFollowed ? 0.25f : 0.2f);
        EXPECT_FLOAT_EQ(mapped.controller->GetParamFloatValue(mapped.cutoff),
                        c.mFollowed ? 0.25f : 0.2f);
        // The other destination is left alone.
        EXPECT_FLOAT_EQ(mapped.controller->GetParamFloatValue(mapped.resonance), 0.1f);
    }
}

TEST(ControllerMacroTest, CompanionEditsMoveTheirDestinationAndTheHostSeesTheDestination)
{
    MappedMacroRig mapped;
    // A gesture on a destination's range belongs to the destination.
    mapped.handler.mCalls.clear();
    // The gesture names the companion's id, but the host is expected to see it under the
    // resonance's id.
    mapped.controller->BeginEdit(11, IdOf("Macro1_MinValue2"));
    mapped.controller->EndEdit(11, IdOf("Macro1_MinValue2"));
    EXPECT_EQ(mapped.HostCalls(mapped.resonance), "be");
    EXPECT_EQ(mapped.controller->GetEditedParamId(), -1);

    // An editor's change of the range is reported as the destination's new value.
    mapped.handler.mCalls.clear();
    // Stored without a refit or a report, so the single "bpe" below comes from the minimum edit
    // alone.
    ASSERT_TRUE(mapped.Set(4, "Macro1_MaxValue1", 0.75f));
    ASSERT_TRUE(mapped.Set(11, "Macro1_MinValue1", 0.25f));
    EXPECT_EQ(mapped.HostCalls(mapped.cutoff), "bpe");
    for (const auto& call : mapped.handler.mCalls)
    {
        // Looks at every performed edit whatever its id, so none may carry a value other than the
        // cutoff's.
        if (call.mKind == 'p')
        {
            EXPECT_DOUBLE_EQ(call.mValue, mapped.controller->getParamNormalized(mapped.cutoff));
        }
    }

    // The base companion sets the destination's base, the total companion the destination.
    ASSERT_TRUE(mapped.Set(11, "Macro1_BaseValue2", 0.3f));
    // The macro is at 0, so the destination's value equals its new base.
    EXPECT_FLOAT_EQ(mapped.controller->GetParamFloatValue(mapped.resonance), 0.3f);
    ASSERT_TRUE(mapped.Set(11, "Macro1_TotalValue1", 0.6f));
    EXPECT_FLOAT_EQ(mapped.controller->GetParamFloatValue(mapped.cutoff), 0.6f);

    // A new macro name is the macro's host title.
    const std::string name = "Drive";
    ASSERT_TRUE(mapped.controller->SetParamValue(
        11, IdOf("__Macro1_Name"),
        WrapperLib::ParamValue::FromData(name.data(), name.size())));
    Vst::ParameterInfo info{};
    // getParameterInfo() takes an index, so passing the id relies on both being the same number
    // for this parameter.
    ASSERT_EQ(mapped.controller->getParameterInfo(static_cast<int32>(mapped.macro), info),
              kResultOk);
    EXPECT_EQ(WrapperLib::VstParam::HostTextToUtf8(info.title), name);
}

TEST(ControllerMacroTest, HostAutomatedMacroMovesItsDestinationsWithoutTellingTheHost)
{
    MappedMacroRig mapped;
    mapped.handler.mCalls.clear();
    // Code 0 stands for a change that comes from the host here.
    ASSERT_TRUE(mapped.controller->SetParamValue(0, mapped.macro, WrapperLib::ParamValue(0.5f)));
    // Total = base + macro x (2 x amount - 1) with a straight curve.
    EXPECT_FLOAT_EQ(mapped.controller->GetParamFloatValue(mapped.cutoff), 0.7f);
    EXPECT_FLOAT_EQ(mapped.controller->GetParamFloatValue(mapped.resonance), 0.6f);
    // Stricter than HostCalls(): the whole list must be empty, 'r' entries included. Echoing
    // automation back as edits could make a host record over what it is playing.
    EXPECT_TRUE(mapped.handler.mCalls.empty());
}
} // namespace Talvesk::Kelvane
