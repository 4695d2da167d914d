/*
 * Checks the port factory against fake shared libraries that count calls and keep the bytes sent.
 * Each test copies a fake build into a temporary data folder, lets the factory find it there
 * through Resources, and then reads the result through the hooks of the same library. One build
 * lacks an entry point, which covers the failing constructor; the complete one covers forwarding,
 * refusals and closing. Call counts add up within a test, so the order of its steps matters.
 */
#include "wrapperlib/src/Midi/SingleMidiOutputPortFactory.h"

#include "basictools/resources/Resources.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Midi/SingleMidiOutputPort.h"
#include "wrapperlib/tests/TalveskProcessor/HostingTestSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// A data folder whose shared-libraries folder holds one of the fake libraries, and the fake's
// test hooks, reached through the same loaded instance the factory uses.
class FakeMidiLibrary
{
public:
    // mResources is built from the path of mDir, so mDir has to be declared before it.
    explicit FakeMidiLibrary(const char* inBuiltFile)
        : mResources(mDir.Path().string(), (mDir.Path() / "bundle/kelvane_vst3.so").string())
    {
        const auto folder = mDir.Path() / "Talvesk/Shared/x64";
        // copy_file doesn't create missing folders, so this comes first.
        std::filesystem::create_directories(folder);
        mPath = (folder / "quorlis.so").string();
        std::filesystem::copy_file(inBuiltFile, mPath);
        // Loads the copy, not the built file. Another path would give a second instance with its
        // own counters, and the hooks would see none of the factory's calls.
        EXPECT_TRUE(mHooks.LoadLib(mPath));
        // Clears what an earlier test may have left in the library; skipped when the build has no
        // such hook.
        if (auto reset = Hook<void (*)()>("FakeQuorlis_Reset"))
            reset();
    }
    template <typename Function> Function Hook(const char* inName) const
    {
        return mHooks.GetFunction<Function>(inName);
    }
    // Calls the hook without a null check, so it is meant for the complete build, as is Sent.
    int32_t Calls(const char* inName) const
    {
        return Hook<int32_t (*)(const char*)>("FakeQuorlis_Calls")(inName);
    }
    // Returns the bytes of one send, counted from 0. The buffer has room for 16, while the
    // messages here have three.
    std::vector<uint8_t> Sent(int32_t inIndex) const
    {
        uint8_t bytes[16] = {};
        const int32_t count =
            Hook<int32_t (*)(int32_t, uint8_t*, int32_t)>("FakeQuorlis_Sent")(inIndex, bytes, 16);
        return std::vector<uint8_t>(bytes, bytes + count);
    }

    Talvesk::Test::TempDir mDir{"kv-quorlis"};
    Resources mResources;
    std::string mPath;
    SharedLibrary mHooks;
};

TEST(SingleMidiOutputPortFactoryTest, AMissingLibraryOrEntryPointMakesConstructionThrow)
{
    Talvesk::Test::TempDir empty("kv-quorlis-none");
    Resources nowhere(empty.Path().string(), (empty.Path() / "bundle/kelvane_vst3.so").string());
    // A try block instead of EXPECT_THROW, because the text is compared too. ADD_FAILURE is
    // reached only when the constructor doesn't throw.
    try
    {
        SingleMidiOutputPortFactory factory(nullptr, "quorlis", &nowhere);
        ADD_FAILURE() << "no library, no factory";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(), "Cannot locate the Quorlis shared lib");
    }

    FakeMidiLibrary partial(BuildPaths::kFakeMidiOutputPartial);
    try
    {
        SingleMidiOutputPortFactory factory(nullptr, "quorlis", &partial.mResources);
        ADD_FAILURE() << "an entry point is missing";
    }
    catch (const std::runtime_error& inError)
    {
        // The line break at the end is part of the expected text.
        EXPECT_STREQ(inError.what(), "Could not locate the function SingleMidiOutput_UnlockPort\n");
    }
}

TEST(SingleMidiOutputPortFactoryTest, CreateIfPresentAnswersNullOnlyWhenNoFolderHoldsTheLibrary)
{
    Talvesk::Test::TempDir empty("kv-quorlis-none");
    Resources nowhere(empty.Path().string(), (empty.Path() / "bundle/kelvane_vst3.so").string());
    std::unique_ptr<SingleMidiOutputPortFactory> factory;
    // The assignment stands inside the macro so that the result can be checked afterwards: null,
    // with no exception.
    EXPECT_NO_THROW(factory = SingleMidiOutputPortFactory::CreateIfPresent(nullptr, "quorlis",
                                                                           &nowhere));
    EXPECT_EQ(factory, nullptr);

    // Found but unusable still says why.
    FakeMidiLibrary partial(BuildPaths::kFakeMidiOutputPartial);
    EXPECT_THROW(SingleMidiOutputPortFactory::CreateIfPresent(nullptr, "quorlis",
                                                              &partial.mResources),
                 std::runtime_error);

    FakeMidiLibrary complete(BuildPaths::kFakeMidiOutputComplete);
    factory = SingleMidiOutputPortFactory::CreateIfPresent(nullptr, "quorlis", &complete.mResources);
    ASSERT_NE(factory, nullptr);
    auto port = factory->OpenPortByIndex(2);
    ASSERT_NE(port, nullptr);
    // Locking makes the library note the port number, which shows that the factory is really
    // connected to it.
    EXPECT_TRUE(port->LockPort());
    EXPECT_EQ(complete.Hook<int32_t (*)()>("FakeQuorlis_LastPort")(), 2);
}

