/*
 * Turns typed text into proposals and moves a keyboard selection through them. Search drops the
 * old proposals, queries the database once per searched category, hands each name to Place and
 * sizes the dialog to the zones that received something. mResults and mResultZones are parallel
 * lists in placing order, and the index into them is what the selection, the key handling and the
 * search bar share. UpdateAfterChildrenLoading must have found the containers and zones before
 * that; until then Search returns at once. Applying a proposal is left to the search bar, reached
 * by a mouse press or by the keys the dialog passes on.
 */
#include "jucetalvesklib/src/PresetBrowser/SearchResultDialog.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/PresetSearchVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kNoDialogController = "The preset Browser Controller hasn't been created yet";
// Stands for a colour that was not set. Its alpha byte is zero, so as a background it draws
// nothing.
constexpr juce::uint32 kDialogUnset = 0x00FFFFFFu;

// Matches the bare key only: Tab passes, Shift+Tab does not.
bool IsPlainDialog(const juce::KeyPress& inKey, int inCode)
{
    return inKey.getKeyCode() == inCode && !inKey.getModifiers().isAnyModifierKeyDown();
}

// Sets a layout attribute by name through its descriptor. A name the component does not have, or
// one without a setter, is skipped silently, so a misspelt name shows up only as a wrong layout.
void SetFlexItem(DeclarativeUI::SmartComponent& ioComponent, const char* inName, int32_t inValue)
{
    if (const auto* descriptor = ioComponent.GetAttributes().FindAttribute(inName))
        if (descriptor->setter)
            descriptor->setter(ioComponent, DeclarativeUI::AttributeValue(inValue));
}
} // namespace

// ---- SearchResultComponent --------------------------------------------------------------------

SearchResultComponent::SearchResultComponent(ActiveFilter inFilter,
                                             SmartSearchBarPresetBrowser* inSearchBar)
    : SmartComponent(SearchFilters::GetDisplayName(inFilter.category) + " " + inFilter.name +
                     " Filter Result"),
      mFilter(std::move(inFilter)), mSearchBar(inSearchBar)
{
    // The base class is constructed before mFilter, so the component name was built while inFilter
    // still held its values. From here on only mFilter may be read.
    GetTextDrawable().SetJustification(36);
    SetText(mFilter.name);
}

SearchResultComponent::~SearchResultComponent() = default;

// The bar receives an index, not the filter, so mIndex must equal the proposal's position in the
// dialog's mResults; Place sees to that.
void SearchResultComponent::mouseDown(const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("SearchResultComponent::mouseDown",
                     [&]
                     {
                         SmartComponent::mouseDown(inEvent);
                         if (mSearchBar != nullptr)
                             mSearchBar->ApplyResultAt(mIndex);
                     });
}

// ---- SearchResultDialog -----------------------------------------------------------------------

const std::vector<std::string>& SearchResultDialog::ResultContainerNames()
{
    // The position in this list is the zone number: Place uses the result of
    // SearchFilters::GetZone as an index into the containers found in this order, which makes
    // "Type Filter Result" zone 1. Reordering the names alone would send proposals to the wrong
    // row.
    static const std::vector<std::string> kNames = {
        "Instrument Filter Result", "Type Filter Result",      "Subtype Filter Result",
        "Style Filter Result",      "Banks Filter Result",     "SoundStore Filter Result",
        "Designer Filter Result",   "Artist Filter Result"};
    return kNames;
}

const std::vector<std::string>& SearchResultDialog::ZoneNames()
{
    // Must keep the order of ResultContainerNames, because Search shows zone i according to the
    // proposals counted in container i.
    static const std::vector<std::string> kNames = {
        "Instrument Filter Zone", "Type Filter Zone",      "Subtype Filter Zone",
        "Style Filter Zone",      "Banks Filter Zone",     "SoundStore Filter Zone",
        "Designer Filter Zone",   "Artist Filter Zone"};
    return kNames;
}

SearchResultDialog::SearchResultDialog(const std::string& inName,
                                       PresetBrowserController* inController)
    : SmartComponent(inName), mController(inController)
{
    setVisible(false);
}

