/*
 * Two widgets that react to peak levels: a text readout and a button that lights on clipping. Both
 * tell a reset-mode change from a level change by the parameter id, compare levels with kClipLevel
 * and use a timer that fires once to bring the display back. The reset tables in MeterCurve choose
 * whether and when that timer runs. The readout refreshes from the current levels, while the clip
 * light simply goes out.
 */
#include "jucetalvesklib/src/widgets/meters/VuMeterPeak.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The item index of a discrete parameter; 0 when it has no controller.
int32_t ItemIndexOf(const DeclarativeUI::IViewControlled& inBinding, int32_t inParamId)
{
    // Reading 0 for a missing controller selects item 0 of the reset table, which differs between
    // the two widgets.
    const DeclarativeUI::IParameterController* controller = inBinding.FindParamController(inParamId);
    return controller == nullptr ? 0 : controller->GetCurrentItemIndex();
}

float ValueOf(const DeclarativeUI::IViewControlled& inBinding, int32_t inParamId)
{
    // A missing controller gives 0, which is below the clip level and cannot raise the largest
    // level found by Refresh.
    const DeclarativeUI::IParameterController* controller = inBinding.FindParamController(inParamId);
    return controller == nullptr ? 0.f : controller->GetValue();
}
} // namespace

// ---- VuMeterPeakDisplay ----

VuMeterPeakDisplay::VuMeterPeakDisplay(const std::string& inName,
                                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                       const std::vector<int32_t>& inIds, int32_t inResetModeParam)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mLevelParams(inIds),
      mResetModeParam(inResetModeParam)
{
    // Create puts the reset-mode id last. It stays in the binding, so its changes arrive, but must
    // leave mLevelParams, or Refresh would read it as a level.
    if (inResetModeParam != -1 && !mLevelParams.empty())
        mLevelParams.pop_back();
    // Gives the readout a text before the first model update.
    UpdateText();
}

VuMeterPeakDisplay::~VuMeterPeakDisplay()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> VuMeterPeakDisplay::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    int32_t resetMode = -1;
    // Without a list the single parameter is the level. With a list, a main id that differs from
    // the first entry is the reset mode: ids 5, 6 and main id 9 become 5, 6, 9 with reset mode 9,
    // while main id 5 means there is none.
    if (ids.empty())
        ids.push_back(params.mId);
    else if (params.mId != ids.front())
    {
        resetMode = params.mId;
        ids.push_back(resetMode);
    }
    auto display = std::make_unique<VuMeterPeakDisplay>(ioRequest.mTitle, &ioRequest.mBuilder, ids, resetMode);
    // Both are read from the element itself, never from its style.
    if (const auto* time = XMLUtils::FindAttribute("reset-time", &node, nullptr))
        display->SetResetTimeMs(static_cast<int32_t>(std::atoi(std::string(time->value(), time->value_size()).c_str())));
    display->SetShowUnit(
        XMLUtils::GetBoolAttributeWithConstants("display-dB", &node, nullptr, true, shared.mDoubleConstants));
    return display;
}

void VuMeterPeakDisplay::ApplyResetMode(int32_t inItem)
{
    const ResetModeChoice choice = PeakDisplayResetMode(inItem);
    mTimedReset = choice.mTimed;
    // Items that keep the time leave a value set by "reset-time" or an earlier item in force.
    if (!choice.mKeepTime)
        mResetTimeMs = choice.mTimeMs;
    // Only item 0 cancels a countdown in progress; other untimed items let it finish.
    if (inItem == 0)
        stopTimer();
}

void VuMeterPeakDisplay::UpdateViewFromModel(int32_t inParamId)
{
    GuardUi("VuMeterPeakDisplay update", [&] {
        // The test against -1 keeps an update with id -1 from being taken for a reset mode when
        // none is bound.
        if (inParamId == mResetModeParam && mResetModeParam != -1)
        {
            ApplyResetMode(ItemIndexOf(*this, inParamId));
            return;
        }
        // Below the clip level the value is stored but not shown yet. With a 1500 ms reset, a
        // level of 0.5 starts the timer and the text changes when it fires. A running timer is not
        // restarted, so a steady stream of updates cannot postpone the refresh.
        mDisplayValue = ValueOf(*this, inParamId);
        if (mDisplayValue >= kClipLevel)
        {
            // Cancels a pending refresh so that it cannot overwrite the clip reading; the next
            // lower level starts a new countdown.
            stopTimer();
            UpdateText();
        }
        else if (mTimedReset && !isTimerRunning())
            startTimer(mResetTimeMs);
    });
}

