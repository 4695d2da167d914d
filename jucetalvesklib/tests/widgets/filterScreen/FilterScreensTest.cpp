/*
 * Checks the filter screens in two ways. One fixture builds a screen directly from a list of
 * roles, backed by fake controllers that hold the parameter values, and compares its state,
 * response and curve with figures worked out in the tests. The other parses XML elements and hands
 * them to the factory, to check attributes and creation errors. A value reaches a screen in two
 * steps: it is stored in the controller, then the screen is told the parameter's id. Curve points
 * are read after PrepareCurve, which also clears the dirty flag.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;

// A parameter of a screen: its role title, its items (none for continuous) and its mapping.
struct Param
{
    // Serves both as the title that binds the parameter to a role of the screen and as the key by
    // which Id and Controller find it again.
    std::string mRole;
    // SetItem divides by this count, so it may be called only for a parameter with at least one
    // item.
    int32_t mItems = 0;
    // Real value at position 0; mMax is the one at position 1. Tests turn a wanted value into a
    // position with (value - mMin) / (mMax - mMin).
    float mMin = 0.0f;
    float mMax = 1.0f;
};

// Keeps one screen at a time. A second Make in the same test destroys the first screen, so
// references taken from the earlier call must not be used after it.
class FilterScreenTest : public ::testing::Test
{
protected:
    // Parameter ids are 1, 2, ... in the order given.
    template <class Screen, class... Args> Screen& Make(const std::vector<Param>& inParams, Args&&... inArgs)
    {
        // The old screen goes before the parameter list and the creation callback it was built
        // with are replaced. It also means that a constructor that throws leaves mScreen null
        // instead of a stale screen.
        mScreen.reset();
        mParams = inParams;
        // Runs whenever the generator makes a controller, which gives the fake its items and
        // mapping before the screen reads them. It captures this and looks in mParams, so mParams
        // has to be filled first.
        mGenerator.mOnCreate = [this](FakeParameterController& ioController)
        {
            // Ids start at 1 and the vector at 0. An id outside the list throws from at() instead
            // of reading past the end.
            const Param& param = mParams.at(static_cast<size_t>(ioController.mParamId - 1));
            for (int32_t i = 0; i < param.mItems; ++i)
                ioController.mItems.push_back("item" + std::to_string(i));
            // With these last two arguments the mapping is linear: position 0.5 of the cutoff
            // range 20..20000 gives 10010, which BaseRolesAfterLoading relies on.
            ioController.mMapping = MappingTools::ValueMapping(param.mMin, param.mMax, 1, 1.0f);
        };
        UI::ParamRoleDescription description;
        // The screen's own roles are joined with the base ones, so a title such as "Cutoff" binds
        // on every screen type without being listed in OwnRoles.
        description.mRoleNames = IFilterScreen::WithBaseRoles(Screen::OwnRoles());
        for (size_t i = 0; i < inParams.size(); ++i)
        {
            // Ids and titles are parallel lists: entry i of both describes the same parameter.
            description.mIds.push_back(static_cast<int32_t>(i) + 1);
            description.mTitles.push_back(inParams[i].mRole);
        }
        description.mGenerator = &mGenerator;
        auto screen = std::make_unique<Screen>("S", std::move(description), std::forward<Args>(inArgs)...);
        Screen& result = *screen;
        mScreen = std::move(screen);
        // What every factory runs last, here with no attributes.
        rapidxml::xml_document<char> document;
        // rapidxml parses in place and its nodes point into this buffer, so it has to be a
        // writable array that lives as long as the nodes are used.
        char text[] = "<filterscreen/>";
        document.parse<0>(text);
        UI::SShared shared;
        result.InitFilterScreenFromXML(*document.first_node(), shared);
        // The size has to be set before LayoutChildren, which builds the frequency grid from it: a
        // width of 400 gives 800 frequencies, two per pixel.
        result.setSize(400, 140);
        result.LayoutChildren();
        return result;
    }
    // Gives the id Make assigned, counted from 1, or -1 when the current screen has no such role.
    // The same -1 is what the screens return for "no parameter", so the two can be compared
    // directly.
    int32_t Id(const std::string& inRole) const
    {
        for (size_t i = 0; i < mParams.size(); ++i)
            if (mParams[i].mRole == inRole)
                return static_cast<int32_t>(i) + 1;
        return -1;
    }
    // An unknown role has the id -1, matches no controller and ends in the exception, which stops
    // the test at the mistyped name instead of letting it pass on a wrong value.
    FakeParameterController& Controller(const std::string& inRole)
    {
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == Id(inRole))
                return *made;
        throw std::runtime_error("no controller for " + inRole);
    }
    // Sets a parameter and reports it as the parameter controller would.
    void Set(const std::string& inRole, float inValue)
    {
        // The notification carries just the id and the screen fetches the value itself, so the
        // controller must hold the new value before the call.
        Controller(inRole).mValue = inValue;
        mScreen->UpdateViewFromModel(Id(inRole));
    }
    void SetItem(const std::string& inRole, int32_t inIndex)
    {
        const auto items = static_cast<float>(Controller(inRole).mItems.size());
        // Aims at the middle of the item's share of 0..1, well away from the borders where
        // rounding could pick a neighbour. Item 1 of 4 gives 1.5 / 4 = 0.375.
        Set(inRole, (static_cast<float>(inIndex) + 0.5f) / items);
    }
    // The screen's response at one frequency.
    float At(float inFrequency)
    {
        // Asks for the response directly, past the grid and the drawn curve, so the result is not
        // clamped to the visible range. In the all-pass modes it is a phase in radians, not a
        // level.
        const std::vector<float> f{inFrequency};
        std::vector<float> v(1, 0.0f);
        mScreen->ComputeMagnitudeResponse(f, v);
        return v[0];
    }
    bool TakeDirty()
    {
        // The flag is read before PrepareCurve, since preparing the curve clears it. A second call
        // with no change in between therefore returns false.
        const bool dirty = mScreen->IsCurveDirty();
        mScreen->PrepareCurve();
        return dirty;
    }
    // Builds a left-over-free event with no modifiers and a single click. The press position and
    // the current one are passed apart, and the event counts as a drag as soon as they differ.
    static juce::MouseEvent Event(juce::Component& inComponent, juce::Point<float> inPress,
                                  juce::Point<float> inAt)
    {
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inAt, {}, 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &inComponent, &inComponent, now, inPress,
                                now, 1, inAt != inPress);
    }

    // Declared first so that it is destroyed last: JUCE must still be running when the screen, a
    // component, goes away.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::vector<Param> mParams;
    // Declared last and so destroyed first, while the generator and the parameter list it was
    // built from still exist.
    std::unique_ptr<IFilterScreen> mScreen;
};

// A position p gives 20 + 19980 * p Hz. The expression (1000 - 20) / 19980, about 0.049, used in
// many tests, therefore puts the cutoff at 1000 Hz.
const Param kCutoff{"Cutoff", 0, 20.0f, 20000.0f};
const Param kResonance{"Resonance", 0, 0.0f, 1.0f};

TEST_F(FilterScreenTest, MultiModeTypeFollowsTheModeTable)
{
    // Twenty items are offered for a table of 17 named modes, so that items 17 and 19 can select
    // an index past its end.
    auto& screen = Make<MultiModeBiquadScreen>({kCutoff, kResonance, {"Type", 20}}, false, false);
    struct Row
    {
        int mIndex;
        // In this table 0 covers modes 1 to 3, 1 covers 5 to 7, 2 covers 8 to 10, 3 covers 11 to
        // 13 and 4 covers 14 to 16. Modes 0 and 4 and the indices past the table report 3.
        int mFamily;
        // Modes 0 and 4 leave this value alone. Mode 0 follows mode 3 and still shows its 2, while
        // mode 4 follows mode 1 and shows 0, so reordering the rows changes what these two must
        // expect.
        int mSlope;
    };
    // In an order that shows the first-order modes keep the slope they find.
    const Row rows[] = {{3, 0, 2},   {0, 3, 2},   {1, 0, 0},  {4, 3, 0},   {2, 0, 1},
                        {5, 1, 0},   {6, 1, 1},   {7, 1, 2},  {8, 2, 0},   {9, 2, 1},
                        {10, 2, 2},  {11, 3, 0},  {12, 3, 1}, {13, 3, 2},  {14, 4, 0},
                        {15, 4, 1},  {16, 4, 2},  {17, 3, 2}, {19, 3, 2}};
    for (const Row& row : rows)
    {
        // The same screen is used for all rows without a reset, since the slope left by one row is
        // part of what the next one checks.
        SetItem("Type", row.mIndex);
        EXPECT_EQ(screen.GetModeIndex(), row.mIndex);
        EXPECT_EQ(screen.GetFamily(), row.mFamily) << row.mIndex;
        EXPECT_EQ(screen.GetSlope(), row.mSlope) << row.mIndex;
    }
    EXPECT_EQ(screen.GetModeNames().size(), 17u);
    EXPECT_EQ(screen.GetModeNames().at("eNotch24"), 12);
    // The mode already current neither dirties the curve nor asks for a new range.
    screen.SetAdaptiveAxis(true);
    // Preparing the curve once clears what the loop left behind, so the checks below see the
    // effect of the next change alone.
    TakeDirty();
    EXPECT_FALSE(screen.IsAdaptRequested());
    SetItem("Type", 19);
    EXPECT_FALSE(TakeDirty());
    EXPECT_FALSE(screen.IsAdaptRequested());
    SetItem("Type", 2);
    // The range request is checked before TakeDirty, because TakeDirty prepares the curve and the
    // request might be gone afterwards.
    EXPECT_TRUE(screen.IsAdaptRequested());
    EXPECT_TRUE(TakeDirty());
}

TEST_F(FilterScreenTest, BaseRolesAfterLoading)
{
    // Without a cutoff parameter the cutoff curve is the exponential one over 20..20000 Hz.
    auto& bare = Make<MultiModeBiquadScreen>({{"Type", 17}}, false, false);
    EXPECT_FLOAT_EQ(bare.GetCutoffMapping().ToValue(0.0f), 20.0f);
    EXPECT_NEAR(bare.GetCutoffMapping().ToValue(1.0f), 20000.0f, 0.5f);
    // Loading reads the bound cutoff and resonance through their mappings.
    auto& screen = Make<MultiModeBiquadScreen>({kCutoff, {"Resonance", 0, 0.5f, 15.0f}}, false, false);
    // The values are put into the controllers without a notification. The screen can know them
    // only by reading them in UpdateAfterChildrenLoading.
    Controller("Cutoff").mValue = 0.5f;
    Controller("Resonance").mValue = 1.0f;
    screen.UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(screen.GetCutoff(), 10010.0f);
    EXPECT_FLOAT_EQ(screen.GetResonance(), 15.0f);
    // The position is kept beside the mapped value: position 1 on the range 0.5..15 is the value
    // 15.
    EXPECT_FLOAT_EQ(screen.GetResonancePosition(), 1.0f);
    // The twins that dragging edits are not drawn.
    EXPECT_EQ(screen.RoleOf(-1), -1);
}

TEST_F(FilterScreenTest, MultiModeSlotModeAndFirstOrder)
{
    {
        auto& screen = Make<MultiModeBiquadScreen>({kCutoff, kResonance, {"Type", 17}, {"Family", 5}}, false, false);
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(screen.GetSlot("SetMode", entry));
        SetItem("Type", 0);
        // Family 2 would make this a band-pass, but mode 0 is first-order and decides first. At
        // the cutoff it passes half the power, 10 * log10(0.5) or about -3.01 dB.
        SetItem("Family", 2);
        // The first-order branch comes before the family.
        Set("Cutoff", (1000.0f - 20.0f) / 19980.0f);
        EXPECT_NEAR(At(1000.0f), 10.0f * std::log10(0.5f), 1e-3);
    }
    {
        // With the last flag set, an item is no longer the mode index itself: item 9 selects mode
        // 1. Names still lead to the plain table, where "eBP24" is mode 9 with family 2 and slope
        // 1.
        auto& screen = Make<MultiModeBiquadScreen>({kCutoff, kResonance, {"Type", 17}}, false, true);
        SetItem("Type", 9);
        EXPECT_EQ(screen.GetModeIndex(), 1);
        screen.SetModeByName("eBP24");
        EXPECT_EQ(screen.GetFamily(), 2);
        EXPECT_EQ(screen.GetSlope(), 1);
        EXPECT_THROW(screen.SetModeByName("eBP48"), CException);
        // The second attempt looks at the message. It needs no failure after the call, since the
        // EXPECT_THROW above already reports a missing exception.
        try
        {
            screen.SetModeByName("eBP48");
        }
        catch (const CException& inError)
        {
            EXPECT_THAT(inError.what(), ::testing::HasSubstr("Unknown filter mode eBP48"));
        }
    }
}

TEST_F(FilterScreenTest, MultiModeBandPassAndNotchThroughTheScreen)
{
    auto& screen = Make<MultiModeBiquadScreen>({kCutoff, {"Resonance", 0, 0.5f, 15.0f}, {"Type", 17}}, true, false);
    Set("Cutoff", (1000.0f - 20.0f) / 19980.0f);
    // With "with-q" the resonance value itself is Q.
    Set("Resonance", (6.0f - 0.5f) / 14.5f);
    EXPECT_NEAR(screen.GetCutoff(), 1000.0f, 1e-2f);
    SetItem("Type", 8);
    // A single band-pass section at its cutoff gives 10 * log10(Q), about 7.78 dB for Q 6.
    EXPECT_NEAR(At(1000.0f), 10.0f * std::log10(6.0f), 1e-3);
    // The all-pass takes the curve's Q whatever "with-q" says.
    SetItem("Type", 14);
    // The same position on an exponential curve of curvature 5 over 0.5..15 gives a Q of about
    // 1.057, far from the 6 of the linear mapping, so the phase check can tell which one was used.
    const float curveQ = 0.5f + 14.5f * (std::exp(5.0f * 0.37931034f) - 1.0f) / (std::exp(5.0f) - 1.0f);
    const float w = 2.0f;
    // One octave above the cutoff w is 2 and the denominator 1 - w * w is -3. The expected phase
    // comes out near +1.125 radians.
    EXPECT_NEAR(At(2000.0f), -2.0f * std::atan((w / curveQ) / (1.0f - w * w)), 1e-3);
    EXPECT_TRUE(screen.IsPhaseDisplay());
    // The notch at the cutoff is below the axis: the nearest point lies 10 px under the screen.
    SetItem("Type", 13);
    Set("Resonance", 0.0f);
    // The points belong to the last prepared curve. Without this call they would not yet show the
    // notch or the new resonance.
    screen.PrepareCurve();
    EXPECT_FALSE(screen.IsPhaseDisplay());
    const std::vector<float>& f = screen.GetFrequencies();
    // The grid need not contain exactly 1000 Hz, so the test searches for the frequency closest to
    // it.
    const auto nearest = std::min_element(f.begin(), f.end(), [](float inA, float inB)
                                          { return std::abs(inA - 1000.0f) < std::abs(inB - 1000.0f); });
    const auto i = static_cast<size_t>(nearest - f.begin());
    // Points are stored as x, y pairs, so 2 * i + 1 is the height of point i. Heights count up
    // from the bottom edge, and the deep notch is held at -10 instead of running off to minus
    // infinity.
    EXPECT_FLOAT_EQ(screen.GetCurvePoints()[2 * i + 1], -10.0f);
    // The range -80..60 spans 140 dB over 140 pixels, one pixel per dB: a level of 0 dB lies at
    // height 80.
    EXPECT_FLOAT_EQ(screen.GetCurvePoints()[1], (screen.GetLevels()[0] + 80.0f) / 140.0f * 140.0f);
}

TEST_F(FilterScreenTest, GridAndFillOfTheScreen)
{
    auto& screen = Make<MultiModeBiquadScreen>({kCutoff}, false, false);
    ASSERT_EQ(screen.GetFrequencies().size(), 800u);
    EXPECT_FLOAT_EQ(screen.GetFrequencies()[0], 20.0f);
    screen.PrepareCurve();
    const std::vector<float>& polygon = screen.GetFillPolygon();
    // 800 curve points take 1600 floats, and three further points close the shape.
    ASSERT_EQ(polygon.size(), 1600u + 6u);
    // The closing points start at the bottom right corner and end at the height of the first curve
    // point, so the fill reaches the lower edge under the whole curve.
    EXPECT_EQ(polygon[1600], 800.0f);
    EXPECT_EQ(polygon[1601], 0.0f);
    EXPECT_EQ(polygon[1605], screen.GetCurvePoints()[1]);
    // A width of 0 gives no grid and no curve, and skips the adaptation.
    screen.setSize(0, 140);
    screen.LayoutChildren();
    screen.PrepareCurve();
    EXPECT_TRUE(screen.GetCurvePoints().empty());
}

TEST_F(FilterScreenTest, CombValues)
{
    // Each of these two lists lacks one required role, first "Freq" and then "Gain". The
    // constructor refuses both.
    EXPECT_THROW(Make<CombFilterScreen>({kCutoff, {"Gain", 0}}, false), CException);
    EXPECT_THROW(Make<CombFilterScreen>({kCutoff, {"Freq", 0, 20.0f, 2000.0f}}, false), CException);
    auto& screen = Make<CombFilterScreen>(
        {kCutoff, {"Freq", 0, 20.0f, 2000.0f}, {"Gain", 0, -1.0f, 1.0f}, {"FeedFwd", 3}}, true);
    // Until the frequency is reported nothing is a number: nothing is drawn.
    EXPECT_TRUE(std::isnan(At(100.0f)));
    Set("Freq", (300.0f - 20.0f) / 1980.0f);
    Set("Gain", 1.0f);
    // Position 1 maps to a gain of 1, but the screen stops at 0.99. At exactly 1 the denominator
    // of the peak checked next would be zero.
    EXPECT_FLOAT_EQ(screen.GetGain(), 0.99f);
    // 600 Hz is twice the comb frequency and falls on a peak: (1 - 0.99) squared is 0.0001, which
    // gives 40 dB.
    EXPECT_NEAR(At(600.0f), 10.0f * std::log10(1.0f / (0.01f * 0.01f)), 0.05f);
    for (int index : {0, 1, 2})
    {
        SetItem("FeedFwd", index);
        // Among the three items just the middle one means feed-forward. The last one falls back to
        // the same answer as the first.
        EXPECT_EQ(screen.IsFeedForward(), index == 1);
    }
    EXPECT_EQ(screen.GetHorizontalDragParamIndex(), -1);
}

TEST_F(FilterScreenTest, PhaserOrderAndSlot)
{
    {
        auto& screen = Make<PhaserFilterScreen>({kCutoff, {"Order", 4}});
        UI::SignalSlotEntry entry;
        // A bound "Order" parameter takes the slot away, so the order has one source. The second
        // block shows the reverse: no parameter, and the slot is offered.
        EXPECT_FALSE(screen.GetSlot("SetOrder", entry));
        SetItem("Order", 0);
        // The item is not the stage count: item 0 means 2 stages and item 1 means 4.
        EXPECT_EQ(screen.GetStages(), 2);
        SetItem("Order", 1);
        EXPECT_EQ(screen.GetStages(), 4);
        EXPECT_EQ(screen.GetVerticalDragParamIndex(), Id("Order"));
        Set("Cutoff", (1000.0f - 20.0f) / 19980.0f);
        // The expected level is about 0.02 dB, so the cutoff of this four-stage setting lies
        // almost at unity gain.
        EXPECT_NEAR(At(1000.0f), 10.0f * std::log10(2.0f) - 2.9896998f, 1e-3);
    }
    {
        auto& screen = Make<PhaserFilterScreen>({kCutoff});
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(screen.GetSlot("SetOrder", entry));
        EXPECT_EQ(screen.GetStages(), 0);
        // The cast must name the exact stored function type, otherwise boost throws. The slot
        // takes the stage count itself, not an item index.
        boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue)(4);
        EXPECT_EQ(screen.GetStages(), 4);
        EXPECT_TRUE(TakeDirty());
        // Setting the order it already has must not cause another computation.
        boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue)(4);
        EXPECT_FALSE(TakeDirty());
    }
}

TEST_F(FilterScreenTest, TovanModeParameterAndSlot)
{
    {
        // "Mode" has no items here: it is a continuous position that holds both the band-pass
        // choice and the morph.
        auto& screen = Make<TovanFilterScreen>({kCutoff, kResonance, {"Mode"}});
        struct Case
        {
            // Positions below 0.175 are checked with 0.1, which is band-pass. From 0.175 up the
            // morph is (x - 0.175) / 0.825, so 0.5875 gives 0.4125 / 0.825 = 0.5.
            float mX;
            bool mBandPass;
            float mMorph;
        };
        for (const Case c : {Case{0.1f, true, 0.0f}, Case{0.175f, false, 0.0f},
                             Case{0.5875f, false, 0.5f}, Case{1.0f, false, 1.0f}})
        {
            Set("Mode", c.mX);
            EXPECT_EQ(screen.IsBandPass(), c.mBandPass) << c.mX;
            EXPECT_NEAR(screen.GetMorph(), c.mMorph, 1e-5) << c.mX;
        }
    }
    auto& screen = Make<TovanFilterScreen>({kCutoff, kResonance});
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(screen.GetSlot("SetMode", entry));
    auto setMode = boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue);
    setMode("bp");
    EXPECT_TRUE(screen.IsBandPass());
    TakeDirty();
    setMode("BP");
    EXPECT_TRUE(screen.IsBandPass());
    // Unlike the phaser's slot, this one marks the curve dirty even though the screen was
    // band-pass already.
    EXPECT_TRUE(TakeDirty());
    setMode("notch");
    EXPECT_FALSE(screen.IsBandPass());
    // The name "notch" lands on the same morph as position 0.5875 of the parameter.
    EXPECT_FLOAT_EQ(screen.GetMorph(), 0.5f);
}

TEST_F(FilterScreenTest, SurgeonWidthFollowsTheMode)
{
    // A "Mode" parameter without a "Width" is refused at construction.
    EXPECT_THROW(Make<SurgeonFilterScreen>({kCutoff, {"Mode", 4}}), CException);
    auto& screen = Make<SurgeonFilterScreen>({kCutoff, {"Mode", 4}, {"Width"}, {"Width_Cont"}});
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(screen.GetSlot("SetMode", entry));
    Set("Cutoff", (1000.0f - 20.0f) / 19980.0f);
    // In mode 0 there is no vertical drag. Mode 2 below binds it to the width twin.
    EXPECT_EQ(screen.GetVerticalDragParamIndex(), -1);
    // A width change in mode 0 is stored without a recompute.
    TakeDirty();
    Set("Width", 1.0f);
    EXPECT_FLOAT_EQ(screen.GetWidth(), 200.0f);
    EXPECT_FALSE(TakeDirty());
    // Mode 2 maps the same position onto 5..50: r = 2.
    SetItem("Mode", 2);
    // No new width is reported here. The screen keeps the position 1 and maps it again through the
    // range of the new mode, 50 instead of 200.
    EXPECT_FLOAT_EQ(screen.GetWidth(), 50.0f);
    EXPECT_EQ(screen.GetVerticalDragParamIndex(), Id("Width_Cont"));
    // An octave to either side of the cutoff the level is 100 * log10(1/2), about -30.1 dB. At the
    // cutoff it is 1 / (1 + 2^4) = 1/17 and about -123 dB.
    EXPECT_NEAR(At(500.0f), 100.0f * std::log10(0.5f), 0.05f);
    EXPECT_NEAR(At(2000.0f), 100.0f * std::log10(0.5f), 0.05f);
    EXPECT_NEAR(At(1000.0f), 100.0f * std::log10(1.0f / 17.0f), 0.05f);
    SetItem("Mode", 3);
    EXPECT_FLOAT_EQ(screen.GetWidth(), 200.0f);
}

TEST_F(FilterScreenTest, SurgeonSlotRereadsTheWidth)
{
    auto& screen = Make<SurgeonFilterScreen>({kCutoff, {"Width"}});
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(screen.GetSlot("SetMode", entry));
    auto setMode = boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue);
    // Position 0 selects the lower end of whichever range is current, so the widths below reveal
    // the range of each mode: 5 for "eNotch" and 70 for "eBP".
    Set("Width", 0.0f);
    setMode("eNotch");
    EXPECT_EQ(screen.GetMode(), 2);
    EXPECT_FLOAT_EQ(screen.GetWidth(), 5.0f);
    setMode("eWide");
    // An unknown name is ignored and the mode stays, whereas the multi-mode screen throws for one.
    EXPECT_EQ(screen.GetMode(), 2);
    setMode("eBP");
    EXPECT_FLOAT_EQ(screen.GetWidth(), 70.0f);
}

TEST_F(FilterScreenTest, ClusterFilterCountIsClampedAndLogged)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    auto& screen = Make<ClusterFilterScreen>({kCutoff, kResonance, {"Mode", 7}, {"Spread"}, {"NbFilters", 8}});
    SetItem("NbFilters", 4);
    // Item i stands for i + 1 filters. Item 4 gives 5, and item 7 would give 8 but is held at 5.
    EXPECT_EQ(screen.GetFilterCount(), 5);
    SetItem("NbFilters", 7);
    EXPECT_EQ(screen.GetFilterCount(), 5);
    // The capture is opened before the screen is made, so warnings from construction count too.
    // One warning is expected for the whole test, not one per change.
    EXPECT_EQ(log.Matching("NbFilters offers 8 items").size(), 1u);
    // Spread 1 with five filters: centres at fc / 5 .. fc * 5; the notch mode digs at each.
    Set("Cutoff", (1000.0f - 20.0f) / 19980.0f);
    Set("Spread", 1.0f);
    SetItem("Mode", 6);
    // These are the two outermost centres and the middle one. The response there is exactly zero,
    // so its level is minus infinity and can be compared for equality.
    for (float f : {200.0f, 5000.0f, 1000.0f})
        EXPECT_EQ(At(f), -std::numeric_limits<float>::infinity()) << f;
    // Each mode brings its range.
    SetItem("Mode", 2);
    // The range is read after the curve has been prepared for the new mode.
    screen.PrepareCurve();
    EXPECT_FLOAT_EQ(screen.GetLevelMapping().GetMin(), -20.0f);
    EXPECT_FLOAT_EQ(screen.GetLevelMapping().GetMax(), 20.0f);
    SetItem("Mode", 0);
    screen.PrepareCurve();
    EXPECT_FLOAT_EQ(screen.GetLevelMapping().GetMin(), -1.0f);
    EXPECT_FLOAT_EQ(screen.GetLevelMapping().GetMax(), 5.0f);
}

TEST_F(FilterScreenTest, DragEditsTheRoleOfItsAxis)
{
    auto& screen = Make<MultiModeBiquadScreen>({kCutoff, {"Cutoff_Cont"}, kResonance, {"Resonance_Cont"}}, false, false);
    // Dragging edits the "_Cont" twins. They are given starting values in the controllers, from
    // which the drags below count.
    Controller("Cutoff_Cont").mValue = 0.5f;
    Controller("Resonance_Cont").mValue = 0.2f;
    const juce::Point<float> press(100.0f, 100.0f);
    screen.mouseDown(Event(screen, press, press));
    // Ten pixels across and three up or down change nothing yet, as the two empty logs show.
    screen.mouseDrag(Event(screen, press, {110.0f, 103.0f}));
    EXPECT_TRUE(Controller("Cutoff_Cont").mLog.empty());
    EXPECT_TRUE(Controller("Resonance_Cont").mLog.empty());
    screen.mouseDrag(Event(screen, press, {100.0f, 84.0f}));
    screen.mouseDrag(Event(screen, press, {100.0f, 74.0f}));
    // The value moved by 10 / 750, the distance between the last two positions, so the 16 pixels
    // up to the first of them added nothing. Moving up raises the value.
    EXPECT_NEAR(Controller("Resonance_Cont").mValue, 0.2f + 10.0f / 750.0f, 1e-6);
    EXPECT_EQ(Controller("Resonance_Cont").mLog.back(),
              FakeParameterController::FormatValue(Controller("Resonance_Cont").mValue, true));
    // Turning horizontal needs |dx| >= |dy| + 2.
    screen.mouseDrag(Event(screen, press, {102.0f, 74.0f}));
    EXPECT_FLOAT_EQ(Controller("Cutoff_Cont").mValue, 0.5f + 2.0f / 750.0f);
    screen.mouseUp(Event(screen, press, {102.0f, 74.0f}));
}

TEST_F(FilterScreenTest, AdaptiveTopAndRanges)
{
    auto& screen = Make<MultiModeBiquadScreen>({kCutoff, {"Resonance", 0, 0.5f, 15.0f}}, true, false);
    screen.SetAdaptiveAxis(true);
    Set("Cutoff", (1000.0f - 20.0f) / 19980.0f);
    // A band-pass of three sections at Q 15 peaks near 35 dB: the default top of 60 holds.
    screen.SetModeIndex(10);
    Set("Resonance", 1.0f);
    screen.PrepareCurve();
    EXPECT_FLOAT_EQ(screen.GetLevelMapping().GetMax(), 60.0f);
    screen.SetDbRange(-80.0f, 20.0f);
    EXPECT_FLOAT_EQ(screen.GetLevelMapping().GetMax(), 20.0f);
    // Once the top has come down to 20, asking for 60 again leaves it there.
    screen.SetDbRange(-80.0f, 60.0f);
    EXPECT_FLOAT_EQ(screen.GetLevelMapping().GetMax(), 20.0f);
    // A range with equal ends is ignored.
    screen.SetDbRange(30.0f, 30.0f);
    EXPECT_FLOAT_EQ(screen.GetLevelMapping().GetMax(), 20.0f);
}

// The screens through their factory, as the builder calls it: elements, attributes, errors.
class FilterScreenBuildTest : public ::testing::Test
{
protected:
    std::unique_ptr<UI::SmartComponent> Create(const std::string& inElement, const std::string& inAttributes,
                                               const std::string& inParams = kCutoffXml)
    {
        mText = "<" + inElement + " title=\"F\" " + inAttributes + ">" + inParams + "</" + inElement + ">";
        // The text is a member because the parsed nodes point into it: it has to outlive this call
        // and stay unchanged until the next parse.
        mText.push_back('\0');
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        const std::string title = "F";
        bool buildChildren = true;
        // The element, title and flag are named locals so that they last through the whole factory
        // call.
        UI::WidgetRequest request{*mRig.mBuilder, *mDocument.first_node(), inElement, title, buildChildren};
        return CreateFilterScreen(request);
    }
    static constexpr const char* kCutoffXml = "<multiple_params param=\"A\" title=\"Cutoff\"/>";

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::UIBuilderRig mRig;
    std::string mText;
    rapidxml::xml_document<char> mDocument;
    // Defines parameter 1 as "A", the name that the default child element refers to.
    void SetUp() override { mRig.mGenerator.mParams[1] = {"A", {}, 0, 0.5f}; }
};

TEST_F(FilterScreenBuildTest, AttributesOfTheBase)
{
    // The attributes are chosen so that several rules show at once: an inverted dB range, a
    // thickness written as an expression and a switch written as a word.
    auto made = Create("filterscreen_multimode",
                       "mode=\"eHP24\" dB-scale-min=\"-20\" dB-scale-max=\"-30\" freq-min=\"50\" "
                       "freq-max=\"5000\" pretty-alpha-amount=\"0.5\" line-thickness=\"2*3\" "
                       "default-cutoff-mapping=\"1\" draw-glow=\"true\"");
    auto* screen = dynamic_cast<MultiModeBiquadScreen*>(made.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetModeIndex(), 6);
    // A minimum not below the maximum leaves the range.
    EXPECT_FLOAT_EQ(screen->GetLevelMapping().GetMin(), -80.0f);
    EXPECT_FLOAT_EQ(screen->GetLevelMapping().GetMax(), 60.0f);
    // The axis is logarithmic, so its middle is the geometric mean: the square root of 50 * 5000
    // is 500 Hz.
    EXPECT_NEAR(screen->GetFrequencyAxis().FrequencyAt(0.5f), 500.0f, 0.01f);
    EXPECT_FLOAT_EQ(screen->GetLineThickness(), 6.0f);
    EXPECT_FLOAT_EQ(screen->GetFillAlphaAmount(), 0.5f);
    EXPECT_TRUE(screen->DrawsGlow());
    EXPECT_FALSE(screen->DrawsShadows());
    EXPECT_EQ(screen->GetAlphaColour(), 0x00FFFFFFu);
    // The default cutoff curve: exponential of curvature 6 over 20..20000 Hz.
    EXPECT_NEAR(screen->GetCutoffMapping().ToValue(0.5f),
                20.0 + 19980.0 * (std::exp(3.0) - 1.0) / (std::exp(6.0) - 1.0), 0.5);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(screen->GetSlot("SetAlphaColor", entry));
    auto setColour = boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue);
    setColour("80FF0000");
    EXPECT_EQ(screen->GetAlphaColour(), 0x80FF0000u);
    // A text that is no colour brings back the default instead of keeping the colour set before.
    setColour("not a colour");
    EXPECT_EQ(screen->GetAlphaColour(), 0x00FFFFFFu);

    auto ranged = Create("filterscreen_varek", "dB-scale-min=\"-40\" dB-scale-max=\"12\" adaptative-y-axis=\"1\"");
    auto* varek = dynamic_cast<IFilterScreen*>(ranged.get());
    ASSERT_NE(varek, nullptr);
    EXPECT_FLOAT_EQ(varek->GetLevelMapping().GetMin(), -40.0f);
    EXPECT_FLOAT_EQ(varek->GetLevelMapping().GetMax(), 12.0f);
    EXPECT_TRUE(varek->IsAdaptiveAxis());
    // The cluster keeps its own ranges.
    auto cluster = Create("filterscreen_cluster", "adaptative-y-axis=\"1\"");
    ASSERT_NE(dynamic_cast<ClusterFilterScreen*>(cluster.get()), nullptr);
    EXPECT_FALSE(dynamic_cast<ClusterFilterScreen*>(cluster.get())->IsAdaptiveAxis());
}

TEST_F(FilterScreenBuildTest, ElementsAndCreationErrors)
{
    // Each of these can be built with a cutoff alone. The comb screen is missing from the list
    // because it needs more, as the error table shows.
    for (const char* element : {"filterscreen_multimode", "filterscreen_formant", "filterscreen_phaser",
                                "filterscreen_tovan", "filterscreen_varek", "filterscreen_surgeon",
                                "filterscreen_cluster"})
    {
        auto made = Create(element, "");
        EXPECT_NE(dynamic_cast<IFilterScreen*>(made.get()), nullptr) << element;
    }
    // The lo-fi screen is a spectrum view reached through the same factory: without its
    // streams and parameters it names the first one missing.
    try
    {
        Create("filterscreen_lofi", "");
        ADD_FAILURE() << "the lo-fi screen was made without its parameters";
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find("param not defined"), std::string::npos) << inError.what();
    }
    // An unknown element is answered with a null pointer, not an exception.
    EXPECT_EQ(Create("filterscreen_nosuch", ""), nullptr);
    struct Error
    {
        const char* mElement;
        const char* mAttributes;
        const char* mParams;
        // Need only occur somewhere within the exception's text.
        const char* mMessage;
    };
    const Error errors[] = {
        {"filterscreen_multimode", "mode=\"eLP48\"", kCutoffXml, "Unknown filter mode eLP48"},
        {"filterscreen_multimode", "", "<multiple_params param=\"A\" title=\"Cut\"/>",
         "F : unsupported parameter Cut"},
        {"filterscreen_comb", "", kCutoffXml, "F: Missing required parameter"},
        {"filterscreen_multimode", "draw-glow=\"maybe\"", kCutoffXml, "maybe"},
    };
    for (const Error& error : errors)
    {
        try
        {
            Create(error.mElement, error.mAttributes, error.mParams);
            // Reached only if the factory did not throw. It records the failure and lets the loop
            // go on to the next row.
            ADD_FAILURE() << "created despite " << error.mMessage;
        }
        catch (const CException& inError)
        {
            EXPECT_THAT(inError.what(), ::testing::HasSubstr(error.mMessage));
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
