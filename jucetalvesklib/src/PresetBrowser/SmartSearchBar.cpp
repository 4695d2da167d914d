/*
 * Turns typing, keys, clicks and focus changes in a text field into searches and filter changes.
 * An edit arms the search timer, whose callback calls RunSearch and then emits the change signals;
 * Return arms the validate timer, whose callback calls ValidateSearch. In the browser's bar both
 * hooks work on the shared result dialog: a selected proposal goes through ApplyResultAt to
 * ApplyResult, and without one the browser's first result is loaded. Keys typed in the editor
 * arrive through the listener overload of keyPressed and end in the one-argument overload, which
 * acts differently depending on whether the editor or the bar itself has the focus. The dialog
 * pointer stays null until InitAfterAllGUILoaded has run, so the methods that use it check it
 * first.
 */
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"

#include <limits>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/ActiveFilter.h"
#include "jucetalvesklib/src/PresetBrowser/ActiveFiltersComponent.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SearchResultDialog.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucetalvesklib/src/widgets/ResultList.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kNoBarController = "The preset Browser Controller hasn't been created yet";

// Requires the bare key: Shift+Left, for instance, fails the test and so stays available to the
// editor for selecting text.
bool IsPlainBar(const juce::KeyPress& inKey, int inCode)
{
    return inKey.getKeyCode() == inCode && !inKey.getModifiers().isAnyModifierKeyDown();
}

// The two categories whose results open a store page; ApplyResultAt uses this to leave the focus
// alone after them.
bool IsStoreCategory(SearchFilters::FiltersCategories inCategory)
{
    return inCategory == SearchFilters::FiltersCategories::StoreBank ||
           inCategory == SearchFilters::FiltersCategories::StorePreset;
}
} // namespace

// ---- SmartSearchBar ---------------------------------------------------------------------------

SmartSearchBar::SmartSearchBar(const std::string& inName, const TextBoxAttributes& inAttributes)
    : TextBox(inName, inAttributes)
{
    RegisterSignal("SearchChanged", &mSearchChanged);
    RegisterSignal("SearchChangedString", &mSearchChangedString);
    RegisterSignal("IsEmpty", &mIsEmpty);
    RegisterSlot<void()>("ClearSearchBar",
                         DeclarativeUI::SlotFunction<void()>(
                             [this] { Widgets::GuardUi("ClearSearchBar", [this] { ClearSearchBar(); }); }));
    // A key listener is asked before the editor handles the key itself, which is what lets the bar
    // act on arrows and Tab while the user is typing. The destructor has to undo this
    // registration.
    GetEditor().addKeyListener(this);
    GetEditor().setInputRestrictions(kMaxSearchLength, kAllowedCharacters);
}

// Both timers and the listener registration call back into this object, so they are ended here,
// while the editor owned by the base class still exists.
SmartSearchBar::~SmartSearchBar()
{
    stopTimer(kSearchTimer);
    stopTimer(kValidateTimer);
    GetEditor().removeKeyListener(this);
}

// The attribute may be an expression over the shared constants, not just a number. A negative
// result is logged and replaced, so -50 gives 0; JUCE rounds a timer interval of 0 up to 1 ms, so
// even then the search runs from the timer and not inside the edit.
int32_t SmartSearchBar::ReadRefreshDelay(DeclarativeUI::WidgetRequest& ioRequest, int32_t inDefault)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const int32_t delay = XMLUtils::GetIntAttributeWithVariables(
        "refresh-delay", &ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), inDefault,
        ::Talvesk::ExpressionVariables(shared.mDoubleConstants), std::numeric_limits<int32_t>::max());
    if (delay < 0)
    {
        TLOG("gui", eLogError,
             "refresh-delay of " << ioRequest.mTitle << " below 0: " << delay << ", 0 taken");
        return 0;
    }
    return delay;
}

std::unique_ptr<DeclarativeUI::SmartComponent>
SmartSearchBar::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto bar = std::make_unique<SmartSearchBar>(
        ioRequest.mTitle, GetTextBoxAttribute(ioRequest.mNode, ioRequest.mBuilder.GetShared()));
    bar->SetRefreshDelay(ReadRefreshDelay(ioRequest, kDefaultRefreshDelayMs));
    return bar;
}

// IsEmpty goes out at once, while the search and its change signals follow only when the timer
// fires. Starting the timer again replaces a search that is still pending, so the clearing leads
// to one search and not two.
void SmartSearchBar::ClearSearchBar()
{
    SetTextBoxText("");
    EmitIsEmpty(true);
    startTimer(kSearchTimer, mRefreshDelay);
}

