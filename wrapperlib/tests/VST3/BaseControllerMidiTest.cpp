// The controller core's MIDI wiring: the controller definitions and the "MIDI Controller"
// choice of initialize, the MIDI configuration in the state, the parameter reactions that reach
// the MIDI side, the neighbours the controller hands out (hardware, console, NKS host) and
// the MIDI configuration's answers to the mapping manager.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <public.sdk/source/common/memorystream.h>

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Macros/IMidiAssignmentQuery.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Remote/NKSHostNotifier.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/ControllerMidi.h"
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"

namespace Talvesk::WrapperLib::Test
{
namespace
{
using namespace Steinberg;

// Cutoff's default of 0.25 differs from the 1.0 that a moved control sends it below, and
// MPE_Enabled starts at 0, so switching it to 1 is a real change. The parameters the tests look up
// without a declaration here, such as "MIDI Controller" and "Hardware Display", do not depend on
// this description.
constexpr const char* kMidiDescription = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="1.3.5" instrument_version_generated="1.3.5.6366">
	<processor instance="kelvane" libname="kelvaneProcessor" libpath="x86" libpath64="x64"/>
	<constants/>
	<vst>
		<param name="Cutoff" processor_paramname="Cutoff" defaultvalnorm="0.25"/>
		<param name="VST3_CtrlAllNotesOff" midicc="1" processor_paramname="VST3_CtrlAllNotesOff" savedinstate="false" savedinpreset="false"/>
		<param name="VST3_CtrlAllSoundsOff" midicc="1" transmittedtoprocessor="false" savedinstate="false" savedinpreset="false"/>
	</vst>
	<internal>
		<param name="MPE_Enabled" transmittedtoprocessor="false" defaultvalnorm="0" savedinstate="false" savedinpreset="false"/>
	</internal>
</rootnode>
)";

// ASSERT macros need a function that returns void, so the check is an EXPECT. Callers need an
// initialized controller whose MIDI configuration manager really is a ControllerMidi.
ControllerMidi& MidiOf(BaseController& inController)
{
    auto* midi = dynamic_cast<ControllerMidi*>(inController.GetMidiConfigManager());
    EXPECT_NE(midi, nullptr);
    return *midi;
}

// The flag is compared for equality, not as a bit mask: a restart that joins inFlag with another
// flag is not counted. The count covers everything since mCalls was last cleared, so callers clear
// it before the step they measure.
int BaseControllerMidiCountRestarts(const RecordingComponentHandler& inHandler, uint32_t inFlag)
{
    int count = 0;
    for (const auto& call : inHandler.mCalls)
        if (call.mKind == 'r' && call.mId == inFlag)
            ++count;
    return count;
}
} // namespace

