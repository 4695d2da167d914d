// The highlight container and the tips menu built from the GUI description: default names, the
// wrapped control and label found, the edit button's bounds, parameters from a style, the error
// texts, and the menu's watched button driving "highlight-hover".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightContainer.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightMenu.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightOverlay.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;

// The container looks the overlay up by this exact title, so changing it here makes the builds
// below fail with "can't find component".
const std::string kHighlightOverlayXml =
    "<highlight_overlay title=\"Highlight Overlay\" x=\"0\" y=\"0\" w=\"400\" h=\"300\"/>";

// Gives the first inCount names in binding order: on, edit, hover, region. A container needs all
// four and a menu the first three, so a smaller count produces the missing-parameter errors.
// inCount must not exceed 4, the size of the array.
std::string HighlightParams(int inCount)
{
    const char* names[] = {"TipsOn", "TipsEdit", "TipsHover", "Region"};
    std::string text;
    for (int i = 0; i < inCount; ++i)
        text += std::string("<multiple_params param=\"") + names[i] + "\"/>";
    return text;
}

// Ids 1 to 4 follow the order of the names in HighlightParams. Later tests use these numbers
// directly: 1 switches the tips on, 2 is edit, 3 is hover and 4 holds the region.
void AddHighlightParams(UI::UIBuilderRig& ioRig)
{
    ioRig.mGenerator.mParams[1] = {"TipsOn", {}, 0, 0.0f};
    ioRig.mGenerator.mParams[2] = {"TipsEdit", {}, 0, 0.0f};
    ioRig.mGenerator.mParams[3] = {"TipsHover", {}, 0, 0.0f};
    // (0.2, 0.6) as two little-endian floats.
    ioRig.mGenerator.mParams[4] = {"Region", {}, 0, 0.0f, {0xCD, 0xCC, 0x4C, 0x3E, 0x9A, 0x99, 0x19, 0x3F}};
}

// The attributes go in as ready-made XML text and nothing is escaped. The hover test depends on
// the 120 x 80 size.
std::string Container(const std::string& inTitle, const std::string& inAttributes, const std::string& inBody)
{
    return "<highlightcontainer title=\"" + inTitle + "\" x=\"20\" y=\"20\" w=\"120\" h=\"80\" " + inAttributes +
           ">" + inBody + "</highlightcontainer>";
}

// The border attribute gives the control something the "border" method can colour; without a
// highlight method the same control is refused as not highlightable.
const std::string kWrappedCutoff = UI::Box("Cutoff", "border=\"1\"");

TEST(HighlightBuildTest, AContainerWrapsItsControlAndFindsItsLabel)
{
    // JUCE must be running before any component exists and until the last one is gone, so this is
    // declared ahead of the rigs.
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    struct Case
    {
        const char* mWhat;
        std::string mAttributes;
        juce::Rectangle<int> mEditBounds;
    };
    // Each enable attribute replaces just its own coordinate: with enable-x="10" the bounds go
    // from {6, 6, 24, 34} to {10, 6, 24, 34}.
    const Case cases[] = {
        {"defaults", "", {6, 6, 24, 34}},
        {"x only", "enable-x=\"10\"", {10, 6, 24, 34}},
        {"all four", "enable-x=\"2\" enable-y=\"3\" enable-w=\"4\" enable-h=\"5\"", {2, 3, 4, 5}},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case keeps components with the same titles from meeting in one tree.
        UI::UIBuilderRig rig;
        AddHighlightParams(rig);
        // The label is a sibling of the container, not a child, so finding it proves the lookup
        // reaches beyond the container's own subtree. The wrapped control is passed as the
        // container's body.
        ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(
            kHighlightOverlayXml + UI::Box("Cutoff Text") +
            Container("Cutoff bg", "highlight-method=\"border\" " + c.mAttributes,
                      HighlightParams(4) + kWrappedCutoff)))))
            << c.mWhat << ": " << rig.mBuilder->GetLastError();
        auto* container = dynamic_cast<HighlightContainer*>(rig.Find("Cutoff bg"));
        ASSERT_NE(container, nullptr) << c.mWhat;
        // No comp attribute is given, so both names derive from the title: "Cutoff bg" yields
        // "Cutoff" and then "Cutoff Text".
        EXPECT_EQ(container->GetNames().mComp, "Cutoff") << c.mWhat;
        EXPECT_EQ(container->GetNames().mLabel, "Cutoff Text") << c.mWhat;
        ASSERT_NE(container->GetWrapped(), nullptr) << c.mWhat;
        EXPECT_EQ(container->GetWrapped()->getName(), "Cutoff") << c.mWhat;
        ASSERT_NE(container->GetLabel(), nullptr) << c.mWhat;
        EXPECT_EQ(container->GetLabel()->getName(), "Cutoff Text") << c.mWhat;
        EXPECT_EQ(container->GetEditButton().getBounds(), c.mEditBounds) << c.mWhat;
        EXPECT_EQ(container->GetEditButton().getName(), "Cutoff bg Edit") << c.mWhat;
        auto* overlay = dynamic_cast<HighlightOverlay*>(rig.Find("Highlight Overlay"));
        ASSERT_NE(overlay, nullptr);
        // Building the container also enters it in the overlay's list, exactly once.
        EXPECT_EQ(overlay->GetContainers(), std::vector<HighlightContainer*>{container}) << c.mWhat;
    }
}

