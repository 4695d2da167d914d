/*
 * Builds a menu as a model plus a map from item id to action, and runs an action by its id or by
 * the item's text. A submenu from MakeSubMenu draws its ids from the parent's shared counter, so
 * AddSubMenu can pour its actions into the parent's map without two items claiming one id. Choose
 * looks the text up depth first, then hands the id it found to Run.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetToolbarMenu.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const MenuItem* FindIn(const std::vector<MenuItem>& inItems, const std::string& inText)
{
    for (const MenuItem& item : inItems)
    {
        // A submenu's own text is tried before its children, so it hides an item of the same text
        // inside it, and Choose then answers false.
        if (item.mKind != MenuItem::Kind::kSeparator && item.mText == inText)
            return &item;
        if (item.mKind == MenuItem::Kind::kSubMenu)
            if (const MenuItem* found = FindIn(item.mSubItems, inText))
                return found;
    }
    return nullptr;
}

bool HasReal(const std::vector<MenuItem>& inItems)
{
    for (const MenuItem& item : inItems)
    {
        if (item.mKind == MenuItem::Kind::kItem)
            return true;
        if (item.mKind == MenuItem::Kind::kSubMenu && HasReal(item.mSubItems))
            return true;
    }
    return false;
}
} // namespace

void ToolbarMenu::AddItem(const std::string& inText, bool inEnabled, bool inTicked, Action inAction)
{
    // The id is spent even when there is no action; Run finds no entry for it and does nothing.
    const int32_t id = (*mNextId)++;
    mModel.AddItem(id, inText, inTicked, inEnabled);
    if (inAction)
        mActions.emplace(id, std::move(inAction));
}

void ToolbarMenu::AddSeparator()
{
    if (!mModel.mItems.empty() && mModel.mItems.back().mKind != MenuItem::Kind::kSeparator)
        mModel.AddSeparator();
}

ToolbarMenu ToolbarMenu::MakeSubMenu() const
{
    ToolbarMenu sub;
    sub.mNextId = mNextId;
    return sub;
}

void ToolbarMenu::AddSubMenu(const std::string& inText, ToolbarMenu&& inSubMenu, bool inEnabled)
{
    mModel.AddSubMenu(inText, inSubMenu.mModel, false, inEnabled && !inSubMenu.IsEmpty());
    // Ids were unique across both menus, so no emplace is refused.
    for (auto& [id, action] : inSubMenu.mActions)
        mActions.emplace(id, std::move(action));
    inSubMenu.mActions.clear();
}

bool ToolbarMenu::HasRealItem() const
{
    return HasReal(mModel.mItems);
}

const MenuItem* ToolbarMenu::FindByText(const std::string& inText) const
{
    return FindIn(mModel.mItems, inText);
}

bool ToolbarMenu::Choose(const std::string& inText)
{
    const MenuItem* item = FindByText(inText);
    if (item == nullptr || !item->mEnabled || item->mKind != MenuItem::Kind::kItem)
        return false;
    Run(item->mId);
    return true;
}

void ToolbarMenu::Run(int32_t inId) const
{
    const auto found = mActions.find(inId);
    if (found != mActions.end() && found->second)
        found->second();
}
} // namespace Talvesk::JuceTalveskLib