void SmartSearchBar::EmitIsEmpty(bool inEmpty)
{
    mIsEmpty(inEmpty ? 1 : 0);
}

// The signal without an argument goes out before the one that carries the text, and both follow
// RunSearch, so listeners find the proposals already updated.
void SmartSearchBar::EmitSearchChanged()
{
    mSearchChanged();
    mSearchChangedString(GetText());
}

// Only the search waits for the pause; IsEmpty is reported on every edit. With the default 400 ms,
// edits at 0, 100 and 200 ms lead to a single search at about 600 ms.
void SmartSearchBar::NotifyTextChanged()
{
    // Every edit restarts the pause.
    stopTimer(kSearchTimer);
    startTimer(kSearchTimer, mRefreshDelay);
    EmitIsEmpty(GetText().empty());
}

// JUCE timers repeat until stopped, so each branch stops its own timer to make it fire once. The
// stop comes before the work, so that a timer started again by a hook or a signal handler stays
// armed. ApplyResult also calls this directly to search without waiting.
void SmartSearchBar::timerCallback(int inTimerId)
{
    Widgets::GuardUi("SmartSearchBar::timerCallback",
                     [&]
                     {
                         if (inTimerId == kSearchTimer)
                         {
                             stopTimer(kSearchTimer);
                             RunSearch();
                             EmitSearchChanged();
                         }
                         else if (inTimerId == kValidateTimer)
                         {
                             stopTimer(kValidateTimer);
                             ValidateSearch();
                         }
                     });
}

void SmartSearchBar::textEditorReturnKeyPressed(juce::TextEditor& inEditor)
{
    Widgets::GuardUi("SmartSearchBar::textEditorReturnKeyPressed",
                     [&]
                     {
                         // After the search still pending on timer 0.
                         startTimer(kValidateTimer, mRefreshDelay + kValidateAfterSearchMs);
                         TextBox::textEditorReturnKeyPressed(inEditor);
                     });
}

// Returning false hands the key on to the editor, and true keeps it from the editor. Other keys go
// to the virtual one-argument overload, so a derived bar sees the editor's keys by overriding that
// one alone.
bool SmartSearchBar::keyPressed(const juce::KeyPress& inKey, juce::Component* inOrigin)
{
    // The editor's keys reach the bar first; Return and Escape stay the editor's, which
    // validates or restores the text (a component's Return would be a click on the bar).
    if (inOrigin == &GetEditor() && (inKey.getKeyCode() == juce::KeyPress::returnKey ||
                                     inKey.getKeyCode() == juce::KeyPress::escapeKey))
        return false;
    return keyPressed(inKey);
}

// ---- SmartSearchBarPresetBrowser --------------------------------------------------------------

SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& inName,
                                                         const TextBoxAttributes& inAttributes,
                                                         juce::Component* inDialogHost,
                                                         PresetBrowserController* inController)
    : SmartSearchBar(inName, inAttributes), mDialogHost(inDialogHost), mController(inController)
{
    RegisterSignal("FilterValidatedVoid", &mFilterValidatedVoid);
    RegisterSignal("FilterValidated", &mFilterValidated);
    RegisterSignal("DeleteKeyPressed", &mDeleteKeyPressed);
}

// The dialog is shared, and another bar may have registered itself with it since. Only a back
// pointer that still names this bar is cleared. The dialog is not owned here and must still be
// alive at this point.
SmartSearchBarPresetBrowser::~SmartSearchBarPresetBrowser()
{
    if (mResultDialog != nullptr && mResultDialog->GetSearchBar() == this)
        mResultDialog->SetSearchBar(nullptr);
}

// The field is made editable whatever the node says. The preset manager's controller must exist
// before this widget is built, because a missing manager, a missing controller and a controller of
// another type all end in the same exception. The builder's root component becomes the host over
// which the proposals are shown.
std::unique_ptr<DeclarativeUI::SmartComponent>
SmartSearchBarPresetBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    TextBoxAttributes attributes = GetTextBoxAttribute(ioRequest.mNode, shared);
    attributes.mEditable = true;
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    auto* controller =
        manager != nullptr && manager->HasPresetBrowserController()
            ? dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController())
            : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kNoBarController);
    juce::Component* host = ioRequest.mBuilder.GetRootComponent();
    auto bar = std::make_unique<SmartSearchBarPresetBrowser>(ioRequest.mTitle, attributes, host,
                                                             controller);
    bar->SetRefreshDelay(ReadRefreshDelay(ioRequest, kDefaultRefreshDelayMs));
    return bar;
}

