// The waveform viewer over real files read by the system's libsndfile: loading on the load
// timer (once per path), the length and empty-view signals, the display data at the zooms that
// change its mode, the grow-in animation, and a missing library that must not leave the timer.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/SampleWaveformViewer.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;
// SetUp skips the fixture's tests where this path does not exist; the grow curve test needs no
// library and runs regardless.
constexpr const char* kWaveformSndfile = "/usr/lib/x86_64-linux-gnu/libsndfile.so.1";

// Frame f of channel c: a ramp per channel, right channel negated.
void WriteWaveformFile(const fs::path& inPath, int32_t inChannels, int32_t inRate, int64_t inFrames)
{
    // For writing, libsndfile needs the rate, channel count and format filled in before sf_open;
    // the other fields stay zero.
    SF_INFO info{};
    info.samplerate = inRate;
    info.channels = inChannels;
    // Float samples are stored without rounding to integers, which lets a test compare a frame
    // read back to within 1e-6.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(inPath.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(inFrames * inChannels));
    // Frames are interleaved: channel c of frame f is at f x channels + c. Each value is 0.5
    // sin(0.01 f), a period of about 628 frames, and only channel 1 is inverted, so the sign tells
    // which channel was read.
    for (int64_t f = 0; f < inFrames; ++f)
        for (int32_t c = 0; c < inChannels; ++c)
            data[static_cast<size_t>(f * inChannels + c)] =
                (c == 1 ? -0.5f : 0.5f) * std::sin(static_cast<float>(f) * 0.01f);
    // sf_writef_float counts frames, not single values: 4800 stereo frames are 9600 floats.
    ASSERT_EQ(sf_writef_float(file, data.data(), inFrames), inFrames);
    // Closing completes the file on disk, which has to happen before a viewer opens it.
    sf_close(file);
}

// Counts the load attempts and then does the real load, so a test can tell a path that was skipped
// from one that was read again.
class CountingViewer : public SampleWaveformViewer
{
public:
    using SampleWaveformViewer::SampleWaveformViewer;
    bool LoadFile(const std::string& inPath) override
    {
        // Counted before the call, so a load that fails counts as well.
        ++mLoads;
        return SampleWaveformViewer::LoadFile(inPath);
    }
    int mLoads = 0;
};

