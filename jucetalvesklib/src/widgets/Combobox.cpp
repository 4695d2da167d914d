#include "jucetalvesklib/src/widgets/Combobox.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib
{
namespace V = TextBoxComboboxVocabulary;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kComboboxSource = "Talvesk::JuceTalveskLib::Combobox";

// One "[LOG] ## name = value" line of a log entry with values.
template <typename T> std::string LogValue(const char* inExpression, const T& inValue)
{
    std::ostringstream text;
    text << "\n[LOG] ## " << inExpression << " = " << inValue;
    return text.str();
}

// A menu entry drawn by a combo box item component; a click on it chooses it.
class IconMenuEntry : public juce::PopupMenu::CustomComponent
{
public:
    IconMenuEntry(std::unique_ptr<ComboboxIconItem> inItem, int inWidth, int inHeight)
        : mItem(std::move(inItem)), mWidth(inWidth), mHeight(inHeight)
    {
        addAndMakeVisible(mItem.get());
        // The entry takes the clicks; the item only paints.
        mItem->setInterceptsMouseClicks(false, false);
    }
    void getIdealSize(int& outWidth, int& outHeight) override
    {
        outWidth = mWidth;
        outHeight = mHeight;
    }
    void resized() override { mItem->setBounds(getLocalBounds()); }
    ComboboxIconItem& GetItem() { return *mItem; }

private:
    std::unique_ptr<ComboboxIconItem> mItem;
    int mWidth;
    int mHeight;
};
} // namespace

// The combobox's attributes. The item height, the header's name and the default text are read
// on their own ways and are in the run-time table only.
struct ComboboxRowList
{
    static const DeclarativeUI::AttributeRows<Combobox>& Get()
    {
        using C = Combobox;
        using DeclarativeUI::BuildRow;
        using DeclarativeUI::Row;
        using DeclarativeUI::TableRow;
        static const DeclarativeUI::AttributeRows<C> rows = {
            Row(V::kHeaderAttributeName, &C::mHeader, true),
            TableRow(V::kHeaderNameAttributeName, &C::mHeaderName, std::string()),
            Row(V::kUsesIconAttributeName, &C::mUsesIcon, false),
            // Only an icon combobox has an active background.
            Row(V::kBgActiveColorAttributeName, &C::mBgActiveColour, juce::Colour(C::kNoColour))
                .When([](const C& inBox, const DeclarativeUI::RowSource&) { return inBox.mUsesIcon; }),
            TableRow<C, std::string>(V::kDefaultTextAttributeName, &C::mDefaultText, std::string()),
            TableRow(V::kItemHeightAttributeName, &C::mItemHeight, -1),
            Row(V::kShowPopupAttributeName, &C::mShowPopup, true),
            BuildRow(V::kUpdateSelectedTextAttributeName, &C::mUpdateSelectedText, true),
            BuildRow(V::kForceNotifyParamAttributeName, &C::mForceNotifyParam, false),
            BuildRow(V::kAlignPopupRightAttributeName, &C::mAlignPopupRight, false),
        };
        return rows;
    }
};

Combobox::Combobox(const std::string& inName,
                   DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId)
    : ComboboxView(inName), IViewControlled(inGenerator, inParamId, this)
{
    DeclarativeUI::ResetRows(ComboboxRowList::Get(), *this);
    InitDisplay();
}

Combobox::Combobox(const std::string& inName,
                   DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inParamIds)
    : ComboboxView(inName), IViewControlled(inGenerator, inParamIds, this)
{
    DeclarativeUI::ResetRows(ComboboxRowList::Get(), *this);
    InitDisplay();
}

Combobox::~Combobox() = default;

void Combobox::InitDisplay()
{
    // Throws for a parameter without items.
    (void)GetNbDiscreteValues(-1);
    SetClickOnPress(true);
    mDisabledItems.assign(static_cast<size_t>(GetNbItems()), false);
    ResetDisplayOrder();
    mDisplayValue = 0;
    UpdateViewFromModel(-1);
    UpdateTextValue();
    SetTooltipPopup(false);
}

