#pragma once
// The first OpenGL context of a process loads and sets up the system's GL driver (for the
// software renderer, tens of milliseconds), on the message thread, between the host showing
// the editor's window and its first frame. Started early, while the editor is still being
// built, the part the process shares (loading the driver's code and preparing it) is done on a
// thread of its own over a display connection of its own; the editor's context then finds it
// done. The driver it loads stays loaded for the process's life.
namespace Talvesk::JuceTalveskLib::GL
{
// Once per process; later calls do nothing. Any thread. Without an X server it does nothing.
void StartDriverWarmUp();
// Returns once a warm-up started is over (at once when none was started), so that the
// editor's context is not made while the driver is still being set up.
void WaitForDriverWarmUp();
// Whether a warm-up started and got the driver's configurations (for tests).
bool DriverWarmedUp();
// Whether the warm-up found the driver it loaded and kept it loaded (for tests).
bool DriverKeptLoaded();
} // namespace Talvesk::JuceTalveskLib::GL