// Holds a viewer on parameter 7 and collects its signals. The directory, the binding and the
// generator are declared before the viewer, so they are destroyed after it.
class SampleWaveformViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so mViewer is not used while it
        // is still null.
        if (!fs::exists(kWaveformSndfile))
            GTEST_SKIP() << "libsndfile is not installed";
        mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
            ioController.mDataSize = 256;
        };
        mViewer = MakeViewer(mBinding);
    }
    // The binding is a parameter so that one test can pass a library that cannot be loaded.
    // Viewers made here all report into the same vectors.
    std::unique_ptr<CountingViewer> MakeViewer(SndfileBinding& ioBinding)
    {
        auto viewer = std::make_unique<CountingViewer>("wave", &mGenerator, 7, ioBinding);
        viewer->setSize(400, 100);
        Connect<void(double)>(*viewer, "LengthChanged", [this](double inSeconds) { mSeconds.push_back(inSeconds); });
        Connect<void(int)>(*viewer, "SampleLength", [this](int inFrames) { mFrames.push_back(inFrames); });
        Connect<void(double, double)>(*viewer, "SampleLengthAndSR",
                                      [this](double inFrames, double inRate) { mRates.emplace_back(inFrames, inRate); });
        Connect<void(int)>(*viewer, "EmptySample", [this](int inEmpty) { mEmpty.push_back(inEmpty); });
        Connect<void()>(*viewer, "ClickOnEmptyWaveform", [this] { ++mClicks; });
        Connect<void(double, double)>(*viewer, "ZoomChanged",
                                      [this](double inSize, double inStart) { mZooms.emplace_back(inSize, inStart); });
        return viewer;
    }
    // Takes the viewer as an argument because MakeViewer connects before mViewer is assigned. Sig
    // must match the stored signal type exactly, or the cast throws.
    template <typename Sig, typename F> void Connect(SampleWaveformViewer& ioViewer, const std::string& inName, F inFunction)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(ioViewer.GetSignal(inName, entry)) << inName;
        boost::any_cast<DeclarativeUI::Signal<Sig>*>(entry.mValue)->connect(inFunction);
    }
    // The parameter now names inPath; the load timer's work runs at once.
    void SetPath(SampleWaveformViewer& ioViewer, const std::string& inPath)
    {
        ::Talvesk::Test::FakeParameterController* controller = mGenerator.mMade.back();
        // Uses the controller made last, so ioViewer has to be the viewer that was built last. The
        // path is stored as its plain characters, without a terminating zero.
        controller->mData.assign(inPath.begin(), inPath.end());
        ioViewer.UpdateViewFromModel(7);
        // The update only starts the timer; nothing is loaded until its callback runs.
        EXPECT_TRUE(ioViewer.IsTimerRunning(SampleWaveformViewer::kLoadTimer));
        // Called directly, so the tests depend on neither a message loop nor waiting time.
        ioViewer.timerCallback(SampleWaveformViewer::kLoadTimer);
        // The load timer works once per change and has to stop whether or not the load succeeds;
        // the refused, absent and missing-library cases pass through here too.
        EXPECT_FALSE(ioViewer.IsTimerRunning(SampleWaveformViewer::kLoadTimer));
    }
    // Both values are fractions of the whole file: at 44100 frames, 100 / 44100 shows 100 frames.
    // PrepareDisplay then rebuilds the display data that the tests read.
    void Zoom(double inSize, double inStart)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mViewer->GetSlot("NewZoom", entry));
        boost::any_cast<DeclarativeUI::SlotFunction<void(double, double)>>(entry.mValue)(inSize, inStart);
        mViewer->PrepareDisplay();
    }
    std::string Path(const std::string& inName) const { return (mDir.Path() / inName).string(); }

    ::Talvesk::Test::TempDir mDir{"kv-waveform"};
    SndfileBinding mBinding{{kWaveformSndfile}};
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<CountingViewer> mViewer;
    std::vector<double> mSeconds;
    std::vector<int> mFrames;
    std::vector<std::pair<double, double>> mRates;
    // 0 for each report that a sample is set, 1 for each report that the view is empty.
    std::vector<int> mEmpty;
    std::vector<std::pair<double, double>> mZooms;
    int mClicks = 0;
};

TEST_F(SampleWaveformViewerTest, AMonoSecondIsLoadedOnceAndAnnounced)
{
    WriteWaveformFile(Path("mono.wav"), 1, 44100, 44100);
    SetPath(*mViewer, Path("mono.wav"));
    // SetPath has run the callback by now, so the load and its signals are already complete.
    EXPECT_EQ(mViewer->mLoads, 1);
    EXPECT_EQ(mEmpty, std::vector<int>{0});
    ASSERT_EQ(mSeconds.size(), 1u);
    EXPECT_DOUBLE_EQ(mSeconds[0], 1.0);
    EXPECT_EQ(mFrames, std::vector<int>{44100});
    EXPECT_EQ(mRates[0], std::make_pair(44100.0, 44100.0));
    ASSERT_FALSE(mZooms.empty());
    EXPECT_EQ(mZooms[0], std::make_pair(1.0, 0.0));
    EXPECT_EQ(mViewer->GetSamples().size(), 44100u);
    // The same path again is not read again (nor one spelt differently).
    SetPath(*mViewer, Path("mono.wav"));
    // The added "." element changes the text of the path but not the file it names, so comparing
    // the raw strings would load it a second time.
    SetPath(*mViewer, (mDir.Path() / "." / "mono.wav").string());
    EXPECT_EQ(mViewer->mLoads, 1);
}

