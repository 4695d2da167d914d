/*
 * Checks how XML elements become effect screens: which class each name makes, which names are
 * declined, which errors are thrown and which defaults and attributes the new screen carries. Each
 * test sets up parameters or sample memories in a rig, creates screens from generated XML and
 * reads their getters. An unknown element gives a null pointer, while a known element with bad
 * content throws an exception with a fixed text. Parameters and memories have to be in the rig
 * before the creation, because the screen looks them up while it is being built.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "basictools/exception/CException.h"
#include "orvcommon/src/gui/effects/BitCrusherScreen.h"
#include "orvcommon/src/gui/effects/CompressorScreen.h"
#include "orvcommon/src/gui/effects/CorvelChorusScreen.h"
#include "orvcommon/src/gui/effects/DelayScreen.h"
#include "orvcommon/src/gui/effects/DriveScreen.h"
#include "orvcommon/src/gui/effects/FlangerScreen.h"
#include "orvcommon/src/gui/effects/MultiBandCompScreen.h"
#include "orvcommon/src/gui/effects/MultiDistScreen.h"
#include "orvcommon/src/gui/effects/PitchShiftDelayScreen.h"
#include "orvcommon/src/gui/effects/ReverbScreen.h"
#include "orvcommon/src/gui/effects/StereoPanScreen.h"
#include "orvcommon/src/gui/effects/UnisonScreen.h"
#include "orvcommon/src/gui/effects/WTFrameVisualizer.h"
#include "orvcommon/src/gui/effects/WaveFolderScreen.h"
#include "orvcommon/tests/gui/effects/ScreenTestRig.h"
#include "testsupport/widgets/FakeMultiSampleMemory.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
// Gives each class a plain function, so that a table can hold the type check as a function
// pointer. A null component gives false, and a class derived from T would pass as well.
template <class T> bool Is(const UI::SmartComponent* inComponent)
{
    return dynamic_cast<const T*>(inComponent) != nullptr;
}

TEST(FXScreenFactoryTest, FourteenElementsEachMakeTheirScreen)
{
    ScreenTestRig rig;
    ::Talvesk::Test::FakeMultiSampleMemory memory(3, 1);
    rig.Shared().mSampleMemories.push_back(&memory);
    // The rows follow the order of FXScreenElementNames, which is compared index by index. A new
    // screen needs its row at the same position here. Several rows bind just some of their roles,
    // which shows that those screens can be built without the rest.
    const struct
    {
        const char* mElement;
        std::vector<std::string> mRoles;
        const char* mAttributes;
        bool (*mIs)(const UI::SmartComponent*);
    } cases[] = {
        {"multibandcompscreen", {"low-below-thresh", "mode"}, "", &Is<MultiBandCompScreen>},
        {"stereopanscreen", {"View", "Control"}, "", &Is<StereoPanScreen>},
        {"drivescreen", {"View", "Control"}, "", &Is<DriveScreen>},
        {"multidistscreen", {"View", "Control", "DistoType"}, "", &Is<MultiDistScreen>},
        {"bitcrusherscreen",
         {"BitDepthView", "BitDepthControl", "DownSampleView", "DownSampleControl"},
         "",
         &Is<BitCrusherScreen>},
        {"wavefolderscreen", {"FoldView", "FoldControl", "FoldType"}, "", &Is<WaveFolderScreen>},
        {"compressorscreen",
         {"ThresholdView", "ThresholdControl", "RatioView", "RatioControl", "MakeUp"},
         "",
         &Is<CompressorScreen>},
        {"delayscreen", {"TimeView", "Sync", "Pingpong"}, "", &Is<DelayScreen>},
        {"pitchshiftdelayscreen", {"TimeView", "Offset"}, "", &Is<PitchShiftDelayScreen>},
        {"flangerscreen", {"DelayView", "FeedbackControl"}, "", &Is<FlangerScreen>},
        {"corvelchorusscreen", {"RateHzView", "DepthControl"}, "", &Is<CorvelChorusScreen>},
        {"reverbscreen", {"Size", "DecayView", "DecayControl", "Damping"}, "", &Is<ReverbScreen>},
        {"unison-screen",
         {"VoicesView", "VoicesControl", "DetuneView", "DetuneControl", "BlendView"},
         "",
         &Is<UnisonScreen>},
        {"wt-frame-visualizer", {"wt-pos"}, "memory-index=\"3\"", &Is<WTFrameVisualizer>},
    };
    // Guards the indexing in the loop: with a shorter name list the test stops here.
    ASSERT_EQ(FXScreenElementNames().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ(FXScreenElementNames()[i], c.mElement);
        const std::unique_ptr<UI::SmartComponent> screen =
            rig.Create(ScreenXml(c.mElement, c.mRoles, c.mAttributes));
        ASSERT_NE(screen, nullptr) << c.mElement;
        EXPECT_TRUE(c.mIs(screen.get())) << c.mElement;
        // The same name opens the texts of the unsupported-parameter errors checked further down.
        EXPECT_EQ(screen->getName(), "screen");
    }
}

TEST(FXScreenFactoryTest, OtherElementsAreLeftToOtherFactories)
{
    ScreenTestRig rig;
    // Names must match in full and in case: ReverbScreen is declined although reverbscreen is
    // known, and reverb-screen is a different widget.
    for (const char* element : {"reverb-screen", "param-eq", "lfoscreen", "ReverbScreen", "x"})
        EXPECT_EQ(rig.Create(std::string("<") + element + "/>"), nullptr) << element;
}

// Every creation error of the screens, with its text.
TEST(FXScreenFactoryTest, CreationErrorTexts)
{
    // These texts are compared character by character, with their spelling and double spaces, so
    // an edit of the thrown message has to be made here too.
    const std::string reverb =
        "[ReverbScreen] reverbscreen should declare 4 parameter (no more no less). If there is "
        "no decay modulation feedback, the same paramter can be used for eDecayView and "
        "eDecayCont";
    const std::string unison = "UnisonScreen now needs 5 params : Voice View, VoicesControl, "
                               "DetuneView,  DetuneControl, BlendView (in this order)";
    // The reverb appears with three and with five parameters, as its count must be exactly four;
    // the unison screen is tried with four where it wants five.
    const struct
    {
        std::string mXml;
        std::string mMessage;
    } cases[] = {
        {ScreenXml("reverbscreen", {"Size", "DecayView", "DecayControl"}), reverb},
        {ScreenXml("reverbscreen", {"Size", "DecayView", "DecayControl", "Damping", "Extra"}),
         reverb},
        {ScreenXml("unison-screen", {"VoicesView", "VoicesControl", "DetuneView", "DetuneControl"}),
         unison},
        {ScreenXml("stereopanscreen", {"View", "Spread"}), "screen : unsupported parameter Spread"},
        {ScreenXml("multibandcompscreen", {"low-thresh"}),
         "screen : unsupported parameter low-thresh"},
        {ScreenXml("wt-frame-visualizer", {"wt-pos"}, "memory-index=\"1\" fill-mode=\"dots\""),
         "WTFrameVisualizer : invalid fill-mode dots"},
        {ScreenXml("wt-frame-visualizer", {"wt-pos"}),
         "screen: Attribute (memory-index) required not defined"},
        {ScreenXml("drivescreen", {"View"}, "predefined-style=\"nope\""), "Style nope not existing"},
    };
    for (const auto& c : cases)
    {
        // Each row gets a new rig, so nothing a failed creation left behind reaches the next one.
        ScreenTestRig rig;
        try
        {
            rig.Create(c.mXml);
            // Reached only when the creation returned normally; the failure is recorded and the
            // loop goes on to the other rows.
            ADD_FAILURE() << "no exception for " << c.mXml;
        }
        catch (const CException& inError)
        {
            const std::string text = inError.what();
            // Only the beginning is compared, since the text goes on with a part that depends on
            // where the exception was thrown.
            EXPECT_EQ(text.substr(0, c.mMessage.size()), c.mMessage) << text;
            // The message is followed by the throw site only.
            EXPECT_EQ(text[c.mMessage.size()], '(') << text;
        }
    }
}

TEST(FXScreenFactoryTest, DivisionCountsComeFromTheSynchronisedTime)
{
    ScreenTestRig rig;
    // Parameter 4 is the fourth role, TimeSyncControl. Its four items give 4 + 1 = 5 divisions.
    rig.Param(4).mItems = {"1/4", "1/8", "1/16", "1/32"};
    const auto delay = rig.CreateAs<DelayScreen>(ScreenXml(
        "delayscreen", {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl"}));
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->GetDivisionCount(), 5.0f);
    // A continuous parameter leaves the delay screen at 10; the pitch-shift delay counts its
    // items (none) in any case.
    ScreenTestRig continuous;
    const auto plain = continuous.CreateAs<DelayScreen>(ScreenXml(
        "delayscreen", {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl"}));
    EXPECT_FLOAT_EQ(plain->GetDivisionCount(), 10.0f);
    const auto pitch = continuous.CreateAs<PitchShiftDelayScreen>(ScreenXml(
        "pitchshiftdelayscreen", {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl"}));
    // No items give 0 + 1 = 1, where the delay screen keeps its 10 for the same parameters.
    EXPECT_FLOAT_EQ(pitch->GetDivisionCount(), 1.0f);
    const auto unbound = continuous.CreateAs<PitchShiftDelayScreen>(
        ScreenXml("pitchshiftdelayscreen", {"TimeView"}));
    // With the synchronised time control not bound at all there is nothing to count, and the value
    // stays at 2.
    EXPECT_FLOAT_EQ(unbound->GetDivisionCount(), 2.0f);
}

TEST(FXScreenFactoryTest, DefaultsAndAttributes)
{
    ScreenTestRig rig;
    // One attribute is given and the others are left out, so the padding and fill values checked
    // here are the defaults of this screen.
    const auto crusher = rig.CreateAs<BitCrusherScreen>(
        ScreenXml("bitcrusherscreen", {"BitDepthView"}, "line-thickness=\"5\""));
    EXPECT_FLOAT_EQ(crusher->GetPaddingRatioX(), 0.05f);
    EXPECT_FLOAT_EQ(crusher->GetPaddingRatioY(), 0.1f);
    EXPECT_FLOAT_EQ(crusher->GetLineThickness(), 5.0f);
    EXPECT_FLOAT_EQ(crusher->GetFillAlpha(), 0.3f);
    const auto compressor = rig.CreateAs<CompressorScreen>(
        ScreenXml("compressorscreen", {"ThresholdView"}, "padding-y-ratio=\"0.25\""));
    // The two paddings are independent: x keeps the default of the compressor screen while y takes
    // the attribute.
    EXPECT_FLOAT_EQ(compressor->GetPaddingRatioX(), 0.13f);
    EXPECT_FLOAT_EQ(compressor->GetPaddingRatioY(), 0.25f);
    const auto drive = rig.CreateAs<DriveScreen>(
        ScreenXml("drivescreen", {"View"}, "alpha-color=\"#80102030\""));
    // The colour text is read as alpha, red, green, blue, so 80 is the alpha. Once set, it is used
    // for the fill in place of the foreground colour.
    EXPECT_EQ(drive->GetAlphaColourValue(), 0x80102030u);
    EXPECT_EQ(drive->GetFillColour().getARGB(), 0x80102030u);
    const auto flanger = rig.CreateAs<FlangerScreen>(
        ScreenXml("flangerscreen", {"DelayView"}, "line-thickness=\"1.5\""));
    EXPECT_FLOAT_EQ(flanger->GetLineThickness(), 1.5f);
    const auto chorus = rig.CreateAs<CorvelChorusScreen>(
        ScreenXml("corvelchorusscreen", {"RateHzView"}, "depth-color=\"#40FF0000\""));
    EXPECT_EQ(chorus->GetDepthColour(), 0x40FF0000u);
    // The unison screen reads no common attribute.
    const auto unison = rig.CreateAs<UnisonScreen>(ScreenXml(
        "unison-screen", {"VoicesView", "VoicesControl", "DetuneView", "DetuneControl", "BlendView"},
        "padding-x-ratio=\"0.5\" alpha-color=\"#FF000000\""));
    // Both attributes are present in the XML, yet the padding stays 0 and the colour stays at its
    // unset marker.
    EXPECT_FLOAT_EQ(unison->GetPaddingRatioX(), 0.0f);
    EXPECT_EQ(unison->GetAlphaColourValue(), kUnsetAlphaColour);
}

// The fake memory answers to index 3. Asking for index 7 still creates the screen, but it has no
// memory and registers no listener, so a wrong index shows up as an empty display and not as an
// exception.
TEST(FXScreenFactoryTest, FrameVisualizerWithoutItsMemoryStaysEmpty)
{
    ScreenTestRig rig;
    ::Talvesk::Test::FakeMultiSampleMemory memory(3, 2);
    rig.Shared().mSampleMemories.push_back(&memory);
    const auto missing = rig.CreateAs<WTFrameVisualizer>(
        ScreenXml("wt-frame-visualizer", {"wt-pos"}, "memory-index=\"7\""));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetMemory(), nullptr);
    EXPECT_TRUE(memory.Listeners().empty());
    {
        const auto found = rig.CreateAs<WTFrameVisualizer>(
            ScreenXml("wt-frame-visualizer", {"wt-pos"}, "memory-index=\"3\" listen-slot=\"1\""));
        EXPECT_EQ(found->GetMemory(), &memory);
        ASSERT_EQ(memory.Listeners().size(), 1u);
        EXPECT_EQ(memory.Listeners()[0].mSlot, 1);
        const auto all = rig.CreateAs<WTFrameVisualizer>(ScreenXml(
            "wt-frame-visualizer", {"wt-pos"}, "memory-index=\"3\" listen-slot=\"all\""));
        // The word all is stored as slot -1, which no real slot index can equal.
        EXPECT_EQ(all->GetListenSlot(), -1);
    }
    // Unregistered on destruction.
    EXPECT_TRUE(memory.Listeners().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