int32_t Combobox::GetNbItems() const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    return controller != nullptr ? controller->GetItemCount() : 0;
}

int32_t Combobox::CurrentItem() const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    const int32_t count = GetNbItems();
    if (controller == nullptr || count < 1)
        return 0;
    const float value = controller->GetNormalizedValue();
    if (std::isnan(value))
        return 0;
    const double scaled = std::trunc(static_cast<double>(count) * static_cast<double>(value));
    return static_cast<int32_t>(std::clamp(scaled, 0.0, static_cast<double>(count - 1)));
}

int32_t Combobox::DefaultParamId() const
{
    return GetParamSlots().empty() ? -1 : GetParamSlots().front().mParamId;
}

float Combobox::ValueOfItem(int32_t inItem) const
{
    const int32_t count = GetNbItems();
    return count <= 1 ? 0.0f : static_cast<float>(inItem) / static_cast<float>(count - 1);
}

void Combobox::ResetDisplayOrder()
{
    const int32_t count = GetNbItems();
    mParamToDisplay.resize(static_cast<size_t>(count));
    mDisplayToParam.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        mParamToDisplay[static_cast<size_t>(i)] = i;
        mDisplayToParam[static_cast<size_t>(i)] = i;
    }
    mNbPositions = count;
    mNbMainItems = static_cast<size_t>(count);
}

// ---- creation ---------------------------------------------------------------------------------

std::unique_ptr<DeclarativeUI::SmartComponent> Combobox::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const auto titled = [&](std::string_view inTitle) -> std::optional<int32_t>
    {
        for (size_t i = 0; i < params.mTitles.size() && i < params.mIds.size(); ++i)
            if (params.mTitles[i] == inTitle)
                return params.mIds[i];
        return std::nullopt;
    };
    const std::optional<int32_t> main = titled(V::kMainParamName);
    if (!main)
    {
        auto combobox = std::make_unique<Combobox>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId);
        combobox->SetComboboxAttributes(ioRequest.mNode, shared, params, true);
        combobox->InitMidiAssignables(&ioRequest.mBuilder.GetMidiAssignmentManager(),
                                      combobox.get());
        return combobox;
    }
    const std::optional<int32_t> additional = titled(V::kAdditionalParamName);
    std::vector<int32_t> ids{*main};
    if (additional)
        ids.push_back(*additional);
    auto combobox = std::make_unique<Combobox>(ioRequest.mTitle, &ioRequest.mBuilder, ids);
    combobox->SetComboboxAttributes(ioRequest.mNode, shared, params, false);
    combobox->InitMidiAssignables(&ioRequest.mBuilder.GetMidiAssignmentManager(), combobox.get());
    if (additional)
    {
        combobox->CheckNbDiscreteValues(*additional, 2);
        combobox->mHasAdditionalParam = true;
    }
    return combobox;
}

bool RegisterComboboxWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"combobox", {}, 0, &Combobox::Create});
    return batch.Accepted();
}

