/*
 * Reads audio from a feedback stream on a timer and shows a triggered window of it, one value per
 * pixel column. An initial timer polls the stream parameter until a reader exists; from then on
 * each tick drops the samples already shown, pulls new ones, looks for a trigger and resamples one
 * window into mColumns. The frequency parameter sets the period and so the window length, which
 * Pull applies only while the scope is displayed. Buffer, window, trigger and search start depend
 * on each other, so code that changes one has to keep the others in step.
 */
#include "jucetalvesklib/src/widgets/scopes/Oscilloscope.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/scopes/ScopeMath.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// At 48000 Hz about 960 samples arrive between two ticks.
constexpr int kAcquisitionMs = 20;
constexpr int kInitPollMs = 100;
// The buffer never holds more than this many windows: a backlog (a long stall of the message
// thread) is caught up by keeping the newest samples.
constexpr int64_t kMaxBufferedWindows = 4;

std::string Fixed(float inValue)
{
    return FixedSixDecimals(inValue);
}
} // namespace

Oscilloscope::Oscilloscope(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, Clock inClock)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mClock(std::move(inClock))
{
    // An id of -1 marks an absent parameter. The second id is required and has to hold data, or
    // the constructor throws; the stream is not checked here, as it may turn up later.
    mStreamParam = inIds.empty() ? -1 : inIds[0];
    mFrequencyParam = inIds.size() > 1 ? inIds[1] : -1;
    if (std::as_const(*this).GetTextDrawable().GetTextColour() != juce::Colour(0xffaaaaaau))
        GetTextDrawable().SetTextColour(juce::Colour(0xffaaaaaau));
    const DeclarativeUI::IParameterController* frequencies =
        mFrequencyParam == -1 ? nullptr : FindParamController(mFrequencyParam);
    if (frequencies == nullptr || !frequencies->HoldsData())
        THROW_EXCEPTION("[Oscilloscope] Paremeter used for frequencies data is not a data.");
    // Sized once from the parameter's default block, 1024 values for 4096 bytes. Later updates
    // copy at most this many.
    mFrequencies.assign(static_cast<size_t>(std::max(frequencies->GetDefaultDataSize(), 0)) / sizeof(float), 0.f);
}

Oscilloscope::~Oscilloscope()
{
    // Both timers stop while the members their callbacks use still exist.
    mInitTimer.stopTimer();
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> Oscilloscope::CreateFrom(DeclarativeUI::WidgetRequest& ioRequest,
                                                                        Maker inMake)
{
    DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(
        &ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(), "param");
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty())
        ids.push_back(params.mId);
    std::unique_ptr<Oscilloscope> scope = inMake(ioRequest, ids);
    // strtof needs a terminated string, so the value is first copied by its length. Text that is
    // not a number gives 0.
    if (const auto* zoom = XMLUtils::FindAttribute("zoom", &ioRequest.mNode, nullptr))
        scope->SetZoom(std::strtof(std::string(zoom->value(), zoom->value_size()).c_str(), nullptr));
    return scope;
}

std::unique_ptr<DeclarativeUI::SmartComponent> Oscilloscope::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return CreateFrom(ioRequest,
                      [](DeclarativeUI::WidgetRequest& ioNode,
                         const std::vector<int32_t>& inIds) -> std::unique_ptr<Oscilloscope>
                      { return std::make_unique<Oscilloscope>(ioNode.mTitle, &ioNode.mBuilder, inIds); });
}

int64_t Oscilloscope::Now() const
{
    // A clock passed to the constructor takes precedence and has to count in nanoseconds as well.
    // The steady clock is not moved by changes to the system time.
    if (mClock)
        return mClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Oscilloscope::InitTimer::timerCallback()
{
    if (mScope.HasStream())
    {
        stopTimer();
        return;
    }
    // Acts as if the stream parameter had just changed, which picks up a stream that was published
    // without a notification reaching this widget.
    mScope.UpdateViewFromModel(mScope.mStreamParam);
}

void Oscilloscope::UpdateAfterChildrenLoading()
{
    mInitTimer.startTimer(kInitPollMs);
    // A 20 ms window serves until a stream or frequencies set the time base.
    mPeriod = 0.02f;
    mWindow = static_cast<int64_t>(std::floor(mSampleRate * mPeriod));
}

void Oscilloscope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // One column per pixel. Values already there are kept and added columns are 0 until the next
    // resampling.
    mColumns.resize(static_cast<size_t>(std::max(getWidth(), 0)), 0.f);
}

