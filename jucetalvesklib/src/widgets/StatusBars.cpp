#include "jucetalvesklib/src/widgets/StatusBars.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/WindowVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The toolkit's default "no colour set" for the hosted bar.
constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;

void ClipToRoundedCorners(juce::Graphics& ioGraphics, const DeclarativeUI::SmartComponent& inComponent)
{
    const int32_t mask = inComponent.GetRoundedCorners();
    const float corner = inComponent.GetCornerSize();
    if (mask == 0 || corner <= 0.f)
        return;
    const bool top = (mask & 1) != 0;
    const bool bottom = (mask & 2) != 0;
    const bool left = (mask & 4) != 0;
    const bool right = (mask & 8) != 0;
    juce::Path clip;
    clip.addRoundedRectangle(0.f, 0.f, static_cast<float>(inComponent.getWidth()),
                             static_cast<float>(inComponent.getHeight()), corner, corner, top || left,
                             top || right, bottom || left, bottom || right);
    ioGraphics.reduceClipRegion(clip);
}
} // namespace

// ---- IStatusBar

IStatusBar::IStatusBar(const std::string& inName) : SmartComponent(inName) {}

IStatusBar::~IStatusBar()
{
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
}

bool IStatusBar::CreateSlot(const std::string& inName)
{
    if (inName == "SetProgress")
    {
        RegisterSlot<void(double)>(inName, [this](double inValue) {
            GuardUi("StatusBar SetProgress", [&] { SetProgress(inValue); });
        });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void IStatusBar::Draw(juce::Graphics& ioGraphics)
{
    DrawBackground(ioGraphics);
}

void IStatusBar::timerCallback(int inTimerId)
{
    GuardUi("StatusBar timer", [&] {
        if (inTimerId == kHideTimer)
            Stop();
        else
            OnPollTimer();
    });
}

void IStatusBar::Stop()
{
    stopTimer(kHideTimer);
}

void IStatusBar::SetProgress(double inValue)
{
    mProgress = inValue;
    Start(mProgress, true, "");
}

// ---- StatusBar

StatusBar::StatusBar(const std::string& inName) : IStatusBar(inName) {}

StatusBar::~StatusBar()
{
    if (mBar != nullptr)
        removeChildComponent(mBar.get());
}

void StatusBar::RemoveBar()
{
    if (mBar == nullptr)
        return;
    removeChildComponent(mBar.get());
    mBar.reset();
}

void StatusBar::Start(double& ioValue, bool inShowPercentage, const std::string& inText)
{
    if (mBar != nullptr)
    {
        stopTimer(kHideTimer);
        RemoveBar();
        if (mCloseOnHide)
            setVisible(false);
    }
    mBar = std::make_unique<juce::ProgressBar>(ioValue);
    const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
    if (foreground.getARGB() != kUnsetColour)
        mBar->setColour(juce::ProgressBar::foregroundColourId, foreground);
    if (!inShowPercentage)
        mBar->setTextToDisplay(juce::String::fromUTF8(inText.c_str()));
    mBar->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    mBar->setVisible(true);
    addChildComponent(mBar.get());
}

void StatusBar::Stop()
{
    stopTimer(kHideTimer);
    RemoveBar();
    if (mCloseOnHide)
        setVisible(false);
}

// ---- IPollingStatusBar

IPollingStatusBar::IPollingStatusBar(const std::string& inName) : IStatusBar(inName) {}

std::string IPollingStatusBar::PercentText(const std::string& inPrefix, double inValue)
{
    if (!IsValidProgress(inValue))
        return inPrefix;
    return inPrefix + std::to_string(std::lround(inValue * 100.0)) + "%";
}

void IPollingStatusBar::Start(double& ioValue, bool inShowPercentage, const std::string& inText)
{
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
    mWatched = &ioValue;
    mRunning = true;
    mLastValue = ioValue;
    mShowPercentage = inShowPercentage;
    const bool valid = IsValidProgress(ioValue);
    if (inShowPercentage)
        SetText(PercentText(mConcatenate && !inText.empty() ? inText + ": " : std::string(), ioValue));
    else
        SetText(inText);
    if (isVisible())
    {
        // The own progress only changes through Start, so a valid one needs no polling.
        if (!(mWatched == &mProgress && valid))
            startTimer(kPollTimer, mPollingInterval);
        repaint();
    }
}

void IPollingStatusBar::Stop()
{
    stopTimer(kHideTimer);
    mRunning = false;
    mProgress = 0.0;
    stopTimer(kPollTimer);
    if (mCloseOnHide)
        setVisible(false);
}

void IPollingStatusBar::OnPollTimer()
{
    if (mWatched == nullptr)
        return;
    const double value = *mWatched;
    const bool valid = IsValidProgress(value);
    if (value != mLastValue)
    {
        mLastValue = value;
        if (mShowPercentage && valid)
            SetText(PercentText(mConcatenate ? mStatus + ": " : std::string(), value));
        repaint();
    }
    else if (!valid)
    {
        repaint(); // drives the busy animation
    }
}

void IPollingStatusBar::visibilityChanged()
{
    GuardUi("StatusBar visibility", [&] {
        SmartComponent::visibilityChanged();
        if (isVisible() && mRunning)
            startTimer(kPollTimer, mPollingInterval);
        else
            stopTimer(kPollTimer);
    });
}

// ---- ProgressBar

ProgressBar::ProgressBar(const std::string& inName, bool inFullHide) : IPollingStatusBar(inName), mFullHide(inFullHide)
{
}

juce::Range<float> ProgressBar::BarSpan(double inValue, float inWidth, int64_t inMillis)
{
    if (IsValidProgress(inValue))
        return {0.f, std::min(inWidth, inWidth * static_cast<float>(inValue))};
    const double t = static_cast<double>(((inMillis % 2000) + 2000) % 2000);
    const double a = t * 0.0007;
    const double width = static_cast<double>(inWidth);
    return {static_cast<float>(std::max(0.0, (a - 0.4) * width)), static_cast<float>(std::min(width, a * width))};
}

void ProgressBar::Draw(juce::Graphics& ioGraphics)
{
    if (mFullHide && !mRunning)
        return;
    DrawBackground(ioGraphics);
    if (mRunning && mWatched != nullptr)
    {
        const juce::Range<float> span =
            BarSpan(*mWatched, static_cast<float>(getWidth()), juce::Time::currentTimeMillis());
        juce::Graphics::ScopedSaveState state(ioGraphics);
        ClipToRoundedCorners(ioGraphics, *this);
        ioGraphics.setColour(std::as_const(*this).GetForeground().GetColour());
        ioGraphics.fillRect(span.getStart(), 0.f, span.getLength(), static_cast<float>(getHeight()));
    }
    DrawText(ioGraphics);
}

// ---- CircularStatusBar

CircularStatusBar::CircularStatusBar(const std::string& inName, float inRadius, float inThickness)
    : IPollingStatusBar(inName), mRadius(inRadius), mThickness(inThickness)
{
}

void CircularStatusBar::Draw(juce::Graphics& ioGraphics)
{
    DrawBackground(ioGraphics);
    if (!mRunning || mWatched == nullptr)
        return;
    const double value = *mWatched;
    if (!IsValidProgress(value))
    {
        DrawText(ioGraphics);
        return;
    }
    const float zoom = GetZoom();
    const float radius = zoom * mRadius;
    juce::Path arc;
    arc.addCentredArc(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f, radius, radius,
                      0.f, 0.f, static_cast<float>(value * 2.0 * std::numbers::pi), true);
    ioGraphics.setColour(std::as_const(*this).GetForeground().GetColour());
    ioGraphics.strokePath(arc, juce::PathStrokeType(zoom * mThickness, juce::PathStrokeType::mitered,
                                                    juce::PathStrokeType::butt));
}

// ---- StatusBarControlled

template <typename T> void StatusBarControlled<T>::UpdateViewFromModel(int32_t inParamId)
{
    GuardUi("StatusBar update", [&] {
        DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
        if (controller == nullptr)
            return;
        if (inParamId == mProgressParam)
            this->mProgress = static_cast<double>(controller->GetNormalizedValue());
        else if (inParamId == mStatusParam)
            this->mStatus = controller->GetDataAsString();
        if (!this->isVisible())
            return;
        const double p = this->mProgress;
        const bool between = p > 0.0 && p < 1.0;
        if (!this->mStatus.empty() && !between)
        {
            this->Start(this->mProgress, false, this->mStatus);
            if (p >= 1.0 && !this->isTimerRunning(IStatusBar::kHideTimer))
            {
                this->repaint();
                this->startTimer(IStatusBar::kHideTimer, mTimeToHide);
            }
        }
        else if (between)
        {
            this->Start(this->mProgress, true, this->mStatus);
        }
        else if (!this->isTimerRunning(IStatusBar::kHideTimer))
        {
            this->repaint();
            this->startTimer(IStatusBar::kHideTimer, mTimeToHide);
        }
        this->repaint();
    });
}

template class StatusBarControlled<StatusBar>;
template class StatusBarControlled<ProgressBar>;
template class StatusBarControlled<CircularStatusBar>;

// ---- factories

namespace
{
template <typename T, typename... A>
std::unique_ptr<DeclarativeUI::SmartComponent> Build(DeclarativeUI::WidgetRequest& ioRequest, A&&... inArgs)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty() && params.mId >= 0)
        ids.push_back(params.mId);
    if (ids.empty())
        return std::make_unique<T>(ioRequest.mTitle, std::forward<A>(inArgs)...);
    const int32_t timeToHide = XMLUtils::GetIntAttributeWithVariables(
        WindowVocabulary::kStatusBarTimeToHideAttributeName, &node, nullptr, 1000,
        ExpressionVariables(shared.mDoubleConstants), std::numeric_limits<int32_t>::max());
    auto bar = std::make_unique<StatusBarControlled<T>>(&ioRequest.mBuilder, ids, timeToHide, ioRequest.mTitle,
                                                        std::forward<A>(inArgs)...);
    bar->SetCloseOnHide(XMLUtils::GetBoolAttribute(
        WindowVocabulary::kStatusBarCloseOnHideAttributeName, &node, nullptr, false));
    DeclarativeUI::InitViewControlledAttributes(&node, shared, params, *bar, false);
    RegisterParamTooltip(*bar, *bar, shared.mParamTooltipManager, params);
    return bar;
}

float RequiredFloat(const char* inName, DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const std::optional<float> value = XMLUtils::GetOptionalFloatAttribute(
        inName, &ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode),
        ExpressionVariables(shared.mDoubleConstants), std::numeric_limits<float>::max());
    if (!value.has_value())
        THROW_EXCEPTION(ioRequest.mTitle << ": Attribute (" << inName << ") required not defined");
    return *value;
}

} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent> CreateStatusBar(DeclarativeUI::WidgetRequest& ioRequest)
{
    return Build<StatusBar>(ioRequest);
}