void Combobox::SetComboboxAttributes(const Node& inNode, SShared& ioShared,
                                     const DeclarativeUI::ParametersAttributes& inParams,
                                     bool inInstallIds)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    const std::string name = getName().toStdString();

    DeclarativeUI::InitViewControlledAttributes(&inNode, ioShared, inParams, *this, inInstallIds);
    InitViewFromXML(inNode, ioShared);
    // The item height is an expression cut to a whole number as it stands.
    if (const std::optional<std::string> height = read.Text(V::kItemHeightAttributeName))
        mItemHeight = static_cast<int32_t>(
            ArithmeticExpression::Evaluate(*height, ioShared.mDoubleConstants));
    if (const std::optional<std::string> header = read.Text(V::kHeaderNameAttributeName))
        if (!header->empty())
            mHeaderName = *header;
    const std::optional<std::string> order = read.Text(V::kDisplayOrderAttributeName);
    const std::optional<std::string> exclude = read.Text(V::kExcludeElementsAttributeName);
    if (order && exclude)
        throw CException(name + ": display-order and exclude-elements are not compatible",
                         kComboboxSource, __LINE__);
    if (order)
        SetDisplayOrder(*order);
    if (exclude)
        ExcludeElements(SplitString(*exclude, ",", false));
    if (const std::optional<std::string> disable = read.Text(V::kDisableElementsAttributeName))
        DisableElements(SplitString(*disable, ",", false));
    if (const std::optional<std::string> renamed = read.Text(V::kRenamedElementsAttributeName))
    {
        std::unordered_map<std::string, std::string> texts;
        for (const std::string& piece : SplitString(*renamed, ";", false))
        {
            const std::vector<std::string> parts = SplitString(piece, ",", false);
            if (parts.size() != 2)
                throw CException(name + ": renamed-elements badly formatted", kComboboxSource, __LINE__);
            texts[parts[0]] = parts[1];
        }
        const std::vector<std::string> items = GetParamItemNames(-1);
        for (const auto& [item, replacement] : texts)
            if (std::find(items.begin(), items.end(), item) == items.end())
                throw CException(name + ": renamed-elements: '" + item + "' not found in text array.",
                                 kComboboxSource, __LINE__);
        mReplacementTexts = std::move(texts);
    }
    for (const Node* child = inNode.first_node(V::kSubmenuName.data(), V::kSubmenuName.size());
         child != nullptr; child = child->next_sibling(V::kSubmenuName.data(), V::kSubmenuName.size()))
    {
        // A submenu's own attributes only: it has no style.
        const DrawableXml::Reader entry(child, nullptr, ioShared);
        const std::optional<std::string> title = entry.Text(V::kSubmenuTitleAttributeName);
        const std::optional<std::string> childOrder = entry.Text(V::kDisplayOrderAttributeName);
        if (!title || !childOrder)
            continue;
        if (!title->empty() && !childOrder->empty())
            AddSubMenu(*title, *childOrder);
    }
    // Last: the display order above updates the shown text as the default flags say.
    DeclarativeUI::ApplyRows(ComboboxRowList::Get(), DeclarativeUI::RowSource(&inNode, ioShared), *this);
}

// ---- model to view ----------------------------------------------------------------------------

void Combobox::UpdateViewFromModel(int32_t)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    const int32_t count = GetNbItems();
    if (mParamToDisplay.size() != static_cast<size_t>(count) ||
        mDisplayToParam.size() != static_cast<size_t>(count))
    {
        ResetDisplayOrder();
        mDisabledItems.assign(static_cast<size_t>(count), false);
    }
    float param_value = controller->GetNormalizedValue();
    if (!(param_value >= 0.0f))
    {
        TLOG("gui", eLogError,
             "Combobox updated to a negative value" << TLOG_VALUE(getName()) << TLOG_VALUE(param_value));
        param_value = 0.0f;
    }
    else if (param_value > 1.0f)
    {
        TLOG("gui", eLogError,
             "Combobox updated to a > 1 value" << TLOG_VALUE(getName()) << TLOG_VALUE(param_value));
        param_value = 1.0f;
    }
    int32_t item = 0;
    if (count >= 1)
        item = static_cast<int32_t>(std::clamp(
            std::trunc(static_cast<double>(count) * static_cast<double>(param_value)), 0.0,
            static_cast<double>(count - 1)));
    mDisplayValue = mParamToDisplay.empty() ? 0 : mParamToDisplay[static_cast<size_t>(item)];
    if (mUpdateSelectedText)
        UpdateTextValue();
    EmitDiscreteParameterValueChanged(item);
}

void Combobox::UpdateTextValue()
{
    const int32_t item_index = CurrentItem();
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    const std::vector<std::string> empty;
    const std::vector<std::string>& items = controller != nullptr ? controller->GetItemNames() : empty;
    if (item_index < 0 || static_cast<size_t>(item_index) >= items.size())
    {
        TLOG("parameters", eLogError,
             "Combobox::UpdateTextValue failed"
                 << TLOG_VALUE(item_index) << TLOG_VALUE(getName())
                 << LogValue("GetParameterController().GetTextArray().size()", items.size()));
        return;
    }
    const std::string& itemText = items[static_cast<size_t>(item_index)];
    std::string shown = itemText;
    if (const auto replaced = mReplacementTexts.find(itemText); replaced != mReplacementTexts.end())
        shown = replaced->second;
    else if (const auto set = mItemTexts.find(item_index); set != mItemTexts.end())
        shown = set->second;
    SetDisplayedText(shown);
    Emit(mSwitchIdxSignal, item_index);
}

