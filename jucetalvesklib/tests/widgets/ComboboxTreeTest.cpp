// Combo boxes built from a description by the UI builder, then pictured: the faces with their
// arrows and texts, probed by pixels. The picture is written under "pictures/".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/ReferencePositionHandler.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/CustomCombobox.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/SourceText.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::UIBuilderRig;

std::string ComboboxTreeReadFixture(const std::string& inName)
{
    return ::Talvesk::Test::ReadSourceText(std::filesystem::path("jucetalvesklib/tests/widgets/fixtures") / inName);
}

// The window a custom combo box opens: a placed component (the description's top-level
// components are not built here yet).
class Window : public DeclarativeUI::SmartComponent, public ReferencePositionHandler
{
public:
    using SmartComponent::SmartComponent;
    static std::unique_ptr<SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest)
    {
        return std::make_unique<Window>(ioRequest.mTitle);
    }
};

class ComboboxTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TalveskImageManager::Kill();
        RegisterWidgets();
        mPreviousTopLevel = DeclarativeUI::FindWidgetCreator(*DeclarativeUI::FindWidgetRule("toplevel"));
        DeclarativeUI::RegisterWidgetCreator("toplevel", &Window::Create);
    }
    void TearDown() override
    {
        DeclarativeUI::RegisterWidgetCreator("toplevel", mPreviousTopLevel);
        TalveskImageManager::Kill();
    }
    static void AddParams(UIBuilderRig& ioRig)
    {
        ioRig.mGenerator.mParams[1] = {"Wave", {"Sine", "Saw", "Square", "Noise"}, 1, 1.0f / 3.0f};
        ioRig.mGenerator.mParams[2] = {"Sw", {"Off", "On"}, 0, 0.0f};
        ioRig.mGenerator.mParams[4] = {"Four", {"a", "b", "c", "d"}, 0, 0.0f};
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::WidgetCreator mPreviousTopLevel = nullptr;
};

TEST_F(ComboboxTreeTest, DescriptionBuildsTheFamilyAndPicturesItsFaces)
{
    UIBuilderRig rig;
    AddParams(rig);
    ASSERT_TRUE(rig.BuildText(ComboboxTreeReadFixture("comboboxes.xml"))) << rig.mBuilder->GetLastError();

    auto* plain = dynamic_cast<Combobox*>(rig.Find("Plain"));
    auto* left = dynamic_cast<Combobox*>(rig.Find("Left"));
    auto* ordered = dynamic_cast<Combobox*>(rig.Find("Ordered"));
    auto* multi = dynamic_cast<Combobox*>(rig.Find("Multi"));
    auto* custom = dynamic_cast<ComboboxCustom*>(rig.Find("Custom"));
    ASSERT_TRUE(plain && left && ordered && multi && custom);
    EXPECT_EQ(plain->GetText(), "Saw");
    EXPECT_EQ(left->GetText(), "Pick");
    EXPECT_EQ(ordered->GetNbMainItems(), 2u);
    ASSERT_EQ(ordered->GetSubMenus().size(), 1u);
    EXPECT_EQ(ordered->GetHeaderName(), "Shape");
    EXPECT_TRUE(multi->HasAdditionalParam());
    EXPECT_FALSE(multi->IsHeader());
    EXPECT_EQ(custom->GetCustomComp(), rig.Find("Win"));
    EXPECT_EQ(custom->GetItemButtons().size(), 4u);
    EXPECT_NE(custom->GetCloseButton(), nullptr);
    EXPECT_FALSE(custom->IsCloseOnClick());
    EXPECT_EQ(plain->GetAttributes().GetClassName(), "combobox");

    // The menu of the ordered box: main entries, then the sub-menu's ids.
    {
        ::Talvesk::Test::ScriptedMenu menu;
        ordered->OpenDropDown();
        const MenuModel& shown = menu.Last();
        ASSERT_EQ(shown.mItems.size(), 4u);
        EXPECT_EQ(shown.mItems[0].mText, "Shape");
        EXPECT_EQ(shown.mItems[1].mText, "Sine");
        EXPECT_TRUE(shown.mItems[2].mTicked);
        EXPECT_EQ(shown.mItems[3].mSubItems.size(), 2u);
        ASSERT_TRUE(menu.Choose(4));
        EXPECT_EQ(rig.mGenerator.mGuiChanges.back(), (std::pair<int32_t, float>{1, 1.0f}));
        // A box aligned right opens its menu from its bottom-right corner; others at the box.
        auto* right = dynamic_cast<Combobox*>(rig.Find("Right"));
        ASSERT_NE(right, nullptr);
        right->OpenDropDown();
        EXPECT_EQ(menu.Last().mTarget, right);
        EXPECT_EQ(menu.Last().mTargetScreenArea, juce::Rectangle<int>(350, 34, 0, 0));
        plain->OpenDropDown();
        EXPECT_FALSE(menu.Last().mTargetScreenArea.has_value());
    }

    const juce::Image picture = rig.mRoot.createComponentSnapshot(rig.mRoot.getLocalBounds(), true, 1.0f);
    ::Talvesk::Test::WritePicture(picture, "comboboxes.png");
    const auto count = [&](int inX0, int inY0, int inX1, int inY1, auto inTest)
    {
        int found = 0;
        for (int x = inX0; x < inX1; ++x)
            for (int y = inY0; y < inY1; ++y)
                found += inTest(picture.getPixelAt(x, y)) ? 1 : 0;
        return found;
    };
    const auto red = [](juce::Colour inC) { return inC.getRed() > 160 && inC.getGreen() < 80 && inC.getBlue() < 80; };
    const auto green = [](juce::Colour inC) { return inC.getGreen() > 160 && inC.getRed() < 80 && inC.getBlue() < 80; };
    const auto white = [](juce::Colour inC) { return inC.getBrightness() > 0.7f && inC.getSaturation() < 0.2f; };

    // Plain: dark face, red arrow in the last 24 pixels, white text before it.
    EXPECT_EQ(picture.getPixelAt(12, 12).getARGB(), 0xFF202020u);
    EXPECT_GT(count(106, 10, 130, 34, red), 0);
    EXPECT_EQ(count(10, 10, 106, 34, red), 0);
    EXPECT_GT(count(10, 10, 106, 34, white), 0);
    // Left: the green arrow in the first 24 pixels, the text moved to the right of it.
    EXPECT_EQ(picture.getPixelAt(60, 52).getARGB(), 0xFF203040u);
    EXPECT_GT(count(10, 50, 34, 74, green), 0);
    EXPECT_EQ(count(34, 50, 130, 74, green), 0);
    EXPECT_EQ(count(10, 50, 34, 74, white), 0);
    EXPECT_GT(count(34, 50, 130, 74, white), 0);
    // The custom box's window stays hidden until opened.
    EXPECT_FALSE(rig.Find("Win")->isVisible());
    EXPECT_EQ(picture.getPixelAt(250, 170).getARGB(), picture.getPixelAt(390, 290).getARGB());
}

