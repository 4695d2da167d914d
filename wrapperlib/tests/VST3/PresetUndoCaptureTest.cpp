// The undo side of preset loads through the real preset manager and undo system: one step per
// load, none of the load's own value changes, the cases that record nothing, and the grouping
// of special edits into named transactions.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "testsupport/MessagePump.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "testsupport/wrapper/FakePresetBrowserController.h"
#include "testsupport/wrapper/FakePresetController.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/Params/UndoableChanges.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/PresetUndoCapture.h"

namespace Talvesk::WrapperLib
{
namespace
{
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetDataId;
using Clock = std::chrono::steady_clock;

// The fixture puts this id in slot 0 and WritePreset stamps it into the preset, so a written
// preset always names the instrument that is loaded.
constexpr uint32_t kProduct = 68;
// The ids follow the order of the descriptors passed to AddInstrument in the fixture: Cutoff
// first, Resonance second. Reordering that list means changing these too.
constexpr uint32_t kCutoff = 0;
constexpr uint32_t kResonance = 1;

ParameterDescriptor FloatParam(const std::string& inName, float inDefault,
                               uint32_t inFlags = kDefaultParamFlags)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inName;
    descriptor.mDisplayName = inName;
    descriptor.mDefaultValue = ParamValue(inDefault);
    descriptor.mFlags = inFlags;
    return descriptor;
}

// The preset manager's undo calls reach the capture, as the controller forwards them.
class CaptureController : public ::Talvesk::Test::FakePresetController
{
public:
    // The base call comes first, then the capture if one is attached. The part is cast because the
    // capture takes a signed index.
    void BeginPresetUndoStep(uint32_t inPart) override
    {
        FakePresetController::BeginPresetUndoStep(inPart);
        if (mCapture)
            mCapture->BeginPresetUndoCapture(static_cast<int32_t>(inPart));
    }
    void RecordPresetUndoStep() override
    {
        FakePresetController::RecordPresetUndoStep();
        if (mCapture)
            mCapture->EndPresetUndoCapture();
    }
    void AbandonPresetUndoStep() override
    {
        FakePresetController::AbandonPresetUndoStep();
        if (mCapture)
            mCapture->AbandonPresetUndoCapture();
    }
    IUndoSystem* GetUndoSystem() override { return mUndo; }
    // The new values reach the parameter listeners, as the controller's broadcast after a load.
    bool SendStateToEngines(uint32_t inPart) override
    {
        // Both values are announced whatever the base call returned. This gives ChangeRecorder a
        // real chance to record the load's values, which the tests then expect to be absent from
        // the history.
        const bool result = FakePresetController::SendStateToEngines(inPart);
        for (const uint32_t id : {kCutoff, kResonance})
            GetFakeParams().GetNotifier().Notify(id, GetParams().GetParamInterface(id).GetValue(),
                                                 4);
        return result;
    }

