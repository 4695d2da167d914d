#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/eq/DeprecatedParamEQ.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "orvcommon/src/gui/effects/DistortionScreen.h"
#include "orvcommon/src/gui/effects/ParamEQ.h"
#include "orvcommon/src/gui/effects/RegisterEffectWidgets.h"
#include "orvcommon/src/gui/effects/ReverbRoomScreen.h"
#include "orvcommon/tests/gui/effects/ScreenTestRig.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace R = ParamEQResponse;
using OrvCommon::ScreenTestRig;

// A builder whose controllers are the rig's fakes.
class FakeBuilder : public DeclarativeUI::UIBuilder
{
public:
    FakeBuilder(DeclarativeUI::IParameterControllerGenerator& ioGenerator,
                ::Talvesk::Test::FakeMidiAssignmentManager& ioMidi,
                DeclarativeUI::SmartComponent& ioRoot)
        : UIBuilder(nullptr, ioMidi, &ioRoot, 0), mGenerator(ioGenerator)
    {
    }
    DeclarativeUI::IParameterController* CreateController(int32_t inId,
                                                          DeclarativeUI::SmartComponent* inComponent,
                                                          DeclarativeUI::IViewControlled* inView) override
    {
        return mGenerator.CreateController(inId, inComponent, inView);
    }
    void RebindController(DeclarativeUI::IParameterController*, int32_t) override {}

private:
    DeclarativeUI::IParameterControllerGenerator& mGenerator;
};

// Ids 1 .. 19 for the parameters 0 .. 18.
std::vector<int32_t> Ids(int32_t inCount)
{
    std::vector<int32_t> ids;
    for (int32_t i = 1; i <= inCount; ++i)
        ids.push_back(i);
    return ids;
}

class ParamEQFixture : public ::testing::Test
{
protected:
    std::unique_ptr<ParamEQ> Make(int32_t inParams, ParamEQSettings inSettings = {})
    {
        auto eq = std::make_unique<ParamEQ>("eq", mRig.Shared().mControllerGenerator,
                                            Ids(inParams), inSettings);
        eq->setSize(301, 201);
        eq->UpdateAll();
        return eq;
    }
    ScreenTestRig mRig;
};

TEST_F(ParamEQFixture, AllBandsOffOrNeutralDrawAStraightMiddleLine)
{
    auto off = Make(18);
    for (double y : off->GetCurveYs())
        EXPECT_DOUBLE_EQ(y, 101.0);
    for (int32_t band = 0; band < 5; ++band)
        EXPECT_FALSE(off->GetPoint(band)->isVisible());
    // Every band on at gain 0.5: still flat.
    for (int32_t on : {3, 7, 11, 15, 18})
        mRig.Param(on).mValue = 1.0f;
    for (int32_t gain : {2, 5, 9, 13, 17})
        mRig.Param(gain).mValue = 0.5f;
    auto neutral = Make(18);
    for (double y : neutral->GetCurveYs())
        EXPECT_NEAR(y, 101.0, 1e-6);
    for (int32_t band = 0; band < 5; ++band)
        EXPECT_TRUE(neutral->GetPoint(band)->isVisible());
}

TEST_F(ParamEQFixture, PeakAtFullGainRisesTwentyDecibels)
{
    mRig.Param(4).mValue = 0.5f;
    mRig.Param(5).mValue = 1.0f;
    mRig.Param(6).mValue = 0.0f;
    mRig.Param(7).mValue = 0.25f;
    auto eq = Make(18);
    const std::vector<double>& ys = eq->GetCurveYs();
    const double top = *std::min_element(ys.begin(), ys.end());
    EXPECT_NEAR(top, 101.0 - 200.0 / 3.0, 0.5);
    // The band's own values: 2018 Hz, +20 dB, Q 1.
    EXPECT_DOUBLE_EQ(eq->GetBands()[1].mHz, 2018.0);
    EXPECT_DOUBLE_EQ(eq->GetBands()[1].mGainDb, 20.0);
    EXPECT_DOUBLE_EQ(eq->GetBands()[1].mQ, 1.0);
    // Its point sits on the frequency's column at the top.
    const juce::Point<int> centre = eq->GetPoint(1)->GetCentre();
    EXPECT_EQ(centre.x, static_cast<int>(R::FrequencyToX(eq->GetPlot(), 2018.0)));
    EXPECT_EQ(centre.y, 1);
}