TEST(HighlightBuildTest, AttributesNamesAndAStyleForTheParameters)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    UI::UIBuilderRig rig;
    AddHighlightParams(rig);
    // Parameters from the style, names and colours from the element; no label anywhere.
    ASSERT_TRUE(rig.BuildText(UI::Description(
        "<predefined-styles><predefined-style title=\"tips\">" + HighlightParams(4) + "</predefined-style></predefined-styles>" +
        UI::Components(kHighlightOverlayXml +
                       Container("Amp bg", "predefined-style=\"tips\" comp=\"Gain\" highlight-method=\"none\" "
                                           "label-highlight-method=\"open-close\" hover-only=\"1\" "
                                           "highlight-color=\"#FF00FF00\" highlighted-bg-color=\"#80102030\"",
                                 UI::Box("Gain"))))))
        << rig.mBuilder->GetLastError();
    auto* container = dynamic_cast<HighlightContainer*>(rig.Find("Amp bg"));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetNames().mComp, "Gain");
    // The label name follows comp, not the title: "Amp bg" with comp "Gain" looks for "Gain Text".
    // No such component exists, and that is no error; the label pointer is simply null.
    EXPECT_EQ(container->GetNames().mLabel, "Gain Text");
    EXPECT_EQ(container->GetLabel(), nullptr);
    EXPECT_EQ(container->GetMethod(), HighlightContainer::Method::kNone);
    EXPECT_EQ(container->GetLabelMethod(), HighlightContainer::LabelMethod::kOpenClose);
    EXPECT_TRUE(container->IsHoverOnly());
    // Colour text is read with alpha first, so #FF00FF00 is opaque green and #80102030 is about
    // half transparent.
    EXPECT_EQ(container->GetHighlightColour(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(container->GetHighlightedBackground(), juce::Colour(0x80102030u));
    // Index 3 is the fourth parameter of the style, "Region", which the rig holds under id 4. This
    // shows the style's list is bound in its own order.
    EXPECT_EQ(container->GetParamIdFromIdx(size_t{3}), 4);
    EXPECT_TRUE(container->HasRegion());
}

TEST(HighlightBuildTest, DescriptionErrorsNameTheProblem)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    const std::string four = HighlightParams(4);
    // Pairs of a description and a part of the error it must give. Most rows spoil one thing in an
    // otherwise complete container. Both menu rows lack the popup, yet the one with two parameters
    // reports the parameter, so parameters are checked before the popup is looked for.
    const std::pair<std::string, std::string> cases[] = {
        {Container("Cutoff bg", "highlight-method=\"border\"", four + kWrappedCutoff),
         "highlightcontainer: can't find component \"Highlight Overlay\""},
        {UI::Box("Highlight Overlay") + Container("Cutoff bg", "highlight-method=\"border\"", four + kWrappedCutoff),
         "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type."},
        {kHighlightOverlayXml + Container("Cutoff bg", "highlight-method=\"border\"", four + UI::Box("Other")),
         "HighlightContainer: can't find component 'Cutoff'"},
        {kHighlightOverlayXml + Container("Cutoff bg", "", four + kWrappedCutoff),
         "HighlightContainer: comp 'Cutoff' is not highlightable."},
        {kHighlightOverlayXml + Container("Cutoff bg", "highlight-method=\"glow\"", four + kWrappedCutoff),
         "Cutoff bg: highlight-method unknown: glow"},
        {kHighlightOverlayXml + Container("Cutoff bg", "label-highlight-method=\"blink\"", four + kWrappedCutoff),
         "Cutoff bg: highlight-method unknown: blink"},
        {kHighlightOverlayXml + Container("Cutoff bg", "highlight-method=\"border\"", HighlightParams(3) + kWrappedCutoff),
         "Cutoff bg: Missing required parameter ."},
        // Neither its own list nor a style: nothing to bind.
        {kHighlightOverlayXml + Container("Cutoff bg", "highlight-method=\"border\"", kWrappedCutoff),
         "Cutoff bg: Missing required parameter ."},
        {"<highlightmenu title=\"Tips\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + HighlightParams(2) + "</highlightmenu>",
         "Tips: Missing required parameter ."},
        {"<highlightmenu title=\"Tips\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + HighlightParams(3) + "</highlightmenu>",
         "Mandatory component MessagePopup not found."},
    };
    for (const auto& [xml, message] : cases)
    {
        UI::UIBuilderRig rig;
        AddHighlightParams(rig);
        EXPECT_FALSE(rig.BuildText(UI::Description(UI::Components(xml)))) << xml;
        // Only a part of the text is compared, so the builder may put context around the message.
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(message)) << xml;
    }
}

