/*
 * Builds groups of mutually exclusive pages from XML and switches between them. Make picks the
 * class and reads the attributes, and AddPage then fills the page list. Clicks, mouse entry and
 * named slots end in ActivatePage, or in SetSinglePageActive when there is one page, which update
 * toggles and components before the signals fire. A parameter-bound group writes a clicked page to
 * its parameter and answers SetActivePage by reading the page back from it. Resizable groups then
 * fit a base component to the page's first component. Deleting a watched page component or button
 * empties the whole group.
 */
#include "jucetalvesklib/src/actions/TabbedGroup.h"

#include <algorithm>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/TabbedGroupVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// Reads the node alone: the value is parsed as written, with no constants expanded and no style
// consulted. An absent attribute gives inDefault.
bool PlainBool(const rapidxml::xml_node<char>& inNode, const char* inName, bool inDefault)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute == nullptr ? inDefault : xml_tools::GetBoolAttribute(attribute, inNode.name());
}

// Constants allowed, also read from the predefined style.
bool StyledBool(const rapidxml::xml_node<char>& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, ioShared.GetStyleNode(&inNode));
    // Absent from both the node and its style counts as false, so these attributes have no other
    // default.
    if (attribute == nullptr)
        return false;
    return xml_tools::ParseBool(ioShared.ExpandConstants(std::string(attribute->value(), attribute->value_size())),
                                inNode.name(), inName);
}

// Compares pointers, not content. ActivatePage uses it to spare components that the hidden and the
// active page share.
bool Contains(const std::vector<SmartComponent*>& inList, const SmartComponent* inComponent)
{
    return std::find(inList.begin(), inList.end(), inComponent) != inList.end();
}
} // namespace

std::unique_ptr<TabbedGroup> TabbedGroup::Create(const Node& inNode, const std::string& inTitle,
                                                 DeclarativeUI::SShared& ioShared)
{
    return Make(inNode, inTitle, ioShared, false);
}

std::unique_ptr<TabbedGroup> TabbedGroup::CreateResizable(const Node& inNode, const std::string& inTitle,
                                                          DeclarativeUI::SShared& ioShared)
{
    return Make(inNode, inTitle, ioShared, true);
}

// Two choices give four classes: a "default" child with "param" selects the parameter-bound form,
// and inResizable adds the base fitting.
std::unique_ptr<TabbedGroup> TabbedGroup::Make(const Node& inNode, const std::string& inTitle,
                                               DeclarativeUI::SShared& ioShared, bool inResizable)
{
    std::unique_ptr<TabbedGroup> group;
    // Second view of the object held by group. TabbedGroup and ResizableTabbedGroupBase are
    // unrelated types, so this pointer is taken from the concrete type before ownership moves.
    ResizableTabbedGroupBase* resizable = nullptr;
    const Node* defaultNode = inNode.first_node("default");
    if (defaultNode != nullptr && defaultNode->first_attribute("param") != nullptr)
    {
        const auto parameters = DeclarativeUI::GetParametersAttributes(defaultNode, inTitle, ioShared, "param");
        // When the attribute yields a list of ids, the group binds to the first one.
        const int32_t id = parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
        if (inResizable)
        {
            auto made = std::make_unique<ResizableTabbedGroupControlled>(inTitle, ioShared.mControllerGenerator, id);
            resizable = made.get();
            group = std::move(made);
        }
        else
            group = std::make_unique<TabbedGroupControlled>(inTitle, ioShared.mControllerGenerator, id);
    }
    else if (inResizable)
    {
        auto made = std::make_unique<ResizableTabbedGroup>(inTitle);
        resizable = made.get();
        group = std::move(made);
    }
    else
        group = std::make_unique<TabbedGroup>(inTitle);
    // Called after construction because InitFromXML is virtual: from the base constructor the
    // derived override would not run.
    group->InitFromXML(inNode, inTitle, ioShared);
    if (resizable != nullptr)
        resizable->ReadResizeAttributes(inNode, ioShared);
    return group;
}