TEST_F(ParamEQFixture, FiltersMatchTheDesignAtTheFixedRate)
{
    mRig.Param(1).mValue = 0.3f;
    mRig.Param(2).mValue = 0.8f;
    mRig.Param(3).mValue = 1.0f;
    auto eq = Make(18);
    const R::Band& low = eq->GetBands()[0];
    const R::Biquad expected = R::DesignBand(R::kLowShelf, low.mHz, low.mGainDb, low.mQ);
    EXPECT_DOUBLE_EQ(eq->GetFilters()[0].mB0, expected.mB0);
    EXPECT_DOUBLE_EQ(eq->GetFilters()[0].mA2, expected.mA2);
    EXPECT_NEAR(low.mHz, R::TableFrequency(0.3), 1e-3);
}

TEST_F(ParamEQFixture, DraggingSetsFrequencyGainAndQ)
{
    auto eq = Make(18);
    const double x = R::FrequencyToX(eq->GetPlot(), 1000.0);
    eq->MoveBand(2, {static_cast<float>(x), 51.0f}, false, 0.0f);
    // y 51 is a quarter of the plot height below the top: gain 0.75.
    EXPECT_FLOAT_EQ(mRig.Controller(9)->mValue, 0.75f);
    // The frequency of the pixel column the point is on.
    EXPECT_NEAR(R::TableFrequency(mRig.Controller(8)->mValue), R::XToFrequency(eq->GetPlot(), x),
                0.05);
    // The right button moves only a peak's Q, from the value at the press.
    mRig.Controller(10)->mValue = 0.5f;
    eq->PressBand(2);
    eq->MoveBand(2, {10.0f, 150.0f}, true, 50.0f);
    EXPECT_FLOAT_EQ(mRig.Controller(10)->mValue, 0.0f);
    mRig.Controller(16)->mLog.clear();
    mRig.Controller(17)->mLog.clear();
    eq->MoveBand(4, {10.0f, 150.0f}, true, 50.0f);
    EXPECT_TRUE(mRig.Controller(16)->mLog.empty());
    EXPECT_TRUE(mRig.Controller(17)->mLog.empty());
}

// The curve is worked out when read: read once, then changed, it must be the curve of a screen
// made with the new values, whatever the change.
TEST_F(ParamEQFixture, TheCurveFollowsEveryChangeAfterARead)
{
    struct Case
    {
        const char* mName;
        std::function<void(ParamEQ&)> mChange;
        std::function<void()> mSetUp; // the same values for the screen made fresh
        int mWidth = 301;
    };
    const std::vector<Case> cases = {
        {"a gain from the host",
         [this](ParamEQ& ioEq) { mRig.Change(ioEq, 5, 1.0f); },
         [this] { mRig.Param(5).mValue = 1.0f; }},
        {"a band switched on",
         [this](ParamEQ& ioEq) { mRig.Change(ioEq, 3, 1.0f); },
         [this] { mRig.Param(3).mValue = 1.0f; }},
        {"a band dragged",
         [this](ParamEQ& ioEq) { ioEq.MoveBand(1, {100.0f, 21.0f}, false, 0.0f); },
         [this]
         {
             mRig.Param(4).mValue = mRig.Controller(4)->mValue;
             mRig.Param(5).mValue = mRig.Controller(5)->mValue;
         }},
        {"a wider screen",
         [](ParamEQ& ioEq)
         {
             ioEq.setSize(401, 201);
             ioEq.LayoutChildren();
         },
         [] {}, 401},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mRig.Param(7).mValue = 1.0f; // band 1 on: a gain shows in the curve
        mRig.Param(3).mValue = 0.0f;
        auto eq = Make(18);
        const std::vector<double> before = eq->GetCurveYs();
        c.mChange(*eq);
        const std::vector<double> after = eq->GetCurveYs();
        c.mSetUp();
        auto fresh = Make(18);
        if (c.mWidth != 301)
        {
            fresh->setSize(c.mWidth, 201);
            fresh->LayoutChildren();
        }
        EXPECT_NE(after, before);
        EXPECT_EQ(after, fresh->GetCurveYs());
    }
}

TEST_F(ParamEQFixture, DoubleClickResetsTheGain)
{
    mRig.Param(17).mValue = 0.9f;
    auto eq = Make(18);
    eq->ResetBandGain(4, true);
    EXPECT_FLOAT_EQ(mRig.Controller(17)->mValue, 0.9f);
    eq->ResetBandGain(4, false);
    EXPECT_FLOAT_EQ(mRig.Controller(17)->mValue, 0.5f);
}

