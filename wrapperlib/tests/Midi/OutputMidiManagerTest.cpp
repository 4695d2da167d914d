/*
 * Loads controller definitions from XML files written to a temporary directory and checks the
 * resulting list, the selected controller and the errors for refused definitions. A ManagerRig
 * supplies a manager with a fake host; the fallback test builds its manager by hand to give it its
 * own port factory maker. Log captures check that a failure is reported exactly once. The last
 * test changes the rig's device list under nested holds to see when the manager lists devices
 * again.
 */
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/exception/CException.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/tests/Midi/OutputMidiTestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using Talvesk::Test::LogCapture;
using Talvesk::Test::TempDir;

// Covers the spellings a definition may use: a number in hex, flags as 1 or true, a flag set and
// later cleared, an empty entry in a comma list, ports named together by midiname or apart by
// outputname and inputname. The include pulls in a second document.
constexpr const char* kControllers = R"(<rootnode>
  <defaultcontroller name="Meltrix" standaloneopenallinputs="1"/>
  <standalone openalloutputs="1" midiinputs="In A,,In B"/>
  <controller name="Meltrix" midiname="MX Port" patchid_setvalues="0x10">
    <flags display_values="1" fix_browsing_params="true"/>
    <flags singleinstance_link="1" fix_browsing_params="0"/>
  </controller>
  <controller name="Brisklet mkII" midiforward="parts">
    <device outputname="BK Out" inputname=""/>
    <device midiname="BK Both"/>
  </controller>
  <include controllers="more.xml"/>
</rootnode>)";
// Competes with the main document: it names its own default and defines Meltrix again with another
// port. The loading test expects the main one to win both, with Meltrix current on MX Port.
constexpr const char* kMore = R"(<rootnode>
  <defaultcontroller name="Wistral"/>
  <controller name="Wistral" midiname="W"/>
  <controller name="Meltrix" midiname="duplicate"/>
</rootnode>)";

TEST(OutputMidiManagerTest, ControllerNamesOfAFileAndItsIncludes)
{
    TempDir dir("kv-outmidi");
    const std::string path =
        dir.WriteFile("controllers/controllers.prefmidi.xml", kControllers).string();
    // Lies beside the main document, where the include's bare name must find it.
    dir.WriteFile("controllers/more.xml", kMore);
    const std::string user =
        dir.WriteFile("user.xml", R"(<rootnode><controller name="Mine" midiname="M"/></rootnode>)")
            .string();
    // Order matters: the main document's names come before Wistral from the include, and Mine from
    // the user's definitions comes last.
    const std::vector<std::string> expected = {"Meltrix", "Meltrix", "Brisklet mkII", "Wistral",
                                               "Mine"};
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(path, true, user), expected);

    LogCapture log;
    // A path that cannot be opened gives an empty list and one log line, not an exception.
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames((dir.Path() / "absent.xml").string(), true)
                    .empty());
    EXPECT_EQ(log.Matching(" Error on opening XML file : ").size(), 1u);
    const std::string noDefault =
        dir.WriteFile("nodefault.xml",
                      R"(<rootnode><controller name="A" midiname="A"/></rootnode>)")
            .string();
    // The second argument decides whether a default controller is required: the same definitions
    // throw with true and give their one name with false.
    EXPECT_THROW(OutputMidiManager::ParseControllerNames(noDefault, true), CException);
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(noDefault, false),
              std::vector<std::string>{"A"});
}

