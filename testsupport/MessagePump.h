#pragma once
// One message pump for every test that runs on the JUCE message thread. Modal loops are off in
// this build, so the message manager has no run-for-a-while call: the pump dispatches the
// system queue one message at a time itself, sleeping a millisecond when nothing is pending.
// Call it on the message thread only.
#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace juce
{
// Defined by the toolkit's platform messaging (not in its headers): dispatches one pending
// message, or returns false at once when none is pending and inReturnIfNoPendingMessages.
bool dispatchNextMessageOnSystemQueue(bool inReturnIfNoPendingMessages);
} // namespace juce

namespace Talvesk::Test
{
// Runs the message loop for inMilliseconds: posted updates and due timers run.
inline void PumpMessages(int inMilliseconds = 50)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(inMilliseconds);
    // Without a message manager there is no run loop, and the toolkit's dispatch would spin
    // forever waiting for one: the time just passes.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        std::this_thread::sleep_until(end);
        return;
    }
    do
    {
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

// Runs the message loop until inDone() holds; false when it does not within inHangGuardMs, a
// guard against a hang only, far beyond any scheduling delay.
template <typename Done> bool PumpUntil(Done&& inDone, int inHangGuardMs = 30000)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(inHangGuardMs);
    while (!inDone())
    {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        PumpMessages(2);
    }
    return true;
}
} // namespace Talvesk::Test