// Each case builds a fresh rig with its own controllers file and stored preference, then compares
// the chosen name, the parameter's value and the state of the hardware manager after initialize.
TEST(BaseControllerMidiTest, InitializeChoosesTheMidiController)
{
    struct Case
    {
        const char* mLabel;
        const char* mControllers; // null: no controllers file
        const char* mPreference;
        const char* mExpected; // "" nothing chosen
        // Normalized value of the "MIDI Controller" parameter. The default controller heads the
        // item list and so gives 0, even when the file lists it second, as with Meltrix after
        // Wistral; "Generic 9 Knobs" as the last item gives 1. With nothing chosen the value reads
        // 0.5.
        float mValue;
    };
    // The parameter's items are the names of the file: its default controller, then every
    // controller.
    const Case cases[] = {
        {"no file: the choice is skipped", nullptr, "Generic 9 Knobs", "", 0.5f},
        {"definitions refused, a generic preference",
         R"(<rootnode><defaultcontroller name="Generic MIDI Controller"/><controller name="Generic MIDI Controller"/><controller name="Generic 9 Knobs"/></rootnode>)",
         "Generic 9 Knobs", "Generic 9 Knobs", 1.f},
        {"definitions refused, another preference",
         R"(<rootnode><defaultcontroller name="Generic MIDI Controller"/><controller name="Generic MIDI Controller"/><controller name="Generic 9 Knobs"/></rootnode>)",
         "Meltrix", "Generic MIDI Controller", 0.f},
        {"one definition",
         R"(<rootnode><defaultcontroller name="Meltrix"/><controller name="Meltrix" midiname="M"/></rootnode>)",
         "", "Meltrix", 0.f},
        // Loading selects the default controller, which becomes the remembered one.
        {"two definitions, no preference: the default the load selected",
         R"(<rootnode><defaultcontroller name="Meltrix"/><controller name="Wistral" midiname="W"/><controller name="Meltrix" midiname="M"/></rootnode>)",
         "", "Meltrix", 0.f},
        {"no default controller: no items, initialize still succeeds",
         R"(<rootnode><controller name="Unknown Box" midiname="U"/></rootnode>)", "", "", 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        BaseControllerTestRig rig(true, kMidiDescription);
        // A null entry must write no file at all, because a missing file and a file without usable
        // definitions are different cases here.
        if (c.mControllers)
            rig.WriteResource("controllers/controllers.prefmidi.xml", c.mControllers);
        const std::string preference = c.mPreference;
        // The preference has to be stored before initialize makes its choice, hence the hook. The
        // string is captured by value, so the hook does not depend on this scope. A failing ASSERT
        // inside it leaves only the lambda; the rig and the test body carry on.
        rig.mBeforeInitialize = [preference](BaseController& ioController)
        {
            Preferences& preferences = *ioController.GetSlotPreferences(0);
            // The folder of the preferences file has to exist before Save writes into it.
            std::filesystem::create_directories(
                std::filesystem::path(preferences.GetFilePath()).parent_path());
            preferences.GuiStrings()["MidiController"] = preference;
            ASSERT_TRUE(preferences.Save());
        };
        BaseController& controller = rig.Initialize();
        EXPECT_EQ(controller.GetChosenMidiControllerName(), c.mExpected);
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("MIDI Controller")), c.mValue);
        // When nothing is chosen there is no name to compare, so the configuration's name is
        // checked only for the other cases.
        if (*c.mExpected != 0)
        {
            EXPECT_EQ(MidiOf(controller).GetCurrentMidiConfigName(), c.mExpected);
        }
        ASSERT_NE(controller.GetHardwareManager(), nullptr);
        // Whether the manager starts depends on the file alone: the last case chooses no
        // controller and still starts it. The manager itself exists, and counts as soft connected,
        // even without a file.
        EXPECT_EQ(controller.GetHardwareManager()->IsStarted(), c.mControllers != nullptr);
        EXPECT_TRUE(controller.GetHardwareManager()->IsSoftConnected());
    }
}

// Both controllers carry a midiname, unlike the entries of the "definitions refused" cases above,
// so both are expected in the list.
TEST(BaseControllerMidiTest, DefinitionsAndConfigurationsOfTheControllerFileAreLoaded)
{
    BaseControllerTestRig rig(true, kMidiDescription);
    rig.WriteResource(
        "controllers/controllers.prefmidi.xml",
        R"(<rootnode><defaultcontroller name="Wistral"/><controller name="Wistral" midiname="W"/><controller name="Meltrix" midiname="M"/></rootnode>)");
    BaseController& controller = rig.Initialize();
    ASSERT_NE(controller.GetOutputMidiManager(), nullptr);
    // Fatal on purpose: the next line reads index 1.
    ASSERT_EQ(controller.GetOutputMidiManager()->GetControllers().size(), 2u);
    EXPECT_EQ(controller.GetOutputMidiManager()->GetControllers()[1].mName, "Meltrix");
    EXPECT_TRUE(MidiOf(controller).IsLoaded());
    // The user's MIDI files live below the data root, never in the resources folder.
    const std::string userFile = MidiOf(controller).GetUserMidiConfigFilePath();
    // rfind with position 0 can match only at the very start, so this is a prefix test: 0 when the
    // path begins with the data root, npos otherwise.
    EXPECT_EQ(userFile.rfind(rig.DataRoot().string(), 0), 0u) << userFile;

    // terminate lets the definitions go.
    controller.terminate();
    // The getters give null from here on, so a pointer fetched before terminate must not be kept
    // and used after it.
    EXPECT_EQ(controller.GetOutputMidiManager(), nullptr);
    EXPECT_EQ(controller.GetHardwareManager(), nullptr);
}