TEST(HighlightBuildTest, TheMenuWatchesItsButton)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    UI::UIBuilderRig rig;
    AddHighlightParams(rig);
    // The menu refuses to build without a MessagePopup, which is given here with its title and
    // message children. The watched button is named by the menu's button attribute and stands
    // outside the menu.
    ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(
        "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">"
        "<smartcomponent title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>"
        "<smartcomponent title=\"MessagePopup Message\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></message-popup>" +
        UI::Box("Tips Button", "", "button") +
        "<highlightmenu title=\"Tips\" x=\"100\" y=\"0\" w=\"20\" h=\"20\" button=\"Tips Button\">" +
        HighlightParams(3) + "</highlightmenu>"))))
        << rig.mBuilder->GetLastError();
    auto* menu = dynamic_cast<HighlightMenu*>(rig.Find("Tips"));
    ASSERT_NE(menu, nullptr);
    UI::SmartComponent* watched = rig.Find("Tips Button");
    ASSERT_NE(watched, nullptr);
    EXPECT_EQ(menu->GetWatchedButton(), watched);
    ::Talvesk::Test::SignalProbe probe;
    // Stops the test if the signal can't be watched, since the event list below would then mean
    // nothing.
    ASSERT_TRUE(probe.Watch<void(int)>(*menu, "DiscreteParameterValueChanged"));
    // Reads the hover parameter afresh at each call, so one lambda serves before and after every
    // mouse event.
    const auto hover = [&rig] { return rig.mGenerator.mParams[3].mNormalized; };

    ::Talvesk::Test::MouseSynth mouse(*watched);
    mouse.Enter({5.0f, 5.0f});
    EXPECT_FLOAT_EQ(hover(), 1.0f);
    mouse.Exit({50.0f, 5.0f});
    EXPECT_FLOAT_EQ(hover(), 0.0f);
    // Entering and leaving send one signal each, carrying the new hover state as 1 or 0.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"DiscreteParameterValueChanged(1)",
                                                        "DiscreteParameterValueChanged(0)"}));
    // A click copies "highlight-on" into "highlight-hover".
    rig.mGenerator.mParams[1].mNormalized = 1.0f;
    // Hover is 0 after the exit and "highlight-on" was just set to 1, so a hover of 1 after the
    // click can only come from the copy.
    mouse.Down({5.0f, 5.0f});
    mouse.Up({5.0f, 5.0f});
    EXPECT_FLOAT_EQ(hover(), 1.0f);
    // The button goes first: the menu forgets it.
    rig.mRoot.DeleteChild(watched);
    // `watched` dangles from here on; only the menu's own pointer may be looked at.
    EXPECT_EQ(menu->GetWatchedButton(), nullptr);
}
// Builds an overlay, the label given and a border-method container around "Cutoff", whose region
// holds (0.2, 0.6) unless inNoRegion; tips start off.
struct HighlightLabelRig
{
    // The caller must have JUCE initialised already. Fatal gtest assertions can't be used in a
    // constructor, so a failed build is only recorded here, and tests check mContainer before
    // using it.
    HighlightLabelRig(const std::string& inLabelMethod, const std::string& inLabel, bool inNoRegion = false)
    {
        RegisterWidgets();
        AddHighlightParams(mRig);
        // The region is replaced before the build, so the container never sees the default one.
        if (inNoRegion)
            mRig.mGenerator.mParams[4].mData = {0, 0, 0x80, 0xBF, 0, 0, 0x80, 0xBF};
        const bool built = mRig.BuildText(UI::Description(UI::Components(
            kHighlightOverlayXml + inLabel +
            Container("Cutoff bg", "highlight-method=\"border\" label-highlight-method=\"" + inLabelMethod + "\"",
                      HighlightParams(4) + kWrappedCutoff))));
        EXPECT_TRUE(built) << mRig.mBuilder->GetLastError();
        mContainer = dynamic_cast<HighlightContainer*>(mRig.Find("Cutoff bg"));
    }
    // Changes the model first and then tells the container which id changed, as the notification
    // itself carries no value. mContainer must not be null.
    void Set(int32_t inId, float inValue)
    {
        mRig.mGenerator.mParams[inId].mNormalized = inValue;
        mContainer->UpdateViewFromModel(inId);
    }
    UI::UIBuilderRig mRig;
    // Points into the tree held by mRig, so it is valid only as long as the rig lives.
    HighlightContainer* mContainer = nullptr;
};

