/*
 * A combobox whose list is a separate window component, looked up by name, with one button in it
 * per item. Create() finds the window and the constructor starts listening to it; the item buttons
 * are looked up later, once children are loaded or the window opens. A click on a button comes
 * back through the listener callbacks, which select the item and close or refresh the window.
 * mWindowOpen gates those callbacks. The window and its buttons are held as plain pointers that
 * this class does not delete, so OnDeleted() must forget them when one of them goes away.
 */
#include "jucetalvesklib/src/widgets/CustomCombobox.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::JuceTalveskLib
{
namespace V = TextBoxComboboxVocabulary;
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kCustomComboboxSource = "Talvesk::JuceTalveskLib::ComboboxCustom";
} // namespace

// Throws through InitCustomComponent() when inWindow is null or of the wrong kind.
ComboboxCustom::ComboboxCustom(const std::string& inName,
                               DeclarativeUI::IParameterControllerGenerator* inGenerator,
                               int32_t inParamId, SmartComponent* inWindow)
    : Combobox(inName, inGenerator, inParamId), ISmartComponentListener(inName + "_Listener"),
      mCustomComp(inWindow)
{
    InitCustomComponent();
}

ComboboxCustom::~ComboboxCustom()
{
    // The window can outlive this combobox, so it must not keep a listener pointer to it. After
    // OnDeleted() there is nothing left to unregister.
    StopListening(nullptr);
}

// inSkip is left registered; null skips nothing. Entries of mItemButtons may be null, as may the
// window and the close button, so each is tested.
void ComboboxCustom::StopListening(const SmartComponent* inSkip)
{
    const auto stop = [&](SmartComponent* inComponent)
    {
        if (inComponent != nullptr && inComponent != inSkip)
            inComponent->RemoveListener(this);
    };
    for (ButtonBase* button : mItemButtons)
        stop(button);
    stop(mCustomComp);
    stop(mCloseButton);
}

std::unique_ptr<SmartComponent> ComboboxCustom::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    const Node* style = shared.GetStyleNode(node);
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    const auto* windowAttribute = XMLUtils::FindAttribute(V::kCustomCompAttributeName, node, style);
    if (windowAttribute == nullptr)
        throw CException("Attribute (" + std::string(V::kCustomCompAttributeName) + ") required not defined",
                         kCustomComboboxSource, __LINE__);
    const std::string windowName = shared.ExpandConstants(
        std::string(windowAttribute->value(), windowAttribute->value_size()));
    // The window is searched among components that already exist, so it has to be defined before
    // the combobox. An empty root gets its own message because then no name could be found.
    const SmartComponent* root = ioRequest.mBuilder.GetRootComponent();
    if (root == nullptr || root->GetChildCount() == 0)
        throw CException("The RootComponent has not yet loaded its children so the custom component " +
                             windowName +
                             " cannot be found. \nPlease move the custom component definition "
                             "outside of this component",
                         kCustomComboboxSource, __LINE__);
    SmartComponent* window = ioRequest.mBuilder.FindComponentByName(windowName);
    if (window == nullptr)
        throw CException("The custom component " + windowName + " has not been found.", kCustomComboboxSource,
                         __LINE__);

    auto combobox =
        std::make_unique<ComboboxCustom>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId, window);
    combobox->SetComboboxAttributes(*node, shared, params, true);

    const std::vector<std::string> containers = shared.GetStringListAttribute("rf-container-ref", node, style, ";");
    ReferencePosition& placement = combobox->mReferencePosition;
    if (!containers.empty())
    {
        // With containers given, they replace the reference to the combobox itself that the
        // constructor entered. A name that is not found adds no reference and raises no error.
        placement.mReferences.clear();
        placement.mReferenceNames = containers;
        for (const std::string& name : containers)
            if (SmartComponent* container = ioRequest.mBuilder.FindComponentByName(name))
                placement.mReferences[ioRequest.mTitle] = container;
    }
    placement.InitFromXML(node, style, ioRequest.mTitle, shared);
    // Evaluates the attribute as an expression and cuts the result to a whole number: 1 is on,
    // while 0, 0.5 and -1 are off. Without the attribute the member keeps its default.
    const auto positive = [&](std::string_view inName, bool& ioMember)
    {
        if (const auto* attribute = XMLUtils::FindAttribute(inName, node, style))
            ioMember = static_cast<int64_t>(ArithmeticExpression::Evaluate(
                           std::string(attribute->value(), attribute->value_size()),
                           shared.mDoubleConstants)) > 0;
    };
    const DrawableXml::Reader read(node, style, shared);
    positive(V::kCloseOnClickAttributeName, combobox->mCloseOnClick);
    read.Read(V::kSetItemTextAttributeName, combobox->mSetItemText);
    if (const auto* text = read.Find(V::kCustomCompTextAttributeName))
        combobox->mCustomCompText =
            shared.ExpandConstants(std::string(text->value(), text->value_size()));
    positive(V::kCloseOnDoubleClickAttributeName, combobox->mCloseOnDoubleClick);
    // Decides how GetItemButtonName() forms names, and is known only now. This is why the
    // constructor does not look up the item buttons.
    read.Read(V::kItemUseTextArrayAttributeName, combobox->mItemUseTextArray);
    return combobox;
}

