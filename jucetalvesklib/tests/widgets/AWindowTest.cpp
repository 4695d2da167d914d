// In-editor windows built from a description: the close button's size and place, its slot and
// click, and the title bar that keeps its share of the height.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/AWindow.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/SourceText.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::UIBuilderRig;

std::string AWindowReadFixture(const std::string& inName)
{
    return ::Talvesk::Test::ReadSourceText(std::filesystem::path("jucetalvesklib/tests/widgets/fixtures") / inName);
}

class AWindowTest : public ::testing::Test
{
protected:
    // Registration comes first, so that the builder can resolve the widget elements of the
    // fixture. A fatal failure in SetUp makes gtest skip the test body, so no test runs on a tree
    // that was not built.
    void SetUp() override
    {
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(AWindowReadFixture("windows.xml"))) << mRig.mBuilder->GetLastError();
    }
    AWindow& Window(const std::string& inName)
    {
        auto* window = dynamic_cast<AWindow*>(mRig.Find(inName));
        EXPECT_NE(window, nullptr) << inName;
        return *window;
    }
    // Declared before the rig, so JUCE is initialised before the first component exists and shut
    // down only after the rig has destroyed its tree. Swapping the two members would reverse that.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UIBuilderRig mRig;
};

TEST_F(AWindowTest, CloseButtonSizeAndPlaceFollowTheTitleHeight)
{
    struct Case
    {
        const char* mName;
        // x, y, width and height inside the window. The gap above the button is also its gap to
        // the right edge: Tall has a 60 high title, so the size is max(60 - 10, 40) = 50, the gap
        // (60 - 50) / 2 = 5 and x = 300 - 50 - 5 = 245. For Plain the gap is -7, which pushes the
        // button 7 past the right edge.
        juce::Rectangle<int> mBounds;
        bool mVisible;
    };
    // 26 high by default: max(26 - 10, 40) = 40 at y = (26 - 40) / 2 = -7.
    for (const Case& c : {Case{"Plain", {200 - 40 + 7, -7, 40, 40}, true},
                          Case{"Tall", {300 - 55, 5, 50, 50}, false},
                          Case{"Sized", {200 - 20 - 3, 3, 20, 20}, true}})
    {
        AWindow& window = Window(c.mName);
        Button* close = window.GetCloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->getName().toStdString(), std::string(c.mName) + "_Close");
        EXPECT_EQ(close->getBounds(), c.mBounds) << c.mName;
        EXPECT_EQ(close->isVisible(), c.mVisible) << c.mName;
        EXPECT_EQ(close->GetTextDrawable().GetText(), "\xEE\xA4\x85");
        EXPECT_EQ(window.GetFlags(), 16);
    }
    EXPECT_EQ(Window("Plain").GetTitle(), "Settings");
    EXPECT_FLOAT_EQ(Window("Tall").GetTitleRatio(), 60.0f / 200.0f);
}

TEST_F(AWindowTest, SlotShowsOrHidesTheButtonWhateverTheAttributeSaid)
{
    // The two windows start in opposite states, Plain with a visible button and Tall with a hidden
    // one, so both calls are checked against either start. The argument means "close": 1 hides the
    // button, 0 shows it.
    for (const char* name : {"Plain", "Tall"})
    {
        AWindow& window = Window(name);
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(window.GetSlot("CloseOrOpenCloseButton", entry));
        // The cast throws boost::bad_any_cast unless the stored slot has exactly this signature,
        // so the test also pins the slot's type.
        auto slot = boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(entry.mValue);
        slot(1);
        EXPECT_FALSE(window.GetCloseButton()->isVisible()) << name;
        slot(0);
        EXPECT_TRUE(window.GetCloseButton()->isVisible()) << name;
    }
}

TEST_F(AWindowTest, CloseButtonClickHidesTheWindow)
{
    AWindow& window = Window("Plain");
    // Shown first, so that the hidden state at the end can only come from the click.
    window.Show();
    ASSERT_TRUE(window.isVisible());
    ::Talvesk::Test::MouseSynth mouse(*window.GetCloseButton());
    window.onSmartComponentClicked(*window.GetCloseButton(), mouse.Make({2, 2}, mouse.kLeft));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AWindowTest, MissingTitleRefusesTheDescription)
{
    // A rig of its own, because the fixture's rig already holds a built tree. The element has a
    // title, which names it in the error, but lacks window-title.
    UIBuilderRig rig;
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<window title=\"W\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"/>"))));
    EXPECT_NE(rig.mBuilder->GetLastError().find("W: Attribute (window-title) required not defined"),
              std::string::npos)
        << rig.mBuilder->GetLastError();
}

TEST_F(AWindowTest, TitleBarKeepsItsShareOfTheHeightWhenResized)
{
    AWindow& window = Window("Tall");
    const juce::Colour bar(0xFF204080u);
    struct Case
    {
        int mWidth;
        int mHeight;
        int mBar;
    };
    // 60 of 200: the bar is 0.3 of the height.
    for (const Case& c : {Case{300, 200, 60}, Case{300, 400, 120}, Case{150, 100, 30}})
    {
        // The bar must follow from the ratio, not from the 60 pixels of the description: 0.3 x 400
        // = 120 and 0.3 x 100 = 30.
        window.setSize(c.mWidth, c.mHeight);
        // Painted into an image at scale 1 and without clipping, so picture pixels equal window
        // coordinates and no window has to be on the screen.
        const juce::Image picture =
            window.createComponentSnapshot(window.getLocalBounds(), false, 1.0f);
        // Rows count from 0, so a bar of 60 fills rows 0 to 59 and mBar - 1 is its last row.
        EXPECT_EQ(picture.getPixelAt(c.mWidth / 2, c.mBar - 1).getARGB(), bar.getARGB()) << c.mHeight;
        EXPECT_NE(picture.getPixelAt(c.mWidth / 2, c.mBar + 1).getARGB(), bar.getARGB()) << c.mHeight;
        // A separator with alpha 0 draws no line under the bar.
        EXPECT_EQ(picture.getPixelAt(c.mWidth / 2, c.mBar).getARGB(),
                  picture.getPixelAt(c.mWidth / 2, c.mBar + 2).getARGB())
            << c.mHeight;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
