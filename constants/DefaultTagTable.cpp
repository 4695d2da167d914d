#include "constants/DefaultTagTable.h"

namespace Talvesk::DefaultTagTable
{

constexpr std::array<DefaultTag, 7> kDefaultTags{{
    {1, 0, "Red", "Red", "E41D1D", true},
    {1, 1, "Orange", "Orange", "CE6300", true},
    {1, 2, "Yellow", "Yellow", "FFB628", true},
    {1, 3, "Green", "Green", "2C8F06", false},
    {1, 4, "Blue", "Blue", "0087CC", false},
    {1, 5, "Purple", "Purple", "A751FF", false},
    {1, 6, "Gray", "Gray", "888888", false},
}};

const DefaultTag* FindDefaultTag(std::string_view inName)
{
    for (const DefaultTag& entry : kDefaultTags)
        if (entry.mName == inName)
            return &entry;
    return nullptr;
}

JsonData::Tag MakeTag(const DefaultTag& inEntry)
{
    JsonData::Tag tag;
    tag.version = inEntry.mVersion;
    tag.idx = inEntry.mIdx;
    tag.name = inEntry.mName;
    tag.display_name = inEntry.mDisplayName;
    tag.color = inEntry.mColor;
    tag.show_in_menu = inEntry.mShowInMenu;
    return tag;
}
} // namespace Talvesk::DefaultTagTable
