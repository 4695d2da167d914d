// The editor's images as the bundle ships them, read through the image manager the way the
// widgets read them: per GUI size, each strip's base image is found (with the letter-case
// check on), its frames are the numbered files from 1 to the frame count at the size's pixel
// size, and the frame after the last is missing.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <string>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::Kelvane
{
namespace
{
using JuceTalveskLib::TalveskImageManager;

struct StripCase
{
    const char* mName;
    int mFrames;
    // Pixel width and height at 60%, 80% and 100% (the reference).
    int mSizes[3][2];
};

constexpr StripCase kStrips[] = {
    {"knob_l", 65, {{38, 38}, {51, 51}, {64, 64}}},
    {"knob_m", 65, {{29, 29}, {38, 38}, {48, 48}}},
    {"knob_s", 65, {{20, 20}, {27, 27}, {34, 34}}},
    {"switch", 2, {{22, 12}, {29, 16}, {36, 20}}},
    {"led", 2, {{7, 7}, {10, 10}, {12, 12}}},
};
constexpr const char* kSizes[] = {"60%", "80%", "100%"};

class ImageStripsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance()->SetResourcesFolder(
            (std::filesystem::path(BuildPaths::kKelvaneBundle) / "Contents" / "Resources")
                .string());
        TalveskImageManager::GetInstance()->SetCaseCheckEnabled(true);
    }
    void TearDown() override { TalveskImageManager::Kill(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(ImageStripsTest, EveryStripReadsFrameByFrameAtEachSize)
{
    TalveskImageManager& manager = *TalveskImageManager::GetInstance();
    for (size_t s = 0; s < std::size(kSizes); ++s)
    {
        manager.SetSize(kSizes[s]);
        for (const StripCase& strip : kStrips)
        {
            SCOPED_TRACE(std::string(kSizes[s]) + " " + strip.mName);
            const std::string path = std::string("images/__SIZE__/") + strip.mName + ".png";
            std::string found;
            ASSERT_TRUE(manager.FindImageFile(path, found, false, true));
            ASSERT_TRUE(manager.FindImageFile(path, found, true, true));
            const int width = strip.mSizes[s][0];
            const int height = strip.mSizes[s][1];
            int32_t w = 0;
            int32_t h = 0;
            ASSERT_TRUE(manager.GetStripFrameSize(path, strip.mFrames, w, h));
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, height);
            // The key the widgets keep: the path resolved in the resources.
            const std::string key = manager.GetImageFullPath(path);
            const juce::Image first = manager.GetImageFromStrip(key, 1);
            const juce::Image last = manager.GetImageFromStrip(key, strip.mFrames);
            ASSERT_TRUE(first.isValid());
            ASSERT_TRUE(last.isValid());
            EXPECT_EQ(first.getBounds(), juce::Rectangle<int>(width, height));
            EXPECT_EQ(last.getBounds(), juce::Rectangle<int>(width, height));
            EXPECT_FALSE(JuceTalveskLib::IsImageFullyTransparent(first));
            // The last frame shows another state than the first.
            bool differs = false;
            for (int y = 0; y < height && !differs; ++y)
                for (int x = 0; x < width && !differs; ++x)
                    differs = first.getPixelAt(x, y) != last.getPixelAt(x, y);
            EXPECT_TRUE(differs);
            // A frame reference in the description form reads the same file.
            const juce::Image referenced =
                manager.LoadImage(path + "[" + std::to_string(strip.mFrames) + "]");
            EXPECT_EQ(referenced.getBounds(), last.getBounds());
            ::Talvesk::Test::LogCapture log;
            EXPECT_FALSE(manager.GetImageFromStrip(key, strip.mFrames + 1).isValid());
        }
    }
}

TEST_F(ImageStripsTest, SingleImagesHaveTheirSizeAtEachSize)
{
    TalveskImageManager& manager = *TalveskImageManager::GetInstance();
    const struct
    {
        const char* mName;
        int mSizes[3][2];
    } images[] = {
        {"logo", {{108, 24}, {144, 32}, {180, 40}}},
        {"panel_bg", {{900, 576}, {1200, 768}, {1500, 960}}},
    };
    for (size_t s = 0; s < std::size(kSizes); ++s)
    {
        manager.SetSize(kSizes[s]);
        for (const auto& image : images)
        {
            SCOPED_TRACE(std::string(kSizes[s]) + " " + image.mName);
            const std::string path = std::string("images/__SIZE__/") + image.mName + ".png";
            std::string found;
            ASSERT_TRUE(manager.FindImageFile(path, found, false, true));
            const juce::Image loaded = manager.LoadImage(path);
            ASSERT_TRUE(loaded.isValid());
            EXPECT_EQ(loaded.getWidth(), image.mSizes[s][0]);
            EXPECT_EQ(loaded.getHeight(), image.mSizes[s][1]);
        }
    }
}
} // namespace
} // namespace Talvesk::Kelvane
