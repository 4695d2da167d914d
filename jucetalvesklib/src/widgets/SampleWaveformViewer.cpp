/*
 * Shows one sample file as a waveform that follows a path parameter. A parameter change only
 * stores the path and starts a one-shot load timer; when that fires, the file is read into memory,
 * the lengths and zoom are signalled and the grow-in animation starts. Zooming, resizing and
 * loading mark the display data dirty, and the next render rebuilds it from the samples held
 * before drawing. Requested and loaded path are kept apart, so comparing them tells whether a load
 * is still due, for instance after the view was hidden.
 */
#include "jucetalvesklib/src/widgets/SampleWaveformViewer.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/ParamDataText.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// A frame of 0.5 becomes -0.5 and one of 1.7 becomes -1, so overloaded samples cannot draw beyond
// the height given to full scale.
float NegatedClamped(float inValue)
{
    return std::clamp(-inValue, -1.0f, 1.0f);
}

// Compares the text only and does not touch the disk: "a/./b.wav" equals "a/b.wav", but a link and
// its target count as different. Two empty paths are equal, so an empty request with nothing
// loaded starts no load.
bool SamePath(const std::string& inA, const std::string& inB)
{
    return std::filesystem::path(inA).lexically_normal() == std::filesystem::path(inB).lexically_normal();
}
} // namespace

void ComputeWaveformDisplay(const std::vector<float>& inSamples, double inLength, int32_t inWidth,
                            double inZoomStart, double inZoomEnd, WaveformDisplayData& outData)
{
    outData.mLinePoints.clear();
    outData.mColumnBottoms.clear();
    outData.mColumnTops.clear();
    if (inWidth < 0 || inSamples.empty())
        return;
    // Never index past the frames held, whatever length was announced.
    const double length = std::min(inLength, static_cast<double>(inSamples.size()));
    // The zoom bounds are fractions of the length. With 1000 frames and a window of 0.5 to 0.75,
    // first is 500 and visible is 250.
    const double first = inZoomStart * length;
    const double visible = (inZoomEnd - inZoomStart) * length;
    const auto width = static_cast<double>(inWidth);
    if (visible > width)
    {
        outData.mLineMode = false;
        // A width of 0 would ask for -1 columns, which as size_t is a huge allocation, and would
        // divide by zero below.
        if (inWidth < 2)
            return;
        outData.mColumnBottoms.assign(static_cast<size_t>(inWidth - 1), 0.0f);
        outData.mColumnTops.assign(static_cast<size_t>(inWidth - 1), 0.0f);
        const double per = visible / width;
        const auto last = static_cast<int64_t>(length) - 1;
        for (int32_t u = 0; u < inWidth - 1; ++u)
        {
            // Each column starts one frame early so that it overlaps its left neighbour and the
            // strokes join. With 1000 frames over 100 pixels, per is 10 and column 5 covers frames
            // 49 to 59, stop being exclusive. Column 0 would start at -1 and is held to 0.
            const int64_t stop = std::min<int64_t>(last, static_cast<int64_t>((u + 1) * per + first));
            const int64_t start =
                std::min<int64_t>(last, std::max<int64_t>(static_cast<int64_t>(u * per + first - 1.0), 0));
            // A window lying before the first frame gives a negative stop. The columns from here
            // on keep the 0 they were assigned, which draws on the centre line.
            if (stop < start)
                break;
            // Starting from the frame at start gives the column a value even when stop equals
            // start and the loop does not run.
            float lowest = inSamples[static_cast<size_t>(start)];
            float highest = lowest;
            for (int64_t k = start + 1; k < stop; ++k)
            {
                lowest = std::min(lowest, inSamples[static_cast<size_t>(k)]);
                highest = std::max(highest, inSamples[static_cast<size_t>(k)]);
            }
            outData.mColumnBottoms[static_cast<size_t>(u)] = NegatedClamped(lowest);
            outData.mColumnTops[static_cast<size_t>(u)] = NegatedClamped(highest);
        }
        return;
    }
    outData.mLineMode = true;
    // Written as a negation so that a NaN window also ends here, along with empty and reversed
    // ones, instead of reaching the division below.
    if (!(visible > 1.0))
    {
        outData.mLinePoints = {{0.0f, 0.0f}, {static_cast<float>(inWidth), 0.0f}};
        return;
    }
    const double px = width / visible;
    // The fractional part of visible shifts the points left by less than one frame: 4.5 visible
    // frames give -0.5, so the first point lies half a frame left of the view.
    const double offset = std::floor(visible) - visible;
    const auto k0 = static_cast<int64_t>(first);
    const auto frames = static_cast<int64_t>(length);
    // Runs until the previous point has reached the right edge, so the last segment crosses it.
    // With 4 visible frames over 100 pixels, px is 25 and the points fall at 0, 25, 50, 75 and
    // 100, provided a fifth frame exists.
    for (int64_t n = 0; (static_cast<double>(n) - 1.0 + offset) * px < width && k0 + n < frames; ++n)
        outData.mLinePoints.emplace_back(static_cast<float>((offset + static_cast<double>(n)) * px),
                                         NegatedClamped(inSamples[static_cast<size_t>(k0 + n)]));
    // When the sample ends inside the view, its last point is moved past the edge so the line
    // spans the full width. In a 4-frame sample over 100 pixels it moves from 75 to 101.
    if (!outData.mLinePoints.empty() && outData.mLinePoints.back().x < static_cast<float>(inWidth))
        outData.mLinePoints.back().x = static_cast<float>(inWidth + 1);
}

