/*
 * Builds a line and a picture from small XML nodes, paints them into images and checks stored
 * values and single pixels. Line coordinates turn into fractions while the node is read, so the
 * reference bounds have to be set before InitFromXML. The picture test runs on a fixture that
 * writes a PNG into a temporary folder and makes that folder the resource root, where the relative
 * path in the XML is found. The image manager and the resources are shared singletons, so the
 * fixture kills both after the test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableImage.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::CountPainted;
using Test::Paint;
using Test::XmlNode;

TEST(DrawableLine, PointsAreFractionsOfTheReference)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BasicShared shared;
    DrawableLine line("l");
    line.SetReferenceBounds({0, 0, 200, 100});
    XmlNode only(R"(<line y2="50" line-thickness="2" line-color="#ffffff"/>)");
    line.InitFromXML(only.Get(), nullptr, shared, "", true);
    // y2 is stored as 50 / 100 = 0.5 of the reference height; the absent x1, y1 and x2 stay 0.
    EXPECT_EQ(line.GetLine(), (std::array<float, 4>{0, 0, 0, 0.5f}));

    DrawableLine horizontal("h");
    horizontal.SetReferenceBounds({0, 0, 100, 20});
    XmlNode across(R"(<line x1="0" y1="10" x2="100" y2="10" line-thickness="2"
                            line-color="#ffffff"/>)");
    horizontal.InitFromXML(across.Get(), nullptr, shared, "", true);
    // Resized to 200 wide: the line follows.
    horizontal.SetReferenceBounds({0, 0, 200, 20});
    EXPECT_FLOAT_EQ(horizontal.GetX1(), 0.0f);
    const juce::Image image = Paint(horizontal, 200, 20);
    // y 10 of 20 is the fraction 0.5, so the line stays at y 10 and its thickness of 2 covers rows
    // 9 and 10, while row 14 is clear of it. x2 is 100 / 100 = 1, now 200, which takes the line to
    // column 199.
    EXPECT_GT(image.getPixelAt(150, 10).getAlpha(), 200);
    EXPECT_GT(image.getPixelAt(199, 9).getAlpha(), 200);
    EXPECT_EQ(image.getPixelAt(150, 14).getAlpha(), 0);

    // Read without a reference: the points stay zero.
    DrawableLine early("e");
    early.InitFromXML(across.Get(), nullptr, shared, "", true);
    EXPECT_EQ(early.GetLine(), (std::array<float, 4>{0, 0, 0, 0}));
}

class DrawableImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance()->SetResourcesFolder(mFolder.Path().string() + "/");
        juce::Image picture(juce::Image::ARGB, 100, 50, true);
        picture.clear(picture.getBounds(), juce::Colours::red);
        picture.clear({50, 0, 50, 50}, juce::Colours::blue);
        std::filesystem::create_directories(mFolder.Path() / "images");
        // The folder must exist first, as the stream does not create it. Being local, the stream
        // is flushed and closed when SetUp returns, before the test reads the file.
        juce::FileOutputStream stream(
            juce::File(juce::String((mFolder.Path() / "images" / "pic.png").string())));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    }
    void TearDown() override
    {
        TalveskImageManager::Kill();
        Resources::Kill();
    }

    // Declared first and so destroyed last: JUCE stays initialised while the other members go.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mFolder{"kv-drawable-image"};
    BasicShared mShared;
};

TEST_F(DrawableImageTest, ThePictureIsStretchedAndClippedToRoundedCorners)
{
    DrawableImage image("i");
    image.SetReferenceBounds({0, 0, 200, 200});
    XmlNode node(R"(<drawable-image bg-image="images/pic.png"/>)");
    image.InitFromXML(node.Get(), nullptr, mShared, "", true);
    ASSERT_FALSE(image.GetImagePath().empty());
    juce::Image painted = Paint(image, 200, 200);
    // 100 x 50 drawn 200 x 200: left half red, right half blue, down to the last row.
    EXPECT_EQ(painted.getPixelAt(2, 2), juce::Colours::red);
    EXPECT_EQ(painted.getPixelAt(90, 197), juce::Colours::red);
    // The seam at x 50 of 100 moves to x 100 of 200. Columns 90 and 110 keep clear of it, where
    // smoothing may mix the colours.
    EXPECT_EQ(painted.getPixelAt(110, 197), juce::Colours::blue);
    EXPECT_EQ(painted.getPixelAt(198, 198), juce::Colours::blue);

    XmlNode rounded(R"(<drawable-image rounded-corners-size="8"/>)");
    // This node has no bg-image, yet the picture stays: an absent attribute is not the same as the
    // empty text further down.
    image.InitFromXML(rounded.Get(), nullptr, mShared, "", false);
    painted = Paint(image, 200, 200);
    // The corner's arc is centred on (8, 8). Pixel (0, 0) has its middle about 10.6 away, beyond
    // the radius of 8, so it is clipped.
    EXPECT_EQ(painted.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(painted.getPixelAt(8, 8), juce::Colours::red);

    // A missing file keeps the picture; an empty text removes it.
    XmlNode missing(R"(<drawable-image bg-image="images/none.png"/>)");
    image.InitFromXML(missing.Get(), nullptr, mShared, "", false);
    EXPECT_NE(image.GetImagePath().find("pic.png"), std::string::npos);
    XmlNode empty(R"(<drawable-image bg-image=""/>)");
    image.InitFromXML(empty.Get(), nullptr, mShared, "", false);
    EXPECT_TRUE(image.GetImagePath().empty());
    EXPECT_EQ(CountPainted(Paint(image, 200, 200), {0, 0, 200, 200}), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
