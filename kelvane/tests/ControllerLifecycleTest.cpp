// The product controller in this process, reading a copy of the bundle's resources: location of
// the description files, initialize and terminate, registration against the description, and
// the lifecycle rules of the state calls and the GUI registry.
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/src/DescriptionHostIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <tuple>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstunits.h>

#include "constants/LookAndFeelVocabulary.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "testsupport/BuildPaths.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VST3/ActionsFile.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/VST3/ControllerSlots.h"

namespace Talvesk::Kelvane
{
namespace
{
using ::testing::HasSubstr;
using namespace Steinberg;
using WrapperLib::BaseController;
using WrapperLib::InstrumentParamDescArray;

// GoogleTest builds a new fixture object for each TEST_F, so no test sees the rig of another. The
// GUI registry and the parameter description table are reached through static calls and outlive a
// fixture, which is why a test that initializes a controller also terminates it where it must
// leave nothing behind.
class ControllerLifecycleTest : public ::testing::Test
{
protected:
    ControllerTestRig mRig;
};
} // namespace

// The expected name is the last path component with a leading "lib" cut off and the extension
// kept. "/opt/plugins/libKelvane V.vst3" gives "Kelvane V.vst3", while "kelvane_vst3.so" has no
// prefix to lose.
TEST(ControllerLocateTest, InstrumentNameOfTheModuleFile)
{
    struct Case
    {
        const char* mModule;
        const char* mName;
    };
    // The last row is the edge where the file name is nothing but the prefix: "lib" is removed and
    // an empty name remains, rather than an error.
    const Case cases[] = {
        {"/opt/plugins/libKelvane V.vst3", "Kelvane V.vst3"},
        {"/opt/kelvane_vst3.vst3/Contents/x86_64-linux/kelvane_vst3.so", "kelvane_vst3.so"},
        // "lib" counts only as a prefix.
        {"/opt/mylib.so", "mylib.so"},
        {"/opt/lib", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseController::InstrumentNameFromModulePath(c.mModule), c.mName) << c.mModule;
}

// The controller map file is optional and has two possible names. With none present the path stays
// empty, with one present that one is taken, and with both present "controllers.prefmidi.xml" wins
// over the common file.
TEST(ControllerLocateTest, LocatesTheDescriptionFilesOfAName)
{
    struct Case
    {
        std::vector<std::string> mControllerFiles;
        std::string mExpected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"controllers-common.prefmidi.xml"}, "controllers-common.prefmidi.xml"},
        {{"controllers.prefmidi.xml", "controllers-common.prefmidi.xml"},
         "controllers.prefmidi.xml"},
    };
    for (const Case& c : cases)
    {
        // A rig of its own for each row keeps the controller files written for one row from being
        // found by the next, which matters for the row that expects an empty path.
        ControllerTestRig rig;
        // Only the files of the case: not the bundle's own controllers file.
        std::filesystem::remove_all(rig.ResourcesFolder() + "controllers");
        rig.WriteResource("Kelvane V.xml", "<rootnode/>");
        rig.WriteResource("Kelvane V_actions.xml", "<rootnode/>");
        rig.WriteResource("Kelvane V_gui.xml", "<rootnode/>");
        for (const std::string& file : c.mControllerFiles)
            rig.WriteResource("controllers/" + file, "<rootnode/>");
        auto controller = rig.MakeController();
        // The name is passed with its extension, yet the files written above have none in their
        // names. The extension must therefore be dropped before ".xml", "_actions.xml" and
        // "_gui.xml" are appended: "Kelvane V.vst3" leads to "Kelvane V_gui.xml".
        controller->LocateDescriptionFiles("Kelvane V.vst3");
        const std::string folder = rig.ResourcesFolder();
        EXPECT_EQ(controller->GetParamXmlPath(), folder + "Kelvane V.xml");
        EXPECT_EQ(controller->GetActionsXmlPath(), folder + "Kelvane V_actions.xml");
        EXPECT_EQ(controller->GetGuiXmlPath(), folder + "Kelvane V_gui.xml");
        // Paths are compared as exact text. The resources folder ends in a separator, so its last
        // character is cut before "/controllers/" is added; otherwise the expected path would hold
        // a double slash and differ from the located one.
        EXPECT_EQ(controller->GetControllerPrefsPath(),
                  c.mExpected.empty() ? std::string()
                                      : folder.substr(0, folder.size() - 1) + "/controllers/" +
                                            c.mExpected);
    }
}

