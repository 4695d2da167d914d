/*
 * Shows rows of text cells from a row source and turns mouse, keyboard and accessibility input
 * into selection changes and row clicks. Input handlers change mSelection, report it through
 * NotifySelectionChanged and then pass the click to HandleRowClick, which decides whether
 * listeners hear of it. Row height, padding and font follow the component's width, and layout, hit
 * testing, scrolling and drawing share the same row geometry. The last entry of mSelection serves
 * as the anchor for ranges, arrow keys and the accessibility text. Hovering a row whose text is
 * too wide starts a timer that shifts it sideways.
 */
#include "jucetalvesklib/src/widgets/ResultList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr int32_t kScrollBorderRows = 3; // active border of a scroll, in rows
const char* const kIconFont = "fontawesome-webfont.ttf";

int32_t TextWidth(const juce::Font& inFont, const std::string& inText)
{
    // Rounded up, so text 40.2 pixels wide counts as 41 and is not taken to fit a 40 pixel column.
    return static_cast<int32_t>(std::ceil(inFont.getStringWidthFloat(ResultListText(inText))));
}
} // namespace

// Presents the whole list to assistive technology as one list item; its title is the text that
// UpdateAccessibilityText builds from the latest selected row.
class ResultList::ResultListAH : public juce::AccessibilityHandler
{
public:
    explicit ResultListAH(ResultList& ioList)
        : juce::AccessibilityHandler(ioList, juce::AccessibilityRole::listItem, MakeActions(ioList))
    {
    }

private:
    static juce::AccessibilityActions MakeActions(ResultList& ioList)
    {
        juce::AccessibilityActions actions;
        // A press is passed on as the Return key, so it takes the same path as the keyboard. The
        // safe pointer turns null when the list is destroyed, which makes a late press do nothing.
        actions.addAction(juce::AccessibilityActionType::press,
                          [safe = juce::Component::SafePointer<ResultList>(&ioList)]
                          {
                              if (safe != nullptr)
                                  safe->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                          });
        return actions;
    }
};

ResultList::ResultList(const std::string& inName, const ResultListStyle& inStyle, ISRows& inRows,
                       const std::string& inFirstRowFont, RowLook inLook)
    : SmartComponent(inName), mStyle(inStyle), mRowsInterface(inRows), mFirstRowFont(inFirstRowFont),
      mLook(inLook), mMarqueeTimer(std::make_unique<ClockTimer>([this] { MarqueeTick(); }))
{
    RegisterSignal("ListChanged", &mListChanged);
    RegisterSignal("ListDoubleClicked", &mListDoubleClicked);
    RegisterResultListColourSlot(*this, "SetTextHoverColor", mStyle.mHoverTextColour);
    RegisterResultListColourSlot(*this, "SetTextActiveColor", mStyle.mActiveTextColour);
    RegisterResultListColourSlot(*this, "SetBgActiveColor", mStyle.mActiveBackgroundColour);
}

ResultList::~ResultList()
{
    // The timer's callback uses this object, so it is stopped before the members are torn down.
    mMarqueeTimer->Stop();
}

void ResultList::SetClock(IClock& ioClock)
{
    // The old timer is stopped before it is replaced, and the new one is not started here: a
    // running marquee halts until another row is hovered. Only the clock's address is kept, and
    // mouseUp reads it too, so the clock must outlive the list.
    mMarqueeTimer->Stop();
    mClock = &ioClock;
    mMarqueeTimer = std::make_unique<ClockTimer>([this] { MarqueeTick(); }, ioClock);
}

// ---- listeners --------------------------------------------------------------------------------

void ResultList::AddListener(Listener* inListener)
{
    // Null and repeated listeners are ignored, so nobody is told twice. Raw pointers are stored,
    // so a listener has to remove itself before it is destroyed.
    if (inListener != nullptr && std::find(mListeners.begin(), mListeners.end(), inListener) == mListeners.end())
        mListeners.push_back(inListener);
}

void ResultList::RemoveListener(Listener* inListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), inListener), mListeners.end());
}

void ResultList::AddListener(IListener* inListener)
{
    if (inListener != nullptr &&
        std::find(mRowListeners.begin(), mRowListeners.end(), inListener) == mRowListeners.end())
        mRowListeners.push_back(inListener);
}

void ResultList::RemoveListener(IListener* inListener)
{
    mRowListeners.erase(std::remove(mRowListeners.begin(), mRowListeners.end(), inListener),
                        mRowListeners.end());
}

namespace
{
// A listener may remove itself (or another) while being told.
template <typename L, typename F> void TellEach(const std::vector<L*>& inListeners, F&& inCall)
{
    // Walking a copy keeps the loop valid when the list changes during a call. The lookup in the
    // live list skips a listener removed meanwhile, and one added during the round first hears the
    // next event.
    const std::vector<L*> copy = inListeners;
    for (L* listener : copy)
        if (std::find(inListeners.begin(), inListeners.end(), listener) != inListeners.end())
            inCall(*listener);
}
} // namespace

