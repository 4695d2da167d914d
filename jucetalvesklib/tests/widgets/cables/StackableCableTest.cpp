// The stackable jacks: the stack operations with their guards, the ring (nothing unless shown,
// thicker and lighter when highlighted) in pixels, and the description's attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/cables/StackableCable.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
class StackableCableTest : public ::testing::Test
{
protected:
    // JUCE must be running before a component is made and until the last one is gone; as a fixture
    // member it outlives the locals of each test body.
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(StackableCableTest, StacksCountTheirCablesUpToTheirMaximum)
{
    StackableCableOutput output("Out", "A", juce::Colour(0xFF00FF00u), 3);
    std::vector<int> positions;
    // Positions count from 0 and a refused connect returns -1, leaving the count at 3.
    for (int i = 0; i < 4; ++i)
        positions.push_back(output.ConnectCable());
    // The fourth finds the stack full.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(output.GetCableCount(), 3);
    EXPECT_FALSE(output.CanAcceptCable());
    // A disconnect names no position: the count just drops from 3 to 2, so the next connect takes
    // position 2 again.
    output.DisconnectCable();
    EXPECT_TRUE(output.CanAcceptCable());
    EXPECT_EQ(output.ConnectCable(), 2);
    // Five disconnects meet three cables. The two extra ones must leave the count at 0, otherwise
    // the connect below would not return 0.
    for (int i = 0; i < 5; ++i)
        output.DisconnectCable();
    // Never below empty.
    EXPECT_EQ(output.GetCableCount(), 0);
    EXPECT_EQ(output.ConnectCable(), 0);

    // An input takes one cable, so its second connect returns -1 and its second disconnect changes
    // nothing.
    StackableCableInput input("In", 1, -1, -1);
    EXPECT_TRUE(input.CanAcceptCable());
    EXPECT_EQ(input.ConnectCable(), 0);
    EXPECT_EQ(input.GetCableCount(), 1);
    EXPECT_EQ(input.ConnectCable(), -1);
    input.DisconnectCable();
    input.DisconnectCable();
    EXPECT_EQ(input.GetCableCount(), 0);

    // With a maximum of 0 the stack is full while empty, so even the first connect is refused.
    StackableCableOutput none("Out", "A", juce::Colour(), 0);
    EXPECT_FALSE(none.CanAcceptCable());
    EXPECT_EQ(none.ConnectCable(), -1);
}

TEST_F(StackableCableTest, TheRingShowsOnlyWhenShownAndLightensWhenHighlighted)
{
    StackableCableOutput output("Out", "A", juce::Colour(), 1);
    output.setBounds(0, 0, 60, 60);
    // The cable colour passed above is transparent, so the blue read back below can come from the
    // highlight colour alone.
    output.SetHighlightColour(juce::Colour(0xFF0000FFu));
    const auto snapshot = [&] { return output.createComponentSnapshot(output.getLocalBounds(), false); };
    // Radius 20 about (30, 30), 4.8 thick (7.2 highlighted).
    output.SetRing(false, true);
    juce::Image image = snapshot();
    // Highlighted but not shown: the first flag wins and the pixel on the ring stays transparent.
    EXPECT_EQ(image.getPixelAt(50, 30).getAlpha(), 0);
    output.SetRing(true, false);
    image = snapshot();
    EXPECT_EQ(image.getPixelAt(50, 30).getARGB(), 0xFF0000FFu);
    // The ring is a stroke and no filled disc, so its centre stays clear.
    EXPECT_EQ(image.getPixelAt(30, 30).getAlpha(), 0);
    // The normal stroke ends at 30 + 20 + 2.4 = 52.4, short of pixel 53. Highlighted it ends at 30
    // + 20 + 3.6 = 53.6 and covers about 60 % of that pixel, hence the alpha above 100 further
    // down.
    EXPECT_EQ(image.getPixelAt(53, 30).getAlpha(), 0);
    output.SetRing(true, true);
    image = snapshot();
    // Two fifths of the way from blue to white, about (102, 102, 255).
    const juce::Colour lighter = juce::Colour(0xFF0000FFu).interpolatedWith(juce::Colours::white, 0.4f);
    EXPECT_EQ(image.getPixelAt(50, 30).getARGB(), lighter.getARGB());
    EXPECT_GT(image.getPixelAt(53, 30).getAlpha(), 100);
}

TEST_F(StackableCableTest, TheDescriptionGivesStackAndColours)
{
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    // The key 1 is the parameter's id: the description says Route and the input must answer with
    // 1.
    rig.mGenerator.mParams[1] = {"Route", {"Off", "A"}, 0, 0.0f};
    // The stack maximum is given as a sum to show that the attribute is evaluated, giving 3. The
    // input and the plain output leave their optional attributes out to show the defaults.
    ASSERT_TRUE(rig.BuildText("<rootnode syntax_version='2'><components x='0' y='0' w='400' h='300'>"
                              "<stackable-cableinput title='In' x='0' y='0' w='20' h='20' param='Route'/>"
                              "<stackable-cableoutput title='Out' x='40' y='0' w='20' h='20' out-target='A' "
                              "stack-max='1+2' highlight-color='#FF123456'/>"
                              "<cableoutput title='Plain' x='80' y='0' w='20' h='20' out-target='A'/>"
                              "</components></rootnode>"))
        << rig.mBuilder->GetLastError();
    auto* input = dynamic_cast<StackableCableInput*>(rig.Find("In"));
    auto* output = dynamic_cast<StackableCableOutput*>(rig.Find("Out"));
    auto* plain = dynamic_cast<CableOutput*>(rig.Find("Plain"));
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(input->GetParamId(), 1);
    EXPECT_EQ(input->GetNoneIndex(), -1);
    EXPECT_EQ(input->GetBypassIndex(), -1);
    // Without a highlight colour attribute the ring is pure red at alpha 0.6.
    EXPECT_EQ(input->GetHighlightColour().getARGB(), juce::Colour::fromHSV(0.0f, 1.0f, 1.0f, 0.6f).getARGB());
    EXPECT_EQ(output->GetStackMax(), 3);
    EXPECT_EQ(output->GetHighlightColour().getARGB(), 0xFF123456u);
    EXPECT_EQ(output->GetCableColour().getARGB(), 0u);
    EXPECT_EQ(plain->GetCableColour().getARGB(), 0u);

    for (const char* element : {"cableoutput", "stackable-cableoutput"})
    {
        // A fresh rig per element keeps the error text from being that of the element before.
        DeclarativeUI::UIBuilderRig refused;
        EXPECT_FALSE(refused.BuildText(std::string("<rootnode syntax_version='2'><components x='0' y='0' w='400' "
                                                   "h='300'><") +
                                       element + " title='Out' x='0' y='0' w='20' h='20'/></components></rootnode>"));
        EXPECT_NE(refused.mBuilder->GetLastError().find("Attribute (out-target) required not defined"),
                  std::string::npos)
            << element << ": " << refused.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