// A name without files is no error while the files are being located: the paths stay empty and the
// failure only shows when initialize needs the parameter description.
TEST_F(ControllerLifecycleTest, MissingFilesLeaveEmptyPathsAndConstructionGoesOn)
{
    auto controller = mRig.MakeController();
    controller->LocateDescriptionFiles("Nothing Here");
    EXPECT_TRUE(controller->GetParamXmlPath().empty());
    EXPECT_TRUE(controller->GetGuiXmlPath().empty());
    EXPECT_TRUE(controller->GetControllerPrefsPath().empty());
    // The log must hold the looked-for file name exactly once, so a second search for the same
    // name would also fail here.
    EXPECT_THAT(mRig.Log().Matching("filename = Nothing Here.xml"), ::testing::SizeIs(1));
    EXPECT_THAT(mRig.Log().Matching("filename_gui = Nothing Here_gui.xml"), ::testing::SizeIs(1));
    // Without a description initialize fails cleanly.
    EXPECT_EQ(controller->initialize(nullptr), kResultFalse);
    // Terminate answers kResultOk even though the initialize before it failed, so a caller may
    // pair the two calls without looking at the first result.
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// Two passes cover the whole parameter list. The first holds the controller against the XML read
// independently by the test support; the second takes the parameters after those, which have no
// XML line, and holds them against the table in memory.
TEST_F(ControllerLifecycleTest, RegistersTheDescriptionsHostParametersInOrder)
{
    auto controller = mRig.MakeInitializedController();
    const auto described = ::Talvesk::Test::HostParamsOfDescription(BuildPaths::kKelvaneBundle);
    ASSERT_GT(described.size(), 0u);
    // The description's parameters come first; the MIDI-controller helpers and the reserved
    // parameters the controller adds follow them.
    ASSERT_GT(controller->getParameterCount(), static_cast<int32>(described.size()));
    // The description's order is a contract with the host: parameter index, id and position in the
    // file are the same number. Inserting a line in the middle of the description shifts the ids
    // after it and fails here.
    for (int32 index = 0; index < static_cast<int32>(described.size()); ++index)
    {
        const ::Talvesk::Test::DescriptionHostParam& param = described[static_cast<size_t>(index)];
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk);
        ASSERT_EQ(info.id, static_cast<Vst::ParamID>(index));
        // Without a display name the parameter shows its own name; a macro shows its macro's
        // name, the default names until a preset renames them.
        static const std::map<std::string, std::string> kMacroTitles = {
            {"__Macro1", "Brightness"},
            {"__Macro2", "Timbre"},
            {"__Macro3", "Time"},
            {"__Macro4", "Movement"}};
        const auto macro = kMacroTitles.find(param.mName);
        // The macro table comes first, so a display name given for a macro in the description is
        // ignored. For other parameters the display name is used if there is one, even an empty
        // one, and the parameter's own name otherwise.
        const std::string title =
            macro != kMacroTitles.end() ? macro->second : param.mDisplayName.value_or(param.mName);
        // A VST3 title is a field of 128 characters including its terminator, so 127 remain for
        // text: a title of 130 characters is expected without its last three. An empty title is
        // never shown as such but replaced by "Undefined".
        ASSERT_EQ(WrapperLib::VstParam::HostTextToUtf8(info.title),
                  title.empty() ? "Undefined" : title.substr(0, 127))
            << param.mName;
        // Automatable unless the description says otherwise; MIDI-controller helpers show the
        // host no flag; two items or more make a list.
        int32 flags = Vst::ParameterInfo::kCanAutomate;
        // The MIDI test goes first and wins: a helper has no automation flag and no read-only
        // flag, whatever the description says about automation. Only for other parameters does the
        // value "0" turn automatable into read-only.
        if (param.mMidiCC)
            flags = 0;
        else if (param.mAutomatable == std::optional<std::string>("0"))
            flags = Vst::ParameterInfo::kIsReadOnly;
        // The list flag is added to whatever was chosen above, so a read-only parameter with items
        // is both read-only and a list.
        if (param.mItemCount >= 2)
            flags |= Vst::ParameterInfo::kIsList;
        ASSERT_EQ(info.flags, flags) << param.mName;
        if (param.mItemCount >= 2)
        {
            // VST3 counts the steps between values, not the values: a list of four items has a
            // step count of 3. A count of 0 would mean a continuous parameter.
            ASSERT_EQ(info.stepCount, static_cast<int32>(param.mItemCount) - 1) << param.mName;
        }
        // Only a default written in the description is compared here. A parameter without one is
        // left out, since the file then gives no number to expect.
        if (param.mDefaultNormalized)
        {
            ASSERT_NEAR(info.defaultNormalizedValue, std::stod(*param.mDefaultNormalized), 1e-6)
                << param.mName;
        }
    }
    // The parameters the controller adds itself have no line in the file: their registration
    // follows the table it built.
    const auto& table = InstrumentParamDescArray::Get().GetInstrumentParamDesc(68);
    // This equality has to hold before the loop below, which uses the controller's count as its
    // limit but reads the table's descriptors at the same index.
    ASSERT_EQ(controller->getParameterCount(), static_cast<int32>(table.GetVstParamCount()));
    // The start is the first index after the description's own parameters, so the two loops
    // together cover the list without a gap or an overlap.
    for (int32 index = static_cast<int32>(described.size());
         index < controller->getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk);
        ASSERT_EQ(info.id, static_cast<Vst::ParamID>(index));
        const auto& descriptor = table.GetVstParamDescriptors()[static_cast<size_t>(index)];
        // A macro is shown under its name ("Brightness" ...), not its description's title.
        const bool macro = (descriptor.mMappingFlags & WrapperLib::kMappingMappable) != 0 &&
                           descriptor.mNbMapping > 1;
        // A descriptor counts as a macro only if it is mappable and has more than one mapping;
        // with a single mapping its title is still compared. The flags further down are compared
        // for macros too.
        if (!macro)
        {
            ASSERT_EQ(WrapperLib::VstParam::HostTextToUtf8(info.title),
                      descriptor.mDisplayName.empty() ? "Undefined"
                                                      : descriptor.mDisplayName.substr(0, 127))
                << index;
        }
        ASSERT_EQ(info.flags, WrapperLib::VstParam::HostInfoFlags(
                                  descriptor.mHostFlags, descriptor.mIsDiscrete,
                                  descriptor.GetItemList().mNames.size()))
            << index;
    }
    // The first host parameter of the description and its default.
    Vst::ParameterInfo first{};
    ASSERT_EQ(controller->getParameterInfo(0, first), kResultOk);
    EXPECT_EQ(WrapperLib::VstParam::HostTextToUtf8(first.title), "Osc Base Frequency");
    EXPECT_NEAR(controller->getParamNormalized(0), 0.0125, 1e-6);

    // Bad host indexes answer an error instead of throwing.
    Vst::ParameterInfo info{};
    // Indexes run from 0 to the count minus one, so -1 and the count itself are the nearest wrong
    // values on both sides. The unit calls below are probed at the same two edges.
    EXPECT_EQ(controller->getParameterInfo(-1, info), kResultFalse);
    EXPECT_EQ(controller->getParameterInfo(controller->getParameterCount(), info), kResultFalse);
    Vst::UnitInfo unit{};
    EXPECT_EQ(controller->getUnitInfo(controller->getUnitCount(), unit), kResultFalse);
    EXPECT_EQ(controller->getUnitInfo(-1, unit), kResultFalse);
    EXPECT_EQ(controller->getUnitInfo(0, unit), kResultOk);
    // This call returns a plain value and has no result code, so an unknown id is answered with
    // 0.0. As ids equal indexes, the parameter count used in the next check is the first id that
    // is not taken.
    EXPECT_EQ(controller->getParamNormalized(0xFFFFFFFFu), 0.0);
    EXPECT_EQ(controller->getParamNormalized(static_cast<Vst::ParamID>(controller->getParameterCount())),
              0.0);
}

