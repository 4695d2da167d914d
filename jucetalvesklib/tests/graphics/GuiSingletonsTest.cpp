#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/graphics/ALookAndFeel.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(ALookAndFeel, IsTheDefaultUntilDeleted)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ALookAndFeel& installed = ALookAndFeel::InstallAsDefault();
    EXPECT_TRUE(ALookAndFeel::Exists());
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &installed);
    {
        // A component created now uses it.
        juce::Component component;
        EXPECT_EQ(&component.getLookAndFeel(), &installed);
    }
    ALookAndFeel::Delete();
    EXPECT_FALSE(ALookAndFeel::Exists());
    // JUCE falls back to its own look and feel, never to the deleted one.
    EXPECT_EQ(dynamic_cast<ALookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    ALookAndFeel::Delete();
    ALookAndFeel::InstallAsDefault();
    EXPECT_TRUE(ALookAndFeel::Exists());
    ALookAndFeel::Delete();
}

} // namespace
} // namespace Talvesk::JuceTalveskLib
