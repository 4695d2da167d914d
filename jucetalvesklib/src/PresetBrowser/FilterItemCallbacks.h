#pragma once
// The browser's active filters: one entry per item selected in a filter column, in column
// order, shown by the "Active Filters" view. Message thread.
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
class IFilterColumnView;
class PresetBrowserController;
class SmartFilledController;

class FilterItemCallbacks
{
public:
    struct Entry
    {
        // The column's display name ("Banks", "Types" ...).
        std::string mCategory;
        std::string mName;
        // The column the entry was read from; the one its removal toggles.
        SmartFilledController* mColumn = nullptr;
        bool operator==(const Entry& inOther) const
        {
            return mCategory == inOther.mCategory && mName == inOther.mName;
        }
    };

    // The view that lists the entries; null: none (the browser went). The view is told the
    // list it shows, the one it left that it shows none.
    void SetView(IFilterColumnView* inView);
    IFilterColumnView* GetView() const { return mView; }
    // Re-reads the entries from the columns' selections ("All" is no filter); the view follows
    // when they changed or when it is new.
    void Refresh(const std::vector<SmartFilledController*>& inColumns);
    // No entry left, in the view too.
    void Clear();
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    // Whether an entry of that column has that name.
    bool Holds(const SmartFilledController* inColumn, const std::string& inName) const;
    // With inNotify the entry's name is toggled in its column first (which refreshes the list);
    // then the entry, if still there, goes. An index outside the entries does nothing.
    void RemoveFilter(size_t inIndex, bool inNotify);
    void SetOwner(PresetBrowserController* inOwner) { mOwner = inOwner; }
    PresetBrowserController* GetOwner() const { return mOwner; }

private:
    void ShowEntries();

    PresetBrowserController* mOwner = nullptr;
    IFilterColumnView* mView = nullptr;
    bool mViewShowsEntries = false;
    std::vector<Entry> mEntries;
};
} // namespace Talvesk::JuceTalveskLib