int32_t Combobox::GetParamIdxDisplayed()
{
    if (mDisplayValue == -1)
        return -1;
    if (mDisplayValue >= 0 && static_cast<size_t>(mDisplayValue) < mDisplayToParam.size())
        return mDisplayToParam[static_cast<size_t>(mDisplayValue)];
    TLOG("parameters", eLogError,
         "Combobox::UpdateTextValue failed - invalid mDisplayValue"
             << TLOG_VALUE(mDisplayValue) << TLOG_VALUE(mDisplayToParam.size()));
    return -1;
}

// ---- view to model ----------------------------------------------------------------------------

void Combobox::SetValueOnAllParams(float inValue)
{
    const std::vector<DeclarativeUI::ParamSlot>& slots = GetParamSlots();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // The second parameter of a combo box with a ticked entry is its own switch.
        if (mHasAdditionalParam && i == 1)
            continue;
        if (slots[i].mController != nullptr)
            slots[i].mController->SetValueFromGui(inValue, true);
    }
}

void Combobox::ApplyDisplayedItem()
{
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    int32_t item = 0;
    if (!mDisplayToParam.empty())
    {
        if (mDisplayValue < 0 || static_cast<size_t>(mDisplayValue) >= mDisplayToParam.size())
            return;
        item = mDisplayToParam[static_cast<size_t>(mDisplayValue)];
    }
    if (item == -1)
        return;
    controller->BeginGesture();
    const float value = ValueOfItem(item);
    if (mForceNotifyParam || value != controller->GetNormalizedValue())
        SetValueOnAllParams(value);
    controller->EndGesture();
    EmitParameterValueChangedWithParamId(DefaultParamId(), value);
}

void Combobox::SwitchToIdx(int32_t inIndex)
{
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    const int32_t count = GetNbItems();
    if (controller == nullptr || count < 1)
        return;
    // An index past the items would write a value outside 0..1.
    const int32_t item = std::clamp(inIndex, 0, count - 1);
    const float value = ValueOfItem(item);
    controller->BeginGesture();
    SetValueOnAllParams(value);
    controller->EndGesture();
    EmitParameterValueChangedWithParamId(DefaultParamId(), value);
}

void Combobox::SetNextItem()
{
    // With every item left out there is nothing to step through.
    if (mNbPositions <= 0)
        return;
    mDisplayValue = static_cast<int32_t>((static_cast<uint32_t>(mDisplayValue) + 1u) %
                                         static_cast<uint32_t>(mNbPositions));
    ApplyDisplayedItem();
}

void Combobox::SetPreviousItem()
{
    if (mNbPositions <= 0)
        return;
    const int32_t r = (mDisplayValue - 1) % mNbPositions;
    mDisplayValue = r < 0 ? r + mNbPositions : r;
    ApplyDisplayedItem();
}

void Combobox::SetItemDisabled(int32_t inIndex, bool inDisabled)
{
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < mDisabledItems.size())
        mDisabledItems[static_cast<size_t>(inIndex)] = inDisabled;
}

void Combobox::SetAllItemDisabled(bool inDisabled)
{
    std::fill(mDisabledItems.begin(), mDisabledItems.end(), inDisabled);
}

void Combobox::SetItemText(const std::string& inText, int32_t inIndex)
{
    mItemTexts[inIndex] = inText;
    UpdateTextValue();
}

// ---- mouse and menu ---------------------------------------------------------------------------

