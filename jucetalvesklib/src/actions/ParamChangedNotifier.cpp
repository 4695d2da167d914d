/*
 * Turns bursts of parameter changes into single signals by means of a busy flag and a restartable
 * timer. Create reads the ids and the interval, UpdateViewFromModel raises the flag and emits, and
 * timerCallback lowers the flag again. Both handlers share mBusy and mTimer, and nothing but a
 * change starts the timer.
 */
#include "jucetalvesklib/src/actions/ParamChangedNotifier.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSignalName = "oneParamChanged";

// A quiet period below a millisecond would never end the busy state: it counts as 1 ms.
int32_t WholeMilliseconds(double inValue)
{
    // NaN must be caught first, since std::clamp passes it through and converting it to an integer
    // is undefined. The clamp then keeps the cast in range: 1500.9 gives 1500 and 1e12 gives
    // 2147483647.
    if (std::isnan(inValue))
        return ParamChangedNotifier::kDefaultIntervalMs;
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::clamp(std::trunc(inValue), 1.0, limit));
}
} // namespace

std::unique_ptr<ParamChangedNotifier> ParamChangedNotifier::Create(const Node& inNode, const std::string& inTitle,
                                                                   DeclarativeUI::SShared& ioShared, IClock& ioClock)
{
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    const double interval = XMLUtils::GetDoubleAttribute("timer-interval", &inNode, nullptr, kDefaultIntervalMs,
                                                         ioShared.mDoubleConstants,
                                                         std::numeric_limits<double>::max());
    return std::make_unique<ParamChangedNotifier>(inTitle, ioShared.mControllerGenerator, ids,
                                                  WholeMilliseconds(interval), ioClock);
}

ParamChangedNotifier::ParamChangedNotifier(const std::string& inTitle,
                                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                           const std::vector<int32_t>& inParamIds, int32_t inIntervalMs,
                                           IClock& ioClock)
    : IViewControlled(inGenerator, inParamIds, nullptr), ISmartComponentListener(inTitle),
      mTimer([this] { timerCallback(); }, ioClock), mIntervalMs(std::max(inIntervalMs, 1))
{
    RegisterSignal<void()>(kSignalName, &mOneParamChanged);
}

void ParamChangedNotifier::UpdateViewFromModel(int32_t)
{
    if (!mBusy)
    {
        // Set before emitting, so a watched parameter changed by a receiver during the signal does
        // not emit again.
        mBusy = true;
        mOneParamChanged();
    }
    // Each change restarts the full wait: with 1500 ms, changes at 0, 1000 and 2000 ms emit once,
    // at 0, and the next signal is possible from 3500 ms.
    mTimer.Stop();
    mTimer.Start(mIntervalMs);
}

void ParamChangedNotifier::timerCallback()
{
    mTimer.Stop();
    mBusy = false;
}
} // namespace Talvesk::JuceTalveskLib