void ResultList::OnSelectionChanged(const std::vector<int32_t>& inSelection)
{
    TellEach(mListeners, [&](Listener& inListener) { inListener.OnResultListSelectionChanged(*this, inSelection); });
}

void ResultList::NotifyDeleteRequested(const std::vector<int32_t>& inRows)
{
    TellEach(mRowListeners, [&](IListener& inListener) { inListener.OnDeleteRequested(inRows); });
}

void ResultList::NotifyListEvent(int32_t inValue1, int32_t inValue2, bool inFlag)
{
    TellEach(mRowListeners, [&](IListener& inListener) { inListener.OnListEvent(inValue1, inValue2, inFlag); });
}

void ResultList::NotifyRowClicked(int32_t inRow, int32_t inClickType)
{
    TellEach(mRowListeners, [&](IListener& inListener) { inListener.OnRowClicked(inRow, inClickType); });
}

// Row listeners are told first and see each step; the other listeners see settled selections. A
// plain click on row 4 reports an empty selection and then 4 to the former, but just 4 to the
// latter.
void ResultList::NotifySelectionChanged(const std::vector<int32_t>& inRows)
{
    // Copies: a listener may change the selection while it is being reported.
    const std::vector<int32_t> rows = inRows;
    TellEach(mRowListeners, [&](IListener& inListener) { inListener.OnSelectionChanged(rows); });
    // The intermediate empty selection of a click is not a settled one.
    if (!mClearing)
        OnSelectionChanged(rows);
}

void ResultList::NotifyHoveredRowChanged(int32_t inRow)
{
    TellEach(mRowListeners, [&](IListener& inListener) { inListener.OnHoveredRowChanged(inRow); });
}

// ---- rows and geometry ------------------------------------------------------------------------

int32_t ResultList::RowHeight() const
{
    // Rows scale with the width: a style height of 20, declared at width 400 and shown at 600,
    // gives 30. Without a declared or current width the style height is used unscaled.
    const int32_t design = GetDeclaredBounds().getWidth();
    if (design > 0 && getWidth() > 0)
        return static_cast<int32_t>(std::lround(mStyle.mRowHeight * static_cast<float>(getWidth()) /
                                                static_cast<float>(design)));
    return static_cast<int32_t>(std::lround(mStyle.mRowHeight));
}

int32_t ResultList::PaddingPixels() const
{
    // The style's padding is a fraction of the width: 0.0625 of 400 gives 25. Fractions of a pixel
    // are cut off.
    return static_cast<int32_t>(static_cast<float>(getWidth()) * mStyle.mPaddingX);
}

float ResultList::FontPixels() const
{
    // The relative size exists once UpdateAfterChildrenLoading has run with a real width. Before
    // that the style's size applies, or 12 if it is not positive.
    if (mRelativeFontSize > 0.0f)
        return mRelativeFontSize * static_cast<float>(getWidth());
    return mStyle.mFontSize > 0.0f ? mStyle.mFontSize : 12.0f;
}

juce::Font ResultList::ListFont() const
{
    return ResultListFont(mStyle.mFont, FontPixels());
}

bool ResultList::IsSelected(int32_t inRow) const
{
    return std::find(mSelection.begin(), mSelection.end(), inRow) != mSelection.end();
}

// Maps a y position to a row, counting the blank rows at the end as rows. With 20 pixel rows, 5
// real and 2 blank, y 110 gives 5 and y 140 gives -1. Callers that need real data must still
// compare with RowCount, as GetRowAt does.
int32_t ResultList::RowAt(int32_t inY) const
{
    const int32_t height = RowHeight();
    // Also prevents the division by a zero height, which a very small list can have.
    if (height <= 0 || inY < 0)
        return -1;
    const int32_t row = inY / height;
    return row >= RowCount() + mBlankRowsAfter ? -1 : row;
}

int32_t ResultList::RowTop(int32_t inRow) const
{
    // A row outside the list maps to 0, so scrolling to row 0 of an empty list leads to the top.
    return inRow >= 0 && inRow < RowCount() + mBlankRowsAfter ? inRow * RowHeight() : 0;
}

int32_t ResultList::GetRowAt(int32_t inY) const
{
    const int32_t row = RowAt(inY);
    return row < RowCount() ? row : -1;
}

int32_t ResultList::FirstVisibleRow() const
{
    if (mScrollingOwner == nullptr)
        return 0;
    const int32_t top = mScrollingOwner->GetViewport().getViewPositionY();
    // Starts one row early as a margin. With 20 pixel rows and a view position of 100, RowAt gives
    // 5 and the result is 4.
    return std::clamp(RowAt(top) - 1, 0, RowCount());
}

int32_t ResultList::LastVisibleRow() const
{
    if (mScrollingOwner == nullptr)
        return RowCount();
    TalveskViewport& viewport = mScrollingOwner->GetViewport();
    const int32_t bottom = viewport.getViewPositionY() + viewport.getViewHeight();
    // This is an exclusive end, as the loop in Draw expects. A view from 100 to 300 over a long
    // list of 20 pixel rows ends in row 14, which gives 15.
    return std::clamp(RowAt(bottom - 1) + 1, 0, RowCount());
}