void Combobox::mouseDown(const juce::MouseEvent& inEvent)
{
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    const bool consumed =
        controller != nullptr && controller->SelectForAssignment(inEvent.mods.isRightButtonDown(), false);
    const bool goesOn = AcceptsMouse() && !consumed;
    if (goesOn && controller != nullptr && !controller->GetItemNames().empty())
    {
        SmartComponent::mouseDown(inEvent);
        if (mShowPopup)
            OpenDropDown();
        return;
    }
    if (controller == nullptr)
        TLOG("parameters", eLogError, "invalid controller for param " << DefaultParamId());
}

MenuModel Combobox::BuildMenu()
{
    MenuModel menu;
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return menu;
    const size_t before = mDisplayToParam.size();
    UpdateViewFromModel(-1);
    const bool tickAllowed = before == mDisplayToParam.size();
    const std::vector<std::string>& items = controller->GetItemNames();
    const auto entryText = [&](int32_t inItem) -> std::string
    {
        if (const auto set = mItemTexts.find(inItem); set != mItemTexts.end())
            return set->second;
        if (inItem >= 0 && static_cast<size_t>(inItem) < items.size())
            return items[static_cast<size_t>(inItem)];
        return {};
    };
    // Disabled bits are kept by item index, whatever position shows the item.
    const auto disabled = [&](int32_t inItem)
    {
        return inItem >= 0 && static_cast<size_t>(inItem) < mDisabledItems.size() &&
               mDisabledItems[static_cast<size_t>(inItem)];
    };
    const auto itemAt = [&](int32_t inPosition)
    {
        return inPosition >= 0 && static_cast<size_t>(inPosition) < mDisplayToParam.size()
                   ? mDisplayToParam[static_cast<size_t>(inPosition)]
                   : -1;
    };

    if (mHeader)
        menu.AddHeader(mHeaderName.empty() ? GetParamDisplayName(-1) : mHeaderName);
    const int entryHeight = mItemHeight >= 1
                                ? static_cast<int>(static_cast<float>(getHeight()) * mItemHeightRatio)
                                : getHeight();
    for (size_t p = 0; p < mNbMainItems; ++p)
    {
        const auto position = static_cast<int32_t>(p);
        const int32_t item = itemAt(position);
        const std::string text = entryText(item);
        const bool current = position == mDisplayValue;
        if (mUsesIcon)
        {
            const juce::Font font = GetTextDrawable().GetBaseFont();
            const juce::Colour textColour = std::as_const(*this).GetTextDrawable().GetTextColour();
            const bool hover = GetRepaintsOnMouseActivity();
            const juce::Colour hoverColour = GetHoverDrawable().GetBackground().GetColour();
            const juce::Colour active = mBgActiveColour;
            const int width = getWidth();
            menu.AddCustom(
                position + 1,
                [=]() -> std::unique_ptr<juce::PopupMenu::CustomComponent>
                {
                    auto entry = std::make_unique<ComboboxIconItem>(text);
                    entry->SetText(text);
                    entry->GetTextDrawable().SetBaseFont(font);
                    entry->GetTextDrawable().SetTextColour(textColour);
                    if (hover)
                    {
                        entry->GetHoverDrawable().SetBackgroundColour(hoverColour);
                        entry->SetRepaintsOnMouseActivity(true);
                    }
                    entry->setEnabled(true);
                    if (current)
                    {
                        entry->SetBackgroundColour(active);
                        entry->SetSelected(true);
                    }
                    return std::make_unique<IconMenuEntry>(std::move(entry), width, entryHeight);
                },
                text);
            continue;
        }
        menu.AddItem(position + 1, text, current && tickAllowed, current || !disabled(item));
    }
    int32_t nextId = static_cast<int32_t>(mNbMainItems) + 1;
    for (const SubMenu& sub : mSubMenus)
    {
        MenuModel entries;
        for (const int32_t q : sub.mPositions)
        {
            const int32_t item = itemAt(q);
            const bool ticked = q == mDisplayValue;
            entries.AddItem(nextId++, entryText(item), ticked, ticked || !disabled(item));
        }
        menu.AddSubMenu(sub.mTitle, entries, false, sub.mEnabled);
    }
    if (GetParamCount() > 1 && mHasAdditionalParam)
    {
        DeclarativeUI::IParameterController& second = GetParamControllerAtIdx(1);
        menu.AddSeparator();
        menu.AddItem(nextId, second.GetSecondName(), second.GetNormalizedValue() > 0.5f, true);
    }
    menu.mItemHeight =
        mItemHeight >= 1 ? static_cast<int32_t>(GetScaleFactor() * static_cast<float>(mItemHeight)) : 0;
    menu.mTarget = this;
    if (mAlignPopupRight)
        menu.mTargetScreenArea = juce::Rectangle<int>().withPosition(
            localPointToGlobal(juce::Point<int>(getWidth(), getHeight())));
    return menu;
}

