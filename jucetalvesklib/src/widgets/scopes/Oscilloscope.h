#pragma once
// "oscilloscope": the instrument's output as a stable, triggered trace. The samples come from an
// engine feedback stream that the first parameter's data names (through the stream registry);
// the playing note frequencies in the second parameter choose a time base showing whole cycles
// of every note. Every 20 ms the scope pulls what arrived, finds a trigger crossing, resamples
// one window onto its pixel columns and repaints; silence costs no repaint. Message thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/streams/IFeedbackStreamRegistry.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class Oscilloscope : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    // Nanoseconds of a steady clock; tests give their own.
    using Clock = std::function<int64_t()>;

    // Throws CException when the second parameter holds no data.
    Oscilloscope(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inIds, Clock inClock = {});
    ~Oscilloscope() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void visibilityChanged() override;
    // Told when any ancestor shows or hides it, however deep.
    void ShowingChanged(bool inShowing) override;
    void timerCallback() override;

    void SetZoom(float inZoom) { mZoom = inZoom; }
    float GetZoom() const { return mZoom; }
    float GetSampleRate() const { return mSampleRate; }
    float GetPeriod() const { return mPeriod; }
    int64_t GetWindow() const { return mWindow; }
    float GetTriggerPosition() const { return mTriggerPosition; }
    const std::vector<float>& GetColumns() const { return mColumns; }
    size_t GetBuffered() const { return mBuffer.size(); }
    int64_t GetRepaints() const { return mRepaints; }
    bool HasStream() const { return mReader != nullptr; }

    // The period and window from a list of note frequencies (unchanged without any above 0).
    void ApplyTimeBase(const std::vector<float>& inFrequencies);

protected:
    // Whether the trace is on screen; tests without a window say so themselves.
    virtual bool IsDisplayed() const { return isShowing(); }

    // Builds a scope of one kind or another (inMake) from a description node: its parameter
    // ids and its zoom.
    using Maker = std::unique_ptr<Oscilloscope> (*)(DeclarativeUI::WidgetRequest& ioRequest,
                                                   const std::vector<int32_t>& inIds);
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateFrom(DeclarativeUI::WidgetRequest& ioRequest,
                                                                      Maker inMake);

private:
    // Polls the stream parameter until the engine publishes a stream.
    class InitTimer : public juce::Timer
    {
    public:
        explicit InitTimer(Oscilloscope& inScope) : mScope(inScope) {}
        void timerCallback() override;

    private:
        Oscilloscope& mScope;
    };

    void Pull();
    int64_t Now() const;

    int32_t mStreamParam = -1;
    int32_t mFrequencyParam = -1;
    std::vector<float> mColumns;
    float mZoom = 1.f;
    float mSampleRate = 44100.f;
    float mPeriod = 0.02f;
    int64_t mWindow = 882;
    std::vector<float> mFrequencies;
    bool mNewFrequencies = false;
    float mTriggerPosition = 0.f;
    int64_t mSearchStart = 0;
    bool mConsumed = false;
    bool mPreviousAllSilent = false;
    bool mBecameVisible = false;
    int64_t mLastPull = 0;
    int64_t mSamplesRead = 0;
    int64_t mMinimumBuffered = 0;
    std::shared_ptr<IFeedbackStreamReader> mReader;
    std::vector<float> mBuffer;
    std::vector<float> mChunk;
    int64_t mRepaints = 0;
    Clock mClock;
    InitTimer mInitTimer{*this};
};

bool RegisterScopeWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