// A control moved on a controller that shows values: the display names the control's number,
// and the performance controls (here the sustain pedal) show nothing of their own.
TEST(BaseControllerMidiTest, AMovedControlShowsItsNumberOnTheControllersDisplay)
{
    struct Case
    {
        int32_t mController;
        bool mShown;
    };
    // 74 and 2 are ordinary controls here, while 64 (sustain) and 1 (modulation wheel) are
    // performance controls. Having 2 next to 1 shows that a low number alone does not keep a
    // control off the display.
    const Case cases[] = {{74, true}, {64, false}, {1, false}, {2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mController);
        BaseControllerTestRig rig(true, kMidiDescription);
        const std::string control = std::to_string(c.mController);
        // Three things must agree for the display to react: the controller is the default, its
        // flags ask for displayed values, and a configuration of the same name assigns the control
        // to Cutoff on channel 0.
        rig.WriteResource(
            "controllers/controllers.prefmidi.xml",
            R"(<rootnode><defaultcontroller name="Wistral"/><controller name="Wistral" midiname="W"><flags display_values="1"/></controller><midiconfig name="Wistral"><assignment controller=")" +
                control + R"(" channel="0" param="Cutoff"/></midiconfig></rootnode>)");
        BaseController& controller = rig.Initialize();
        ASSERT_EQ(controller.GetOutputMidiManager()->GetCurrentControllerName(), "Wistral");
        const uint32_t display = rig.Id("Hardware Display");
        // The display parameter holds raw bytes, among them zeros, so the string is built from
        // pointer and size; building it from the pointer alone would stop at the first zero. The
        // local copy keeps the bytes alive while they are read.
        const auto text = [&]
        {
            const ParamValue value = controller.GetInternalParamData(display);
            return std::string(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize());
        };
        // Taken before the control moves, as the reference for the cases that must leave the
        // display alone.
        const std::string before = text();
        // VST 3 hosts deliver MIDI controllers as changes of helper parameters, not as raw events.
        // The helper's id is the first helper's index plus the controller number: if the first
        // were 100, controller 74 would be 174.
        const auto helper = static_cast<Vst::ParamID>(
            controller.GetMainInstrumentParamDesc()->GetFirstMIDICCHelperVstIndex() +
            static_cast<uint32_t>(c.mController));
        ASSERT_EQ(controller.setParamNormalized(helper, 1.0), kResultOk);
        // Checked for hidden controls too: the assignment did work, so an unchanged display really
        // means that the move was kept off it.
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Cutoff")), 1.f);
        // Line 4: "c", the control's number, the value 0..127, ";".
        const std::string line4 =
            std::string("\x04" "c") + static_cast<char>(c.mController) + "\x7f;" + std::string(1, '\0');
        // For controller 74 the expected bytes are 04 63 4A 7F 3B 00, where 7F is the full value
        // 1.0 as 127. "\x04" and "c" stay separate literals because a hex escape takes every hex
        // digit that follows, and c is one. The closing zero is added as a string of length 1,
        // since a plain literal would end before it.
        if (c.mShown)
        {
            // A search, not a comparison, because the text can hold other lines beside this one.
            EXPECT_NE(text().find(line4), std::string::npos) << ::testing::PrintToString(text());
        }
        else
        {
            EXPECT_EQ(text(), before);
        }
    }
}

TEST(BaseControllerMidiTest, ParameterReactionsReachTheMidiSide)
{
    BaseControllerTestRig rig(true, kMidiDescription);
    BaseController& controller = rig.Initialize();
    ControllerMidi& midi = MidiOf(controller);
    RecordingComponentHandler& handler = rig.Handler();

    // Learning has to follow the parameter both ways, on at 1 and off at 0.
    controller.SetParamValue(2, rig.Id("MIDI Assign"), ParamValue(1.f));
    EXPECT_TRUE(midi.IsMidiLearnActive());
    controller.SetParamValue(2, rig.Id("MIDI Assign"), ParamValue(0.f));
    EXPECT_FALSE(midi.IsMidiLearnActive());

    // 17 items ("All", "1" .. "16"): 0.15 selects int(17 * 0.15) = 2.
    handler.mCalls.clear();
    controller.SetParamValue(2, rig.Id("MIDI Channel"), ParamValue(0.15f));
    EXPECT_EQ(midi.GetMidiChannelSettings().mMidiChannelIndex, 2);
    EXPECT_EQ(BaseControllerMidiCountRestarts(handler, 32), 1);

    // Cleared so that the restart caused by the channel change is not counted for MPE.
    handler.mCalls.clear();
    controller.SetParamValue(2, rig.Id("MPE_Enabled"), ParamValue(1.f));
    EXPECT_TRUE(midi.GetMidiChannelSettings().mMpeEnabled);
    EXPECT_EQ(BaseControllerMidiCountRestarts(handler, 32), 1);
    // The same setting again changes nothing: no restart.
    controller.SetParamValue(3, rig.Id("MPE_Enabled"), ParamValue(1.f));
    // The calls were not cleared before the repeat, so a count of 1 is still the first switch's
    // restart. The repeat uses change source 3 instead of 2: the unchanged value decides, not who
    // sends it.
    EXPECT_EQ(BaseControllerMidiCountRestarts(handler, 32), 1);
}