TEST_F(ParamEQFixture, BandSelectionNeedsItsParameter)
{
    auto without = Make(18);
    without->PressBand(3);
    auto with = Make(19);
    with->PressBand(3);
    EXPECT_FLOAT_EQ(mRig.Controller(19)->mValue, 0.75f);
    with->SelectBand(5);
    EXPECT_FLOAT_EQ(mRig.Controller(19)->mValue, 0.75f);
}

TEST_F(ParamEQFixture, InvertedQ)
{
    ParamEQSettings settings;
    settings.mInvertedQ = true;
    mRig.Param(6).mValue = 0.0f;
    mRig.Param(10).mValue = 1.0f;
    auto eq = Make(18, settings);
    EXPECT_DOUBLE_EQ(eq->GetBands()[1].mQ, 20.0);
    EXPECT_DOUBLE_EQ(eq->GetBands()[2].mQ, 1.0);
}

TEST_F(ParamEQFixture, AFrequencyParameterWithItsOwnRange)
{
    mRig.Param(4).mMapping.SetRange(100.0f, 1100.0f);
    mRig.Param(4).mValue = 1.0f;
    auto eq = Make(18);
    EXPECT_DOUBLE_EQ(eq->GetBands()[1].mHz, 1100.0);
    // Half way along the table (2018 Hz) is (2018 - 20) / 19980 of the own range.
    EXPECT_NEAR(eq->BandFrequency(1, 0.5), 100.0 + 1000.0 * (1998.0 / 19980.0), 1e-9);
}

TEST(ParamEQAttributesTest, ReadAndRefused)
{
    ScreenTestRig rig;
    const ::Talvesk::Test::XmlSnippet grid("<param-eq color=\"#FF112233\" dB-lines=\"3\" freq-lines=\"4\" "
                                "draw-grid=\"0\" inverted-q=\"1\" point-size=\"14\"/>");
    const ParamEQSettings settings = ParamEQ::GetParamEQAttribute(*grid.Root(), rig.Shared());
    EXPECT_EQ(settings.mColour.getARGB(), 0xFF112233u);
    EXPECT_EQ(settings.mDbLines, 3);
    EXPECT_EQ(settings.mFreqLines, 4);
    EXPECT_FALSE(settings.mDrawGrid);
    EXPECT_TRUE(settings.mInvertedQ);
    EXPECT_EQ(settings.mPointSize, 14);
    const ParamEQSettings defaults =
        ParamEQ::GetParamEQAttribute(*::Talvesk::Test::XmlSnippet("<param-eq/>").Root(), rig.Shared());
    EXPECT_EQ(defaults.mPointSize, 10);
    EXPECT_EQ(defaults.mDbLines, 2);
    EXPECT_TRUE(defaults.mDrawGrid);
    EXPECT_FALSE(defaults.mDrawGlow);
    try
    {
        ParamEQ::GetParamEQAttribute(*::Talvesk::Test::XmlSnippet("<param-eq freq-lines=\"0\"/>").Root(),
                                     rig.Shared());
        ADD_FAILURE() << "freq-lines 0 accepted";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_EQ(std::string(inError.what()),
                  "mNumGridLines must be greater than 0. ParamEQ.cpp");
    }
}

TEST(ParamEQBuildTest, OnlySecondarySlotsOfTheOneInstrumentBuildTheOlderDisplay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    OrvCommon::RegisterEffectWidgets();
    struct Case
    {
        int32_t mSlot;
        const char* mInstrument;
        bool mOlder;
    };
    const Case cases[] = {{2, "Calder", true}, {1, "Calder", true}, {0, "Calder", false}, {2, "", false},
                          {1, "Other", false}};
    std::string params;
    for (int32_t i = 1; i <= 14; ++i)
        params += "<multiple_params param=\"P" + std::to_string(i) + "\"/>";
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig(c.mSlot);
        for (int32_t i = 1; i <= 14; ++i)
            rig.mGenerator.mParams[i] = {"P" + std::to_string(i), {}, 0, 0.5f};
        rig.Write("eq.xml", DeclarativeUI::Description(DeclarativeUI::Components(
                                "<param-eq title=\"EQ\" x=\"0\" y=\"0\" w=\"300\" h=\"120\">" + params +
                                "</param-eq>")));
        ASSERT_TRUE(rig.mBuilder->BuildUI(rig.File("eq.xml"), c.mInstrument, "", false, nullptr))
            << rig.mBuilder->GetLastError();
        DeclarativeUI::SmartComponent* eq = rig.Find("EQ");
        EXPECT_EQ(dynamic_cast<Widgets::DeprecatedParamEQ*>(eq) != nullptr, c.mOlder) << c.mSlot << " " << c.mInstrument;
        EXPECT_EQ(dynamic_cast<ParamEQ*>(eq) != nullptr, !c.mOlder) << c.mSlot << " " << c.mInstrument;
    }
}