// Publishes the signals and slots under names that do not depend on the pages. Slots for single
// pages are added in AddPage, once their index is known.
TabbedGroup::TabbedGroup(const std::string& inTitle) : ISmartComponentListener(inTitle)
{
    RegisterSignal("SwitchVisible", &mSwitchVisible);
    RegisterSignal("SwitchVisibleByClick", &mSwitchVisibleByClick);
    RegisterSignal("ChangeFinished", &mChangeFinished);
    RegisterSignal("ChangeFinishedForComponent", &mChangeFinishedForComponent);
    RegisterSlot<void()>("AllVisible", [this] { AllVisible(); });
    // Goes through the virtual SetActivePage, so a parameter-bound group ignores the index and
    // shows its parameter's page again.
    RegisterSlot<void(int)>("SetActive", [this](int inIndex) { SetActivePage(inIndex, false); });
    RegisterSlot<void(int)>("ShowPage", [this](int inIndex) { ShowPage(inIndex); });
    RegisterSlot<void(int)>("HidePage", [this](int inIndex) { HidePage(inIndex); });
    RegisterSlot<void()>("SetPrevious",
                         [this]
                         {
                             if (mPreviousPage == -1)
                                 return;
                             // Copied first because the activation overwrites mPreviousPage. After
                             // a switch from page 0 to page 2 the value is 0; going back to 0
                             // stores 2, and the reset to -1 below drops it. A second SetPrevious
                             // therefore does nothing instead of swapping back to 2.
                             const int32_t previous = mPreviousPage;
                             SetActivePage(previous, false);
                             mPreviousPage = -1;
                         });
    RegisterSlot<void()>("ResetActive", [this] { SetActivePage(0, false); });
}

TabbedGroup::~TabbedGroup() = default;

void TabbedGroup::InitFromXML(const Node& inNode, const std::string&, DeclarativeUI::SShared& ioShared)
{
    mSelectOnMouseEntry = PlainBool(inNode, "select-on-mouse-entry", false);
    mSetActiveOnShow = PlainBool(inNode, "set-active-on-show", true);
    if (const auto* index = inNode.first_attribute("all-off-idx"))
        mAllOffIndex = static_cast<int32_t>(std::stoi(std::string(index->value(), index->value_size())));
    mBringToFront = StyledBool(inNode, "bring-to-front", ioShared);
    mBringControlsToFront = StyledBool(inNode, "bring-controls-to-front", ioShared);
    mCloseInsteadOfOpen = StyledBool(inNode, "close-instead-of-open", ioShared);
    // In bring-to-front mode activation raises the page components and leaves their visibility
    // alone, while close-instead-of-open works by inverting visibility.
    if (mBringToFront && mCloseInsteadOfOpen)
        THROW_EXCEPTION("Attributes bring-to-front and close-instead-of-open are exclusives");
}

// Null is accepted, so callers can pass a missing component without a check.
void TabbedGroup::Listen(SmartComponent* inComponent)
{
    if (inComponent != nullptr)
        inComponent->AddListener(this);
}

// The index is captured by value, so the slots outlive the page list. Once OnDeleted has emptied
// the group, a call finds an invalid index and is logged.
void TabbedGroup::RegisterPageSlots(int32_t inIndex)
{
    const std::string index = std::to_string(inIndex);
    RegisterSlot<void()>("HidePage_" + index, [this, inIndex] { HidePage(inIndex); });
    RegisterSlot<void()>("SetActivePage_" + index, [this, inIndex] { SetActivePage(inIndex, false); });
}

