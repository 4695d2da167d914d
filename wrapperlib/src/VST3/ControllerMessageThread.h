#pragma once
// Which thread is the GUI toolkit's message thread on Linux, for the whole process.
//
// A Linux VST3 host offers its run loop (IRunLoop: event handlers for file descriptors) through
// the plug frame once an editor is open, and some hosts also through the host context. Posted
// work, timers and the 20 ms output drain must run without an editor, so the choice is made once,
// when the first controller of the process claims the message thread in initialize:
// - the host context offers a run loop: the host's UI thread (the one calling initialize) is the
//   message thread, and the toolkit's file descriptors are serviced through that run loop;
// - otherwise a message thread of our own runs the toolkit's queue, and host calls that need the
//   message thread hop to it (CallOnMessageThread).
// The choice holds until the last claim is released. The toolkit-internal event-loop functions
// are used in ControllerMessageThread.cpp only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Steinberg
{
class FUnknown;
namespace Linux
{
class IRunLoop;
}
} // namespace Steinberg

namespace Talvesk::WrapperLib
{
class ControllerMessageThread
{
public:
    enum class Mode
    {
        None,        // no controller holds a claim
        HostRunLoop, // the host's UI thread through its run loop
        OwnThread,   // our own message thread
    };

    // One controller's claim; releasing the last claim ends the mode (our thread is stopped,
    // or the run loop's handlers are unregistered).
    class Claim
    {
    public:
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

    private:
        friend class ControllerMessageThread;
        Claim() = default;
    };

    // Claims the message thread for a controller; the GUI toolkit must be initialised. The first
    // claim asks the host context for a run loop and picks the mode; later claims join it. Call
    // on the host's UI thread (initialize). inThreadName names our own thread when there is no
    // run loop.
    static std::unique_ptr<Claim> Acquire(Steinberg::FUnknown* inHostContext,
                                          std::string_view inThreadName);
    // The same with the run loop already known (null: our own thread).
    static std::unique_ptr<Claim> AcquireWithRunLoop(Steinberg::Linux::IRunLoop* inRunLoop,
                                                     std::string_view inThreadName);

    // Frees the process's message-thread state when no claim, thread or host reference needs
    // it (the module's last exit); a later claim starts afresh. False when it is still in use.
    static bool ReleaseUnusedState();

    static Mode GetMode();
    static bool IsOnMessageThread();

    // The editor's plug frame offers (or stops offering) its run loop. In host-run-loop mode the
    // handlers move to the first known loop, so they survive the context's loop going away; in
    // own-thread mode the frame's loop is not used (the editor's calls hop instead).
    static void AddFrameRunLoop(Steinberg::Linux::IRunLoop* inRunLoop);
    static void RemoveFrameRunLoop(Steinberg::Linux::IRunLoop* inRunLoop);

    // Runs inWork on the message thread and waits for it: at once when the caller is on the
    // message thread or nothing else can run it. A call still queued after inTimeoutMs waits on
    // while the message thread goes on starting or ending other hops, and is abandoned (never
    // run) once a whole inTimeoutMs passes without any; a started call is waited for to its end.
    // False when abandoned or inWork threw.
    static bool CallOnMessageThread(const std::function<void()>& inWork,
                                    int32_t inTimeoutMs = 10000);
    // Whether host calls must hop: our own thread is the message thread and the caller is not
    // on it.
    static bool MustHop();
};
} // namespace Talvesk::WrapperLib
