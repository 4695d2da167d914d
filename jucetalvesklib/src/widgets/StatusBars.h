#pragma once
// Progress displays of long operations: "statusbar" (hosts the toolkit's own bar),
// "progressbar" (a horizontal bar and its text) and "circularstatusbar" (an arc, or the text
// while busy). A progress outside [0, 1] means busy, amount unknown. Each can be driven through
// the "SetProgress" slot or, with parameter attributes, bound to a progress and a status
// parameter (StatusBarControlled).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/exception/CException.h"

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class IStatusBar : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    static constexpr int kHideTimer = 0;
    static constexpr int kPollTimer = 1;

    explicit IStatusBar(const std::string& inName);
    ~IStatusBar() override;

    bool CreateSlot(const std::string& inName) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void timerCallback(int inTimerId) override;

    virtual void Stop();
    virtual bool IsRunning() const = 0;
    // ioValue is watched (polling bars) or shown (hosted bar) until the next Start or Stop.
    virtual void Start(double& ioValue, bool inShowPercentage, const std::string& inText) = 0;

    // What the "SetProgress" slot does.
    void SetProgress(double inValue);
    double GetProgress() const { return mProgress; }
    const std::string& GetStatusText() const { return mStatus; }
    void SetCloseOnHide(bool inOn) { mCloseOnHide = inOn; }

    static bool IsValidProgress(double inValue) { return inValue >= 0.0 && inValue <= 1.0; }

protected:
    virtual void OnPollTimer() {}

    double mProgress = 0.0;
    std::string mStatus;
    bool mCloseOnHide = false;
};

class StatusBar : public IStatusBar
{
public:
    explicit StatusBar(const std::string& inName);
    ~StatusBar() override;

    void Stop() override;
    bool IsRunning() const override { return mBar != nullptr; }
    void Start(double& ioValue, bool inShowPercentage, const std::string& inText) override;

    juce::ProgressBar* GetHostedBar() const { return mBar.get(); }

private:
    void RemoveBar();

    std::unique_ptr<juce::ProgressBar> mBar;
};

class IPollingStatusBar : public IStatusBar
{
public:
    static constexpr int kPollingMs = 100;

    explicit IPollingStatusBar(const std::string& inName);

    void Stop() override;
    bool IsRunning() const override { return mRunning; }
    void Start(double& ioValue, bool inShowPercentage, const std::string& inText) override;
    void visibilityChanged() override;

    void SetConcatenate(bool inOn) { mConcatenate = inOn; }
    const double* GetWatchedValue() const { return mWatched; }

    // inPrefix, then inValue x 100 rounded half away from zero and "%" when the value is in
    // [0, 1]; inPrefix alone otherwise.
    static std::string PercentText(const std::string& inPrefix, double inValue);

protected:
    void OnPollTimer() override;

    double* mWatched = nullptr;
    double mLastValue = 0.0;
    bool mRunning = false;
    bool mShowPercentage = false;
    bool mConcatenate = false;
    int mPollingInterval = kPollingMs;
};

class ProgressBar : public IPollingStatusBar
{
public:
    explicit ProgressBar(const std::string& inName, bool inFullHide = false);

    void Draw(juce::Graphics& ioGraphics) override;

    // The filled span [start, end) along a bar of width inWidth: up to the value when it is in
    // [0, 1]; else a block of 40 % of the width that sweeps across every two seconds, placed
    // by inMillis (the system clock).
    static juce::Range<float> BarSpan(double inValue, float inWidth, int64_t inMillis);

private:
    bool mFullHide;
};

class CircularStatusBar : public IPollingStatusBar
{
public:
    CircularStatusBar(const std::string& inName, float inRadius, float inThickness);

    void Draw(juce::Graphics& ioGraphics) override;

    float GetRadius() const { return mRadius; }
    float GetThickness() const { return mThickness; }

private:
    float mRadius;
    float mThickness;
};

// One of the bars above bound to a progress parameter (a number) and optionally a status
// parameter (data holding the text).
template <typename T> class StatusBarControlled : public T, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when the parameter kinds do not fit.
    template <typename... A>
    StatusBarControlled(DeclarativeUI::IParameterControllerGenerator* inGenerator,
                        const std::vector<int32_t>& inIds, int32_t inTimeToHide, A&&... inArgs);

    void UpdateViewFromModel(int32_t inParamId) override;

    int32_t GetTimeToHide() const { return mTimeToHide; }

private:
    int32_t mProgressParam = -1;
    int32_t mStatusParam = -1;
    int32_t mTimeToHide;
};

template <typename T>
template <typename... A>
StatusBarControlled<T>::StatusBarControlled(DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                            const std::vector<int32_t>& inIds, int32_t inTimeToHide,
                                            A&&... inArgs)
    : T(std::forward<A>(inArgs)...), IViewControlled(inGenerator, inIds, this), mTimeToHide(inTimeToHide)
{
    mProgressParam = GetParamIdFromIdx(0);
    if (DeclarativeUI::IParameterController* progress = FindParamController(mProgressParam);
        progress != nullptr && progress->HoldsData())
        THROW_EXCEPTION("StatusBar first param should be a float (Progress)");
    if (inIds.size() > 1)
    {
        mStatusParam = GetParamIdFromIdx(1);
        DeclarativeUI::IParameterController* status = FindParamController(mStatusParam);
        if (status == nullptr || !status->HoldsData())
            THROW_EXCEPTION("StatusBar first param should be data (Status)");
    }
}

extern template class StatusBarControlled<StatusBar>;
extern template class StatusBarControlled<ProgressBar>;
extern template class StatusBarControlled<CircularStatusBar>;

// "statusbar", "progressbar", "circularstatusbar". Throw CException.
std::unique_ptr<DeclarativeUI::SmartComponent> CreateStatusBar(DeclarativeUI::WidgetRequest& ioRequest);
std::unique_ptr<DeclarativeUI::SmartComponent> CreateProgressBar(DeclarativeUI::WidgetRequest& ioRequest);
std::unique_ptr<DeclarativeUI::SmartComponent> CreateCircularStatusBar(DeclarativeUI::WidgetRequest& ioRequest);

// Registers "statusbar", "progressbar", "circularstatusbar" with the widget factory; false when it
// was refused (logged).
bool RegisterStatusBarWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