bool RegisterComboboxCustomWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"combobox-custom", {}, 0, &ComboboxCustom::Create});
    return batch.Accepted();
}

void ComboboxCustom::InitCustomComponent()
{
    const std::string name = getName().toStdString();
    if (mCustomComp == nullptr)
        throw CException("The window associated to ComboboxCustom " + name +
                             " has not been found. It needs to be defined in the root XML",
                         kCustomComboboxSource, __LINE__);
    // The window must also be a ReferencePositionHandler, since OpenCustomComp() hands it the
    // position through that interface.
    mCustomCompHandler = dynamic_cast<ReferencePositionHandler*>(mCustomComp);
    if (mCustomCompHandler == nullptr)
        throw CException("The window associated to ComboboxCustom " + name +
                             " needs to be a ReferencePositionHandler.",
                         kCustomComboboxSource, __LINE__);
    // Registered only after both checks: if the constructor throws, the destructor does not run
    // and could not take the listener off again.
    mCustomComp->AddListener(this);
    // By default the window is placed relative to the combobox itself, under its own name.
    mReferencePosition.mReferences[name] = this;
    mReferencePosition.mCurrentReference = name;
    // The close button is optional. For a window named "Menu" it is the button "Menu_Close".
    const std::string closeName = mCustomComp->getName().toStdString() + "_Close";
    if (auto* close = dynamic_cast<ButtonBase*>(mCustomComp->GetChild(closeName, true)))
    {
        mCloseButton = close;
        mCloseButton->AddListener(this);
    }
}

// For a window "Menu", item 0 is "Menu1_Item", or "Menu_Saw" when names come from the item texts
// and the first text is "Saw". In text mode an index out of range or a missing controller gives
// just "Menu_".
std::string ComboboxCustom::GetItemButtonName(int32_t inItem) const
{
    const std::string window = mCustomComp != nullptr ? mCustomComp->getName().toStdString() : std::string();
    if (mItemUseTextArray)
    {
        const DeclarativeUI::IParameterController* controller = FindParamController(-1);
        const std::string text =
            controller != nullptr && inItem >= 0 &&
                    static_cast<size_t>(inItem) < controller->GetItemNames().size()
                ? controller->GetItemNames()[static_cast<size_t>(inItem)]
                : std::string();
        return window + "_" + text;
    }
    return window + std::to_string(inItem + 1) + "_Item";
}

void ComboboxCustom::BuildItemButtons()
{
    if (mCustomComp == nullptr)
        return;
    // The old buttons are released first, so that none dropped from the list keeps reporting to
    // this combobox.
    for (ButtonBase* button : mItemButtons)
        if (button != nullptr)
            button->RemoveListener(this);
    mItemButtons.clear();
    const int32_t count = GetNbItems();
    for (int32_t i = 0; i < count; ++i)
    {
        auto* button = dynamic_cast<ButtonBase*>(mCustomComp->GetChild(GetItemButtonName(i), true));
        if (button != nullptr)
            button->AddListener(this);
        // A missing button is kept as null, so that the position in mItemButtons stays equal to
        // the item index. The click handlers and RefreshItemButtons() depend on that.
        mItemButtons.push_back(button);
    }
}

