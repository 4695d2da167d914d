// The equaliser editor over a spectrum: its four modes as the GUI description names them, the
// curves it computes, handle picking and dragging rules, and the fades.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/spectrum/EQSpectrum.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Rig parameters: 1, 2 streams (8 data bytes); 10.. the band names in order, 30 "Edited_Band",
// 40 and 41 curve data, 42 the resolution.
class EQSpectrumTest : public ::testing::Test
{
protected:
    // The parameters are filled in before a test calls Create, because the XML children refer to
    // them by name. The curves start with four zero bytes, which is the size of one float.
    void SetUp() override
    {
        const std::vector<uint8_t> none(8, 0);
        mRig.mGenerator.mParams[1] = {"StreamA", {}, 0, 0.0f, none};
        mRig.mGenerator.mParams[2] = {"StreamB", {}, 0, 0.0f, none};
        mRig.mGenerator.mParams[40] = {"CurveA", {}, 0, 0.0f, std::vector<uint8_t>(4, 0)};
        mRig.mGenerator.mParams[41] = {"CurveB", {}, 0, 0.0f, std::vector<uint8_t>(4, 0)};
        mRig.mGenerator.mParams[42] = {"Resolution", {}, 0, 0.0f, {}};
        mRig.mGenerator.mParams[30] = {"Edited", {"a", "b", "c"}, 0, 0.0f, {}};
    }
    // multiple_params children from (parameter, title) pairs; an empty title leaves it out.
    static std::string Params(const std::vector<std::pair<std::string, std::string>>& inList)
    {
        std::string text;
        for (const auto& [param, title] : inList)
            text += "<multiple_params param=\"" + param + "\"" + (title.empty() ? "" : " title=\"" + title + "\"") + "/>";
        return text;
    }
    // The band parameters of a mode named as the mode wants them, ids 10, 11, ...
    std::vector<std::pair<std::string, std::string>> Bands(int32_t inMode)
    {
        // Ids restart at 10 on each call, so calling this for several modes rewrites the same
        // entries with the same name and the value 0.5. Lists from earlier calls therefore stay
        // usable.
        std::vector<std::pair<std::string, std::string>> list;
        int32_t id = 10;
        // The titles come from the widget's own name list, so the parameters arrive in the order
        // and spelling of the mode. Mode 1 yields nine of them, ids 10 to 18.
        for (const std::string& name : EQSpectrum::BandNames(inMode))
        {
            mRig.mGenerator.mParams[id] = {"B" + std::to_string(id), {}, 0, 0.5f, {}};
            list.push_back({"B" + std::to_string(id), name});
            ++id;
        }
        return list;
    }
    // Wraps the attributes and children in one eq_spectrum element, parses it and hands the node
    // to the widget's factory. Errors pass through as exceptions, and the result can be null.
    std::unique_ptr<UI::SmartComponent> Create(const std::string& inAttributes, const std::string& inChildren)
    {
        // The text is a member because rapidxml parses in place: it writes into the buffer, and
        // its nodes point into it. The buffer has to live as long as the document is read, and the
        // next call replaces both.
        mText = "<eq_spectrum title=\"S\" " + inAttributes + ">" + inChildren + "</eq_spectrum>";
        mText.push_back('\0');
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        const std::string element = "eq_spectrum";
        const std::string title = "S";
        bool children = true;
        UI::WidgetRequest request{*mRig.mBuilder, *mDocument.first_node(), element, title, children};
        return EQSpectrum::Create(request);
    }
    // Takes ownership and gives the view a size, a layout and a sample rate. The argument must not
    // be null, since it is dereferenced at once. A second call destroys the view of the first, so
    // references returned earlier must not be used after it.
    EQSpectrum& Made(std::unique_ptr<UI::SmartComponent> inMade)
    {
        mMade = std::move(inMade);
        // The reference form of the cast throws std::bad_cast if the factory built another type,
        // which fails the test here instead of at a later call.
        auto& view = dynamic_cast<EQSpectrum&>(*mMade);
        view.setSize(400, 100);
        view.LayoutChildren();
        view.SetSampleRate(48000.0f);
        return view;
    }
    void SetPlain(int32_t inId, float inMin, float inMax, float inNormalized)
    {
        mRig.mGenerator.mParams[inId].mNormalized = inNormalized;
        (void)inMin;
        (void)inMax;
    }
    static juce::MouseEvent Event(juce::Component& inComponent, juce::Point<float> inAt)
    {
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inAt, {}, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &inComponent, &inComponent, now, inAt, now, 1, false);
    }

    // Members are destroyed in reverse order of declaration. JUCE therefore comes up first and
    // goes down last, and the view in mMade goes before the document, the text and the rig it was
    // built from.
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::UIBuilderRig mRig;
    std::string mText;
    rapidxml::xml_document<char> mDocument;
    std::unique_ptr<UI::SmartComponent> mMade;
};

