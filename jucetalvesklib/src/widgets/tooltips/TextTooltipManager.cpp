#include "jucetalvesklib/src/widgets/tooltips/TextTooltipManager.h"

#include "jucetalvesklib/src/widgets/Tooltip.h"
#include "jucetalvesklib/src/widgets/TooltipSettings.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/tooltips/TooltipOwner.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
TextTooltipManager::TextTooltipManager(juce::Component* inOwner) : TooltipManager(inOwner) {}

TextTooltipManager::~TextTooltipManager()
{
    TextTooltipManager::HideTooltip(kRefreshMs);
}

void TextTooltipManager::onSmartComponentClicked(SmartComponent& inComponent,
                                                 const juce::MouseEvent&)
{
    ShowOnClick("TextTooltipManager click", inComponent);
}

void TextTooltipManager::OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&)
{
    Widgets::GuardUi("TextTooltipManager double click", [&] { ShowNow(inComponent); });
}

void TextTooltipManager::OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&)
{
    Widgets::GuardUi("TextTooltipManager enter",
                     [&]
                     {
                         if (auto* manager = TooltipMessageManager(GetOwner());
                             manager != nullptr && manager->IsTextPopupActive())
                         {
                             if (IsWatched(&inComponent))
                                 ArmPopupDelay(*manager, inComponent);
                             else
                                 manager->SetPopupRequested(false);
                         }
                         ShowNow(inComponent);
                     });
}

void TextTooltipManager::OnMouseExit(SmartComponent&, const juce::MouseEvent&)
{
    Widgets::GuardUi("TextTooltipManager exit", [&] { HideTooltip(kRefreshMs); });
}

void TextTooltipManager::HideTooltip(int inDelayMs)
{
    if (GetHoveredComponent() != nullptr)
    {
        if (auto* manager = TooltipMessageManager(GetOwner()))
            manager->HidePopup();
        else if (mBubble != nullptr)
            mBubble->HideAfter(inDelayMs);
    }
    TooltipManager::HideTooltip(inDelayMs);
}

void TextTooltipManager::ShowTooltip(SmartComponent* inComponent)
{
    if (!IsEnabled() || inComponent == nullptr)
        return;
    Widgets::MessageManager* manager = TooltipMessageManager(GetOwner());
    const std::string& text = inComponent->GetTooltipText();
    if (manager == nullptr)
    {
        // A bubble on the desktop needs a component on the screen to point at.
        if (text.empty() || !inComponent->isShowing())
            return;
        if (mBubble == nullptr)
            mBubble = std::make_unique<Widgets::Tooltip>();
        mBubble->ShowAt(*inComponent, text);
        return;
    }
    manager->PostDescription(text);
    if (!manager->IsTextPopupActive())
        return;
    Widgets::MessageLine line;
    line.mValueText = text;
    line.mColour = manager->GetPopupTextColour().getARGB();
    manager->ShowPopup({line}, Widgets::GetTooltipSettings(*inComponent).mContainer);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
