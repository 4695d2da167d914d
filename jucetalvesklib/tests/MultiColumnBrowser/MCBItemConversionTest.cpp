// The browser rows' conversion file and the image and icon names a row picks from it.
#include <gtest/gtest.h>

#include <string>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBItemConversion.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
TEST(MCBItemConversionTest, FirstLineOfALowerCaseKeyWins)
{
    ::Talvesk::Test::TempDir dir("kv-mcb-conversion");
    // Covers mixed line ends, a repeated key, an upper-case key, an empty key, lines with too few
    // or too many fields, and a last line without a line end.
    const std::string file = dir.WriteFile("conv.txt", "pad lush;pads;padicon\r\n"
                                                       "Pad Lush;upper;upper\r\n"
                                                       "two;fields\n"
                                                       "short;;\n"
                                                       ";empty;key\n"
                                                       "pad lush;second;ignored\n"
                                                       "solo;;;\n"
                                                       "trail;img;;\n"
                                                       "more;a;b;c;\n"
                                                       "last;l;li")
                                 .string();
    MCBItemNames names;
    ReadItemConversionFile(file, names);
    EXPECT_EQ(names.mImageNames.size(), 6u);
    // The later "pad lush;second;ignored" line does not replace the first one. The icon name also
    // shows that the carriage return at the line's end is not kept.
    EXPECT_EQ(names.mImageNames.at("pad lush"), "pads");
    EXPECT_EQ(names.mIconNames.at("pad lush"), "padicon");
    // Two fields are too few to name an icon, and a line with an empty key is dropped.
    EXPECT_EQ(names.mIconNames.count("two"), 0u);
    EXPECT_EQ(names.mIconNames.count(""), 0u);
    // Nothing follows a final ";": "short;;" has two fields, "trail;img;;" an empty icon.
    EXPECT_EQ(names.mIconNames.count("short"), 0u);
    // An icon that is present but empty is stored, unlike "short", which has no entry. Fields
    // after the third are ignored, so "more" gets "b".
    EXPECT_EQ(names.mIconNames.at("trail"), "");
    EXPECT_EQ(names.mIconNames.at("more"), "b");
    EXPECT_EQ(names.mIconNames.at("last"), "li");

    // The lookups take the key already in lower case, so the caller converts the row's name first.
    const std::string key = LowerItemName("Pad Lush");
    EXPECT_EQ(key, "pad lush");
    EXPECT_EQ(ItemImageBase(names, key), "pads");
    EXPECT_EQ(ItemIconName(names, key, true, true), "padicon");
    // The image field of "solo" is empty, so the key itself serves as the base name.
    EXPECT_EQ(ItemImageBase(names, "solo"), "solo");
    struct Case
    {
        const char* key;
        bool useDefault;
        bool factory;
        const char* icon;
    };
    // The maker's icon only for unlisted factory items.
    for (const Case& c :
         {Case{"unlisted", true, true, "talvesk"}, Case{"unlisted", false, true, "unlisted"},
          Case{"unlisted", true, false, "unlisted"}, Case{"solo", true, true, "solo"}})
    {
        SCOPED_TRACE(c.key);
        // "talvesk" needs both flags set and a key missing from the file. Clearing either flag
        // gives the key itself, and so does "solo", which is listed but with an empty icon.
        EXPECT_EQ(ItemIconName(names, c.key, c.useDefault, c.factory), c.icon);
    }

    // A missing file adds nothing and keeps what was there.
    ReadItemConversionFile((dir.Path() / "absent.txt").string(), names);
    EXPECT_EQ(names.mImageNames.size(), 6u);
}

TEST(MCBItemConversionTest, StateImagesFallBackToTheOffAndOnFiles)
{
    // The arguments are the folder, the lower-case key and the ending; each state adds its own
    // suffix between key and ending.
    const auto images = ItemStateImages("F", "pad lush", ".png");
    ASSERT_EQ(images.size(), 5u);
    EXPECT_EQ(images[0].mRole, "img-off");
    EXPECT_EQ(images[0].mFirst, "F/pad lush_off.png");
    // The plain off image is the last resort and has no fallback of its own.
    EXPECT_EQ(images[0].mFallback, "");
    EXPECT_EQ(images[1].mRole, "img-hover-off");
    EXPECT_EQ(images[1].mFirst, "F/pad lush_hover_off.png");
    EXPECT_EQ(images[1].mFallback, "F/pad lush_off.png");
    EXPECT_EQ(images[2].mFirst, "F/pad lush_on.png");
    EXPECT_EQ(images[3].mFallback, "F/pad lush_on.png");
    EXPECT_EQ(images[4].mRole, "img-pre-selected");
    EXPECT_EQ(images[4].mFirst, "F/pad lush_pre_selected.png");
    // The pre-selected state falls back to the on image, as entry 3 does, while hover-off falls
    // back to the off image.
    EXPECT_EQ(images[4].mFallback, "F/pad lush_on.png");
}

TEST(MCBItemConversionTest, ThePathTakesVariablesOrTheResourceFolders)
{
    ::Talvesk::Test::TempDir dir("kv-mcb-conversion");
    // Only this file exists, so a path that resolves into the resource folder was really found
    // there.
    dir.WriteFile("res/lists/conv.txt", "a;b;c\n");
    Resources resources((dir.Path() / "data").string(), (dir.Path() / "module.so").string());
    resources.SetResourcesFolder((dir.Path() / "res").string());
    // The variable becomes the shared path plus "orv8_images/". The file name follows it directly,
    // so the replacement has to bring the slash.
    EXPECT_EQ(ResolveConversionFilePath("IMG_SHARED_PATH_ORV8conv.txt", "/shared/", resources),
              "/shared/orv8_images/conv.txt");
    EXPECT_EQ(ResolveConversionFilePath("__SHARED__", "/shared/", resources), "/shared/");
    // Without a variable the shared path is not used; the name is looked up in the resource
    // folder.
    EXPECT_EQ(ResolveConversionFilePath("lists/conv.txt", "/shared/", resources),
              (dir.Path() / "res").string() + "/lists/conv.txt");
    // A file found nowhere comes back exactly as it was written.
    EXPECT_EQ(ResolveConversionFilePath("nowhere.txt", "", resources), "nowhere.txt");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
