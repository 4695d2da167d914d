/*
 * Two toggle buttons, one plain and one bound to a parameter, change the size of the root view by
 * a step read from their XML node. Both listen to themselves: a toggle comes back through
 * OnToggleStateChanged and ends in the shared Resize template. When no root view can be reached,
 * Resize sets the retry flag and starts a timer, whose ticks go through RetryTick until a resize
 * succeeds. InitAfterAllGUILoaded must run for a button to react at all, since it registers the
 * listener and applies the step of a button that starts on.
 */
#include "jucetalvesklib/src/widgets/WindowResizerButton.h"

#include <algorithm>
#include <cmath>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr int kRetryMs = 50;

// Writes straight into the button, which derives from ResizerAttributes. A step of 0 leaves that
// dimension alone, and a negative one shrinks the view when the button goes on.
void ReadSteps(const DeclarativeUI::WidgetRequest& inRequest, ResizerAttributes& outSteps)
{
    DeclarativeUI::SShared& shared = inRequest.mBuilder.GetShared();
    const auto* style = shared.GetStyleNode(&inRequest.mNode);
    outSteps.mWidthStep = XMLUtils::GetIntAttributeWithVariables(
        "width-resize", &inRequest.mNode, style, 0, shared.mDoubleConstants, 2147483647);
    outSteps.mHeightStep = XMLUtils::GetIntAttributeWithVariables(
        "height-resize", &inRequest.mNode, style, 0, shared.mDoubleConstants, 2147483647);
}

bool IsIcon(const DeclarativeUI::WidgetRequest& inRequest)
{
    DeclarativeUI::SShared& shared = inRequest.mBuilder.GetShared();
    return XMLUtils::GetBoolAttributeWithConstants("is-icon", &inRequest.mNode,
                                                   shared.GetStyleNode(&inRequest.mNode), false,
                                                   shared.mDoubleConstants);
}

// Grows (or shrinks) the editor's root view by the button's step at the current zoom. Without
// a root view yet, the retry timer applies the button's state once there is one. The height
// goes from the last requested one, not the clamped one, so that on and off stay symmetric on
// a small display.
template <class TButton>
void Resize(TButton& ioButton, bool inGrow)
{
    // The sign is applied after rounding down, so on and off move by the same amount: a step of
    // 101 at zoom 1.5 gives 151 both ways, whereas rounding -151.5 down would give -152.
    const int sign = inGrow ? 1 : -1;
    const float zoom = ioButton.GetZoom();
    const auto dw = static_cast<int32_t>(std::floor(static_cast<float>(ioButton.mWidthStep) * zoom));
    const auto dh = static_cast<int32_t>(std::floor(static_cast<float>(ioButton.mHeightStep) * zoom));
    auto* root = ioButton.GetRenderContext() != nullptr
                     ? ioButton.template findParentComponentOfClass<DeclarativeUI::ViewComp>()
                     : nullptr;
    // A missing render context counts as a missing root view, even if the button already has
    // parents.
    if (root == nullptr)
    {
        ioButton.SetRetry(true);
        ioButton.startTimer(kRetryMs);
        return;
    }
    // The width starts from the current one, the height from the requested one, with a negative
    // request taken as 0. The step is added to whatever size is there, so two calls that grow add
    // it twice.
    root->SetSize(root->getWidth() + sign * dw, std::max(root->GetRequestedHeight(), 0) + sign * dh);
    ioButton.SetRetry(false);
}

template <class TButton>
void RetryTick(TButton& ioButton)
{
    // The timer repeats, so a tick without a render context simply waits for the next. If the
    // context is there but the root view is not, Resize sets the flag and starts the timer again.
    if (ioButton.IsRetrying() && ioButton.GetRenderContext() != nullptr)
        Resize(ioButton, ioButton.GetToggleState());
}
} // namespace

WindowResizerButton::WindowResizerButton(const std::string& inName, bool inToggle)
    : Button(inName, inToggle), ISmartComponentListener(inName + "_Listener")
{
}

