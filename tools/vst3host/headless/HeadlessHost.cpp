// A host that uses the plug-in as an export, a render server or a test runner does: it loads the
// bundle, initialises an instance, renders 8 s of notes and controller moves, saves and restores
// the state and loads a preset, with no editor. With --editor it then asks for the editor, lets
// it go, and opens it again in a window of its own until it draws ("editor refused" when the
// plug-in gives none).
//   kv_headless_host <bundle.vst3> <preset file> [--editor]
// At each step it prints "probe <step>" and waits for a line on its input, so that whoever runs
// it can look at the X server meanwhile (or stop it). Ends with 0 when every step succeeded.
#include "tools/kv-loudness/src/PresetRender.h"
#include "tools/vst3host/HostEditor.h"
#include "tools/vst3host/HostSession.h"

#include <pluginterfaces/gui/iplugview.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using namespace Talvesk;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int kHangGuardMs = 60000;

void Probe(const char* inStep)
{
    std::printf("probe %s\n", inStep);
    std::fflush(stdout);
    std::string answer;
    std::getline(std::cin, answer);
}

int Fail(const std::string& inWhat)
{
    std::printf("error %s\n", inWhat.c_str());
    std::fflush(stdout);
    return 2;
}

// Renders inSeconds, the first block carrying inMidi; the peak of what was rendered.
float Render(Vst3Host::CHostSession& ioSession, double inSeconds,
             const std::vector<std::vector<uint8_t>>& inMidi, bool& outFailed)
{
    std::vector<float> left(kBlock), right(kBlock);
    float peak = 0.0f;
    for (const auto& message : inMidi)
        ioSession.QueueMidi(0, message[0], message[1], message[2]);
    const auto blocks = static_cast<int64_t>(std::ceil(inSeconds * kRate / kBlock));
    for (int64_t i = 0; i < blocks; ++i)
    {
        if (!ioSession.Process(kBlock, left.data(), right.data()))
        {
            outFailed = true;
            return 0.0f;
        }
        for (int32_t s = 0; s < kBlock; ++s)
            peak = std::max({peak, std::abs(left[s]), std::abs(right[s])});
    }
    return peak;
}

double Db(float inPeak)
{
    return 20.0 * std::log10(static_cast<double>(std::max(inPeak, 1e-9f)));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: kv_headless_host <bundle.vst3> <preset file> [--editor]\n");
        return 2;
    }
    const std::string bundlePath = argv[1];
    const std::string presetPath = argv[2];
    const bool withEditor = argc > 3 && std::strcmp(argv[3], "--editor") == 0;

    std::string error;
    auto bundle = PresetMeasure::Bundle::Load(bundlePath, error);
    if (!bundle)
        return Fail(error);
    Probe("loaded");
    auto session = bundle->NewSession(kRate, kBlock, error);
    if (!session)
        return Fail(error);
    Probe("initialized");

    bool failed = false;
    const float first =
        Render(*session, 4.0, {{0x90, 48, 100}, {0x90, 55, 100}, {0x90, 60, 100}}, failed);
    Probe("mid-render");
    const float second = Render(*session, 4.0, {{0xB0, 1, 96}, {0xE0, 0, 80}}, failed);
    if (failed)
        return Fail("process failed");
    std::printf("audio 8 s: peak %.1f dBFS, after the middle %.1f dBFS\n", Db(first), Db(second));
    Probe("rendered");

    std::string state;
    if (!session->GetState(state, error) || !session->SetState(state, error))
        return Fail("state: " + error);
    std::printf("state %zu bytes restored\n", state.size());
    Probe("state");

    const std::string preset = PresetMeasure::ReadBytes(presetPath);
    if (preset.empty() ||
        !PresetMeasure::ApplyPreset(*session, bundle->HostIds(), preset,
                                    std::chrono::milliseconds(kHangGuardMs), error))
        return Fail("preset: " + error);
    const float played = Render(*session, 1.0, {{0x90, 64, 110}}, failed);
    if (failed)
        return Fail("process failed after the preset");
    std::printf("preset played: peak %.1f dBFS\n", Db(played));
    Probe("preset");

    if (withEditor)
    {
        const char* display = std::getenv("DISPLAY");
        const bool given = display != nullptr && *display != '\0';
        // The host's own connections (its window, its error handler) are its business: made and
        // let go before the editor is asked for.
        if (given && !Vst3Host::CHostWindow::PrepareServer())
            return Fail("no X server");
        Probe("before-editor");
        Steinberg::IPlugView* view =
            session->Controller()->createView(Steinberg::Vst::ViewType::kEditor);
        if (view == nullptr)
        {
            std::printf("editor refused\n");
            Probe("editor-refused");
        }
        else
        {
            Probe("view-created");
            view->release();
            auto editor = Vst3Host::CHostEditor::Open(*session->Controller(), true, 0, 0, error);
            if (!editor)
                return Fail("editor: " + error);
            Vst3Host::CHostWindow& window = editor->Window();
            if (!editor->ServeUntil([&]
                                    { return window.Capture(400, 200).LuminanceDeviation() > 1.0; },
                                    kHangGuardMs))
                return Fail("the editor never drew");
            std::printf("editor drawn\n");
        }
    }
    session->Stop();
    session.reset();
    bundle.reset();
    std::printf("done\n");
    return 0;
}
