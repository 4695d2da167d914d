// The ports the standalone application opens for the current hardware controller: the device
// chosen at its selection, else its definition's first names; nothing without a controller.
#include "wrapperlib/src/Midi/ControllerPortNames.h"

#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/tests/Midi/OutputMidiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using Ports = std::pair<std::string, std::string>;

TEST(ControllerPortNamesTest, TheChosenDeviceElseTheDefinitionsFirstNames)
{
    struct Case
    {
        const char* mWhat;
        // The controller element's port attributes; null: no controller is loaded.
        const char* mPortAttributes;
        // The output device asked for at the selection; empty: the one its names match.
        std::string mAskedOutput;
        Ports mExpected;
    };
    const Case cases[] = {
        {"no controller current", nullptr, "", {"", ""}},
        {"the device its name matches", R"(midiname="Port B")", "", {"Port B", "Port B"}},
        {"the device asked for", R"(midiname="Port B")", "Port A", {"Port A", "Port B"}},
        {"no device matches: its first names",
         R"(midiname="Box Out" midiname="Box Both" inputname="Box In" inputname="Box Both")",
         "",
         {"Box Out", "Box In"}},
        {"its port not opened: its first names",
         R"(openoutput="0" midiname="Port B")",
         "",
         {"Port B", "Port B"}},
    };
    const juce::ScopedJuceInitialiser_GUI messages;
    for (const Case& c : cases)
    {
        ::Talvesk::Test::TempDir dir("kv-port-names");
        MidiTest::ManagerRig rig;
        OutputMidiManager& manager = *rig.mManager;
        if (c.mPortAttributes != nullptr)
        {
            const std::string path =
                dir.WriteFile("controllers.prefmidi.xml",
                              std::string(R"(<rootnode><defaultcontroller name="Box"/>)") +
                                  R"(<controller name="Box" )" + c.mPortAttributes +
                                  "/></rootnode>")
                    .string();
            ASSERT_TRUE(manager.LoadMIDIControllersFile(path, {})) << c.mWhat;
            std::string input;
            std::string output = c.mAskedOutput;
            manager.SetCurrentController(manager.GetControllerByName("Box"), rig.mDevices, input,
                                         output);
            ASSERT_EQ(manager.GetCurrentControllerName(), "Box") << c.mWhat;
        }
        EXPECT_EQ(ControllerPortNames(manager), c.mExpected) << c.mWhat;
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