// Reaches 1 exactly at position 1 and 0 at position 0, rising fast: 0.5 already gives about 0.96.
// Before 0 it is negative, about -0.39 at -0.1, so the waveform is briefly drawn upside down.
float WaveformGrowAmplitude(float inPos)
{
    const float c = 1.0f - inPos;
    return 1.0f - (c * c * c - c * std::sin(c * juce::MathConstants<float>::pi) / 6.0f);
}

SampleWaveformViewer::SampleWaveformViewer(const std::string& inName,
                                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                           int32_t inParamId, SndfileBinding& inBinding)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), mFile(inBinding)
{
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndSR);
    RegisterSignal("EmptySample", &mEmptySample);
    RegisterSignal("ClickOnEmptyWaveform", &mClickOnEmptyWaveform);
    // The arguments are size then start, the same order ZoomChanged sends: (0.25, 0.5) shows the
    // window from 0.5 to 0.75.
    RegisterSlot<void(double, double)>("NewZoom", [this](double inSize, double inStart) {
        mZoomStart = inStart;
        mZoomEnd = inStart + inSize;
        mDisplayDirty = true;
    });
}

SampleWaveformViewer::~SampleWaveformViewer()
{
    // Stopped here, while the members the callback uses still exist; the timer base is destroyed
    // only after them.
    stopTimer(kLoadTimer);
    stopTimer(kAnimationTimer);
}

std::unique_ptr<DeclarativeUI::SmartComponent> SampleWaveformViewer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    auto viewer = std::make_unique<SampleWaveformViewer>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId);
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    viewer->SetColours(GetColourAttribute("curve-color", &ioRequest.mNode, style, juce::Colour(0u), shared),
                       GetColourAttribute("glow-color", &ioRequest.mNode, style, juce::Colour(0u), shared));
    return viewer;
}

void SampleWaveformViewer::SetColours(juce::Colour inCurve, juce::Colour inGlow)
{
    mCurveColour = inCurve;
    mGlowColour = inGlow;
}

void SampleWaveformViewer::mouseDown(const juce::MouseEvent&)
{
    if (mRequestedPath.empty())
        mClickOnEmptyWaveform();
}

void SampleWaveformViewer::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    // Repeats the lengths for whatever is connected by now; they are zeros until a file has been
    // read.
    EmitLengths();
}