// Null without a controller, and also when the bound view is missing or of another type, so
// callers have to check the result.
ActiveFiltersComponent* SmartSearchBarPresetBrowser::GetActiveFiltersView() const
{
    if (mController == nullptr)
        return nullptr;
    // The controller's view of the moment: a rebuilt browser binds a new one.
    return dynamic_cast<ActiveFiltersComponent*>(mController->GetActiveFilters().GetView());
}

// The dialog is a widget of its own, so it can be looked up only once the whole interface has been
// built.
void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartSearchBar::InitAfterAllGUILoaded(ioShared);
    mResultDialog = &ioShared.GetRequiredComponentAs<SearchResultDialog>(
        "SearchResultDialog", "SmartSearchBarPresetBrowser::InitAfterAllGUILoaded");
    // Moving the dialog to the host lets it extend beyond the bar's bounds and puts it in the
    // coordinate system that ShowProposals computes. addChildComponent does not make it visible.
    if (mDialogHost != nullptr)
        mDialogHost->addChildComponent(mResultDialog);
    mResultDialog->SetSearchBar(this);
    LayoutChildren();
}

// Places the dialog directly below the bar and as wide as the bar. The bar's bottom left corner is
// converted to the host's coordinates: a bar 30 high at (100, 20) in the host gives (100, 50).
void SmartSearchBarPresetBrowser::ShowProposals()
{
    if (mResultDialog == nullptr || mDialogHost == nullptr)
        return;
    const juce::Point<int> corner = mDialogHost->getLocalPoint(this, juce::Point<int>(0, getHeight()));
    mResultDialog->Search(GetText(), corner.x, corner.y, getWidth());
}

// An empty text closes the proposals instead of searching for everything. Both the search timer
// and focusLost come through here.
void SmartSearchBarPresetBrowser::RunSearch()
{
    if (mResultDialog == nullptr)
        return;
    if (GetText().empty())
        mResultDialog->Hide();
    else
        ShowProposals();
}

void SmartSearchBarPresetBrowser::mouseDown(const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("SmartSearchBarPresetBrowser::mouseDown",
                     [&]
                     {
                         if (!GetText().empty())
                             ShowProposals();
                         SmartSearchBar::mouseDown(inEvent);
                     });
}

// The int signal is a pulse: it falls back to 0 right away, so the next validation is again a
// change from 0 to 1 for whatever is connected to it.
void SmartSearchBarPresetBrowser::EmitFilterValidated()
{
    mFilterValidated(1);
    mFilterValidated(0);
    mFilterValidatedVoid();
}

void SmartSearchBarPresetBrowser::FocusResultList()
{
    if (mController == nullptr || mController->GetBrowserView() == nullptr)
        return;
    if (auto* list = dynamic_cast<Widgets::ResultList*>(mController->GetBrowserView()->GetResultList()))
        list->SelectFirstRowAndFocus();
}

// A selected proposal wins over the typed text. ApplyResultAt then returns true after ApplyResult
// has already emitted the validation signals, so returning here avoids sending them twice. With no
// selection, or an index it refuses, the dialog is hidden, the first result is loaded and the list
// gets the focus; the text is left in the field.
void SmartSearchBarPresetBrowser::ValidateSearch()
{
    if (mResultDialog != nullptr && mResultDialog->IsShowing())
    {
        if (mResultDialog->IsSelectionActive() && ApplyResultAt(mResultDialog->GetSelectedIndex()))
            return;
        mResultDialog->Hide();
    }
    EmitFilterValidated();
    if (mController != nullptr)
        mController->LoadFirstResult();
    FocusResultList();
}

// A false return means nothing was changed, which is what allows ValidateSearch to carry on with
// the plain validation.
bool SmartSearchBarPresetBrowser::ApplyResultAt(int32_t inIndex)
{
    if (mResultDialog == nullptr || inIndex < 0 ||
        static_cast<size_t>(inIndex) >= mResultDialog->GetResults().size())
        return false;
    const SearchResultComponent* result = mResultDialog->GetResults()[static_cast<size_t>(inIndex)];
    if (result == nullptr)
        return false;
    // A copy: the proposal may go with the next search.
    const ActiveFilter filter = result->GetFilter();
    ApplyResult(filter);
    // A store result shows its pack page: the browser's first row would load over its preset.
    if (!IsStoreCategory(filter.category))
        FocusResultList();
    return true;
}

