#pragma once
// The browser's active filters: one entry per item selected in a filter column, in column
// order, shown by the "Active Filters" view. Message thread.
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
class IFilterColumnView;
class SmartFilledController;

class FilterItemCallbacks
{
public:
    struct Entry
    {
        // The column's display name ("Banks", "Types" ...).
        std::string mCategory;
        std::string mName;
        bool operator==(const Entry&) const = default;
    };

    // The view that lists the entries; null: none (the browser went).
    void SetView(IFilterColumnView* inView);
    IFilterColumnView* GetView() const { return mView; }
    // Re-reads the entries from the columns' selections ("All" is no filter); the view follows
    // when they changed or when it is new.
    void Refresh(const std::vector<const SmartFilledController*>& inColumns);
    // No entry left, in the view too.
    void Clear();
    const std::vector<Entry>& GetEntries() const { return mEntries; }

private:
    void ShowEntries();

    IFilterColumnView* mView = nullptr;
    bool mViewShowsEntries = false;
    std::vector<Entry> mEntries;
};
} // namespace Talvesk::JuceTalveskLib