void Combobox::OpenDropDown()
{
    mDropDownCancelled.store(false);
    const MenuModel menu = BuildMenu();
    if (menu.mItems.empty())
        return;
    // The id of the ticked entry of the second parameter, when there is one.
    int32_t toggleId = 0;
    if (GetParamCount() > 1 && mHasAdditionalParam)
    {
        toggleId = static_cast<int32_t>(mNbMainItems) + 1;
        for (const SubMenu& sub : mSubMenus)
            toggleId += static_cast<int32_t>(sub.mPositions.size());
    }
    ModalUi::ShowMenu(menu, *this,
                      [this, toggleId](int32_t inResult) { ApplyMenuChoice(inResult, toggleId); });
}

void Combobox::ApplyMenuChoice(int32_t inResult, int32_t inToggleId)
{
    if (inToggleId != 0 && inResult == inToggleId)
    {
        DeclarativeUI::IParameterController& second = GetParamControllerAtIdx(1);
        second.SetValueFromGui(second.GetNormalizedValue() > 0.5f ? 0.0f : 1.0f, false);
        return;
    }
    if (inResult <= 0 || mDropDownCancelled.load())
        return;
    // The item list may have changed while the menu was open.
    if (static_cast<size_t>(inResult - 1) >= mDisplayToParam.size())
    {
        TLOG("gui", eLogError, "Combobox " << getName() << ": menu answer " << inResult
                                           << " has no display position");
        return;
    }
    mDisplayValue = inResult - 1;
    ApplyDisplayedItem();
    Emit(mClickOnItemSignal, mDisplayValue);
    Emit(mClickOnItemStringSignal, GetText());
}

void Combobox::EmitClickOnItem(int32_t inPosition)
{
    Emit(mClickOnItemSignal, inPosition);
}

void Combobox::DrawLearnOverlay(juce::Graphics& ioGraphics)
{
    if (FindParamController(-1) == nullptr)
        return;
    if (!GetMidiAssignable(-1).PaintMidiLearnOverlay(ioGraphics) || !AcceptsMouse())
        return;
    // The overlay takes the shape of the box's background image.
    if (const juce::Image shape = GetImage("bg-image"); shape.isValid())
        ioGraphics.drawImage(shape, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit,
                             true);
    else
        ioGraphics.fillRect(getLocalBounds());
}

std::unique_ptr<juce::AccessibilityHandler> Combobox::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    actions.addAction(juce::AccessibilityActionType::press,
                      [safe = juce::Component::SafePointer<Combobox>(this)]
                      {
                          if (safe != nullptr)
                              safe->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                      });
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::comboBox,
                                                        std::move(actions));
}

void Combobox::UpdateAfterChildrenLoading()
{
    if (mItemHeight > 0 && getHeight() > 0)
        mItemHeightRatio = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
    LayoutDropDown();
    UpdateViewFromModel(-1);
}

// ---- attributes, signals and slots ------------------------------------------------------------

const DeclarativeUI::AttributesTable& Combobox::GetAttributes() const
{
    static const DeclarativeUI::AttributesTable table = [this]
    {
        DeclarativeUI::AttributesTable t("combobox", SmartComponent::GetAttributes());
        DeclarativeUI::AddRows(ComboboxRowList::Get(), t);
        return t;
    }();
    return table;
}

bool Combobox::CreateSignal(const std::string& inName)
{
    return CreateNamedSignal(inName, V::kSwitchIdxSignalName, mSwitchIdxSignal) ||
           CreateNamedSignal(inName, V::kClickOnItemSignalName, mClickOnItemSignal) ||
           CreateNamedSignal(inName, V::kClickOnItemStringSignalName, mClickOnItemStringSignal) ||
           ComboboxView::CreateSignal(inName);
}