    // Both pointers are borrowed from the fixture. While mCapture is null, the undo calls stop at
    // the base class, as they do during the fixture's setup and teardown.
    PresetUndoCapture* mCapture = nullptr;
    UndoSystem* mUndo = nullptr;
};

// Records every value change of a parameter as the controller's edit path does: nothing while
// recording is off; the undo system drops what arrives while it is disabled or replaying.
class ChangeRecorder : public IParamListener
{
public:
    // The current value is read before registering, so the first notification is compared with the
    // parameter's real starting value and not with an empty one.
    ChangeRecorder(UndoSystem& ioUndo, const PresetUndoCapture& inCapture, IParamManager& ioParams,
                   uint32_t inId)
        : mUndo(ioUndo), mCapture(inCapture), mParams(ioParams),
          mLast(ioParams.GetParamInterface(inId).GetValue())
    {
        ioParams.RegisterController(inId, *this);
    }
    void ParamChangedNotification(uint32_t inId, const ParamValue& inValue, uint32_t) override
    {
        // A notification that repeats the last value makes no step. Loading Init with Cutoff 0.5
        // over the default 0.5 therefore adds nothing here.
        if (inValue != mLast && mCapture.IsUndoRecording())
            mUndo.AddChange(
                std::make_unique<ParameterUndoableChange>(inId, mLast, inValue, mParams));
        // This is updated even when nothing was recorded. If a load takes Cutoff from 0.7 to 0.1
        // unrecorded, the next edit to 0.2 must undo to 0.1, not to 0.7.
        mLast = inValue;
    }

private:
    UndoSystem& mUndo;
    const PresetUndoCapture& mCapture;
    IParamManager& mParams;
    ParamValue mLast;
};

// Answers the capture's questions from state a test can switch: the initialised flag lives in the
// controller, the restoring flag is set here directly.
class CaptureHost : public IPresetUndoCaptureHost
{
public:
    explicit CaptureHost(CaptureController& ioController) : mController(ioController) {}
    bool IsInitialized() const override { return mController.mInitialized.load(); }
    bool IsRestoringState() const override { return mRestoring; }
    IParamManager& GetParams() override { return mController.GetParams(); }
    PresetManager* GetPresetManager() override { return mManager; }

    CaptureController& mController;
    // Borrowed from the fixture, and null until its constructor has built the manager.
    PresetManager* mManager = nullptr;
    bool mRestoring = false;
};

class PresetUndoCaptureTest : public ::testing::Test
{
protected:
    // The order matters: the instrument must be in its slot before the recorder is built, because
    // the recorder reads Cutoff in its constructor. The capture is attached after the manager and
    // its browser controller are ready.
    PresetUndoCaptureTest()
    {
        mController.AddInstrument(kProduct,
                                  {FloatParam("Cutoff", 0.5f), FloatParam("Resonance", 0.25f)},
                                  {FloatParam("PresetLoading", 0.f, 0)}, "1.3.5");
        mController.SetSlotInstrument(0, kProduct);
        mController.mUndo = &mUndo;
        mManager = std::make_unique<PresetManager>(&mController);
        mManager->SetPresetsRootFolder(mRoot.Path().string());
        mManager->SetPresetBrowserController(
            std::make_unique<::Talvesk::Test::FakePresetBrowserController>(*mManager, mRoot.Path(),
                                                                           mRoot.Path()));
        mHost.mManager = mManager.get();
        mController.mCapture = &mCapture;
        mRecorder =
            std::make_unique<ChangeRecorder>(mUndo, mCapture, mController.GetParams(), kCutoff);
    }
    ~PresetUndoCaptureTest() override
    {
        // The capture is detached first, so no undo call made while the manager is torn down
        // reaches it. The manager then goes while the controller it points to is still alive.
        mController.mCapture = nullptr;
        mRecorder.reset();
        mManager.reset();
        ::Talvesk::Test::PumpMessages(5);
    }