TEST(OutputMidiManagerTest, DefinitionsWithPortsFlagsAndStandaloneOptions)
{
    TempDir dir("kv-outmidi");
    const std::string path =
        dir.WriteFile("controllers/controllers.prefmidi.xml", kControllers).string();
    dir.WriteFile("controllers/more.xml", kMore);
    // On the message thread the default controller is selected at once.
    const juce::ScopedJuceInitialiser_GUI messages;
    MidiTest::ManagerRig rig;
    OutputMidiManager& manager = *rig.mManager;
    EXPECT_TRUE(manager.UsesSharedPorts());
    ASSERT_TRUE(manager.LoadMIDIControllersFile(path, {}));

    // Two controller elements in each document make four, so the second Meltrix stays in the list,
    // and the selection must still land on the first.
    ASSERT_EQ(manager.GetControllers().size(), 4u);
    EXPECT_EQ(manager.GetCurrentControllerName(), "Meltrix");
    const OutputMidiController& meltrix = manager.GetCurrentController();
    EXPECT_EQ(meltrix.mOutputNames, std::vector<std::string>{"MX Port"});
    EXPECT_EQ(meltrix.mInputNames, std::vector<std::string>{"MX Port"});
    // The attribute 0x10 is read as hex, hence 16.
    EXPECT_EQ(meltrix.mPatchIdSetValues, 16);
    // A later "flags" element clears what an earlier one set.
    EXPECT_EQ(meltrix.mFlags, 1u | 512u);
    EXPECT_TRUE(meltrix.HasFlag(kControllerDisplayValues));
    EXPECT_FALSE(meltrix.HasFlag(kControllerFixBrowsingParams));

    const OutputMidiController& brisklet = manager.GetControllerByName("Brisklet mkII");
    // Outputs and inputs are parallel lists. BK Out has no input, and the empty string holds its
    // place so that BK Both stays at index 1 in both.
    EXPECT_EQ(brisklet.mOutputNames, (std::vector<std::string>{"BK Out", "BK Both"}));
    EXPECT_EQ(brisklet.mInputNames, (std::vector<std::string>{"", "BK Both"}));
    EXPECT_EQ(brisklet.mMidiForward, static_cast<int32_t>(MidiForwardMode::kParts));
    // An unknown name gives a controller with an empty name instead of an exception.
    EXPECT_EQ(manager.GetControllerByName("Unknown").mName, "");

    const OutputMidiStandaloneOptions& standalone = manager.GetStandaloneOptions();
    EXPECT_TRUE(standalone.mOpenAllInputs);
    EXPECT_TRUE(standalone.mOpenAllOutputs);
    // No attribute in the two documents names this option, so true is what it has by default.
    EXPECT_TRUE(standalone.mEnableMidiOutput);
    // The empty entry between the commas is dropped, unlike the empty input name above, which is
    // kept.
    EXPECT_EQ(standalone.mMidiInputs, (std::vector<std::string>{"In A", "In B"}));
}

TEST(OutputMidiManagerTest, DefaultAndRememberedControllers)
{
    TempDir dir("kv-outmidi");
    LogCapture log;
    CLog::Get().SetCategoryLevel("midi", eLogDebug);
    const juce::ScopedJuceInitialiser_GUI messages;
    MidiTest::ManagerRig rig;
    OutputMidiManager& manager = *rig.mManager;
    // A reference into the host, so an assignment here changes what the manager finds at its next
    // load.
    std::string& remembered = rig.mHost->mRemembered;

    const std::string onlyDefault =
        dir.WriteFile("a.xml", R"(<rootnode><defaultcontroller name="X"/></rootnode>)").string();
    // A default by itself defines no controller, so the load reports false and leaves the list
    // empty.
    EXPECT_FALSE(manager.LoadMIDIControllersFile(onlyDefault, {}));
    EXPECT_TRUE(manager.GetControllers().empty());
    EXPECT_EQ(log.Matching(onlyDefault + ": no output midi config.").size(), 1u);

    const std::string undefinedDefault = dir.WriteFile("b.xml", R"(<rootnode>
  <defaultcontroller name="Ghost"/><controller name="Real" midiname="R"/></rootnode>)")
                                             .string();
    ASSERT_TRUE(manager.LoadMIDIControllersFile(undefinedDefault, {}));
    // Ghost is named as the default but not defined, so it is added after Real as a controller
    // without ports, and it still becomes the current one.
    ASSERT_EQ(manager.GetControllers().size(), 2u);
    EXPECT_EQ(manager.GetControllers()[1].mName, "Ghost");
    EXPECT_TRUE(manager.GetControllers()[1].mOutputNames.empty());
    EXPECT_EQ(manager.GetCurrentControllerName(), "Ghost");

    // A remembered name that is defined takes precedence over the default of the document.
    remembered = "Real";
    ASSERT_TRUE(manager.LoadMIDIControllersFile(undefinedDefault, {}));
    EXPECT_EQ(manager.GetCurrentControllerName(), "Real");
}

