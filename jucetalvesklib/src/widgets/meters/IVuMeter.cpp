/*
 * Moves a meter's level and peak towards a target derived from the bound parameter, one tick at a
 * time. InitMeterFromXML must run before UpdateAfterChildrenLoading, which decides from the
 * settings whether a timer is needed. With the timer running, a parameter change only stores a new
 * target and the ticks do the stepping; without it, the change steps the meter directly. Derived
 * views take part through the change hooks and through NeedsRepaint.
 */
#include "jucetalvesklib/src/widgets/meters/IVuMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// With 10 release ticks, a level of 1 and a target of 0.85, the level goes to 0.9 and then to
// 0.85, as 0.8 would overshoot. The cap at 1 lets a level above full scale start its fall from the
// end of the meter: 1.5 falling to 0 is at 1 after one tick.
void MeterBallistics::StepLevel()
{
    if (mLevel > mTarget && mReleaseTicks > 0)
    {
        const float fallen = mLevel - 1.f / static_cast<float>(mReleaseTicks);
        mLevel = fallen >= mTarget ? std::min(fallen, 1.f) : mTarget;
    }
    else
        mLevel = mTarget;
}

// A target equal to the peak takes the last branch too, so a steady level keeps renewing the hold
// time. With 10 hold ticks the peak stands still for ten ticks above the target and moves on the
// eleventh.
void MeterBallistics::StepPeak()
{
    if (mPeak > mTarget)
    {
        // Leaves before the hold counter is touched; such a peak changes only when the target
        // reaches or passes it.
        if (mInfinitePeak)
            return;
        if (mHoldCounter > 0)
            --mHoldCounter;
        else if (mPeakReleaseTicks > 0)
        {
            const float fallen = mPeak - 1.f / static_cast<float>(mPeakReleaseTicks);
            mPeak = fallen >= mTarget ? std::min(fallen, 1.f) : mTarget;
        }
        else
            mPeak = mTarget;
    }
    else
    {
        mPeak = mTarget;
        mHoldCounter = mPeakHoldTicks;
    }
}

IVuMeter::IVuMeter(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this)
{
}

IVuMeter::~IVuMeter()
{
    // A tick leads into UpdateMeter, which needs the ballistics and the derived class's
    // NeedsRepaint, so none may arrive while the object is being torn down.
    stopTimer();
}

const IVuMeter::Node* IVuMeter::StyleOf(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder)
{
    return ioBuilder.GetShared().GetStyleNode(&inNode);
}

void IVuMeter::InitMeterFromXML(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder)
{
    DeclarativeUI::SShared& shared = ioBuilder.GetShared();
    const Node* style = StyleOf(inNode, ioBuilder);
    const auto& numbers = shared.mDoubleConstants;
    constexpr double kMax = std::numeric_limits<double>::max();
    mVertical = !XMLUtils::GetBoolAttributeWithConstants("horizontal", &inNode, style, false, numbers);
    mBallistics.mReleaseTicks =
        MillisecondsToTicks(XMLUtils::GetDoubleAttribute("release-time", &inNode, style, 400.0, numbers, kMax));
    // The default is the release time already converted to ticks, turned back into milliseconds at
    // 40 ms per tick: 10 ticks give 400. The release time must therefore be read first.
    mBallistics.mPeakReleaseTicks = MillisecondsToTicks(XMLUtils::GetDoubleAttribute(
        "peak-release-time", &inNode, style, mBallistics.mReleaseTicks * 40.0, numbers, kMax));
    mBallistics.mPeakHoldTicks =
        MillisecondsToTicks(XMLUtils::GetDoubleAttribute("peak-hold-time", &inNode, style, 400.0, numbers, kMax));
    const double cursorSize = XMLUtils::GetDoubleAttribute("peak-cursor-size", &inNode, style, 0.0, numbers,
                                                       std::numeric_limits<int32_t>::max());
    // A NaN fails the comparison as well and becomes 0, since converting it to an integer would be
    // undefined.
    mPeakCursorSize = cursorSize > std::numeric_limits<int32_t>::min() ? static_cast<int32_t>(cursorSize) : 0;
    mBallistics.mInfinitePeak =
        XMLUtils::GetBoolAttributeWithConstants("infinite-peak", &inNode, style, false, numbers);
    if (const auto* colour = XMLUtils::FindAttribute("peak-color", &inNode, style))
        mPeakColour = AColour::GetColourFromAttribute(colour, shared);
    mInvert = XMLUtils::GetBoolAttributeWithConstants("invert", &inNode, style, false, numbers);
    std::string mapping = "ppm";
    if (const auto* text = XMLUtils::FindAttribute("vu-mapping", &inNode, style))
        mapping = shared.ExpandConstants(std::string(text->value(), text->value_size()));
    if (mapping == "ppm")
        mMapping = kMappingPpm;
    else if (mapping == "param")
        mMapping = kMappingParam;
    else
        THROW_EXCEPTION("vu-mapping"
                        << "argument for component " << getName().toStdString()
                        << "is not a valid vu-meter mapping.");
    // Derived last from two values read above: a peak without hold time or without a cursor size
    // is not shown.
    mBallistics.mShowPeak = mBallistics.mPeakHoldTicks > 0 && mPeakCursorSize > 0;
}

