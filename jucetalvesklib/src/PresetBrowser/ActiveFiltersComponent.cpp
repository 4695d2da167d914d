/*
 * Shows the active filters as a row of buttons and turns clicks and keys into changes of the list
 * behind them. That list is mActiveFilters: a click passes the button's index to its RemoveFilter,
 * so buttons and filters have to stay in the same order. The last shown item can be a special one
 * that stands for no filter and takes the base class's click handling. Tab and the arrow keys at
 * either end lead back to the search bar, and other keys go to the base class.
 */
#include "jucetalvesklib/src/PresetBrowser/ActiveFiltersComponent.h"

#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/FilterItemCallbacks.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Any modifier disqualifies the key, so Shift with an arrow is left to the base class.
bool IsPlainFilters(const juce::KeyPress& inKey, int inCode)
{
    return inKey.getKeyCode() == inCode && !inKey.getModifiers().isAnyModifierKeyDown();
}
} // namespace

ActiveFiltersComponent::ActiveFiltersComponent(const std::string& inName,
                                               const SimpleFilledComponentAttributes& inAttributes)
    : SimpleFilledComponent(inName, inAttributes)
{
    mNavigationHint = ": Active filter, press Enter to remove it or arrow keys to navigate "
                      "through other active filters.";
}

ActiveFiltersComponent::~ActiveFiltersComponent()
{
    // Detaches only while the list still points here; a view that has taken over since then stays
    // connected.
    if (mActiveFilters != nullptr && mActiveFilters->GetView() == this)
        mActiveFilters->SetView(nullptr);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
ActiveFiltersComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return std::make_unique<ActiveFiltersComponent>(
        ioRequest.mTitle, ReadAttributesFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared()));
}

bool ActiveFiltersComponent::IsLastElement(const DeclarativeUI::SmartComponent& inItem) const
{
    // mItems can hold more buttons than are shown, with the shown ones in front: with 3 shown out
    // of 5 the last element is index 2. The test for more than 0 keeps the unsigned subtraction
    // from wrapping. Identity is by address, not by text.
    return mAttributes.mLastElement && mShownCount > 0 && mShownCount <= mItems.size() &&
           &inItem == mItems[mShownCount - 1].get();
}

bool ActiveFiltersComponent::IsItemSelected(const std::string&) const
{
    // Being in this row already means being active, so no item is ever reported as unselected.
    return true;
}

void ActiveFiltersComponent::CustomiseItem(EditableButton& ioItem, const std::string&, bool, bool)
{
    // Runs again on each refresh, so it must set the full look and not rely on what an earlier
    // call left on the button.
    ioItem.SetToggleState(false);
    const juce::Colour active = mAttributes.mTextActiveColour;
    if (IsLastElement(ioItem))
    {
        const juce::Colour own = std::as_const(*this).GetTextDrawable().GetTextColour();
        ioItem.SetToggleTextColours(own, own, active);
        // The same button may have stood for an ordinary filter before and still carry its cross.
        ioItem.RemoveDeleteButton();
        // Alone it stands for no filter at all.
        if (mShownCount == 1)
            ioItem.setVisible(false);
        return;
    }
    const juce::Colour title = mAttributes.mTitleTextColour;
    ioItem.SetToggleTextColours(title, title, active);
    ioItem.SetTextColour(title.getARGB());
    // The null test keeps a refresh from adding a second cross.
    if (mAttributes.mCross && ioItem.GetDeleteButton() == nullptr)
        ioItem.AddDeleteButton(kCrossGlyph);
}

void ActiveFiltersComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                                     const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("ActiveFiltersComponent click",
                     [&]
                     {
                         if (IsLastElement(inSource))
                         {
                             SimpleFilledComponent::onSmartComponentClicked(inSource, inEvent);
                             return;
                         }
                         auto* item = dynamic_cast<EditableButton*>(&inSource);
                         if (item == nullptr || mActiveFilters == nullptr)
                             return;
                         // By place as well as text: two filters may share a name.
                         for (size_t i = 0; i < mItems.size(); ++i)
                             if (mItems[i]->GetText() == item->GetText() &&
                                 mItems[i]->getPosition() == item->getPosition())
                             {
                                 // The button's index serves as the filter's index. The loop must
                                 // end right here, because the removal can change mItems while it
                                 // is being walked.
                                 mActiveFilters->RemoveFilter(i, true);
                                 return;
                             }
                     });
}

void ActiveFiltersComponent::OnFocusGained(DeclarativeUI::SmartComponent& inSource)
{
    // The base class goes first; the hover look is then put on top of its result.
    SimpleFilledComponent::OnFocusGained(inSource);
    if (dynamic_cast<EditableButton*>(&inSource) != nullptr && mActiveFilters != nullptr)
    {
        // A made-up mouse event gives keyboard users the same hover look as the mouse. OnFocusLost
        // has to send the matching exit, or the button would stay lit.
        inSource.mouseEnter(MakeMouseEvent(inSource));
        inSource.repaint();
    }
}

