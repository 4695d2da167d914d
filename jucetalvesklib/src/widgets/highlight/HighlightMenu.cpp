/*
 * Lets the user switch sound-design tips on, edit them or remove them all, from a menu opened by
 * pressing a button. Each press builds the menu from the current parameter values, and the choice
 * comes back asynchronously to be turned into parameter writes or, for removal, a confirmation
 * popup whose Ok row emits the "RemoveAll" signal. Separately, it listens to another button and
 * mirrors the pointer's presence there in the hover parameter. The popup and that button are
 * looked up after the whole GUI is loaded, so both features depend on that step.
 */
#include "jucetalvesklib/src/widgets/highlight/HighlightMenu.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Positions in the constructor's id list, not parameter ids. HighlightContainer::Role uses the
// same order, so the two must change together.
constexpr size_t kOn = 0;
constexpr size_t kEdit = 1;
constexpr size_t kHover = 2;
constexpr const char* kQuestion = "Are you sure you want to remove all Sound Design Tips from this preset?";
} // namespace

HighlightMenu::HighlightMenu(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                             const std::vector<int32_t>& inParamIds, std::string inWatchedButton)
    : Button(inName, true), IViewControlled(inGenerator, inParamIds, this), ISmartComponentListener(inName),
      mWatchedName(std::move(inWatchedButton))
{
    // The size test must come first, because begin() + 3 is only valid with three or more ids. For
    // example {12, 13} and {12, -1, 14} both throw, while ids after the third are not checked.
    if (inParamIds.size() < 3 ||
        std::any_of(inParamIds.begin(), inParamIds.begin() + 3, [](int32_t inId) { return inId < 0; }))
        throw CException(inName + ": Missing required parameter .", "jucetalvesklib/src/widgets/HighlightMenu",
                         __LINE__);
    RegisterSignal<void()>("RemoveAll", &mRemoveAll);
}

HighlightMenu::~HighlightMenu()
{
    // Unregisters from the watched button, which would otherwise keep a listener pointer to a
    // destroyed object.
    Watch(nullptr);
}

std::unique_ptr<DeclarativeUI::SmartComponent> HighlightMenu::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const rapidxml::xml_node<char>& node = ioRequest.mNode;
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    std::string watched;
    // The length is passed because rapidxml values need not be zero-terminated. Without the
    // attribute the name stays empty and no button is watched.
    if (const auto* attribute = node.first_attribute("button"))
        watched = std::string(attribute->value(), attribute->value_size());
    auto menu = std::make_unique<HighlightMenu>(ioRequest.mTitle, params.mGenerator, params.mIds, std::move(watched));
    menu->SetToggleAttributes(Button::GetToggleAttribute(node, shared));
    return menu;
}

void HighlightMenu::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    Button::InitAfterAllGUILoaded(ioShared);
    SetPopup(&ioShared.GetRequiredComponentAs<Dialogs::MessagePopup>(
        DialogVocabulary::kMessagePopupName));
    if (mWatchedName.empty())
        return;
    const auto at = ioShared.mComponents.find(mWatchedName);
    // An unknown name is ignored: the menu still works, but nothing drives the hover parameter.
    if (at != ioShared.mComponents.end())
        Watch(at->second);
}

void HighlightMenu::Watch(DeclarativeUI::SmartComponent* inButton)
{
    // Keeps the registration single: the same button is not added twice, and a new one replaces
    // the old.
    if (mWatched == inButton)
        return;
    if (mWatched != nullptr)
        mWatched->RemoveListener(this);
    mWatched = inButton;
    if (mWatched != nullptr)
        mWatched->AddListener(this);
}

void HighlightMenu::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    // Hover takes over the value of On, so with tips off a click ends the hover highlight even
    // though the pointer is still over the button.
    if (&inComponent == mWatched)
        SetValue(kHover, Value(kOn));
}

void HighlightMenu::OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (&inComponent != mWatched)
        return;
    SetValue(kHover, 1.0f);
    EmitDiscreteParameterValueChanged(1);
}

void HighlightMenu::OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (&inComponent != mWatched)
        return;
    SetValue(kHover, 0.0f);
    EmitDiscreteParameterValueChanged(0);
}

void HighlightMenu::OnDeleted(DeclarativeUI::SmartComponent& inComponent)
{
    // Clears the pointer without unregistering, so that neither the destructor nor a later Watch
    // touches the deleted button.
    if (&inComponent == mWatched)
        mWatched = nullptr;
}

float HighlightMenu::Value(size_t inRole) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(GetParamIdFromIdx(inRole));
    // An unbound parameter reads as 0, which the 0.5 thresholds treat as off.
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
    // Null when the popup is not a juce::Component; "Remove All" then does nothing.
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
            // Editing also turns the tips on. Leaving edit mode, above, does not turn them off
            // again.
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
                // The popup can outlive this menu, so the captured this is used only after the
                // SafePointer confirms it still exists.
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
                           // The call returns before the user picks, and the component may be
                           // deleted meanwhile. Dismissing the menu gives 0, which ApplyChoice
                           // ignores.
                           if (self != nullptr)
                               self->ApplyChoice(inChoice);
                       });
}
} // namespace Talvesk::JuceTalveskLib
