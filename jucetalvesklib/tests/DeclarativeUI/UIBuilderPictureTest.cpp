// A small description built under a test root and painted as the editor paints it, written as a
// PNG under the build tree ("pictures/uibuilder.png") for a developer to look at; the test probes
// the pixels. The program runs on its own virtual X server.
#include <gtest/gtest.h>

#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
TEST(UIBuilderPictureTest, BuiltDescriptionPaintsItsComponents)
{
    UIBuilderRig rig;
    rig.mRoot.setBounds(0, 0, 200, 100);
    ASSERT_TRUE(rig.BuildText(Description(
        "<constants><double name=\"PAD\" value=\"10\"/><color name=\"RED\" value=\"FFFF0000\"/>"
        "</constants><predefined-styles><predefined-style title=\"cell\" w=\"40\" h=\"30\"/>"
        "</predefined-styles><components x=\"0\" y=\"0\" w=\"200\" h=\"100\" "
        "bg-color=\"FF202020\"><smartcomponent title=\"Red\" x=\"PAD\" y=\"PAD\" w=\"100\" "
        "h=\"60\" bg-color=\"RED\"><smartcomponent title=\"Green\" x=\"PAD\" y=\"PAD\" "
        "predefined-style=\"cell\" bg-color=\"FF00FF00\"/></smartcomponent>"
        "<smartcomponent title=\"Blue\" x=\"PXE + PAD\" y=\"PYB\" predefined-style=\"cell\" "
        "bg-color=\"FF0000FF\"/></components>")))
        << rig.mBuilder->GetLastError();
    ASSERT_EQ(rig.Find("Blue")->getBounds(), juce::Rectangle<int>(120, 10, 40, 30));

    const juce::Image picture = rig.mRoot.createComponentSnapshot(rig.mRoot.getLocalBounds(), true, 1.0f);
    ASSERT_EQ(picture.getWidth(), 200);
    ASSERT_EQ(picture.getHeight(), 100);
    const struct
    {
        int mX, mY;
        juce::Colour mColour;
    } probes[] = {
        {5, 5, juce::Colour(0xFF202020u)},     // the root's background
        {15, 15, juce::Colours::red},          // the red panel around its child
        {105, 65, juce::Colours::red},         // its far corner
        {30, 30, juce::Colour(0xFF00FF00u)},   // the child, at the panel's PAD
        {125, 15, juce::Colour(0xFF0000FFu)},  // right of the panel, by PXE + PAD
        {165, 45, juce::Colour(0xFF202020u)},  // below the blue cell
    };
    for (const auto& p : probes)
        EXPECT_EQ(picture.getPixelAt(p.mX, p.mY), p.mColour) << p.mX << "," << p.mY;

    const juce::File file =
        juce::File::getCurrentWorkingDirectory().getChildFile("pictures/uibuilder.png");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    EXPECT_TRUE(::Talvesk::Test::WritePng(picture, file.getFullPathName().toStdString()));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
