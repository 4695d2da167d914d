#pragma once
// "spinner": turns its text (usually an icon glyph) around its centre, one turn per "period"
// seconds, while it is spinning and showing.
#include <memory>
#include <string>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class Spinner : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kTickMs = 20;

    // inPeriod in seconds, above 0.
    Spinner(const std::string& inName, float inPeriod);
    ~Spinner() override;

    // Throws CException when "period" is missing or not above 0.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    bool CreateSlot(const std::string& inName) override;

    void SetSpinning(bool inSpinning);
    bool IsSpinning() const { return mSpinning; }
    float GetStep() const { return mStep; }

    void visibilityChanged() override;
    void timerCallback() override;

private:
    bool mSpinning = true;
    float mStep;
};

// Registers "spinner" with the widget factory; false when it was refused (logged).
bool RegisterSpinnerWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