std::unique_ptr<DeclarativeUI::SmartComponent> CreateProgressBar(DeclarativeUI::WidgetRequest& ioRequest)
{
    const bool fullHide = XMLUtils::GetBoolAttribute(WindowVocabulary::kFullHideAttributeName,
                                                     &ioRequest.mNode, nullptr, false);
    const bool concatenate =
        XMLUtils::GetBoolAttribute(WindowVocabulary::kConcatenatePercentAndStatusAttributeName,
                                   &ioRequest.mNode, nullptr, false);
    std::unique_ptr<DeclarativeUI::SmartComponent> bar = Build<ProgressBar>(ioRequest, fullHide);
    static_cast<ProgressBar&>(*bar).SetConcatenate(concatenate);
    return bar;
}

std::unique_ptr<DeclarativeUI::SmartComponent> CreateCircularStatusBar(DeclarativeUI::WidgetRequest& ioRequest)
{
    const float radius = RequiredFloat(WindowVocabulary::kRadiusAttributeName.data(), ioRequest);
    const float thickness =
        RequiredFloat(WindowVocabulary::kThicknessAttributeName.data(), ioRequest);
    return Build<CircularStatusBar>(ioRequest, radius, thickness);
}

bool RegisterStatusBarWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"statusbar", {}, 0, &CreateStatusBar});
    batch.Widget({"progressbar", {}, 0, &CreateProgressBar});
    batch.Widget({"circularstatusbar", {}, 0, &CreateCircularStatusBar});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