void SampleWaveformViewer::UpdateViewFromModel(int32_t inParamId)
{
    mRequestedPath = ParamDataText(&GetParamController(inParamId));
    // Sent at once, before the load, so it tells whether a path is set and not whether the file
    // can be read.
    mEmptySample(mRequestedPath.empty() ? 1 : 0);
    // The toolkit runs it at its shortest period.
    if (!isTimerRunning(kLoadTimer))
        startTimer(kLoadTimer, 1);
}

void SampleWaveformViewer::timerCallback(int inTimerId)
{
    // Nothing may leave a timer callback: the host would go with it.
    try
    {
        if (inTimerId == kLoadTimer)
            RunLoadTimer();
        else if (inTimerId == kAnimationTimer)
            RunAnimationTick();
    }
    catch (const std::exception& e)
    {
        TLOG("audio_engine", eLogError, "[SampleWaveformViewer] " << mRequestedPath << ": " << e.what());
        ClearLoad();
    }
    catch (...)
    {
        TLOG("audio_engine", eLogError, "[SampleWaveformViewer] " << mRequestedPath << ": unknown error");
        ClearLoad();
    }
}

// Leaves the loaded path as it is, so the path that failed still counts as loaded and is not tried
// again until another one is requested.
void SampleWaveformViewer::ClearLoad()
{
    mSamples.clear();
    mDisplayDirty = true;
    mAnimationPos = 1.0f;
    mAmplitude = 1.0f;
    stopTimer(kAnimationTimer);
    TriggerOpenGLRepaint();
}

void SampleWaveformViewer::RunLoadTimer()
{
    // Makes the timer one-shot. Changes that arrive before it fires share this single run, which
    // loads the latest path only.
    stopTimer(kLoadTimer);
    if (SamePath(mRequestedPath, mLoadedPath))
        return;
    mDisplayDirty = true;
    mLoadedPath = mRequestedPath;
    // The library's absence throws: the load counts as done, so the same path is not retried
    // every tick; the caller clears the view.
    if (!LoadFile(mLoadedPath))
    {
        TriggerOpenGLRepaint();
        return;
    }
    mZoomSignalPending = true;
    // One step before 0, so the eleventh tick ends the animation, after about 363 ms at 33 ms
    // each. If the animation timer is already running from an earlier load, it simply goes on from
    // this new position.
    mAnimationPos = -0.1f;
    mAmplitude = WaveformGrowAmplitude(mAnimationPos);
    if (!isTimerRunning(kAnimationTimer) && isShowing())
        startTimer(kAnimationTimer, kAnimationIntervalMs);
    else if (!isShowing())
    {
        mAnimationPos = 1.0f;
        mAmplitude = 1.0f;
    }
    TriggerOpenGLRepaint();
}

void SampleWaveformViewer::RunAnimationTick()
{
    mAnimationPos += 0.1f;
    mAmplitude = WaveformGrowAmplitude(mAnimationPos);
    // Ten tenths do not add up to exactly 1 in floats.
    if (mAnimationPos >= 1.0f - 1e-4f)
    {
        mAnimationPos = 1.0f;
        mAmplitude = 1.0f;
        stopTimer(kAnimationTimer);
    }
    TriggerOpenGLRepaint();
}

void SampleWaveformViewer::StopTimers()
{
    stopTimer(kAnimationTimer);
    mAnimationPos = 1.0f;
    mAmplitude = 1.0f;
    // A load stopped here is not lost: the requested and loaded paths still differ, and
    // ShowingChanged restarts the timer on that difference.
    stopTimer(kLoadTimer);
}

void SampleWaveformViewer::ShowingChanged(bool inShowing)
{
    SmartComponent::ShowingChanged(inShowing);
    if (!inShowing)
        StopTimers();
    else if (!SamePath(mRequestedPath, mLoadedPath) && !isTimerRunning(kLoadTimer))
        startTimer(kLoadTimer, 1);
}

void SampleWaveformViewer::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
        StopTimers();
}

bool SampleWaveformViewer::OpenFile(const std::string& inPath, SndfileWrapper& ioFile)
{
    return ioFile.Open(inPath);
}