// The unit tree must depend on the description alone. If ids were handed out by a counter that
// terminate does not reset, the second reading would differ from the first.
TEST_F(ControllerLifecycleTest, TheHostReadsEveryUnitAlikeAfterATerminateAndANewInitialize)
{
    auto controller = mRig.MakeInitializedController();
    auto readUnits = [&]
    {
        // The host-visible fields are copied into tuples, with the name converted to a string, so
        // that two whole readings can be compared by a single equality instead of field by field.
        std::vector<std::tuple<Vst::UnitID, Vst::UnitID, Vst::ProgramListID, std::string>> units;
        for (int32 index = 0; index < controller->getUnitCount(); ++index)
        {
            Vst::UnitInfo info{};
            EXPECT_EQ(controller->getUnitInfo(index, info), kResultOk) << index;
            units.emplace_back(info.id, info.parentUnitId, info.programListId,
                               WrapperLib::VstParam::HostTextToUtf8(info.name));
        }
        return units;
    };
    const auto units = readUnits();
    // Root, sixteen channels, then 131 units of the description's groups and sections.
    ASSERT_EQ(units.size(), 148u);
    using Unit = std::tuple<Vst::UnitID, Vst::UnitID, Vst::ProgramListID, std::string>;
    // In VST3 the root unit has id 0, and -1 stands for "no parent" as well as for "no program
    // list". The total asserted before is 1 + 16 + 131 = 148.
    EXPECT_EQ(units[0], Unit(0, -1, -1, "Root"));
    // The unit id is one above the channel because the root takes 0, while the program list id is
    // the channel itself. Channel 0 gives unit 1 with list 0 named "Program Ch1"; channel 15 gives
    // unit 16 with list 15.
    for (int32 channel = 0; channel < 16; ++channel)
        EXPECT_EQ(units[static_cast<size_t>(channel) + 1],
                  Unit(channel + 1, 0, channel, "Program Ch" + std::to_string(channel + 1)));
    // Units of groups and sections follow, numbered by their place; none has a program list.
    for (size_t index = 17; index < units.size(); ++index)
    {
        EXPECT_EQ(std::get<0>(units[index]), static_cast<Vst::UnitID>(index));
        EXPECT_EQ(std::get<2>(units[index]), -1);
    }
    // "Master" comes first, its "Main" section first in it.
    EXPECT_EQ(units[17], Unit(17, 0, -1, "Master"));
    // The second number is the parent's id and carries the nesting: 17 is the id of "Master" just
    // above, whereas a group directly below the root has 0 there.
    EXPECT_EQ(units[18], Unit(18, 17, -1, "Main"));
    EXPECT_EQ(units[20], Unit(20, 0, -1, "Oscillators"));
    EXPECT_EQ(units[23], Unit(23, 22, -1, "Filter Envelope"));
    EXPECT_EQ(units[36], Unit(36, 0, -1, "Effect 1"));
    EXPECT_EQ(units[41], Unit(41, 36, -1, "Octaver Delay"));
    EXPECT_EQ(units[73], Unit(73, 55, -1, "Trance Gate"));
    EXPECT_EQ(units[147], Unit(147, 100, -1, "Matrix"));

    Vst::UnitInfo untouched{};
    // The id is set to a number no unit has, so that the check after the call can tell that a
    // refused index leaves the caller's structure unwritten.
    untouched.id = 1234;
    EXPECT_EQ(controller->getUnitInfo(static_cast<int32>(units.size()), untouched), kResultFalse);
    EXPECT_EQ(untouched.id, 1234);

    ASSERT_EQ(controller->terminate(), kResultOk);
    // Terminate empties the unit list. Without that, the initialize below would add its units to
    // the old ones and the second reading would be longer.
    EXPECT_EQ(controller->getUnitCount(), 0);
    ASSERT_EQ(controller->initialize(mRig.HostContext()), kResultOk);
    EXPECT_EQ(readUnits(), units);
    EXPECT_EQ(controller->terminate(), kResultOk);
}