SearchResultDialog::~SearchResultDialog() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
SearchResultDialog::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    // A controller of another type also gives null here and ends in the same exception as a
    // missing one.
    auto* controller =
        manager != nullptr && manager->HasPresetBrowserController()
            ? dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController())
            : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kNoDialogController);
    auto dialog = std::make_unique<SearchResultDialog>(ioRequest.mTitle, controller);
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    const DrawableXml::Reader read(node, style, shared);
    dialog->SetItemColours(read.Colour(PresetSearchVocabulary::kItemBgColorAttributeName)
                               .value_or(juce::Colour(0x00000000u)),
                           read.Colour(PresetSearchVocabulary::kItemTextColorAttributeName)
                               .value_or(juce::Colour(0x00000000u)),
                           read.Colour(PresetSearchVocabulary::kItemTextColorActiveAttributeName)
                               .value_or(juce::Colour(0x00000000u)));
    // The default of 0 means no width of its own; Search then takes the width its caller passes.
    dialog->SetSearchResultWidth(XMLUtils::GetIntAttributeWithVariables(
        "search-result-width", node, style, 0,
        ::Talvesk::ExpressionVariables(shared.mDoubleConstants),
        std::numeric_limits<int32_t>::max()));
    return dialog;
}

void SearchResultDialog::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Emptied first so that a second run does not append to lists whose sizes and positions Search
    // and Place rely on. If a name is missing, the exception leaves them short and Search refuses
    // to run.
    mResultContainers.clear();
    mZones.clear();
    for (const std::string& name : ResultContainerNames())
    {
        SmartComponent* container = GetChild(name, true);
        if (container == nullptr)
            throw std::runtime_error(
                "SearchResultDialog not all mandatory Results component have been found.");
        mResultContainers.push_back(container);
    }
    for (const std::string& name : ZoneNames())
    {
        SmartComponent* zone = GetChild(name, true);
        if (zone == nullptr)
            throw std::runtime_error(
                "SearchResultDialog not all mandatory Zones component have been found.");
        mZones.push_back(zone);
    }
    for (SmartComponent* container : mResultContainers)
    {
        // Containers and zones decline the keyboard focus; the proposals are the ones that accept
        // it, in Place.
        container->setWantsKeyboardFocus(false);
        container->GetBackground().SetColour(juce::Colour(kDialogUnset));
    }
    for (SmartComponent* zone : mZones)
        zone->setWantsKeyboardFocus(false);
    setAlwaysOnTop(true);
    // Hidden until a search finds something.
    Hide();
}

void SearchResultDialog::LayoutChildren()
{
    // A search places the dialog itself; any other relayout closes it.
    if (!mSearching)
        Hide();
    SmartComponent::LayoutChildren();
}

// Keeps the proposals and the selection; only the selected proposal's text returns to the dialog's
// text colour. A caller that also wants the selection to end clears mSelectionActive itself, as
// focusLost does.
void SearchResultDialog::Hide()
{
    if (mSelectionActive && mSelectedIndex >= 0 &&
        static_cast<size_t>(mSelectedIndex) < mResults.size())
        mResults[static_cast<size_t>(mSelectedIndex)]->SetTextColour(
            std::as_const(*this).GetTextDrawable().GetTextColour().getARGB());
    setVisible(false);
    mShowing = false;
}

juce::Colour SearchResultDialog::HoverColour() const
{
    auto& self = const_cast<SearchResultDialog&>(*this);
    const juce::Colour hover = self.GetHoverDrawable().GetBackground().GetColour();
    // An unset hover look inherits the plain background.
    return hover == std::as_const(self).GetBackground().GetColour() ? juce::Colour(kDialogUnset) : hover;
}