void ActiveFiltersComponent::OnFocusLost(DeclarativeUI::SmartComponent& inSource)
{
    SimpleFilledComponent::OnFocusLost(inSource);
    if (dynamic_cast<EditableButton*>(&inSource) != nullptr && mActiveFilters != nullptr)
    {
        inSource.mouseExit(MakeMouseEvent(inSource));
        inSource.repaint();
    }
}

// True means that the panels were closed, not that the bar took the focus: a bar that is absent or
// hidden still gives true. False means there was no owner or no browser view, and the caller then
// handles the key itself.
bool ActiveFiltersComponent::ReturnToSearchBar(bool inSelectAll)
{
    PresetBrowserController* owner = mActiveFilters != nullptr ? mActiveFilters->GetOwner() : nullptr;
    if (owner == nullptr || owner->GetBrowserView() == nullptr)
        return false;
    owner->GetBrowserView()->CloseFilterPanels();
    SmartComponent* browser = owner->GetBrowserComponent();
    auto* bar = browser != nullptr ? dynamic_cast<TextBox*>(browser->GetChild("searchbar", true))
                                   : nullptr;
    // JUCE gives keyboard focus only to a component that is on screen.
    if (bar != nullptr && bar->isShowing())
    {
        if (inSelectAll)
            bar->GrabFocusAndSelectAll();
        else
        {
            // Must come before the grab, since JUCE does not focus a component that does not want
            // it.
            bar->setWantsKeyboardFocus(true);
            bar->grabKeyboardFocus();
        }
    }
    return true;
}

bool ActiveFiltersComponent::keyPressed(const juce::KeyPress& inKey)
{
    // Declared outside the lambda because a return inside leaves only the lambda; this variable
    // carries the answer out to the caller.
    bool consumed = false;
    Widgets::GuardUi("ActiveFiltersComponent::keyPressed",
                     [&]
                     {
                         // Tab leaves from any item and with any modifier, and keeps the bar's
                         // text unselected. The arrows leave only at the ends and select it: with
                         // 3 items shown, Right on index 2 or Left on index 0.
                         if (inKey.getKeyCode() == juce::KeyPress::tabKey)
                         {
                             if (ReturnToSearchBar(false))
                             {
                                 consumed = true;
                                 return;
                             }
                         }
                         else if ((IsPlainFilters(inKey, juce::KeyPress::rightKey) && mShownCount > 0 &&
                                   mFocusedIndex == mShownCount - 1) ||
                                  (IsPlainFilters(inKey, juce::KeyPress::leftKey) && mFocusedIndex == 0))
                         {
                             if (ReturnToSearchBar(true))
                             {
                                 consumed = true;
                                 return;
                             }
                         }
                         // Also reached when the search bar could not be returned to, so the key
                         // is not lost.
                         consumed = SimpleFilledComponent::keyPressed(inKey);
                     });
    return consumed;
}

void ActiveFiltersComponent::SetItems(const std::vector<std::string>& inNames, bool inRecordChanges,
                                      bool inClearRecorded)
{
    SimpleFilledComponent::SetItems(inNames, inRecordChanges, inClearRecorded);
}

void ActiveFiltersComponent::RefreshItem(int32_t inIndex)
{
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < mItems.size())
        UpdateItem(static_cast<size_t>(inIndex));
}

void ActiveFiltersComponent::SetHighlightedIndex(int32_t inIndex, bool inHighlight)
{
    // A negative index clears the highlight even when inHighlight is true. The upper bound is not
    // tested here.
    if (inHighlight && inIndex >= 0)
        HighlightItem(static_cast<size_t>(inIndex));
    else
        ClearHighlight();
}

void ActiveFiltersComponent::ScrollToItem(int32_t inIndex)
{
    // A negative index leaves the scroll position alone.
    if (inIndex >= 0)
        SimpleFilledComponent::ScrollToItem(static_cast<size_t>(inIndex));
}

std::string ActiveFiltersComponent::GetItemImagePath(const std::string& inName, bool inHover)
{
    return SimpleFilledComponent::GetItemImagePath(inName, inHover, false);
}

void ActiveFiltersComponent::SetHideDisabledItems(bool inHide)
{
    SimpleFilledComponent::SetHideDisabledItems(inHide);
}

void ActiveFiltersComponent::SetVisibleFromValue(int32_t inValue)
{
    SmartComponent::SetVisibleFromValue(inValue);
}

bool RegisterActiveFiltersWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    // Ties the layout tag to the factory function above, which reads its attributes from the XML
    // node of each request.
    batch.Widget({"activefilterscomponent", {}, 0, &ActiveFiltersComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