TEST(OutputMidiManagerTest, RefusedDefinitionsEmptyTheListAndAreLogged)
{
    TempDir dir("kv-outmidi");
    // An empty input name is allowed in a device, as BK Out shows, but it has to be written;
    // leaving it out is an error, and so is an empty output name. The forward mode is
    // case-sensitive: the message offers all, yet ALL is refused. A controller element without
    // ports is refused too, although a default that is only named may have none.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<controller name="A"><device outputname="" inputname="x"/></controller>)",
         "output name required in device node."},
        {R"(<controller name="A"><device outputname="o"/></controller>)",
         "In device nodes, you must give both outputname and inputname"},
        {R"(<controller name="A" midiname="a" midiname="b" inputname="c"/>)",
         "there must be as much midi input names as output names"},
        {R"(<controller name="A" midiname="a" midiforward="ALL"/>)",
         "midiforward: expected (0/1/all/parts), got 'ALL'."},
        {R"(<controller name="A"/>)", "You must give at least 1 output name"},
    };
    for (const auto& [controller, message] : cases)
    {
        SCOPED_TRACE(controller);
        LogCapture log;
        MidiTest::ManagerRig rig;
        OutputMidiManager& manager = *rig.mManager;
        // Z is valid and comes first, so the empty list checked below shows that definitions
        // already read are dropped too.
        const std::string path =
            dir.WriteFile("c.xml", std::string("<rootnode><defaultcontroller name=\"A\"/>"
                                               "<controller name=\"Z\" midiname=\"z\"/>") +
                                       controller + "</rootnode>")
                .string();
        // EXPECT_THROW would check only the type; the catch also looks at the message. Reaching
        // ADD_FAILURE means that the definition was accepted.
        try
        {
            manager.LoadMIDIControllersFile(path, {});
            ADD_FAILURE() << "accepted";
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(manager.GetControllers().empty());
        // The exception does not replace logging: the parse error and the path each have to appear
        // in one line as well.
        EXPECT_EQ(log.Matching("Error when parsing xml file: ").size(), 1u);
        EXPECT_EQ(log.Matching(" Error on opening XML file : " + path).size(), 1u);
    }
}

TEST(OutputMidiManagerTest, MissingSharedPortLibraryFallsBackToDirectPorts)
{
    using Maker = OutputMidiManager::Options::SharedPortFactoryMaker;
    // The library absent (no factory) or present but unusable (thrown).
    const std::vector<std::pair<const char*, Maker>> makers{
        {"absent", [](OutputMidiManager::StateListener) -> std::unique_ptr<IMidiOutputPortFactory>
         { return nullptr; }},
        {"unusable",
         [](OutputMidiManager::StateListener) -> std::unique_ptr<IMidiOutputPortFactory>
         { throw std::runtime_error("library not found"); }},
    };
    for (const auto& [name, maker] : makers)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        auto host = std::make_unique<MidiTest::FakeOutputMidiHost>();
        // Taken before the host is moved into the manager. Moving the unique_ptr hands over the
        // pointer, not the object, so the reference holds for as long as the manager keeps its
        // host.
        MidiTest::FakeOutputMidiHost& core = *host;
        OutputMidiManager::Options options;
        options.mMakeSharedPortFactory = maker;
        OutputMidiManager manager(std::move(host), std::move(options));
        EXPECT_FALSE(manager.UsesSharedPorts());
        ASSERT_NE(manager.GetPortFactory(), nullptr);
        // The fallback factory has to answer requests, not merely exist; a name without a port
        // gives null.
        EXPECT_EQ(manager.GetPortFactory()->OpenPortByName("no such port"), nullptr);
        EXPECT_EQ(log.Matching("quorlis.dll not found !").size(), 1u);
        // Whether the maker returned null or threw, the host gets one notice.
        EXPECT_EQ(core.mNotices, 1);
    }
}

TEST(OutputMidiManagerTest, AHeldDeviceListIsListedOnceUntilTheLastHoldEnds)
{
    MidiTest::ManagerRig rig({"Port A"});
    OutputMidiManager& manager = *rig.mManager;
    using List = OutputMidiManager::DeviceList;
    EXPECT_EQ(manager.GetAvailableOutputDevices(), List{"Port A"});
    rig.mDevices = {"Port A", "Port B"};
    EXPECT_EQ(manager.GetAvailableOutputDevices(), (List{"Port A", "Port B"})) << "no hold: listed";
    {
        const OutputMidiManager::DeviceListHold outer(manager);
        // Asked before the devices change, so the check passes whether a hold takes its list at
        // once or at the first request.
        EXPECT_EQ(manager.GetAvailableOutputDevices(), (List{"Port A", "Port B"}));
        rig.mDevices = {"Port C"};
        {
            const OutputMidiManager::DeviceListHold inner(manager);
            // Port C is already there, but a nested hold neither lists anew nor, when it ends,
            // releases the list of the outer one.
            EXPECT_EQ(manager.GetAvailableOutputDevices(), (List{"Port A", "Port B"}));
        }
        EXPECT_EQ(manager.GetAvailableOutputDevices(), (List{"Port A", "Port B"}))
            << "the outer hold still keeps the first list";
    }
    EXPECT_EQ(manager.GetAvailableOutputDevices(), List{"Port C"}) << "listed again once released";
    {
        // A hold taken later lists the devices of its own time.
        rig.mDevices = {"Port D"};
        // The earlier holds are over, so their list must not come back here.
        const OutputMidiManager::DeviceListHold again(manager);
        EXPECT_EQ(manager.GetAvailableOutputDevices(), List{"Port D"});
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
