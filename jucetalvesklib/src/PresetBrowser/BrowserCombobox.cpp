/*
 * Runs a field made of a text box and a menu button, both found by name among the children once
 * these are loaded. A click or a plain down key builds a menu from the preset database, and the
 * answer is decoded against the contents captured with that menu before it goes into the text box.
 * Validated text arrives in OnTextEdited, which passes it on to this component's own listeners. In
 * Types mode a new-subtype entry opens the text for typing; the chosen type, the remembered type
 * and the creating flag carry that state from one call to the next.
 */
#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/PresetVocabulary.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::JuceTalveskLib
{
// Both pointers carry no length, so the constants behind them have to end in a null character for
// juce::String to read them correctly.
const char* const kPresetNameCharacters = SharedNameConstants::kNameCharacters.data();
const char* const kPresetTextExtraCharacters = SharedNameConstants::kTextPunctuation.data();

namespace
{
constexpr const char* kComboboxNoController = "The preset Browser Controller hasn't been created yet";
constexpr int32_t kComboboxAnyMode = 2;
constexpr int32_t kComboboxAllBanks = 2;

// Lower-cases the searched text only, so inPart has to be given in lower case. "Bank_TextBox"
// becomes "bank_textbox" and holds "text"; a part written "Text" would match nothing.
bool NameHas(const std::string& inText, const char* inPart)
{
    std::string lower = inText;
    // std::tolower is undefined for negative values, which the bytes of a UTF-8 name are where
    // char is signed; hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char inChar) { return static_cast<char>(std::tolower(inChar)); });
    return lower.find(inPart) != std::string::npos;
}
} // namespace

BrowserCombobox::BrowserCombobox(const std::string& inName, IPresetManager* inManager,
                                 bool inFixedButtonWidth)
    : SmartComponent(inName),
      ISmartComponentListener(inName + "_Listener"),
      mManager(inManager),
      mFixedButtonWidth(inFixedButtonWidth)
{
    // The cast leaves mController null when the manager holds another kind of controller.
    // LoadItems and BuildMenu test for that, and a non-null mController implies a non-null
    // mManager.
    if (mManager != nullptr && mManager->HasPresetBrowserController())
        mController = dynamic_cast<PresetBrowserController*>(&mManager->GetPresetBrowserController());
    RegisterSlot<void()>("SetEllipsis", [this] { SetEllipsis(true); });
    RegisterSlot<void()>("SetNoEllipsis", [this] { SetEllipsis(false); });
    RegisterSignal("TextIsEditable", &mTextIsEditable);
}

BrowserCombobox::~BrowserCombobox()
{
    // The box and the button hold this object as a listener; unregistering here keeps them from
    // calling into it once it is gone. Either may be null when the children were not loaded or had
    // other names.
    if (mTextBox != nullptr)
        mTextBox->RemoveListener(this);
    if (mButton != nullptr)
        mButton->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
BrowserCombobox::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const rapidxml::xml_node<char>* style = shared.GetStyleNode(&ioRequest.mNode);
    const bool fixedWidth = XMLUtils::GetBoolAttributeWithConstants(
        "fixed-button-w", &ioRequest.mNode, style, false, shared.mDoubleConstants);
    // Refused before anything is built: without a browser controller the menu would have no source
    // for its items.
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr || !manager->HasPresetBrowserController())
        throw std::runtime_error(kComboboxNoController);
    auto combobox = std::make_unique<BrowserCombobox>(ioRequest.mTitle, manager, fixedWidth);
    const auto* itemType = XMLUtils::FindAttribute("item-type", &ioRequest.mNode, style);
    if (itemType == nullptr)
        throw CException(std::string("Attribute (") + "item-type" + ") required not defined",
                         "BrowserCombobox::Create", __LINE__);
    const std::string value = itemType->value();
    // The comparison is exact and case-sensitive. "Packs" gives kPacks, while "packs" or an
    // unknown word falls through to kNoItems without an error; only a missing attribute throws.
    combobox->SetItemType(value == "Types" ? kTypes : value == "Packs" ? kPacks : kNoItems);
    return combobox;
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Children are recognised by name first and checked by type second. "text" is tested before
    // "button", so a child named "TextButton" is taken for the text box and throws if it is not
    // one.
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        SmartComponent* child = GetChildAt(i);
        const std::string name = child->getName().toStdString();
        if (NameHas(name, "text"))
        {
            auto* box = dynamic_cast<TextBox*>(child);
            if (box == nullptr)
                throw CException(std::string("[BrowserCombobox] Missing mandatory component <") +
                                     "textbox" + "> in BrowserCombobox",
                                 "BrowserCombobox::UpdateAfterChildrenLoading", __LINE__);
            mTextBox = box;
            // A maximum length of 0 means no limit in JUCE; only the set of characters is
            // restricted.
            mTextBox->GetEditor().setInputRestrictions(0, kPresetNameCharacters);
            mTextBox->GetEditor().setSelectAllWhenFocused(false);
            mTextBox->GetEditor().setEnabled(true);
            mTextBox->AddListener(this);
        }
        else if (NameHas(name, "button"))
        {
            auto* button = dynamic_cast<ButtonBase*>(child);
            if (button == nullptr)
                throw CException("[BrowserCombobox] Missing mandatory component <button> or "
                                 "<ibutton> in BrowserCombobox",
                                 "BrowserCombobox::UpdateAfterChildrenLoading", __LINE__);
            mButton = button;
            mButton->AddListener(this);
        }
    }
    SetReturnKeyClicks(false);
    if (mTextBox != nullptr)
        mTextBox->SetReturnKeyClicks(false);
}

