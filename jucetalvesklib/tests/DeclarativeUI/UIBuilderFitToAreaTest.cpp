// The size the editor opens at on a screen: the largest entry strictly inside the work area,
// widths and heights measured in the same unit whatever the display's scale, and a size the
// user chose kept while it still fits.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
constexpr int32_t kSizeParamId = 6;

std::string SizesDescription(bool inBound)
{
    const std::string size =
        inBound ? "<constants><string name=\"__SIZE__\" param=\"GUI Size\"/></constants>" : "";
    return "<rootnode syntax_version=\"2\">" + size +
           "<resolutions><r name=\"60%\" w=\"900\" h=\"576\"/><r name=\"80%\" w=\"1200\" "
           "h=\"768\"/><r name=\"100%\" w=\"1500\" h=\"960\"/></resolutions>" +
           Components("") + "</rootnode>";
}

struct Entry
{
    std::string mName;
    int mWidth, mHeight;
};
const Entry kSmall{"60%", 900, 576};
const Entry kMiddle{"80%", 1200, 768};
const Entry kLarge{"100%", 1500, 960};

void ExpectShown(UIBuilderRig& inRig, const Entry& inEntry, const std::string& inCase)
{
    EXPECT_EQ(inRig.mBuilder->GetShared().mCurrentResolution, inEntry.mName) << inCase;
    EXPECT_EQ(inRig.mRoot.getWidth(), inEntry.mWidth) << inCase;
    EXPECT_EQ(inRig.mRoot.getHeight(), inEntry.mHeight) << inCase;
}

TEST(UIBuilderFitToAreaTest, TheLargestEntryStrictlyInsideTheAreaInOneUnit)
{
    const struct
    {
        int mWidth, mHeight;
        float mScale;
        Entry mExpected;
    } cases[] = {
        {1501, 961, 1.0f, kLarge},
        // An entry as wide or as high as the area does not fit.
        {1500, 961, 1.0f, kMiddle},
        {1501, 960, 1.0f, kMiddle},
        {1201, 769, 1.0f, kMiddle},
        {1200, 769, 1.0f, kSmall},
        {1201, 768, 1.0f, kSmall},
        // The display's scale favours neither widths nor heights: a wide, high-density screen
        // does not get an entry wider than its area, a low-density one is not refused one.
        {1250, 1000, 2.0f, kMiddle},
        {800, 1000, 2.0f, kSmall},
        {1250, 1000, 0.5f, kMiddle},
        {1501, 961, 1.5f, kLarge},
        // Nothing fits: the smallest entry.
        {600, 400, 1.0f, kSmall},
        {0, 0, 1.0f, kSmall},
    };
    for (const auto& c : cases)
    {
        UIBuilderRig rig;
        ASSERT_TRUE(rig.BuildText(SizesDescription(false))) << rig.mBuilder->GetLastError();
        rig.mBuilder->FitToArea(c.mWidth, c.mHeight, c.mScale);
        ExpectShown(rig, c.mExpected,
                    std::to_string(c.mWidth) + "x" + std::to_string(c.mHeight) + " at " +
                        std::to_string(c.mScale));
    }
}

TEST(UIBuilderFitToAreaTest, TheChosenSizeStaysWhileItFitsElseTheFitDecides)
{
    const struct
    {
        int32_t mCurrentItem;
        int mWidth, mHeight;
        float mScale;
        Entry mExpected;
    } cases[] = {
        // A smaller size the user chose is not enlarged.
        {0, 3000, 2000, 1.0f, kSmall},
        {2, 1501, 961, 1.0f, kLarge},
        {2, 1501, 961, 2.0f, kLarge},
        // Too large for the area (equal counts as too large): the largest that fits.
        {2, 1400, 900, 1.0f, kMiddle},
        {1, 1200, 769, 1.0f, kSmall},
        {1, 1201, 768, 1.0f, kSmall},
        {2, 1250, 1000, 2.0f, kMiddle},
    };
    for (const auto& c : cases)
    {
        UIBuilderRig rig;
        rig.mGenerator.mParams[kSizeParamId] = {"GUI Size",
                                                {"60%", "80%", "100%"},
                                                c.mCurrentItem,
                                                static_cast<float>(c.mCurrentItem) / 2.0f};
        ASSERT_TRUE(rig.BuildText(SizesDescription(true))) << rig.mBuilder->GetLastError();
        rig.mBuilder->FitToArea(c.mWidth, c.mHeight, c.mScale);
        const std::string label = "item " + std::to_string(c.mCurrentItem) + " in " +
                                  std::to_string(c.mWidth) + "x" + std::to_string(c.mHeight);
        ExpectShown(rig, c.mExpected, label);
        // A size that changed is written back to the size parameter.
        const float target = c.mExpected.mName == "60%"   ? 0.0f
                             : c.mExpected.mName == "80%" ? 0.5f
                                                          : 1.0f;
        EXPECT_FLOAT_EQ(rig.mGenerator.mParams[kSizeParamId].mNormalized, target) << label;
    }
}
// Drawables scale with the size shown: the scale reaches the context the root draws with,
// its own one (as the editor view's) as much as the builder's.
TEST(UIBuilderFitToAreaTest, TheSizesScaleReachesTheRootsOwnContext)
{
    for (const bool ownContext : {false, true})
    {
        // Outlives the rig, whose root draws with it.
        RenderContext own;
        UIBuilderRig rig;
        if (ownContext)
            rig.mRoot.SetRenderContext(&own);
        ASSERT_TRUE(rig.BuildText(SizesDescription(false))) << rig.mBuilder->GetLastError();
        for (const auto& [entry, scale] : {std::pair{kSmall, 0.6f}, {kMiddle, 0.8f}, {kLarge, 1.0f}})
        {
            rig.mBuilder->SetResolution(entry.mName);
            ExpectShown(rig, entry, entry.mName);
            ASSERT_NE(rig.mRoot.GetRenderContext(), nullptr);
            EXPECT_EQ(rig.mRoot.GetRenderContext() == &own, ownContext);
            EXPECT_FLOAT_EQ(rig.mRoot.GetRenderContext()->mZoom, scale) << entry.mName;
            EXPECT_FLOAT_EQ(rig.mRoot.GetScaleFactor(), scale) << entry.mName;
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