int32_t ResultList::GetColumnTextWidth(int32_t inColumn) const
{
    // Draw asks for column 0 even when there are no columns and relies on getting 0 here.
    if (inColumn < 0 || static_cast<size_t>(inColumn) >= mColumns.size())
        return 0;
    return mColumns[static_cast<size_t>(inColumn)].mLayout.mInnerWidth;
}

bool ResultList::IsRowClickable(int32_t) const
{
    // A false answer would keep HandleRowClick from reporting the row and a plain click from
    // selecting it, and Draw would fade it.
    return true;
}

void ResultList::AdjustRowColour(juce::Colour&, int32_t) {}

void ResultList::AdjustRowColours(juce::Colour&, juce::Colour&, int32_t) {}

juce::Colour ResultList::GetRowTextColour(int32_t inRow)
{
    // Selection wins over hover, and hover over the grey default. AdjustRowColour runs last, so it
    // can replace any of them.
    juce::Colour colour = mStyle.mGreyTextColour;
    if (IsSelected(inRow))
        colour = mStyle.mActiveTextColour;
    else if (inRow == mHoveredRow)
        colour = mStyle.mHoverTextColour;
    AdjustRowColour(colour, inRow);
    return colour;
}

void ResultList::SetColumns(std::vector<Column> inColumns)
{
    mColumns = std::move(inColumns);
    // New columns have no computed positions yet, so they are laid out before the repaint is
    // requested.
    Relayout();
    repaint();
}

// ---- layout -----------------------------------------------------------------------------------

void ResultList::UpdateHeight()
{
    // An empty list still gets the height of one row. setBounds leads back into LayoutChildren, so
    // the caller sets mUpdating around this call.
    const int32_t rows = std::max(1, RowCount() + mBlankRowsAfter);
    setBounds(getX(), getY(), getWidth(), rows * RowHeight());
}

void ResultList::LayoutColumns()
{
    // The layout helper works on a plain vector of layouts, so these are copied out and back in
    // the same order. At width 400 with padding 25, the columns share 350 pixels.
    std::vector<ResultListColumn> layout;
    layout.reserve(mColumns.size());
    for (const Column& column : mColumns)
        layout.push_back(column.mLayout);
    const int32_t padding = PaddingPixels();
    LayoutResultListColumns(layout, getWidth() - 2 * padding, padding);
    for (size_t i = 0; i < mColumns.size(); ++i)
        mColumns[i].mLayout = layout[i];
}

void ResultList::Relayout()
{
    // setSize comes back through resized; the flag stops LayoutChildren from setting the height
    // again and scrolling. Outside a viewport the height is left alone and just the columns are
    // laid out.
    mUpdating = true;
    if (getParentComponent() != nullptr && GetViewport() != nullptr)
        setSize(getWidth(), (RowCount() + mBlankRowsAfter) * RowHeight());
    LayoutColumns();
    mUpdating = false;
}

void ResultList::LayoutChildren()
{
    // Our own height change comes back here through resized.
    if (mUpdating)
        return;
    // A compact list keeps its given height outside a viewport.
    if (mLook == RowLook::kSizedToRows || GetViewport() != nullptr)
    {
        mUpdating = true;
        UpdateHeight();
        mUpdating = false;
    }
    SmartComponent::LayoutChildren();
    // The height has been settled above, so the scroll works with the new row positions. It brings
    // back the first entry of the selection, or the top when nothing is selected.
    if (!mSuppressScrollOnLayout)
        ScrollToRowInView(mSelection.empty() ? 0 : mSelection.front());
    LayoutColumns();
}

void ResultList::resized()
{
    SmartComponent::resized();
}

void ResultList::UpdateAfterChildrenLoading()
{
    // Lets a list sized to its rows start drawing.
    mLoaded = true;
    if (getWidth() > 0)
        mRelativeFontSize = mStyle.mFontSize / static_cast<float>(getWidth());
}

void ResultList::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    FindScrollingOwner();
}

void ResultList::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    FindScrollingOwner();
}

void ResultList::FindScrollingOwner()
{
    // The nearest zoomable ancestor counts only if the component attached to it bears this list's
    // name. Otherwise the owner is null: automatic scrolling is off and Draw considers all rows. A
    // change of parents runs this again, so the pointer does not go stale.
    auto* owner = findParentComponentOfClass<ZoomableComponent>();
    mScrollingOwner = owner != nullptr && owner->GetAttachedComponentName() == getName().toStdString()
                          ? owner
                          : nullptr;
}

juce::Viewport* ResultList::GetViewport() const
{
    // An explicitly set viewport takes precedence over the nearest one among the ancestors.
    return mViewport != nullptr ? mViewport : findParentComponentOfClass<juce::Viewport>();
}