// The other channel goes into a local vector and is dropped. An incomplete read returns 0 rather
// than a negative count, so the caller carries on with a length of 0.
int64_t SampleWaveformViewer::ReadFrames(const std::string&, SndfileWrapper& ioFile, std::vector<float>& outSamples)
{
    // One channel is shown: the right one of a stereo file.
    std::vector<float> left;
    const bool stereo = ioFile.GetInfo().channels == 2;
    const bool complete = stereo ? ioFile.ReadAllFrames(left, outSamples, 0) : ioFile.ReadAllFrames(outSamples, left, 0);
    return complete ? static_cast<int64_t>(outSamples.size()) : 0;
}

bool SampleWaveformViewer::LoadFile(const std::string& inPath)
{
    if (inPath.empty())
    {
        mSamples.clear();
        mRequestedPath.clear();
        return false;
    }
    // A file with more than two channels takes the same failure branch as one that does not open.
    if (!mRequestedPath.empty() && OpenFile(inPath, mFile) && mFile.IsOpen() && mFile.GetInfo().channels <= 2)
    {
        const int64_t frames = ReadFrames(inPath, mFile, mSamples);
        // The negative count is for overrides to report failure; the ReadFrames above never
        // returns one. Clearing the requested path makes a click count as one on an empty
        // waveform.
        if (frames < 0)
        {
            mSamples.clear();
            mRequestedPath.clear();
            return false;
        }
        mLength = static_cast<double>(frames);
        mSampleRate = static_cast<double>(mFile.GetInfo().samplerate);
        mFile.Close();
        mZoomStart = 0.0;
        mZoomEnd = 1.0;
        mZoomSignalPending = true;
        mDisplayDirty = true;
        // Size 1 from start 0 is the whole sample. Length and rate are set before this and
        // EmitLengths, so listeners see the values of the new file.
        mZoomChanged(1.0, 0.0);
        EmitLengths();
        return true;
    }
    TLOG("internal", eLogError, "Failed to read file " << inPath << " with error: " << mFile.GetLastErrorText());
    mSamples.clear();
    return false;
}

void SampleWaveformViewer::EmitLengths()
{
    // The length goes out in seconds: 88200 frames at 44100 give 2. The rate is 0 until a file is
    // read, hence the guard. The frame count below is capped because converting a larger double to
    // int is undefined.
    mLengthChanged(mSampleRate == 0.0 ? 0.0 : mLength / mSampleRate);
    mSampleLength(static_cast<int>(std::min(mLength, static_cast<double>(INT32_MAX))));
    mSampleLengthAndSR(mLength, mSampleRate);
}

void SampleWaveformViewer::ComputeDisplay()
{
    mDisplayDirty = false;
    ComputeWaveformDisplay(mSamples, mLength, getWidth(), mZoomStart, mZoomEnd, mDisplay);
}

void SampleWaveformViewer::PrepareDisplay()
{
    // Only the list of the current mode counts, as the other one is empty by design. With no
    // samples this stays true and every render recomputes, which is cheap because the computation
    // returns at once.
    const bool missing = mDisplay.mLineMode ? mDisplay.mLinePoints.empty() : mDisplay.mColumnTops.empty();
    if (mDisplayDirty || missing)
        ComputeDisplay();
}

void SampleWaveformViewer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The columns depend on the width, so a new layout makes the old ones useless.
    mDisplayDirty = true;
    ComputeDisplay();
}