TEST(BaseControllerMidiTest, TheStateCarriesTheMidiConfiguration)
{
    BaseControllerTestRig rig(true, kMidiDescription);
    BaseController& controller = rig.Initialize();
    const std::string xml = MidiOf(controller).GetCurrentMidiConfigAsXml();
    // Without a configuration to save, the search in the state below would prove nothing.
    ASSERT_FALSE(xml.empty());

    MemoryStream stream;
    // The stream lives on the stack. The extra reference keeps a release during getState from
    // taking the count to zero, which would delete an object that was never allocated with new.
    stream.addRef();
    ASSERT_EQ(controller.getState(&stream), kResultOk);
    // The state may contain zero bytes, so the copy goes by size.
    const std::string written(stream.getData(), static_cast<size_t>(stream.getSize()));
    EXPECT_NE(written.find("midiconfig"), std::string::npos);
}

TEST(BaseControllerMidiTest, NeighboursAreTheRealObjects)
{
    BaseControllerTestRig rig(true, kMidiDescription);
    // Has to be set before Initialize, which is when the controller looks for the interface in the
    // host context.
    rig.Host().mOffersNks = true;
    // Baseline for the last check of the test; taken before Initialize so that references acquired
    // there are included.
    const uint32 before = rig.Host().getRefCount();
    BaseController& controller = rig.Initialize();

    // Only the standalone application's event 2 makes a console; a second one replaces it.
    EXPECT_EQ(controller.GetRemoteController(), nullptr);
    ::Talvesk::Test::TempDir runtime("kv-console");
    // Set before event 2 creates the console, so that its server uses the temporary folder and not
    // the user's own runtime directory.
    Platform::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.Path().string());
    controller.OnStandaloneHostEvent(1, nullptr, 0);
    EXPECT_EQ(controller.GetRemoteController(), nullptr);
    controller.OnStandaloneHostEvent(2, nullptr, 0);
    ASSERT_NE(controller.GetRemoteController(), nullptr);
    EXPECT_EQ(controller.GetRemoteController()->GetConsoleName(), "Kelvane V.control");
    EXPECT_TRUE(controller.GetRemoteController()->IsServing());
    // The replaced console's pointer is no longer usable, which is why the getter is called again
    // for each check.
    controller.OnStandaloneHostEvent(2, nullptr, 0);
    ASSERT_NE(controller.GetRemoteController(), nullptr);
    EXPECT_TRUE(controller.GetRemoteController()->IsServing()) << "the old server made room";
    EXPECT_TRUE(controller.GetNksHostNotifier().IsNksHost());
    // The host's property calls reach the notifier's handler through INKS1Plugin.
    nks::INKS1Plugin* nksPlugin = nullptr;
    ASSERT_EQ(controller.queryInterface(nks::INKS1Plugin::iid, reinterpret_cast<void**>(&nksPlugin)),
              kResultOk);
    // Starts at 0, so the 3 expected below can only have been written by the call.
    int32 property = 0;
    EXPECT_EQ(nksPlugin->vendorSpecific(0x4E49000C, 0, &property, 0.f), 1);
    EXPECT_EQ(property, 3);
    // An index the handler does not know is answered with 0, where a handled one gives 1.
    EXPECT_EQ(nksPlugin->vendorSpecific(0x4E490063, 0, &property, 0.f), 0);
    // Gives back the reference that queryInterface added.
    nksPlugin->release();

    // Called explicitly so that the notifier and the host's reference count can be checked while
    // the rig is still alive.
    controller.terminate();
    EXPECT_FALSE(controller.GetNksHostNotifier().IsNksHost());
    // Every reference taken of the host context was given back.
    EXPECT_EQ(rig.Host().getRefCount(), before);
}