void Oscilloscope::visibilityChanged()
{
    // The flag forces a redraw at the next displayed window. Without it, a scope shown again
    // during silence would keep the trace from before it was hidden, since timerCallback skips
    // repeated silence.
    if (isVisible())
        mBecameVisible = true;
    SmartComponent::visibilityChanged();
}

void Oscilloscope::ShowingChanged(bool inShowing)
{
    if (inShowing)
        mBecameVisible = true;
    SmartComponent::ShowingChanged(inShowing);
}

void Oscilloscope::ApplyTimeBase(const std::vector<float>& inFrequencies)
{
    // The current period goes in along with the frequencies. Callers then have to recompute
    // mMinimumBuffered and reset mSearchStart, which depend on the window.
    mPeriod = ScopePeriod(inFrequencies, mPeriod);
    mWindow = static_cast<int64_t>(std::floor(mPeriod * mSampleRate));
}

void Oscilloscope::UpdateViewFromModel(int32_t inParamId)
{
    GuardUi("Oscilloscope update", [&] {
        const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
        if (controller == nullptr)
            return;
        const DeclarativeUI::ParamDataBlock data = controller->GetData();
        if (inParamId == mStreamParam)
        {
            // Ticks stop while the reader is replaced; a block too short to hold a handle leaves
            // them stopped.
            if (isTimerRunning())
                stopTimer();
            if (data.second < FeedbackStreamHandle::kBytes)
                return;
            mReader = OpenFeedbackStream(data.first, data.second);
            if (mReader != nullptr && mReader->GetSampleRate() > 0.f)
            {
                // Old samples may come from another stream or rate, so they are not mixed with the
                // new ones.
                mBuffer.clear();
                mSampleRate = mReader->GetSampleRate();
                ApplyTimeBase(mFrequencies);
                mSearchStart = 0;
                // Room for a search across one window with a full window after it: 964 samples for
                // a window of 480.
                mMinimumBuffered = 2 * mWindow + 4;
            }
            mLastPull = Now();
            startTimer(kAcquisitionMs);
        }
        else if (inParamId == mFrequencyParam)
        {
            // Limited by both sizes, so neither the block nor mFrequencies is overrun.
            const size_t count = std::min(mFrequencies.size(), static_cast<size_t>(data.second) / sizeof(float));
            if (count > 0)
                std::memcpy(mFrequencies.data(), data.first, count * sizeof(float));
            mNewFrequencies = true;
        }
    });
}

void Oscilloscope::Pull()
{
    if (mNewFrequencies && IsDisplayed())
    {
        ApplyTimeBase(mFrequencies);
        mMinimumBuffered = 2 * mWindow + 4;
        mSearchStart = 0;
        mNewFrequencies = false;
    }
    if (mReader == nullptr)
        return;
    // A 64-bit count of nanoseconds: a long pause between ticks never reads as negative.
    const int64_t now = Now();
    const int64_t elapsed = now - mLastPull;
    if (elapsed < 1)
        return;
    mLastPull = now;
    const double due = std::trunc(static_cast<double>(elapsed) * 1e-9 * static_cast<double>(mSampleRate));
    if (due < 0.0)
        return;
    // Whatever the ring holds is read: after a stall the backlog is caught up, and only the
    // newest windows are kept.
    const uint32_t available = mReader->GetAvailable();
    mChunk.resize(available);
    const uint32_t got = available == 0 ? 0 : mReader->Read(mChunk.data(), available);
    mBuffer.insert(mBuffer.end(), mChunk.begin(), mChunk.begin() + got);
    // Counts this pull only. The next tick uses it to decide how much to drop.
    mSamplesRead = got;
    // Must stay above mMinimumBuffered, or trimming would keep a tick from ever having enough. A
    // window of 480 gives a cap of 1928 against a minimum of 964.
    const int64_t cap = std::max<int64_t>(kMaxBufferedWindows * mWindow + 8, mMinimumBuffered + mWindow);
    if (static_cast<int64_t>(mBuffer.size()) > cap)
    {
        mBuffer.erase(mBuffer.begin(), mBuffer.end() - cap);
        // The erase moved the samples, so the old index no longer points to the same place.
        mSearchStart = 0;
    }
}