TEST_F(EQSpectrumTest, EveryCreationErrorNamesItsCause)
{
    // The three lists share ids 10 and up, which works because the entries behind them are
    // identical. None of the lists holds a stream, so a case adds one where it needs it.
    auto eq = Bands(1);
    auto filter = Bands(2);
    auto simple = Bands(3);
    // The list is taken by value, so the extra parameter ends up in a copy and the shared lists
    // stay unchanged for the following cases.
    const auto with = [](std::vector<std::pair<std::string, std::string>> inList,
                         std::pair<std::string, std::string> inExtra)
    {
        inList.push_back(inExtra);
        return inList;
    };
    struct Case
    {
        std::string mAttributes;
        std::string mChildren;
        std::string mMessage;
    };
    // Most cases change one thing against a valid element. Nine bands and one stream are enough
    // for force-eq, so an unnamed or misspelt stream gets past the count and fails on its title.
    // With edited-band-param the same ten parameters are one too few. Edited_Band is no known
    // title in simple-hp-lp mode.
    const Case cases[] = {
        {"filter-curve-type=\"force-eq\"", Params(eq), "Attribute (nb-spectrum-streams) required not defined"},
        {"nb-spectrum-streams=\"1\"", Params(eq), "Attribute (filter-curve-type) required not defined"},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"feedback\" nb-filter-feedbacks=\"2\"",
         Params({{"StreamA", ""}, {"CurveA", ""}, {"Resolution", ""}}),
         "S: not enough stream/feedback parameters provided. nb-spectrum-streams = 1 . nb-filter-feedbacks = 2"},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\"", Params(eq),
         "S: not enough spectrum stream + force EQ parameters provided."},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\"",
         Params(with(eq, {"StreamA", ""})), "S: Each parameter must be named."},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\"",
         Params(with(eq, {"StreamA", "Spectrum Flow 1"})), "S: unknown parameter for force-eq mode."},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"force-eq\" edited-band-param=\"1\"",
         Params(with(eq, {"StreamA", "Spectrum Stream 1"})),
         "S: not enough spectrum stream + force EQ parameters provided."},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"force-filter\"", Params(filter),
         "S: not enough spectrum stream + force Filter parameters provided."},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"force-filter\"",
         Params(with(filter, {"StreamA", "Bell Q"})), "S: unknown parameter for force-filter mode."},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"simple-hp-lp\"", Params(simple),
         "S: not enough spectrum stream + Hp Lp parameters provided."},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"simple-hp-lp\"",
         Params(with(simple, {"StreamA", "Spectrum Stream x"})), "S: unknown parameter for simple-hp-lp mode."},
        {"nb-spectrum-streams=\"1\" filter-curve-type=\"simple-hp-lp\"",
         Params(with(simple, {"StreamA", "Edited_Band"})), "S: unknown parameter for simple-hp-lp mode."},
    };
    for (const Case& c : cases)
    {
        try
        {
            Create(c.mAttributes, c.mChildren);
            ADD_FAILURE() << "no error for " << c.mAttributes << " " << c.mChildren;
        }
        catch (const CException& error)
        {
            // With a start position of 0, rfind can match only at the beginning, so this is a
            // prefix test. The message may carry further text after the expected part.
            EXPECT_EQ(std::string(error.what()).rfind(c.mMessage, 0), 0u)
                << error.what() << "\nexpected: " << c.mMessage;
        }
    }
    // An unknown curve type is not an error: the factory returns null and throws nothing.
    EXPECT_EQ(Create("nb-spectrum-streams=\"1\" filter-curve-type=\"bands\"", Params(eq)), nullptr);
}

