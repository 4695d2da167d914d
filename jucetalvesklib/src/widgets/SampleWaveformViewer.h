#pragma once
// The waveform of the sample file a data parameter names: read whole through the sound-file
// binding on the message thread (a timer after the parameter change, so a preset load is not
// held up), reduced to one stroke per pixel column or, zoomed in, to a polyline, and drawn
// through OpenGL with a glow and a short grow-in animation.
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/Samples/SndfileWrapper.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

namespace Widgets
{
// What is drawn of the frames for one window; values negated (the drawing's y points down) and
// held to -1..1.
struct WaveformDisplayData
{
    bool mLineMode = false;
    std::vector<juce::Point<float>> mLinePoints;
    std::vector<float> mColumnBottoms;
    std::vector<float> mColumnTops;
};
// More frames visible than inWidth pixels: one column per pixel (inWidth - 1 of them); else a
// polyline through the visible frames, or a flat line under one frame.
void ComputeWaveformDisplay(const std::vector<float>& inSamples, double inLength, int32_t inWidth,
                            double inZoomStart, double inZoomEnd, WaveformDisplayData& outData);
// The grow-in amplitude at animation position inPos (1 - (c^3 - c sin(c pi) / 6), c = 1 - pos).
float WaveformGrowAmplitude(float inPos);

class SampleWaveformViewer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlled,
                             private juce::MultiTimer
{
public:
    static constexpr int kLoadTimer = 0;
    static constexpr int kAnimationTimer = 1;
    static constexpr int kAnimationIntervalMs = 33;

    SampleWaveformViewer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                         int32_t inParamId, SndfileBinding& inBinding = SndfileBinding::Process());
    ~SampleWaveformViewer() override;

    // "samplewaveformviewer".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    bool NeedsOpenGLRendering() const override { return true; }
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void RenderOpenGL() override;
    void LayoutChildren() override;
    void ShowingChanged(bool inShowing) override;
    void visibilityChanged() override;
    void UpdateViewFromModel(int32_t inParamId) override;

    virtual bool OpenFile(const std::string& inPath, SndfileWrapper& ioFile);
    virtual int64_t ReadFrames(const std::string& inPath, SndfileWrapper& ioFile, std::vector<float>& outSamples);
    virtual bool LoadFile(const std::string& inPath);

    void SetColours(juce::Colour inCurve, juce::Colour inGlow);
    // The timers' work, callable by tests without a message loop.
    void RunLoadTimer();
    void RunAnimationTick();
    bool IsTimerRunning(int inTimerId) const { return isTimerRunning(inTimerId); }

    const std::vector<float>& GetSamples() const { return mSamples; }
    double GetLength() const { return mLength; }
    float GetAmplitude() const { return mAmplitude; }
    const WaveformDisplayData& GetDisplay() const { return mDisplay; }
    const std::string& GetRequestedPath() const { return mRequestedPath; }
    // Recomputes the display data when dirty or missing for the current mode.
    void PrepareDisplay();

    // Guards the timers' work: nothing raised leaves it (logged on "audio_engine", empty view).
    void timerCallback(int inTimerId) override;

private:
    void EmitLengths();
    void ComputeDisplay();
    void ClearLoad();
    // Hidden: no timer runs; the animation jumps to its end and a pending load waits.
    void StopTimers();

    SndfileWrapper mFile;
    std::string mRequestedPath;
    std::string mLoadedPath;
    std::vector<float> mSamples;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    double mLength = 0.0;
    double mSampleRate = 0.0;
    float mAnimationPos = 1.0f;
    float mAmplitude = 1.0f;
    bool mZoomSignalPending = true;
    bool mDisplayDirty = true;
    WaveformDisplayData mDisplay;
    juce::Colour mCurveColour{0u};
    juce::Colour mGlowColour{0u};
    DeclarativeUI::Signal<void(double, double)> mZoomChanged;
    DeclarativeUI::Signal<void(double)> mLengthChanged;
    DeclarativeUI::Signal<void(int)> mSampleLength;
    DeclarativeUI::Signal<void(double, double)> mSampleLengthAndSR;
    DeclarativeUI::Signal<void(int)> mEmptySample;
    DeclarativeUI::Signal<void()> mClickOnEmptyWaveform;
};

bool RegisterSampleWaveformViewerCreator();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