// Appends one page; its position in mPages is the index used by slots, signals and the parameter.
// The first page starts on and later ones start off.
void TabbedGroup::AddPage(SmartComponent* inControl, const std::vector<SmartComponent*>& inComponents,
                          SmartComponent* inOffComponent)
{
    // A null control gives a null button here, and the check below lets it through: the page then
    // has no button and is switched by slots or by the parameter.
    auto* button = dynamic_cast<ButtonBase*>(inControl);
    if (inControl != nullptr && button == nullptr)
        THROW_EXCEPTION("Controller (" << inControl->getName().toStdString() << ") on group " << GetListenerName()
                                       << " should be a ButtonBase object (button, ibutton)");
    // An off component turns the group into one toggle with two states, which the code recognises
    // by a page count of 1. A second page would break that test.
    if (mOffComponent != nullptr)
        THROW_EXCEPTION("Cannot add another connection when using a tabbed group controlled by one toggle for component "
                        << GetListenerName());
    // Taken before push_back, which makes the list non-empty.
    const bool first = mPages.empty();
    const auto index = static_cast<int32_t>(mPages.size());
    mPages.push_back({button, inComponents});
    RegisterPageSlots(index);
    if (button != nullptr)
    {
        RegisterSlot<void()>("SetActivePage_" + button->getName().toStdString(),
                             [this, index] { SetActivePage(index, false); });
        Listen(button);
        button->SetToggleState(first);
    }
    for (SmartComponent* component : inComponents)
    {
        Listen(component);
        // In bring-to-front mode visibility stays as it is and the first page is raised. Otherwise
        // the page is shown or hidden at once.
        if (!mBringToFront)
            Shown(component, first);
        else if (first && component != nullptr)
            component->toFront(false);
    }
    if (inOffComponent != nullptr)
    {
        mOffComponent = inOffComponent;
        Listen(inOffComponent);
        // The off component has no entry in mPages, yet a one-page group reads index 0 as off and
        // 1 as on. With these slots, SetActivePage_1 on a plain group turns the toggle on and
        // SetActivePage_0 turns it off.
        RegisterPageSlots(1);
    }
}

const std::vector<SmartComponent*>& TabbedGroup::GetPageComponents(size_t inPage) const
{
    // at() throws std::out_of_range for a page that does not exist.
    return mPages.at(inPage).mComponents;
}

// Central place for the close-instead-of-open inversion: the two flags are combined as an
// exclusive or. Shown(c, true) passes 1 normally and 0 when the inversion is set; Shown(c, false)
// passes 0 and 1.
void TabbedGroup::Shown(SmartComponent* inComponent, bool inShown)
{
    if (inComponent != nullptr)
        inComponent->SetVisibleFromValue(inShown != mCloseInsteadOfOpen ? 1 : 0);
}

void TabbedGroup::SelectPage(int32_t inIndex, bool inByClick)
{
    // A one-page group accepts every index, since ActivatePage reads it as on (above 0) or off (0
    // and below) and not as a position.
    if (mPages.size() != 1 && !IsValidIndex(inIndex))
        THROW_EXCEPTION("Idx " << inIndex << " not valid for tabbed button group " << GetListenerName());
    SetActivePage(inIndex, inByClick);
}

// The point that derived groups override. The plain group has nothing to do with the result, as
// ActivatePage has already logged a bad index.
void TabbedGroup::SetActivePage(int32_t inIndex, bool inByClick)
{
    ActivatePage(inIndex, inByClick);
}