void ResultList::ScrollToRow(int32_t inRow)
{
    // Jumps so that the row is at the top of the view, unlike ScrollToRowInView, which goes
    // through the scrolling owner. Negative rows count as 0.
    if (juce::Viewport* viewport = GetViewport())
        viewport->setViewPosition(viewport->getViewPositionX(), std::max(inRow, 0) * RowHeight());
}

void ResultList::ScrollToRowInView(int32_t inRow)
{
    if (mScrollingOwner == nullptr)
        return;
    const int32_t height = RowHeight();
    mScrollingOwner->AutoScroll(0, RowTop(inRow), kScrollBorderRows * height,
                                std::numeric_limits<int>::max() / 4);
}

// ---- selection --------------------------------------------------------------------------------

void ResultList::AddToSelection(int32_t inRow)
{
    // Appending makes the new row the anchor. Nothing is reported to the listeners here, so
    // callers follow up with NotifySelectionChanged; rows out of range or already selected are
    // ignored.
    if (inRow < 0 || inRow >= RowCount() || IsSelected(inRow))
        return;
    mSelection.push_back(inRow);
    UpdateAccessibilityText("", true);
    repaint();
}

void ResultList::RemoveFromSelection(int32_t inRow)
{
    if (inRow < 0 || inRow >= RowCount())
        return;
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), inRow), mSelection.end());
    UpdateAccessibilityText("", true);
    // Removal reports the change itself, in contrast to AddToSelection.
    NotifySelectionChanged(mSelection);
    repaint();
}

void ResultList::ToggleInSelection(int32_t inRow)
{
    if (IsSelected(inRow))
        RemoveFromSelection(inRow);
    else
        AddToSelection(inRow);
}

void ResultList::SelectRange(int32_t inRow)
{
    if (mSelection.empty())
        return;
    // Read before the clear, which would lose it. Both ends are included and rows go in upwards,
    // so the highest becomes the next anchor: from 5, a range to 2 gives 2, 3, 4, 5 and the anchor
    // stays 5.
    const int32_t anchor = mSelection.back();
    mSelection.clear();
    for (int32_t row = std::min(anchor, inRow); row <= std::max(anchor, inRow); ++row)
        AddToSelection(row);
    repaint();
}

// Replaces the selection with one row. The empty state in between is reported with mClearing set,
// which hides it from the listeners that want settled selections. The new row itself is not
// reported, so the caller has to call NotifySelectionChanged afterwards.
void ResultList::SelectAlone(int32_t inRow)
{
    mSelection.clear();
    mHighlightedRow = -1;
    mClearing = true;
    NotifySelectionChanged(mSelection);
    mClearing = false;
    repaint();
    // With nothing selected, the toggle adds the row.
    ToggleInSelection(inRow);
}

void ResultList::SetSelectedRows(const std::vector<int32_t>& inRows, bool inScroll)
{
    // Scrolling comes before the assignment because it compares the new rows with the old
    // selection: choosing the same single row again does not move the view. Several rows do not
    // scroll at all.
    if (inScroll)
    {
        if (inRows.empty())
            ScrollToRowInView(0);
        else if (inRows.size() == 1 && mSelection != inRows)
            ScrollToRowInView(inRows.front());
    }
    mSelection = inRows;
    // A real selection replaces the highlight; an empty one leaves it in place.
    if (!mSelection.empty())
        mHighlightedRow = -1;
    NotifySelectionChanged(mSelection);
    repaint();
}

void ResultList::SetHighlightedRow(int32_t inRow)
{
    // The highlight is drawn like a hovered row and neither changes nor reports the selection. A
    // negative row removes it.
    mHighlightedRow = inRow;
    if (inRow >= 0)
        ScrollToRowInView(inRow);
    repaint();
}

void ResultList::SelectRow(int32_t inRow)
{
    if (inRow < 0 || inRow >= RowCount())
        return;
    // Selects without scrolling and without reporting a row click.
    mSelection = {inRow};
    repaint();
    NotifySelectionChanged(mSelection);
}

void ResultList::SelectFirstRowAndFocus()
{
    if (RowCount() > 0)
    {
        SetSelectedRows({0}, true);
        // Listeners thus get a row click as if the user had clicked, besides the selection change.
        // An empty list just takes the focus.
        HandleRowClick(kSingleClick, 0, 0, juce::ModifierKeys());
    }
    grabKeyboardFocus();
}

void ResultList::UpdateAccessibilityText(const std::string&, bool)
{
    if (mSelection.empty())
        return;
    // Describes the row selected last, its cells joined by commas: cells A and B give "A, B". With
    // an empty selection the previous text stays.
    const int32_t anchor = mSelection.back();
    std::string text = mRowsInterface.GetCell(anchor, 0);
    for (size_t column = 1; column < mColumns.size(); ++column)
        text += ", " + mRowsInterface.GetCell(anchor, static_cast<int32_t>(column));
    // Unchanged text is not set again, so repeated calls for the same row cause no further
    // updates.
    if (ResultListText(text) != getTitle())
        SetAccessibilityTexts(text, "", "", false);
}

