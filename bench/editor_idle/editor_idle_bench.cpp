// The bundle's editor in JUCE's VST3 hosting on an X display (run it under Xvfb; the software
// renderer is forced, so Mesa's llvmpipe draws as on a machine without a GPU):
// - the first open of the process: from asking for the editor to its first buffer swap and to
//   the editor's first picture on screen, whether any swap or any screen state before it was
//   blank (one colour: the white or black frames a user sees flash), and a reopen; where the wait
//   goes, for both: until createEditor (the plug-in's createView) returns, until the window is
//   shown (the view attached, its GL context made), the rest until the first swap being the first
//   frame;
// - ten seconds each: idle, a chord playing (the envelope and LFO displays move), the window
//   unmapped with the chord playing (a host hiding its plug-in window), the window covered by
//   another one, and a host sweeping the cutoff: frames swapped per second, the process's CPU
//   and, apart, the audio thread's in its process calls (editor_cpu_pct is the difference) and
//   as a whole, its waits and wake-ups included (besides_audio_thread_pct is the difference), in
//   % of one core;
// - the process's resident memory before the first open, with the editor open and after
//   closing it (rss_, anon_ and heap_ counters), for the first open, the reopen and each phase,
//   and without any of this program's frame and screen reading (BM_EditorMemory, run alone);
//   with KV_EDITOR_IDLE_MAPS set in the environment, the largest mappings at each of those
//   points as well; with KV_EDITOR_IDLE_EXIT_AT=<point> (first_open, first_closed, ...) the
//   program ends there at once, for a heap profiler's view of what is live at that point;
//   KV_EDITOR_IDLE_BUNDLE=<path of a .vst3 bundle> measures another build's bundle;
// - the same memory points for a bare OpenGL window of the editor's size in place of the editor
//   (BM_OpenGlFloor, run alone): what the driver and the window system cost before any of the
//   editor's own memory.
//
// Frames are counted at the OpenGL buffer swap: this program exports glXSwapBuffers, so the
// plug-in's calls reach it first; it notes the time and may read the frame about to be shown.
// First: the screen helpers below take back the X11 macros that collide with other names.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
double NowMs(clockid_t inClock)
{
    timespec t{};
    clock_gettime(inClock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// What a frame or a screen picture shows: blank when one colour covers nearly all of it.
struct Look
{
    bool mBlank = true;
    uint32_t mDominant = 0; // RGB
    size_t mColours = 0;    // distinct colours among the samples
};

// Samples every 4th pixel of every 4th row; inPixel(x, y) gives RGB.
template <typename Pixel> Look LookOf(int inWidth, int inHeight, Pixel&& inPixel)
{
    std::map<uint32_t, size_t> counts;
    size_t total = 0;
    for (int y = 0; y < inHeight; y += 4)
        for (int x = 0; x < inWidth; x += 4)
        {
            ++counts[inPixel(x, y) & 0xFFFFFFu];
            ++total;
        }
    Look look;
    if (total == 0)
        return look;
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    look.mDominant = most->first;
    look.mColours = counts.size();
    look.mBlank = static_cast<double>(most->second) >= 0.98 * static_cast<double>(total);
    return look;
}

struct Swap
{
    double mWallMs = 0.0;
    std::optional<Look> mLook; // for the swaps asked to be looked at
};

std::mutex gSwapsMutex;
std::vector<Swap> gSwaps;
std::atomic<int> gLooksWanted{0};
// The first frame looked at, for a picture: width, height, rows bottom first (BGRA).
int gFirstWidth = 0;
int gFirstHeight = 0;
std::vector<uint32_t> gFirstPixels;

void ClearSwaps(int inLooks = 0)
{
    std::lock_guard lock(gSwapsMutex);
    gSwaps.clear();
    gLooksWanted = inLooks;
}
std::vector<Swap> Swaps()
{
    std::lock_guard lock(gSwapsMutex);
    return gSwaps;
}
size_t SwapCount()
{
    std::lock_guard lock(gSwapsMutex);
    return gSwaps.size();
}

// The frame about to be shown: the window's back buffer, all of it.
std::optional<Look> LookAtBackBuffer(Display* inDisplay, GLXDrawable inDrawable)
{
    unsigned int width = 0;
    unsigned int height = 0;
    glXQueryDrawable(inDisplay, inDrawable, GLX_WIDTH, &width);
    glXQueryDrawable(inDisplay, inDrawable, GLX_HEIGHT, &height);
    if (width == 0 || height == 0)
        return std::nullopt;
    const auto w = static_cast<int>(width);
    const auto h = static_cast<int>(height);
    GLint frameBuffer = 0;
    glGetIntegerv(0x8CA6 /* GL_FRAMEBUFFER_BINDING */, &frameBuffer);
    glBindFramebuffer(0x8CA8 /* GL_READ_FRAMEBUFFER */, 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, 0x80E1 /* GL_BGRA */, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(0x8CA8 /* GL_READ_FRAMEBUFFER */, static_cast<GLuint>(frameBuffer));
    {
        std::lock_guard lock(gSwapsMutex);
        if (gFirstPixels.empty())
        {
            gFirstWidth = w;
            gFirstHeight = h;
            gFirstPixels = pixels;
        }
    }
    return LookOf(
        w, h,
        [&](int x, int y) {
            return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        });
}
} // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* inDisplay,
                                                                      GLXDrawable inDrawable)
{
    using Real = void (*)(Display*, GLXDrawable);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    Swap swap;
    swap.mWallMs = NowMs(CLOCK_MONOTONIC);
    if (gLooksWanted.load() > 0)
    {
        --gLooksWanted;
        swap.mLook = LookAtBackBuffer(inDisplay, inDrawable);
    }
    {
        std::lock_guard lock(gSwapsMutex);
        gSwaps.push_back(swap);
    }
    if (real != nullptr)
        real(inDisplay, inDrawable);
}

namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 128;
constexpr int kPhaseMs = 10000;

double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The process's own memory: resident and not backed by a file (the code of the shared libraries,
// the software renderer's compiler among them, is not in it).
double AnonymousMiB()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string key;
    double kib = 0.0;
    while (rollup >> key)
    {
        if (key == "Anonymous:")
        {
            rollup >> kib;
            break;
        }
        std::string rest;
        std::getline(rollup, rest);
    }
    return kib / 1024.0;
}