// Not virtual, so derived classes can switch pages from inside their own SetActivePage or
// UpdateViewFromModel without calling themselves again.
bool TabbedGroup::ActivatePage(int32_t inIndex, bool inByClick)
{
    // One page is a toggle, not a choice. This path leaves mPreviousPage alone and emits
    // mChangeFinished alone, without the signals that carry an index.
    if (mPages.size() == 1)
    {
        SetSinglePageActive(inIndex > 0);
        return true;
    }
    if (!IsValidIndex(inIndex))
    {
        TLOG("gui", eLogError, "Idx " << inIndex << " not valid for tabbed button group " << GetListenerName());
        return false;
    }
    // Refers into mPages, so it must not be used once the signals below have started: a listener
    // may delete a component and empty the list.
    const TabbedGroupPage& active = mPages[static_cast<size_t>(inIndex)];
    bool anyOn = false;
    for (size_t p = 0; p < mPages.size(); ++p)
    {
        if (static_cast<int32_t>(p) == inIndex)
            continue;
        const TabbedGroupPage& page = mPages[p];
        if (page.mButton != nullptr)
        {
            // The toggle is read before it is cleared, as it is the record of which page was on.
            // If several other buttons are on, the last one becomes the previous page.
            if (page.mButton->GetToggleState())
            {
                mPreviousPage = static_cast<int32_t>(p);
                anyOn = true;
            }
            page.mButton->SetToggleState(false);
        }
        // A component that the active page also lists stays visible. With A on pages 0 and 1,
        // activating page 1 does not hide A and show it again.
        if (!mBringToFront)
            for (SmartComponent* component : page.mComponents)
                if (!Contains(active.mComponents, component))
                    Shown(component, false);
    }
    // With no other button on, the group counts as having been in its all-off state. With an
    // all-off index of 2, lighting page 0 from there stores 2, so SetPrevious returns to page 2.
    if (!anyOn && mAllOffIndex != -1)
        mPreviousPage = mAllOffIndex;
    if (active.mButton != nullptr)
    {
        active.mButton->SetToggleState(true);
        if (mBringControlsToFront)
            active.mButton->toFront(false);
    }
    for (SmartComponent* component : active.mComponents)
    {
        if (component == nullptr)
            continue;
        if (mBringToFront)
            component->toFront(false);
        else
            Shown(component, true);
    }
    // The signals come last, when toggles and components are already in their new state. The click
    // signal precedes the general ones, and mChangeFinished closes the sequence.
    if (inByClick)
        mSwitchVisibleByClick(inIndex);
    mSwitchVisible(inIndex);
    mChangeFinishedForComponent(inIndex);
    mChangeFinished();
    return true;
}

// Switches the one-toggle form. The off component gets the opposite visibility of the page, and
// the button follows inOn itself. With close-instead-of-open and inOn true, the button is lit, the
// page gets 0 and the off component gets 1.
void TabbedGroup::SetSinglePageActive(bool inOn)
{
    const bool shown = inOn != mCloseInsteadOfOpen;
    if (mOffComponent != nullptr)
        mOffComponent->SetVisibleFromValue(shown ? 0 : 1);
    if (!mPages.empty())
    {
        const TabbedGroupPage& page = mPages.front();
        if (page.mButton != nullptr)
        {
            page.mButton->SetToggleState(inOn);
            if (inOn && mBringControlsToFront)
                page.mButton->toFront(false);
        }
        for (SmartComponent* component : page.mComponents)
        {
            if (component == nullptr)
                continue;
            // When bringing to front, switching off changes nothing for the page components, as
            // there is no step that sends them back.
            if (!mBringToFront)
                component->SetVisibleFromValue(shown ? 1 : 0);
            else if (shown)
                component->toFront(false);
        }
    }
    mChangeFinished();
}

void TabbedGroup::OnButtonActivated(SmartComponent& inComponent)
{
    HandleButton(inComponent, false);
}

// Turns a button's current toggle state into an activation. Components that are not buttons are
// ignored, so callers may pass whatever they listen to.
void TabbedGroup::HandleButton(SmartComponent& inComponent, bool inPlain)
{
    auto* button = dynamic_cast<ButtonBase*>(&inComponent);
    if (button == nullptr)
        return;
    if (mPages.size() == 1)
    {
        SetSinglePageActive(button->GetToggleState());
        return;
    }
    for (size_t p = 0; p < mPages.size(); ++p)
    {
        if (mPages[p].mButton != button)
            continue;
        // With an all-off index, a button that has been switched off leads to the all-off page:
        // with index 3, page 1's button turned off activates 3, and turned on activates 1. Without
        // one, its own page is activated again, which lights the button again.
        const int32_t index =
            mAllOffIndex == -1 || button->GetToggleState() ? static_cast<int32_t>(p) : mAllOffIndex;
        if (inPlain)
            ActivatePage(index, true);
        else
            SetActivePage(index, true);
        // An activation may have emptied the group (a listener deleting a page).
        if (p >= mPages.size())
            break;
    }
}

// Adds a page to what is on display without making it active: toggles, the other pages and
// mPreviousPage stay as they are, and no signal fires.
void TabbedGroup::ShowPage(int32_t inIndex)
{
    if (!IsValidIndex(inIndex))
    {
        TLOG("gui", eLogError, "Invalid index for TabbedGroup::ShowPage " << inIndex << " of " << GetListenerName());
        return;
    }
    const TabbedGroupPage& page = mPages[static_cast<size_t>(inIndex)];
    Shown(page.mButton, true);
    for (SmartComponent* component : page.mComponents)
    {
        // A null component falls to the else branch, where Shown ignores it.
        if (mBringToFront && component != nullptr)
            component->toFront(false);
        else
            Shown(component, true);
    }
}

