// The preset drop target built by the UI builder's factory from its element: which drags it
// takes, the drag colour painted over its children while hovered, the drop's "SlotToLoad", the
// drag-start flash sampled at three ticks, disabling, and its "slot" attribute.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/DropPresetComponent.h"
#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DropTargetTest
{
namespace
{
namespace T = ::Talvesk::Test;
namespace UI = DeclarativeUI;

// Drives a drop target built from XML by calling its drag callbacks directly, with no mouse drag
// going on. Source poses as the dragged component, and its path and count, which the tests change
// in place, decide what the target takes and reports. The fixture's Build makes the target inside
// mParent and a new probe that records its signals as text, compared in order. Build has to come
// before mProbe is used, and a second Build replaces the probe, so the events then belong to the
// newest target. Colours are read from snapshots or from the current colour, and time passes
// through direct timerCallback calls.
struct Source : juce::Component, IPresetDragSource
{
    std::string GetDraggedPresetPath() const override { return mPath; }
    DraggedPresetList GetDraggedPresets() const override { return {}; }
    int32_t GetDraggedPresetCount() const override { return mCount; }
    std::string mPath = "/presets/Pad";
    int32_t mCount = 1;
};

class DropPresetComponentTest : public ::testing::Test
{
protected:
    DropPresetComponentTest()
    {
        // Has to run before the first Build, as the XML elements are turned into widgets by the
        // factories registered here.
        RegisterWidgets();
        mParent.setBounds(0, 0, 200, 100);
    }
    DropPresetComponent& Build(const std::string& inAttributes)
    {
        // The snippets are kept for the fixture's whole life, and through pointers, so that a
        // second Build can grow the vector without moving the XML of the first.
        mSnippets.push_back(std::make_unique<T::XmlSnippet>(
            "<droppresetcomponent title='Drop' x='10' y='10' w='100' h='50' bg-color='FF0000FF' " +
            inAttributes + "><smartcomponent title='Drop Child' x='0' y='0' w='50' h='50' "
                           "bg-color='FF00FF00'/></droppresetcomponent>"));
        UI::SmartComponent& built = T::BuildChild(mParent, mSnippets.back()->Root(), mShared);
        // A cast to a reference throws when the factory made another type, so the test stops here
        // instead of going on with a wrong widget.
        auto& drop = dynamic_cast<DropPresetComponent&>(built);
        // Its child, as the builder adds children before it tells the component.
        auto child = std::make_unique<UI::SmartComponent>("Drop Child");
        child->setBounds(0, 0, 50, 50);
        child->GetCurrentDrawable().SetBackgroundColour(juce::Colour(0xFF00FF00u));
        drop.addAndMakeVisible(child.get());
        // Until here the unique_ptr owns the child and addAndMakeVisible merely links it; release
        // gives it up as it is handed to AddChild.
        drop.AddChild(child.release());
        drop.UpdateAfterChildrenLoading();
        // Created after the target is complete, so signals sent while building are not among the
        // recorded events.
        mProbe = std::make_unique<T::SignalProbe>();
        mProbe->Watch<void(const std::string&, int)>(drop, "SlotToLoad");
        mProbe->Watch<void()>(drop, "DragEnter");
        mProbe->Watch<void()>(drop, "DragExit");
        mProbe->Watch<void(int)>(drop, "DragIsOver");
        mProbe->Watch<void(int)>(drop, "DragEnteredOnDragOnly");
        return drop;
    }
    juce::DragAndDropTarget::SourceDetails Details(juce::Component& inSource, juce::Point<int> inAt = {5, 5})
    {
        return {juce::var("DRAG"), &inSource, inAt};
    }
    juce::Image Picture(DropPresetComponent& inDrop, const char* inName)
    {
        // At scale 1 over the local bounds, a pixel has the target's own coordinates: (20, 20)
        // lies in the 50 by 50 child, (80, 20) on the bare ground to its right.
        const juce::Image image = inDrop.createComponentSnapshot(inDrop.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(T::WritePicture(image, inName));
        return image;
    }

    // Declared first, so JUCE is up before the components are made and goes down after them;
    // mProbe, declared last, is gone before the target it watches.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UI::SShared mShared;
    UI::SmartComponent mParent{"Parent"};
    std::vector<std::unique_ptr<T::XmlSnippet>> mSnippets;
    std::unique_ptr<T::SignalProbe> mProbe;
};

TEST_F(DropPresetComponentTest, OnlyOnePresetIsTakenExceptByADragOnlyTarget)
{
    Source one, two;
    two.mCount = 2;
    juce::Component stranger;
    DropPresetComponent& normal = Build("slot='2'");
    EXPECT_EQ(normal.GetSlot(), 2);
    EXPECT_TRUE(normal.isInterestedInDragSource(Details(one)));
    EXPECT_FALSE(normal.isInterestedInDragSource(Details(two)));
    EXPECT_FALSE(normal.isInterestedInDragSource(Details(stranger)));
    // Called although the target has just refused this source, so itemDragEnter must make the
    // check again by itself.
    normal.itemDragEnter(Details(two));
    EXPECT_TRUE(mProbe->Events().empty()) << "two presets: no hover";

    DropPresetComponent& dragOnly = Build("drag_only='0'");
    EXPECT_TRUE(dragOnly.IsDragOnly()) << "present whatever its value";
    EXPECT_EQ(dragOnly.GetSlot(), 0) << "no slot attribute";
    EXPECT_TRUE(dragOnly.isInterestedInDragSource(Details(two)));
    dragOnly.itemDragEnter(Details(two));
    EXPECT_EQ(mProbe->Events(), (std::vector<std::string>{"DragEnter", "DragIsOver(1)", "DragEnteredOnDragOnly(1)"}));
    // Three events were recorded on entering; a count still at 3 shows that the drop added neither
    // a load nor a hover signal.
    dragOnly.itemDropped(Details(two));
    EXPECT_EQ(mProbe->Events().size(), 3u) << "a drag-only target takes no drop";
}

TEST_F(DropPresetComponentTest, AHoveredTargetPaintsTheDragColourOverItsChildrenAndADropNamesThePreset)
{
    Source one;
    // Alpha 0x80 is about one half, so red over the opaque green child gives near 128 of each; the
    // limits of 100 below leave room for rounding.
    DropPresetComponent& drop = Build("slot='1' fg_drag_color='80FF0000'");
    EXPECT_EQ(drop.GetRestColour().getARGB(), 0xFF0000FFu);
    const juce::Image rest = Picture(drop, "DropPresetAtRest.png");
    EXPECT_EQ(rest.getPixelAt(20, 20).getARGB(), 0xFF00FF00u) << "the child";

    drop.itemDragEnter(Details(one));
    EXPECT_EQ(mProbe->Events(), (std::vector<std::string>{"DragEnter", "DragIsOver(1)"}));
    const juce::Image hovered = Picture(drop, "DropPresetHovered.png");
    const juce::Colour over = hovered.getPixelAt(20, 20);
    EXPECT_GT(over.getRed(), 100) << "half red over the green child";
    EXPECT_GT(over.getGreen(), 100);
    EXPECT_GT(hovered.getPixelAt(80, 20).getRed(), 100) << "and over the blue ground";

    mProbe->Clear();
    drop.itemDragExit(Details(one));
    EXPECT_EQ(mProbe->Events(), (std::vector<std::string>{"DragExit", "DragIsOver(0)"}));
    EXPECT_EQ(drop.GetCurrentColour().getARGB(), 0xFF0000FFu);

    mProbe->Clear();
    // The event text carries the path and then the slot from the attribute. The count stays 1 for
    // the second drop, so the emptied path alone is what stops it.
    drop.itemDropped(Details(one));
    EXPECT_EQ(mProbe->Events(), std::vector<std::string>{"SlotToLoad(/presets/Pad,1)"});
    one.mPath.clear();
    mProbe->Clear();
    drop.itemDropped(Details(one));
    EXPECT_TRUE(mProbe->Events().empty()) << "no path, no load";
}

TEST_F(DropPresetComponentTest, TheDragStartFlashFadesOutInTenSteps)
{
    DropPresetComponent& drop = Build("fg_drag_color='FFFF0000'");
    drop.StartDraggingPreset();
    EXPECT_TRUE(drop.IsFlashing());
    // Three ticks: full, 0.9 and 0.8 of the drag colour's alpha.
    const juce::uint8 expected[] = {255, 230, 204};
    for (juce::uint8 alpha : expected)
    {
        // The alpha is 255 times the step: 255, then 229.5 rounded to 230, then 204.
        drop.timerCallback();
        EXPECT_EQ(drop.GetCurrentColour().getAlpha(), alpha);
        // Forcing the alpha to 255 leaves just red, green and blue to compare, which must not
        // change while the flash fades.
        EXPECT_EQ(drop.GetCurrentColour().withAlpha(static_cast<juce::uint8>(255)).getARGB(), 0xFFFF0000u);
    }
    const juce::Image picture = Picture(drop, "DropPresetFlash.png");
    EXPECT_GT(picture.getPixelAt(80, 20).getRed(), 180) << "mostly red at 0.8";
    // The first three ticks reached 0.8, so eight more bring 0.7 down to 0.0. The flash still
    // counts as running then, and the twelfth tick ends it.
    for (int tick = 0; tick < 8; ++tick)
        drop.timerCallback();
    EXPECT_EQ(drop.GetCurrentColour().getAlpha(), 0) << "transparent at the last step";
    drop.timerCallback();
    EXPECT_FALSE(drop.IsFlashing()) << "the count below zero ends the flash";

    // Disabled, nothing flashes or hovers; enabled again by 0.
    Source one;
    drop.DisableDropPreset(3);
    drop.StartDraggingPreset();
    EXPECT_FALSE(drop.IsFlashing());
    drop.itemDragEnter(Details(one));
    // The probe has not been cleared since Build, so this shows as well that the whole flash sent
    // none of the watched signals.
    EXPECT_TRUE(mProbe->Events().empty());
    drop.DisableDropPreset(0);
    drop.itemDragEnter(Details(one));
    EXPECT_FALSE(mProbe->Events().empty());
}

TEST_F(DropPresetComponentTest, ASlotThatIsNoNumberStopsTheBuildWithItsName)
{
    // "2x" starts with a digit, so it shows that the whole text has to be a number and not just
    // its beginning.
    for (const char* slot : {"abc", "2x"})
    {
        try
        {
            Build(std::string("slot='") + slot + "'");
            // ADD_FAILURE does not leave the test, so the second text is still tried when the
            // first one builds.
            ADD_FAILURE() << slot << " built";
        }
        catch (const CException& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(std::string("slot \"") + slot + "\" is not a number"),
                      std::string::npos)
                << inError.what();
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DropTargetTest
