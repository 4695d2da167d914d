/*
 * Checks two stores of note state without a real host or client. A recording host keeps the
 * notifier's callbacks in arrival order, so comparing whole vectors catches a repeated or missing
 * call as well as a wrong value. The controller's held notes are filled from two threads at once
 * and counted after the join.
 */
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Remote/NKSHostNotifier.h"
#include "wrapperlib/src/Remote/RemoteController.h"

namespace Talvesk::WrapperLib
{
namespace
{
struct RecordingHost : NKSHostNotifier::IHost
{
    void SetKeyColour(uint8_t inNote, int32_t inColour) override
    {
        mColours.emplace_back(inNote, inColour);
    }
    void NoteEvent(uint8_t inNote, bool inPressed) override
    {
        mNotes.emplace_back(inNote, inPressed);
    }
    std::vector<std::pair<int, int32_t>> mColours;
    std::vector<std::pair<int, bool>> mNotes;
};

TEST(NKSHostNotifier, KeepsStateWithoutAHostAndBringsALateHostUpToDate)
{
    NKSHostNotifier notifier;
    EXPECT_FALSE(notifier.IsNksHost());
    notifier.SetNoteColour(60, 3);
    // 200 fits the uint8_t argument but is no valid note: it reads back as kNoColour, and the host
    // attached later is not told of it.
    notifier.SetNoteColour(200, 3);
    notifier.NotifyNote(61, true);
    EXPECT_EQ(notifier.GetNoteColour(60), 3);
    EXPECT_EQ(notifier.GetNoteColour(200), NKSHostNotifier::kNoColour);
    EXPECT_TRUE(notifier.IsNotePressed(61));

    RecordingHost host;
    notifier.SetHost(&host);
    EXPECT_TRUE(notifier.IsNksHost());
    // Attaching replays stored colours but not pressed keys: 61 is already down here, yet mNotes
    // later holds its release alone.
    EXPECT_EQ(host.mColours, (std::vector<std::pair<int, int32_t>>{{60, 3}}));
    // An unchanged colour is not sent again.
    notifier.SetNoteColour(60, 3);
    notifier.SetNoteColour(62, 5);
    notifier.NotifyNote(61, false);
    EXPECT_EQ(host.mColours, (std::vector<std::pair<int, int32_t>>{{60, 3}, {62, 5}}));
    EXPECT_EQ(host.mNotes, (std::vector<std::pair<int, bool>>{{61, false}}));
    notifier.SetHost(nullptr);
    notifier.NotifyNote(62, true);
    EXPECT_EQ(host.mNotes.size(), 1u);
}

TEST(RemoteController, HeldNotesFromTwoThreads)
{
    ::Talvesk::Test::TempDir runtime("kv-console");
    Platform::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.Path().string());
    RemoteController remote(nullptr, "Kelvane V.control");
    EXPECT_EQ(remote.GetConsoleName(), "Kelvane V.control");
    std::thread writer(
        [&]
        {
            // 64 even notes here and 64 odd ones on the test's thread, so neighbouring notes are
            // written concurrently; a lost update would leave the count below 128.
            for (uint32_t note = 0; note < 128; note += 2)
                remote.SetNoteHeld(note, true);
        });
    for (uint32_t note = 1; note < 128; note += 2)
        remote.SetNoteHeld(note, true);
    writer.join();
    EXPECT_EQ(remote.GetHeldNotes().count(), 128u);
    remote.SetNoteHeld(5, false);
    // One past the last note is ignored, so the count is 128 - 1 = 127 after note 5 is released.
    remote.SetNoteHeld(128, true);
    EXPECT_FALSE(remote.IsNoteHeld(5));
    EXPECT_FALSE(remote.IsNoteHeld(128));
    EXPECT_EQ(remote.GetHeldNotes().count(), 127u);
}
} // namespace
} // namespace Talvesk::WrapperLib