void TabbedGroup::HidePage(int32_t inIndex)
{
    if (!IsValidIndex(inIndex))
    {
        // The logger's variable lines, as its value macro writes them.
        TLOG("gui", eLogError,
             "Inavlid index for TabbedGroup::HidePage " << "\n[LOG] ## inIdx = " << inIndex
                                                        << "\n[LOG] ## mName = " << GetListenerName());
        return;
    }
    const TabbedGroupPage& page = mPages[static_cast<size_t>(inIndex)];
    Shown(page.mButton, false);
    // In bring-to-front mode just the button is hidden; the components keep their visibility and
    // stacking.
    if (!mBringToFront)
        for (SmartComponent* component : page.mComponents)
            Shown(component, false);
}

// Applies to the components even in bring-to-front mode. Toggles are untouched and no signal
// fires, so the active page is still the one whose button is lit.
void TabbedGroup::AllVisible()
{
    for (const TabbedGroupPage& page : mPages)
    {
        Shown(page.mButton, true);
        for (SmartComponent* component : page.mComponents)
            Shown(component, true);
    }
}

// The group also listens to page components, so a click counts only when it comes from a page's
// button.
void TabbedGroup::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
        return;
    for (const TabbedGroupPage& page : mPages)
        if (page.mButton != nullptr && page.mButton == &inComponent)
        {
            // HandleButton goes through the pages itself, so one call covers a button used by
            // several pages. Returning at once is required: the activation may have emptied
            // mPages, which this loop is walking.
            OnButtonActivated(inComponent);
            return;
        }
}

void TabbedGroup::OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
        OnButtonActivated(inComponent);
}

void TabbedGroup::OnDeleted(SmartComponent& inComponent)
{
    // Every watched component goes with the pages; the others stop calling this group.
    std::vector<SmartComponent*> watched;
    // The pointers are gathered before the lists are cleared, because the lists are the sole
    // record of who still calls this group. The component being deleted is left out of the
    // RemoveListener calls below.
    for (const TabbedGroupPage& page : mPages)
    {
        watched.push_back(page.mButton);
        watched.insert(watched.end(), page.mComponents.begin(), page.mComponents.end());
    }
    watched.push_back(mOffComponent);
    mPages.clear();
    mOffComponent = nullptr;
    for (SmartComponent* component : watched)
        if (component != nullptr && component != &inComponent)
            component->RemoveListener(this);
}

// ---- controlled --------------------------------------------------------------------------------

TabbedGroupControlled::TabbedGroupControlled(const std::string& inTitle,
                                             DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                             int32_t inParamId)
    : TabbedGroup(inTitle), IViewControlled(inGenerator, std::vector<int32_t>{inParamId}, nullptr), mParamId(inParamId)
{
    RegisterSlot<void(int)>("ActivateParameter",
                            [this](int inIndex)
                            {
                                // Choosing the current item is a no-op, so no gesture is sent to
                                // the parameter.
                                if (inIndex == GetParameterIndex())
                                    return;
                                WriteItem(inIndex);
                                ActivatePage(inIndex, false);
                            });
    // One slot per item the parameter has at construction. Unlike ActivateParameter, these write
    // even when the item is already current.
    for (int32_t i = 0; i < ItemCount(); ++i)
        RegisterSlot<void()>("ActivateParameterIdx_" + std::to_string(i),
                             [this, i]
                             {
                                 WriteItem(i);
                                 ActivatePage(i, false);
                             });
    RegisterSlot<void()>("ResetParameter",
                         [this]
                         {
                             if (const auto* controller = FindParamController(mParamId))
                                 WriteValue(controller->GetDefaultValue());
                             // The index is read back from the parameter, since the default is
                             // known as a value and not as an item. Without a controller it is 0.
                             ActivatePage(GetParameterIndex(), false);
                         });
    RegisterSlot<void()>("RefreshParameter", [this] { ActivatePage(GetParameterIndex(), false); });
}

