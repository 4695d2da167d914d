#pragma once
// The model of a ZQ3 scrolling list screen: its rows and selection, and the smallest run of
// title, append, prepend and selection messages that moves the hardware from one state to the
// next. The controller shows at most seven rows; scrolling by fewer than seven sends only the
// rows that enter the window, or a selection message. Message thread only.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/signals2/signal.hpp>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Format.h"

namespace Talvesk::WrapperLib::ZQ3Format
{
// Rows that carry nothing but their text.
struct NoPayload
{
};

template <typename T> struct ListItem
{
    std::string mText;
    T mPayload{};
    std::optional<Icon> mIcon;
};

// Rows first to last - 1 are shown.
struct ListWindow
{
    size_t mFirst = 0;
    size_t mLast = 0;
    bool operator==(const ListWindow&) const = default;
};

inline constexpr size_t kVisibleRows = 7;

// The window keeps the selection at the fourth row while scrolling and ends at the last row.
constexpr ListWindow VisibleWindow(size_t inRowCount, size_t inSelection)
{
    const size_t last = std::min(inRowCount, std::max<size_t>(inSelection, 3) + 4);
    return {std::max(last, kVisibleRows) - kVisibleRows, last};
}

template <typename T> class ListScreen
{
public:
    using Item = ListItem<T>;
    using Send = std::function<void(const Bytes&)>;

    explicit ListScreen(std::string inTitle) : mTitle(std::move(inTitle)) {}

    const std::string& GetTitle() const { return mTitle; }
    void SetTitle(std::string inTitle) { mTitle = std::move(inTitle); }
    void SetTitleIcon(std::optional<Icon> inIcon) { mTitleIcon = inIcon; }
    void SetSideIcon(std::optional<Icon> inIcon) { mSideIcon = inIcon; }
    std::optional<Icon> GetSideIcon() const { return mSideIcon; }
    // While hidden, a full refresh sends nothing (owners rebuild their rows hidden).
    void SetShown(bool inShown) { mShown = inShown; }
    bool IsShown() const { return mShown; }
    void SetCurrentRow(std::optional<size_t> inRow) { mCurrentRow = inRow; }
    void SetSend(Send inSend) { mSend = std::move(inSend); }
    const std::vector<Item>& GetRows() const { return mRows; }
    size_t GetSelection() const { return mSelection; }
    ListWindow GetWindow() const { return VisibleWindow(mRows.size(), mSelection); }
    // (old, new) after each change of the selection.
    boost::signals2::signal<void(size_t, size_t)>& SelectionChanged() { return mSelectionChanged; }

    void FullRefresh()
    {
        if (!mShown)
            return;
        const ListWindow window = GetWindow();
        TLOG("controllers", eLogDebug,
             "Visible range [" << window.mFirst << ", " << window.mLast << "[");
        Emit(TitleMsg());
        for (size_t row = window.mFirst; row < window.mLast; ++row)
            Emit(AppendMsg(row, mRows[row], mSelection));
    }

    void ScrollMsg(size_t inOld, size_t inNew)
    {
        if (inOld == inNew)
            return;
        if ((inOld > inNew ? inOld - inNew : inNew - inOld) >= kVisibleRows)
        {
            FullRefresh();
            return;
        }
        const ListWindow before = VisibleWindow(mRows.size(), inOld);
        const ListWindow after = VisibleWindow(mRows.size(), inNew);
        if (inNew < inOld && before.mFirst != after.mFirst && before.mFirst > 0)
        {
            std::optional<size_t> selected = inNew;
            for (size_t row = before.mFirst; row-- > after.mFirst;)
            {
                Emit(PrependMsg(row, mRows[row], selected));
                selected.reset();
            }
            return;
        }
        if (inNew > inOld && before.mLast < after.mLast)
        {
            std::optional<size_t> selected = inNew;
            for (size_t row = before.mLast; row < after.mLast; ++row)
            {
                Emit(AppendMsg(row, mRows[row], selected));
                selected.reset();
            }
            return;
        }
        TLOG("controllers", eLogDebug, "Selection moved inside the window to " << inNew);
        Emit(Message(kMsgListAppend).Set14(3, static_cast<uint16_t>(inNew)).Build());
    }

    Bytes TitleMsg() const
    {
        TLOG("controllers", eLogDebug, mTitle << "has side icon: " << (mSideIcon ? 1 : 0));
        Message message(mHasRowIcons || mSideIcon ? kMsgListTitleIcons : kMsgListTitle);
        message.SetText(0, mTitle);
        if (mTitleIcon)
            message.SetByte(1, static_cast<uint8_t>(*mTitleIcon));
        message.Set14(2, static_cast<uint16_t>(mRows.size()));
        return message.Build();
    }
    Bytes AppendMsg(size_t inRow, const Item& inItem, std::optional<size_t> inSelected) const
    {
        return RowMsg(kMsgListAppend, inRow, inItem, inSelected);
    }
    Bytes PrependMsg(size_t inRow, const Item& inItem, std::optional<size_t> inSelected) const
    {
        return RowMsg(kMsgListPrepend, inRow, inItem, inSelected);
    }

    // Beyond the last row selects the last row; an empty list keeps its selection.
    void Select(size_t inIndex)
    {
        if (inIndex == mSelection || mRows.empty())
            return;
        const size_t old = mSelection;
        mSelection = std::min(inIndex, mRows.size() - 1);
        if (mSelection == old)
            return;
        ScrollMsg(old, mSelection);
        mSelectionChanged(old, mSelection);
    }

    void AppendItem(Item inItem)
    {
        if (inItem.mIcon)
            mHasRowIcons = true;
        mRows.push_back(std::move(inItem));
        const ListWindow window = GetWindow();
        const size_t row = mRows.size() - 1;
        if (row >= window.mFirst && row < window.mLast && mShown)
            FullRefresh();
    }

    void ClearItems()
    {
        mRows.clear();
        mSelection = 0;
        mHasRowIcons = false;
    }

private:
    Bytes RowMsg(uint16_t inIdentifier, size_t inRow, const Item& inItem,
                 std::optional<size_t> inSelected) const
    {
        TLOG("controllers", eLogDebug, "Row " << inRow << ": " << inItem.mText);
        Message message(inIdentifier);
        message.SetText(0, inItem.mText);
        if (const std::optional<Icon> icon = inItem.mIcon ? inItem.mIcon : mSideIcon)
            message.SetByte(1, static_cast<uint8_t>(*icon));
        message.SetByte(2, mCurrentRow && *mCurrentRow == inRow ? 1 : 0);
        if (inSelected)
            message.Set14(3, static_cast<uint16_t>(*inSelected));
        return message.Build();
    }
    void Emit(const Bytes& inMessage) const
    {
        if (mSend)
            mSend(inMessage);
    }

    std::string mTitle;
    std::optional<Icon> mTitleIcon;
    std::optional<Icon> mSideIcon;
    std::vector<Item> mRows;
    bool mShown = true;
    bool mHasRowIcons = false;
    std::optional<size_t> mCurrentRow;
    size_t mSelection = 0;
    Send mSend;
    boost::signals2::signal<void(size_t, size_t)> mSelectionChanged;
};
} // namespace Talvesk::WrapperLib::ZQ3Format