// Appends one proposal per name found. A closed database, a category that is not searched, an
// empty statement or a failed query adds nothing and reports nothing.
void SearchResultDialog::QueryCategory(SearchFilters::FiltersCategories inCategory,
                                       const std::string& inText,
                                       std::vector<std::unique_ptr<SearchResultComponent>>& ioProposals)
{
    if (mController == nullptr || !mController->IsDatabaseOpen())
        return;
    const SearchFilters::SearchedCategory* searched = nullptr;
    for (const auto& entry : SearchFilters::GetSearchedCategories())
        if (entry.mCategory == inCategory)
            searched = &entry;
    if (searched == nullptr)
        return;
    SqlStatement statement =
        mController->BuildNameSuggestionQuery(inText, searched->mTable, searched->mKeyColumn);
    if (statement.IsEmpty())
        return;
    // The limit comes from the category's own entry, so it caps each query and not the total.
    statement << " LIMIT " << std::to_string(searched->mRowLimit);
    std::vector<std::string> names;
    const int32_t code = mController->GetModel().GetDatabase().execute(
        statement,
        [&](int inColumns, char** inValues, char**)
        {
            // A NULL name is skipped, since a std::string cannot be built from a null pointer.
            if (inColumns > 0 && inValues[0] != nullptr)
                names.emplace_back(inValues[0]);
            return 0;
        });
    // The names are gathered first and become proposals only after this check, so a query that
    // fails half way contributes none.
    if (code != 0)
        return;
    for (const std::string& name : names)
        ioProposals.push_back(std::make_unique<SearchResultComponent>(
            ActiveFilter(inCategory, name, mController, mStoreController), mSearchBar));
}

int32_t SearchResultDialog::CountInContainer(const SmartComponent* inContainer) const
{
    int32_t count = 0;
    for (size_t i = 0; i < mResults.size(); ++i)
        if (mResultContainers[mResultZones[i]] == inContainer)
            ++count;
    return count;
}

// Adds a proposal at the end of its zone's row, or destroys it when the zone is unknown or the row
// is full. Each proposal is judged by itself, so a short name may still fit after a longer one was
// dropped.
void SearchResultDialog::Place(std::unique_ptr<SearchResultComponent> inProposal, float inZoom)
{
    const int32_t zone = SearchFilters::GetZone(inProposal->GetFilter().category);
    if (zone < 0 || zone >= static_cast<int32_t>(mResultContainers.size()))
        return;
    SmartComponent& container = *mResultContainers[static_cast<size_t>(zone)];
    // Estimated from the bytes of the name, not measured: "Bass" has 4 bytes and gets 16 * 4 + 30
    // = 94. A letter that takes two bytes in UTF-8 counts twice.
    const int32_t w =
        kWidthPerByte * static_cast<int32_t>(inProposal->GetFilter().name.size()) + kWidthBase;
    int32_t edge = 0;
    // Going backwards finds the last proposal of this zone, whose right edge ends the row. At zoom
    // 1 a row ending at 200 and a new width of 94 give 200 + 94 + 10 = 304, so the container must
    // be wider than 304. The first proposal of a zone leaves edge at 0 and fits any container with
    // a width above 0.
    for (size_t i = mResults.size(); i-- > 0;)
        if (mResultZones[i] == static_cast<size_t>(zone))
        {
            const SearchResultComponent& last = *mResults[i];
            edge = last.getX() + last.getWidth() +
                   static_cast<int32_t>(inZoom * static_cast<float>(w + kMargin));
            break;
        }
    if (edge >= container.getWidth())
        return; // does not fit: dropped
    // Up to here an early return destroys the proposal. From here on it is a plain pointer in
    // mResults, which Search has to empty together with the containers' children.
    SearchResultComponent* proposal = inProposal.release();
    SetFlexItem(*proposal, "align-self", 3);
    SetFlexItem(*proposal, "flex-margin-right", kMargin);
    SetFlexItem(*proposal, "max-height", kProposalHeight);
    SetFlexItem(*proposal, "min-width", w);
    proposal->setBounds(0, 0, w, kProposalHeight);
    if (RenderContext* context = container.GetRenderContext())
        proposal->SetRenderContext(context);
    // These two colours last only until Search calls UpdateResultsLook, which replaces both
    // because nothing is selected then.
    proposal->SetTextColour(std::as_const(*this).GetTextDrawable().GetTextColour().getARGB());
    proposal->SetBackgroundColour(std::as_const(*this).GetBackground().GetColour());
    container.addAndMakeVisible(proposal);
    container.AddChild(proposal);
    proposal->SetFont(container.GetTextDrawable().GetFont().withHeight(inZoom * kFontHeight), true);
    const juce::Colour hover = HoverColour();
    if (hover.getARGB() != kDialogUnset)
        proposal->GetHoverDrawable().GetBackground().SetColour(hover);
    proposal->SetRoundedCorners(kAllSides);
    proposal->SetCornerSize(inZoom * static_cast<float>(kCornerRadius));
    // The size before the push below is the position the proposal is about to take. Dropped
    // proposals do not get this far, so the indices have no gaps.
    proposal->SetIndex(static_cast<int32_t>(mResults.size()));
    proposal->setWantsKeyboardFocus(true);
    const SearchFilters::FiltersCategories category = proposal->GetFilter().category;
    const bool store = category == SearchFilters::FiltersCategories::StoreBank ||
                       category == SearchFilters::FiltersCategories::StorePreset;
    // The title is what a screen reader announces. The name is UTF-8, hence the explicit
    // conversion when it is set.
    const std::string title =
        (store ? std::string("Search in sound store")
               : "Filter by " + SearchFilters::GetFilterWord(category)) +
        " : " + proposal->GetFilter().name + ". Press Enter to add this filter";
    proposal->setTitle(juce::String::fromUTF8(title.c_str()));
    mResults.push_back(proposal);
    mResultZones.push_back(static_cast<size_t>(zone));
    // Laid out now and not once after the last proposal, because the next Place reads this one's
    // position and width to find the end of the row.
    container.LayoutChildren();
}