void ComboboxCustom::RefreshItemButtons()
{
    // An empty text means none was given, and the window keeps its own.
    if (mCustomComp != nullptr && !mCustomCompText.empty())
        mCustomComp->SetText(mCustomCompText);
    const int32_t shown = GetParamIdxDisplayed();
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    for (size_t i = 0; i < mItemButtons.size(); ++i)
    {
        ButtonBase* button = mItemButtons[i];
        if (button == nullptr)
            continue;
        button->SetToggleState(static_cast<int32_t>(i) == shown);
        // mDisabledItems and mParamToDisplay may be shorter than the button list; items beyond
        // their end count as enabled and visible. A -1 in mParamToDisplay hides the item's button.
        button->setEnabled(!(i < mDisabledItems.size() && mDisabledItems[i]));
        button->setVisible(!(i < mParamToDisplay.size() && mParamToDisplay[i] == -1));
        if (mSetItemText && controller != nullptr && i < controller->GetItemNames().size())
            button->SetText(controller->GetItemNames()[i]);
    }
    // Ticks the shown item once more, so that it is the last button toggled whatever its place in
    // the list. The test for -1 comes first because the cast would turn it into a huge index.
    if (shown != -1 && static_cast<size_t>(shown) < mItemButtons.size() &&
        mItemButtons[static_cast<size_t>(shown)] != nullptr)
        mItemButtons[static_cast<size_t>(shown)]->SetToggleState(true);
}

void ComboboxCustom::OpenCustomComp()
{
    // Clicks are ignored while this is false.
    mWindowOpen = true;
    // Looks the buttons up again only when the number of items has changed, not when their texts
    // have.
    if (mItemButtons.size() != static_cast<size_t>(GetNbItems()))
        BuildItemButtons();
    RefreshItemButtons();
    if (mCustomComp == nullptr)
        return;
    // The position is handed over before Show(), so the window has it when it appears.
    if (mCustomCompHandler != nullptr)
        mCustomCompHandler->SetReferencePosition(mReferencePosition);
    mCustomComp->Show();
}

// Clears mWindowOpen itself, even when the window is already gone.
void ComboboxCustom::HideWindow()
{
    if (mCustomComp != nullptr)
        mCustomComp->Hide();
    mWindowOpen = false;
}

// Only hides the window; mWindowOpen is left to CanChangeVisibility().
void ComboboxCustom::CloseCustomComp()
{
    if (mCustomComp != nullptr)
        mCustomComp->Hide();
}

void ComboboxCustom::mouseDown(const juce::MouseEvent& inEvent)
{
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    // When the controller takes the click for an assignment, the window does not open.
    if (controller != nullptr && controller->SelectForAssignment(inEvent.mods.isRightButtonDown(), false))
        return;
    if (AcceptsMouse() && controller != nullptr && !controller->GetItemNames().empty())
    {
        SmartComponent::mouseDown(inEvent);
        OpenCustomComp();
        return;
    }
    // An empty item list also ends here, and then both logged values can be true.
    TLOG("parameters", eLogError,
         "ComboboxCustom " << getName() << " ignores the click"
                           << "\n[LOG] ## isMouseEnabled() = " << AcceptsMouse()
                           << "\n[LOG] ## GetParameterController().IsValid() = " << (controller != nullptr));
}

void ComboboxCustom::UpdateAfterChildrenLoading()
{
    BuildItemButtons();
    // Keeps the item height as a share of the combobox height: 20 of 40 pixels gives 0.5. The test
    // avoids a division by zero and leaves the ratio alone when no item height is set.
    if (mItemHeight > 0 && getHeight() > 0)
        mItemHeightRatio = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
    LayoutDropDown();
    // Calls the base version directly, which skips the button refresh in this class's override;
    // OpenCustomComp() refreshes the buttons anyway.
    Combobox::UpdateViewFromModel(-1);
    if (mCustomComp == nullptr)
        return;
    try
    {
        mReferencePosition.InitRefPosition(*mCustomComp);
    }
    catch (const CException& e)
    {
        // The window stays where the description put it.
        TLOG("gui", eLogError, "ComboboxCustom " << getName() << ": " << e.what());
    }
}