    // Writes a preset below files/Bank in the temporary root and returns its path. Resonance is
    // always 0.9 against a default of 0.25, so a preset can differ from the defaults even when its
    // Cutoff does not.
    std::string WritePreset(const std::string& inName, float inCutoff)
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, "Bank");
        preset.mId.mInstrumentId = kProduct;
        preset.mId.mInstrumentVersion = "1.3.5";
        preset.mId.mSoundDesigner = "Tester";
        preset.mParamValues = {{"Cutoff", inCutoff}, {"Resonance", 0.9f}};
        const auto path = mRoot.Path() / "files" / "Bank" / inName;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path.string(), preset));
        return path.string();
    }
    // The tests read the history right after this returns, without pumping messages, so they rely
    // on the load finishing inside the call.
    void Load(const std::string& inPath)
    {
        JuceTalveskLib::PresetLoadRequest request;
        request.mPath = inPath;
        mManager->LoadPresetAsync(request);
    }
    // The clock moves after the change, so whatever is recorded next carries a later time than
    // this edit.
    void Edit(float inCutoff)
    {
        mController.GetParams().SetParamValue(0, kCutoff, ParamValue(inCutoff));
        mNow += std::chrono::seconds(1);
    }
    float Cutoff() { return mController.GetParams().GetParamFloatValue(kCutoff); }

    // Declared first so that it is destroyed last: JUCE has to be up for the whole life of the
    // members below.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mRoot{"kv-undocapture"};
    // The undo system's clock moves just when a test adds to it, so the results do not depend on
    // how fast the test runs.
    Clock::time_point mNow = Clock::now() + std::chrono::hours(1);
    UndoSystem mUndo{[this] { return mNow; }};
    CaptureController mController;
    CaptureHost mHost{mController};
    // Members are built in declaration order, and each of these refers to earlier ones: the undo
    // system reads mNow, the host uses the controller, the capture uses the undo system and the
    // host.
    PresetUndoCapture mCapture{mUndo, mHost};
    std::unique_ptr<PresetManager> mManager;
    std::unique_ptr<ChangeRecorder> mRecorder;
};

TEST_F(PresetUndoCaptureTest, APresetLoadIsOneStepThatUndoAndRedoReplay)
{
    Load(WritePreset("Init", 0.5f));
    mNow += std::chrono::seconds(1);
    Edit(0.7f);
    // One step for the Init load and one for the edit. The load counts although Cutoff stayed at
    // 0.5.
    ASSERT_EQ(mUndo.GetHistorySize(), 2);
    Load(WritePreset("Warm", 0.1f));
    mNow += std::chrono::seconds(1);
    EXPECT_FLOAT_EQ(Cutoff(), 0.1f);
    // The load's own value changes are not steps of their own.
    ASSERT_EQ(mUndo.GetHistorySize(), 3);
    // Step names are numbered from 1, oldest first. The edit to 0.7 is step 2, between the two
    // loads.
    EXPECT_EQ(mUndo.GetChangeName(1), "Preset Load : Init");
    EXPECT_EQ(mUndo.GetChangeName(3), "Preset Load : Warm");
    EXPECT_TRUE(mUndo.IsEnabled());
    EXPECT_FALSE(mCapture.IsCaptureOpen());

    // Undo goes back to the state just before the load, including the edit made since Init: 0.7,
    // not Init's stored 0.5.
    mUndo.Undo();
    EXPECT_FLOAT_EQ(Cutoff(), 0.7f);
    mNow += std::chrono::seconds(1);
    mUndo.Redo();
    EXPECT_FLOAT_EQ(Cutoff(), 0.1f);
    // Redo has to bring back the preset's identity as well as its values.
    EXPECT_EQ(mManager->GetCurrentPreset().mId.mName, "Warm");
    // The replayed loads were no new steps.
    EXPECT_EQ(mUndo.GetHistorySize(), 3);
    EXPECT_TRUE(mUndo.IsEnabled());
}