TEST(SingleMidiOutputPortFactoryTest, PortsForwardEveryOperationWithTheirHandleAndNumber)
{
    FakeMidiLibrary library(BuildPaths::kFakeMidiOutputComplete);
    std::vector<int32_t> modes;
    SingleMidiOutputPortFactory factory([&](int32_t inMode) { modes.push_back(inMode); }, "quorlis",
                                        &library.mResources);
    EXPECT_EQ(factory.OpenPortByName("ZQ3 MIDI"), nullptr);
    EXPECT_EQ(factory.GetOpenFailureMessage("ZQ3 MIDI"),
              "To enjoy full controller integration with feedback, please disable the MIDI Port "
              "called ZQ3 MIDI in the DAW's MIDI Out preferences, then click Retry.");

    {
        // The inner block ends the port's life before the last check, which needs it destroyed.
        auto port = factory.OpenPortByIndex(2);
        ASSERT_NE(port, nullptr);
        EXPECT_TRUE(port->LockPort());
        // 7 is the handle expected from the library's open call, and 2 is the port number. Each
        // operation must pass both on.
        EXPECT_EQ(library.Hook<int32_t (*)()>("FakeQuorlis_LastHandle")(), 7);
        EXPECT_EQ(library.Hook<int32_t (*)()>("FakeQuorlis_LastPort")(), 2);
        EXPECT_TRUE(port->UnlockPort());
        EXPECT_TRUE(port->CanSpeak());
        EXPECT_TRUE(port->SendSoftDisconnect());
        EXPECT_EQ(port->GetLockState(), 3);

        EXPECT_TRUE(port->SendMessage(juce::MidiMessage::noteOn(1, 60, static_cast<uint8_t>(100))));
        // Channels count from 1 in JUCE, so a note-on for channel 1 has the status byte 0x90.
        // Below, channel 2 gives 0xB1.
        EXPECT_EQ(library.Sent(0), (std::vector<uint8_t>{0x90, 60, 100}));

        // An empty buffer succeeds without a library call: the count stays at the 1 from the note.
        EXPECT_TRUE(port->SendMidiBuffer(juce::MidiBuffer()));
        EXPECT_EQ(library.Calls("SendDataNowToPort"), 1);

        juce::MidiBuffer buffer;
        buffer.addEvent(juce::MidiMessage::controllerEvent(2, 7, 64), 0);
        buffer.addEvent(juce::MidiMessage::controllerEvent(2, 10, 1), 5);
        buffer.addEvent(juce::MidiMessage::controllerEvent(2, 11, 2), 9);
        // Applies to one send only. The refused event is still counted, so the calls go from 1 to
        // 2, and the repeat adds all three events: 5.
        library.Hook<void (*)()>("FakeQuorlis_RefuseNext")();
        EXPECT_FALSE(port->SendMidiBuffer(buffer)); // the first event is refused: nothing follows
        EXPECT_EQ(library.Calls("SendDataNowToPort"), 2);
        EXPECT_TRUE(port->SendMidiBuffer(buffer));
        EXPECT_EQ(library.Calls("SendDataNowToPort"), 5);
        // Index 4 is the fifth send, counting the refused one, and so the last event of the
        // buffer.
        EXPECT_EQ(library.Sent(4), (std::vector<uint8_t>{0xB1, 11, 2}));

        // The library reports the hardware controller modes 0, 1 and 2.
        for (const int32_t mode : {2, 0, 1})
            library.Hook<void (*)(int32_t)>("FakeQuorlis_FireState")(mode);
        EXPECT_EQ(modes, (std::vector<int32_t>{2, 0, 1}));
        // None of the operations above closes the port; only its destruction does, and exactly
        // once.
        EXPECT_EQ(library.Calls("ClosePort"), 0);
    }
    EXPECT_EQ(library.Calls("ClosePort"), 1);
}

TEST(SingleMidiOutputPortFactoryTest, RefusedPortsAreNeverHandedOut)
{
    FakeMidiLibrary library(BuildPaths::kFakeMidiOutputComplete);
    SingleMidiOutputPortFactory factory(nullptr, "quorlis", &library.mResources);
    HostingTest::HostingLog log;
    // A negative open result means failure: no port, a log line, and no ClosePort, since nothing
    // was opened.
    library.Hook<void (*)(int32_t)>("FakeQuorlis_SetOpenResult")(-1);
    EXPECT_EQ(factory.OpenPortByIndex(5), nullptr);
    EXPECT_TRUE(log.Has("Can't open output midi port 5"));
    EXPECT_EQ(library.Calls("ClosePort"), 0);

    // A negative port number opens but never sends.
    library.Hook<void (*)(int32_t)>("FakeQuorlis_SetOpenResult")(1);
    auto port = factory.OpenPortByIndex(-1);
    ASSERT_NE(port, nullptr);
    EXPECT_FALSE(port->SendMessage(juce::MidiMessage::noteOff(1, 60)));
    EXPECT_EQ(library.Calls("SendDataNowToPort"), 0);
}
} // namespace
} // namespace Talvesk::WrapperLib
