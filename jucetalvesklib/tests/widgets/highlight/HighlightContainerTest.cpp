// Highlight containers and their overlay: default names, the edit button's bounds, region
// states, hover-only, the "HasHighlight" signal, the overlay's cut-outs, the lookup errors, and
// leaving the overlay's list and the desktop's listeners on destruction.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightContainer.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightOverlay.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithHighlightedRegion.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
// The ids are handed to the container in this order and their place decides their role: the region
// is the fourth, at index 3, which the knob test reads back with GetParamIdFromIdx.
constexpr int32_t kOn = 1;
constexpr int32_t kEdit = 2;
constexpr int32_t kHover = 3;
constexpr int32_t kRegion = 4;

// Packs start and end as two raw 4-byte floats, start first, the 8-byte form the region parameter
// holds. -1 marks an end that is not set, so Region(-1, -1) stands for no region.
std::vector<uint8_t> Region(float inStart, float inEnd)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &inStart, 4);
    std::memcpy(bytes.data() + 4, &inEnd, 4);
    return bytes;
}

class HighlightContainerTest : public ::testing::Test
{
protected:
    // Gives the container all four ids and clears the region, so a test starts from "no region".
    // Param() takes the first controller made for an id: with another container still alive, the
    // region cleared here is that older one's, not the new one's.
    std::unique_ptr<HighlightContainer> Make(const std::string& inName = "Cutoff bg")
    {
        auto container =
            std::make_unique<HighlightContainer>(inName, &mGenerator, std::vector<int32_t>{kOn, kEdit, kHover, kRegion});
        Param(kRegion).mData = Region(-1.0f, -1.0f);
        return container;
    }
    ::Talvesk::Test::FakeParameterController& Param(int32_t inId)
    {
        // The first match wins when two live containers share an id. A missing id throws, as
        // callers use the returned reference at once and there is no null to test for.
        for (auto* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no controller");
    }
    void Set(HighlightContainer& ioContainer, int32_t inId, float inValue)
    {
        // The value goes straight into the fake; the call after it is what hands the change to the
        // container, with the id that changed. Swapped, the container would read the old value.
        Param(inId).mValue = inValue;
        ioContainer.UpdateViewFromModel(inId);
    }
    // JUCE's message manager has to exist while components are made and destroyed. Declared first,
    // it is destroyed after the generator.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
};

TEST_F(HighlightContainerTest, NamesDefaultFromTheContainer)
{
    struct Case
    {
        const char* mName;
        const char* mComp;
        const char* mLabel;
    };
    // "Cutoff bg bg" pins that both suffixes go, not just the last one. A name without " bg" is
    // taken whole, and the label is the shortened name plus " Text".
    const Case cases[] = {{"X bg", "X", "X Text"}, {"Cutoff bg bg", "Cutoff", "Cutoff Text"}, {"Plain", "Plain", "Plain Text"}};
    for (const Case& c : cases)
    {
        const HighlightContainer::Names names = HighlightContainer::DefaultNames(c.mName);
        EXPECT_EQ(names.mComp, c.mComp);
        EXPECT_EQ(names.mLabel, c.mLabel);
    }
}

TEST_F(HighlightContainerTest, TheEditButtonIsPlacedOnlyWithASize)
{
    auto container = Make();
    // -1 leaves a value to the container. The given x of 10 is kept, while y, width and height
    // come out as 6, 24 and 34 once the container is 100 x 80; before that the bounds stay empty.
    container->SetEditButtonBounds(10, -1, -1, -1);
    EXPECT_EQ(container->GetEditButton().getBounds(), juce::Rectangle<int>());
    container->setBounds(0, 0, 100, 80);
    EXPECT_EQ(container->GetEditButton().getBounds(), juce::Rectangle<int>(10, 6, 24, 34));
    EXPECT_EQ(container->GetEditButton().getName(), "Cutoff bg Edit");
}

TEST_F(HighlightContainerTest, RegionsAndHoverDecideWhatLights)
{
    struct Case
    {
        float mStart;
        float mEnd;
        bool mRegion;
    };
    // One end that is not -1 is enough for a region: (0.2, -1) and (-1, 0.7) both count. A start
    // of 0 is a real position, not "unset".
    const Case regions[] = {{-1.0f, -1.0f, false}, {0.2f, -1.0f, true}, {-1.0f, 0.7f, true}, {0.0f, 1.0f, true}};
    for (const Case& c : regions)
    {
        auto container = Make();
        Param(kRegion).mData = Region(c.mStart, c.mEnd);
        EXPECT_EQ(container->HasRegion(), c.mRegion) << c.mStart << ", " << c.mEnd;
    }
    {
        auto container = Make();
        // Three bytes cannot hold two floats, so data of the wrong length has to count as no
        // region instead of being read as one.
        Param(kRegion).mData = {1, 2, 3};
        EXPECT_FALSE(container->HasRegion());
    }

    // Hover-only with edit off: tips on alone do not light it; the hovered tips button does.
    auto hoverOnly = Make();
    hoverOnly->SetHoverOnly(true);
    Set(*hoverOnly, kOn, 1.0f);
    EXPECT_FALSE(hoverOnly->IsHighlightActive());
    Set(*hoverOnly, kHover, 1.0f);
    EXPECT_TRUE(hoverOnly->IsHighlightActive());
    // Dropped before the next container is made, so the same ids are not held by two live
    // containers when Param() looks them up.
    hoverOnly.reset();
    auto plain = Make();
    Set(*plain, kOn, 1.0f);
    EXPECT_TRUE(plain->IsHighlightActive());
}

TEST_F(HighlightContainerTest, HasHighlightIsSignalledOnChangeAndTheEditButtonFollowsEditMode)
{
    auto container = Make();
    container->setBounds(0, 0, 100, 80);
    ::Talvesk::Test::SignalProbe probe;
    // The watch is set before the first update, otherwise the first HasHighlight could be missed.
    ASSERT_TRUE(probe.Watch<void(int)>(*container, "HasHighlight"));
    Set(*container, kOn, 1.0f);
    Set(*container, kEdit, 1.0f);
    // Tips and edit mode are both on here, yet the button stays hidden because the region is still
    // (-1, -1). Setting (0.2, 0.4) shows it, already toggled on.
    EXPECT_FALSE(container->GetEditButton().isVisible());
    Param(kRegion).mData = Region(0.2f, 0.4f);
    container->UpdateViewFromModel(kRegion);
    EXPECT_TRUE(container->GetEditButton().isVisible());
    EXPECT_TRUE(container->GetEditButton().GetToggleState());
    // Edit is 1 already, so this update changes nothing and must not signal.
    Set(*container, kEdit, 1.0f);
    Param(kRegion).mData = Region(-1.0f, -1.0f);
    container->UpdateViewFromModel(kRegion);
    // Five updates ran since the watch began, but only two events came: the signal marks a change
    // of state, not each update.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"HasHighlight(1)", "HasHighlight(0)"}));
}

TEST_F(HighlightContainerTest, TheOverlayLeavesShowingRegionsUncoveredAndForgetsDeadContainers)
{
    UI::SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    auto overlay = std::make_unique<HighlightOverlay>(HighlightOverlay::kName);
    overlay->setBounds(0, 0, 400, 300);
    root.addAndMakeVisible(*overlay);
    UI::SShared shared;
    // Containers find the overlay by its name in this map, so it has to be entered before
    // AttachToOverlay is called.
    shared.mComponents[HighlightOverlay::kName] = overlay.get();
    auto lit = Make("Lit");
    auto dark = Make("Dark");
    for (auto* container : {lit.get(), dark.get()})
    {
        container->AttachToOverlay(shared);
        root.addAndMakeVisible(*container);
    }
    lit->setBounds(10, 20, 100, 50);
    dark->setBounds(200, 20, 100, 50);
    // Only the lit one has a region (its region parameter was made first).
    Param(kRegion).mData = Region(0.0f, 1.0f);
    // Param() returns the lit container's region, the first one made, so the loop skips that one
    // and clears the region of the dark container.
    for (auto* made : mGenerator.mMade)
        if (made->mParamId == kRegion && made != &Param(kRegion))
            made->mData = Region(-1.0f, -1.0f);
    // JUCE counts a component as showing only when it and its parents are visible and the topmost
    // one has a window. The tree therefore goes on the desktop before the overlay is asked for its
    // cut-outs.
    root.addToDesktop(0);
    root.setVisible(true);
    // The list starts as the whole 400 x 300 and the overlay takes areas out of it. (50, 40) lies
    // in the lit container, x 10 to 110 and y 20 to 70, and is gone; (250, 40) lies in the dark
    // one and stays.
    juce::RectangleList<int> area(overlay->getLocalBounds());
    overlay->SubtractHighlightedAreas(area);
    EXPECT_FALSE(area.containsPoint({50, 40}));
    EXPECT_TRUE(area.containsPoint({250, 40}));
    EXPECT_TRUE(area.containsPoint({5, 5}));
    ASSERT_EQ(overlay->GetContainers().size(), 2u);
    // A hovered container follows the desktop's mouse; destroyed, it leaves both lists.
    dark->SetHovered(true);
    EXPECT_TRUE(dark->IsDesktopListener());
    dark.reset();
    // The overlay keeps plain pointers, so a container has to take itself off the list when it is
    // destroyed, or the overlay would later follow a dead one.
    EXPECT_EQ(overlay->GetContainers(), (std::vector<HighlightContainer*>{lit.get()}));
    lit->SetHovered(true);
    lit->SetHovered(false);
    EXPECT_FALSE(lit->IsDesktopListener());
    lit.reset();
    EXPECT_TRUE(overlay->GetContainers().empty());
    root.removeFromDesktop();
}

// A knob that can start a region of its own on parameter 9.
class HighlightTestKnob : public UI::SmartComponent, public Highlightable
{
public:
    using UI::SmartComponent::SmartComponent;
    int32_t GetHighlightParamId() const override { return 9; }
    void AddDefaultHighlight() override { ++mStarted; }
    void RemoveHighlight() override {}
    // Counts the calls, so the test can tell that the edit button went to the knob and did not
    // write a region itself.
    int mStarted = 0;
};

TEST_F(HighlightContainerTest, TheEditButtonStartsOrClearsTheRegion)
{
    // Without a knob: the whole range (0, 1), then none; both told to the parameter's listeners.
    auto container = Make();
    container->setBounds(0, 0, 100, 80);
    ::Talvesk::Test::MouseSynth mouse(container->GetEditButton());
    // The button works as a toggle: the first click switches it on and writes (0, 1), the second
    // switches it off and writes (-1, -1).
    mouse.Click({5.0f, 5.0f});
    ASSERT_TRUE(container->GetEditButton().GetToggleState());
    EXPECT_EQ(Param(kRegion).mData, Region(0.0f, 1.0f));
    EXPECT_EQ(Param(kRegion).mLog.back(), "data notify");
    mouse.Click({5.0f, 5.0f});
    EXPECT_EQ(Param(kRegion).mData, Region(-1.0f, -1.0f));
    // The slot clears it too.
    Param(kRegion).mData = Region(0.3f, 0.5f);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(container->GetSlot("RemoveHighlight", entry));
    // The slot is stored in a boost::any, so the cast must name its exact function type; any other
    // type throws bad_any_cast.
    boost::any_cast<UI::SlotFunction<void()>>(entry.mValue)();
    EXPECT_EQ(Param(kRegion).mData, Region(-1.0f, -1.0f));

    // A knob: the region follows the knob's parameter, and the knob starts its own region.
    auto withKnob = Make("Knob bg");
    // "Knob" is what DefaultNames makes of "Knob bg", which is how the container picks the
    // component it wraps. It has to be a child before UpdateAfterChildrenLoading runs.
    auto* knob = new HighlightTestKnob("Knob");
    withKnob->addAndMakeVisible(knob);
    withKnob->AddChild(knob);
    withKnob->setBounds(0, 0, 100, 80);
    withKnob->UpdateAfterChildrenLoading();
    // Index 3 is the region's place: id 4 given at construction has been replaced by the knob's 9.
    EXPECT_EQ(withKnob->GetParamIdFromIdx(size_t{3}), 9);
    EXPECT_EQ(withKnob->GetWrapped(), knob);
    ::Talvesk::Test::MouseSynth knobMouse(withKnob->GetEditButton());
    knobMouse.Click({5.0f, 5.0f});
    EXPECT_EQ(knob->mStarted, 1);
}

TEST_F(HighlightContainerTest, OverlayLookupAndParameterErrorsNameTheProblem)
{
    const auto error = [](const std::function<void()>& inCall)
    {
        try
        {
            inCall();
        }
        catch (const CException& e)
        {
            const std::string text = e.what();
            // Cuts the message at its last "(jucetalvesklib", so the expected texts do not depend
            // on what follows. Without that mark rfind gives npos and the whole text is returned.
            return text.substr(0, text.rfind("(jucetalvesklib"));
        }
        return std::string("no error");
    };
    auto container = Make();
    UI::SShared none;
    EXPECT_EQ(error([&] { container->AttachToOverlay(none); }),
              "highlightcontainer: can't find component \"Highlight Overlay\"");
    UI::SShared wrong;
    UI::SmartComponent plain("Highlight Overlay");
    wrong.mComponents["Highlight Overlay"] = &plain;
    EXPECT_EQ(error([&] { container->AttachToOverlay(wrong); }),
              "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type.");
    // A second overlay name is accepted as well: with only "SD Tips Overlay" in the map, the
    // container attaches to that one.
    UI::SShared tips;
    HighlightOverlay overlay("SD Tips Overlay");
    tips.mComponents["SD Tips Overlay"] = &overlay;
    EXPECT_EQ(error([&] { container->AttachToOverlay(tips); }), "no error");
    EXPECT_EQ(container->GetOverlay(), &overlay);
    // Three ids where four are needed: the constructor itself throws, and the message starts with
    // the container's own name.
    EXPECT_EQ(error([&] { HighlightContainer("Few", &mGenerator, {kOn, kEdit, kHover}); }),
              "Few: Missing required parameter .");
}
TEST_F(HighlightContainerTest, TheOverlayIsBuiltUnderItsNameWithItsIndicators)
{
    RegisterWidgets();
    UI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                              "<smartcomponent title='Led A' x='0' y='0' w='10' h='10'/>"
                              "<highlight_overlay title='Highlight Overlay' x='0' y='0' w='400' h='300' "
                              "leds='Led A'/></components></rootnode>"))
        << rig.mBuilder->GetLastError();
    auto* overlay = dynamic_cast<HighlightOverlay*>(rig.Find("Highlight Overlay"));
    ASSERT_NE(overlay, nullptr);
    juce::RectangleList<int> area(overlay->getLocalBounds());
    rig.mRoot.addToDesktop(0);
    rig.mRoot.setVisible(true);
    overlay->SubtractHighlightedAreas(area);
    // (5, 5) lies in the 10 x 10 "Led A", so a component named in leds is cut out without any
    // region. (50, 50) lies outside it and stays covered.
    EXPECT_FALSE(area.containsPoint({5, 5}));
    EXPECT_TRUE(area.containsPoint({50, 50}));
    rig.mRoot.removeFromDesktop();

    // Containers look the overlay up by name, so another title is refused while building instead
    // of failing later at the lookup.
    UI::UIBuilderRig misnamed;
    EXPECT_FALSE(misnamed.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                                    "<highlight_overlay title='Tips' x='0' y='0' w='10' h='10'/>"
                                    "</components></rootnode>"));
    EXPECT_NE(misnamed.mBuilder->GetLastError().find("highlight_overlay: must be named Highlight Overlay"),
              std::string::npos)
        << misnamed.mBuilder->GetLastError();
    UI::UIBuilderRig missingLed;
    EXPECT_FALSE(missingLed.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                                      "<highlight_overlay title='Highlight Overlay' x='0' y='0' w='10' h='10' "
                                      "leds='Nowhere'/></components></rootnode>"));
    EXPECT_NE(missingLed.mBuilder->GetLastError().find("Mandatory component Nowhere not found."), std::string::npos)
        << missingLed.mBuilder->GetLastError();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