// May return null; ApplyResult then skips both store branches and falls back to the result's own
// action.
SoundStoreController*
SmartSearchBarPresetBrowser::GetStoreController(const ActiveFilter& inResult) const
{
    if (inResult.storeController != nullptr)
        return inResult.storeController;
    return dynamic_cast<SoundStoreController*>(mController);
}

// The argument is still read after the dialog has been hidden and the validation signals have run,
// so it must not refer to something those steps can destroy; ApplyResultAt passes a copy for that
// reason.
void SmartSearchBarPresetBrowser::ApplyResult(const ActiveFilter& inResult)
{
    if (mResultDialog != nullptr)
    {
        // ApplyResultAt refuses -1, so this index cannot lead to a proposal being applied again.
        mResultDialog->SetSelection(true, -1);
        mResultDialog->UpdateResultsLook();
        mResultDialog->Hide();
    }
    EmitFilterValidated();
    SoundStoreController* store = GetStoreController(inResult);
    if (store != nullptr && inResult.category == SearchFilters::FiltersCategories::StoreBank)
        store->ShowOnlyFilterItem(inResult.name);
    else if (store != nullptr && inResult.category == SearchFilters::FiltersCategories::StorePreset)
        store->ShowStorePreset(inResult.name);
    else if (inResult.action)
        inResult.action(inResult.name, mController, store);
    SetTextBoxText("");
    EmitIsEmpty(true);
    // Runs the search for the now empty text at once and emits the change signals. It also stops
    // the search timer, so a search pending from the typing cannot fire afterwards.
    timerCallback(kSearchTimer);
}

// The names come from a std::set, so they are sorted and a name shown twice counts once. Visible
// filters Lead and Bass give "Currently 2 Active filters : Bass, Lead, ", with the last separator
// kept.
std::string SmartSearchBarPresetBrowser::ActiveFiltersText() const
{
    const ActiveFiltersComponent* view = GetActiveFiltersView();
    if (view == nullptr)
        return "Currently no active filters.";
    const std::set<std::string> names = view->GetVisibleNames();
    if (names.empty())
        return "Currently no active filters.";
    std::string text = "Currently " + std::to_string(names.size()) + " Active filters : ";
    for (const std::string& name : names)
        text += name + ", ";
    return text;
}

void SmartSearchBarPresetBrowser::UpdateAccessibilityTitle()
{
    std::string title = "Search editor, " + ActiveFiltersText();
    if (GetText().empty())
        title += " Type in to search presets then press Enter to apply filter, use arrow keys to "
                 "select filters or tab to exit the editor. ";
    else
        title += " Press Enter to filter by current name : " + GetText() +
                 ", type in to change it, use arrow keys to select filters or tab to exit the "
                 "editor. ";
    // The title contains typed text and filter names, which are converted explicitly as UTF-8
    // because juce::String's plain char constructor expects ASCII.
    GetEditor().setTitle(juce::String::fromUTF8(title.c_str()));
}

void SmartSearchBarPresetBrowser::SetStoredFlag(bool inFlag)
{
    if (inFlag && mResultDialog != nullptr && mResultDialog->IsShowing())
        mResultDialog->Hide();
    mStoredFlag = inFlag;
}

void SmartSearchBarPresetBrowser::Announce(const std::string& inText)
{
    PostAccessibilityAnnouncement(inText);
}

void SmartSearchBarPresetBrowser::MoveToActiveFilters(bool inForward)
{
    ActiveFiltersComponent* view = GetActiveFiltersView();
    if (view != nullptr && !view->GetVisibleNames().empty())
        view->MoveKeyboardIndex(inForward);
    else
        Announce("No active filter");
}