void BrowserCombobox::LoadItems()
{
    // Returning early keeps whatever mItems already held, and kNoItems also leaves the list
    // untouched. Only the two known item types refill it.
    if (mController == nullptr)
        return;
    if (mItemType == kTypes)
    {
        mItems.clear();
        for (const auto& [type, subtypes] : PresetVocabulary::GetTypeSubtypes(false))
            mItems.push_back(type);
    }
    else if (mItemType == kPacks)
    {
        mItems = mManager->IsSoundDesignMode()
                     ? mController->GetBankNames(kComboboxAllBanks, kComboboxAnyMode,
                                                 static_cast<int32_t>(mController->GetInstrumentId()))
                     : mController->GetBankNamesByOrigin(1);
    }
}

BrowserCombobox::MenuContents BrowserCombobox::BuildMenu()
{
    // Menu ids start at 1 because 0 means dismissed. Outside Types mode an id is the item's index
    // plus 1. In Types mode the subtypes of all types are numbered first in one run, then come the
    // new-subtype entries, one per type. With Bass {Sub, Acid} and Lead {Pluck} the subtypes get
    // 1, 2 and 3, and the new entries get 4 for Bass and 5 for Lead.
    LoadItems();
    MenuContents contents;
    contents.mItems = mItems;
    contents.mMenu.mTarget = this;
    const std::string current = mTextBox != nullptr ? mTextBox->GetText() : std::string();
    if (mItemType != kTypes)
    {
        for (size_t i = 0; i < mItems.size(); ++i)
            contents.mMenu.AddItem(static_cast<int32_t>(i) + 1, mItems[i], mItems[i] == current);
        return contents;
    }
    std::vector<MenuModel> submenus(mItems.size());
    for (size_t type = 0; type < mItems.size(); ++type)
    {
        std::vector<std::string> names;
        if (mController != nullptr)
            names = mController->GetModel().GetSubtypeNames(mItems[type], mController->GetInstrumentId());
        for (const std::string& name : names)
        {
            // The two lists grow together, so one index gives both the subtype and its type. Equal
            // subtype names under different types stay distinct this way.
            contents.mSubtypes.push_back(name);
            contents.mSubtypeTypes.push_back(mItems[type]);
            submenus[type].AddItem(static_cast<int32_t>(contents.mSubtypes.size()), name);
        }
    }
    // Known only when every subtype has its number, which is why the new-subtype entries are added
    // in a second loop.
    const auto newBase = static_cast<int32_t>(contents.mSubtypes.size()) + 1;
    for (size_t type = 0; type < mItems.size(); ++type)
    {
        submenus[type].AddItem(newBase + static_cast<int32_t>(type), " + New");
        contents.mMenu.AddSubMenu(mItems[type], submenus[type]);
    }
    mSubtypes = contents.mSubtypes;
    return contents;
}

void BrowserCombobox::OpenMenu()
{
    // The callback shares ownership of the contents, so they live until the menu answers. Reading
    // mItems or mSubtypes instead could decode an id against a list that a later BuildMenu has
    // replaced.
    auto contents = std::make_shared<MenuContents>(BuildMenu());
    ModalUi::ShowMenu(contents->mMenu, *this,
                      [this, contents](int32_t inId) { ApplyMenuChoice(*contents, inId); });
}

