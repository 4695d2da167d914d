#include "jucetalvesklib/src/widgets/highlight/HighlightMenu.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr size_t kOn = 0;
constexpr size_t kEdit = 1;
constexpr const char* kQuestion = "Are you sure you want to remove all Sound Design Tips from this preset?";
} // namespace

HighlightMenu::HighlightMenu(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                             const std::vector<int32_t>& inParamIds)
    : Button(inName, true), IViewControlled(inGenerator, inParamIds, this)
{
    if (inParamIds.size() < 3 ||
        std::any_of(inParamIds.begin(), inParamIds.begin() + 3, [](int32_t inId) { return inId < 0; }))
        throw CException(inName + ": Missing required parameter .", "jucetalvesklib/src/widgets/HighlightMenu",
                         __LINE__);
    RegisterSignal<void()>("RemoveAll", &mRemoveAll);
}

HighlightMenu::~HighlightMenu() = default;

float HighlightMenu::Value(size_t inRole) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(GetParamIdFromIdx(inRole));
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

void HighlightMenu::SetValue(size_t inRole, float inValue)
{
    if (FindParamController(GetParamIdFromIdx(inRole)) != nullptr)
        SetParamValue(GetParamIdFromIdx(inRole), inValue, true);
}

std::vector<HighlightMenu::Item> HighlightMenu::Items() const
{
    return {{kShowTips, "Show Tips", Value(kOn) > 0.5f},
            {kEditTips, "(Advanced) Edit Tips", Value(kEdit) > 0.5f},
            {kRemoveAll, "Remove All", false}};
}

void HighlightMenu::SetPopup(Widgets::IMessagePopup* inPopup)
{
    mPopup = inPopup;
    mPopupComponent = dynamic_cast<juce::Component*>(inPopup);
}

void HighlightMenu::ApplyChoice(int inChoice)
{
    switch (inChoice)
    {
    case kShowTips:
        SetValue(kOn, Value(kOn) > 0.5f ? 0.0f : 1.0f);
        break;
    case kEditTips:
        if (Value(kEdit) > 0.5f)
            SetValue(kEdit, 0.0f);
        else
        {
            SetValue(kEdit, 1.0f);
            SetValue(kOn, 1.0f);
        }
        break;
    case kRemoveAll:
    {
        // The popup is the description's; a rebuild may have taken it away.
        if (mPopup == nullptr || mPopupComponent == nullptr)
            return;
        Widgets::IMessagePopup& popup = *mPopup;
        popup.SetType(Widgets::IMessagePopup::kDelete);
        popup.SetMessageTextVisible(true);
        popup.SetMessageText(kQuestion);
        popup.FitToMessage(kQuestion);
        juce::Component::SafePointer<juce::Component> self(this);
        popup.SetRowText(0, "Ok");
        popup.SetRowCallback(
            0,
            [self, this]
            {
                if (self != nullptr)
                    mRemoveAll();
                return true;
            },
            true);
        popup.SetRowText(1, "Cancel");
        popup.SetRowCallback(1, [] { return true; }, true);
        popup.SetRowVisible(0, true);
        popup.SetRowVisible(1, true);
        popup.Show();
        break;
    }
    default:
        break;
    }
}

void HighlightMenu::mouseDown(const juce::MouseEvent& inEvent)
{
    Button::mouseDown(inEvent);
    juce::PopupMenu menu;
    menu.addSectionHeader("Sound Design Tips");
    for (const Item& item : Items())
    {
        if (item.mId == kRemoveAll)
            menu.addSeparator();
        menu.addItem(item.mId, item.mText, true, item.mTicked);
    }
    juce::Component::SafePointer<HighlightMenu> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [self](int inChoice)
                       {
                           if (self != nullptr)
                               self->ApplyChoice(inChoice);
                       });
}
} // namespace Talvesk::JuceTalveskLib