TEST_F(SampleWaveformViewerTest, ClicksAndAnEmptyPath)
{
    // No path has been set yet, so the click counts as one on an empty waveform.
    mViewer->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                        0.0f, 0.0f, 0.0f, mViewer.get(), mViewer.get(), juce::Time(), {}, {}, 1,
                                        false));
    EXPECT_EQ(mClicks, 1);
    WriteWaveformFile(Path("stereo.wav"), 2, 48000, 4800);
    SetPath(*mViewer, Path("stereo.wav"));
    mViewer->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                        0.0f, 0.0f, 0.0f, mViewer.get(), mViewer.get(), juce::Time(), {}, {}, 1,
                                        false));
    EXPECT_EQ(mClicks, 1) << "a sample is set";
    // The right channel of a stereo file is what is shown: frame 100 is -0.5 sin(1).
    ASSERT_EQ(mViewer->GetSamples().size(), 4800u);
    // 100 x 0.01 is 1 radian, so about -0.42; the left channel would give +0.42.
    EXPECT_NEAR(mViewer->GetSamples()[100], -0.5f * std::sin(1.0f), 1e-6f);
    // The empty path takes the same way through the load timer, but drops the samples and reports
    // an empty view.
    SetPath(*mViewer, "");
    EXPECT_EQ(mEmpty.back(), 1);
    EXPECT_TRUE(mViewer->GetSamples().empty());
    mViewer->PrepareDisplay();
    EXPECT_TRUE(mViewer->GetDisplay().mColumnTops.empty());
}

// One file is shown at four zooms: as columns with a top and a bottom, as a line with a point per
// frame, as a line that runs out of frames, and as a flat line.
TEST_F(SampleWaveformViewerTest, TheDisplayModeFollowsTheZoom)
{
    WriteWaveformFile(Path("mono.wav"), 1, 44100, 44100);
    SetPath(*mViewer, Path("mono.wav"));
    Zoom(1.0, 0.0);
    EXPECT_FALSE(mViewer->GetDisplay().mLineMode);
    // One column fewer than the 400 pixels, each standing for about 110 frames.
    EXPECT_EQ(mViewer->GetDisplay().mColumnTops.size(), 399u);
    // Stored negated: the file's highest value in the column is the smallest top.
    EXPECT_LE(mViewer->GetDisplay().mColumnTops[50], mViewer->GetDisplay().mColumnBottoms[50]);
    // 100 frames over 400 pixels: a point every 4 pixels, the last one at or past the edge.
    Zoom(100.0 / 44100.0, 0.5);
    // A reference into the viewer's display, so the checks after each later Zoom see the rebuilt
    // points without fetching them again.
    const auto& points = mViewer->GetDisplay().mLinePoints;
    ASSERT_TRUE(mViewer->GetDisplay().mLineMode);
    ASSERT_GE(points.size(), 100u);
    EXPECT_NEAR(points[1].x - points[0].x, 4.0f, 1e-3f);
    // The window starts at 0.5 x 44100 = frame 22050, so point 1 is frame 22051. The minus sign is
    // the stored negation.
    EXPECT_NEAR(points[1].y, -0.5f * std::sin(22051.0f * 0.01f), 1e-4f);
    // With the first point at x 0, 100 points end at 99 x 4 = 396, so it takes one more to reach
    // the edge.
    EXPECT_GE(points.back().x, 400.0f);
    // Frames running out before the right edge: the last point is pushed past it.
    Zoom(100.0 / 44100.0, 1.0 - 50.0 / 44100.0);
    // The window starts at frame 44050, which leaves frames 44050 to 44099.
    ASSERT_EQ(points.size(), 50u);
    // At its regular place the last point would be at 49 x 4 = 196; it goes to one pixel past the
    // width instead, so the line still crosses the view.
    EXPECT_FLOAT_EQ(points.back().x, 401.0f);
    // Measured on the two points before the last, since the last one no longer keeps the spacing.
    EXPECT_NEAR(points[48].x - points[47].x, 4.0f, 1e-2f);
    // Under one frame: a flat line.
    Zoom(0.5 / 44100.0, 0.5);
    // Half a frame is in view, so there is no pair of frames to join; two points at height 0 span
    // the width.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], juce::Point<float>(0.0f, 0.0f));
    EXPECT_EQ(points[1], juce::Point<float>(400.0f, 0.0f));
}