bool Combobox::CreateSlot(const std::string& inName)
{
    using DeclarativeUI::SlotFunction;
    if (inName == V::kSetNextItemSlotName)
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { SetNextItem(); }));
    else if (inName == V::kSetPreviousItemSlotName)
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { SetPreviousItem(); }));
    else if (inName == V::kSwitchToIdxSlotName)
        RegisterSlot<void(int)>(inName, SlotFunction<void(int)>([this](int inIndex) { SwitchToIdx(inIndex); }));
    else if (inName == V::kSetItemDisabledSlotName)
        RegisterSlot<void(int, int)>(inName, SlotFunction<void(int, int)>(
                                                 [this](int inIndex, int inDisabled)
                                                 { SetItemDisabled(inIndex, inDisabled != 0); }));
    else if (inName == V::kSetAllItemDisabledSlotName)
        RegisterSlot<void(int)>(inName, SlotFunction<void(int)>(
                                            [this](int inDisabled) { SetAllItemDisabled(inDisabled != 0); }));
    else if (inName == V::kSetItemTextSlotName)
        RegisterSlot<void(const std::string&, int)>(
            inName, SlotFunction<void(const std::string&, int)>(
                        [this](const std::string& inText, int inIndex) { SetItemText(inText, inIndex); }));
    else if (inName == V::kOpenDropDownSlotName)
        RegisterSlot<void()>(inName, SlotFunction<void()>([this] { OpenDropDown(); }));
    else if (inName == V::kSetTextColorHoverSlotName)
        RegisterSlot<void(const std::string&)>(
            inName, SlotFunction<void(const std::string&)>(
                        [this](const std::string& inText)
                        { GetHoverDrawable().GetTextDrawable().SetTextColour(ParseHexColour(inText)); }));
    else if (inName == V::kSetDropDownColorSlotName)
        RegisterSlot<void(const std::string&)>(
            inName, SlotFunction<void(const std::string&)>(
                        [this](const std::string& inText) { mDropDownColour = ParseHexColour(inText); }));
    else if (inName == V::kSetDropDownColorHoverSlotName)
        RegisterSlot<void(const std::string&)>(
            inName, SlotFunction<void(const std::string&)>(
                        [this](const std::string& inText)
                        {
                            mDropDownHoverColour = ParseHexColour(inText);
                            repaint();
                        }));
    else if (inName == V::kAddRenamedElementsSlotName)
        RegisterSlot<void(const std::string&)>(
            inName, SlotFunction<void(const std::string&)>(
                        [this](const std::string& inText) { AddRenamedElements(inText); }));
    else
        return ComboboxView::CreateSlot(inName);
    return true;
}

void Combobox::AddMainViewReplacementText(const std::unordered_map<std::string, std::string>& inTexts)
{
    const std::vector<std::string> items = GetParamItemNames(-1);
    for (const auto& [item, replacement] : inTexts)
    {
        if (std::find(items.begin(), items.end(), item) == items.end())
        {
            TLOG("gui", eLogError,
                 "Combobox " << TLOG_VALUE(getName()) << " received a non valid replacement text: "
                             << item);
            continue;
        }
        mReplacementTexts[item] = replacement;
        UpdateTextValue();
    }
}

void Combobox::AddRenamedElements(const std::string& inText)
{
    if (inText.empty())
        return;
    std::unordered_map<std::string, std::string> texts;
    for (const std::string& piece : SplitString(inText, ";", false))
    {
        const std::vector<std::string> parts = SplitString(piece, ",", false);
        if (parts.size() != 2)
        {
            TLOG("gui", eLogError,
                 "Combobox " << TLOG_VALUE(getName()) << " received a badly formatted replacement text: "
                             << piece);
            continue;
        }
        texts[parts[0]] = parts[1];
    }
    AddMainViewReplacementText(texts);
}
} // namespace Talvesk::JuceTalveskLib
