// The product's MIDI output with the bundle's own controller definitions and the maker's shared
// MIDI output library (a fake that records what it is sent) where the product looks for it.
#include "kelvane/tests/ControllerTestRig.h"

#include "basictools/modules/SharedLibrary.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "testsupport/MessagePump.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
using Bytes = std::vector<uint8_t>;

// The fixture links a recording library into the shared folder of the rig's temporary data root
// before a controller exists, so the product picks it up during initialize. It then loads the same
// link itself: one file loaded twice in a process is one image, so Sent() reads the record that
// the product's own calls filled. The tests drive a controller from initialize to terminate and
// compare the recorded bytes or the definitions that were read.
class ControllerMidiOutputTest : public ::testing::Test
{
protected:
    ControllerMidiOutputTest()
    {
        const auto shared = mRig.DataRoot() / "Talvesk" / "Shared" / "x64";
        // create_symlink makes no parent folders and throws when one is absent, so the folder has
        // to come first.
        std::filesystem::create_directories(shared);
        mLibraryPath = shared / "quorlis.so";
        std::filesystem::create_symlink(BuildPaths::kFakeMidiOutputComplete, mLibraryPath);
        EXPECT_TRUE(mFake.LoadLib(mLibraryPath.string())) << mFake.GetErrorText();
        // The record lives in the loaded library and not in this fixture, so it is reset here;
        // messages of an earlier test in the same process could otherwise count in Sent().
        mFake.GetFunction<void (*)()>("FakeQuorlis_Reset")();
    }
    std::vector<Bytes> Sent() const
    {
        std::vector<Bytes> messages;
        const int32_t count = mFake.GetFunction<int32_t (*)()>("FakeQuorlis_SentCount")();
        const auto read =
            mFake.GetFunction<int32_t (*)(int32_t, uint8_t*, int32_t)>("FakeQuorlis_Sent");
        for (int32_t i = 0; i < count; ++i)
        {
            // The reader's return value is taken as the message length and has to lie within 0 to
            // 512: a ten-byte message shrinks the buffer to 10, so the comparison with an expected
            // vector is exact.
            Bytes bytes(512);
            bytes.resize(static_cast<size_t>(read(i, bytes.data(), 512)));
            messages.push_back(bytes);
        }
        return messages;
    }

    // Members are destroyed in reverse order, so the library handle goes before the rig and its
    // temporary folder.
    ControllerTestRig mRig;
    std::filesystem::path mLibraryPath;
    SharedLibrary mFake;
};

TEST_F(ControllerMidiOutputTest, AnEchoedParameterReachesThePortAndTheCloseActionEndsIt)
{
    auto controller = mRig.MakeInitializedController();
    WrapperLib::OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(mRig.Log().Matching("Error when parsing xml file").empty());
    EXPECT_TRUE(output->UsesSharedPorts());
    ASSERT_EQ(output->GetCurrentControllerName(), "Generic MIDI Controller");
    const WrapperLib::OutputMidiController& generic = output->GetCurrentController();
    // The filter cutoff, its resonance and the master volume are echoed.
    ASSERT_EQ(generic.mParamActions.size(), 3u);

    // No MIDI device exists here: the port of the first device is opened as a selection would.
    ASSERT_EQ(output->SetMidiOutput(generic, "", "Kelvane Control", 0),
              WrapperLib::OutputMidiManager::kPortOpened);
    // The last value byte tells the two ends of the life cycle apart: 127 here when the port
    // opens, 0 in the otherwise equal message that terminate sends.
    const Bytes ledOn = {0xF0, 0x00, 0x7F, 0x6B, 0x02, 0x08, 0x03, 10, 127, 0xF7};
    ASSERT_EQ(Sent(), std::vector<Bytes>{ledOn});

    // An id of 0 could belong to a real parameter, so echoed alone cannot show that the search
    // failed; item can, as it stays 0 unless the action for item 3 was found.
    uint32_t echoed = 0;
    int32_t item = 0;
    for (const auto& [id, action] : generic.mParamActions)
        if (action.mItemId == 3)
        {
            echoed = static_cast<uint32_t>(id);
            item = action.mItemId;
        }
    ASSERT_EQ(item, 3) << "the master volume has its action";
    controller->SetParamValue(WrapperLib::ChangeSource::kProgram, echoed,
                              WrapperLib::ParamValue(1.0f));
    // The echo need not be out when SetParamValue returns, so messages are pumped until the second
    // one is recorded. The value 1.0 arrives as 127, behind the item number 3.
    ASSERT_TRUE(Talvesk::Test::PumpUntil([&] { return Sent().size() >= 2; }));
    EXPECT_EQ(Sent()[1], (Bytes{0xF0, 0x00, 0x7F, 0x6B, 0x02, 0x02, 0x03, 3, 127, 0xF7}));

    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    const Bytes ledOff = {0xF0, 0x00, 0x7F, 0x6B, 0x02, 0x08, 0x03, 10, 0, 0xF7};
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[2], ledOff);
    // Work still queued at terminate would run during this pumping; the count staying at 3 shows
    // that nothing is sent after the close message.
    Talvesk::Test::PumpMessages(50);
    EXPECT_EQ(Sent().size(), 3u);
}

// A controller of the user's own, with its layout, lives in the maker's shared folder in
// "controllers/<instrument>.xml": the product reads its definition and its configuration.
TEST_F(ControllerMidiOutputTest, TheUsersControllerFileInTheSharedFolderIsRead)
{
    const auto folder = mRig.DataRoot() / "Talvesk" / "Shared" / "controllers";
    std::filesystem::create_directories(folder);
    // The file has to be complete before the controller initializes. The temporary stream closes,
    // and so flushes, at the end of this statement.
    std::ofstream(folder / "Kelvane V.xml") << R"(<rootnode>
  <controller name="My Pads" midiname="My Pads Port">
    <action init="1" type="set_led" version="1" itemid="5"/>
  </controller>
  <midiconfig name="My Pads">
    <assignment controller="20" channel="0" param="KelvaneVCF_Freq"/>
  </midiconfig>
</rootnode>)";
    auto controller = mRig.MakeInitializedController();
    WrapperLib::OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    std::vector<std::string> names;
    for (const WrapperLib::OutputMidiController& known : output->GetControllers())
        names.push_back(known.mName);
    EXPECT_EQ(names, (std::vector<std::string>{"Generic MIDI Controller", "My Pads"}));
    // A user's controller is added behind the bundle's and does not become the current one by
    // being present.
    EXPECT_EQ(output->GetCurrentControllerName(), "Generic MIDI Controller");
    WrapperLib::MidiConfigManager* midi = controller->GetMidiConfigManager();
    ASSERT_NE(midi, nullptr);
    ASSERT_TRUE(midi->FallbackMidiConfigExists("My Pads"));
    midi->SetCurrentFallbackMidiConfigName("My Pads");
    // Controller 20 on channel 0 is the pair assigned in the file above. The check shows that it
    // maps to some parameter, as -1 means none; it does not compare the id with that of
    // KelvaneVCF_Freq.
    EXPECT_NE(midi->GetCurrentMidiConfig(true).GetMidiCCParamId(20, 0), -1);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane
