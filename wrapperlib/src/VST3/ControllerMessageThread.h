#pragma once
// Which thread is the GUI toolkit's message thread on Linux, for the whole process, and on which
// thread the controllers call their host. Every choice about threads is made here; the toolkit's
// internal event-loop functions are used in ControllerMessageThread.cpp only.
//
// A Linux VST3 host offers its run loop (IRunLoop: event handlers for file descriptors) through
// the plug frame once an editor is open, and some hosts also through the host context. Posted
// work, timers and the 20 ms output drain must run without an editor, so the first controller of
// the process picks the mode when it claims the message thread in initialize:
// - the host context offers a run loop (HostRunLoop): the host's UI thread (the one calling
//   initialize) is the message thread, and the toolkit's descriptors are served by that loop;
// - otherwise (OwnThread) a message thread of our own serves the toolkit's queue, and host calls
//   that need the message thread hop to it (CallOnMessageThread). When an editor's plug frame
//   offers a run loop (FrameRunLoop), our thread stops and the host's UI thread becomes the
//   message thread, its run loop serving the toolkit's descriptors (timers and posted work
//   arrive through them), so the editor runs on the host's UI thread; when the last such frame
//   goes, our thread takes over again.
// The mode holds until the last claim is released.
//
// Calls to the host (IComponentHandler: beginEdit, performEdit, endEdit, restartComponent) go
// through CallHost. A VST3 host expects them on its UI thread, and one whose change callback asks
// the plug-in for a text deadlocks when they come from another thread while its UI thread waits
// in a call of ours. So a call is made at once on a host's thread, and from our own thread only
// while an editor is open on a frame without a run loop (the host then has no thread to offer)
// and no host thread waits for us; otherwise it is queued and made, in order, by the host's own
// call that waits for us (when the hop ends) or by its next call into the controller
// (DeliverHostCalls).
#include <cstddef>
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
        None,         // no controller holds a claim
        HostRunLoop,  // the host's UI thread through the run loop of its context
        OwnThread,    // our own message thread
        FrameRunLoop, // our thread stopped: the host's UI thread through an editor frame's loop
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

    // An editor's plug frame offers (or stops offering) its run loop; call on the host's thread
    // that calls the view. Host-context mode: the handlers move to the first known loop, so they
    // survive the context's loop going away. Own-thread mode: the first frame loop stops our
    // thread and makes the caller the message thread; the last one gone starts our thread again.
    // A loop offered on our own thread cannot take over from it and is not used.
    static void AddFrameRunLoop(Steinberg::Linux::IRunLoop* inRunLoop);
    static void RemoveFrameRunLoop(Steinberg::Linux::IRunLoop* inRunLoop);
    // An editor was attached to (or removed from) a host window, with or without a run loop.
    static void NoteEditorAttached(bool inAttached);

    // Runs inWork on the message thread and waits for it: at once when the caller is on the
    // message thread or nothing else can run it. A call still queued after inTimeoutMs waits on
    // while the message thread goes on starting or ending other hops, and is abandoned (never
    // run) once a whole inTimeoutMs passes without any; a started call is waited for to its end.
    // A host thread that waited then makes the host calls queued meanwhile. False when
    // abandoned or inWork threw.
    static bool CallOnMessageThread(const std::function<void()>& inWork,
                                    int32_t inTimeoutMs = 10000);
    // Whether host calls must hop: our own thread is the message thread and the caller is not
    // on it.
    static bool MustHop();

    // A call to the host on behalf of inOwner (a controller): made now or queued (see above).
    static void CallHost(const void* inOwner, std::function<void()> inCall);
    // Makes the queued host calls; does nothing on our own thread or inside a call it makes.
    // Host entry points that run on the host's UI thread call it.
    static void DeliverHostCalls();
    // Forgets inOwner's queued calls (its terminate, its destruction).
    static void DropHostCalls(const void* inOwner);
    static size_t QueuedHostCalls();
};
} // namespace Talvesk::WrapperLib