TEST_F(EQSpectrumTest, StreamsAndParametersFindTheirPlaces)
{
    auto eq = Bands(1);
    // Two streams are announced but only the second is supplied. The title decides the slot, so id
    // 2 lands at index 1 and index 0 stays empty.
    eq.push_back({"StreamB", "Spectrum Stream 2"});
    // This entry also makes up the number: nine bands, one stream and this one are 11, which
    // equals 2 + 9. The count check passes although stream 1 is absent.
    eq.push_back({"Edited", "Edited_Band"}); // P >= N_s + 9
    EQSpectrum& view = Made(Create("nb-spectrum-streams=\"2\" filter-curve-type=\"force-eq\"", Params(eq)));
    EXPECT_EQ(view.GetMode(), EQSpectrum::kForceEq);
    EXPECT_EQ(view.GetStreamIds(), (std::vector<int32_t>{0, 2})) << "stream 1 keeps id 0";
    EXPECT_EQ(view.GetBandIds(), (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(view.GetFilterCount(), 1u);

    // Feedback: S is the parameter count for the colour names.
    EQSpectrum& feedback = Made(Create(
        "nb-spectrum-streams=\"1\" filter-curve-type=\"feedback\" nb-filter-feedbacks=\"2\" "
        "spectrum-color=\"FF000001\" spectrum-color-1=\"FF000011\" spectrum-color-4=\"FF000044\" "
        "filter-color-2=\"FF0000F2\" filter-curve-thickness=\"3\" filter-curve-thickness-2=\"7.5\"",
        Params({{"StreamA", ""}, {"CurveA", ""}, {"CurveB", ""}, {"Resolution", ""}})));
    // Feedback parameters carry no titles and are assigned by position: first the streams, then
    // the curves, then the resolution. One stream and two curves make the fourth parameter, id 42,
    // the resolution.
    EXPECT_EQ(feedback.GetStreamIds(), (std::vector<int32_t>{1}));
    EXPECT_EQ(feedback.GetFilterCount(), 2u);
    EXPECT_EQ(feedback.GetResolutionId(), 42);
    // Attribute suffixes count from 1 and the getters from 0. The numbered colour wins over the
    // plain spectrum-color, so index 0 gives 11 and not 01 in its last byte.
    EXPECT_EQ(feedback.GetStreamColour(0), 0xFF000011u);
    // There is one stream, yet spectrum-color-4 is read, because the names run up to the four
    // parameters given.
    EXPECT_EQ(feedback.GetStreamColour(3), 0xFF000044u);
    // Neither filter-color nor filter-color-1 is set, so the first filter falls back to the
    // default. The colour given for filter 2 does not spread to it.
    EXPECT_EQ(feedback.GetFilterColour(0), Spectrum::kDefaultColour);
    EXPECT_EQ(feedback.GetFilterColour(1), 0xFF0000F2u);
    // The plain thickness applies to filters without a number of their own, and
    // filter-curve-thickness-2 overrides it for the second.
    EXPECT_FLOAT_EQ(feedback.GetFilterThickness(0), 3.0f);
    EXPECT_FLOAT_EQ(feedback.GetFilterThickness(1), 7.5f);
}

TEST_F(EQSpectrumTest, FeedbackCurvesAreCheckedForValidity)
{
    EQSpectrum& view = Made(Create("nb-spectrum-streams=\"1\" filter-curve-type=\"feedback\" nb-filter-feedbacks=\"2\"",
                                   Params({{"StreamA", ""}, {"CurveA", ""}, {"CurveB", ""}, {"Resolution", ""}})));
    // Packs floats into the raw bytes a data parameter carries, four per value in the machine's
    // own byte order.
    const auto data = [](const std::vector<float>& inValues)
    {
        std::vector<uint8_t> bytes(inValues.size() * 4);
        std::memcpy(bytes.data(), inValues.data(), bytes.size());
        return bytes;
    };
    mRig.mGenerator.mParams[40].mData = data({10.0f, 20.0f, 30.0f});
    view.UpdateViewFromModel(40);
    // The curve takes its length from the data: three floats replace the single one set up at the
    // start.
    EXPECT_EQ(view.GetCurveData(0), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    EXPECT_TRUE(view.IsFilterValid(0));
    mRig.mGenerator.mParams[41].mData = data({60.0f, 60.0f}); // an average of 60 dB is invalid
    view.UpdateViewFromModel(41);
    EXPECT_FALSE(view.IsFilterValid(1));
    // The average is now 59.5 dB, just under the limit. The same curve was invalid a moment ago,
    // so this also shows that validity is worked out again on each update.
    mRig.mGenerator.mParams[41].mData = data({59.0f, 60.0f});
    view.UpdateViewFromModel(41);
    EXPECT_TRUE(view.IsFilterValid(1));
}

// Band parameters with real mappings: frequencies 20 Hz .. 20 kHz, gains -24 .. +24 dB.
class EQCurveTest : public ::testing::Test
{
protected:
    // Builds a view directly from parameter ids, without XML. It replaces the previous view, so a
    // reference from an earlier call is dead afterwards. The values are normalized positions in
    // band order.
    EQSpectrum& Make(int32_t inMode, const std::vector<float>& inValues)
    {
        // The hook has to be in place before the view is constructed, as it sets up the
        // controllers when they are made. It captures the values by copy because the generator
        // keeps it after this method returns.
        mGenerator.mOnCreate = [inValues](::Talvesk::Test::FakeParameterController& ioController)
        {
            if (ioController.mParamId == 1)
            {
                ioController.mDataSize = 8;
                return;
            }
            const auto role = static_cast<size_t>(ioController.mParamId - 10);
            // One rule serves both modes. Equaliser frequencies sit at positions 0, 3 and 6,
            // filter frequencies at 0 and 2, so positions 0, 2, 3 and 6 get the frequency range
            // and the others the gain range.
            const bool frequency = role % 3 == 0 || (role % 2 == 0 && role < 4);
            ioController.mMapping = frequency ? MappingTools::ValueMapping(20.0f, 20000.0f, 1, 1.0f)
                                              : MappingTools::ValueMapping(-24.0f, 24.0f, 1, 1.0f);
            ioController.mValue = inValues.at(role);
        };
        std::vector<int32_t> bands;
        for (size_t i = 0; i < inValues.size(); ++i)
            bands.push_back(10 + static_cast<int32_t>(i));
        mView = std::make_unique<EQSpectrum>("S", &mGenerator, std::vector<int32_t>{1}, inMode,
                                             std::vector<int32_t>{}, -1, bands);
        mView->setSize(600, 100);
        mView->LayoutChildren();
        mView->SetSampleRate(48000.0f);
        return *mView;
    }
    // The curve value at the column whose boundary frequency is nearest inHz.
    float At(float inHz) const
    {
        // Distance is measured as a ratio: seen from 200 Hz, 100 Hz and 400 Hz are equally far. A
        // frequency beyond the display gives the nearest edge column. The curve must hold at least
        // one point, because index 0 is read even if the loop does not run.
        const auto& bounds = mView->GetAnalysis().GetBoundaryFrequencies();
        size_t best = 0;
        for (size_t i = 0; i < mView->GetCurveData(0).size(); ++i)
            if (std::abs(std::log(bounds[i] / inHz)) < std::abs(std::log(bounds[best] / inHz)))
                best = i;
        return mView->GetCurveData(0)[best];
    }
    // Inverse of the linear mapping 20 + x * 19980. For 1000 Hz this is 980 / 19980, about 0.049.
    static float Normalised(float inHz) { return (inHz - 20.0f) / 19980.0f; }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<EQSpectrum> mView;
};

TEST_F(EQCurveTest, EqualiserSectionsReachTheirGains)
{
    // One section at a time, the others at 0 dB (gain position 0.5); curve 0.
    struct Case
    {
        std::vector<float> mValues;
        float mHz;
        float mExpected;
        float mTolerance;
    };
    const float f100 = Normalised(100);
    const float f1k = Normalised(1000);
    // Values come in threes per section, with the gain in the middle. A gain position x means -24
    // + 48x dB: 0.75 is +12, 0.625 is +6 and 0.25 is -12. A shelf reaches half its decibels at its
    // own frequency, hence 6 of 12 and -6 of -12.
    const Case cases[] = {
        {{f100, 0.75f, 0.0f, f1k, 0.5f, 0.5f, f1k, 0.5f, 0.0f}, 2.0f, 12.0f, 0.1f},     // low shelf below
        {{f100, 0.75f, 0.0f, f1k, 0.5f, 0.5f, f1k, 0.5f, 0.0f}, 100.0f, 6.0f, 0.3f},    // half way at f0
        {{f100, 0.75f, 0.0f, f1k, 0.5f, 0.5f, f1k, 0.5f, 0.0f}, 20000.0f, 0.0f, 0.1f},  // flat above
        {{f100, 0.5f, 0.0f, f1k, 0.625f, 0.5f, f1k, 0.5f, 0.0f}, 1000.0f, 6.0f, 0.1f},  // the bell's centre
        {{f100, 0.5f, 0.0f, f1k, 0.625f, 0.5f, f1k, 0.5f, 0.0f}, 20.0f, 0.0f, 0.1f},
        {{f100, 0.5f, 0.0f, f1k, 0.5f, 0.5f, f1k, 0.25f, 0.0f}, 20000.0f, -12.0f, 0.2f}, // high shelf above
        {{f100, 0.5f, 0.0f, f1k, 0.5f, 0.5f, f1k, 0.25f, 0.0f}, 1000.0f, -6.0f, 0.3f},
        {{f100, 0.5f, 0.0f, f1k, 0.5f, 0.5f, f1k, 0.25f, 0.0f}, 2.0f, 0.0f, 0.1f},
    };
    for (const Case& c : cases)
    {
        EQSpectrum& view = Make(EQSpectrum::kForceEq, c.mValues);
        view.ComputeEqCurve();
        // The view is 600 pixels wide and the curve has one point per pixel column. This is
        // asserted before At, which indexes into the curve.
        ASSERT_EQ(view.GetCurveData(0).size(), 600u);
        EXPECT_NEAR(At(c.mHz), c.mExpected, c.mTolerance) << c.mHz << " Hz";
    }
    // All gains 0 dB: flat.
    Make(EQSpectrum::kForceEq, {Normalised(100), 0.5f, 0.3f, Normalised(1000), 0.5f, 0.5f, Normalised(10000), 0.5f, 0.7f})
        .ComputeEqCurve();
    for (const float v : mView->GetCurveData(0))
        EXPECT_NEAR(v, 0.0f, 1e-4f);
}

TEST_F(EQCurveTest, LowPassIsSixDbDownAtItsCutoffWithoutResonance)
{
    // Low-pass 1 kHz, resonance 0 (damping 2); high-pass at its minimum: left out.
    EQSpectrum& view = Make(EQSpectrum::kForceFilter, {Normalised(1000), 0.0f, 0.0f, 0.0f});
    view.ComputeFilterCurve();
    // With damping 2 the gain is 1 / (1 + r * r), where r is frequency over cutoff. At r = 1 that
    // is one half, or -6.02 dB; at r = 10 it is 1/101, or about -40.1 dB.
    EXPECT_NEAR(At(1000.0f), -6.02f, 0.2f);
    EXPECT_NEAR(At(10.0f), 0.0f, 0.01f);
    EXPECT_NEAR(At(10000.0f), -40.0f, 0.5f) << "12 dB per octave: -40 dB a decade above";
    // Low-pass at its maximum: left out; high-pass 1 kHz.
    Make(EQSpectrum::kForceFilter, {1.0f, 0.0f, Normalised(1000), 0.0f}).ComputeFilterCurve();
    EXPECT_NEAR(At(1000.0f), -6.02f, 0.2f);
    // The high-pass gain is r * r / (1 + r * r). At r = 20 it is 400/401, about -0.02 dB, which
    // fits the tolerance.
    EXPECT_NEAR(At(20000.0f), 0.0f, 0.05f);
    // A gain of zero would turn into minus infinity in decibels, so the steep low end of the
    // high-pass must stay finite in each column.
    for (const float v : mView->GetCurveData(0))
        EXPECT_TRUE(std::isfinite(v));
}

TEST(EQSpectrumDragTest, SimpleHpLpKeepsTheLowPassAboveTheHighPass)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController)
    {
        if (ioController.mParamId == 1)
            ioController.mDataSize = 8;
        else
            ioController.mMapping = MappingTools::ValueMapping(20.0f, 20000.0f, 1, 1.0f);
        if (ioController.mParamId == 10)
            ioController.mValue = 0.3f; // high-pass 6014 Hz
        if (ioController.mParamId == 11)
            ioController.mValue = 0.6f; // low-pass 12008 Hz
    };
    EQSpectrum view("S", &generator, {1}, EQSpectrum::kSimpleHpLp, {}, -1, {10, 11});
    view.setSize(400, 100);
    view.LayoutChildren();
    view.SetSampleRate(48000.0f);
    // Reads a value back from the controllers the view created. The fallback of -1 lies outside
    // the normalized range, so a missing controller cannot match an expected value.
    const auto value = [&](int32_t inId)
    {
        for (auto* made : generator.mMade)
            if (made->mParamId == inId)
                return made->mValue;
        return -1.0f;
    };
    struct Case
    {
        int32_t mBand;
        int mToX;
        int32_t mMoved;
        float mExpected;
    };
    // Both targets lie far outside the 400 pixel view, so without the rule the value would run on
    // past the other handle. Band 0 is id 10 and band 1 is id 11.
    const Case cases[] = {
        {1, -500, 11, 0.3f}, // low-pass dragged below the high-pass stops there
        {0, 5000, 10, 0.6f}, // high-pass dragged above the low-pass stops there
    };
    for (const Case& c : cases)
    {
        // The first drag leaves the low-pass at 0.3. Without this reset the high-pass of the
        // second case would be stopped at 0.3 and not at 0.6.
        for (auto* made : generator.mMade)
            made->mValue = made->mParamId == 10 ? 0.3f : made->mParamId == 11 ? 0.6f : made->mValue;
        const juce::Point<float> handle = view.GetBandHandle(c.mBand);
        // Handles are measured upwards from the bottom and the mouse downwards from the top, so y
        // is flipped with the view height of 100.
        const juce::Point<float> at{handle.x, 100.0f - handle.y};
        const juce::Time now;
        view.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f,
                                        0.0f, 0.0f, 0.0f, &view, &view, now, at, now, 1, false));
        // The drag needs a band picked by mouseDown. If the press missed the handle, the following
        // check would say nothing about the limit.
        ASSERT_EQ(view.GetDraggedBand(), c.mBand);
        view.DragTo({c.mToX, static_cast<int>(at.y)}, false);
        EXPECT_NEAR(value(c.mMoved), c.mExpected, 1e-4f) << "band " << c.mBand;
    }
    // The tooltip shows the selected band's frequency (band 0: the high-pass, at 0.3 here).
    for (auto* made : generator.mMade)
        if (made->mParamId == 10)
        {
            // The last drag left the high-pass at 0.6, so it is put back. The expected text
            // follows from 20 + 0.3 * 19980 = 6014.
            made->mValue = 0.3f;
            made->mUnit = "Hz";
            made->mName = "HP";
        }
    std::vector<UI::ParamDisplayInfo> infos;
    view.GetParamDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mValueText, "6014 Hz");
    // The same vector is passed again and still ends with one entry, so the call replaces the
    // contents and does not append. This variant puts the parameter's name in the value text.
    view.GetParamInfoDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mValueText, "HP");
}

