#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
constexpr uint32_t kAssigned = 0x802ECC40u;
constexpr uint32_t kUnassigned = 0x80FF851Bu;

TEST(MidiAssignableTest, OverlayColourFollowsTheLearnState)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        bool mShown;
        bool mEnabled;
        bool mReacts;
        bool mAssigned;
        uint32_t mColour;
    };
    const Case cases[] = {
        {false, true, false, false, 0u},
        {false, true, false, true, 0u},
        {true, true, false, false, kUnassigned},
        {true, true, false, true, kAssigned},
        // Disabled: only a widget that still reacts to the mouse shows the overlay.
        {true, false, false, true, 0u},
        {true, false, true, true, kAssigned},
        {true, false, true, false, kUnassigned},
    };
    for (const Case& c : cases)
    {
        SmartComponent widget("w");
        widget.setEnabled(c.mEnabled);
        widget.SetReactToMouseWhenDisabled(c.mReacts);
        MidiAssignable assignable;
        assignable.Init(nullptr, &widget);
        if (c.mAssigned)
            assignable.SetAssignment(1, 7);
        assignable.SetLearnDisplay({c.mShown, false, false});
        EXPECT_EQ(assignable.GetMidiLearnOverlayColour(), c.mColour)
            << c.mShown << c.mEnabled << c.mReacts << c.mAssigned;
        // Assigning exactly while the overlay shows.
        EXPECT_EQ(assignable.IsAssigning(), c.mColour != 0u)
            << c.mShown << c.mEnabled << c.mReacts << c.mAssigned;
    }
    // A hook without a widget shows nothing.
    MidiAssignable lone;
    lone.SetLearnDisplay({true, true, true});
    EXPECT_EQ(lone.GetMidiLearnOverlayColour(), 0u);
    EXPECT_FALSE(lone.IsAssigning());
}

TEST(MidiAssignableTest, PaintedOverlayFrameAndColour)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        MidiLearnDisplay mDisplay;
        bool mVisible;
        bool mPainted;
        bool mFrame;
    };
    const Case cases[] = {
        {{false, true, true}, true, false, false},
        {{true, false, false}, true, true, false},
        {{true, true, false}, true, true, true},
        {{true, false, true}, true, true, true},
        // Hidden: nothing, though the hook still takes the presses.
        {{true, true, true}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SmartComponent widget("w");
        widget.setSize(20, 10);
        widget.setVisible(c.mVisible);
        MidiAssignable assignable;
        assignable.Init(nullptr, &widget);
        assignable.SetLearnDisplay(c.mDisplay);
        juce::Image image(juce::Image::ARGB, 20, 10, true);
        juce::Graphics g(image);
        g.setColour(juce::Colours::red);
        EXPECT_EQ(assignable.PaintMidiLearnOverlay(g), c.mPainted) << c.mDisplay.mShown;
        EXPECT_EQ(assignable.IsAssigning(), c.mDisplay.mShown);
        // The colour left set is the overlay's, for the caller's own shape.
        g.fillRect(5, 4, 1, 1);
        // Stored premultiplied: a channel may come back a little off.
        const juce::Colour filled = image.getPixelAt(5, 4);
        const juce::Colour expected(c.mPainted ? kUnassigned : 0xFFFF0000u);
        EXPECT_EQ(filled.getAlpha(), expected.getAlpha()) << c.mDisplay.mSelected;
        EXPECT_NEAR(filled.getRed(), expected.getRed(), 3) << c.mDisplay.mSelected;
        EXPECT_NEAR(filled.getGreen(), expected.getGreen(), 3) << c.mDisplay.mSelected;
        EXPECT_NEAR(filled.getBlue(), expected.getBlue(), 3) << c.mDisplay.mSelected;
        // The frame: 2 pixels of black inside the bounds.
        for (const juce::Point<int> at : {juce::Point<int>(0, 0), juce::Point<int>(1, 5),
                                          juce::Point<int>(19, 9), juce::Point<int>(10, 8)})
            EXPECT_EQ(image.getPixelAt(at.x, at.y).getARGB(), c.mFrame ? 0xFF000000u : 0u)
                << at.toString() << " " << c.mDisplay.mSelected << c.mDisplay.mHovered;
        EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