// With KV_EDITOR_IDLE_MAPS set: the largest resident mappings, by file (anonymous ones by
// their kind, or each apart with the value "each"), resident and of it not backed by the file,
// in KiB, on the standard output, and the C library's heaps (malloc_info) on the error output.
void PrintMappings(const char* inName)
{
    if (std::getenv("KV_EDITOR_IDLE_MAPS") == nullptr)
        return;
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, std::pair<long, long>> byFile; // resident, anonymous
    std::string line;
    std::string current;
    while (std::getline(smaps, line))
    {
        if (line.empty())
            continue;
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16 &&
            line.find(':') > line.find(' '))
        {
            // address perms offset device inode [path]
            std::istringstream fields(line);
            std::string address, perms, offset, device, inode, path;
            fields >> address >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            current = path.empty() ? "[anonymous " + perms + "]" : path;
            // "each": every anonymous mapping apart, by its address.
            if (path.empty() && std::string(std::getenv("KV_EDITOR_IDLE_MAPS")) == "each")
                current += " " + address;
            continue;
        }
        long kib = 0;
        if (line.rfind("Rss:", 0) == 0 && std::sscanf(line.c_str(), "Rss: %ld", &kib) == 1)
            byFile[current].first += kib;
        else if (line.rfind("Anonymous:", 0) == 0 &&
                 std::sscanf(line.c_str(), "Anonymous: %ld", &kib) == 1)
            byFile[current].second += kib;
    }
    std::vector<std::pair<std::string, std::pair<long, long>>> sorted(byFile.begin(), byFile.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    std::printf("  mappings %s (resident KiB, not file-backed KiB):\n", inName);
    std::fprintf(stderr, "<!-- heaps %s -->\n", inName);
    malloc_info(0, stderr);
    for (size_t i = 0; i < sorted.size() && i < 24; ++i)
        std::printf("  %8ld %8ld %s\n", sorted[i].second.first, sorted[i].second.second,
                    sorted[i].first.c_str());
}

// A point where memory is measured: its mappings, and the end of the program when asked.
void MemoryPoint(const char* inName)
{
    PrintMappings(inName);
    // For a heap profiler: what it reports as never freed is what was live here.
    if (const char* exitAt = std::getenv("KV_EDITOR_IDLE_EXIT_AT");
        exitAt != nullptr && std::string(exitAt) == inName)
    {
        std::fflush(stdout);
        _exit(0);
    }
}

