#pragma once
// Watches a list of parameters and emits "oneParamChanged" when any of them starts changing,
// then stays quiet until none has changed for the quiet interval: a knob being turned or a
// preset being loaded gives one notification, not one per value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
class ParamChangedNotifier : public DeclarativeUI::IViewControlled,
                             public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr int32_t kDefaultIntervalMs = 1500;

    // "param_changed_notifier": the "param" list and "timer-interval" (milliseconds, the
    // fraction dropped). Errors throw CException.
    static std::unique_ptr<ParamChangedNotifier> Create(const Node& inNode, const std::string& inTitle,
                                                        DeclarativeUI::SShared& ioShared,
                                                        IClock& ioClock = IClock::System());

    ParamChangedNotifier(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inParamIds, int32_t inIntervalMs,
                         IClock& ioClock = IClock::System());

    void UpdateViewFromModel(int32_t inParamId) override;
    // The end of the quiet period: the next change emits again.
    void timerCallback();

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::Signals::CreateSignal;

    int32_t GetIntervalMs() const { return mIntervalMs; }
    bool IsBusy() const { return mBusy; }

private:
    DeclarativeUI::Signal<void()> mOneParamChanged;
    ClockTimer mTimer;
    int32_t mIntervalMs;
    bool mBusy = false;
};
} // namespace Talvesk::JuceTalveskLib