// ---- clicks -----------------------------------------------------------------------------------

void ResultList::HandleRowClick(int32_t inClickType, int32_t inRow, int32_t,
                                const juce::ModifierKeys& inModifiers)
{
    // A row whose first cell is empty counts as no row, whatever the kind of click.
    if (mRowsInterface.GetCell(inRow, 0).empty())
        return;
    if (inClickType == kDoubleClick)
    {
        if (IsRowClickable(inRow))
        {
            // A double click goes to the row listeners and also out through the signal. The first
            // release of the pair has already been handled as a click of its own.
            NotifyRowClicked(inRow, kDoubleClick);
            mListDoubleClicked();
        }
        return;
    }
    if (inClickType == kRightClick && !mRightClickReported)
        return;
    // mouseUp has already changed the selection by now. With multiple selection, a command click,
    // or a shift click while something is selected, is about building the selection and is not
    // reported as a row click.
    if (mMultiSelection &&
        (inModifiers.isCommandDown() || (inModifiers.isShiftDown() && !mSelection.empty())))
        return;
    if (IsRowClickable(inRow))
    {
        // A click starts the marquee cycle over, including its pause at the beginning.
        mMarqueeElapsed = 0;
        NotifyRowClicked(inRow, inClickType);
    }
}

void ResultList::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    // The release that ends a drag must not select or click the row under the pointer.
    if (mDragInProgress)
    {
        mDragInProgress = false;
        return;
    }
    GuardUi("ResultList click", [&]
            {
                // A release outside the rows (the pointer left the list) is no click.
                int32_t row = RowAt(inEvent.getPosition().getY());
                const double now = mClock->GetMilliseconds();
                // Compared before the stored time and row are updated. Two releases form a double
                // click if they are close enough in time and on the same row.
                const bool twice = now - mLastMouseUpMs < kDoubleClickMs && row == mLastClickedRow;
                mLastMouseUpMs = now;
                if (row < 0)
                    return;
                const juce::ModifierKeys mods = inEvent.mods;
                const int32_t x = inEvent.getPosition().getX();
                if (twice)
                {
                    HandleRowClick(kDoubleClick, row, x, mods);
                    return;
                }
                if (row >= RowCount())
                    return;
                const bool right = mods.isRightButtonDown();
                // After a right click -1 is stored, which matches no row, so a following left
                // click is not taken for the second half of a double click.
                mLastClickedRow = right ? -1 : row;
                if (!mSelectionDisabled)
                {
                    if (mMultiSelection && mods.isCommandDown())
                        ToggleInSelection(row);
                    else if (mMultiSelection && mods.isShiftDown() && !mSelection.empty())
                        SelectRange(row);
                    else if (IsRowClickable(row))
                    {
                        // Leaves before the selection is touched, so clicking an empty row keeps
                        // the current one and reports nothing.
                        if (mRowsInterface.GetCell(row, 0).empty())
                            return;
                        SelectAlone(row);
                    }
                    // Needed after all three branches: adding a row, selecting a range and
                    // selecting alone do not report their final rows themselves.
                    NotifySelectionChanged(mSelection);
                }
                HandleRowClick(right ? kRightClick : kSingleClick, row, x, mods);
            });
}

// ---- drag-out ---------------------------------------------------------------------------------

void ResultList::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    if (!mDragEnabled || mDragInProgress)
        return;
    // Small movements during a click stay below the threshold and do not start a drag.
    if (juce::roundToInt(inEvent.getDistanceFromDragStart()) <= kDragThreshold)
        return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    const int32_t row = RowAt(inEvent.getPosition().getY());
    if (container == nullptr || row < 0 || row >= RowCount())
        return;
    GuardUi("ResultList drag", [&]
            {
                // Blocks a second start on the following drag events and tells mouseUp to skip the
                // click.
                mDragInProgress = true;
                // The selection changes just long enough to determine the dragged rows. With 2
                // selected, dragging row 6 without modifiers collects 6, and then 2 is selected
                // again. Listeners are told of both changes.
                const std::vector<int32_t> saved = mSelection;
                const juce::ModifierKeys mods = inEvent.mods;
                if (mods.isCommandDown())
                    ToggleInSelection(row);
                else if (mods.isShiftDown() && !mSelection.empty())
                    SelectRange(row);
                else if (!IsSelected(row))
                    SelectAlone(row);
                NotifySelectionChanged(mSelection);
                if (mSelection.empty() || RowCount() == 0)
                    return;
                mDraggedRows = mSelection;
                // The selection is in the order of clicking; the drag image and its offset need
                // the order of the list.
                std::sort(mDraggedRows.begin(), mDraggedRows.end());
                juce::Point<int> offset;
                const juce::Image image = BuildDragImage(mDraggedRows, inEvent.getMouseDownPosition(), offset);
                mSelection = saved;
                NotifySelectionChanged(mSelection);
                repaint();
                UpdateAccessibilityText("", false);
                StartRowDrag(*container, image, offset);
            });
}