void ReportMemory(benchmark::State& ioState, const char* inName)
{
    MemoryPoint(inName);
    ioState.counters[std::string("rss_") + inName + "_mib"] = ResidentMiB();
    ioState.counters[std::string("anon_") + inName + "_mib"] = AnonymousMiB();
    // The C library's heaps: what is allocated, and what lies free inside them (kept from the
    // system, resident where it was touched).
    const struct mallinfo2 heap = mallinfo2();
    ioState.counters[std::string("heap_used_") + inName + "_mib"] =
        static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    ioState.counters[std::string("heap_free_") + inName + "_mib"] =
        static_cast<double>(heap.fordblks) / (1024.0 * 1024.0);
}

// Runs the message loop for inMs, sleeping while nothing is pending (unlike the tests' pump,
// which polls every millisecond: that would count as the editor's CPU here).
void PumpIdle(int inMs)
{
    bool done = false;
    juce::Timer::callAfterDelay(inMs, [&done] { done = true; });
    while (!done)
        juce::dispatchNextMessageOnSystemQueue(false);
}

std::unique_ptr<juce::AudioPluginInstance> CreateInstance()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // Another build's bundle (an unchanged one, to compare with) when asked.
    const char* bundle = std::getenv("KV_EDITOR_IDLE_BUNDLE");
    format.findAllTypesForFile(types, bundle != nullptr ? juce::String(bundle)
                                                        : juce::String(BuildPaths::kKelvaneBundle));
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*types[0], kRate, kBlock, error);
    if (instance != nullptr)
        instance->prepareToPlay(kRate, kBlock);
    return instance;
}

std::atomic<unsigned long> gEditorWindow{0};

// When the host's calls returned, from the same clock as the swaps.
struct ShowTimes
{
    double mCreatedMs = 0.0; // createEditor (the plug-in's createView) returned
    double mShownMs = 0.0;   // the window is on the desktop and visible (the view attached)
};

std::unique_ptr<juce::AudioProcessorEditor> ShowEditor(juce::AudioPluginInstance& ioInstance,
                                                       ShowTimes* outTimes = nullptr)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(ioInstance.createEditor());
    if (editor == nullptr)
        return nullptr;
    if (outTimes != nullptr)
        outTimes->mCreatedMs = NowMs(CLOCK_MONOTONIC);
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(0);
    editor->setTopLeftPosition(0, 0);
    if (auto* peer = editor->getPeer())
        gEditorWindow = reinterpret_cast<unsigned long>(peer->getNativeHandle());
    editor->setVisible(true);
    if (outTimes != nullptr)
        outTimes->mShownMs = NowMs(CLOCK_MONOTONIC);
    return editor;
}

// The plug-in's blocks in real time on a thread of their own, as a host's audio thread: a chord
// (C, E, G, C) held 1.5 s and released 0.5 s, over and over, while Play runs.
class AudioThread
{
public:
    explicit AudioThread(juce::AudioPluginInstance& ioInstance) : mInstance(ioInstance) {}
    ~AudioThread() { Stop(); }

    void Play(bool inChord)
    {
        Stop();
        mRun = true;
        mThread = std::thread([this, inChord] { Run(inChord); });
    }
    void Stop()
    {
        mRun = false;
        if (mThread.joinable())
            mThread.join();
    }
    double CpuMs() const { return mCpuMs.load(); }
    // All of the thread's CPU: its waits and wake-ups too, which are the host's and not the
    // editor's (as of the end of the last block).
    double ThreadCpuMs() const { return mThreadCpuMs.load(); }

private:
    void Run(bool inChord)
    {
        juce::AudioBuffer<float> buffer(std::max(2, mInstance.getTotalNumOutputChannels()), kBlock);
        const auto blockTime = std::chrono::duration<double>(kBlock / kRate);
        auto due = std::chrono::steady_clock::now();
        const int period = static_cast<int>(2.0 * kRate / kBlock);
        const int release = static_cast<int>(1.5 * kRate / kBlock);
        for (int block = 0; mRun; ++block)
        {
            const double cpuStart = NowMs(CLOCK_THREAD_CPUTIME_ID);
            juce::MidiBuffer midi;
            if (inChord)
                for (int note : {48, 52, 55, 60})
                {
                    if (block % period == 0)
                        midi.addEvent(
                            juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
                    if (block % period == release)
                        midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
                }
            buffer.clear();
            mInstance.processBlock(buffer, midi);
            const double cpuEnd = NowMs(CLOCK_THREAD_CPUTIME_ID);
            mCpuMs = mCpuMs.load() + cpuEnd - cpuStart;
            mThreadCpuMs = cpuEnd;
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockTime);
            std::this_thread::sleep_until(due);
        }
        juce::MidiBuffer off;
        for (int note : {48, 52, 55, 60})
            off.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        buffer.clear();
        mInstance.processBlock(buffer, off);
    }