void IVuMeter::UpdateAfterChildrenLoading()
{
    const int length = mVertical ? getHeight() : getWidth();
    // A meter not laid out yet keeps the default fraction rather than dividing by zero.
    if (length > 0)
        mCursorFraction = static_cast<float>(mPeakCursorSize) / static_cast<float>(length);
    // Without a fall and without a peak no timer starts, and UpdateViewFromModel does the updates
    // itself.
    if (mBallistics.mReleaseTicks > 0 || mBallistics.mShowPeak)
        startTimer(kMeterTickMs);
}

float IVuMeter::MapValue(float inValue) const
{
    return mMapping == kMappingPpm ? ToPpmPosition(inValue) : inValue;
}

// Has to end on the same scale as MapValue, or zones would not line up with the level. For the
// curve, decibels become an amplitude first: -20 gives 0.1 and 0 gives 1. Without a controller the
// threshold is used unchanged.
float IVuMeter::MapThreshold(double inThreshold) const
{
    if (mMapping == kMappingPpm)
        return ToPpmPosition(static_cast<float>(std::pow(10.0, 0.05 * inThreshold)));
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return static_cast<float>(inThreshold);
    return controller->GetValueMapping().ToNormalized(static_cast<float>(inThreshold));
}

void IVuMeter::UpdateViewFromModel(int32_t)
{
    GuardUi("VuMeter update", [&] {
        const DeclarativeUI::IParameterController* controller = FindParamController(-1);
        if (controller == nullptr)
            return;
        mBallistics.mTarget = MapValue(controller->GetValue());
        // Stepping here while the timer runs would make the fall faster the more often the
        // parameter changes.
        if (!isTimerRunning())
            UpdateMeter();
    });
}

void IVuMeter::timerCallback()
{
    GuardUi("VuMeter tick", [&] { UpdateMeter(); });
}

// The old value is kept before the step so that NeedsRepaint can compare the two. The hooks run
// before that question, so a view can update its own state first. A hidden meter goes on moving
// and only skips the repaint.
void IVuMeter::UpdateMeter()
{
    const float oldLevel = mBallistics.mLevel;
    mBallistics.StepLevel();
    OnLevelChanged();
    EmitParameterValueChanged(static_cast<double>(mBallistics.mLevel));
    if (NeedsRepaint(oldLevel, mBallistics.mLevel, false) && isShowing())
        repaint();
    if (!mBallistics.mShowPeak)
        return;
    const float oldPeak = mBallistics.mPeak;
    mBallistics.StepPeak();
    OnPeakChanged();
    if (NeedsRepaint(oldPeak, mBallistics.mPeak, true) && isShowing())
        repaint();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
