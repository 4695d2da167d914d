/*
 * Mirrors the filter columns' selections in one list and pushes that list to the attached view.
 * Refresh, RemoveFilter and Clear change mEntries, reset mViewShowsEntries and end in ShowEntries,
 * which sends the names when a view is attached and the flag is off. The flag spares the view a
 * repeated SetItems when nothing has changed.
 */
#include "jucetalvesklib/src/PresetBrowser/FilterItemCallbacks.h"

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"

namespace Talvesk::JuceTalveskLib
{
void FilterItemCallbacks::SetView(IFilterColumnView* inView)
{
    if (inView == mView)
        return;
    if (mView != nullptr)
        mView->SetActiveFilters(nullptr);
    mView = inView;
    if (mView != nullptr)
        mView->SetActiveFilters(this);
    // A newly attached view has received nothing yet, so the flag is reset to make ShowEntries
    // send the present list even though the entries did not change.
    mViewShowsEntries = false;
    ShowEntries();
}

void FilterItemCallbacks::Refresh(const std::vector<SmartFilledController*>& inColumns)
{
    std::vector<Entry> entries;
    for (SmartFilledController* column : inColumns)
    {
        if (column == nullptr)
            continue;
        for (const std::string& name : column->GetSelectedItems())
            if (!(column->IsAllItemMode() && name == kAllItemName))
                entries.push_back({column->GetConfig().mDisplayName, name, column});
    }
    if (entries == mEntries && mViewShowsEntries)
        return;
    mEntries = std::move(entries);
    mViewShowsEntries = false;
    ShowEntries();
}

bool FilterItemCallbacks::Holds(const SmartFilledController* inColumn,
                                const std::string& inName) const
{
    for (const Entry& entry : mEntries)
        if (entry.mColumn == inColumn && entry.mName == inName)
            return true;
    return false;
}

void FilterItemCallbacks::RemoveFilter(size_t inIndex, bool inNotify)
{
    if (inIndex >= mEntries.size())
        return;
    // Taken as a copy because ToggleItem can lead back into Refresh, which replaces mEntries and
    // would leave a reference dangling. The copy also lets the test below tell whether the same
    // entry still stands at inIndex.
    const Entry entry = mEntries[inIndex];
    if (inNotify && entry.mColumn != nullptr)
        entry.mColumn->ToggleItem(entry.mName, true, true);
    // The toggle may have rebuilt the list already.
    if (inIndex < mEntries.size() && mEntries[inIndex] == entry &&
        mEntries[inIndex].mColumn == entry.mColumn)
    {
        mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(inIndex));
        mViewShowsEntries = false;
        ShowEntries();
    }
}

void FilterItemCallbacks::Clear()
{
    mEntries.clear();
    mViewShowsEntries = false;
    ShowEntries();
}

void FilterItemCallbacks::ShowEntries()
{
    // Without a view the flag stays false, so entries gathered in the meantime are sent once
    // SetView attaches one.
    if (mView == nullptr || mViewShowsEntries)
        return;
    std::vector<std::string> names;
    names.reserve(mEntries.size());
    for (const Entry& entry : mEntries)
        names.push_back(entry.mName);
    mView->SetItems(names, false, true);
    mViewShowsEntries = true;
}
} // namespace Talvesk::JuceTalveskLib