void SearchResultDialog::Search(const std::string& inText, int32_t inX, int32_t inY,
                                int32_t inWidth)
{
    if (mResultContainers.size() != static_cast<size_t>(SearchFilters::kZoneCount) ||
        mZones.size() != static_cast<size_t>(SearchFilters::kZoneCount))
        return; // not loaded
    // While this is set, a relayout caused by the setBounds calls below does not hide the dialog.
    // The old value returns on every way out, an exception included.
    const juce::ScopedValueSetter<bool> searching(mSearching, true);
    for (SmartComponent* container : mResultContainers)
        container->ClearChildren();
    mResults.clear();
    mResultZones.clear();
    // The selection ends with the old lists: a kept index would point at another proposal or past
    // the end.
    mSelectionActive = false;

    const float zoom = GetZoom();
    mRowHeight = mZones[0]->getHeight();
    // A configured width is scaled, so 600 at zoom 1.5 becomes 900; the caller's width is used as
    // passed.
    const int32_t width = mSearchResultWidth != 0
                              ? static_cast<int32_t>(zoom * static_cast<float>(mSearchResultWidth))
                              : inWidth;
    // The width has to be set before placing, since Place measures against the containers. The
    // height is corrected below, once the used zones are known.
    setBounds(inX, inY, width, getHeight());

    std::vector<std::unique_ptr<SearchResultComponent>> proposals;
    for (const auto& searched : SearchFilters::GetSearchedCategories())
        QueryCategory(searched.mCategory, inText, proposals);
    // Placing in query order keeps the proposals of one category together in mResults, which
    // SelectUp and SelectDown rely on.
    for (auto& proposal : proposals)
        Place(std::move(proposal), zoom);

    if (mResults.empty())
        Hide();
    else
    {
        mVisibleZoneCount = 0;
        for (size_t zone = 0; zone < mZones.size(); ++zone)
        {
            const bool used = CountInContainer(mResultContainers[zone]) > 0;
            mZones[zone]->setVisible(used);
            mVisibleZoneCount += used ? 1 : 0;
        }
        // Unused zones take no height, and the first zone's height serves for all rows: rows of 50
        // with proposals in 3 zones make the dialog 150 high.
        setBounds(inX, inY, width, mRowHeight * mVisibleZoneCount);
        UpdateResultsLook();
        setVisible(true);
        // Above a pop-up opened since (it brought itself to the front): the browser's own panel.
        toFront(false);
        // The call above brings the dialog forward without taking the focus, so typing can go on.
        // This flag is what lets keyPressed act on the arrow keys.
        mShowing = true;
    }
    repaint();
}