// Does nothing here. When it is called, mDraggedRows is filled, the image is built and the earlier
// selection is back in place.
void ResultList::StartRowDrag(juce::DragAndDropContainer&, const juce::Image&, juce::Point<int>) {}

juce::Image ResultList::BuildDragImage(const std::vector<int32_t>& inRows, juce::Point<int> inPress,
                                       juce::Point<int>& outOffset) const
{
    const int32_t height = std::max(RowHeight(), 1);
    const int32_t width = getWidth();
    const int32_t margin = static_cast<int32_t>(static_cast<float>(width) * 0.025f);
    // The image is capped at kMaxDragImageRows, however many rows are dragged, and its sides are
    // at least 1 pixel, because an image needs a real size.
    const auto shown = static_cast<int32_t>(std::min(inRows.size(), kMaxDragImageRows));
    juce::Image image(juce::Image::ARGB, std::max(width - margin, 1), std::max(height * shown, 1), true);
    juce::Graphics graphics(image);
    graphics.setColour(mStyle.mActiveBackgroundColour.withMultipliedAlpha(0.5f));
    graphics.fillAll();
    graphics.setColour(mStyle.mActiveTextColour.withMultipliedAlpha(0.6f));
    graphics.setFont(ListFont());
    for (int32_t i = 0; i < shown; ++i)
    {
        const int32_t row = inRows[static_cast<size_t>(i)];
        // A row that no longer exists leaves its strip blank, so the rows below keep their places.
        if (row < 0 || row >= RowCount())
            continue;
        // The first two cells share the image: at width 400 the margin is 10 and each gets 190
        // pixels.
        const int32_t cellWidth = width / 2 - margin;
        graphics.drawText(ResultListText(mRowsInterface.GetCell(row, 0)), margin, i * height, cellWidth, height,
                          juce::Justification::centredLeft, false);
        graphics.drawText(ResultListText(mRowsInterface.GetCell(row, 1)), width / 2, i * height, cellWidth,
                          height, juce::Justification::centredLeft, false);
    }
    const int32_t pressed = std::clamp(RowAt(inPress.getY()), 0, RowCount());
    const auto found = std::find(inRows.begin(), inRows.end(), pressed);
    // Places the middle of the pressed row under the pointer: with height 20 and the second
    // dragged row, 10 - 20 * 2 gives -30. If the pressed row is not among them, the image moves up
    // by the height of all dragged rows, so 3 rows give -60.
    const int32_t y = found != inRows.end()
                          ? height / 2 - height * (static_cast<int32_t>(found - inRows.begin()) + 1)
                          : -height * static_cast<int32_t>(inRows.size());
    outOffset = {-inPress.getX(), y};
    return image;
}

// ---- hover and marquee ------------------------------------------------------------------------

void ResultList::RepaintRow(int32_t inRow)
{
    if (inRow >= 0)
        repaint(0, RowTop(inRow), getWidth(), RowHeight());
}

void ResultList::mouseMove(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseMove(inEvent);
    const int32_t at = RowAt(inEvent.getPosition().getY());
    // Above the rows counts as row 0, and anything below the real ones as RowCount, which
    // StartMarquee rejects. With 5 rows, a blank row at 6 is stored as 5, while listeners get -1.
    const int32_t row = at < 0 ? (inEvent.getPosition().getY() < 0 ? 0 : RowCount()) : std::min(at, RowCount());
    // Moving within the same row must not restart its marquee.
    if (row == mHoveredRow)
        return;
    mMarqueeTimer->Stop();
    // The offsets are cleared before the old row is repainted, so its text returns to the start,
    // and before the new row could pick them up.
    std::fill(mMarqueeOffsets.begin(), mMarqueeOffsets.end(), 0);
    RepaintRow(mHoveredRow);
    mHoveredRow = row;
    mMarqueeRow = row;
    RepaintRow(row);
    StartMarquee();
    NotifyHoveredRowChanged(at >= RowCount() || at < 0 ? -1 : at);
}

void ResultList::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    if (mHoveredRow == -1)
        return;
    mMarqueeTimer->Stop();
    std::fill(mMarqueeOffsets.begin(), mMarqueeOffsets.end(), 0);
    RepaintRow(mHoveredRow);
    // Changed after the repaint above, which still needs the old row.
    mHoveredRow = -1;
    NotifyHoveredRowChanged(-1);
}

void ResultList::StartMarquee()
{
    if (mHoveredRow < 0 || mHoveredRow >= RowCount())
        return;
    const juce::Font font = ListFont();
    int32_t overflow = 0;
    for (size_t column = 0; column < mColumns.size(); ++column)
    {
        const auto c = static_cast<int32_t>(column);
        // Negative when text is wider than its column: 160 pixels in a 100 pixel column give -60.
        // The minimum keeps the widest excess, so one cycle is long enough for every column.
        overflow = std::min(overflow, GetColumnTextWidth(c) - TextWidth(font, mRowsInterface.GetCell(mHoveredRow, c)));
    }
    mMarqueeOverflow = overflow;
    if (overflow < 0)
    {
        mMarqueeElapsed = 0;
        // The time grows with the excess, so the text moves at the same pace whether 10 or 100
        // pixels are hidden.
        mMarqueeDuration = -overflow * kMarqueeMsPerPixel;
        mMarqueeTimer->Start(kMarqueeTickMs);
    }
}

