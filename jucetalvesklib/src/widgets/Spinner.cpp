#include "jucetalvesklib/src/widgets/Spinner.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
Spinner::Spinner(const std::string& inName, float inPeriod)
    : SmartComponent(inName),
      mStep(static_cast<float>(40.0 * std::numbers::pi / static_cast<double>(inPeriod * 1000.f)))
{
}

Spinner::~Spinner()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> Spinner::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const std::optional<float> period =
        XMLUtils::GetOptionalFloatAttribute("period", &node, style, ExpressionVariables(shared.mDoubleConstants),
                                            std::numeric_limits<float>::max());
    if (!period.has_value())
        THROW_EXCEPTION("Attribute (period) required not defined");
    // A period of 0 or less would turn the angle into NaN or spin backwards.
    if (!(*period > 0.f))
        THROW_EXCEPTION(ioRequest.mTitle << ": spinner period must be above 0, not " << *period);
    auto spinner = std::make_unique<Spinner>(ioRequest.mTitle, *period);
    spinner->SetSpinning(XMLUtils::GetBoolAttribute("spinning", &node, style, true));
    return spinner;
}

bool Spinner::CreateSlot(const std::string& inName)
{
    if (inName == "SetSpinning")
    {
        RegisterSlot<void(int)>(inName, [this](int inOn) {
            GuardUi("Spinner SetSpinning", [&] { SetSpinning(inOn != 0); });
        });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void Spinner::SetSpinning(bool inSpinning)
{
    mSpinning = inSpinning;
    if (!inSpinning)
    {
        stopTimer();
        GetTextDrawable().SetRotation(0.f);
        GetTextDrawable().SetRotationStyle(0);
        repaint();
        return;
    }
    if (isVisible() && !isTimerRunning())
        startTimer(kTickMs);
}

void Spinner::visibilityChanged()
{
    GuardUi("Spinner visibility", [&] {
        SmartComponent::visibilityChanged();
        if (mSpinning && isShowing())
            startTimer(kTickMs);
        else
            stopTimer();
    });
}

void Spinner::timerCallback()
{
    GuardUi("Spinner tick", [&] {
        constexpr float kTurn = 2.f * std::numbers::pi_v<float>;
        TextDrawable& text = GetTextDrawable();
        text.SetRotation(std::fmod(text.GetRotation() + mStep, kTurn));
        text.SetRotationStyle(0);
        repaint();
    });
}

bool RegisterSpinnerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"spinner", {}, 0, &Spinner::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