TEST(ParamEQAttributesTest, MissingPinImageFailsTheCreation)
{
    ScreenTestRig rig;
    DeclarativeUI::SmartComponent root("root");
    ::Talvesk::Test::FakeMidiAssignmentManager midi;
    FakeBuilder builder(*rig.Shared().mControllerGenerator, midi, root);
    const ::Talvesk::Test::XmlSnippet xml("<param-eq pin-image=\"nowhere.png\" param=\"1\"/>");
    bool children = true;
    const std::string title = "eq";
    const std::string element = "param-eq";
    DeclarativeUI::WidgetRequest request{builder, *xml.Root(), element, title, children};
    try
    {
        ParamEQ::Create(request);
        ADD_FAILURE() << "missing pin image accepted";
    }
    catch (const CException& inError)
    {
        EXPECT_EQ(std::string(inError.what()).rfind("Can't find image nowhere.png for param-eq (", 0),
                  0u)
            << inError.what();
    }
}

TEST(DistortionScreenTest, DriveFromTheFirstParameter)
{
    ScreenTestRig rig;
    rig.Param(7).mValue = 0.55f;
    DistortionScreen screen("d", rig.Shared().mControllerGenerator, {7});
    screen.ReadDrive();
    EXPECT_FLOAT_EQ(screen.GetDrive(), 0.55f);
    rig.Change(screen, 7, 1.0f);
    EXPECT_FLOAT_EQ(screen.GetDrive(), 1.0f);
    // No render context: the line stays 3 pixels wide.
    screen.setSize(100, 60);
    screen.LayoutChildren();
    EXPECT_FLOAT_EQ(screen.GetLineWidth(), 3.0f);
    // Width 0 draws only the background, without failing.
    screen.setSize(0, 60);
    juce::Image image(juce::Image::ARGB, 1, 60, true);
    juce::Graphics g(image);
    screen.Draw(g);
}

TEST(ReverbRoomScreenTest, BoxAndDefaultColour)
{
    ScreenTestRig rig;
    rig.Param(1).mValue = 1.0f;
    rig.Param(2).mValue = 0.5f;
    ReverbScreen screen("r", rig.Shared().mControllerGenerator, {1, 2}, 0xFF808080u);
    screen.ReadValues();
    EXPECT_FLOAT_EQ(screen.GetRoomSize(), 1.0f);
    EXPECT_FLOAT_EQ(screen.GetFillAmount(), 0.5f);
    screen.setSize(200, 100);
    const juce::Rectangle<float> bounds = screen.BoxPath().getBounds();
    EXPECT_NEAR(bounds.getX(), 0.0f, 0.5f);
    EXPECT_NEAR(bounds.getBottom(), 100.0f, 0.5f);
    EXPECT_NEAR(bounds.getRight(), 200.0f, 0.5f);
    // Drawn: the fill at half the colour's alpha inside the front face.
    juce::Image image(juce::Image::ARGB, 200, 100, true);
    juce::Graphics g(image);
    screen.Draw(g);
    EXPECT_NEAR(image.getPixelAt(60, 60).getAlpha(), 64, 2);
}

TEST(ReverbRoomScreenTest, TheFactoryRegistersTheParameterTooltip)
{
    ScreenTestRig rig;
    DeclarativeUI::SmartComponent root("root");
    ::Talvesk::Test::FakeMidiAssignmentManager midi;
    FakeBuilder builder(*rig.Shared().mControllerGenerator, midi, root);
    DeclarativeUI::ParamTooltipManager tooltips(nullptr);
    builder.GetShared().mParamTooltipManager = &tooltips;
    for (const auto& [attributes, watched] :
         {std::pair<std::string, bool>{"", true}, {"param-tooltip=\"0\"", false}})
    {
        const ::Talvesk::Test::XmlSnippet xml("<reverb-screen param=\"1\" " + attributes + "/>");
        bool children = true;
        const std::string title = "room";
        const std::string element = "reverb-screen";
        DeclarativeUI::WidgetRequest request{builder, *xml.Root(), element, title, children};
        const std::unique_ptr<DeclarativeUI::SmartComponent> screen = ReverbScreen::Create(request);
        EXPECT_EQ(tooltips.IsWatched(screen.get()), watched) << attributes;
    }
    builder.GetShared().mParamTooltipManager = nullptr;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