TEST_F(EQSpectrumTest, OnlyTheHighAndLowPassModeRegistersItsParameterTooltip)
{
    UI::ParamTooltipManager tooltips(nullptr);
    // The manager must be known before Create, since the view is registered while it is being
    // built.
    mRig.mBuilder->GetShared().mParamTooltipManager = &tooltips;
    struct Case
    {
        int32_t mMode;
        const char* mType;
        bool mWatched;
    };
    // The mode number selects the band titles and the string selects the widget's mode. The two
    // must agree, or Create throws on an unknown parameter title.
    for (const Case& c : {Case{3, "simple-hp-lp", true}, Case{1, "force-eq", false}, Case{2, "force-filter", false}})
    {
        auto bands = Bands(c.mMode);
        bands.push_back({"StreamA", "Spectrum Stream 1"});
        const std::unique_ptr<UI::SmartComponent> view =
            Create("nb-spectrum-streams=\"1\" filter-curve-type=\"" + std::string(c.mType) + "\"", Params(bands));
        ASSERT_NE(view, nullptr) << c.mType;
        EXPECT_EQ(tooltips.IsWatched(view.get()), c.mWatched) << c.mType;
    }
    // The manager is a local and is destroyed before the rig, so the shared pointer is cleared
    // before the test returns.
    mRig.mBuilder->GetShared().mParamTooltipManager = nullptr;
}