void VuMeterPeakDisplay::timerCallback()
{
    GuardUi("VuMeterPeakDisplay tick", [&] { Refresh(); });
    // JUCE timers repeat until stopped, so this makes the refresh happen once per countdown.
    stopTimer();
}

void VuMeterPeakDisplay::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDoubleClick(inEvent);
    // Refreshes at once, whatever the reset mode, and so is the way to update the text when no
    // timed reset is set.
    GuardUi("VuMeterPeakDisplay double click", [&] { Refresh(); });
}

void VuMeterPeakDisplay::Refresh()
{
    // Takes the largest of all bound levels, not the one that changed last: 0.2 and 0.5 show -6.0.
    // Starting from 0, an empty list gives "-inf".
    float largest = 0.f;
    for (const int32_t id : mLevelParams)
        largest = std::max(largest, ValueOf(*this, id));
    mDisplayValue = largest;
    UpdateText();
}

void VuMeterPeakDisplay::UpdateText()
{
    SetText(PeakDisplayText(mDisplayValue, mShowUnit));
    repaint();
}

// ---- VuMeterClip ----

VuMeterClip::VuMeterClip(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inIds, int32_t inPeakParam, int32_t inResetModeParam)
    : Button(inName, true), IViewControlled(inGenerator, inIds, this), mPeakParam(inPeakParam),
      mResetModeParam(inResetModeParam)
{
}

VuMeterClip::~VuMeterClip()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> VuMeterClip::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    int32_t peak = -1;
    int32_t resetMode = -1;
    // Roles are found by title, not by position. The loop stops at the shorter list, the last
    // match wins, and a role without a match stays -1.
    for (size_t i = 0; i < params.mTitles.size() && i < params.mIds.size(); ++i)
    {
        if (params.mTitles[i] == "Peak")
            peak = params.mIds[i];
        else if (params.mTitles[i] == "Reset Mode")
            resetMode = params.mIds[i];
    }
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty())
        ids.push_back(params.mId);
    const Button::ToggleAttributes toggle = Button::GetToggleAttribute(node, shared);
    auto clip = std::make_unique<VuMeterClip>(ioRequest.mTitle, &ioRequest.mBuilder, ids, peak, resetMode);
    clip->SetToggleAttributes(toggle);
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    const double time = XMLUtils::GetDoubleAttribute("reset-time", &node, style, 0.0, shared.mDoubleConstants, kMax);
    // A positive time below 1 ms is raised to 1, because truncating it to 0 would switch the timed
    // reset off in SetResetTime.
    clip->SetResetTime(time > 0.0 ? std::max(1, static_cast<int32_t>(time)) : 0);
    clip->SetGlowMargins(static_cast<float>(XMLUtils::GetDoubleAttribute(
                             "glow-margin-vertical", &node, style, 0.0, shared.mDoubleConstants, kMax)),
                         static_cast<float>(XMLUtils::GetDoubleAttribute(
                             "glow-margin-horizontal", &node, style, 0.0, shared.mDoubleConstants, kMax)));
    return clip;
}

void VuMeterClip::RestartTimerWithHeldTime()
{
    // The held time is 0 before any was set: the timer's minimum interval.
    startTimer(std::max(mResetTimeMs, 1));
}

void VuMeterClip::SetResetTime(int32_t inMs)
{
    if (inMs > 0)
    {
        mTimedReset = true;
        RestartTimerWithHeldTime();
        mResetTimeMs = inMs;
    }
    else
    {
        // Only the flag and the timer change here; the held time stays, unlike in ApplyResetMode,
        // which clears it.
        mTimedReset = false;
        stopTimer();
    }
}

void VuMeterClip::SetGlowMargins(float inVertical, float inHorizontal)
{
    mGlowMarginVertical = inVertical;
    mGlowMarginHorizontal = inHorizontal;
}