size_t SearchResultDialog::UpdateResultsLook()
{
    for (size_t i = 0; i < mResults.size(); ++i)
    {
        SearchResultComponent& proposal = *mResults[i];
        if (mSelectionActive && static_cast<int32_t>(i) == mSelectedIndex)
        {
            const juce::Colour hover = proposal.GetHoverDrawable().GetBackground().GetColour();
            proposal.SetBackgroundColour(hover == std::as_const(proposal).GetBackground().GetColour()
                                             ? juce::Colour(kDialogUnset)
                                             : hover);
        }
        else
        {
            proposal.SetBackgroundColour(mItemBackground);
            const ActiveFilter& filter = proposal.GetFilter();
            // A name is active when the controller's filters already hold it in the column of its
            // category. Without a controller no name is.
            const bool active =
                mController != nullptr &&
                mController->GetActiveFilters().Holds(
                    SearchFilters::GetColumn(filter.category, mController), filter.name);
            proposal.SetTextColour((active ? mItemTextActive : mItemText).getARGB());
        }
        proposal.repaint();
    }
    return mResults.size();
}

int32_t SearchResultDialog::ZoneOfSelection() const
{
    // The flag is tested first because mSelectedIndex keeps its old value after a selection has
    // ended.
    if (!mSelectionActive || mSelectedIndex < 0 ||
        static_cast<size_t>(mSelectedIndex) >= mResultZones.size())
        return SearchFilters::kNoZone;
    return static_cast<int32_t>(mResultZones[static_cast<size_t>(mSelectedIndex)]);
}

// Stores the index and the flag before the looks are updated, since UpdateResultsLook reads both.
// The focus moves only to a proposal that is on screen, as JUCE cannot focus a hidden one.
void SearchResultDialog::Select(int32_t inIndex)
{
    mSelectedIndex = inIndex;
    mSelectionActive = true;
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < mResults.size() &&
        mResults[static_cast<size_t>(inIndex)]->isShowing())
        mResults[static_cast<size_t>(inIndex)]->grabKeyboardFocus();
    UpdateResultsLook();
}

// Without a selection, Down enters the list at its first proposal; otherwise it goes to the next
// row that has any.
void SearchResultDialog::SelectDown()
{
    if (!mSelectionActive)
    {
        if (!mResults.empty())
            Select(0);
        return;
    }
    const int32_t zone = ZoneOfSelection();
    // Zone 7 is the last one, so there is no row below it.
    if (zone == 7 || zone == SearchFilters::kNoZone)
        return;
    int32_t index = mSelectedIndex;
    const int32_t last = static_cast<int32_t>(mResults.size()) - 1;
    // With zones 1, 1, 3, 3 and index 0 selected, the walk stops at index 2, the first proposal of
    // zone 3. With no further zone it ends on the last proposal of the same row.
    while (index < last && static_cast<int32_t>(mResultZones[static_cast<size_t>(index)]) == zone)
        ++index;
    Select(index);
}

// Goes to the first proposal of the row above, or back to the search bar when there is none.
void SearchResultDialog::SelectUp()
{
    const auto toSearchBar = [this](bool inDeactivate)
    {
        if (inDeactivate)
        {
            // Cleared before UpdateResultsLook runs below, or the proposal would still be drawn as
            // selected.
            mSelectionActive = false;
        }
        if (mSearchBar != nullptr)
            mSearchBar->GrabFocusAndSelectAll();
        if (inDeactivate)
            UpdateResultsLook();
    };
    if (!mSelectionActive)
    {
        toSearchBar(false);
        return;
    }
    const int32_t zone = ZoneOfSelection();
    if (zone == 0 || zone == SearchFilters::kNoZone)
    {
        toSearchBar(true);
        return;
    }
    int32_t index = mSelectedIndex;
    // With zones 1, 1, 3, 3 and index 3 selected, this stops at index 1, and the next loop moves
    // on to index 0, where that row begins. Reaching index 0 inside the own zone means no row lies
    // above.
    while (static_cast<int32_t>(mResultZones[static_cast<size_t>(index)]) == zone)
    {
        if (index == 0)
        {
            toSearchBar(true);
            return;
        }
        --index;
    }
    const size_t previous = mResultZones[static_cast<size_t>(index)];
    while (index > 0 && mResultZones[static_cast<size_t>(index - 1)] == previous)
        --index;
    Select(index);
}