void Oscilloscope::timerCallback()
{
    GuardUi("Oscilloscope tick", [&] {
        if (mConsumed)
        {
            // Runs before Pull, which overwrites mSamplesRead and may change mWindow. It drops the
            // shown window, or the last pull's count if larger, so the buffer does not grow:
            // trigger 100, window 480 and 960 samples read drop 960.
            const int64_t used = std::max<int64_t>(static_cast<int64_t>(mTriggerPosition) + mWindow, mSamplesRead);
            const int64_t drop = std::min<int64_t>(static_cast<int64_t>(mBuffer.size()), std::max<int64_t>(used, 0));
            mBuffer.erase(mBuffer.begin(), mBuffer.begin() + drop);
            mConsumed = false;
        }
        Pull();
        const int64_t buffered = static_cast<int64_t>(mBuffer.size());
        if (buffered <= mMinimumBuffered || buffered == 0)
            return;
        const bool allSilent = std::all_of(mBuffer.begin(), mBuffer.end(), [](float inS) { return inS == 0.f; });
        if (!IsDisplayed())
        {
            // While hidden, samples are still consumed and silence is still tracked, but no
            // trigger is sought and nothing is drawn.
            mPreviousAllSilent = allSilent;
            mConsumed = true;
            return;
        }
        mTriggerPosition = FindTrigger(mBuffer.data(), buffered, mSearchStart);
        // The window would run past the data, as with trigger 600, window 480 and 1000 buffered.
        // Nothing is marked as consumed, so the next tick tries again with more samples.
        if (static_cast<double>(mTriggerPosition) + static_cast<double>(mWindow) > static_cast<double>(buffered))
            return;
        mSearchStart = 0;
        if (mWindow > 0 && mWindow < mSamplesRead)
        {
            const double w = static_cast<double>(mWindow);
            const double read = static_cast<double>(mSamplesRead);
            // Carries the trigger's phase over to the next buffer. With 1000 samples read, a
            // window of 480 and the trigger at 100, later windows start at 580 and 1060; dropping
            // 1000 leaves 60, and the formula gives (3 * 480 - 1000 + 100) mod 480 = 60.
            const double start = std::floor(std::ceil(read / w) * w - read + static_cast<double>(mTriggerPosition));
            mSearchStart = static_cast<int64_t>(std::fmod(start, w));
        }
        // The first silent window after sound is still drawn, which flattens the trace; further
        // silent ones are skipped.
        if (!(allSilent && mPreviousAllSilent && !mBecameVisible))
        {
            ResampleWindow(mBuffer.data(), buffered, mTriggerPosition, mWindow, mColumns);
            ++mRepaints;
            repaint();
            mBecameVisible = false;
        }
        mPreviousAllSilent = allSilent;
        mConsumed = true;
    });
}

void Oscilloscope::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    ioGraphics.setColour(std::as_const(*this).GetTextDrawable().GetTextColour());
    ioGraphics.drawText("Sample rate : " + Fixed(mSampleRate) + " Hz", juce::Rectangle<int>(10, 10, 300, 30),
                        juce::Justification::topLeft, true);
    ioGraphics.drawText("Period : " + Fixed(mPeriod) + " s", juce::Rectangle<int>(10, 40, 300, 30),
                        juce::Justification::topLeft, true);
    const int width = getWidth();
    if (width < 1)
        return;
    const int h = getHeight() / 2;
    juce::Path path;
    path.startNewSubPath(0.f, static_cast<float>(h));
    for (int j = 0; j + 1 < width && static_cast<size_t>(j) < mColumns.size(); ++j)
    {
        // Whole pixels from the centre line, subtracted below because y runs downwards here: h =
        // 100, a value of 0.5 and a zoom of 1 give y = 50.
        const float offset = std::trunc(static_cast<float>(h) * mColumns[static_cast<size_t>(j)] * mZoom);
        path.lineTo(static_cast<float>(j), static_cast<float>(h) - offset);
    }
    ioGraphics.setColour(juce::Colour(0xff21dd98u));
    ioGraphics.strokePath(path, juce::PathStrokeType(2.f));
}

bool RegisterScopeWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"oscilloscope", {}, 0, &Oscilloscope::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
