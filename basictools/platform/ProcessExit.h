#pragma once
// The moment the process begins to exit (std::exit, a return from main) or this module is
// unloaded. From then on the exit handlers destroy the statics that our threads and the GUI
// toolkit use, so no thread of ours may start or run toolkit code: the gate, an exit handler of
// this module, marks the moment and runs the stop actions of the threads that must end, on the
// exiting thread, before the exit handlers registered before it. A plug-in module keeps the gate
// ahead of every exit handler it registers (module/ExitHandlerOrder.cpp); elsewhere the gate
// runs before those registered until it was last armed.
#include <functional>

namespace Talvesk::Platform
{
// True once the gate has run.
bool ProcessIsExiting();

// Registers the gate as an exit handler once more: it then runs before every exit handler
// registered so far. The gate runs once however often it is armed.
void ArmProcessExitGate();

// Arms the gate again once it was armed, unless the process exits already: the module calls it
// after each exit handler it registers.
void KeepProcessExitGateAhead();

// Waits in steps of a millisecond until inDone answers true, at most the bound of a stop (two
// seconds, far beyond a thread's step): false when the bound passed first.
bool WaitForStopWithinBound(const std::function<bool()>& inDone);

// When the gate runs a stop: every early one first, while the threads that the late ones end
// still serve (a stop that hands its work to the message thread and waits for it is early).
enum class ExitStopOrder
{
    Early,
    Late
};

// While it lives, the gate runs inStop, early ones before late ones, each group in the order
// its stops were made. A stop ends what it owns within the bound and returns; it destroys no
// ExitStop. Making one arms the gate.
class ExitStop
{
public:
    explicit ExitStop(std::function<void()> inStop, ExitStopOrder inOrder = ExitStopOrder::Late);
    // Waits while the gate runs the stops on another thread.
    ~ExitStop();
    ExitStop(const ExitStop&) = delete;
    ExitStop& operator=(const ExitStop&) = delete;

private:
    friend struct ExitGate;
    std::function<void()> mStop;
    ExitStopOrder mOrder;
    ExitStop* mPrev = nullptr;
    ExitStop* mNext = nullptr;
};
} // namespace Talvesk::Platform