// A return inside the lambda leaves only the lambda, so the answer travels through consumed; a
// path that does not set it lets the key go on to others. While the editor has the focus, Delete,
// Backspace and most arrow presses keep editing the text; once the bar itself has it, the same
// keys act on the active filters.
bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& inKey)
{
    bool consumed = false;
    Widgets::GuardUi(
        "SmartSearchBarPresetBrowser::keyPressed",
        [&]
        {
            if (mController == nullptr || mResultDialog == nullptr ||
                mController->GetBrowserView() == nullptr ||
                mController->GetBrowserView()->GetResultList() == nullptr)
            {
                TLOG("gui", eLogError, "Missing components in SmartSearchBarPresetBrowser::keyPressed.");
                return;
            }
            juce::TextEditor& editor = GetEditor();
            const bool editorFocused = editor.hasKeyboardFocus(true);
            const bool left = IsPlainBar(inKey, juce::KeyPress::leftKey);
            const bool right = IsPlainBar(inKey, juce::KeyPress::rightKey);
            if (editorFocused)
            {
                // At the edge of the text an arrow also moves into the active filters, with right
                // doubling as the direction: false means the left arrow was pressed. In an empty
                // field both tests hold. The key is not marked as consumed here and runs on to the
                // base class at the end.
                if ((left && editor.getCaretPosition() == 0) ||
                    (right && editor.getCaretPosition() >= editor.getTotalNumChars() - 1))
                    MoveToActiveFilters(right);
                else if (inKey.getKeyCode() == juce::KeyPress::tabKey)
                {
                    // Tab moves the focus from the editor to the bar itself, which switches later
                    // keys to the other branch. The bar has to want the focus before it asks for
                    // it, as JUCE would otherwise not give it to the bar itself.
                    editor.giveAwayKeyboardFocus();
                    setWantsKeyboardFocus(true);
                    grabKeyboardFocus();
                    consumed = true;
                    return;
                }
            }
            else
            {
                if (left || right)
                {
                    MoveToActiveFilters(right);
                    consumed = true;
                    return;
                }
                // Reached only while the editor is not focused, so deleting characters in the text
                // never emits this signal.
                if (inKey.getKeyCode() == juce::KeyPress::deleteKey ||
                    inKey.getKeyCode() == juce::KeyPress::backspaceKey)
                {
                    mDeleteKeyPressed();
                    consumed = true;
                    return;
                }
                if (IsPlainBar(inKey, juce::KeyPress::returnKey))
                {
                    GrabFocusAndSelectAll();
                    consumed = true;
                    return;
                }
            }
            // Down is consumed in all cases, so it reaches neither the editor nor the base class,
            // even when there is no proposal to move to.
            if (IsPlainBar(inKey, juce::KeyPress::downKey))
            {
                if (mResultDialog->IsShowing())
                    mResultDialog->SelectDown();
                else if (editorFocused)
                    Announce("No filter found");
                consumed = true;
                return;
            }
            if (IsPlainBar(inKey, juce::KeyPress::upKey))
            {
                consumed = true;
                return;
            }
            // Escape from the editor does not come this way, as the listener overload leaves it to
            // the editor; textEditorEscapeKeyPressed closes the proposals in that case.
            if (IsPlainBar(inKey, juce::KeyPress::escapeKey) && mResultDialog->IsShowing())
            {
                mResultDialog->Hide();
                GrabFocusAndSelectAll();
                consumed = true;
                return;
            }
            consumed = SmartSearchBar::keyPressed(inKey);
        });
    return consumed;
}

// Runs when the bar itself gets the focus, for example after Tab. The texts are rebuilt here
// because the active filters and the typed text may have changed since the last time.
void SmartSearchBarPresetBrowser::focusGained(FocusChangeType inCause)
{
    Widgets::GuardUi("SmartSearchBarPresetBrowser::focusGained",
                     [&]
                     {
                         if (mResultDialog != nullptr && mResultDialog->IsShowing())
                             mResultDialog->Hide();
                         SetAccessibilityTexts("Preset Searchbar : " + ActiveFiltersText(), "", "",
                                               false);
                         UpdateAccessibilityTitle();
                         SmartSearchBar::focusGained(inCause);
                     });
}

// JUCE records the new focus owner before it tells the old one, so the test already sees the
// editor here. RunSearch is called directly, so no change signal goes out for a text that did not
// change.
void SmartSearchBarPresetBrowser::focusLost(FocusChangeType inCause)
{
    Widgets::GuardUi("SmartSearchBarPresetBrowser::focusLost",
                     [&]
                     {
                         // A click into the text shows the proposals of the text at once.
                         if (juce::Component::getCurrentlyFocusedComponent() == &GetEditor())
                             RunSearch();
                         SmartSearchBar::focusLost(inCause);
                     });
}

void SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed(juce::TextEditor& inEditor)
{
    Widgets::GuardUi("SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed",
                     [&]
                     {
                         if (mResultDialog != nullptr)
                             mResultDialog->Hide();
                         GrabFocusAndSelectAll();
                         SmartSearchBar::textEditorEscapeKeyPressed(inEditor);
                     });
}

bool RegisterSmartSearchBarWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"smartsearchbar", {}, 0, &SmartSearchBar::Create});
    batch.Widget({"smartsearchbarpresetbrowser", {}, 0, &SmartSearchBarPresetBrowser::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