TEST_F(PresetUndoCaptureTest, LoadsThatRecordNothing)
{
    struct Case
    {
        const char* mName;
        bool mRecording;
        bool mInitialized;
        bool mMissingFile;
        // 1 means the earlier edit survived and the load added nothing; 0 means the history was
        // emptied.
        int32_t mHistoryAfter;
        bool mRestoring = false;
    };
    // One edit is in the history before each load.
    const Case cases[] = {
        {"recording off", false, true, false, 1},
        {"not initialised: the history is cleared", true, false, false, 0},
        {"failed load", true, true, true, 1},
        // The host's project load is not an edit: nothing is captured, the history is cleared.
        {"a saved state applied: the history is cleared", true, true, false, 0, true},
    };
    for (const Case& c : cases)
    {
        mUndo.Clear();
        mNow += std::chrono::seconds(10);
        // The edit is relative because a value equal to the current one would record nothing. In
        // the first row 0.5 becomes 0.51. It must also come before recording is switched off, or
        // it would be dropped.
        Edit(mController.GetParams().GetParamFloatValue(kCutoff) + 0.01f);
        ASSERT_EQ(mUndo.GetHistorySize(), 1) << c.mName;
        // The second argument is false so that the switch itself leaves the history alone; any
        // clearing seen below comes from the load.
        mCapture.SetUndoRecording(c.mRecording, false);
        mController.mInitialized = c.mInitialized;
        mHost.mRestoring = c.mRestoring;
        Load(c.mMissingFile ? (mRoot.Path() / "nope").string() : WritePreset("P", 0.3f));
        EXPECT_EQ(mUndo.GetHistorySize(), c.mHistoryAfter) << c.mName;
        EXPECT_TRUE(mUndo.IsEnabled()) << c.mName;
        EXPECT_FALSE(mCapture.IsCaptureOpen()) << c.mName;
        // Put back before the next row, whose own edit must be recorded again.
        mCapture.SetUndoRecording(true, false);
        mController.mInitialized = true;
        mHost.mRestoring = false;
    }
    // A capture is never opened while a saved state is applied.
    mHost.mRestoring = true;
    // Nothing ends this capture, so if it did open, undo would stay disabled and both checks below
    // would fail.
    mCapture.BeginPresetUndoCapture(0);
    EXPECT_FALSE(mCapture.IsCaptureOpen());
    EXPECT_TRUE(mUndo.IsEnabled());
}

// An open capture disables the undo system, so every way out has to enable it again; otherwise
// later edits would be lost without notice.
TEST_F(PresetUndoCaptureTest, ACaptureThatCannotFinishLeavesUndoEnabled)
{
    // Recording switched off while a load runs.
    mCapture.BeginPresetUndoCapture(0);
    ASSERT_TRUE(mCapture.IsCaptureOpen());
    EXPECT_FALSE(mUndo.IsEnabled());
    // The switch happens between begin and end. The end call must still close the capture and
    // enable undo, while adding no step.
    mCapture.SetUndoRecording(false, false);
    mCapture.EndPresetUndoCapture();
    EXPECT_TRUE(mUndo.IsEnabled());
    EXPECT_FALSE(mCapture.IsCaptureOpen());
    EXPECT_EQ(mUndo.GetHistorySize(), 0);

    // No browser controller: the capture throws and undo stays usable.
    mCapture.SetUndoRecording(true, false);
    mManager->SetPresetBrowserController(nullptr);
    try
    {
        mCapture.BeginPresetUndoCapture(0);
        // Reached just when the call above did not throw. It marks the test as failed without
        // ending it, so the checks below still run.
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(), "The preset Browser Controller hasn't been created yet");
    }
    EXPECT_TRUE(mUndo.IsEnabled());
    EXPECT_FALSE(mCapture.IsCaptureOpen());

    // Switching off with the clear flag empties the history.
    Edit(0.9f);
    ASSERT_EQ(mUndo.GetHistorySize(), 1);
    mCapture.SetUndoRecording(false, true);
    EXPECT_EQ(mUndo.GetHistorySize(), 0);
    EXPECT_FALSE(mCapture.IsUndoRecording());
}

// Grouping: only the parameter names and the slot's instrument matter.
class UndoGroupingTest : public ::testing::Test
{
protected:
    // Grouping needs no presets, so the manager is null. IsRestoringState is not overridden and
    // keeps the interface's default.
    struct NoPresets : IPresetUndoCaptureHost
    {
        explicit NoPresets(::Talvesk::Test::FakeParamManager& ioParams) : mParams(ioParams) {}
        bool IsInitialized() const override { return true; }
        IParamManager& GetParams() override { return mParams; }
        PresetManager* GetPresetManager() override { return nullptr; }
        ::Talvesk::Test::FakeParamManager& mParams;
    };