TEST_F(EQSpectrumTest, HandlesArePickedWithinTwentyPixels)
{
    auto simple = Bands(3);
    simple.push_back({"StreamA", "Spectrum Stream 1"});
    EQSpectrum& view = Made(Create("nb-spectrum-streams=\"1\" filter-curve-type=\"simple-hp-lp\"", Params(simple)));
    const juce::Point<float> handle = view.GetBandHandle(0);
    EXPECT_FLOAT_EQ(handle.y, 80.0f) << "0.8 of the height";
    // In mouse coordinates (y down) the handle is 20 px from the top.
    struct Case
    {
        float mDx;
        float mDy;
        bool mOver;
    };
    // The reach is a circle, not a square: 12 and 16.5 are each below 20, but together they give
    // about 20.4. The mouse holds whole pixels, so 20 + 16.5 rounds to 37 and the distance grows
    // to about 20.8.
    const Case cases[] = {{0, 0, true}, {19.5f, 0, true}, {20.5f, 0, false}, {0, -19.5f, true}, {12, 16.5f, false}};
    for (const Case& c : cases)
    {
        view.SetLastMouse({static_cast<int>(std::lround(handle.x + c.mDx)), static_cast<int>(std::lround(20.0f + c.mDy))});
        EXPECT_EQ(view.IsOverHandle(handle), c.mOver) << c.mDx << " " << c.mDy;
    }
}