void TabbedGroupControlled::InitFromXML(const Node& inNode, const std::string& inName, DeclarativeUI::SShared& ioShared)
{
    TabbedGroup::InitFromXML(inNode, inName, ioShared);
    // Has no effect until onAllGUILoaded sets mLoaded, so the group still follows its parameter
    // while the interface is being built.
    mNoChangeAfterInit = PlainBool(inNode, "no-change-after-init", false);
}

int32_t TabbedGroupControlled::ItemCount() const
{
    const auto* controller = FindParamController(mParamId);
    return controller == nullptr ? 0 : controller->GetItemCount();
}

int32_t TabbedGroupControlled::GetParameterIndex() const
{
    const auto* controller = FindParamController(mParamId);
    return controller == nullptr ? 0 : controller->GetCurrentItemIndex();
}

// The begin and end calls bracket the write as one user gesture. Without a controller nothing is
// written.
void TabbedGroupControlled::WriteValue(float inValue)
{
    auto* controller = FindParamController(mParamId);
    if (controller == nullptr)
        return;
    controller->BeginGesture();
    controller->SetValueFromGui(inValue, true);
    controller->EndGesture();
}

// Maps an item index to the parameter's 0 to 1 range by dividing by the last index: with 5 items,
// index 2 becomes 2 / 4 = 0.5. With one item or none the value is 0, which also avoids dividing by
// zero.
void TabbedGroupControlled::WriteItem(int32_t inIndex)
{
    const int32_t last = ItemCount() - 1;
    WriteValue(last <= 0 ? 0.0f : static_cast<float>(inIndex) / static_cast<float>(last));
}

void TabbedGroupControlled::UpdateViewFromModel(int32_t)
{
    if (!IsFrozen())
        ActivatePage(GetParameterIndex(), false);
}

// Both arguments are ignored: the parameter decides the page. The virtual UpdateViewFromModel is
// called so that the resizable form also fits its base.
void TabbedGroupControlled::SetActivePage(int32_t, bool)
{
    if (!IsFrozen())
        UpdateViewFromModel(-1);
}

void TabbedGroupControlled::OnButtonActivated(SmartComponent& inComponent)
{
    // The view is switched first, through ActivatePage. SetActivePage would read the parameter,
    // which still holds the old item, and undo the click.
    HandleButton(inComponent, true);
    const auto* button = dynamic_cast<ButtonBase*>(&inComponent);
    if (button == nullptr)
        return;
    const auto& pages = GetPages();
    if (pages.size() == 1)
    {
        // The two values are the ends of the range, which are items 0 and 1 of the two-item
        // parameter that CheckParameterItems asks for.
        if (pages.front().mButton != nullptr)
            WriteValue(pages.front().mButton->GetToggleState() ? 1.0f : 0.0f);
        return;
    }
    for (size_t p = 0; p < pages.size(); ++p)
        if (pages[p].mButton == button)
        {
            // Repeats the choice made in HandleButton, so the item written matches the page just
            // shown. If the activation emptied the group, the loop has no pages and nothing is
            // written.
            WriteItem(GetAllOffIndex() != -1 && !button->GetToggleState() ? GetAllOffIndex()
                                                                            : static_cast<int32_t>(p));
            break;
        }
}

void TabbedGroupControlled::onAllGUILoaded()
{
    // Tells listeners the starting page without switching anything. mLoaded is set afterwards, and
    // from then on no-change-after-init can freeze the view.
    EmitSwitchVisible(GetParameterIndex());
    mLoaded = true;
}

// Guards the rule that item index equals page index. A single toggle stands for two items, off and
// on; otherwise the counts must match, so 3 pages with a 4-item parameter throw.
void TabbedGroupControlled::CheckParameterItems()
{
    const int32_t items = ItemCount();
    const size_t pages = GetPageCount();
    if (pages == 1)
    {
        if (items != 2)
            THROW_EXCEPTION("Parameter used for tabbed group '" << GetListenerName()
                                                                << "' with 2 elements should have 2 items instead of " << items);
        return;
    }
    if (static_cast<int32_t>(pages) != items)
        THROW_EXCEPTION("There is not as many parameter id as buttons in the tabbed group '"
                        << GetListenerName() << "'. comp: " << pages << " param: " << items);
}