TEST_F(ControllerLifecycleTest, ReservedTablesFollowTheDescriptionsNames)
{
    auto controller = mRig.MakeInitializedController();
    const auto& table = InstrumentParamDescArray::Get().GetInstrumentParamDesc(68);
    // The table answers with an id and a found flag. Turning them into an optional gives the same
    // form as the controller's getters, where an empty optional means that nothing is there.
    auto expectedId = [&](const char* inName) -> std::optional<uint32_t>
    {
        const auto [id, found] = table.GetParamIdFromName(inName);
        return found ? std::optional<uint32_t>(id) : std::nullopt;
    };
    // Positions of the three tables and names at them.
    EXPECT_EQ(controller->GetKnownParamId(4, 0), expectedId("PresetLoading"));
    // The comparison before would also hold if the name were missing, because both sides would
    // then be empty optionals. This check makes sure that there is an id at all.
    EXPECT_TRUE(controller->GetKnownParamId(4, 0).has_value());
    EXPECT_EQ(controller->GetReservedVstParamId(3, 0), expectedId("VST_ProgramChange_0"));
    EXPECT_EQ(controller->GetReservedInternalId(5, 0), expectedId("MIDI Channel"));
    EXPECT_EQ(controller->GetReservedInternalId(6, 0), expectedId("CPU"));
    // Out of range and empty slots have nothing.
    EXPECT_FALSE(controller->GetKnownParamId(69, 0).has_value());
    EXPECT_FALSE(controller->GetKnownParamId(4, 3).has_value());
    EXPECT_FALSE(controller->GetKnownParamId(4, 1).has_value());
    EXPECT_FALSE(controller->GetReservedInternalId(5, 1).has_value());
    // The exception is caught by hand because its text is checked as well; EXPECT_THROW looks at
    // the type only. The failure line inside is reached only when the call returns normally.
    try
    {
        controller->GetReservedInternalParam(5, 1);
        ADD_FAILURE() << "no throw";
    }
    catch (const std::out_of_range& inError)
    {
        EXPECT_STREQ(inError.what(), "ParamInterface for reserved internal MIDI Channel not found");
    }
    EXPECT_THROW(controller->GetParamInterface(0xFFFFFFFFu), std::out_of_range);
    EXPECT_THROW(controller->GetParamInterface(
                     static_cast<uint32_t>(controller->getParameterCount())),
                 std::out_of_range);
    // An id of this size belongs to the range of another slot, which holds no instrument here. It
    // has to throw just like an id right behind the last parameter.
    EXPECT_THROW(controller->GetParamInterface(1000000u), std::out_of_range);
}

// A repeated initialize must report success and leave values, parameter count and GUI registration
// as they are. One terminate at the end is enough for both calls.
TEST_F(ControllerLifecycleTest, InitializeTwiceInAPlainHostChangesNothing)
{
    auto controller = mRig.MakeInitializedController();
    const int32 count = controller->getParameterCount();
    // The default of this parameter is 0.0125, so a value of 0.5 still found after the second call
    // shows that the parameters were not built again.
    ASSERT_TRUE(controller->SetParamValue(2, 0, WrapperLib::ParamValue(0.5f)));
    // The number of GUI toolkit lines is taken before the second call. An unchanged number
    // afterwards means that call did not register with the toolkit again, which would have logged
    // a line.
    const size_t guiLines = mRig.Log().Matching("JUCE").size();
    EXPECT_EQ(controller->initialize(mRig.HostContext()), kResultOk);
    EXPECT_EQ(controller->getParameterCount(), count);
    EXPECT_NEAR(controller->getParamNormalized(0), 0.5, 1e-6);
    EXPECT_EQ(mRig.Log().Matching("JUCE").size(), guiLines);
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// One unknown name in the comma-separated list is enough to fail initialize, even beside a known
// one. A GUI file without the database node, or one that cannot be parsed, names no instrument and
// is accepted.
TEST_F(ControllerLifecycleTest, UnknownInstrumentInTheGuiDatabaseNodeFailsInitialize)
{
    struct Case
    {
        const char* mGui;
        tresult mExpected;
    };
    const Case cases[] = {
        {"<rootnode><database instruments=\"Kelvane V, No Such Synth\"/></rootnode>", kResultFalse},
        {"<rootnode><database instruments=\"Kelvane V\"/></rootnode>", kResultOk},
        {"<rootnode/>", kResultOk},
        {"not xml at all <", kResultOk},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mGui);
        ControllerTestRig rig;
        // The file is written before the controller is made and told its name, so that it is the
        // one found in the resources folder when initialize reads it.
        rig.WriteResource("kelvane_vst3_gui.xml", c.mGui);
        auto controller = rig.MakeController();
        controller->LocateDescriptionFiles("kelvane_vst3");
        EXPECT_EQ(controller->initialize(rig.HostContext()), c.mExpected);
        EXPECT_EQ(controller->terminate(), kResultOk);
        if (c.mExpected == kResultFalse)
        {
            EXPECT_FALSE(rig.Log().Matching("Unknown instrument name 'No Such Synth'").empty());
        }
    }
}