void BrowserCombobox::ApplyMenuChoice(const MenuContents& inContents, int32_t inId)
{
    if (inId <= 0 || mTextBox == nullptr)
        return;
    // Decodes the numbering of BuildMenu. With the three subtypes of the example there, id 3 gives
    // index 2, the third subtype; id 5 gives index 4, and 4 - 3 = 1 is the second type's new
    // entry.
    const auto index = static_cast<size_t>(inId - 1);
    if (mItemType != kTypes)
    {
        if (index >= inContents.mItems.size())
            return;
        mSelectedIndex = static_cast<int32_t>(index);
        mTextBox->SetTextBoxText(inContents.mItems[index]);
        mTextBox->NotifyTextValidated(true);
        return;
    }
    if (index < inContents.mSubtypes.size())
    {
        mCreatingNew = false;
        // Set before the validation is announced, so that listeners reading mChosenType find the
        // type that belongs to the new text.
        mChosenType = inContents.mSubtypeTypes[index];
        mTextBox->SetTextBoxText(inContents.mSubtypes[index]);
        mTextBox->NotifyTextValidated(true);
        return;
    }
    // index is at least the subtype count here, so the unsigned subtraction cannot wrap.
    const size_t type = index - inContents.mSubtypes.size();
    if (type >= inContents.mItems.size())
        return;
    // Kept before it is overwritten: OnTextEdited goes back to it when the user leaves the new
    // name empty.
    mRememberedType = mChosenType;
    mChosenType = inContents.mItems[type];
    mTextBox->SetTextBoxText("");
    SetTextEditable(true);
    mCreatingNew = true;
}

void BrowserCombobox::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                              const juce::MouseEvent&)
{
    const bool onText = mTextBox != nullptr && &inComponent == mTextBox;
    const bool onButton = mButton != nullptr && &inComponent == mButton;
    // In Types mode a click on the text opens the menu, unless a new subtype is being typed; then
    // it returns to typing. In the other modes only the button reacts here.
    if (onButton || (onText && mItemType == kTypes && !mCreatingNew))
        OpenMenu();
    if (onText && mItemType == kTypes && mCreatingNew)
        SetTextEditable(true);
}

void BrowserCombobox::OnDoubleClick(DeclarativeUI::SmartComponent&, const juce::MouseEvent& inEvent)
{
    // The event comes in the child's coordinates and is converted to this component's own before
    // it is handled as a double click on the whole field.
    mouseDoubleClick(inEvent.getEventRelativeTo(this));
}

void BrowserCombobox::SetTextEditable(bool inEditable)
{
    if (mTextBox == nullptr)
        return;
    if (!inEditable)
    {
        // Committing is no validation of the user's: the box's listeners hear nothing.
        mHoldTextNotifications = true;
        // A commit can call back into OnTextEdited, which in Types mode ends by calling this
        // method again; the hold flag cuts that loop.
        mTextBox->CommitEditorText();
        mTextBox->SetEditing(false);
        mHoldTextNotifications = false;
    }
    mTextBox->GetEditor().setEnabled(inEditable);
    mTextBox->SetEditable(inEditable);
    mTextBox->repaint();
    mTextIsEditable(inEditable ? 1 : 0);
    // Only Types mode starts editing and takes the focus here, since there the text is opened on
    // request. In the other modes the box merely becomes editable.
    if (inEditable && mItemType == kTypes)
    {
        mTextBox->SetEditing(true);
        mTextBox->GrabFocusAndSelectAll();
    }
}

void BrowserCombobox::OnTextEdited(DeclarativeUI::SmartComponent& inComponent, bool inAccepted)
{
    if (mTextBox == nullptr || &inComponent != mTextBox || mHoldTextNotifications)
        return;
    // An empty new name cancels the type change, and does so before the listeners are told. If
    // Lead was chosen and a new entry under Bass was opened, leaving the text empty brings back
    // Lead.
    if (mItemType == kTypes && mTextBox->GetText().empty() && !mRememberedType.empty())
        mChosenType = mRememberedType;
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& inListener)
                    { inListener.OnTextEdited(*this, inAccepted); });
    if (mItemType == kTypes)
        SetTextEditable(false);
}

