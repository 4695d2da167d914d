#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/actions/ComponentFlasher.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::Call;
using ActionTest::ErrorOf;
using DeclarativeUI::SmartComponent;

const juce::Colour kResting(0xFF000000u);

class FlasherTest : public ::testing::Test
{
protected:
    FlasherTest()
    {
        for (auto* component : {&mA, &mB})
        {
            mContext.mShared.mComponents[component->getName().toStdString()] = component;
            SetColour(*component, kResting);
        }
    }
    ComponentFlasher& Build(const std::string& inAttributes,
                            const std::string& inChildren = "<smartcomponent title='a' flash-type='text-color'/>")
    {
        mFlasher = ComponentFlasher::Create(
            mContext.Node("<component-flasher title='f' " + inAttributes + ">" + inChildren + "</component-flasher>"),
            "f", mContext.mShared);
        return *mFlasher;
    }
    static juce::Colour ColourOf(const SmartComponent& inComponent)
    {
        return inComponent.GetAttributes().GetAttribute("text-color").getter(inComponent).AsColour();
    }
    static void SetColour(SmartComponent& ioComponent, juce::Colour inColour)
    {
        ioComponent.GetAttributes().GetAttribute("text-color").setter(ioComponent, DeclarativeUI::AttributeValue(inColour));
    }
    // The red channel of a's colour after each tick while the timer runs (at most inLimit).
    std::vector<int> Ticks(int inLimit = 100)
    {
        std::vector<int> reds;
        while (mFlasher->isTimerRunning() && inLimit-- > 0)
        {
            mFlasher->timerCallback();
            if (mFlasher->isTimerRunning())
                reds.push_back(ColourOf(mA).getRed());
        }
        return reds;
    }
    ActionTest::Context mContext;
    SmartComponent mA{"a"};
    SmartComponent mB{"b"};
    std::unique_ptr<ComponentFlasher> mFlasher;
};

TEST_F(FlasherTest, DefaultsStartAtTheFlashColourAndFadeBackOverTwentyTicks)
{
    ComponentFlasher& f = Build("");
    Call<void()>(f, "FlashComponents");
    EXPECT_EQ(ColourOf(mA), juce::Colour(0xFFFFFFFFu));
    const std::vector<int> reds = Ticks();
    ASSERT_EQ(reds.size(), 20u);
    EXPECT_EQ(reds.back(), 0);
    EXPECT_EQ(reds[9], kResting.interpolatedWith(juce::Colours::white, 10.0f / 20.0f).getRed());
    EXPECT_FALSE(f.isTimerRunning());
    EXPECT_EQ(ColourOf(mA), kResting);
}

TEST_F(FlasherTest, FadeInHoldFadeOutCountTicks)
{
    ComponentFlasher& f = Build("fade-in='100' hold='200' fade-out='100' flash-color='#FFC80000'");
    Call<void(int)>(f, "FlashComponentsInt", 42);
    EXPECT_EQ(ColourOf(mA).getRed(), 0);
    // 2 up, 4 held, 2 down.
    EXPECT_EQ(Ticks(), (std::vector<int>{100, 200, 200, 200, 200, 200, 100, 0}));
}

TEST_F(FlasherTest, AHalfOpaqueColourBlendsHalfWay)
{
    ComponentFlasher& f = Build("hold='50' flash-color='#80C80000'");
    f.StartFlash();
    EXPECT_EQ(ColourOf(mA).getRed(), kResting.interpolatedWith(juce::Colour(0xFFC80000u), 128.0f / 255.0f).getRed());
    EXPECT_LT(ColourOf(mA).getRed(), 101);
}

TEST_F(FlasherTest, AColourChangedElsewhereIsLeftAloneAndFinishRestores)
{
    ComponentFlasher& f = Build("", "<smartcomponent title='a' flash-type='text-color'/>"
                                    "<smartcomponent title='b' flash-type='text-color' flash-color='#FF00FF00'/>");
    f.StartFlash();
    SetColour(mA, juce::Colour(0xFF123456u));
    f.timerCallback();
    EXPECT_EQ(ColourOf(mA), juce::Colour(0xFF123456u));
    EXPECT_FALSE(f.IsFlashing(&mA));
    EXPECT_TRUE(f.IsFlashing(&mB));
    EXPECT_GT(ColourOf(mB).getGreen(), 200);
    Call<void()>(f, "FinishFlash");
    EXPECT_EQ(ColourOf(mB), kResting);
    EXPECT_FALSE(f.isTimerRunning());
}

TEST_F(FlasherTest, ADeletedComponentIsForgotten)
{
    auto doomed = std::make_unique<SmartComponent>("c");
    SetColour(*doomed, kResting);
    mContext.mShared.mComponents["c"] = doomed.get();
    ComponentFlasher& f = Build("", "<smartcomponent title='c' flash-type='text-color'/>"
                                    "<smartcomponent title='a' flash-type='text-color'/>");
    f.StartFlash();
    doomed.reset();
    mContext.mShared.mComponents.erase("c");
    Ticks();
    EXPECT_EQ(ColourOf(mA), kResting);
}

TEST_F(FlasherTest, CreationErrors)
{
    EXPECT_EQ(ErrorOf([&] { Build("", "<smartcomponent flash-type='text-color'/>"); }),
              "Attribute (title) required not defined");
    EXPECT_EQ(ErrorOf([&] { Build("", "<smartcomponent title='a'/>"); }), "Attribute (flash-type) required not defined");
    EXPECT_EQ(ErrorOf([&] { Build("", "<smartcomponent title='z' flash-type='text-color'/>"); }),
              "[ComponentFlasher] Unknown component z");
    EXPECT_EQ(ErrorOf([&] { Build("", "<smartcomponent title='a' flash-type='nothing'/>"); }),
              "[ComponentFlasher] Unknown flash-type in component-flasher f: nothing");
    EXPECT_EQ(ErrorOf([&] { Build("", "<smartcomponent title='a' flash-type='text-w'/>"); }),
              "[ComponentFlasher] Attribute text-w for SmartComponent a is not a color or is read only");
    EXPECT_EQ(ErrorOf([&] { Build("refresh-rate='0'"); }),
              "[ComponentFlasher] f: refresh-rate must be at least 1, not 0");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
