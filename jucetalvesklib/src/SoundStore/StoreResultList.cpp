/*
 * Sets up the store's result list and its header from one table of column shapes, so that titles
 * and cells line up. The list is its own row source: the base class gets the list itself and reads
 * counts and cells back through GetRowCount and GetCell. New rows enter through SetRows, which
 * ends in RowsChanged, where state tied to the old rows is dropped before listeners hear of the
 * change.
 */
#include "jucetalvesklib/src/SoundStore/StoreResultList.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;
namespace
{
struct Shape
{
    const char* mTitle;
    float mWidth;
    float mIndent;
};
// The widths are shares of the whole and add up to 1 (0.28 + 3 * 0.24). The order must match the
// column numbers in GetCell.
constexpr Shape kShapes[] = {
    {"Name", 0.28f, 0.005f},
    {"Designer", 0.24f, 0.0f},
    {"Instrument", 0.24f, 0.0f},
    {"Type", 0.24f, 0.0f},
};
// JUCE's justification flags left (1) and verticallyCentred (32) added together.
constexpr int32_t kCentredLeft = 33;
} // namespace

StoreResultListHeader::StoreResultListHeader(const std::string& inName,
                                             const Widgets::ResultListStyle& inStyle)
    : ResultListHeader(inName, inStyle)
{
    for (const Shape& shape : kShapes)
    {
        Widgets::ResultListColumn column;
        column.mOptions = {shape.mTitle};
        column.mTitle = shape.mTitle;
        column.mProportion = shape.mWidth;
        column.mMargin = shape.mIndent;
        column.mJustification = kCentredLeft;
        mColumns.push_back(column);
    }
    // The fifth keeps the defaults.
    mColumns.emplace_back();
}

std::unique_ptr<UI::SmartComponent> StoreResultListHeader::Create(UI::WidgetRequest& ioRequest)
{
    const Widgets::ResultListStyle style = Widgets::GetResultListAttributes(
        &ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
    return std::make_unique<StoreResultListHeader>(ioRequest.mTitle, style);
}

// Sets the flag and glyph by hand, then selects and reports column 0, so the arrow shown agrees
// with the order reported. The button may not exist yet; the report goes out all the same.
void StoreResultListHeader::ResetSort()
{
    if (mColumns.empty())
        return;
    Widgets::ResultListColumn& first = mColumns.front();
    first.mAscending = true;
    if (first.mSortButton != nullptr)
    {
        first.mSortButton->SetText(kAscendingGlyph);
        first.mSortButton->repaint();
    }
    SelectColumn(0);
    NotifySortOrderChanged(0, first.mOptionIndex, true);
}

StoreResultList::StoreResultList(const std::string& inName, const Widgets::ResultListStyle& inStyle)
    : ResultList(inName, inStyle, *this, "")
{
    std::vector<Column> columns;
    for (const Shape& shape : kShapes)
    {
        Column column;
        column.mLayout.mProportion = shape.mWidth;
        column.mLayout.mMargin = shape.mIndent;
        column.mLayout.mJustification = kCentredLeft;
        column.mJustification = juce::Justification(kCentredLeft);
        columns.push_back(column);
    }
    SetColumns(std::move(columns));
    SetMultiSelection(false);
    SetDeleteKeyEnabled(false);
    setWantsKeyboardFocus(true);
}

std::unique_ptr<UI::SmartComponent> StoreResultList::Create(UI::WidgetRequest& ioRequest)
{
    const Widgets::ResultListStyle style = Widgets::GetResultListAttributes(
        &ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
    return std::make_unique<StoreResultList>(ioRequest.mTitle, style);
}

void StoreResultList::SetRows(std::vector<StoreResultListRow> inRows)
{
    mRows = std::move(inRows);
    RowsChanged();
}

// The reference points into mRows, or to mEmpty when out of range, so it must not be kept across
// SetRows. With three rows, -1 and 3 both give mEmpty.
const StoreResultListRow& StoreResultList::GetRow(int32_t inRow) const
{
    if (inRow < 0 || inRow >= GetRowCount())
        return mEmpty;
    return mRows[static_cast<size_t>(inRow)];
}

std::string StoreResultList::GetCell(int32_t inRow, int32_t inColumn) const
{
    if (inRow < 0 || inRow >= GetRowCount())
        return {};
    const StoreResultListRow& row = mRows[static_cast<size_t>(inRow)];
    switch (inColumn)
    {
    case 0:
        return row.mName;
    case 1:
        return row.mDesigner;
    case 2:
        return row.mInstrument;
    case 3:
        return row.mType;
    // Has no entry in kShapes, so the list sets up no column for it, but the value can still be
    // asked for.
    case 4:
        return row.mBank;
    default:
        return {};
    }
}

void StoreResultList::RowsChanged()
{
    // These are indices into the former rows and could point past the end of a shorter list.
    mSelection.clear();
    mHoveredRow = -1;
    mHighlightedRow = -1;
    mUpdating = true;
    // The qualified name calls the base version directly, bypassing any override. mUpdating is set
    // around both layout calls.
    SmartComponent::LayoutChildren();
    LayoutColumns();
    mUpdating = false;
    repaint();
    // Comes last, so a listener that reads the list back finds the new rows with nothing selected.
    mListChanged();
}
} // namespace Talvesk::JuceTalveskLib