// A key colour reaches the NKS host as notification 20 ("K", "I" in the upper half of the
// index): value 2, the key and colour bytes, opt 0. A host without the interface gets nothing.
TEST(BaseControllerMidiTest, KeyColoursReachTheNksHostAsVendorNotifications)
{
    for (const bool offers : {true, false})
    {
        SCOPED_TRACE(offers ? "NKS host" : "plain host");
        BaseControllerTestRig rig(true, kMidiDescription);
        rig.Host().mOffersNks = offers;
        BaseController& controller = rig.Initialize();
        NKSHostNotifier& notifier = controller.GetNksHostNotifier();
        ASSERT_EQ(notifier.IsNksHost(), offers);

        struct Case
        {
            uint32_t mNote;
            int32_t mColour;
            bool mSent;
        };
        // A colour that does not fit the byte of the payload is not sent.
        const Case cases[] = {{60, 6, true},   {0, 17, true},    {127, 0, true},
                              {61, 255, true}, {62, 256, false}, {63, -2, false}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "note " << c.mNote << " colour " << c.mColour);
            // Leaves only the calls made by this case, without those of initialize or of the case
            // before.
            rig.Host().mVendorCalls.clear();
            notifier.SetNoteColour(c.mNote, c.mColour);
            // 255 is the largest colour that fits. Cut to one byte, 256 would arrive as 0 and -2
            // as 254, both of which look like ordinary colours, so such values must be held back.
            // A plain host gets nothing even for colours that fit.
            if (!offers || !c.mSent)
            {
                EXPECT_TRUE(rig.Host().mVendorCalls.empty());
                continue;
            }
            ASSERT_EQ(rig.Host().mVendorCalls.size(), 1u);
            const TestHostContext::VendorCall& call = rig.Host().mVendorCalls[0];
            // The lower half, 0x14, is notification 20. For note 60 and colour 6 the payload is
            // the two bytes 3C 06, in that order.
            EXPECT_EQ(call.mIndex, 0x4B490014);
            EXPECT_EQ(call.mValue, 2);
            EXPECT_EQ(call.mPayload, (std::vector<uint8_t>{static_cast<uint8_t>(c.mNote),
                                                           static_cast<uint8_t>(c.mColour)}));
            EXPECT_EQ(call.mOpt, 0.f);
        }
        // The protocol has no notification for a pressed key: the notifier keeps it.
        rig.Host().mVendorCalls.clear();
        notifier.NotifyNote(64, true);
        EXPECT_TRUE(notifier.IsNotePressed(64));
        EXPECT_TRUE(rig.Host().mVendorCalls.empty());

        // After terminate the host is forgotten: a colour set then goes nowhere.
        controller.terminate();
        // Colour 1 would fit the payload, so the silence comes from terminate alone. The calls
        // were last cleared before NotifyNote, so terminate itself may not have sent anything
        // either. The notifier reference has to stay valid after terminate.
        notifier.SetNoteColour(65, 1);
        EXPECT_TRUE(rig.Host().mVendorCalls.empty());
    }
}

TEST(BaseControllerMidiTest, TheMappingManagerAsksTheCurrentMidiConfiguration)
{
    BaseControllerTestRig rig(true, kMidiDescription);
    BaseController& controller = rig.Initialize();
    ParamMappingMgr* mapping = controller.GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    // Fetched once and asked both before and after the assignment: the query must answer from the
    // live configuration, not from a copy made at initialize.
    IMidiAssignmentQuery* query = mapping->GetMidiAssignmentQuery();
    ASSERT_NE(query, nullptr);
    const uint32_t cutoff = rig.Id("Cutoff");
    EXPECT_TRUE(query->GetControllersAssignedToParam(cutoff).empty());
    // Controller 20 on channel 3, two different numbers, so that a swapped pair would show in the
    // comparison below.
    ASSERT_TRUE(
        MidiOf(controller).SetMIDICCAssigned(static_cast<int32_t>(cutoff), 20, 3, false, false));
    const auto assigned = query->GetControllersAssignedToParam(cutoff);
    ASSERT_EQ(assigned.size(), 1u);
    // (controller, channel)
    EXPECT_EQ(assigned[0], std::make_pair(20, 3));
}

TEST(BaseControllerMidiTest, APresetLoadIsCapturedAsOneUndoStep)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    // BeginPresetUndoStep switches recording off, and either RecordPresetUndoStep or
    // AbandonPresetUndoStep must follow to switch it on again; a load that ended without one of
    // them would leave later edits unrecorded. The second round also shows that a new load can
    // begin after a finished one.
    UndoSystem& undo = controller.GetUndo();
    ASSERT_TRUE(undo.IsEnabled());

    // While a load runs its single changes are not recorded one by one.
    controller.BeginPresetUndoStep(0);
    EXPECT_FALSE(undo.IsEnabled());
    controller.RecordPresetUndoStep();
    EXPECT_TRUE(undo.IsEnabled());

    // An abandoned load gives recording back as well.
    controller.BeginPresetUndoStep(0);
    EXPECT_FALSE(undo.IsEnabled());
    controller.AbandonPresetUndoStep();
    EXPECT_TRUE(undo.IsEnabled());
}
} // namespace Talvesk::WrapperLib::Test