// Instances of a process share the browser names read from the GUI file only while the file
// stays as it was: a rewritten file is read again by the next instance, and one that names an
// unknown instrument fails every instance, not only the first.
TEST_F(ControllerLifecycleTest, ARewrittenGuiFileIsReadAgainByTheNextInstance)
{
    ControllerTestRig rig;
    // One call is the whole life of an instance: write the file, create, locate, initialize,
    // terminate. The rig is captured by reference, so successive calls rewrite the same path,
    // which is what puts the shared names to the test.
    const auto start = [&rig](const char* inGui)
    {
        rig.WriteResource("kelvane_vst3_gui.xml", inGui);
        auto controller = rig.MakeController();
        controller->LocateDescriptionFiles("kelvane_vst3");
        const tresult result = controller->initialize(rig.HostContext());
        EXPECT_EQ(controller->terminate(), kResultOk);
        return result;
    };
    const char* known = "<rootnode><database instruments=\"Kelvane V\"/></rootnode>";
    const char* unknown =
        "<rootnode><database instruments=\"Kelvane V, No Such Synth\"/></rootnode>";
    // The second start finds an unchanged file and may use the shared names. The third must notice
    // the rewrite, the fourth must fail again although the names were already read once, and the
    // last must recover when the good content returns.
    EXPECT_EQ(start(known), kResultOk);
    EXPECT_EQ(start(known), kResultOk);
    EXPECT_EQ(start(unknown), kResultFalse);
    EXPECT_EQ(start(unknown), kResultFalse);
    EXPECT_EQ(start(known), kResultOk);
}

// The toolkit is shared by counting its users: the first initialize starts it, the second only
// adds a user, and it goes away with the last terminate. The order here lets the instance that
// started it leave first.
TEST_F(ControllerLifecycleTest, TwoControllersShareTheGuiToolkit)
{
    auto first = mRig.MakeController();
    auto second = mRig.MakeController();
    first->LocateDescriptionFiles("kelvane_vst3");
    second->LocateDescriptionFiles("kelvane_vst3");
    ASSERT_EQ(first->initialize(mRig.HostContext()), kResultOk);
    EXPECT_EQ(BaseController::GetGuiRegistryCount(), 1u);
    ASSERT_TRUE(JuceTalveskLib::ALookAndFeel::Exists());
    // The toolkit's default from the first editor on: the desktop that takes it opens the
    // display.
    const auto* lookAndFeel =
        static_cast<juce::LookAndFeel*>(JuceTalveskLib::ALookAndFeel::GetInstance());
    // Initialize has created the look and feel but not yet made it the default. That happens in
    // createView, so a host that only scans the plug-in does not need a display.
    EXPECT_NE(&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);
    Steinberg::IPlugView* view = first->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);
    view->release();
    ASSERT_EQ(second->initialize(mRig.HostContext()), kResultOk);
    EXPECT_FALSE(mRig.Log().Matching("JUCE already initialized, 1 running.").empty());
    EXPECT_EQ(first->terminate(), kResultOk);
    // The first terminate lowers the count from 2 to 1 and logs that the toolkit stays. The second
    // brings it to 0 and destroys the look and feel, so the log must still hold this line only
    // once at the end.
    EXPECT_FALSE(mRig.Log().Matching("JUCE shutdowned asked, still 1 running.").empty());
    EXPECT_EQ(BaseController::GetGuiRegistryCount(), 1u);
    EXPECT_TRUE(JuceTalveskLib::ALookAndFeel::Exists());
    EXPECT_EQ(second->terminate(), kResultOk);
    EXPECT_EQ(BaseController::GetGuiRegistryCount(), 0u);
    EXPECT_FALSE(JuceTalveskLib::ALookAndFeel::Exists());
    // The last one shuts down without the error line.
    EXPECT_THAT(mRig.Log().Matching("JUCE shutdowned asked"), ::testing::SizeIs(1));
}