WindowResizerButton::~WindowResizerButton()
{
    // Stops the retries while the button is still whole, because a tick works on its toggle state
    // and its parents.
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent>
WindowResizerButton::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const ToggleAttributes record = GetToggleAttribute(ioRequest.mNode, shared);
    auto button = std::make_unique<WindowResizerButton>(ioRequest.mTitle, record.mToggle);
    button->SetToggleAttributes(record);
    // The element name is wrapped in a string_view to compare text; comparing the raw pointers
    // would test addresses. Either the attribute or the element name makes this an icon button.
    if (IsIcon(ioRequest) || std::string_view(ioRequest.mNode.name()) == "icon-button")
        button->SetIconAttributes(GetIconAttribute(ioRequest.mNode, shared));
    ReadSteps(ioRequest, *button);
    return button;
}

void WindowResizerButton::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    // The base emits "ToggleStatus" and "ToggleStatusInverted".
    Button::InitAfterAllGUILoaded(ioShared);
    // Registered after the base has finished, so state changes during its initialisation do not
    // reach this listener. The step is then added once for a button that starts on; one that
    // starts off leaves the size as it is.
    AddListener(this);
    ApplyInitialResize();
}

void WindowResizerButton::OnToggleStateChanged(DeclarativeUI::SmartComponent& inComponent)
{
    if (&inComponent == this)
        GuardUi("WindowResizerButton toggle", [&] { Resize(*this, GetToggleState()); });
}

void WindowResizerButton::timerCallback()
{
    GuardUi("WindowResizerButton retry", [&] { RetryTick(*this); });
}

// Also the path taken after a resolution change. It grows or does nothing: a button that is off
// has no step in the window size to take back.
void WindowResizerButton::ApplyInitialResize()
{
    if (GetToggleState())
        Resize(*this, true);
}

WindowResizerButtonControlled::WindowResizerButtonControlled(
    const std::string& inName, bool inToggle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
    int32_t inParamId)
    : ButtonControlled(inName, inToggle, inGenerator, inParamId),
      ISmartComponentListener(inName + "_Listener")
{
}

WindowResizerButtonControlled::~WindowResizerButtonControlled()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent>
WindowResizerButtonControlled::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const ToggleAttributes record = GetToggleAttribute(ioRequest.mNode, shared);
    auto button = std::make_unique<WindowResizerButtonControlled>(ioRequest.mTitle, record.mToggle,
                                                                  &ioRequest.mBuilder, params.mId);
    button->SetToggleAttributes(record);
    // Here the attribute alone decides; unlike in the plain button, the element name plays no
    // part.
    if (IsIcon(ioRequest))
        button->SetIconAttributes(GetIconAttribute(ioRequest.mNode, shared));
    button->SetButtonControlledAttributes(ioRequest.mNode, shared);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *button, false);
    ReadSteps(ioRequest, *button);
    return button;
}

void WindowResizerButtonControlled::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    ButtonControlled::InitAfterAllGUILoaded(ioShared);
    // Same order as in the plain button: base first, then the listener, then the step of a button
    // that starts on.
    AddListener(this);
    ApplyInitialResize();
}

void WindowResizerButtonControlled::OnToggleStateChanged(DeclarativeUI::SmartComponent& inComponent)
{
    // The listener interface passes the sender, and a change in another component must not resize
    // the window.
    if (&inComponent == this)
        GuardUi("WindowResizerButtonControlled toggle", [&] { Resize(*this, GetToggleState()); });
}

void WindowResizerButtonControlled::timerCallback()
{
    GuardUi("WindowResizerButtonControlled retry", [&] { RetryTick(*this); });
}

void WindowResizerButtonControlled::ApplyInitialResize()
{
    if (GetToggleState())
        Resize(*this, true);
}

bool RegisterWindowResizerButtons()
{
    // Both element names go through one batch, and its single result answers for the pair.
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"windowresizerbutton", {}, 0, &WindowResizerButton::Create});
    batch.Widget({"windowresizerbuttoncontrolled", {}, 0, &WindowResizerButtonControlled::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