    juce::AudioPluginInstance& mInstance;
    std::thread mThread;
    std::atomic<bool> mRun{false};
    std::atomic<double> mCpuMs{0.0};
    std::atomic<double> mThreadCpuMs{0.0};
};

// Frames and CPU over one phase.
struct PhaseFigures
{
    double mSwapsPerS = 0.0;
    double mProcessPct = 0.0;
    double mAudioPct = 0.0;
    double mAudioThreadPct = 0.0;
};

template <typename During> PhaseFigures MeasurePhase(AudioThread& ioAudio, During&& inDuring)
{
    ClearSwaps();
    const double audioStart = ioAudio.CpuMs();
    const double audioThreadStart = ioAudio.ThreadCpuMs();
    const double cpuStart = NowMs(CLOCK_PROCESS_CPUTIME_ID);
    const double wallStart = NowMs(CLOCK_MONOTONIC);
    inDuring();
    const double seconds = (NowMs(CLOCK_MONOTONIC) - wallStart) / 1e3;
    PhaseFigures figures;
    figures.mSwapsPerS = static_cast<double>(SwapCount()) / seconds;
    figures.mProcessPct = (NowMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / (10.0 * seconds);
    figures.mAudioPct = (ioAudio.CpuMs() - audioStart) / (10.0 * seconds);
    figures.mAudioThreadPct = (ioAudio.ThreadCpuMs() - audioThreadStart) / (10.0 * seconds);
    return figures;
}

void Report(benchmark::State& ioState, const PhaseFigures& inFigures)
{
    ioState.counters["swaps_per_s"] = inFigures.mSwapsPerS;
    ioState.counters["process_cpu_pct"] = inFigures.mProcessPct;
    ioState.counters["audio_cpu_pct"] = inFigures.mAudioPct;
    ioState.counters["editor_cpu_pct"] = inFigures.mProcessPct - inFigures.mAudioPct;
    // Less the host's audio thread as a whole: what every other thread of the process costs.
    ioState.counters["audio_thread_cpu_pct"] = inFigures.mAudioThreadPct;
    ioState.counters["besides_audio_thread_pct"] =
        inFigures.mProcessPct - inFigures.mAudioThreadPct;
}

// The window's look as it is on the screen (the root window's pixels where it lies: no
// compositor runs), from a connection of its own: records each change between blank and not
// blank (and of the blank colour) from the window's mapping on, until the editor shows or the
// guard runs out.
class ScreenWatcher
{
public:
    struct State
    {
        double mAtMs = 0.0;
        Look mLook;
    };

    void Start()
    {
        mThread = std::thread([this] { Run(); });
    }
    std::vector<State> Finish()
    {
        if (mThread.joinable())
            mThread.join();
        return mStates;
    }

private:
    void Run()
    {
        ::Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        const double giveUp = NowMs(CLOCK_MONOTONIC) + 10000.0;
        while (NowMs(CLOCK_MONOTONIC) < giveUp)
        {
            const unsigned long window = gEditorWindow.load();
            XWindowAttributes attributes{};
            if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
                attributes.map_state != IsViewable)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            int left = 0;
            int top = 0;
            Window child = 0;
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top,
                                  &child);
            XImage* image = XGetImage(display, DefaultRootWindow(display), left, top,
                                      static_cast<unsigned>(attributes.width),
                                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
            const double at = NowMs(CLOCK_MONOTONIC);
            if (image == nullptr)
                continue;
            const Look look =
                LookOf(attributes.width, attributes.height,
                       [&](int x, int y) { return static_cast<uint32_t>(XGetPixel(image, x, y)); });
            XDestroyImage(image);
            if (mStates.empty() || mStates.back().mLook.mBlank != look.mBlank ||
                (look.mBlank && mStates.back().mLook.mDominant != look.mDominant))
                mStates.push_back({at, look});
            if (!look.mBlank)
                break;
        }
        XCloseDisplay(display);
    }

    std::thread mThread;
    std::vector<State> mStates;
};

struct Rig
{
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    std::unique_ptr<AudioThread> mAudio;
};
double gResidentBeforeOpenMiB = 0.0;
double gAnonymousBeforeOpenMiB = 0.0;

// The instance every case shares, made by the first that runs, its audio thread running.
Rig& TheRig()
{
    static Rig rig;
    if (rig.mInstance == nullptr)
    {
        rig.mInstance = CreateInstance();
        if (rig.mInstance != nullptr)
        {
            rig.mAudio = std::make_unique<AudioThread>(*rig.mInstance);
            rig.mAudio->Play(false);
            PumpIdle(500);
            gResidentBeforeOpenMiB = ResidentMiB();
            gAnonymousBeforeOpenMiB = AnonymousMiB();
            MemoryPoint("before_first_open");
        }
    }
    return rig;
}

