#include "jucetalvesklib/src/PresetBrowser/FilterItemCallbacks.h"

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"

namespace Talvesk::JuceTalveskLib
{
void FilterItemCallbacks::SetView(IFilterColumnView* inView)
{
    if (inView == mView)
        return;
    mView = inView;
    mViewShowsEntries = false;
    ShowEntries();
}

void FilterItemCallbacks::Refresh(const std::vector<const SmartFilledController*>& inColumns)
{
    std::vector<Entry> entries;
    for (const SmartFilledController* column : inColumns)
    {
        if (column == nullptr)
            continue;
        for (const std::string& name : column->GetSelectedItems())
            if (!(column->IsAllItemMode() && name == kAllItemName))
                entries.push_back({column->GetConfig().mDisplayName, name});
    }
    if (entries == mEntries && mViewShowsEntries)
        return;
    mEntries = std::move(entries);
    mViewShowsEntries = false;
    ShowEntries();
}

void FilterItemCallbacks::Clear()
{
    mEntries.clear();
    mViewShowsEntries = false;
    ShowEntries();
}

void FilterItemCallbacks::ShowEntries()
{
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