bool BrowserCombobox::OnUpDownKeyPressed(DeclarativeUI::SmartComponent& inComponent, bool inUp)
{
    // Only a down key on the button is taken, and it opens the menu; false leaves the other cases
    // to the caller.
    if (mButton == nullptr || &inComponent != mButton || inUp)
        return false;
    ClickButton();
    return true;
}

void BrowserCombobox::ClickButton()
{
    if (mButton == nullptr)
        return;
    // Press and release both go through the button's own mouse handling, so the keyboard takes the
    // same path as a real click.
    const juce::MouseEvent event = MakeMouseEvent(*mButton);
    mButton->mouseDown(event);
    mButton->mouseUp(event);
}

bool BrowserCombobox::keyPressed(const juce::KeyPress& inKey)
{
    const juce::ModifierKeys modifiers = inKey.getModifiers();
    if (inKey.getKeyCode() == juce::KeyPress::downKey && !modifiers.isShiftDown() &&
        !modifiers.isCtrlDown() && !modifiers.isAltDown())
    {
        ClickButton();
        return true;
    }
    return SmartComponent::keyPressed(inKey);
}

void BrowserCombobox::focusGained(FocusChangeType inCause)
{
    if (mTextBox != nullptr)
        mTextBox->GrabFocusAndSelectAll();
    SmartComponent::focusGained(inCause);
}

void BrowserCombobox::focusLost(FocusChangeType inCause)
{
    // Leaving the field keeps typed text. Notifications are not held here, unlike in
    // SetTextEditable, so this commit can reach the listeners.
    if (mTextBox != nullptr && mTextBox->IsEditing())
        mTextBox->CommitEditorText();
    SmartComponent::focusLost(inCause);
}

void BrowserCombobox::SetText(std::string_view inText)
{
    if (mTextBox == nullptr)
    {
        // Before the children are loaded there is no box, and the base class takes the text.
        SmartComponent::SetText(inText);
        return;
    }
    mTextBox->SetTextBoxText(std::string(inText));
    mTextBox->repaint();
}

bool BrowserCombobox::TextShortens() const
{
    return mTextBox != nullptr && mTextBox->GetTextDrawable().GetEllipsize();
}

void BrowserCombobox::FitButtonWidth()
{
    // The button is as wide as the whole field is high, the same amount by which the text box
    // grows and shrinks below.
    if (!mFixedButtonWidth && mButton != nullptr)
        mButton->setSize(getHeight(), mButton->getHeight());
}

void BrowserCombobox::enablementChanged()
{
    const bool enabled = isEnabled();
    if (mTextBox != nullptr)
    {
        if (!enabled)
        {
            mTextBox->GetEditor().setEnabled(false);
            mTextBox->SetEditing(false);
        }
        else
        {
            SetTextEditable(mItemType != kTypes);
            // The order counts: in Types mode SetTextEditable(false) has just disabled the editor
            // and ended editing, and these two lines turn both back on.
            mTextBox->GetEditor().setEnabled(true);
            mTextBox->SetEditing(true);
        }
        // The box takes the button's place while disabled, once per change of state.
        if (TextShortens() && mTextWidened == enabled)
        {
            // With a field 24 high and a box 176 wide, disabling gives 200 and enabling gives 176
            // again. mTextWidened blocks a second change in the same direction.
            const int delta = enabled ? -getHeight() : getHeight();
            mTextBox->setSize(std::max(0, mTextBox->getWidth() + delta), mTextBox->getHeight());
            mTextWidened = !enabled;
        }
    }
    if (mButton != nullptr)
    {
        mButton->setEnabled(enabled);
        mButton->setVisible(enabled);
    }
    FitButtonWidth();
    mEllipsisMode = TextShortens();
    SmartComponent::enablementChanged();
    repaint();
}

void BrowserCombobox::SetEllipsis(bool inOn)
{
    // TextShortens is false without a text box, so this test also covers the use of mTextBox
    // below. Repeating the current mode must not resize the box again.
    if (mEllipsisMode == inOn || !TextShortens())
        return;
    mEllipsisMode = inOn;
    const int delta = inOn ? -getHeight() : getHeight();
    mTextBox->setSize(std::max(0, mTextBox->getWidth() + delta), mTextBox->getHeight());
    FitButtonWidth();
}

bool RegisterBrowserComboboxWidget()
{
    // The widget is added before Accepted is read, so the result covers it.
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"browsercombobox", {}, 0, &BrowserCombobox::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
