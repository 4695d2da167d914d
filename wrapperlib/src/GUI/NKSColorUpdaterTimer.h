#pragma once
// Once the editor is up in an NKS-aware host, the host's keyboard is coloured once, a moment
// later (the host asks for the colours only after it has shown the plug-in).
#include <juce_events/juce_events.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
class NKSColorUpdaterTimer : public juce::Timer
{
public:
    static constexpr int kDelayMs = 500;

    // inUpdate receives -1: every key is recoloured.
    explicit NKSColorUpdaterTimer(std::function<void(int32_t)> inUpdate)
        : mUpdate(std::move(inUpdate))
    {
    }
    ~NKSColorUpdaterTimer() override { stopTimer(); }
    NKSColorUpdaterTimer(const NKSColorUpdaterTimer&) = delete;
    NKSColorUpdaterTimer& operator=(const NKSColorUpdaterTimer&) = delete;

    void Start() { startTimer(kDelayMs); }

    void timerCallback() override
    {
        stopTimer();
        try
        {
            mUpdate(-1);
        }
        catch (const std::exception& inError)
        {
            TLOG("gui", eLogError, "NKS key colours failed: " << inError.what());
        }
    }

private:
    std::function<void(int32_t)> mUpdate;
};
} // namespace Talvesk::WrapperLib