// The look and feel's fonts ship in the bundle under the names it asks for, the package fonts
// copied with their licences from the files the vocabulary names, and load without a
// missing-font line.
TEST_F(ControllerLifecycleTest, TheLookAndFeelFindsItsFontsInTheBundle)
{
    // A file that cannot be opened reads as an empty string, so the loop asserts that the shipped
    // font exists before its bytes are compared.
    const auto bytesOf = [](const std::filesystem::path& inPath) {
        std::ifstream in(inPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& font : LookAndFeelVocabulary::kFontFileSources)
    {
        const auto shipped = std::filesystem::path(BuildPaths::kKelvaneBundle) / "Contents" /
                             "Resources" / "fonts" / std::string(font.mFileName);
        ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
        EXPECT_EQ(bytesOf(shipped), bytesOf(std::string(font.mSourcePath))) << font.mFileName;
        EXPECT_EQ(bytesOf(shipped.parent_path() / std::string(font.mLicenceFileName)),
                  bytesOf(std::string(font.mLicenceSourcePath)))
            << font.mLicenceFileName;
    }
    auto controller = mRig.MakeInitializedController();
    ASSERT_TRUE(JuceTalveskLib::ALookAndFeel::Exists());
    auto* lookAndFeel = JuceTalveskLib::ALookAndFeel::GetInstance();
    const juce::String fallback = juce::Font::getDefaultSansSerifFontName();
    // JUCE gives a font without a typeface of its own the default sans-serif name. A different
    // name in these three fonts shows that the bundle's files are in use and not the fallback.
    EXPECT_NE(lookAndFeel->GetTextFont().getTypefaceName(), fallback);
    EXPECT_NE(lookAndFeel->GetIconFont().getTypefaceName(), fallback);
    EXPECT_NE(lookAndFeel->GetFontAwesomeFont().getTypefaceName(), fallback);
    EXPECT_TRUE(mRig.Log().Matching("not existing on folder fonts/").empty());
    EXPECT_TRUE(mRig.Log().Matching("could not be loaded").empty());
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// State calls are accepted only between initialize and terminate. Outside that span they are
// refused with a result code, and the stream handed in stays untouched.
TEST_F(ControllerLifecycleTest, StateCallsOutsideTheLifecycleAnswerFalse)
{
    auto controller = mRig.MakeController();
    controller->LocateDescriptionFiles("kelvane_vst3");
    RecordingStream stream;
    stream.addRef(); // on the stack: never deleted by a release
    EXPECT_EQ(controller->getState(&stream), kResultFalse);
    EXPECT_EQ(controller->setState(&stream), kResultFalse);
    EXPECT_EQ(controller->setComponentState(&stream), kResultFalse);
    EXPECT_FALSE(controller->AcceptsStateCalls());
    ASSERT_EQ(controller->initialize(mRig.HostContext()), kResultOk);
    EXPECT_TRUE(controller->AcceptsStateCalls());
    ASSERT_EQ(controller->terminate(), kResultOk);
    EXPECT_FALSE(controller->AcceptsStateCalls());
    EXPECT_EQ(controller->getState(&stream), kResultFalse);
    EXPECT_EQ(controller->setState(&stream), kResultFalse);
    // Checked after the refused calls on both sides of the lifecycle, so neither getState wrote
    // anything, not even a header.
    EXPECT_EQ(stream.mData.size(), 0u);
    stream.release();
}

TEST_F(ControllerLifecycleTest, FilesAreWrittenBelowTheDataRootNotTheBundle)
{
    auto controller = mRig.MakeInitializedController();
    // Terminate comes before the checks so that files written while shutting down are covered as
    // well as those written at start.
    ASSERT_EQ(controller->terminate(), kResultOk);
    const auto product = mRig.DataRoot() / "Talvesk" / mRig.ProductName();
    EXPECT_TRUE(std::filesystem::is_directory(product / "tmp"));
    // Nothing was created beside the resources.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mRig.ResourcesFolder()) / ".." / "tmp"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mRig.ResourcesFolder()) / "tmp"));
}

TEST_F(ControllerLifecycleTest, LoadInstrumentInSlotRefusesSlotsOutsideItsRecords)
{
    auto controller = mRig.MakeInitializedController();
    EXPECT_FALSE(controller->LoadInstrumentInSlot(3, 68));
    // This is the largest 32-bit slot number. A range check that adds to the slot before comparing
    // would wrap around to 0 and let it through, which the plain slot 3 would not reveal.
    EXPECT_FALSE(controller->LoadInstrumentInSlot(0xFFFFFFFFu, 68));
    EXPECT_FALSE(mRig.Log().Matching("outside the slot records").empty());
    // Instrument 0 means an empty slot, so loading it is a valid request that succeeds and not a
    // refusal.
    EXPECT_TRUE(controller->LoadInstrumentInSlot(1, 0));
    EXPECT_EQ(controller->GetInstrumentOfSlot(1), 0u);
    EXPECT_EQ(controller->terminate(), kResultOk);
}

namespace
{
// An action that reports its destruction.
struct TrackedAction : WrapperLib::IParamListener
{
    // The flag belongs to the test and is held by reference, because once the action is destroyed
    // it can no longer be asked anything itself.
    explicit TrackedAction(bool& outGone) : mGone(outGone) {}
    ~TrackedAction() override { mGone = true; }
    void ParamChangedNotification(uint32_t, const WrapperLib::ParamValue&, uint32_t) override {}
    bool& mGone;
};
} // namespace

// The first index of GetSlotActionsOf picks one of two records and the second the slot in it. A
// swap of a part slot moves the actions of record 1 into record 0, where they replace the former
// ones; nothing travels the other way.
TEST_F(ControllerLifecycleTest, PartSlotActionsAreExchangedOnSwapAndDroppedWhenEmptied)
{
    auto controller = mRig.MakeInitializedController();
    EXPECT_EQ(controller->GetSlotActionsOf(2, 1), nullptr);
    EXPECT_EQ(controller->GetSlotActionsOf(0, 3), nullptr);
    WrapperLib::SlotActions* zero = controller->GetSlotActionsOf(0, 0);
    WrapperLib::SlotActions* main = controller->GetSlotActionsOf(0, 1);
    WrapperLib::SlotActions* other = controller->GetSlotActionsOf(1, 1);
    ASSERT_TRUE(zero && main && other);

    bool zeroGone = false, mainGone = false, otherGone = false;
    // The list takes ownership of the action. The raw pointer is kept only to recognise the same
    // object later, by comparing addresses.
    auto* kept = new TrackedAction(zeroGone);
    zero->mActions.emplace_back(kept);
    main->mActions.push_back(std::make_unique<TrackedAction>(mainGone));
    auto* moved = new TrackedAction(otherGone);
    other->mActions.emplace_back(moved);

    controller->SwapSlotRecords(1);
    EXPECT_TRUE(mainGone);
    EXPECT_FALSE(otherGone);
    ASSERT_EQ(main->mActions.size(), 1u);
    // The address is the same, so the action was moved over and not created anew. Its destruction
    // flag, still false, says the same.
    EXPECT_EQ(main->mActions[0].get(), moved);
    EXPECT_TRUE(other->mActions.empty());

    // The product's own actions survive a swap of slot 0.
    controller->SwapSlotRecords(0);
    EXPECT_FALSE(zeroGone);
    ASSERT_FALSE(zero->mActions.empty());
    // The slot's list may already hold the product's own actions. The tracked one was appended
    // last, so it is expected at the back.
    EXPECT_EQ(zero->mActions.back().get(), kept);

    // An emptied part slot keeps nothing of its former actions.
    EXPECT_TRUE(controller->LoadInstrumentInSlot(1, 0));
    EXPECT_TRUE(otherGone);
    EXPECT_TRUE(main->mActions.empty());
    EXPECT_FALSE(zeroGone);
    EXPECT_EQ(controller->terminate(), kResultOk);
}

namespace
{
struct RecordingAction : WrapperLib::IParamListener
{
    void ParamChangedNotification(uint32_t inId, const WrapperLib::ParamValue& inValue,
                                  uint32_t inSource) override
    {
        // Notifications are kept in the order of arrival, which lets the test check both how many
        // there were and which came first.
        mHeard.push_back({inId, inValue.GetFloat(), inSource});
    }
    struct Heard
    {
        uint32_t mId;
        float mValue;
        uint32_t mSource;
    };
    std::vector<Heard> mHeard;
};
} // namespace

TEST_F(ControllerLifecycleTest, RefreshedActionsHearEachWatchedValueOrMinusOneWithSourceFour)
{
    auto controller = mRig.MakeInitializedController();
    // The value is set before the action starts listening, so the first thing the action hears is
    // the refresh itself.
    ASSERT_TRUE(controller->SetParamValue(2, 0, WrapperLib::ParamValue(0.25f)));
    auto owned = std::make_unique<RecordingAction>();
    // The reference is taken before ownership moves into the slot's list. Moving a unique_ptr
    // leaves the object at its address, so the reference stays valid as long as the list keeps the
    // action.
    RecordingAction& action = *owned;
    controller->AddParamListener(0, action);
    // Slot 1 holds no instrument: the id has no parameter.
    controller->AddParamListener(1000000, action);
    WrapperLib::SlotActions* zero = controller->GetSlotActionsOf(0, 0);
    ASSERT_NE(zero, nullptr);
    zero->mActions.push_back(std::move(owned));
    const auto watched = action.GetRegisteredIds();
    ASSERT_FALSE(watched.empty());

    controller->RefreshParamActions(0);
    // The expected number is derived from the registered ids: one notification for each, including
    // an id without a parameter, and no repeats.
    ASSERT_EQ(action.mHeard.size(), watched.size());
    for (const auto& heard : action.mHeard)
    {
        EXPECT_EQ(heard.mSource, 4u);
        // Id 0 has the value set above, 0.25. An id without a parameter is reported as -1, which
        // lies outside the normalized range of 0 to 1 and so cannot be mistaken for a real value.
        EXPECT_FLOAT_EQ(heard.mValue, heard.mId == 0 ? 0.25f : -1.f) << heard.mId;
    }
    EXPECT_EQ(action.mHeard.front().mId, 0u);

    // Another part's refresh leaves slot 0's actions alone.
    action.mHeard.clear();
    controller->RefreshParamActions(1);
    controller->RefreshParamActions(3);
    EXPECT_TRUE(action.mHeard.empty());
    EXPECT_EQ(controller->terminate(), kResultOk);
}
TEST_F(ControllerLifecycleTest, ALoadDropsWhatWasQueuedForThePartsEnginesBeforeIt)
{
    auto controller = mRig.MakeInitializedController();
    WrapperLib::ProcessDataManager* data = controller->GetProcessDataManager();
    ASSERT_NE(data, nullptr);
    // Parameter values and messages wait in separate queues. The sum is used so that the test does
    // not depend on which of the two a pushed value takes.
    const auto queued = [&](uint32_t inSlot)
    {
        auto& queues = data->GetQueues(inSlot);
        return queues.mParamInputQueue.Count() + queues.mMessageInputQueue.Count();
    };
    const auto [cutoff, found] = InstrumentParamDescArray::Get()
                                     .GetInstrumentParamDesc(68)
                                     .GetParamIdFromName("KelvaneVCF_Freq");
    ASSERT_TRUE(found);
    // Once processing runs, values travel through the queues.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 64, 44100.0};
    // The VST3 order has to be kept: setup while inactive, then activate, then start processing,
    // and only then a block. The end of the test undoes it in reverse.
    ASSERT_EQ(controller->setupProcessing(setup), kResultOk);
    ASSERT_EQ(controller->setActive(true), kResultOk);
    ASSERT_EQ(controller->setProcessing(true), kResultOk);
    std::vector<float> left(64);
    std::vector<float> right(64);
    // The bus refers to this array and the array to the two vectors, so all three have to live
    // until the process call returns. The vectors hold 64 samples each, matching the block size
    // announced in the setup.
    float* channels[2] = {left.data(), right.data()};
    Vst::AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    Vst::ProcessData block;
    block.processMode = Vst::kRealtime;
    block.symbolicSampleSize = Vst::kSample32;
    block.numSamples = 64;
    block.numOutputs = 1;
    block.outputs = &bus;
    ASSERT_EQ(controller->process(block), kResultOk);

    const WrapperLib::ParamValue value(0.5f);
    // A value on its way to the engine of slot 0, queued before the load applies.
    controller->PushToProcessor(cutoff, &value);
    // Without something in the queue, the empty queue expected at the end would prove nothing. No
    // block is processed from here on, so the drop cannot be credited to a process call.
    ASSERT_GT(queued(0), 0u);

    // Another part's exchange leaves slot 0's queue alone.
    controller->PrepareValueExchange(1, true);
    EXPECT_GT(queued(0), 0u);
    controller->PrepareValueExchange(0, true);
    // Exchange of slot 1 leaves the value waiting and exchange of slot 0 removes it. A value
    // queued for the former instrument thus cannot reach the one loaded after it.
    EXPECT_EQ(queued(0), 0u);
    controller->setProcessing(false);
    controller->setActive(false);
    EXPECT_EQ(controller->terminate(), kResultOk);
}

namespace
{
struct SampleHeard : WrapperLib::ISamplesManager::IListener
{
    void OnSampleChanged(uint32_t inSampleParamId, int32_t /*inCode*/,
                         const std::string& /*inPath*/) override
    {
        mHeard.push_back(inSampleParamId);
    }
    std::vector<uint32_t> mHeard;
};
} // namespace

TEST_F(ControllerLifecycleTest, ReloadedSamplesAreResolvedForThePartsSlotsOnly)
{
    auto controller = mRig.MakeInitializedController();
    const auto& table = InstrumentParamDescArray::Get().GetInstrumentParamDesc(68);
    // The manager is built from lists of parameter ids, so two macro name parameters serve here as
    // a sample and its path.
    const auto [sample, sampleFound] = table.GetParamIdFromName("__Macro1_Name");
    const auto [path, pathFound] = table.GetParamIdFromName("__Macro2_Name");
    ASSERT_TRUE(sampleFound && pathFound);
    WrapperLib::SlotActions* part = controller->GetSlotActionsOf(0, 1);
    ASSERT_NE(part, nullptr);
    // A part slot's manager (catalogue id 0 may hold samples).
    part->mSamplesManager = std::make_unique<WrapperLib::SamplesManager>(
        std::vector<uint32_t>{sample}, std::vector<uint32_t>{path},
        (mRig.DataRoot() / "Samples").string(), controller.get(), 0u);
    SampleHeard listener;
    // The manager is given the address of a local object. The listener is therefore removed again
    // below, before it goes out of scope.
    part->mSamplesManager->AddListener(&listener);

    // The manager sits in slot 1. Reloading slot 2 must not reach it, reloading slot 1 does, and
    // reloading slot 0 reaches it too, so 0 is not limited to its own slot.
    controller->ReloadSamples(2);
    EXPECT_TRUE(listener.mHeard.empty());
    controller->ReloadSamples(1);
    EXPECT_EQ(listener.mHeard, std::vector<uint32_t>{sample});
    // Cleared so that the next comparison sees only what the reload of slot 0 reports: the sample
    // once, not twice.
    listener.mHeard.clear();
    controller->ReloadSamples(0);
    EXPECT_EQ(listener.mHeard, std::vector<uint32_t>{sample});
    part->mSamplesManager->RemoveListener(&listener);
    // The manager was built with a plain pointer to the controller, and it is taken down here
    // while the controller is still initialized.
    part->mSamplesManager.reset();
    EXPECT_EQ(controller->terminate(), kResultOk);
}

} // namespace Talvesk::Kelvane