// ---- resizable ---------------------------------------------------------------------------------

namespace
{
// Null for an index outside the pages or a page without components. ResizeBaseComponent takes null
// as "no content" and falls back to the margin.
SmartComponent* FirstComponent(const TabbedGroup& inGroup, int32_t inPage)
{
    const auto& pages = inGroup.GetPages();
    if (inPage < 0 || static_cast<size_t>(inPage) >= pages.size() || pages[static_cast<size_t>(inPage)].mComponents.empty())
        return nullptr;
    return pages[static_cast<size_t>(inPage)].mComponents.front();
}
} // namespace

void ResizableTabbedGroupBase::SetBaseComponent(SmartComponent* inComponent, int32_t inWidth, int32_t inHeight)
{
    mBaseComponent = inComponent;
    if (inComponent == nullptr)
        return;
    // The stored size is the margin added around a page's component. When it is taken from the
    // component, it is the size at this moment, before the group has resized it.
    mBaseWidth = inWidth > 0 ? inWidth : inComponent->getWidth();
    mBaseHeight = inHeight > 0 ? inHeight : inComponent->getHeight();
}

void ResizableTabbedGroupBase::ReadResizeAttributes(const rapidxml::xml_node<char>& inNode,
                                                    DeclarativeUI::SShared& ioShared)
{
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const DrawableXml::Reader read(&inNode, nullptr, ioShared);
    SmartComponent* base = nullptr;
    if (const auto* name = inNode.first_attribute("base-component"))
    {
        const auto found = ioShared.mComponents.find(ioShared.ExpandConstants(std::string(name->value(), name->value_size())));
        // An unknown name leaves base null, and the group then switches pages without resizing.
        // The base must already be in mComponents when the group is made.
        if (found != ioShared.mComponents.end())
            base = found->second;
    }
    mResizeFlags =
        read.Int(TabbedGroupVocabulary::kResizeFlagsAttributeName).value_or(kResizeHeight);
    // SetBaseComponent is virtual: the overrides also register the group as a listener of the
    // base.
    SetBaseComponent(base, read.Int(TabbedGroupVocabulary::kBaseWAttributeName).value_or(0),
                     read.Int(TabbedGroupVocabulary::kBaseHAttributeName).value_or(0));
}

// Sets the base to the content size plus the margin, in the directions named by the flag bits: 1
// is width, 2 is height, 3 is both. With a base height of 40 and a component 200 high, the base
// becomes 240; with null it becomes 40. The position and an unflagged direction are kept.
void ResizableTabbedGroupBase::ResizeBaseComponent(SmartComponent* inComponent)
{
    mCurrentComponent = inComponent;
    SmartComponent* base = mBaseComponent.getComponent();
    if (base == nullptr)
        return;
    const int32_t width = (mResizeFlags & kResizeWidth) != 0
                              ? (inComponent == nullptr ? mBaseWidth : inComponent->getWidth() + mBaseWidth)
                              : base->getWidth();
    const int32_t height = (mResizeFlags & kResizeHeight) != 0
                               ? (inComponent == nullptr ? mBaseHeight : inComponent->getHeight() + mBaseHeight)
                               : base->getHeight();
    base->setBounds(base->getX(), base->getY(), width, height);
}

// Looks at the first component of each page, the same one that FirstComponent uses for fitting.
// Null when none is visible.
SmartComponent* ResizableTabbedGroupBase::ShownComponent(const TabbedGroup& inGroup)
{
    if (SmartComponent* off = inGroup.GetOffComponent(); off != nullptr && off->isVisible())
        return off;
    for (const TabbedGroupPage& page : inGroup.GetPages())
        if (!page.mComponents.empty() && page.mComponents.front() != nullptr && page.mComponents.front()->isVisible())
            return page.mComponents.front();
    return nullptr;
}