// Walks mResults and not the zone, so Right at the end of a row continues in the next one.
void SearchResultDialog::SelectNextInRow()
{
    if (!mSelectionActive || mResults.empty())
        return;
    const int32_t last = static_cast<int32_t>(mResults.size()) - 1;
    int32_t index = mSelectedIndex;
    // Proposals that reach past the dialog's right edge are skipped: in a width of 500, right
    // edges of 480, 560 and 120 lead from index 0 to index 2. The last proposal is taken whatever
    // its edge, because the loop ends there.
    do
    {
        if (index >= last)
            break;
        ++index;
    } while (getLocalArea(mResults[static_cast<size_t>(index)],
                          mResults[static_cast<size_t>(index)]->getLocalBounds())
                 .getRight() > getWidth());
    Select(index);
}

void SearchResultDialog::SelectPreviousInRow()
{
    if (!mSelectionActive || mResults.empty())
        return;
    int32_t index = mSelectedIndex;
    // The mirror of SelectNextInRow: index 0 is taken whatever its edge.
    do
    {
        if (index <= 0)
            break;
        --index;
    } while (getLocalArea(mResults[static_cast<size_t>(index)],
                          mResults[static_cast<size_t>(index)]->getLocalBounds())
                 .getRight() > getWidth());
    Select(index);
}

// Tab goes to the base class, bare arrow keys move the selection while the dialog shows, and
// everything else goes to the search bar. The returns inside leave only the lambda, so the answer
// travels in consumed.
bool SearchResultDialog::keyPressed(const juce::KeyPress& inKey)
{
    bool consumed = false;
    Widgets::GuardUi("SearchResultDialog::keyPressed",
                     [&]
                     {
                         if (IsPlainDialog(inKey, juce::KeyPress::tabKey))
                         {
                             consumed = SmartComponent::keyPressed(inKey);
                             return;
                         }
                         if (mShowing && !inKey.getModifiers().isAnyModifierKeyDown())
                         {
                             const int code = inKey.getKeyCode();
                             // An arrow key counts as used even when the selection cannot move, so
                             // it does not reach the search bar as well.
                             consumed = true;
                             if (code == juce::KeyPress::rightKey)
                                 SelectNextInRow();
                             else if (code == juce::KeyPress::leftKey)
                                 SelectPreviousInRow();
                             else if (code == juce::KeyPress::downKey)
                                 SelectDown();
                             else if (code == juce::KeyPress::upKey)
                                 SelectUp();
                             else
                                 consumed = false;
                             if (consumed)
                                 return;
                         }
                         consumed = mSearchBar != nullptr && mSearchBar->keyPressed(inKey);
                     });
    return consumed;
}

void SearchResultDialog::focusLost(FocusChangeType inCause)
{
    Widgets::GuardUi("SearchResultDialog::focusLost",
                     [&]
                     {
                         juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
                         // Focus moving to a proposal keeps the dialog open. With nothing focused,
                         // isParentOf gets null and answers false, so the dialog closes.
                         if (focused != this && !isParentOf(focused))
                         {
                             // Hide comes before the flag is cleared because it restores the
                             // selected text colour only while the flag is set.
                             Hide();
                             mSelectionActive = false;
                             UpdateResultsLook();
                         }
                         SmartComponent::focusLost(inCause);
                     });
}

bool RegisterSearchResultDialogWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"search-result-dialog", {}, 0, &SearchResultDialog::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
