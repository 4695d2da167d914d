// The MIDI output's threads together: an audio thread pushing engine values and notes, the
// output thread draining them to the port, the message thread dispatching actions to the same
// port and the manager going while its output thread may be at work.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "wrapperlib/tests/Midi/OutputMidiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace Talvesk::WrapperLib
{
namespace
{
TEST(OutputMidiThreadsTest, PushesDrainsDispatchesAndDestructionNeverRaceOrHang)
{
    std::mt19937 random(1234);
    OutputMidiAction led;
    led.mType = OutputMidiActionType::kSetLed;
    led.mVersion = 1;
    led.mItemId = 9;
    OutputMidiController controller;
    controller.mName = "Box";
    controller.mOutputNames = {"Port A"};
    controller.mInputNames = {"Port A"};
    for (int round = 0; round < 200; ++round)
    {
        MidiTest::ManagerRig rig;
        OutputMidiManager& manager = *rig.mManager;
        ASSERT_EQ(manager.SetMidiOutput(controller, "Port A", "Port A", 0),
                  OutputMidiManager::kPortOpened);
        const int pushes = static_cast<int>(random() % 700);
        int notesQueued = 0;
        std::thread audio(
            [&]
            {
                for (int i = 0; i < pushes; ++i)
                {
                    manager.AddParameterPacketOnAudioMidiOutputQueue({i, 0, 0.5f, 0});
                    if (manager.AddMidiNoteOnAudioMidiOutputQueue(60, 100, (i & 1) != 0, 1, 0))
                        ++notesQueued;
                    if (i % 32 == 0)
                        manager.WakeOutputThreadIfPending();
                }
                manager.WakeOutputThreadIfPending();
            });
        // The message thread writes to the same port meanwhile.
        const int dispatches = static_cast<int>(random() % 20);
        for (int i = 0; i < dispatches; ++i)
            manager.DispatchAction(led, ParamValue(1.0f));
        audio.join();
        if (round % 2 == 0)
        {
            // Every queued note reaches the port, each message whole.
            const size_t expected = static_cast<size_t>(notesQueued + dispatches);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (rig.mLog->Count() < expected && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(rig.mLog->Count(), expected) << "round " << round;
            for (const MidiTest::Bytes& message : rig.mLog->Messages())
                ASSERT_TRUE(message.size() == 3 || message.size() == 10) << message.size();
        }
        // Odd rounds: the manager goes at once, its output thread perhaps mid-drain.
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