// Resizes of hidden pages are ignored. The base is listened to as well, but its own resize fails
// this test as long as it is not a page's component, so fitting it does not start a loop.
void ResizableTabbedGroupBase::FitShown(const TabbedGroup& inGroup, SmartComponent& inResized)
{
    if (ShownComponent(inGroup) == &inResized)
        ResizeBaseComponent(&inResized);
}

// A true answer tells the caller that the pages are not affected, so the group keeps switching
// them without a base.
bool ResizableTabbedGroupBase::ForgetBase(const SmartComponent& inDeleted)
{
    if (mBaseComponent.getComponent() != &inDeleted)
        return false;
    mBaseComponent = nullptr;
    return true;
}

void ResizableTabbedGroup::SetBaseComponent(SmartComponent* inComponent, int32_t inWidth, int32_t inHeight)
{
    ResizableTabbedGroupBase::SetBaseComponent(inComponent, inWidth, inHeight);
    // The base is not in the page list, so AddPage does not listen to it; this call lets its
    // deletion reach OnDeleted.
    if (inComponent != nullptr)
        inComponent->AddListener(this);
}

void ResizableTabbedGroup::SetActivePage(int32_t inIndex, bool inByClick)
{
    // Fits after the switch, and not for a rejected index. A one-page group has already been
    // fitted by SetSinglePageActive, which ActivatePage calls, and the page count test avoids
    // doing it twice.
    if (ActivatePage(inIndex, inByClick) && GetPageCount() > 1)
        ResizeBaseComponent(FirstComponent(*this, inIndex));
}

void ResizableTabbedGroup::SetSinglePageActive(bool inOn)
{
    TabbedGroup::SetSinglePageActive(inOn);
    // When off without an off component, null is passed and the base shrinks to its margin.
    ResizeBaseComponent(inOn ? FirstComponent(*this, 0) : GetOffComponent());
}

void ResizableTabbedGroup::OnResized(SmartComponent& inComponent)
{
    FitShown(*this, inComponent);
}

void ResizableTabbedGroup::OnDeleted(SmartComponent& inComponent)
{
    // A page component going away must not stay reachable either.
    if (!ForgetBase(inComponent))
        TabbedGroup::OnDeleted(inComponent);
}

// Checked here because pages are added after construction. Fitting reads the first component of a
// page, so a second one would have no influence on the size.
void ResizableTabbedGroup::onAllGUILoaded()
{
    for (const TabbedGroupPage& page : GetPages())
        if (page.mComponents.size() > 1)
            THROW_EXCEPTION("ResizableTabbedGroup can only deal with 1 component per controller. Name:"
                            << GetListenerName());
}

void ResizableTabbedGroupControlled::SetBaseComponent(SmartComponent* inComponent, int32_t inWidth, int32_t inHeight)
{
    ResizableTabbedGroupBase::SetBaseComponent(inComponent, inWidth, inHeight);
    if (inComponent != nullptr)
        inComponent->AddListener(this);
}

// Does the fitting for both page counts, as this class does not override SetSinglePageActive as
// the unbound form does. The index is read again from the parameter; the id is not used to find
// the page.
void ResizableTabbedGroupControlled::UpdateViewFromModel(int32_t inParamId)
{
    TabbedGroupControlled::UpdateViewFromModel(inParamId);
    const int32_t index = GetParameterIndex();
    // A one-page group is on or off; a page that does not exist fits nothing.
    if (GetPageCount() == 1)
        ResizeBaseComponent(index > 0 ? FirstComponent(*this, 0) : GetOffComponent());
    else if (IsValidIndex(index))
        ResizeBaseComponent(FirstComponent(*this, index));
}

void ResizableTabbedGroupControlled::OnResized(SmartComponent& inComponent)
{
    FitShown(*this, inComponent);
}

void ResizableTabbedGroupControlled::OnDeleted(SmartComponent& inComponent)
{
    // Losing the base leaves the pages in use, while losing a page component or button empties the
    // group.
    if (!ForgetBase(inComponent))
        TabbedGroup::OnDeleted(inComponent);
}
} // namespace Talvesk::JuceTalveskLib