TEST(HighlightBuildTest, TheLabelAndTheBorderShowTheTip)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const juce::Colour yellow(HighlightContainer::kHighlightColour);
    // mState turns whatever a method changes (a colour, a toggle, visibility) into text, so one
    // loop can check them all. An empty mOff means the state read before the tips go on, and an
    // empty mLit means the label must stay in its off state.
    struct Case
    {
        const char* mWhat;
        std::string mMethod;
        std::string mLabel;
        bool mNoRegion;
        std::function<std::string(UI::SmartComponent&)> mState;
        std::string mOff;
        std::string mLit;
    };
    // Leading zeros are lost in the hex conversion, so the text is padded to eight digits:
    // 0x0000ff00 gives "ff00" and then "0000ff00".
    const auto hex = [](juce::Colour inColour)
    { return juce::String::toHexString(inColour.getARGB()).paddedLeft('0', 8).toStdString(); };
    const auto textColour = [hex](UI::SmartComponent& inLabel) { return hex(inLabel.GetTextDrawable().GetTextColour()); };
    // The cast to a reference throws if the label is no Button, so this reader and the toggle one
    // fit only rows that build a "button" label.
    const auto inactiveText = [hex](UI::SmartComponent& inLabel)
    { return hex(dynamic_cast<Button&>(inLabel).GetInactiveTextColour()); };
    const auto toggled = [](UI::SmartComponent& inLabel)
    { return std::string(dynamic_cast<Button&>(inLabel).GetToggleState() ? "on" : "off"); };
    const auto visible = [](UI::SmartComponent& inLabel) { return std::string(inLabel.isVisible() ? "shown" : "hidden"); };
    const std::string lit = hex(yellow);
    // The second row names no label method: on a button label the tip then shows in the inactive
    // text colour.
    const Case cases[] = {
        // An empty off state: the label's own, as it was before.
        {"text colour", "text-colour", UI::Box("Cutoff Text"), false, textColour, "", lit},
        {"button text colour", "", UI::Box("Cutoff Text", "", "button"), false, inactiveText, "", lit},
        {"toggle", "toggle", UI::Box("Cutoff Text", "", "button"), false, toggled, "off", "on"},
        {"open-close", "open-close", UI::Box("Cutoff Text"), false, visible, "hidden", "shown"},
        // No region: tips on light nothing.
        {"no region", "text-colour", UI::Box("Cutoff Text"), true, textColour, "", ""},
    };
    for (const Case& c : cases)
    {
        HighlightLabelRig rig(c.mMethod, c.mLabel, c.mNoRegion);
        ASSERT_NE(rig.mContainer, nullptr) << c.mWhat;
        UI::SmartComponent* label = rig.mContainer->GetLabel();
        ASSERT_NE(label, nullptr) << c.mWhat;
        UI::SmartComponent* wrapped = rig.mContainer->GetWrapped();
        // Border and label state are read before the tips go on; taken later, they could not show
        // that switching off restores the originals.
        const juce::Colour offBorder = wrapped->GetBorder().GetColour();
        const std::string off = c.mOff.empty() ? c.mState(*label) : c.mOff;
        EXPECT_EQ(c.mState(*label), off) << c.mWhat;
        // Guards the colour rows: a label that was yellow from the start would pass the lit check
        // without any change.
        EXPECT_NE(off, lit) << c.mWhat;
        rig.Set(1, 1.0f);
        EXPECT_EQ(c.mState(*label), c.mLit.empty() ? off : c.mLit) << c.mWhat;
        // Without a region the border keeps its colour as well, although the tips are on.
        EXPECT_EQ(wrapped->GetBorder().GetColour(), c.mNoRegion ? offBorder : yellow) << c.mWhat;
        rig.Set(1, 0.0f);
        EXPECT_EQ(c.mState(*label), off) << c.mWhat;
        EXPECT_EQ(wrapped->GetBorder().GetColour(), offBorder) << c.mWhat;
    }
}