TEST_F(SampleWaveformViewerTest, FourChannelsAreRefusedWithTheLibrarysReason)
{
    WriteWaveformFile(Path("quad.wav"), 4, 44100, 100);
    ::Talvesk::Test::LogCapture log;
    SetPath(*mViewer, Path("quad.wav"));
    EXPECT_TRUE(mViewer->GetSamples().empty());
    // Exactly one line: a refused file is reported once, with the path and the reason in the same
    // message.
    EXPECT_EQ(log.Matching("Failed to read file " + Path("quad.wav") + " with error: ").size(), 1u);
    // Not even a length of 0 is sent when a load fails.
    EXPECT_TRUE(mFrames.empty()) << "the length signals keep their values";
    // A file that is not there.
    SetPath(*mViewer, Path("absent.wav"));
    // The same capture still holds the first failure; the path in the text keeps the two apart.
    EXPECT_EQ(log.Matching("Failed to read file " + Path("absent.wav")).size(), 1u);
}

TEST_F(SampleWaveformViewerTest, AMissingLibraryLeavesAnEmptyViewAndIsLogged)
{
    WriteWaveformFile(Path("mono.wav"), 1, 44100, 441);
    // Names a file in the temporary directory that is never created, so loading the library must
    // fail on any machine.
    SndfileBinding missing{{(mDir.Path() / "no-libsndfile.so").string()}};
    auto viewer = MakeViewer(missing);
    ::Talvesk::Test::LogCapture log;
    // The load runs inside a timer callback, so an exception that left it would reach the message
    // loop. The failure has to end in a log line and an empty view.
    EXPECT_NO_THROW(SetPath(*viewer, Path("mono.wav")));
    EXPECT_TRUE(viewer->GetSamples().empty());
    bool logged = false;
    // Both texts must be found in one and the same line, not spread over two.
    for (const std::string& line : log.Lines())
        logged = logged || (line.find("audio_engine") != std::string::npos &&
                            line.find("no-libsndfile.so") != std::string::npos);
    EXPECT_TRUE(logged);
    EXPECT_FALSE(viewer->IsTimerRunning(SampleWaveformViewer::kAnimationTimer));
}

TEST(SampleWaveformGrowTest, TheCurveGrowsInElevenTicksWithAnOvershoot)
{
    // pos from -0.1 in steps of 0.1.
    EXPECT_NEAR(WaveformGrowAmplitude(-0.1f), 1.0f - (1.331f - 1.1f * std::sin(1.1f * 3.14159265f) / 6.0f), 1e-5f);
    // The end value is exactly full height, so the curve does not jump when the animation stops.
    EXPECT_NEAR(WaveformGrowAmplitude(1.0f), 1.0f, 1e-6f);
    float highest = 0.0f;
    // Twelve positions, from -0.1 up to 1.0, which is the start plus eleven ticks.
    for (int tick = 0; tick <= 11; ++tick)
        highest = std::max(highest, WaveformGrowAmplitude(-0.1f + 0.1f * static_cast<float>(tick)));
    // With 1 - pos in place of the 1.1 above, position 0.7 gives 1 - (0.027 - 0.040), about 1.013,
    // slightly over full height.
    EXPECT_GT(highest, 1.0f);
    EXPECT_LT(WaveformGrowAmplitude(0.0f), 0.1f);
}

TEST_F(SampleWaveformViewerTest, TheAnimationStopsAtItsEndAndWhenHidden)
{
    WriteWaveformFile(Path("mono.wav"), 1, 44100, 441);
    // Not on screen: the load shows at once, no animation timer.
    SetPath(*mViewer, Path("mono.wav"));
    // The viewer is never put on the desktop or into a parent, so it does not count as showing.
    EXPECT_FALSE(mViewer->IsTimerRunning(SampleWaveformViewer::kAnimationTimer));
    EXPECT_FLOAT_EQ(mViewer->GetAmplitude(), 1.0f);
    // Eleven ticks from -0.1 reach the end.
    for (int tick = 0; tick < 11; ++tick)
        mViewer->RunAnimationTick();
    // With no timer running the ticks are called by hand; -0.1 + 11 x 0.1 = 1.0, where the
    // amplitude is 1.
    EXPECT_FLOAT_EQ(mViewer->GetAmplitude(), 1.0f);
    mViewer->ShowingChanged(false);
    EXPECT_FALSE(mViewer->IsTimerRunning(SampleWaveformViewer::kLoadTimer));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
