/*
 * Shows one browser column as a scrolling list whose rows are made only when needed. SetItemCount
 * sizes the content for the whole count and sets up one null slot per row; EnsureItems later fills
 * slots by cloning the item template with data from the browser, prompted by scrolling or by
 * selecting a row. The slots are plain pointers to components that are children of the content, so
 * EmptyContent must clear both together. The selected and pre-selected indices may point at a slot
 * that is still null, which is why rows are tested before use.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"

#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowserItem.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace UI = DeclarativeUI;

namespace
{
float Scaled(int inSize, float inScale)
{
    return std::floor(static_cast<float>(inSize) * inScale);
}
} // namespace

MCBBrowserListContainer::MCBBrowserListContainer(const std::string& inName, UI::SShared* inShared)
    : ZoomableComponent(inName, inName + "_viewport", false, false, false, false), mShared(inShared)
{
    // Needs the finished base, whose name and child list it uses. The XML constructor delegates to
    // this one and CloneAs calls it, so both get their content here.
    MakeContent();
}

MCBBrowserListContainer::MCBBrowserListContainer(const rapidxml::xml_node<char>& inNode,
                                                 const std::string& inName, UI::SShared* inShared)
    : MCBBrowserListContainer(inName, inShared)
{
    // The value must not be zero, because CreateSeparatorAfter takes a remainder by it and
    // AutoScroll divides by it.
    mItemsPerRow = ItemsPerRowFromAttribute(
        XMLUtils::GetIntAttribute("number-of-column", &inNode, nullptr, 1, 2147483647));
}

MCBBrowserListContainer::~MCBBrowserListContainer()
{
    // The rows point at this column; they go before the templates and signals.
    EmptyContent();
}

std::unique_ptr<UI::SmartComponent> MCBBrowserListContainer::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    auto column =
        std::make_unique<MCBBrowserListContainer>(ioRequest.mNode, ioRequest.mTitle, &shared);
    column->ReadXmlAttributes(&ioRequest.mNode, shared, shared.GetStyleNode(&ioRequest.mNode));
    return column;
}

void MCBBrowserListContainer::MakeContent()
{
    // The rows are placed by the column itself (lazily, by index), so the content is a plain
    // container rather than a flex box that would lay them out again.
    const std::string name = getName().toStdString() + "_viewport";
    auto content = std::make_unique<UI::SmartComponent>(name);
    // A starting size only; SetItemCount replaces it with one worked out from the row count.
    content->setBounds(0, 0, getWidth(), 100);
    content->SetParentDrawable(GetParentDrawable());
    // JUCE's addAndMakeVisible doesn't take ownership, and after release the unique_ptr no longer
    // deletes the component. AddChild also enters it in the SmartComponent list, where GetChild
    // finds it by name.
    UI::SmartComponent* raw = content.release();
    addAndMakeVisible(raw);
    AddChild(raw);
    mContent = GetChild(name, false);
}

std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::CloneAs(const std::string& inName)
{
    auto column = std::make_unique<MCBBrowserListContainer>(inName, mShared);
    column->CopyLookFrom(*this);
    // Declared bounds win over current ones, so a column that has been resized since loading still
    // gives clones of the declared size.
    column->setBounds(GetDeclaredBounds().isEmpty() ? getBounds() : GetDeclaredBounds());
    return column;
}

// Destroys the previous template. Rows cloned from an MCBBrowserItem still point at that
// template's icon children, so empty the column before replacing it.
void MCBBrowserListContainer::SetItemTemplate(std::unique_ptr<IMCBBrowserItem> inTemplate)
{
    mItemTemplate = std::move(inTemplate);
}

void MCBBrowserListContainer::SetHorizontalSeparator(std::unique_ptr<MCBSeparator> inSeparator)
{
    mHorizontalSeparator = std::move(inSeparator);
}

void MCBBrowserListContainer::SetVerticalSeparator(std::unique_ptr<MCBSeparator> inSeparator)
{
    mVerticalSeparator = std::move(inSeparator);
}

float MCBBrowserListContainer::GetItemHeight() const
{
    return mItemTemplate ? Scaled(mItemTemplate->getHeight(), GetScaleFactor()) : 0.0f;
}

float MCBBrowserListContainer::GetSeparatorHeight() const
{
    return mHorizontalSeparator ? Scaled(mHorizontalSeparator->getHeight(), GetScaleFactor())
                                : 0.0f;
}

// Worked out afresh on every call, so a new scale factor counts from the next use. The presence
// flags are separate from the sizes because a thin separator can round down to 0: 1 pixel at a
// scale of 0.5 has no height but still exists.
MCBColumnSizes MCBBrowserListContainer::GetSizes() const
{
    const float scale = GetScaleFactor();
    MCBColumnSizes sizes;
    sizes.mItemHeight = GetItemHeight();
    sizes.mItemWidth = mItemTemplate ? Scaled(mItemTemplate->getWidth(), scale) : 0.0f;
    sizes.mHasHorizontalSeparator = mHorizontalSeparator != nullptr;
    sizes.mSeparatorHeight = GetSeparatorHeight();
    sizes.mHasVerticalSeparator = mVerticalSeparator != nullptr;
    sizes.mVerticalSeparatorWidth =
        mVerticalSeparator ? Scaled(mVerticalSeparator->getWidth(), scale) : 0.0f;
    sizes.mItemsPerRow = mItemsPerRow;
    return sizes;
}

void MCBBrowserListContainer::EmptyContent()
{
    // Slots and indices are reset before the components go, so that nothing here still refers to a
    // removed row.
    mItems.clear();
    mSelectedIndex = kNone;
    mPreSelectedIndex = kNone;
    if (UI::SmartComponent* content = GetContentComponent())
    {
        // Rows and separators are entered twice, with AddChild and in JUCE's own child list, so
        // both lists have to be cleared.
        content->ClearChildren();
        content->removeAllChildren();
    }
}

void MCBBrowserListContainer::UpdateAfterChildrenLoading()
{
    ZoomableComponent::UpdateAfterChildrenLoading();
    // The content's size comes from the row count. Children made on demand cover only part of that
    // height, so they must not decide it.
    SetAdaptToChildren(false, 0, false, 0);
    mContent = GetContentComponent();
    if (mContent != nullptr)
        mContent->SetBackgroundColour(juce::Colour(0xff008000u));
    Widgets::TalveskViewport& viewport = GetViewport();
    // Shows the vertical bar only, and allows scrolling without a bar only vertically as well.
    viewport.setScrollBarsShown(true, false, true, false);
    EmptyContent();
}

void MCBBrowserListContainer::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    ZoomableComponent::InitAfterAllGUILoaded(ioShared);
    // This switches off the keyboard for the whole browser, not just for this column. It takes
    // effect only if the browser has been set before this call.
    if (mItemsPerRow > 1 && mBrowser != nullptr)
        mBrowser->SetKeyboardEnabled(false);
}

void MCBBrowserListContainer::SetItemCount(uint64_t inCount)
{
    // A count of zero empties the column but doesn't hide it; Hide does that.
    if (inCount != 0)
        setVisible(true);
    EmptyContent();
    // A refused count is treated as zero, so the column ends up empty instead of reserving a slot
    // for every row.
    if (!IsAcceptedRowCount(inCount))
    {
        TLOG("gui", eLogError,
             getName().toStdString() << ": refused to prepare " << inCount << " rows");
        inCount = 0;
    }
    const MCBContentSize size = ContentSize(GetSizes(), inCount);
    if (mContent != nullptr)
        mContent->setBounds(0, 0, size.mWidth, size.mHeight);
    // 5000 rows cost 5000 null pointers at this point, and components are made only for the range
    // EnsureItems picks. The old rows must already be gone, since their pointers are overwritten
    // here.
    mItems.assign(inCount, nullptr);
    EnsureItems(0);
    repaint();
}

void MCBBrowserListContainer::EnsureItems(uint64_t inFirst)
{
    if (mBrowser == nullptr || mItemTemplate == nullptr)
        return;
    // The bounds are used directly as slot indices, so the range must stay within the slot count
    // passed in.
    const MCBRowRange range = RowsToMake(inFirst, getHeight(), GetSizes(), mItems.size());
    for (uint64_t i = range.mStart; i < range.mEnd; ++i)
    {
        // Rows already made are left alone, so calling this again while scrolling neither
        // duplicates them nor loses their state.
        if (mItems[i] != nullptr)
            continue;
        // A separator is made together with the row that follows it. This gives one per gap and
        // none after the last row: four rows ask for separators after rows 0, 1 and 2.
        if ((mHorizontalSeparator || mVerticalSeparator) && i > 0)
            CreateSeparatorAfter(i - 1);
        const IMCBBrowser::ItemInfo info = mBrowser->GetItemInfo(mColumnIndex, i);
        CreateItem(i, info.mDisplayName, info.mFactory, info.mLeaf, info.mDeletable);
    }
}

// Relies on EnsureItems having tested the browser and the template, and on inIndex being a valid
// slot.
void MCBBrowserListContainer::CreateItem(uint64_t inIndex, const std::string& inName,
                                         bool inFactory, bool inLeaf, bool inDeletable)
{
    std::unique_ptr<IMCBBrowserItem> item = mItemTemplate->CloneAs(inName);
    // Items of one row stand a vertical separator apart (a horizontal one spans the row);
    // rows stand a horizontal separator apart.
    const MCBColumnSizes sizes = GetSizes();
    // The sizes are already rounded down, so these casts lose nothing.
    const std::pair<int32_t, int32_t> spacing(static_cast<int32_t>(sizes.mVerticalSeparatorWidth),
                                              static_cast<int32_t>(sizes.mSeparatorHeight));
    item->SetParentDrawable(GetParentDrawable());
    // The editor's size: rows are placed and drawn at the column's scale, whatever context the
    // detached template kept.
    item->SetRenderContext(GetRenderContext());
    item->SetColumn(this);
    item->SetItemIndex(inIndex);
    // Has to come before CreateIcons, where the factory flag takes part in choosing the icon.
    item->SetFactory(inFactory);
    item->CopyFromTemplate(*mItemTemplate, inIndex, spacing);
    item->SetItemText(inName);
    item->CreateIcons(*mItemTemplate, inLeaf, inDeletable);
    IMCBBrowserItem* raw = item.release();
    // A filled slot marks the row as made and keeps EnsureItems from building it a second time.
    mItems[inIndex] = raw;
    mContent->addChildComponent(raw);
    raw->setVisible(true);
    mContent->AddChild(raw);
    raw->LayOutFromTemplate(*mItemTemplate, spacing);
    const IMCBBrowser& browser = *mBrowser;
    const std::string& off = inLeaf ? browser.GetLeafIconText() : browser.GetNodeIconText();
    const std::string& on =
        inLeaf ? browser.GetLeafIconTextActive() : browser.GetNodeIconTextActive();
    // Each text replaces the template's setting only if it isn't empty. The two records are local
    // copies, so changes take effect only once they are handed back through the setters below.
    if (!off.empty() || !on.empty())
    {
        Button::IconAttributes icon = raw->GetIcon();
        Button::ToggleAttributes toggle = raw->GetToggleRecord();
        if (!off.empty())
        {
            icon.mText = off;
            icon.mHasIcon = true;
        }
        if (!on.empty())
            toggle.mActiveIconText = on;
        raw->SetToggleAttributes(toggle);
        raw->SetIconAttributes(icon);
        raw->UpdateIconLayout();
    }
}

void MCBBrowserListContainer::CreateSeparatorAfter(uint64_t inRow)
{
    const uint64_t k = mItemsPerRow;
    // Only the last item of a row is followed by a horizontal separator. With three items per row,
    // items 0 and 1 give 1 and 2, which differ from 3, so they get a vertical one; item 2 gives 3
    // and gets a horizontal one. With one item per row it is always horizontal.
    const bool vertical = k > 1 && k != inRow % k + 1;
    const MCBSeparator* separatorTemplate =
        vertical ? mVerticalSeparator.get() : mHorizontalSeparator.get();
    // EnsureItems calls this when either kind of separator exists, so the kind needed here may
    // have no template.
    if (separatorTemplate == nullptr || mContent == nullptr)
        return;
    const MCBColumnSizes sizes = GetSizes();
    std::unique_ptr<MCBSeparator> separator = separatorTemplate->CloneAs();
    separator->SetParentDrawable(GetParentDrawable());
    separator->SetRenderContext(GetRenderContext());
    separator->SetIndex(inRow);
    separator->CopyFromTemplate(*separatorTemplate, inRow, sizes.mItemHeight, sizes.mItemWidth, k);
    MCBSeparator* raw = separator.release();
    mContent->addAndMakeVisible(raw);
    mContent->AddChild(raw);
    raw->Place(*separatorTemplate, sizes.mItemHeight, sizes.mItemWidth, k);
}

// Invalid indices and rows not made yet are ignored, so callers can pass an index without checking
// its slot.
void MCBBrowserListContainer::SetState(uint64_t inIndex, int32_t inState)
{
    if (IsValid(inIndex) && mItems[inIndex] != nullptr && mItemTemplate)
        mItems[inIndex]->ApplyItemState(*mItemTemplate, inState);
}

void MCBBrowserListContainer::SelectItem(uint64_t inIndex, bool inMovePreSelection)
{
    // The old row is reset before the new one is marked, so selecting the same row again still
    // leaves it selected.
    if (IsValid(mSelectedIndex) && mItems[mSelectedIndex] != nullptr)
    {
        mItems[mSelectedIndex]->SetSelected(false);
        SetState(mSelectedIndex, IMCBBrowserItem::kNormal);
    }
    if (inMovePreSelection && IsValid(mPreSelectedIndex))
        SetState(mPreSelectedIndex, IMCBBrowserItem::kNormal);
    mSelectedIndex = inIndex;
    if (inMovePreSelection)
        mPreSelectedIndex = inIndex;
    // An invalid index therefore clears the selection: the old row is back to normal and no signal
    // is sent.
    if (!IsValid(inIndex))
        return;
    // The row may lie outside the part made so far. EnsureItems does nothing without a browser or
    // a template, so the slot is read and tested again afterwards.
    if (mItems[inIndex] == nullptr)
        EnsureItems(inIndex);
    IMCBBrowserItem* item = mItems[inIndex];
    if (item == nullptr)
        return;
    item->SetSelected(true);
    // If the pre-selection moves along, both indices match and the combined state is used. If it
    // stays on row 2 while row 5 is selected, row 5 gets kSelected.
    SetState(inIndex, inIndex == mPreSelectedIndex ? IMCBBrowserItem::kSelectedAndPreSelected
                                                   : IMCBBrowserItem::kSelected);
    // Sent last, so a listener that asks the column finds the new selection in place.
    Emit(mSelectedTextSignal, item->GetText());
}

void MCBBrowserListContainer::PreSelectItem(uint64_t inIndex)
{
    if (IsValid(mPreSelectedIndex))
        SetState(mPreSelectedIndex, IMCBBrowserItem::kNormal);
    mPreSelectedIndex = inIndex;
    // Unlike SelectItem, this doesn't build a missing row: the index is remembered, but no state
    // is set and no signal is sent.
    if (IsValid(inIndex) && mItems[inIndex] != nullptr)
    {
        SetState(inIndex, inIndex == mSelectedIndex ? IMCBBrowserItem::kSelectedAndPreSelected
                                                    : IMCBBrowserItem::kPreSelected);
        Emit(mPreSelectedTextSignal, mItems[inIndex]->GetText());
    }
    // Resetting the old pre-selection may have hit the selected row. With row 3 both selected and
    // pre-selected, moving the pre-selection to row 4 first sets row 3 to normal, and this step
    // gives it kSelected back.
    if (IsValid(mSelectedIndex))
        SetState(mSelectedIndex, mSelectedIndex == mPreSelectedIndex
                                     ? IMCBBrowserItem::kSelectedAndPreSelected
                                     : IMCBBrowserItem::kSelected);
}

void MCBBrowserListContainer::ScrollToCurrentItem(bool inCentre, bool inUpwards)
{
    // The target is measured from the row's own position, so a row that hasn't been made can't be
    // scrolled to.
    if (!IsValid(mPreSelectedIndex) || mItems[mPreSelectedIndex] == nullptr || mContent == nullptr)
        return;
    const MCBColumnSizes sizes = GetSizes();
    const int64_t steps =
        ScrollSteps(RowsOnScreen(getHeight(), sizes.RowHeight()), inCentre, inUpwards);
    // The steps are whole rows and may be negative. With -2 steps, a row height of 25 and a row at
    // 400, the target is 350.
    const int targetY = static_cast<int>(steps * static_cast<int64_t>(sizes.RowHeight())) +
                        mItems[mPreSelectedIndex]->getY();
    AutoScroll(0, targetY, 0, mContent->getHeight());
    repaint();
}

void MCBBrowserListContainer::RefreshItems()
{
    for (IMCBBrowserItem* item : mItems)
        if (item != nullptr)
            item->repaint();
    if (mContent != nullptr)
        mContent->repaint();
}

void MCBBrowserListContainer::SetItemsBackgroundActiveColour(const std::string& inText)
{
    const juce::Colour colour = ParseHexColour(inText);
    // The template is coloured too, so that rows cloned from it later match those already on show.
    if (mItemTemplate)
        mItemTemplate->SetOnStateBackground(colour);
    for (IMCBBrowserItem* item : mItems)
        if (item != nullptr)
        {
            item->SetOnStateBackground(colour);
            item->repaint();
        }
}

void MCBBrowserListContainer::mouseEnter(const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("MCBBrowserListContainer mouseEnter",
                     [&]
                     {
                         if (mBrowser != nullptr)
                             mBrowser->mouseEnter(inEvent.getEventRelativeTo(mBrowser));
                         SmartComponent::mouseEnter(inEvent);
                     });
}

bool MCBBrowserListContainer::keyPressed(const juce::KeyPress& inKey)
{
    // The browser alone decides whether the key was used; the base's answer is dropped. Without a
    // browser this stays false, which tells JUCE that the key is still unhandled.
    bool used = false;
    Widgets::GuardUi("MCBBrowserListContainer keyPressed",
                     [&]
                     {
                         SmartComponent::keyPressed(inKey);
                         if (mBrowser != nullptr)
                             used = mBrowser->keyPressed(inKey);
                     });
    return used;
}

// Drops the rows as well, so a hidden column keeps no row components. SetItemCount with a count
// above zero shows it again.
void MCBBrowserListContainer::Hide()
{
    EmptyContent();
    setVisible(false);
}

void MCBBrowserListContainer::AutoScroll(int inX, int inY, int inBorderThickness,
                                         int inMaximumSpeed)
{
    Widgets::GuardUi("MCBBrowserListContainer AutoScroll",
                     [&]
                     {
                         const float unscaledRow =
                             (mHorizontalSeparator ? mHorizontalSeparator->getHeight() : 0) +
                             (mItemTemplate ? mItemTemplate->getHeight() : 0);
                         const uint64_t row =
                             FirstRowAt(GetViewport().getViewPositionY(), unscaledRow);
                         EnsureItems(static_cast<uint64_t>(static_cast<float>(row) /
                                                           static_cast<float>(mItemsPerRow)));
                         // The base does the actual move, and rows that it brings into view are
                         // made by OnVisibleAreaChanged.
                         ZoomableComponent::AutoScroll(inX, inY, inBorderThickness, inMaximumSpeed);
                     });
}

void MCBBrowserListContainer::OnVisibleAreaChanged(juce::Rectangle<int> inNewVisibleArea)
{
    // The base starts the 500 ms scrolling phase and emits its scrolling signal.
    ZoomableComponent::OnVisibleAreaChanged(inNewVisibleArea);
    // Scrolling fills the remaining slots bit by bit: the new top edge gives the first row, and
    // EnsureItems makes whatever is still missing from there.
    Widgets::GuardUi("MCBBrowserListContainer VisibleAreaChanged", [&]
                     { EnsureItems(FirstRowAt(inNewVisibleArea.getY(), GetSizes().RowHeight())); });
}

bool MCBBrowserListContainer::CreateSignal(const std::string& inName)
{
    // The chain stops at the first call that accepts the name, so the base sees only names that
    // match neither text signal.
    return CreateNamedSignal(inName, "SelectedItemText", mSelectedTextSignal) ||
           CreateNamedSignal(inName, "PreSelectedItemText", mPreSelectedTextSignal) ||
           ZoomableComponent::CreateSignal(inName);
}

bool MCBBrowserListContainer::CreateSlot(const std::string& inName)
{
    if (inName == "SetItemsBGActiveColor")
    {
        // The slot captures this column, so it must not be called after the column is gone.
        RegisterSlot<void(const std::string&)>(
            inName,
            [this](const std::string& inText)
            {
                Widgets::GuardUi("MCBBrowserListContainer SetItemsBGActiveColor",
                                 [&] { SetItemsBackgroundActiveColour(inText); });
            });
        return true;
    }
    return ZoomableComponent::CreateSlot(inName);
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