void SampleWaveformViewer::RenderOpenGL()
{
    using namespace juce::gl;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with y growing downwards, which is why the display values are stored
    // negated.
    glOrtho(0.0, static_cast<double>(w) - 1.0, static_cast<double>(h), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    PrepareDisplay();
    const RenderContext* context = GetRenderContext();
    const float s = 2.0f * (context != nullptr ? context->mLargestDisplayScale : 1.0f);
    const float centre = h / 2.0f;
    // Full scale reaches 40% of the height on either side of the centre: at a height of 100 the
    // curve stays between 10 and 90, and the glow adds 5 pixels. Both scale with the animation's
    // amplitude.
    const float a = h * mAmplitude * 0.4f;
    const float g = h * mAmplitude * 0.05f;

    glEnable(GL_LINE_SMOOTH);
    glLineWidth(s / 2.0f);
    const int halfAlpha = std::min(255, static_cast<int>(std::lround(mCurveColour.getAlpha() / 2.0)));
    SetGLColour(mCurveColour.withAlpha(static_cast<juce::uint8>(halfAlpha)));
    glBegin(GL_LINES);
    glVertex2f(0.0f, centre);
    glVertex2f(w, centre);
    glEnd();

    glLineWidth(s);
    SetGLColour(mCurveColour);
    const auto& points = mDisplay.mLinePoints;
    const auto& tops = mDisplay.mColumnTops;
    const auto& bottoms = mDisplay.mColumnBottoms;
    // A strip or a quad needs two points. With fewer in line mode the column lists are empty, so
    // neither branch draws anything.
    const bool line = mDisplay.mLineMode && points.size() >= 2;
    if (line)
    {
        glBegin(GL_LINE_STRIP);
        for (const auto& point : points)
            glVertex2f(point.x, centre + a * point.y);
        glEnd();
    }
    else if (tops.size() == bottoms.size() && !tops.empty())
    {
        glBegin(GL_LINE_STRIP);
        for (size_t i = 0; i < tops.size(); ++i)
        {
            // One strip runs top, bottom, next top and so on, joining the columns. The extra pixel
            // at each end keeps a silent column visible, 2 pixels high instead of none.
            glVertex2f(static_cast<float>(i), centre + a * tops[i] - 1.0f);
            glVertex2f(static_cast<float>(i), centre + a * bottoms[i] + 1.0f);
        }
        glEnd();
    }
    glDisable(GL_LINE_SMOOTH);

    const juce::Colour onCurve = mGlowColour.withAlpha(static_cast<juce::uint8>(51));
    const juce::Colour faded = mGlowColour.withAlpha(static_cast<juce::uint8>(0));
    if (line)
    {
        glBegin(GL_QUADS);
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const float y0 = centre + a * points[i].y;
            const float y1 = centre + a * points[i + 1].y;
            // Two quads per segment, one below the curve and one above, each fading from alpha 51
            // on the curve to 0 at distance g.
            for (const float side : {g, -g})
            {
                SetGLColour(onCurve);
                glVertex2f(points[i].x, y0);
                glVertex2f(points[i + 1].x, y1);
                SetGLColour(faded);
                glVertex2f(points[i + 1].x, y1 + side);
                glVertex2f(points[i].x, y0 + side);
            }
        }
        glEnd();
    }
    else if (tops.size() == bottoms.size())
    {
        const juce::Colour edge = mGlowColour.withAlpha(static_cast<juce::uint8>(26));
        glBegin(GL_LINES);
        // Two vertical lines per column fade outwards from its ends, leaving the stroke between
        // them without glow.
        for (size_t i = 0; i < tops.size(); ++i)
        {
            const auto x = static_cast<float>(i);
            const float top = centre + a * tops[i];
            const float bottom = centre + a * bottoms[i];
            SetGLColour(edge);
            glVertex2f(x, top);
            SetGLColour(faded);
            glVertex2f(x, top - g);
            glVertex2f(x, bottom + g);
            SetGLColour(edge);
            glVertex2f(x, bottom);
        }
        glEnd();
    }

    // A load sets this flag and it also starts out set, so the first render announces the window
    // too. It is cleared before the signal goes out, so each request is sent once; a window of
    // zero size is not sent.
    if (mZoomSignalPending)
    {
        mZoomSignalPending = false;
        if (mZoomEnd != mZoomStart)
            mZoomChanged(mZoomEnd - mZoomStart, mZoomStart);
    }
}

bool RegisterSampleWaveformViewerCreator()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"samplewaveformviewer", {}, 0, &SampleWaveformViewer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