void ResultList::MarqueeTick()
{
    // Stays 0 during the first pause, rises to 1 over the duration, and the clamp holds it there
    // for the second pause. Halfway through an overflow of -60, the offset is -30. A zero duration
    // gives 0 instead of a division by zero.
    const float progress =
        mMarqueeDuration > 0
            ? std::clamp(static_cast<float>(mMarqueeElapsed - kMarqueePauseMs) / static_cast<float>(mMarqueeDuration),
                         0.0f, 1.0f)
            : 0.0f;
    SetMarqueeOffset(mMarqueeRow, static_cast<int32_t>(static_cast<float>(mMarqueeOverflow) * progress));
    // Time is counted in nominal ticks, not read from the clock. After both pauses and the
    // movement, the cycle starts over.
    mMarqueeElapsed += kMarqueeTickMs;
    if (mMarqueeElapsed > 2 * kMarqueePauseMs + mMarqueeDuration)
        mMarqueeElapsed = 0;
}

void ResultList::SetMarqueeOffset(int32_t inRow, int32_t inOffset)
{
    if (!mMarqueeEnabled || inRow < 0 || inRow >= RowCount())
        return;
    mMarqueeOffsets.resize(mColumns.size(), 0);
    const juce::Font font = ListFont();
    for (size_t column = 0; column < mColumns.size(); ++column)
    {
        const auto c = static_cast<int32_t>(column);
        const int32_t text = TextWidth(font, mRowsInterface.GetCell(inRow, c));
        const int32_t room = GetColumnTextWidth(c);
        // Each column stops when its own end is visible: with 80 pixels of room for 100 of text,
        // an offset of -45 is held at -20. Text that fits keeps its offset of 0.
        if (text >= room)
            mMarqueeOffsets[column] = std::max(room - text, inOffset);
    }
    RepaintRow(mHoveredRow);
}

// ---- keys and focus ---------------------------------------------------------------------------

bool ResultList::keyPressed(const juce::KeyPress& inKey)
{
    if (inKey.isKeyCode(juce::KeyPress::deleteKey))
    {
        // Returning false leaves the key unhandled, so it can go on to others.
        if (!mDeleteKeyEnabled)
            return false;
        NotifyDeleteRequested(mSelection);
        return true;
    }
    // Tab takes the focus if the list lacks it; with the focus, the key goes on to the base class.
    if (inKey.isKeyCode(juce::KeyPress::tabKey) && !hasKeyboardFocus(false))
    {
        grabKeyboardFocus();
        return true;
    }
    const bool up = inKey.isKeyCode(juce::KeyPress::upKey);
    const bool down = inKey.isKeyCode(juce::KeyPress::downKey);
    const int32_t count = RowCount();
    if ((up || down) && count > 0)
    {
        int32_t row = 0;
        bool wrapped = false;
        if (!mSelection.empty())
        {
            // Steps from the row selected last and wraps at both ends: in a list of 10, down from
            // 9 gives 10, which becomes 0. Without a selection either key picks row 0 and does not
            // scroll.
            row = mSelection.back() + (up ? -1 : 1);
            wrapped = row < 0 || row >= count;
            row = row < 0 ? count - 1 : (row >= count ? 0 : row);
            if (mScrollingOwner != nullptr)
            {
                const float height = static_cast<float>(RowHeight());
                // A wrap has to cross the whole list, so its speed grows with the row count: 10
                // rows of 20 pixels give 200, against 30 for a normal step.
                const float speed = wrapped ? height * std::max(static_cast<float>(count), 1.5f) : height * 1.5f;
                mScrollingOwner->AutoScroll(0, RowTop(row), kScrollBorderRows * RowHeight(),
                                            static_cast<int>(speed));
            }
        }
        // The same sequence as a plain click: select, report the final selection, then report the
        // row click.
        SelectAlone(row);
        NotifySelectionChanged(mSelection);
        HandleRowClick(kSingleClick, row, 0, juce::ModifierKeys());
        repaint();
        return true;
    }
    return SmartComponent::keyPressed(inKey);
}

void ResultList::focusGained(FocusChangeType inCause)
{
    UpdateAccessibilityText("", false);
    SmartComponent::focusGained(inCause);
}

std::unique_ptr<juce::AccessibilityHandler> ResultList::createAccessibilityHandler()
{
    return std::make_unique<ResultListAH>(*this);
}

// ---- painting ---------------------------------------------------------------------------------

