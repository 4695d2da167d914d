// The display order of a combo box: the texts of "display-order", "exclude-elements",
// "disable-elements" and the "submenu" children turned into the two lists between item indexes
// and display positions. Every error names the component and is thrown while the element is
// read, so that a bad order never builds a half-mapped combo box.
#include <algorithm>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/Combobox.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Passed by each throw here, those of AddSubMenu and the name lists included, so the line number
// beside it is what tells the errors apart.
constexpr const char* kComboboxDisplayOrderSource = "Talvesk::JuceTalveskLib::Combobox::SetDisplayOrder";
constexpr const char* kShape = " (idxVstX_idxVstY_...)";

// Splits at '_' and drops empty pieces, so "0__2_" gives "0" and "2", and an empty text gives no
// piece at all.
std::vector<std::string> SplitPieces(const std::string& inText)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= inText.size())
    {
        const size_t end = std::min(inText.find('_', start), inText.size());
        if (end > start)
            pieces.push_back(inText.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
} // namespace

std::string Combobox::OrderError(const std::string& inText, const std::string& inEnd) const
{
    return "display-order " + inText + " attribute on component " + getName().toStdString() + inEnd;
}

// Works in three passes: collect the ranges, replace each by its items in place, then read the
// pieces as numbers. With at least five items, "0_2-4_1" becomes 0, 2, 3, 4, 1. Whether an item
// exists is not checked here; SetDisplayOrder and AddSubMenu do that before they use it as an
// index.
std::vector<int32_t> Combobox::ParseOrder(const std::string& inText, bool inCheckNegativeRanges)
{
    const auto number = [&](const std::string& inPiece)
    {
        try
        {
            return std::stoi(inPiece);
        }
        catch (const std::invalid_argument&)
        {
            throw CException(OrderError(inText, " not well formed") + ": '" + inPiece +
                                 "' is not a number",
                             kComboboxDisplayOrderSource, __LINE__);
        }
        catch (const std::out_of_range&)
        {
            throw CException(OrderError(inText, " not well formed") + ": '" + inPiece +
                                 "' is out of range",
                             kComboboxDisplayOrderSource, __LINE__);
        }
    };
    std::vector<std::string> pieces = SplitPieces(inText);
    struct Range
    {
        int32_t mFrom;
        int32_t mTo;
    };
    std::vector<Range> ranges;
    for (const std::string& piece : pieces)
    {
        // The first dash splits the piece, so "-1" has an empty left side and is refused as not a
        // number.
        const size_t dash = piece.find('-');
        if (dash != std::string::npos)
            ranges.push_back({number(piece.substr(0, dash)), number(piece.substr(dash + 1))});
    }
    for (const Range& range : ranges)
    {
        // The range is looked up by its rewritten form, so only the plain spelling matches: "01-3"
        // is rewritten as "1-3", not found and refused.
        const std::string written = std::to_string(range.mFrom) + "-" + std::to_string(range.mTo);
        const auto found = std::find(pieces.begin(), pieces.end(), written);
        // A range running backwards would expand to nothing: refused as malformed.
        if (found == pieces.end() || range.mTo < range.mFrom ||
            (inCheckNegativeRanges && (range.mFrom < 0 || range.mTo < 0)))
            throw CException(OrderError(inText, " not well formed"), kComboboxDisplayOrderSource, __LINE__);
        std::vector<std::string> expanded;
        // The 64-bit counter can step past a range end of INT32_MAX without overflowing.
        for (int64_t i = range.mFrom; i <= range.mTo; ++i)
        {
            expanded.push_back(std::to_string(i));
            // Longer than any item list: the count check below refuses it anyway.
            if (expanded.size() > static_cast<size_t>(GetNbItems()) + 1)
                break;
        }
        // The expansion goes in where the range stood, because the order of the pieces is the
        // display order.
        const auto at = pieces.erase(found);
        pieces.insert(at, expanded.begin(), expanded.end());
    }
    if (pieces.size() > static_cast<size_t>(GetNbItems()))
        throw CException(OrderError(inText, std::string(" not well formed") + kShape), kComboboxDisplayOrderSource,
                         __LINE__);
    std::vector<int32_t> items;
    items.reserve(pieces.size());
    for (const std::string& piece : pieces)
        items.push_back(number(piece));
    return items;
}

// The text is parsed before the other overload clears the lists, so a malformed one throws with
// the current mapping intact.
void Combobox::SetDisplayOrder(const std::string& inText)
{
    SetDisplayOrder(ParseOrder(inText, false));
}

// Replaces the whole mapping: the place in inItems is the display position, and items not listed
// keep -1. {2, 0} puts item 2 at position 0 and item 0 at position 1. Sub-menu positions are
// overwritten too while mSubMenus is left alone, so sub-menus have to be added after this call.
void Combobox::SetDisplayOrder(const std::vector<int32_t>& inItems)
{
    const int32_t count = GetNbItems();
    std::fill(mParamToDisplay.begin(), mParamToDisplay.end(), -1);
    std::fill(mDisplayToParam.begin(), mDisplayToParam.end(), -1);
    const std::string prefix = "display-order attribute on component " + getName().toStdString();
    for (size_t j = 0; j < inItems.size(); ++j)
    {
        const int32_t item = inItems[j];
        // Must come before the writes below, which use the item as an index. The message prints it
        // unsigned, so -1 reads 4294967295.
        if (item < 0 || item >= count)
            throw CException(prefix + " out of order for indexParam " +
                                 std::to_string(static_cast<uint32_t>(item)),
                             kComboboxDisplayOrderSource, __LINE__);
        if (j >= static_cast<size_t>(count))
            throw CException(prefix + " out of order for indexDisplay " + std::to_string(j), kComboboxDisplayOrderSource,
                             __LINE__);
        // An item listed twice holds both positions in mDisplayToParam, while mParamToDisplay
        // keeps the later one.
        mParamToDisplay[static_cast<size_t>(item)] = static_cast<int32_t>(j);
        mDisplayToParam[j] = item;
        mNbPositions = static_cast<int32_t>(j) + 1;
    }
    if (inItems.empty())
        mNbPositions = 0;
    // Marks where the main menu ends; AddSubMenu raises mNbPositions but not this count. The view
    // is refreshed last, when both lists and both counts describe the new order.
    mNbMainItems = inItems.size();
    UpdateViewFromModel(-1);
}

// Appends the items after the positions already in use. With five items and a main order of "0_1",
// the sub-menu "3-4" takes positions 2 and 3, and mDisplayToParam[2] becomes 3.
void Combobox::AddSubMenu(const std::string& inTitle, const std::string& inText)
{
    SubMenu record{inTitle, {}, true};
    const int32_t count = GetNbItems();
    for (const int32_t item : ParseOrder(inText, true))
    {
        // There are only as many positions as items, so a main order that lists every item leaves
        // no room for a sub-menu.
        if (mNbPositions >= count)
            throw CException(OrderError(inText, " out of order for indexParam ") +
                                 std::to_string(mNbPositions),
                             kComboboxDisplayOrderSource, __LINE__);
        if (item < 0 || item >= count)
            throw CException(OrderError(inText, " out of order for indexParam ") +
                                 std::to_string(item),
                             kComboboxDisplayOrderSource, __LINE__);
        record.mPositions.push_back(mNbPositions);
        mParamToDisplay[static_cast<size_t>(item)] = mNbPositions;
        mDisplayToParam[static_cast<size_t>(mNbPositions)] = item;
        ++mNbPositions;
    }
    // Reached only when each item has its position, so an error above adds no sub-menu.
    mSubMenus.push_back(std::move(record));
}

// Builds a fresh display order from the items not named, in item order, and so replaces an earlier
// one. Excluding B from A, B, C, D gives {0, 2, 3}: C moves to position 1 and B has none. The
// names are checked first, so an unknown one throws before the mapping changes.
void Combobox::ExcludeElements(const std::vector<std::string>& inNames)
{
    const std::vector<std::string> items = GetParamItemNames(-1);
    for (const std::string& name : inNames)
        if (std::find(items.begin(), items.end(), name) == items.end())
            throw CException(getName().toStdString() + ": exclude-elements: '" + name +
                                 "' not found in text array.",
                             kComboboxDisplayOrderSource, __LINE__);
    std::vector<int32_t> order;
    // Comparison is by text, so items that share an excluded name all go.
    for (size_t i = 0; i < items.size(); ++i)
        if (std::find(inNames.begin(), inNames.end(), items[i]) == inNames.end())
            order.push_back(static_cast<int32_t>(i));
    SetDisplayOrder(order);
}

// Only sets bits, so items disabled earlier stay disabled. The bits go by item index, not by
// position, and a later change of display order does not shift them.
void Combobox::DisableElements(const std::vector<std::string>& inNames)
{
    const std::vector<std::string> items = GetParamItemNames(-1);
    for (const std::string& name : inNames)
        if (std::find(items.begin(), items.end(), name) == items.end())
            throw CException(getName().toStdString() + ": disable-elements: '" + name +
                                 "' not found in text array.",
                             kComboboxDisplayOrderSource, __LINE__);
    for (size_t i = 0; i < items.size() && i < mDisabledItems.size(); ++i)
        if (std::find(inNames.begin(), inNames.end(), items[i]) != inNames.end())
            mDisabledItems[i] = true;
}
} // namespace Talvesk::JuceTalveskLib
