#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/Defaults/BasicPresetManager.h"

namespace
{
using Talvesk::JuceTalveskLib::BasicPresetManager;
using Talvesk::JuceTalveskLib::IPresetManager;

// The stand-alone manager has no preference store: reads find nothing and leave the caller's
// value alone, writes are dropped rather than remembered.
TEST(BasicPresetManagerPreferences, ReadNothingAndIgnoreWrites)
{
    BasicPresetManager manager;
    IPresetManager& presets = manager;
    presets.SetTextPreference("Browser.Sort", "name", 0);
    presets.SetWideTextPreference("Browser.Folder", L"/presets/\u00e9t\u00e9", 0);
    presets.SetNumberPreference("Browser.Width", 420.f, 0);

    std::string text = "unchanged";
    float number = -3.5f;
    for (const int store : {0, 1, -1})
    {
        EXPECT_FALSE(presets.GetTextPreference("Browser.Sort", text, store));
        EXPECT_FALSE(presets.GetTextPreference("Browser.Folder", text, store));
        EXPECT_FALSE(presets.GetNumberPreference("Browser.Width", number, store));
    }
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(number, -3.5f);
}
} // namespace