    // Each call gives a fresh id with the top bit set: 0x80000000, then 0x80000001. The same name
    // can thus be added twice, as the sequencer cases do.
    uint32_t Add(const std::string& inName)
    {
        const uint32_t id = 0x80000000u | mNextId++;
        mParams.AddParam(id, FloatParam(inName, 0.f));
        return id;
    }
    // A change recorded now; the name of the step it is in.
    std::string Record(uint32_t inId, float inValue)
    {
        // The old value is the new one plus 0.5, so the two always differ: recording 0.1 stores a
        // change from 0.6 to 0.1. The parameter itself is not set.
        mUndo.AddChange(std::make_unique<ParameterUndoableChange>(inId, ParamValue(inValue + 0.5f),
                                                                  ParamValue(inValue), mParams));
        // Names are numbered from 1, so the history size is the number of the newest step.
        return mUndo.GetChangeName(mUndo.GetHistorySize());
    }

    Clock::time_point mNow = Clock::now() + std::chrono::hours(1);
    UndoSystem mUndo{[this] { return mNow; }};
    ::Talvesk::Test::FakeParamManager mParams;
    NoPresets mHost{mParams};
    PresetUndoCapture mCapture{mUndo, mHost};
    uint32_t mNextId = 0;
};

TEST_F(UndoGroupingTest, ConvertToSynthesisIsOneTransactionUpToTheNextWavetablePath)
{
    mParams.SetInstrumentOfSlot(0, 26);
    const uint32_t analyse = Add("Voice3_Drussel_Voice_Analyse");
    const uint32_t path = Add("Voice7_WavetableVoicePath");
    const uint32_t other = Add("Other");

    // The result says whether the change should be recorded, not whether a group was opened: it is
    // true here although 0.5 opens nothing, and true again below when 1.0 does.
    EXPECT_TRUE(mCapture.GroupSpecialUndoChanges(0, analyse, ParamValue(0.5f)));
    EXPECT_FALSE(mCapture.IsSpecialTransactionOpen());
    EXPECT_FALSE(mUndo.IsTransactionOpen());

    EXPECT_TRUE(mCapture.GroupSpecialUndoChanges(0, analyse, ParamValue(1.f)));
    EXPECT_TRUE(mCapture.IsSpecialTransactionOpen());
    // The 3 in the step name comes from Voice3 in the parameter name. The five seconds that follow
    // do not split the group, because the transaction is still open.
    EXPECT_EQ(Record(other, 0.1f), "Track 3 Convert To Synthesis");
    mNow += std::chrono::seconds(5);
    EXPECT_EQ(Record(other, 0.2f), "Track 3 Convert To Synthesis");

    // The closing parameter belongs to Voice7 while the group was opened by Voice3, so the voices
    // need not match. Its value of 0 closes the group too.
    EXPECT_TRUE(mCapture.GroupSpecialUndoChanges(0, path, ParamValue(0.f)));
    EXPECT_FALSE(mCapture.IsSpecialTransactionOpen());
    EXPECT_FALSE(mUndo.IsTransactionOpen());

    // Another instrument groups nothing.
    mParams.SetInstrumentOfSlot(0, 68);
    EXPECT_TRUE(mCapture.GroupSpecialUndoChanges(0, analyse, ParamValue(1.f)));
    EXPECT_FALSE(mCapture.IsSpecialTransactionOpen());
}