TEST_F(ComboboxTreeTest, TheFaceIsAnAccessibleComboBox)
{
    UIBuilderRig rig;
    AddParams(rig);
    ASSERT_TRUE(rig.BuildText(ComboboxTreeReadFixture("comboboxes.xml"))) << rig.mBuilder->GetLastError();
    auto* plain = dynamic_cast<Combobox*>(rig.Find("Plain"));
    ASSERT_NE(plain, nullptr);
    std::unique_ptr<juce::AccessibilityHandler> handler = plain->createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::comboBox);
    EXPECT_EQ(handler->getValueInterface(), nullptr);
    // The press action is a Return key, which clicks and opens the menu.
    ::Talvesk::Test::ScriptedMenu menu;
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_EQ(menu.Shown().size(), 1u);
}

TEST_F(ComboboxTreeTest, ElementErrorsEndTheBuildNamingTheElement)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<combobox title="C" x="0" y="0" w="10" h="10" param="Wave" display-order="1_z"/>)",
         "display-order 1_z attribute on component C not well formed: 'z' is not a number"},
        {R"(<combobox title="C" x="0" y="0" w="10" h="10" param="Wave" display-order="1" exclude-elements="Saw"/>)",
         "C: display-order and exclude-elements are not compatible"},
        {R"(<combobox title="C" x="0" y="0" w="10" h="10"><multiple_params param="Wave" title="main-param"/><multiple_params param="Four" title="additional-param"/></combobox>)",
         " discrete values but this not match to the component nb values (2)"},
        {R"(<smartcomponent title="S" x="0" y="0" w="10" h="10"/><combobox-custom title="CC" x="0" y="0" w="10" h="10" param="Wave" custom-comp="Nope"/>)",
         "The custom component Nope has not been found."},
        {R"(<smartcomponent title="S" x="0" y="0" w="10" h="10"/><combobox-custom title="CC" x="0" y="0" w="10" h="10" param="Wave"/>)",
         "Attribute (custom-comp) required not defined"},
        {R"(<smartcomponent title="S" x="0" y="0" w="10" h="10"/><combobox-custom title="CC" x="0" y="0" w="10" h="10" param="Wave" custom-comp="S"/>)",
         "The window associated to ComboboxCustom CC needs to be a ReferencePositionHandler."},
    };
    for (const auto& [xml, message] : cases)
    {
        UIBuilderRig rig;
        AddParams(rig);
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(xml)))) << xml;
        EXPECT_NE(rig.mBuilder->GetLastError().find(message), std::string::npos)
            << rig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