void VuMeterClip::ApplyResetMode(int32_t inItem)
{
    const ResetModeChoice choice = ClipResetMode(inItem);
    if (choice.mTimed)
    {
        mTimedReset = true;
        RestartTimerWithHeldTime();
        mResetTimeMs = choice.mTimeMs;
    }
    else
    {
        mTimedReset = false;
        mResetTimeMs = 0;
        stopTimer();
    }
}

void VuMeterClip::UpdateViewFromModel(int32_t inParamId)
{
    GuardUi("VuMeterClip update", [&] {
        if (inParamId == mResetModeParam && mResetModeParam != -1)
        {
            mResetMode = ItemIndexOf(*this, inParamId);
            ApplyResetMode(mResetMode);
            return;
        }
        // Reads the peak parameter whichever bound id arrived, so any level update can light the
        // button or start its countdown.
        if (ValueOf(*this, mPeakParam) >= kClipLevel)
        {
            // A new clip cancels the countdown, so the light stays on while clipping lasts. The
            // first update below the level starts the countdown; without a timed reset the light
            // waits for a click or the ResetClip slot.
            stopTimer();
            mClipped = true;
            SetToggleState(true);
        }
        else if (mClipped && mTimedReset && !isTimerRunning())
            startTimer(std::max(mResetTimeMs, 1));
    });
}

void VuMeterClip::timerCallback()
{
    // Cleared along with the toggle state, or the next update below the clip level would start
    // another countdown for a light that is already out.
    mClipped = false;
    GuardUi("VuMeterClip tick", [&] { SetToggleState(false); });
    stopTimer();
}

// Shared by the mouse and the slot. It leaves a running timer alone, whose tick then just puts the
// light out again.
void VuMeterClip::ResetClip()
{
    mClipped = false;
    SetToggleState(false);
}

bool VuMeterClip::CreateSlot(const std::string& inName)
{
    if (inName == "ResetClip")
    {
        // The slot captures this, so it must not be called once the widget is gone.
        RegisterSlot<void()>(inName, [this] { GuardUi("VuMeterClip ResetClip", [&] { ResetClip(); }); });
        return true;
    }
    return Button::CreateSlot(inName);
}

void VuMeterClip::mouseDown(const juce::MouseEvent& inEvent)
{
    GuardUi("VuMeterClip click", [&] { ResetClip(); });
    // Goes to SmartComponent directly and so bypasses any press handling of Button, which could
    // change the toggle state.
    SmartComponent::mouseDown(inEvent);
}

void VuMeterClip::mouseUp(const juce::MouseEvent&)
{
    // Clicks only put the light out; they never toggle it.
}

void VuMeterClip::Draw(juce::Graphics& ioGraphics)
{
    // Restores the graphics context on return, so the transform below does not reach later
    // drawing.
    juce::Graphics::ScopedSaveState saved(ioGraphics);
    const int width = getWidth();
    const int height = getHeight();
    // Only one margin takes effect, and this one wins when both are positive. The width test
    // avoids a division by zero.
    if (mGlowMarginVertical > 0.f && width > 0)
    {
        // The margin is a fraction taken off both sides: 0.25 of a width of 100 leaves 50, drawn
        // at half scale and shifted by 25 to stay centred.
        const int d = static_cast<int>((1.f - 2.f * mGlowMarginVertical) * static_cast<float>(width));
        ioGraphics.addTransform(juce::AffineTransform::scale(static_cast<float>(d) / static_cast<float>(width), 1.f)
                                    .translated(static_cast<float>((width - d) / 2), 0.f));
    }
    else if (mGlowMarginHorizontal > 0.f && height > 0)
    {
        // The same calculation along the height, with the width left at full scale.
        const int e = static_cast<int>((1.f - 2.f * mGlowMarginHorizontal) * static_cast<float>(height));
        ioGraphics.addTransform(juce::AffineTransform::scale(1.f, static_cast<float>(e) / static_cast<float>(height))
                                    .translated(0.f, static_cast<float>((height - e) / 2)));
    }
    // The button draws for its full bounds; the transform alone shrinks the result, so the
    // clickable area is unchanged.
    Button::Draw(ioGraphics);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