TEST_F(EQSpectrumTest, AFillFadesInOverThirtySquaredSteps)
{
    EQSpectrum& view = Made(Create("nb-spectrum-streams=\"1\" filter-curve-type=\"feedback\" nb-filter-feedbacks=\"2\" "
                                   "fill-between-filters-fadein=\"300\" fill-between-filters-color=\"FF80FF40\"",
                                   Params({{"StreamA", ""}, {"CurveA", ""}, {"CurveB", ""}, {"Resolution", ""}})));
    ColourFade& fade = view.GetFillFade();
    // A fade-in of 300 gives 30 steps. The test calls Step itself, so the result does not depend
    // on a timer.
    EXPECT_EQ(fade.mSteps, 30);
    EXPECT_EQ(fade.mEasing, 1);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(fade.mCurrent >> 24, 0u) << "no pair: the fill starts transparent";
    view.FillBetweenFilters("1,2", 1);
    ASSERT_TRUE(fade.IsRunning());
    std::vector<juce::uint32> alphas;
    // Thirty steps need 31 calls, because the first returns the start value at position 0 and the
    // last the value at 30/30. At 15 the alpha is 0.25 * 255 = 63.75, rounded to 64.
    for (int i = 0; i < 31; ++i)
        alphas.push_back(fade.Step() >> 24);
    EXPECT_EQ(alphas[0], 0u);
    EXPECT_EQ(alphas[15], 64u) << "x squared: (15/30)^2 of 255";
    EXPECT_EQ(alphas[30], 255u);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(fade.mCurrent, 0xFF80FF40u);
    // The same pair in the other order is already there; removing cuts to transparent.
    view.FillBetweenFilters("2,1", 1);
    EXPECT_EQ(view.GetFillPairs().size(), 1u);
    // Removal also ignores the order of the pair: it was added as 1,2 and is taken out as 2,1. No
    // fade-out is run, the alpha is 0 straight away.
    view.FillBetweenFilters("2,1", 0);
    EXPECT_TRUE(view.GetFillPairs().empty());
    EXPECT_EQ(fade.mCurrent >> 24, 0u);
    view.FillBetweenFilters("1,5", 1); // a missing filter: ignored
    EXPECT_TRUE(view.GetFillPairs().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