void ResultList::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const int32_t height = RowHeight();
    // A list sized to its rows draws nothing until it is loaded.
    if (height <= 0 || (!mLoaded && mLook == RowLook::kSizedToRows))
        return;
    ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
    // Fills just the region being redrawn, which matters when a marquee step repaints a single
    // row.
    ioGraphics.fillRect(ioGraphics.getClipBounds());
    const int32_t padding = PaddingPixels();
    const juce::Colour text = std::as_const(*this).GetTextDrawable().GetTextColour();
    const juce::Font font = ListFont();
    const juce::Font firstFont = mFirstRowFont.empty() ? font : ResultListFont(mFirstRowFont, FontPixels());
    const int32_t last = LastVisibleRow();
    for (int32_t row = FirstVisibleRow(); row < last; ++row)
    {
        const int32_t top = RowTop(row);
        const juce::Rectangle<int> strip(padding, top, getWidth(), height);
        // Tested from x 0, so the left padding belongs to the row too, although the coloured strip
        // starts after it.
        if (!ioGraphics.clipRegionIntersects(strip.withX(0)))
            continue;
        const bool selected = IsSelected(row);
        const bool hovered = row == mHoveredRow || row == mHighlightedRow;
        if (selected || hovered)
        {
            ioGraphics.setColour(selected ? mStyle.mActiveBackgroundColour : mStyle.mHoverBackgroundColour);
            ioGraphics.fillRect(strip);
        }
        ioGraphics.setColour(text.withMultipliedAlpha(0.1f));
        ioGraphics.fillRect(padding, top + height - 1, getWidth(), 1);

        juce::Colour primary = text;
        juce::Colour secondary = mStyle.mGreyTextColour;
        if (mLook == RowLook::kCompact)
        {
            // These lists tint the selected and hovered rows too.
            primary = secondary = GetRowTextColour(row);
            AdjustRowColours(primary, secondary, row);
        }
        else
        {
            // Applied before the state colours here, so selection and hover override the
            // adjustment. In the compact look above, the adjustment comes last and wins.
            AdjustRowColours(primary, secondary, row);
            if (selected)
                primary = secondary = mStyle.mActiveTextColour;
            else if (hovered)
                primary = secondary = mStyle.mHoverTextColour;
        }
        const int32_t columnCount = static_cast<int32_t>(mColumns.size());
        int32_t firstWidth = GetColumnTextWidth(0);
        if (!IsRowClickable(row))
        {
            primary = primary.withAlpha(primary.getFloatAlpha() * 0.5f);
            // Derived from the already faded primary colour: an opaque one drops to 0.5, and the
            // secondary becomes 0.125.
            secondary = primary.withAlpha(primary.getFloatAlpha() * 0.25f);
            if (!mStyle.mNonClickableIcon.empty() && columnCount > 0)
            {
                ioGraphics.setColour(primary);
                ioGraphics.setFont(ResultListFont(kIconFont, font.getHeight() * 1.3f));
                // Icon and text share the first column. With a width of 200 and rows of 20, the
                // icon ends at 190 and the text is left with 180.
                ioGraphics.drawText(ResultListText(mStyle.mNonClickableIcon), mColumns[0].mLayout.mInnerX, top,
                                    firstWidth - height / 2, height, juce::Justification::centredRight, false);
                firstWidth -= height;
            }
        }
        ioGraphics.setFont(row == 0 ? firstFont : font);
        for (int32_t c = 0; c < columnCount; ++c)
        {
            const Column& column = mColumns[static_cast<size_t>(c)];
            const juce::Rectangle<int> area(column.mLayout.mInnerX, top, c == 0 ? firstWidth : column.mLayout.mInnerWidth,
                                            height);
            // Only the marquee row is shifted, and the size check covers offsets not yet sized to
            // the columns.
            const int32_t offset = row == mMarqueeRow && static_cast<size_t>(c) < mMarqueeOffsets.size()
                                       ? mMarqueeOffsets[static_cast<size_t>(c)]
                                       : 0;
            // The first column is shortened with dots unless row texts are measured and the row is
            // selected; the others are shortened when the marquee is off.
            const bool ellipsis = c == 0 ? !(mMeasureRowTexts && selected) : !mMarqueeEnabled;
            ioGraphics.setColour(c == 0 ? primary : secondary);
            const juce::String cell = ResultListText(mRowsInterface.GetCell(row, c));
            if (offset != 0)
            {
                // Shifted text would run over the column to its left, so drawing is clipped to the
                // cell, and the saved state lifts the clip again afterwards.
                juce::Graphics::ScopedSaveState state(ioGraphics);
                ioGraphics.reduceClipRegion(area);
                // An offset of -30 in a 100 pixel cell gives an area 130 wide that starts 30 to
                // the left, so its right edge stays at the cell's edge.
                ioGraphics.drawText(cell, area.withWidth(area.getWidth() - offset).translated(offset, 0),
                                    column.mJustification, false);
            }
            else
                ioGraphics.drawText(cell, area, column.mJustification, ellipsis);
        }
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