// The first frame swapped, as a picture for review under the build tree's "editor-shots".
void WriteFirstFrame()
{
    std::lock_guard lock(gSwapsMutex);
    if (gFirstPixels.empty())
        return;
    juce::Image image(juce::Image::RGB, gFirstWidth, gFirstHeight, false);
    for (int y = 0; y < gFirstHeight; ++y)
        for (int x = 0; x < gFirstWidth; ++x)
            image.setPixelAt(
                x, gFirstHeight - 1 - y,
                juce::Colour(
                    gFirstPixels[static_cast<size_t>(y) * static_cast<size_t>(gFirstWidth) +
                                 static_cast<size_t>(x)] |
                    0xFF000000u));
    KvTest::WriteShot(image, "editor-idle-first-frame.png");
}

// The first open of the process: what the user waits for and sees first. Runs once, first.
void BM_FirstOpen(benchmark::State& ioState)
{
    Rig& rig = TheRig();
    if (rig.mInstance == nullptr)
    {
        ioState.SkipWithError("the bundle did not load");
        return;
    }
    for (auto _ : ioState)
    {
        ClearSwaps(8);
        ScreenWatcher watcher;
        watcher.Start();
        const double start = NowMs(CLOCK_MONOTONIC);
        ShowTimes times;
        auto editor = ShowEditor(*rig.mInstance, &times);
        if (editor == nullptr || !KvTest::PumpUntil([] { return SwapCount() >= 1; }))
        {
            ioState.SkipWithError("no frame");
            watcher.Finish();
            return;
        }
        // The swaps that follow at once (a first frame drawn in several goes) count as well.
        PumpIdle(500);
        const std::vector<ScreenWatcher::State> states = watcher.Finish();
        const std::vector<Swap> swaps = Swaps();
        ioState.SetIterationTime((swaps.front().mWallMs - start) / 1e3);
        ioState.counters["first_swap_ms"] = swaps.front().mWallMs - start;
        // Where the wait goes: building the view, attaching it, drawing its first frame.
        ioState.counters["create_editor_ms"] = times.mCreatedMs - start;
        ioState.counters["attached_ms"] = times.mShownMs - start;
        double blankSwaps = 0.0;
        for (size_t i = 0; i < swaps.size() && swaps[i].mLook; ++i)
        {
            if (!swaps[i].mLook->mBlank)
                break;
            blankSwaps += 1.0;
        }
        ioState.counters["blank_swaps_first"] = blankSwaps;
        if (swaps.front().mLook)
            ioState.counters["first_swap_colours"] =
                static_cast<double>(swaps.front().mLook->mColours);
        double blankStates = 0.0;
        double shownMs = -1.0;
        for (const ScreenWatcher::State& state : states)
        {
            if (state.mLook.mBlank)
            {
                blankStates += 1.0;
                std::printf("  blank screen at %.0f ms: %06X\n", state.mAtMs - start,
                            static_cast<unsigned>(state.mLook.mDominant));
            }
            else if (shownMs < 0.0)
                shownMs = state.mAtMs - start;
        }
        ioState.counters["blank_screens_first"] = blankStates;
        ioState.counters["editor_on_screen_ms"] = shownMs;
        WriteFirstFrame();
        KvTest::ScreenConnection screen;
        if (screen.IsOpen())
            KvTest::WriteShot(screen.Capture(editor->getScreenBounds()), "editor-idle-shown.png");
        ReportMemory(ioState, "first_open");

        editor.reset();
        PumpIdle(500);
        ReportMemory(ioState, "first_closed");
        ClearSwaps();
        const double again = NowMs(CLOCK_MONOTONIC);
        ShowTimes reopenTimes;
        editor = ShowEditor(*rig.mInstance, &reopenTimes);
        if (editor == nullptr || !KvTest::PumpUntil([] { return SwapCount() >= 1; }))
        {
            ioState.SkipWithError("no frame on reopening");
            return;
        }
        ioState.counters["reopen_swap_ms"] = Swaps().front().mWallMs - again;
        ioState.counters["reopen_create_ms"] = reopenTimes.mCreatedMs - again;
        ioState.counters["reopen_attached_ms"] = reopenTimes.mShownMs - again;
        PumpIdle(500);
        ReportMemory(ioState, "reopen");
        editor.reset();
        PumpIdle(500);
        ReportMemory(ioState, "reopen_closed");
        ioState.counters["rss_before_first_open_mib"] = gResidentBeforeOpenMiB;
    }
}
BENCHMARK(BM_FirstOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Memory alone, the first open of the process included when it runs first (alone:
// --benchmark_filter=BM_EditorMemory): nothing of this program looks at frames or the screen, so
// what it reports is the plug-in's. The editor is open 2 s (its first frames drawn), 4 s the first
// time, closed 1 s, open again and closed again; the points are mem_open, mem_open_settled (2 s
// later), mem_closed, mem_reopen and mem_reopen_closed.
void BM_EditorMemory(benchmark::State& ioState)
{
    Rig& rig = TheRig();
    if (rig.mInstance == nullptr)
    {
        ioState.SkipWithError("the bundle did not load");
        return;
    }
    for (auto _ : ioState)
    {
        for (const char* point : {"mem_open", "mem_reopen"})
        {
            ClearSwaps();
            auto editor = ShowEditor(*rig.mInstance);
            if (editor == nullptr || !KvTest::PumpUntil([] { return SwapCount() > 0; }))
            {
                ioState.SkipWithError("no frame");
                return;
            }
            PumpIdle(2000);
            ReportMemory(ioState, point);
            if (point == std::string("mem_open"))
            {
                // The window system's repaint images (the editor's peer and the host's, a whole
                // window each) go 3 s after their last use: what an open editor keeps after that.
                PumpIdle(2000);
                ReportMemory(ioState, "mem_open_settled");
            }
            editor.reset();
            PumpIdle(1000);
            ReportMemory(ioState, point == std::string("mem_open") ? "mem_closed"
                                                                   : "mem_reopen_closed");
        }
    }
    ioState.counters["rss_before_first_open_mib"] = gResidentBeforeOpenMiB;
    ioState.counters["anon_before_first_open_mib"] = gAnonymousBeforeOpenMiB;
}
BENCHMARK(BM_EditorMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The least any OpenGL view of the editor's size costs this process here, with nothing of the
// editor: a window of that size and a context on a thread of its own (as the editor's render
// thread), drawing a textured quad through a shader program, the plug-in's instance loaded and
// its audio running as in BM_EditorMemory. The points follow BM_EditorMemory's first open
// (floor_open 4 s after the first frame, floor_closed 1 s after the context and window went;
// the connection stays open, as the toolkit's does). Run it alone
// (--benchmark_filter=BM_OpenGlFloor): the driver loads once per process, and what it maps
// stays.
class GlFloorView
{
public:
    GlFloorView(int inWidth, int inHeight) : mWidth(inWidth), mHeight(inHeight)
    {
        mThread = std::thread([this] { Run(); });
    }
    ~GlFloorView()
    {
        mClose = true;
        if (mThread.joinable())
            mThread.join();
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    GlFloorView(const GlFloorView&) = delete;
    GlFloorView& operator=(const GlFloorView&) = delete;

    // Until the first frame was swapped, or the view failed.
    bool WaitForFirstFrame() const
    {
        return KvTest::PumpUntil([this] { return mFrames.load() > 0 || mFailed.load(); }) &&
               !mFailed.load();
    }
    // The context and window go; the connection stays.
    void Close()
    {
        mClose = true;
        if (mThread.joinable())
            mThread.join();
    }

private:
    void Run()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay == nullptr || !Draw())
            mFailed = true;
    }

    bool Draw()
    {
        // The editor's pixel format: 8 bits a channel, 16 of depth, 1 of stencil, two buffers.
        const int attributes[] = {GLX_X_RENDERABLE,
                                  1,
                                  GLX_DRAWABLE_TYPE,
                                  GLX_WINDOW_BIT,
                                  GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,
                                  GLX_DOUBLEBUFFER,
                                  1,
                                  GLX_RED_SIZE,
                                  8,
                                  GLX_GREEN_SIZE,
                                  8,
                                  GLX_BLUE_SIZE,
                                  8,
                                  GLX_ALPHA_SIZE,
                                  8,
                                  GLX_DEPTH_SIZE,
                                  16,
                                  GLX_STENCIL_SIZE,
                                  1,
                                  0};
        int count = 0;
        GLXFBConfig* configs =
            glXChooseFBConfig(mDisplay, DefaultScreen(mDisplay), attributes, &count);
        if (configs == nullptr || count == 0)
            return false;
        const GLXFBConfig config = configs[0];
        XFree(configs);
        XVisualInfo* visual = glXGetVisualFromFBConfig(mDisplay, config);
        if (visual == nullptr)
            return false;
        const Window root = RootWindow(mDisplay, visual->screen);
        XSetWindowAttributes windowAttributes{};
        windowAttributes.colormap = XCreateColormap(mDisplay, root, visual->visual, AllocNone);
        windowAttributes.border_pixel = 0;
        const Window window =
            XCreateWindow(mDisplay, root, 0, 0, static_cast<unsigned>(mWidth),
                          static_cast<unsigned>(mHeight), 0, visual->depth, InputOutput,
                          visual->visual, CWBorderPixel | CWColormap, &windowAttributes);
        XFree(visual);
        XMapWindow(mDisplay, window);
        XSync(mDisplay, 0);
        GLXContext context = glXCreateNewContext(mDisplay, config, GLX_RGBA_TYPE, nullptr, 1);
        const bool drawn =
            context != nullptr && glXMakeCurrent(mDisplay, window, context) && DrawFrames(window);
        if (context != nullptr)
        {
            glXMakeCurrent(mDisplay, 0, nullptr);
            glXDestroyContext(mDisplay, context);
        }
        XDestroyWindow(mDisplay, window);
        XFreeColormap(mDisplay, windowAttributes.colormap);
        XSync(mDisplay, 0);
        return drawn;
    }

    // A few frames, then nothing until closed (the editor draws only what changed).
    bool DrawFrames(Window inWindow)
    {
        const char* vertexText = "attribute vec2 position;\n"
                                 "varying vec2 place;\n"
                                 "void main() { place = position * 0.5 + 0.5;\n"
                                 "  gl_Position = vec4(position, 0.0, 1.0); }\n";
        const char* fragmentText = "uniform sampler2D image;\n"
                                   "varying vec2 place;\n"
                                   "void main() { gl_FragColor = texture2D(image, place); }\n";
        const GLuint program = glCreateProgram();
        for (const auto& [kind, text] : {std::pair{GLenum{GL_VERTEX_SHADER}, vertexText},
                                         std::pair{GLenum{GL_FRAGMENT_SHADER}, fragmentText}})
        {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(program, 0, "position");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == 0)
            return false;
        std::vector<uint32_t> texels(256 * 256);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        const float quad[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
        glUseProgram(program);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glEnableVertexAttribArray(0);
        for (int frame = 0; frame < 10 && !mClose; ++frame)
        {
            glViewport(0, 0, mWidth, mHeight);
            glClearColor(0.1f, 0.12f, 0.14f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glXSwapBuffers(mDisplay, inWindow);
            ++mFrames;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        while (!mClose)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        glDeleteTextures(1, &texture);
        glDeleteProgram(program);
        return true;
    }

    const int mWidth;
    const int mHeight;
    ::Display* mDisplay = nullptr;
    std::thread mThread;
    std::atomic<bool> mClose{false};
    std::atomic<bool> mFailed{false};
    std::atomic<int> mFrames{0};
};

void BM_OpenGlFloor(benchmark::State& ioState)
{
    Rig& rig = TheRig();
    if (rig.mInstance == nullptr)
    {
        ioState.SkipWithError("the bundle did not load");
        return;
    }
    // The editor's default size.
    constexpr int kWidth = 1200;
    constexpr int kHeight = 768;
    for (auto _ : ioState)
    {
        GlFloorView view(kWidth, kHeight);
        if (!view.WaitForFirstFrame())
        {
            ioState.SkipWithError("no frame");
            return;
        }
        PumpIdle(4000);
        ReportMemory(ioState, "floor_open");
        view.Close();
        PumpIdle(1000);
        ReportMemory(ioState, "floor_closed");
    }
    ioState.counters["rss_before_first_open_mib"] = gResidentBeforeOpenMiB;
    ioState.counters["anon_before_first_open_mib"] = gAnonymousBeforeOpenMiB;
}
BENCHMARK(BM_OpenGlFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

// One phase of the open editor; inArgument: 0 idle, 1 a chord, 2 unmapped with the chord, 3
// covered by another window with the chord, 4 the host sweeping the cutoff every 20 ms.
void BM_OpenEditor(benchmark::State& ioState)
{
    Rig& rig = TheRig();
    if (rig.mInstance == nullptr)
    {
        ioState.SkipWithError("the bundle did not load");
        return;
    }
    const int phase = static_cast<int>(ioState.range(0));
    juce::AudioProcessorParameter* cutoff = nullptr;
    for (auto* param : rig.mInstance->getParameters())
        if (param->getName(64) == "Cutoff")
            cutoff = param;
    if (phase == 4 && cutoff == nullptr)
    {
        ioState.SkipWithError("no cutoff parameter");
        return;
    }
    rig.mAudio->Play(phase >= 1 && phase <= 3);
    auto editor = ShowEditor(*rig.mInstance);
    if (editor == nullptr || !KvTest::PumpUntil([] { return SwapCount() > 0; }))
    {
        ioState.SkipWithError("no frame");
        return;
    }
    PumpIdle(2000);
    ::Display* display = XOpenDisplay(nullptr);
    const auto window = static_cast<Window>(gEditorWindow.load());
    Window cover = 0;
    PhaseFigures figures;
    for (auto _ : ioState)
    {
        if (phase == 2)
        {
            XUnmapWindow(display, window);
            XSync(display, 0);
        }
        if (phase == 3)
        {
            XSetWindowAttributes attributes{};
            attributes.override_redirect = 1;
            attributes.background_pixel = 0x808080;
            cover = XCreateWindow(display, DefaultRootWindow(display), 0, 0,
                                  static_cast<unsigned>(editor->getWidth() + 10),
                                  static_cast<unsigned>(editor->getHeight() + 10), 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
            XMapRaised(display, cover);
            XSync(display, 0);
            PumpIdle(1500); // covered for more than a second before the figures count
        }
        figures = MeasurePhase(*rig.mAudio,
                               [&]
                               {
                                   if (phase != 4)
                                   {
                                       PumpIdle(kPhaseMs);
                                       return;
                                   }
                                   for (int step = 0; step < kPhaseMs / 20; ++step)
                                   {
                                       cutoff->setValueNotifyingHost(
                                           0.5f + 0.4f * std::sin(static_cast<float>(step) * 0.2f));
                                       PumpIdle(20);
                                   }
                               });
        // The editor draws again as soon as it shows again.
        ClearSwaps();
        if (phase == 2)
            XMapWindow(display, window);
        if (phase == 3)
            XDestroyWindow(display, cover);
        XSync(display, 0);
        if (phase == 2 || phase == 3)
        {
            const double shownAt = NowMs(CLOCK_MONOTONIC);
            KvTest::PumpUntil([] { return SwapCount() > 0; }, 10000);
            ioState.counters["redraw_after_shown_ms"] =
                SwapCount() > 0 ? Swaps().front().mWallMs - shownAt : -1.0;
        }
    }
    Report(ioState, figures);
    ReportMemory(ioState, "open");
    editor.reset();
    rig.mAudio->Play(false);
    PumpIdle(1000);
    ReportMemory(ioState, "closed");
    ioState.counters["rss_before_first_open_mib"] = gResidentBeforeOpenMiB;
    ioState.counters["anon_before_first_open_mib"] = gAnonymousBeforeOpenMiB;
    XCloseDisplay(display);
}
BENCHMARK(BM_OpenEditor)
    ->ArgName("phase")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The editor closed, the plug-in idle (inArgument 0) or playing the chord (1): its cost without
// the editor, which the open editor's phases compare with.
void BM_ClosedEditor(benchmark::State& ioState)
{
    Rig& rig = TheRig();
    if (rig.mInstance == nullptr)
    {
        ioState.SkipWithError("the bundle did not load");
        return;
    }
    rig.mAudio->Play(ioState.range(0) != 0);
    PhaseFigures figures;
    for (auto _ : ioState)
        figures = MeasurePhase(*rig.mAudio, [] { PumpIdle(kPhaseMs); });
    Report(ioState, figures);
    ReportMemory(ioState, "closed");
    rig.mAudio->Play(false);
}
BENCHMARK(BM_ClosedEditor)
    ->ArgName("chord")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace

int main(int inArgc, char** inArgv)
{
    if (!KvTest::kScreenAtomsMade)
    {
        std::fprintf(stderr, "no X display: run under Xvfb\n");
        return 1;
    }
    // The renderer of a machine without a GPU, on every machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // The plug-in's data root: a fresh folder, removed afterwards.
    std::filesystem::path dataRoot;
    if (std::getenv("TALVESK_PROGRAMDATA") == nullptr)
    {
        char pattern[] = "/tmp/kv-editor-idle-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
        {
            dataRoot = pattern;
            setenv("TALVESK_PROGRAMDATA", pattern, 1);
        }
    }
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&inArgc, inArgv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        Rig& rig = TheRig();
        rig.mAudio.reset();
        rig.mInstance.reset();
    }
    if (!dataRoot.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(dataRoot, error);
    }
    return 0;
}