TEST(HighlightBuildTest, HoveringTheTipsButtonDarkensTheBackgroundOfARegion)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    struct Case
    {
        bool mNoRegion;
        float mHover;
        juce::uint32 mBackground;
        int mCorners;
    };
    // The 0.3 row shows that hover is not rounded to on or off: anything above 0 darkens. The last
    // row hovers fully but has no region, so background and corners stay as at rest.
    const Case cases[] = {
        {false, 1.0f, HighlightContainer::kHighlightedBackground, 0},
        {false, 0.3f, HighlightContainer::kHighlightedBackground, 0}, // any hover above 0
        {false, 0.0f, 0x00000000u, 15},
        {true, 1.0f, 0x00000000u, 15},
    };
    for (const Case& c : cases)
    {
        HighlightLabelRig rig("", UI::Box("Cutoff Text"), c.mNoRegion);
        ASSERT_NE(rig.mContainer, nullptr);
        // Only the hover parameter is set. The tips themselves stay off, so the darkening does not
        // depend on them.
        rig.Set(3, c.mHover);
        EXPECT_EQ(rig.mContainer->GetBackground().GetColour(), juce::Colour(c.mBackground)) << c.mHover;
        EXPECT_EQ(rig.mContainer->GetRoundedCorners(), c.mCorners) << c.mHover;
    }
}

TEST(HighlightBuildTest, DescendantsTellTheContainerItIsHovered)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    HighlightLabelRig rig("", UI::Box("Cutoff Text"));
    ASSERT_NE(rig.mContainer, nullptr);
    UI::SmartComponent* wrapped = rig.mContainer->GetWrapped();
    ::Talvesk::Test::MouseSynth mouse(*wrapped);
    mouse.Enter({2.0f, 2.0f});
    EXPECT_TRUE(rig.mContainer->IsContainerHovered());
    // The desktop listener comes and goes with the hover, so each check of one is paired with a
    // check of the other.
    EXPECT_TRUE(rig.mContainer->IsDesktopListener());
    // The wrapped control sits at the container's origin; the container is 120 x 80: leaving the
    // control inside the container's bounds inset by one pixel keeps it hovered, its last column
    // does not.
    mouse.Exit({60.0f, 40.0f});
    EXPECT_TRUE(rig.mContainer->IsContainerHovered());
    // Inset by one pixel, the 120-wide container covers x from 1 to 118, so 60 is inside and 119
    // is just out.
    mouse.Exit({119.0f, 40.0f});
    EXPECT_FALSE(rig.mContainer->IsContainerHovered());
    EXPECT_FALSE(rig.mContainer->IsDesktopListener());
    // Hovers again, because the exit above ended the hover and the parameter change needs one to
    // clear.
    mouse.Enter({2.0f, 2.0f});
    // A change of the tips parameters clears the hover.
    rig.Set(2, 1.0f);
    EXPECT_FALSE(rig.mContainer->IsContainerHovered());
    EXPECT_FALSE(rig.mContainer->IsDesktopListener());
}

} // namespace
} // namespace Talvesk::JuceTalveskLib