void ComboboxCustom::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Moves the open window along when the layout changes. An explicit position or a negative
    // coordinate leaves it where it is.
    if (!mWindowOpen || mCustomComp == nullptr || mReferencePosition.mExplicit ||
        mReferencePosition.mX < 0.0f || mReferencePosition.mY < 0.0f)
        return;
    // mX and mY are shares of the parent's size: 0.25 and 0.5 in a parent of 800 x 600 put the
    // window at (200, 300).
    if (const juce::Component* parent = mCustomComp->getParentComponent())
        mCustomComp->setTopLeftPosition(
            static_cast<int>(static_cast<float>(parent->getWidth()) * mReferencePosition.mX),
            static_cast<int>(static_cast<float>(parent->getHeight()) * mReferencePosition.mY));
}

void ComboboxCustom::UpdateViewFromModel(int32_t inParamId)
{
    Combobox::UpdateViewFromModel(inParamId);
    // A hidden window is not refreshed, because opening it does that.
    if (!mItemButtons.empty() && mCustomComp != nullptr && mCustomComp->isVisible())
        RefreshItemButtons();
}

bool ComboboxCustom::CreateSlot(const std::string& inName)
{
    using DeclarativeUI::SlotFunction;
    // Opening exists as two slots, one for signals that carry a string, which is ignored, and one
    // for signals without arguments.
    if (inName == V::kOpenCustomCompSlotName)
        RegisterSlot<void(const std::string&)>(
            inName, SlotFunction<void(const std::string&)>([this](const std::string&) { OpenCustomComp(); }));
    else if (inName == V::kOpenCustomCompVoidSlotName)
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { OpenCustomComp(); }));
    else if (inName == V::kCloseCustomCompSlotName)
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { CloseCustomComp(); }));
    else
        return Combobox::CreateSlot(inName);
    return true;
}

// The parameter is switched first and the click emitted last, so receivers of the click run after
// the switch and after the window has been hidden or refreshed.
void ComboboxCustom::ChooseItem(size_t inItem, bool inClose)
{
    SwitchToIdx(static_cast<int32_t>(inItem));
    if (inClose)
        HideWindow();
    else
    {
        // The new item is ticked even before the parameter's notification comes back.
        Combobox::UpdateViewFromModel(-1);
        RefreshItemButtons();
    }
    EmitClickOnItem(static_cast<int32_t>(inItem));
}

void ComboboxCustom::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (!mWindowOpen)
        return;
    // A click on the window itself closes it only with mCloseOnClick, while the close button does
    // so regardless. Neither changes the selected item.
    if ((&inComponent == mCustomComp && mCloseOnClick) ||
        (mCloseButton != nullptr && &inComponent == static_cast<SmartComponent*>(mCloseButton)))
    {
        HideWindow();
        return;
    }
    for (size_t i = 0; i < mItemButtons.size(); ++i)
        if (mItemButtons[i] != nullptr && &inComponent == static_cast<SmartComponent*>(mItemButtons[i]))
        {
            // With mCloseOnDoubleClick a single click selects the item but leaves the window open;
            // otherwise it selects and closes.
            ChooseItem(i, !mCloseOnDoubleClick);
            return;
        }
}

void ComboboxCustom::OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&)
{
    // Without mCloseOnDoubleClick there is nothing to do, since the single click already chose the
    // item and closed the window.
    if (!mWindowOpen || !mCloseOnDoubleClick)
        return;
    for (size_t i = 0; i < mItemButtons.size(); ++i)
        if (mItemButtons[i] != nullptr && &inComponent == static_cast<SmartComponent*>(mItemButtons[i]))
        {
            ChooseItem(i, true);
            return;
        }
}

// Never refuses the change. It is used to notice that the window is being hidden by something
// other than HideWindow(), so that mWindowOpen does not stay set.
bool ComboboxCustom::CanChangeVisibility(SmartComponent& inComponent, bool inVisible)
{
    if (&inComponent == mCustomComp && !inVisible && mWindowOpen)
        mWindowOpen = false;
    return true;
}

void ComboboxCustom::OnDeleted(SmartComponent& inComponent)
{
    // Any of the followed components may go with the window: forget them all. The one being
    // deleted is going through its listeners and drops this one itself.
    StopListening(&inComponent);
    // Cleared only after StopListening(), which still needs these pointers. From here on the null
    // tests in the other methods and in the destructor keep them from touching the old window.
    mCustomComp = nullptr;
    mCustomCompHandler = nullptr;
    mCloseButton = nullptr;
    mItemButtons.clear();
    mWindowOpen = false;
}
} // namespace Talvesk::JuceTalveskLib