TEST_F(UndoGroupingTest, SequencerEditsNameTheStepsThatFollow)
{
    mParams.SetInstrumentOfSlot(0, 22);
    const uint32_t target = Add("ArpSeq_Target");
    struct Case
    {
        const char* mParam;
        float mValue;
        const char* mStepName; // null: no name given
    };
    // Randomize and Apply name a step at 0.7 and 0.9 but not at 0.4 and 0.5. The Generate and
    // Clear parameters do so even at 0.
    const Case cases[] = {
        {"ArpSeq_Randomize", 0.7f, "Sequencer Regen"},
        {"ArpSeq_Randomize", 0.4f, nullptr},
        {"ArpSeq_Apply", 0.9f, "Sequencer Apply Random Values"},
        {"ArpSeq_Apply", 0.5f, nullptr},
        {"ArpSeq_GeneratePitch", 0.f, "Pitch Random Generation"},
        {"ArpSeq_GenerateOnOff", 0.f, "OnOff Random Generation"},
        {"ArpSeq_GenerateOctave", 0.f, "Octave Random Generation"},
        {"ArpSeq_GenerateVelocity", 0.f, "Velocity Random Generation"},
        {"ArpSeq_GenerateGateLength", 0.f, "Gate Length Random Generation"},
        {"ArpSeq_GenerateSlide", 0.f, "Slide Random Generation"},
        {"ArpSeq_ClearPitch", 0.f, "Sequencer Reset Pitch"},
    };
    for (const Case& c : cases)
    {
        // Each unnamed row directly follows a named one, so this gap also checks that the earlier
        // name is not carried over five seconds later.
        mNow += std::chrono::seconds(5);
        EXPECT_TRUE(mCapture.GroupSpecialUndoChanges(0, Add(c.mParam), ParamValue(c.mValue)))
            << c.mParam;
        // The change is recorded on another parameter, which shows that the name applies to the
        // step that follows and not just to the trigger.
        const std::string name = Record(target, c.mValue);
        if (c.mStepName)
        {
            EXPECT_EQ(name, c.mStepName) << c.mParam << " " << c.mValue;
        }
        else
        {
            // Without a given name, the step's name starts with the changed parameter's own name.
            // Whatever comes after it is left open.
            EXPECT_EQ(name.find("ArpSeq_Target"), 0u) << c.mParam << " " << name;
        }
    }
}

TEST_F(UndoGroupingTest, EngineStepValuesAreNotStepsOfTheirOwn)
{
    mParams.SetInstrumentOfSlot(0, 22);
    const uint32_t target = Add("ArpSeq_Target");
    for (const char* name :
         {"ArpSeq_Pitch4", "ArpSeq_Octave1", "ArpSeq_Velocity16", "ArpSeq_TrigProba2",
          "ArpSeq_OnOff3", "ArpSeq_GateLength5", "ArpSeq_Slide9"})
    {
        mNow += std::chrono::seconds(5);
        const uint32_t step = Add(name);
        // The first argument tells where the change came from: 3 stands for the engine and 0 for a
        // user edit. The same parameter and value are refused from one and accepted from the
        // other.
        EXPECT_FALSE(mCapture.GroupSpecialUndoChanges(3, step, ParamValue(0.2f))) << name;
        // A user edit is recorded.
        EXPECT_TRUE(mCapture.GroupSpecialUndoChanges(0, step, ParamValue(0.2f))) << name;
    }
    // Within a named generation the engine's step values join it.
    const uint32_t pitch = Add("ArpSeq_Pitch1");
    mNow += std::chrono::seconds(5);
    // The clock does not move between this and the next call, so the engine's value arrives while
    // the generation is still current and is accepted, unlike in the loop above.
    mCapture.GroupSpecialUndoChanges(0, Add("ArpSeq_GeneratePitch"), ParamValue(1.f));
    EXPECT_TRUE(mCapture.GroupSpecialUndoChanges(3, pitch, ParamValue(0.2f)));
    Record(target, 0.3f);
    // Recording off: everything is "recorded" (the switch itself drops it).
    mCapture.SetUndoRecording(false, false);
    mNow += std::chrono::seconds(5);
    // With recording on, an engine value outside a generation gives false, as in the loop. With it
    // off the answer is true, and callers have to check IsUndoRecording themselves, as
    // ChangeRecorder does.
    EXPECT_TRUE(mCapture.GroupSpecialUndoChanges(3, pitch, ParamValue(0.2f)));
}
} // namespace
} // namespace Talvesk::WrapperLib
