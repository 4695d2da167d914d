#pragma once
// What the editor's window-resize toggles share: their steps, a retry for a toggle that came
// before the root view existed, and the resize applied again after each resolution change.
#include <cstdint>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
struct ResizerAttributes
{
    // Unzoomed pixels.
    int32_t mWidthStep = 0;
    int32_t mHeightStep = 0;
};

class IWindowResizer : public juce::Timer, public ResizerAttributes, public DeclarativeUI::IWindowResizer
{
public:
    ~IWindowResizer() override = default;
    virtual void ApplyInitialResize() = 0;
    // Whether the toggle is on, so its step counts in the window size.
    virtual bool IsResizerOn() const = 0;
    void OnResolutionChanged() override { ApplyInitialResize(); }
    // Set while a resize waits for the root view; the timer tries again while it is set.
    void SetRetry(bool inRetry) { mRetry = inRetry; }
    bool IsRetrying() const { return mRetry; }

protected:
    bool mRetry = false;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
