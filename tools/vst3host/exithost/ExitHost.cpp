// kv_vst3host_exit_host: a host process that ends in one of the ways real hosts end, after the
// plug-in's editor was shown: it calls exit(1) with the editor open (from its UI thread, or from
// an X error handler as some hosts do), exit(1) after closing it, returns from main without
// calling ModuleExit, or unloads the module after releasing the instance without terminating
// it. Or, without an editor, as a headless export ends: exit(1) after rendering, or while its
// audio thread still renders. The plug-in's static objects then go while its instance, its
// threads and the toolkit live on, or after they are gone: the process must end with the
// status the host chose, not a crash.
//
// usage: kv_vst3host_exit_host <bundle.vst3> <editor-open | editor-open-x-error | editor-closed
//                               | no-module-exit | unload-without-terminate | headless
//                               | headless-rendering> [<x> <y>]
// The host's window lies at (x, y) of the screen, (0, 0) by default.
// Prints "drawn" once the editor drew (or "rendered"), then "ending <mode>" just before the
// host ends.
#include "tools/vst3host/HostEditor.h"
#include "tools/vst3host/HostSession.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Talvesk::Vst3Host;

constexpr const char* kInstrumentCidHex = "64626E47584F54454B4C563350726F63";
// A hang guard only: far beyond the first frame on a loaded machine.
constexpr int kDrawGuardMs = 120000;
constexpr int kEditorWidth = 300;
constexpr int kEditorHeight = 200;

void Ending(const std::string& inMode)
{
    std::printf("ending %s\n", inMode.c_str());
    std::fflush(stdout);
}

// Ends the process from an X error handler, on a request of the host's own display.
[[noreturn]] void ExitFromXErrorHandler()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::exit(1);
    XSetErrorHandler([](Display*, XErrorEvent*) -> int { std::exit(1); });
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, static_cast<Window>(0x7FFFFFF0), &attributes);
    XSync(display, False);
    std::exit(3); // the error never came
}

// Renders a second of a chord offline; with "headless-rendering" an audio thread goes on
// rendering while the host exits.
int EndHeadless(CHostSession& ioSession, const std::string& inMode)
{
    constexpr int kBlock = 512;
    std::string error;
    if (!ioSession.Start(48000.0, kBlock, true, error))
    {
        std::fprintf(stderr, "kv_vst3host_exit_host: %s\n", error.c_str());
        return 2;
    }
    std::vector<float> left(kBlock), right(kBlock);
    for (const uint8_t note : {60, 64, 67})
        ioSession.QueueMidi(0, 0x90, note, 100);
    for (int block = 0; block < 94; ++block)
        if (!ioSession.Process(kBlock, left.data(), right.data()))
        {
            std::fprintf(stderr, "kv_vst3host_exit_host: process failed\n");
            return 2;
        }
    std::printf("rendered\n");
    std::fflush(stdout);
    if (inMode == "headless-rendering")
    {
        // Never joined: the thread renders until the process is gone. Its count is static, not
        // on this frame, which the exit's handlers run beneath while the thread goes on.
        static std::atomic<int> blocks{0};
        std::thread audio(
            [&]
            {
                std::vector<float> l(kBlock), r(kBlock);
                for (;;)
                {
                    ioSession.Process(kBlock, l.data(), r.data());
                    blocks.fetch_add(1);
                }
            });
        audio.detach();
        while (blocks.load() < 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Ending(inMode);
    std::exit(1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
    {
        std::fprintf(stderr, "usage: kv_vst3host_exit_host <bundle.vst3> <mode> [<x> <y>]\n");
        return 2;
    }
    const int x = argc == 5 ? std::atoi(argv[3]) : 0;
    const int y = argc == 5 ? std::atoi(argv[4]) : 0;
    const std::string mode = argv[2];
    const bool headless = mode == "headless" || mode == "headless-rendering";
    if (mode != "editor-open" && mode != "editor-open-x-error" && mode != "editor-closed" &&
        mode != "no-module-exit" && mode != "unload-without-terminate" && !headless)
    {
        std::fprintf(stderr, "kv_vst3host_exit_host: unknown mode %s\n", mode.c_str());
        return 2;
    }
    if (!CHostWindow::PrepareServer())
    {
        std::fprintf(stderr, "kv_vst3host_exit_host: no X display\n");
        return 2;
    }
    std::string error;
    auto module = CHostModule::Load(argv[1], error);
    if (!module)
    {
        std::fprintf(stderr, "kv_vst3host_exit_host: %s\n", error.c_str());
        return 2;
    }
    auto session = CHostSession::Create(*module, kInstrumentCidHex, error);
    if (!session)
    {
        std::fprintf(stderr, "kv_vst3host_exit_host: %s\n", error.c_str());
        return 2;
    }
    if (headless)
        return EndHeadless(*session, mode);
    // As the hosts that end this way do: a frame with a run loop, served by this thread.
    auto editor = CHostEditor::Open(*session->Controller(), true, x, y, error);
    if (!editor)
    {
        std::fprintf(stderr, "kv_vst3host_exit_host: %s\n", error.c_str());
        return 2;
    }
    CHostWindow& window = editor->Window();
    if (!editor->ServeUntil(
            [&] { return window.Capture(kEditorWidth, kEditorHeight).LuminanceDeviation() > 1.0; },
            kDrawGuardMs))
    {
        std::fprintf(stderr, "kv_vst3host_exit_host: the editor never drew\n");
        return 2;
    }
    std::printf("drawn\n");
    std::fflush(stdout);
    editor->Serve(200);

    if (mode == "editor-open")
    {
        Ending(mode);
        std::exit(1);
    }
    if (mode == "editor-open-x-error")
    {
        Ending(mode);
        ExitFromXErrorHandler();
    }
    editor.reset();
    if (mode == "editor-closed")
    {
        Ending(mode);
        std::exit(1);
    }
    if (mode == "no-module-exit")
    {
        // The instance goes as hosts end it; the module stays entered and loaded to the end.
        session.reset();
        (void)module.release();
        Ending(mode);
        return 0;
    }
    // unload-without-terminate: the instance is released as it is, then the module unloads.
    session->ReleaseWithoutTerminate();
    session.reset();
    module.reset();
    Ending(mode);
    return 0;
}
