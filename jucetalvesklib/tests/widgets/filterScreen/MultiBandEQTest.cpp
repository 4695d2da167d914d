/*
 * Checks the multi-band equaliser display against analogue filter formulas and against its own
 * editing rules. Each test builds the display from XML through its creation function, with
 * parameter values held by the rig's generator. Values go in by writing the generator's normalised
 * value and notifying the band, and edits made with the mouse are read back from the same place.
 * The display is 801 by 201 pixels, so columns span 800 steps and the gain range of -15..15 dB
 * spans 200.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Complex = std::complex<double>;

// The analogue peak and low shelf the bands model, at s = j f / f0.
double Peak(double inF0, double inGainDb, double inQ, double inF)
{
    // The 40 makes this the square root of the linear gain. At f0 the terms s * s + 1 cancel and
    // the ratio is a * a, so a gain of 9 dB comes out as 9 dB.
    const double a = std::pow(10.0, inGainDb / 40.0);
    const Complex s(0.0, inF / inF0);
    return std::abs((s * s + s * (a / inQ) + 1.0) / (s * s + s / (a * inQ) + 1.0));
}
double LowShelf(double inF0, double inGainDb, double inQ, double inF)
{
    const double a = std::pow(10.0, inGainDb / 40.0);
    const double ra = std::sqrt(a);
    const Complex s(0.0, inF / inF0);
    // At 0 Hz this tends to a * a, the full gain, and far above f0 to 1, so the shelf acts on the
    // low side.
    return std::abs(a * (s * s + (ra / inQ) * s + a) / (a * s * s + (ra / inQ) * s + 1.0));
}

class MultiBandEQTest : public ::testing::Test
{
protected:
    // Parameters: 1 "LowF", 2 "LowG", 3 "PeakF", 4 "PeakG", 5 "PeakQ", 6 "PeakOn", 7 "Edited".
    void SetUp() override
    {
        // The index is the parameter id used by Set, and the last entry is the normalised starting
        // value. A gain of 0.5 means 0 dB on the range -15..15.
        mRig.mGenerator.mParams[1] = {"LowF", {}, 0, 0.0f};
        mRig.mGenerator.mParams[2] = {"LowG", {}, 0, 0.5f};
        mRig.mGenerator.mParams[3] = {"PeakF", {}, 0, 0.5f};
        mRig.mGenerator.mParams[4] = {"PeakG", {}, 0, 0.5f};
        mRig.mGenerator.mParams[5] = {"PeakQ", {}, 0, 0.5f};
        mRig.mGenerator.mParams[6] = {"PeakOn", {}, 0, 1.0f};
        // Its two items match the two bands made by Bands. The display refuses to be created when
        // the counts differ.
        mRig.mGenerator.mParams[7] = {"Edited", {"a", "b"}, 0, 0.0f};
    }
    // Band 0 is the low shelf and band 1 the peak, and the tests rely on this order. The shelf has
    // no "Q" parameter, so its Q stays at 0.7, the figure used in the expected responses.
    static std::string Bands()
    {
        const std::string flags =
            " default-freq-mapping=\"1\" default-gain-mapping=\"1\" default-q-mapping=\"1\"";
        return "<band type=\"LowShelf\"" + flags +
               "><multiple_params param=\"LowF\" title=\"Freq\"/><multiple_params param=\"LowG\" "
               "title=\"Gain\"/></band><band type=\"Peak\"" +
               flags +
               "><multiple_params param=\"PeakF\" title=\"Freq\"/><multiple_params param=\"PeakG\" "
               "title=\"Gain\"/><multiple_params param=\"PeakQ\" title=\"Q\"/><multiple_params "
               "param=\"PeakOn\" title=\"Active\"/></band>";
    }
    std::unique_ptr<UI::SmartComponent> Create(const std::string& inAttributes, const std::string& inChildren)
    {
        mText = "<multibandeq title=\"EQ\" " + inAttributes + ">" + inChildren + "</multibandeq>";
        mText.push_back('\0');
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        const std::string element = "multibandeq";
        const std::string title = "EQ";
        // Creation sets this to false, which tells the caller that the children have already been
        // dealt with. The check after the call depends on the request referring to this variable.
        bool buildChildren = true;
        UI::WidgetRequest request{*mRig.mBuilder, *mDocument.first_node(), element, title, buildChildren};
        auto made = MultiBandEQ::Create(request);
        EXPECT_FALSE(buildChildren);
        return made;
    }
    MultiBandEQ& Display()
    {
        mMade = Create("", "<multiple_params param=\"Edited\" title=\"EditedBand\"/>" + Bands());
        // The fixture keeps ownership in mMade. The reference stays valid until Display is called
        // again or the test ends.
        auto& display = dynamic_cast<MultiBandEQ&>(*mMade);
        display.setSize(801, 201);
        display.LayoutChildren();
        return display;
    }
    // Reports a parameter value to the band that holds it.
    void Set(MultiBandEQ& ioDisplay, size_t inBand, int32_t inId, float inValue)
    {
        // The band reads the value from the generator when notified, so it must be written first.
        // The id has to belong to the given band.
        mRig.mGenerator.mParams[inId].mNormalized = inValue;
        ioDisplay.GetBand(inBand).UpdateViewFromModel(inId);
    }
    // Carries the modifiers but no position, as the display's point handlers get the position as a
    // separate argument.
    static juce::MouseEvent Event(juce::Component& inComponent, juce::ModifierKeys inMods)
    {
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, inMods, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &inComponent, &inComponent, now, {}, now, 1, false);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::UIBuilderRig mRig;
    std::string mText;
    rapidxml::xml_document<char> mDocument;
    // Declared last, so the display is destroyed before the rig, the document and JUCE that it was
    // built with.
    std::unique_ptr<UI::SmartComponent> mMade;
};

TEST_F(MultiBandEQTest, ResponseIsTheProductOfTheBands)
{
    MultiBandEQ& display = Display();
    ASSERT_EQ(display.GetBandCount(), 2u);
    // Low shelf -6 dB at 100 Hz; peak +9 dB at 1 kHz, Q 1.5.
    const auto& low = display.GetBand(0);
    Set(display, 0, 1, low.GetFrequencyMapping().ToNormalized(100.0f));
    // The position is (gain + 15) / 30, here 0.3. The Q below uses the range 0.1..2, so 1.5 lies
    // at about 0.737.
    Set(display, 0, 2, (-6.0f + 15.0f) / 30.0f);
    Set(display, 1, 3, display.GetBand(1).GetFrequencyMapping().ToNormalized(1000.0f));
    Set(display, 1, 4, (9.0f + 15.0f) / 30.0f);
    Set(display, 1, 5, (1.5f - 0.1f) / 1.9f);
    const auto& columns = display.GetColumns().mFrequencies;
    // Takes both edge columns and some between them, near and away from the two band frequencies.
    for (size_t c : {size_t(0), size_t(150), size_t(400), size_t(520), size_t(700), size_t(800)})
    {
        const double f = columns[c];
        // The bands are in series, so their magnitudes multiply. The frequencies are read back
        // from the bands, which keeps rounding in the mapping out of the comparison.
        const double m = LowShelf(display.GetBand(0).GetFrequency(), -6.0, 0.7, f) *
                         Peak(display.GetBand(1).GetFrequency(), 9.0, 1.5, f);
        // +15 dB lies at the top, y 0, and -15 dB at y 200. A flat response gives 100.
        const double y = (1.0 - (20.0 * std::log10(m) + 15.0) / 30.0) * 200.0;
        EXPECT_NEAR(display.GetResponse()[c], y, 0.02) << "column " << c;
    }
    // An inactive band adds nothing and hides its point, though its magnitudes stay.
    Set(display, 1, 6, 0.0f);
    EXPECT_FALSE(display.GetPoint(1).isVisible());
    EXPECT_FALSE(display.GetBand(1).GetMagnitudes().empty());
    const double f = columns[520];
    const double y = (1.0 - (20.0 * std::log10(LowShelf(display.GetBand(0).GetFrequency(), -6.0, 0.7, f)) + 15.0) / 30.0) * 200.0;
    EXPECT_NEAR(display.GetResponse()[520], y, 0.02);
    // The floor is -120 dB.
    EXPECT_FLOAT_EQ(MultiBandMath::ResponseY(0.0f, 201), 4.5f * 200.0f);
}

TEST_F(MultiBandEQTest, PointsFollowTheBandsAndEditThem)
{
    MultiBandEQ& display = Display();
    Set(display, 1, 3, display.GetBand(1).GetFrequencyMapping().ToNormalized(1000.0f));
    Set(display, 1, 4, (6.0f + 15.0f) / 30.0f);
    const juce::Point<int> centre = display.GetPoint(1).GetCentre();
    // The axis is logarithmic from 10 Hz over 3.4771 decades. 1000 Hz is two decades up, at about
    // x 460. One pixel of tolerance covers the rounding to whole pixels.
    EXPECT_NEAR(centre.x, 800.0 * (3.0 - 1.0) / 3.4771214, 1.0);
    EXPECT_NEAR(centre.y, (1.0 - 21.0 / 30.0) * 200.0, 1.0);
    EXPECT_EQ(display.GetPoint(1).getWidth(), 64);

    // Pressing selects the band; dragging with the left button moves frequency and gain.
    DraggablePoint& point = display.GetPoint(1);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    display.OnPointPressed(point, 1, {400, 100}, Event(point, left));
    // Band 1 is the last of two, so its normalised value is 1.
    EXPECT_FLOAT_EQ(mRig.mGenerator.mParams[7].mNormalized, 1.0f);
    EXPECT_TRUE(display.GetPoint(1).GetCircled());
    EXPECT_FALSE(display.GetPoint(0).GetCircled());
    display.OnPointDragged(point, 1, {400, 50}, Event(point, left));
    EXPECT_NEAR(display.GetBand(1).GetFrequency(), display.GetColumns().mFrequencies[400], 0.01f);
    // A y of 50 is a quarter of the way down: 15 - 0.25 * 30 = 7.5 dB.
    EXPECT_NEAR(display.GetBand(1).GetGain(), 7.5f, 1e-4f);
    EXPECT_NEAR(mRig.mGenerator.mParams[4].mNormalized, 22.5f / 30.0f, 1e-5f);

    // A right drag changes Q by 1/600 per pixel, the other way round for a cut.
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // Starting point for the relative changes below, taken from the band itself through its own
    // mapping.
    const float q0 = display.GetBand(1).GetQMapping().ToNormalized(display.GetBand(1).GetQ());
    display.OnPointPressed(point, 1, {400, 50}, Event(point, right));
    display.OnPointDragged(point, 1, {400, 110}, Event(point, right));
    // The 60 pixels down are 60 / 600 = 0.1. The gain is 7.5 dB, a boost, so moving down raises Q.
    EXPECT_NEAR(mRig.mGenerator.mParams[5].mNormalized, q0 + 0.1f, 1e-5f);
    // The wheel: its delta when its reversed flag matches a cut, else the negated delta.
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.05f;
    wheel.isReversed = false;
    // The band is boosted and the wheel not reversed, so the flag matches and the delta 0.05 is
    // added. With the flag set, the same delta is taken away again.
    display.OnPointWheel(point, 1, Event(point, {}), wheel);
    EXPECT_NEAR(mRig.mGenerator.mParams[5].mNormalized, q0 + 0.15f, 1e-5f);
    wheel.isReversed = true;
    display.OnPointWheel(point, 1, Event(point, {}), wheel);
    EXPECT_NEAR(mRig.mGenerator.mParams[5].mNormalized, q0 + 0.1f, 1e-5f);

    // A double click puts the gain back to 0 dB and leaves the frequency where it is.
    const float frequency = mRig.mGenerator.mParams[3].mNormalized;
    display.OnPointDoubleClicked(point, 1, Event(point, left));
    EXPECT_FLOAT_EQ(mRig.mGenerator.mParams[4].mNormalized, 0.5f);
    EXPECT_FLOAT_EQ(mRig.mGenerator.mParams[3].mNormalized, frequency);
    // A peak at 0 dB is flat.
    for (float m : display.GetBand(1).GetMagnitudes())
        EXPECT_FLOAT_EQ(m, 1.0f);
}

TEST_F(MultiBandEQTest, SlotsTakeHexadecimalColours)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    MultiBandEQ& display = Display();
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(display.GetSlot("SetAlphaColor", entry));
    auto setFill = boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue);
    setFill("80ff0000");
    // The digits are alpha, red, green and blue. Lower case is accepted.
    EXPECT_EQ(display.GetFillColour(), 0x80FF0000u);
    for (const char* bad : {"zz", "", "1FFFFFFFF"})
    {
        setFill(bad);
        // A rejected text keeps the last good colour and logs one error. The nine-digit one is
        // valid hexadecimal but does not fit in 32 bits.
        EXPECT_EQ(display.GetFillColour(), 0x80FF0000u) << bad;
    }
    EXPECT_EQ(log.Matching("is not a colour").size(), 3u);
    ASSERT_TRUE(display.GetSlot("SetPointsColor", entry));
    boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue)("FF00FF00");
    EXPECT_EQ(display.GetPoint(0).GetColour(), juce::Colour(0xFF00FF00u));
}

TEST_F(MultiBandEQTest, CreationErrors)
{
    const std::string freq = "<multiple_params param=\"LowF\" title=\"Freq\"/>";
    const std::string gain = "<multiple_params param=\"LowG\" title=\"Gain\"/>";
    struct Case
    {
        std::string mAttributes;
        std::string mChildren;
        std::string mMessage;
    };
    // The "Too many parameters" row gives one band six parameters, and the count is reported
    // rather than the unknown title "Other". The last row has one band against the two items of
    // "Edited".
    const Case cases[] = {
        {"", "<band type=\"Bell\">" + freq + gain + "</band>", "[MultiBandEQ] Unknown band type : Bell."},
        {"", "<band>" + freq + gain + "</band>", "Attribute (type) required not defined"},
        {"", "<band type=\"Peak\">" + gain + "</band>", "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq."},
        {"", "<band type=\"Peak\">" + freq + "</band>", "[MultiBandEQ] Unable to find mandatory parameter(s) : Gain."},
        {"", "<band type=\"Peak\">" + freq + gain +
                 "<multiple_params param=\"PeakF\" title=\"Q\"/><multiple_params param=\"PeakG\" "
                 "title=\"Active\"/><multiple_params param=\"PeakQ\" title=\"FreqControl\"/>"
                 "<multiple_params param=\"PeakOn\" title=\"Other\"/></band>",
         "[MultiBandEQ] Too many parameters for a band."},
        {"", "<multiple_params param=\"Edited\" title=\"EditedBand\"/><band type=\"Peak\">" + freq + gain + "</band>",
         "multibandeq EQ: the number of bands (1) must match the number of values in the EditedBand param (2)."},
    };
    for (const Case& c : cases)
    {
        try
        {
            Create(c.mAttributes, c.mChildren);
            // Runs only when creation succeeded, and the remaining cases are still tried.
            ADD_FAILURE() << "created despite " << c.mMessage;
        }
        catch (const CException& inError)
        {
            EXPECT_THAT(inError.what(), ::testing::HasSubstr(c.mMessage));
        }
    }
}
TEST_F(MultiBandEQTest, BuiltByTheWidgetFactoryWithItsBands)
{
    // The builder can make the element only after its widget has been registered.
    RegisterMultiBandEQWidget();
    ASSERT_TRUE(mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<multibandeq title=\"EQ\" x=\"0\" y=\"0\" w=\"300\" h=\"101\" grid-color=\"FF102030\" "
        "line-thickness=\"1+2\">" + Bands() + "</multibandeq>"))))
        << mRig.mBuilder->GetLastError();
    auto* display = dynamic_cast<MultiBandEQ*>(mRig.Find("EQ"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetBandCount(), 2u);
    EXPECT_EQ(display->GetGridColour(), 0xFF102030u);
    // The attribute is evaluated as an expression, so "1+2" gives 3.
    EXPECT_FLOAT_EQ(display->GetLineThickness(), 3.0f);
    // A point is named after the display's title followed by its band index, counted from 0.
    EXPECT_EQ(display->GetPoint(1).getName(), juce::String("EQ1"));
    EXPECT_EQ(display->GetPoint(1).getParentComponent(), display);
    // One value per pixel column, for the width of 300 given in the XML.
    EXPECT_EQ(display->GetResponse().size(), 300u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
