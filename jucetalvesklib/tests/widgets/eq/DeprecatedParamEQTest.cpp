/*
 * Tests a four-band equaliser view through fake controllers, from attribute parsing to curve and
 * mouse handling. Make stores the start values, builds the view and lays it out; Param then
 * reaches a controller by id, to read what a gesture wrote or to change a value behind the view's
 * back. Pin and Event turn a band's current state into mouse input at the right pixel. Expected
 * levels are recomputed from the ParamEQCurve functions, so those tests check how bands are
 * combined, not the filter formulas themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/eq/DeprecatedParamEQ.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
namespace P = ParamEQCurve;

std::vector<int32_t> Ids(int inCount)
{
    std::vector<int32_t> ids;
    for (int i = 1; i <= inCount; ++i)
        ids.push_back(i);
    return ids;
}

class DeprecatedParamEQTest : public ::testing::Test
{
protected:
    // 14 parameters, ids 1..14 in role order, at the given values.
    DeprecatedParamEQ& Make(const std::vector<float>& inValues, ParamEQAttribute inAttribute = {})
    {
        // Kept in a member because the creation callback captures only this and looks values up
        // later. Ids start at 1, hence the subtraction; an id beyond the list makes at() throw.
        mValues = inValues;
        mGenerator.mOnCreate = [this](FakeParameterController& ioController)
        { ioController.mValue = mValues.at(static_cast<size_t>(ioController.mParamId - 1)); };
        mEq = std::make_unique<DeprecatedParamEQ>("EQ", inAttribute, &mGenerator, Ids(14));
        mEq->setSize(535, 219);
        mEq->UpdateAfterChildrenLoading();
        mEq->LayoutChildren();
        return *mEq;
    }
    // Returns the first controller made with this id, so after a second Make in one test it would
    // still find the earlier one.
    FakeParameterController& Param(int32_t inId)
    {
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no parameter");
    }
    // inPress is where the button went down and inAt where the pointer is now. The event counts as
    // dragged only when they differ. Both timestamps are the same default time.
    juce::MouseEvent Event(juce::Point<float> inPress, juce::Point<float> inAt, bool inRight)
    {
        const juce::Time now;
        const juce::ModifierKeys mods(inRight ? juce::ModifierKeys::rightButtonModifier
                                              : juce::ModifierKeys::leftButtonModifier);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inAt, mods, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, mEq.get(), mEq.get(), now, inPress, now, 1, inAt != inPress);
    }
    // Gain runs upwards: 1 sits at the axis top and 0 a full usable height below, so 0.7 lies 0.3
    // of the height down. It reads the live band state, so take the point before a drag moves the
    // band.
    juce::Point<float> Pin(size_t inBand)
    {
        const P::Axis axis = mEq->GetAxis();
        return {axis.X(mEq->BandFrequency(inBand)),
                static_cast<float>(axis.mTop) + (1.0f - mEq->BandGain(inBand)) * static_cast<float>(axis.UsableHeight())};
    }

    // Declared first so that JUCE is running before the view is built and until after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::vector<float> mValues;
    std::unique_ptr<DeprecatedParamEQ> mEq;
};

// Frequencies, gains, Qs and on flags in role order.
std::vector<float> Values(float inGain1, float inGain2, float inGain3, float inGain4, float inOn)
{
    // The outer bands take three values (frequency, gain, on) and the inner two take four, with Q
    // before on. By id: 1-3, 4-7, 8-11 and 12-14. Thus id 6 is the second band's Q and id 13 the
    // fourth band's gain.
    return {0.1f, inGain1, inOn, 0.3f, inGain2, 0.5f, inOn, 0.5f, inGain3, 0.5f, inOn, 0.8f, inGain4, inOn};
}

TEST_F(DeprecatedParamEQTest, FlatWhenEveryGainIsHalf)
{
    DeprecatedParamEQ& eq = Make(Values(0.5f, 0.5f, 0.5f, 0.5f, 1.0f));
    const P::Axis axis = eq.GetAxis();
    // A gain of 0.5 is 0 dB, which is drawn halfway down the usable height.
    const float middle = static_cast<float>(axis.mTop) + static_cast<float>(axis.UsableHeight()) / 2.0f;
    const juce::Rectangle<float> bounds = eq.GetCurvePath().getBounds();
    EXPECT_FLOAT_EQ(bounds.getY(), middle);
    EXPECT_FLOAT_EQ(bounds.getHeight(), 0.0f);
    EXPECT_FLOAT_EQ(bounds.getX(), 35.0f);
}

TEST_F(DeprecatedParamEQTest, LevelIsTheSumOfTheBandsThatAreOn)
{
    DeprecatedParamEQ& eq = Make(Values(0.75f, 0.9f, 0.2f, 0.6f, 1.0f));
    // Integer division gives 1666, the default maximum frequency over the default minimum. It has
    // to stay an integer to match the view within 1e-6.
    const int32_t ratio = 20000 / 12;
    for (double f : {30.0, 200.0, 1000.0, 6000.0, 18000.0})
    {
        double expected = 0.0;
        const float gains[] = {0.75f, 0.9f, 0.2f, 0.6f};
        // The peaks' Q parameter stands at 0.5, which corresponds to a Q of 6; the shelves have no
        // Q parameter and use 1.
        const float qs[] = {1.0f, 6.0f, 6.0f, 1.0f};
        const P::BandKind kinds[] = {P::kLowShelf, P::kPeak, P::kPeak, P::kHighShelf};
        for (size_t band = 0; band < 4; ++band)
            expected += P::MakeBand(kinds[band], eq.BandFrequency(band), P::GainDb(gains[band]), qs[band], ratio)
                            .MagnitudeDb(f);
        EXPECT_NEAR(eq.LevelAt(f), expected, 1e-6) << f;
    }
    // A band that is off contributes 0 dB.
    Param(7).mValue = 0.0f;
    // Setting the fake's value does not tell the view; this call makes it take up id 7, the on
    // flag of band index 1.
    eq.UpdateViewFromModel(7);
    EXPECT_FALSE(eq.IsBandOn(1));
    EXPECT_TRUE(eq.IsBandOn(0));
    const double withoutPeak = P::MakeBand(P::kLowShelf, eq.BandFrequency(0), P::GainDb(0.75f), 1.0f, ratio).MagnitudeDb(1000.0) +
                               P::MakeBand(P::kPeak, eq.BandFrequency(2), P::GainDb(0.2f), 6.0f, ratio).MagnitudeDb(1000.0) +
                               P::MakeBand(P::kHighShelf, eq.BandFrequency(3), P::GainDb(0.6f), 1.0f, ratio).MagnitudeDb(1000.0);
    EXPECT_NEAR(eq.LevelAt(1000.0), withoutPeak, 1e-6);
}

TEST_F(DeprecatedParamEQTest, PinsDragFrequencyGainAndQ)
{
    DeprecatedParamEQ& eq = Make(Values(0.3f, 0.7f, 0.4f, 0.6f, 1.0f));
    const float u = static_cast<float>(eq.GetAxis().UsableHeight());
    // A right press on a peak keeps its Q; dragging up by U/4 raises it by 0.25.
    const juce::Point<float> peak = Pin(1);
    eq.mouseDown(Event(peak, peak, true));
    EXPECT_EQ(eq.GetSelectedBand(), 1);
    EXPECT_FLOAT_EQ(Param(6).mValue, 0.5f);
    // A full usable height spans the whole 0 to 1 range, so a quarter of it takes Q from 0.5 to
    // 0.75.
    eq.mouseDrag(Event(peak, peak.translated(0.0f, -u / 4.0f), true));
    EXPECT_NEAR(Param(6).mValue, 0.75f, 0.01f);
    eq.mouseUp(Event(peak, peak.translated(0.0f, -u / 4.0f), true));
    EXPECT_EQ(eq.GetSelectedBand(), -1);
    // The right press opens a gesture on the frequency too, although the drag is aimed at Q.
    EXPECT_EQ(Param(4).mLog.front(), "begin");
    EXPECT_EQ(Param(6).mLog.back(), "end");
    EXPECT_EQ(Param(5).mOpenGestures, 0);

    // A right press on band 1 opens and closes its gestures and writes nothing.
    const juce::Point<float> shelf = Pin(0);
    Param(1).mLog.clear();
    Param(2).mLog.clear();
    eq.mouseDown(Event(shelf, shelf, true));
    eq.mouseUp(Event(shelf, shelf, true));
    // The first band has no Q to drag. Comparing the whole log, cleared just before, also catches
    // a repeated gesture.
    EXPECT_EQ(Param(1).mLog, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(Param(2).mLog, (std::vector<std::string>{"begin", "end"}));

    // A left drag writes frequency then gain; a press away from every pin selects nothing.
    const juce::Point<float> high = Pin(3);
    eq.mouseDown(Event(high, high, false));
    eq.mouseDrag(Event(high, high.translated(0.0f, -u / 10.0f), false));
    // A tenth of the height upwards lifts the gain from 0.6 to 0.7.
    EXPECT_NEAR(Param(13).mValue, 0.7f, 0.01f);
    eq.mouseUp(Event(high, high, false));
    eq.mouseDown(Event({0.0f, 0.0f}, {0.0f, 0.0f}, false));
    EXPECT_EQ(eq.GetSelectedBand(), -1);
}

TEST_F(DeprecatedParamEQTest, EqualDistancesPickTheLowerBand)
{
    // Bands 2 and 3 on the same frequency and gain.
    std::vector<float> values = Values(0.5f, 0.6f, 0.6f, 0.5f, 1.0f);
    // Index 7 is the third band's frequency and index 3 the second's. With both gains at 0.6 the
    // two pins share one pixel, so the press is at distance 0 from each.
    values[7] = values[3];
    DeprecatedParamEQ& eq = Make(values);
    const juce::Point<float> pin = Pin(1);
    eq.mouseDown(Event(pin, pin, false));
    EXPECT_EQ(eq.GetSelectedBand(), 1);
    eq.mouseUp(Event(pin, pin, false));
}

TEST_F(DeprecatedParamEQTest, RefusedForAttributesItCannotDraw)
{
    struct Case
    {
        ParamEQAttribute mAttribute;
        int mIds;
        std::string mMessage;
    };
    ParamEQAttribute lines;
    lines.mDbLines = 0;
    ParamEQAttribute freqLines;
    freqLines.mFreqLines = 0;
    ParamEQAttribute zero;
    zero.mMinFreq = 0;
    ParamEQAttribute above;
    above.mMinFreq = 30000;
    ParamEQAttribute close;
    close.mMinFreq = 15000;
    // Each attribute set differs from the defaults in one field. A minimum of 30000 also breaks
    // the twice-the-minimum rule, so its message shows that the above-maximum check comes first.
    // 15000 passes that check but would need a maximum of 30000.
    const Case cases[] = {
        {{}, 13, "needs 14 parameters, 13 given"},
        {lines, 14, "dB-lines must be 1 or more"},
        {freqLines, 14, "freq-lines must be 1 or more"},
        {zero, 14, "min-freq must be above 0"},
        {above, 14, "min-freq (30000) is above max-freq (20000)"},
        {close, 14, "must be at least twice min-freq"},
    };
    for (const Case& c : cases)
    {
        try
        {
            // The constructor itself must throw; reaching the next statement is the failure. An
            // exception of a type other than CException is not caught here and fails the test as
            // well.
            DeprecatedParamEQ eq("EQ", c.mAttribute, &mGenerator, Ids(c.mIds));
            ADD_FAILURE() << "created despite " << c.mMessage;
        }
        catch (const CException& inError)
        {
            EXPECT_THAT(inError.what(), ::testing::HasSubstr(c.mMessage));
        }
    }
}

TEST(DeprecatedParamEQBuildTest, AttributesAndTheirErrors)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    DeclarativeUI::UIBuilderRig rig;
    const auto read = [&](const std::string& inAttributes)
    {
        std::string text = "<param-eq title=\"EQ\" " + inAttributes + "/>";
        // rapidxml parses in place and needs a writable, zero-terminated buffer. Its nodes point
        // into text, so the attributes are read out before text and document go out of scope.
        text.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        return DeprecatedParamEQ::GetParamEQAttribute(*document.first_node(), rig.mBuilder->GetShared());
    };
    const ParamEQAttribute plain = read("");
    EXPECT_EQ(plain.mMinFreq, 12);
    EXPECT_EQ(plain.mMaxFreq, 20000);
    EXPECT_EQ(plain.mPointSize, 10);
    EXPECT_TRUE(plain.mDrawGrid);
    EXPECT_FALSE(plain.mDrawGlow);
    // With no min3 given, the range minimum stays at -1.
    EXPECT_EQ(plain.mRanges[2].mMin, -1);
    // Bad input does not fall back to the defaults: a point size of "x" reads as 0, not 10, and a
    // draw-grid of "2" turns the grid off. The suffix in min3 and max3 counts from 1, so they fill
    // mRanges[2].
    const ParamEQAttribute given = read("min-freq=\"20\" max-freq=\"16000\" point-size=\"x\" draw-grid=\"2\" "
                                        "draw-glow=\"1\" min3=\"100\" max3=\"900\"");
    EXPECT_EQ(given.mMinFreq, 20);
    EXPECT_EQ(given.mPointSize, 0);
    EXPECT_FALSE(given.mDrawGrid);
    EXPECT_TRUE(given.mDrawGlow);
    EXPECT_TRUE(given.mRanges[2].InForce());
    // The two frequency limits come as a pair: leaving both out gives the defaults, but one alone
    // is refused.
    for (const char* one : {"min-freq=\"20\"", "max-freq=\"20\""})
        EXPECT_THAT([&] { read(one); },
                    ::testing::ThrowsMessage<CException>(
                        ::testing::HasSubstr("One of the attributes (freq-min or freq-max) is not defined")));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
