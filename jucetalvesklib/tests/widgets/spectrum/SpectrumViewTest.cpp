// The spectrum views as the GUI description builds them: creation errors, attributes, stream
// binding through registry handles, slots, the dB grid and the curve points; the lo-fi screen's
// marker, filter curves and display modes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/spectrum/EQSpectrum.h"
#include "jucetalvesklib/src/widgets/spectrum/LoFiFilterScreen.h"
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using FakeStreams = ::Talvesk::Test::FakeFeedbackStreams;
using CreateFunction = std::unique_ptr<UI::SmartComponent> (*)(UI::WidgetRequest&);

// Parameter names of the rig: "StreamA", "StreamB" (data, 8 bytes), "Plain" (a float), and the
// lo-fi roles.
class SpectrumViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Eight bytes are the size of a stream handle, and data of that size is what makes
        // "StreamA" and "StreamB" acceptable as streams. "Plain" carries none, so binding a
        // spectrum to it is an error.
        const std::vector<uint8_t> none(8, 0);
        mRig.mGenerator.mParams[1] = {"StreamA", {}, 0, 0.0f, none};
        mRig.mGenerator.mParams[2] = {"StreamB", {}, 0, 0.0f, none};
        mRig.mGenerator.mParams[3] = {"Plain", {}, 0, 0.5f, {}};
        int32_t id = 10;
        // Each lo-fi role becomes a parameter under its own name, from id 10 on. Names starting
        // with "audio-" get handle-sized data, the others a plain value of 0.5.
        for (const std::string& name : LoFiFilterScreen::ParameterNames())
            mRig.mGenerator.mParams[id++] = {name, {}, 0, 0.5f,
                                             name.rfind("audio-", 0) == 0 ? none : std::vector<uint8_t>{}};
    }
    // Parses one element and passes it straight to the given create function. The text and the
    // document are members because rapidxml keeps pointers into the text it parsed; the next call
    // replaces both, so nodes from an earlier call are then dead. The title "S" is the prefix seen
    // in many of the expected messages.
    std::unique_ptr<UI::SmartComponent> Create(CreateFunction inCreate, const std::string& inElement,
                                               const std::string& inAttributes,
                                               const std::string& inChildren = {})
    {
        mText = "<" + inElement + " title=\"S\" " + inAttributes + ">" + inChildren + "</" + inElement + ">";
        mText.push_back('\0');
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        const std::string title = "S";
        bool children = true;
        UI::WidgetRequest request{*mRig.mBuilder, *mDocument.first_node(), inElement, title, children};
        return inCreate(request);
    }
    // Takes ownership in mMade and so destroys the view made before: a reference from an earlier
    // call dangles after the next one. The cast throws if the widget is not a Spectrum.
    Spectrum& Made(std::unique_ptr<UI::SmartComponent> inMade)
    {
        mMade = std::move(inMade);
        return dynamic_cast<Spectrum&>(*mMade);
    }
    static std::string LoFiParams(const std::string& inSkip = {})
    {
        std::string text;
        for (const std::string& name : LoFiFilterScreen::ParameterNames())
            if (name != inSkip)
                text += "<multiple_params param=\"" + name + "\" title=\"" + name + "\"/>";
        return text;
    }

    // Declared first and so destroyed last, because JUCE has to be up for as long as a widget
    // exists. mMade comes last in the list and goes before the rig it was built with.
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::UIBuilderRig mRig;
    std::string mText;
    rapidxml::xml_document<char> mDocument;
    std::unique_ptr<UI::SmartComponent> mMade;
};

TEST_F(SpectrumViewTest, EveryCreationErrorNamesItsCause)
{
    struct Case
    {
        CreateFunction mCreate;
        const char* mElement;
        std::string mAttributes;
        std::string mChildren;
        std::string mMessage;
    };
    const std::string a = "param=\"StreamA\" ";
    // 1000 fails the power-of-two rule, but 0 and 1 get past it (1 is 2 to the power 0). The check
    // of the settings themselves stops those two, and its message then appears with the title in
    // front.
    const Case cases[] = {
        {&Spectrum::Create, "spectrum", "", "", "S: Stream parameter ID is mandatory."},
        {&Spectrum::Create, "spectrum", a + "alpha-mapping-order=\"0\"", "",
         "S: Exponential mapping can't have 0 order (not defined)"},
        {&Spectrum::Create, "spectrum", "param=\"Plain\"", "", "Spectrum : Plain param must be a stream data."},
        {&Spectrum::Create, "spectrum", a + "window-size-samples=\"1000\"", "",
         "S: Parameter window-size-samples must be a power of two."},
        {&Spectrum::Create, "spectrum", a + "frequency-axis=\"mel\"", "",
         "S: Parameter frequency-axis has unknown value: mel. Can only be log or lin"},
        {&Spectrum::Create, "spectrum", a + "hop-size-ms=\"5\" overlap-factor=\"2\"", "",
         "S: hop-size and overlap-factor are exclusive."},
        {&Spectrum::Create, "spectrum", a + "display-mode=\"bars\"", "",
         "S: Parameter display-mode has unknown value: bars"},
        {&Spectrum::Create, "spectrum", a + "db-lines-interval=\"0\"", "",
         "S: Parameter db-lines-interval must be at least 1."},
        // Unusable configurations that the element's rules alone let through.
        {&Spectrum::Create, "spectrum", a + "window-size-samples=\"0\"", "",
         "S: Parameter window-size-samples must be at least 2."},
        {&Spectrum::Create, "spectrum", a + "window-size-samples=\"1\"", "",
         "S: Parameter window-size-samples must be at least 2."},
        {&Spectrum::Create, "spectrum", a + "overlap-factor=\"0\"", "",
         "S: Parameter overlap-factor must be between 1 and window-size-samples."},
        {&Spectrum::Create, "spectrum", a + "overlap-factor=\"0.5\"", "",
         "S: Parameter overlap-factor must be between 1 and window-size-samples."},
        {&LoFiFilterScreen::Create, "filterscreen_lofi", "", LoFiParams("jitter"), "jitter param not defined"},
        {&LoFiFilterScreen::Create, "filterscreen_lofi", "", LoFiParams("audio-input"),
         "audio-input param not defined"},
    };
    for (const Case& c : cases)
    {
        try
        {
            // If nothing is thrown the failure is recorded and the loop goes on, so one run
            // reports each broken row.
            Create(c.mCreate, c.mElement, c.mAttributes, c.mChildren);
            ADD_FAILURE() << "no error for " << c.mAttributes;
        }
        catch (const CException& error)
        {
            // Compares the start of the text: rfind from position 0 can match at index 0 or not at
            // all, so the error may go on after the expected message.
            EXPECT_EQ(std::string(error.what()).rfind(c.mMessage, 0), 0u)
                << error.what() << "\nexpected: " << c.mMessage;
        }
    }
    // Either timing attribute alone is accepted.
    EXPECT_NO_THROW(Create(&Spectrum::Create, "spectrum", a + "hop-size-ms=\"5\""));
    EXPECT_NO_THROW(Create(&Spectrum::Create, "spectrum", a + "overlap-factor=\"2\""));
}

TEST_F(SpectrumViewTest, AttributesWithTheirDefaultsAndLimits)
{
    Spectrum& plain = Made(Create(&Spectrum::Create, "spectrum", "param=\"StreamA\""));
    EXPECT_EQ(plain.GetStreamCount(), 1u);
    EXPECT_EQ(plain.GetStreamColour(0), 0xFFFFE4C4u);
    EXPECT_EQ(plain.GetGridColour(), 0xFF4F4F4Fu);
    EXPECT_EQ(plain.GetGridHighlightColour(), 0xFF717171u);
    EXPECT_EQ(plain.GetBoldLinesColour(), 0xFF717171u);
    EXPECT_EQ(plain.GetDbLinesInterval(), 12);
    EXPECT_FLOAT_EQ(plain.GetMinDb(), -160.0f);
    EXPECT_FLOAT_EQ(plain.GetMaxDb(), 0.0f);
    EXPECT_EQ(plain.GetPullPeriod(), 10);
    EXPECT_EQ(plain.GetSettings().mWindowSize, 16384u);
    EXPECT_FLOAT_EQ(plain.GetSettings().mTimeAverageMs, 70.0f);
    EXPECT_TRUE(plain.IsLogAxis());
    EXPECT_EQ(plain.GetDisplayMode(), Spectrum::kCurve);

    // Frequencies out of range are pulled in rather than refused: 0 Hz becomes 1 Hz, as a
    // logarithmic axis has no place for 0, and 30000 Hz becomes 22050 Hz. Bold lines and amplitude
    // labels have no colour of their own here and take over the highlight colour.
    Spectrum& one = Made(Create(&Spectrum::Create, "spectrum",
                                "param=\"StreamA\" spectrum-color=\"FF102030\" min-frequency=\"0\" "
                                "max-frequency=\"30000\" display-mode=\"plain-curve-outlined\" "
                                "frequency-axis=\"lin\" grid-highlight-color=\"FF0000AA\""));
    EXPECT_EQ(one.GetStreamColour(0), 0xFF102030u);
    EXPECT_FLOAT_EQ(one.GetSettings().mMinFrequency, 1.0f);
    EXPECT_FLOAT_EQ(one.GetSettings().mMaxFrequency, 22050.0f);
    EXPECT_EQ(one.GetDisplayMode(), Spectrum::kPlainCurveOutlined);
    EXPECT_FALSE(one.IsLogAxis());
    EXPECT_EQ(one.GetBoldLinesColour(), 0xFF0000AAu) << "follows the highlight colour";
    EXPECT_EQ(one.GetAmplitudeLabelsColour(), 0xFF0000AAu);

    // Two streams: the names are numbered, the plain name is not read.
    Spectrum& two = Made(Create(&Spectrum::Create, "spectrum",
                                "spectrum-color=\"FF000001\" spectrum-color-1=\"FF000011\" "
                                "spectrum-color-2=\"FF000022\" spectrum-outline-color-2=\"FF000033\"",
                                "<multiple_params param=\"StreamA\"/><multiple_params param=\"StreamB\"/>"));
    // The attribute names count streams from 1, while GetStreamColour counts from 0. FF000001 must
    // show up nowhere, and the first stream, given no outline colour, falls back to the default.
    ASSERT_EQ(two.GetStreamCount(), 2u);
    EXPECT_EQ(two.GetStreamColour(0), 0xFF000011u);
    EXPECT_EQ(two.GetStreamColour(1), 0xFF000022u);
    EXPECT_EQ(two.GetOutlineColour(0), 0xFFFFE4C4u);
    EXPECT_EQ(two.GetOutlineColour(1), 0xFF000033u);
}

TEST_F(SpectrumViewTest, StreamsBindThroughTheirHandles)
{
    FakeStreams streams;
    const auto handle = streams.Add(96000.0f);
    Spectrum& view = Made(Create(&Spectrum::Create, "spectrum",
                                 "param=\"StreamA\" window-size-follows-sample-rate=\"1\""));
    // The layout settles the number of points, but the window length also depends on the rate,
    // which arrives with the bound stream. Until then nothing is configured.
    view.setSize(300, 100);
    view.LayoutChildren();
    EXPECT_FALSE(view.HasReader(0));
    EXPECT_FALSE(view.GetAnalysis().IsConfigured()) << "nothing sized before a rate";

    // The new bytes reach the view through UpdateViewFromModel, which opens the reader, starts the
    // pulling and passes on the stream's rate. At 96000 Hz the window doubles from 16384 to 32768
    // because it follows the rate.
    mRig.mGenerator.mParams[1].mData = FakeStreams::Data(handle);
    view.UpdateViewFromModel(1);
    EXPECT_TRUE(view.HasReader(0));
    EXPECT_TRUE(view.IsPulling());
    EXPECT_FLOAT_EQ(view.GetAnalysis().GetSampleRate(), 96000.0f);
    EXPECT_EQ(view.GetAnalysis().GetWindowLength(), 32768u);
    EXPECT_EQ(view.GetAnalysis().GetNumPoints(), 300u);

    // Data shorter than a handle stops the timer until the parameter changes again.
    mRig.mGenerator.mParams[1].mData = {1, 2, 3};
    view.UpdateViewFromModel(1);
    EXPECT_FALSE(view.IsPulling());
    EXPECT_FALSE(view.HasReader(0));
    // A handle of a stream that is gone opens nothing.
    mRig.mGenerator.mParams[1].mData = FakeStreams::Data(handle);
    // The bytes have the right length this time, so it is the lookup of the handle that has to
    // fail.
    streams.Remove(handle);
    view.UpdateViewFromModel(1);
    EXPECT_FALSE(view.HasReader(0));
    view.UpdateViewFromModel(99); // not bound: ignored
}

TEST_F(SpectrumViewTest, SlotsCheckTheirIndexes)
{
    Spectrum& view = Made(Create(&Spectrum::Create, "spectrum", "",
                                 "<multiple_params param=\"StreamA\"/><multiple_params param=\"StreamB\"/>"));
    view.setSize(200, 100);
    view.LayoutChildren();
    view.GetAnalysis().SetSampleRate(48000.0f);
    auto& smoothed = view.GetAnalysis().GetStream(0).mSmoothed;
    // 0.5 merely has to differ from zero, so that a restart of the smoothing can be told from
    // values left alone.
    std::fill(smoothed.begin(), smoothed.end(), 0.5f);
    view.DisplayStream(1, 0);
    EXPECT_FALSE(view.IsDisplayed(0));
    EXPECT_EQ(smoothed[10], 0.5f) << "hiding keeps the smoothing";
    view.DisplayStream(1, 1);
    EXPECT_TRUE(view.IsDisplayed(0));
    EXPECT_EQ(smoothed[10], 0.0f) << "showing again restarts it from zero";
    // DisplayStream counts streams from 1, IsDisplayed from 0. With two streams 0, 3 and -1 are
    // all outside and must change nothing; 99 is far out of range for the colours as well.
    for (const int index : {0, 3, -1})
    {
        view.DisplayStream(index, 0);
        view.SetStreamColour(99, 0xFF000000u);
    }
    EXPECT_TRUE(view.IsDisplayed(0));
    EXPECT_TRUE(view.IsDisplayed(1));
    view.SetDbScale(-90, 6);
    EXPECT_FLOAT_EQ(view.GetMinDb(), -90.0f);
    EXPECT_FLOAT_EQ(view.GetMaxDb(), 6.0f);
}

TEST_F(SpectrumViewTest, DbLinesEveryIntervalAndTheAutoScaleRange)
{
    Spectrum& view = Made(Create(&Spectrum::Create, "spectrum", "param=\"StreamA\""));
    // From 0 down in steps of 12 the last line above -160 is -156, which makes 156 / 12 + 1 = 14
    // lines. Without the top line at 0 there are 13 labels; no line falls on -160 itself.
    const std::vector<int> lines = view.GetDbLineValues();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines.front(), 0);
    EXPECT_EQ(lines[1], -12);
    EXPECT_EQ(lines.back(), -156);
    const std::vector<int> labels = view.GetDbLabelValues();
    ASSERT_EQ(labels.size(), 13u) << "the top and bottom get no label";
    EXPECT_EQ(labels.front(), -12);

    Spectrum& gradient = Made(Create(&Spectrum::Create, "spectrum", "param=\"StreamA\" display-mode=\"gradient\""));
    EXPECT_TRUE(gradient.GetDbLineValues().empty());
    EXPECT_TRUE(gradient.GetDbLabelValues().empty());

    // With auto-scale on, the given min-db of -50 plays no part in the drawn range. The lines
    // start on its first value and stop before its second: -220 is a multiple of 10 and still gets
    // none.
    Spectrum& automatic = Made(Create(&Spectrum::Create, "spectrum",
                                      "param=\"StreamA\" db-auto-scale=\"1\" min-db=\"-50\" db-lines-interval=\"10\""));
    EXPECT_EQ(automatic.GetDrawnRange(), std::make_pair(-180.0f, -220.0f)) << "before any level";
    EXPECT_EQ(automatic.GetDbLineValues(), (std::vector<int>{-180, -190, -200, -210}));
    // Levels seen widen the range; a click starts it again.
    automatic.setSize(4, 100);
    automatic.LayoutChildren();
    automatic.GetAnalysis().SetSampleRate(48000.0f);
    // The view is 4 wide, so it has four points to match these four levels. The range widens
    // inside ComputeCurvePoints. The extremes are -300 and 50, yet the range ends at -280 and 36,
    // short of both.
    automatic.GetAnalysis().GetStream(0).mLevels = {-40.0f, -300.0f, 50.0f, -100.0f};
    automatic.ComputeCurvePoints(0);
    EXPECT_FLOAT_EQ(automatic.GetMinDb(), -280.0f);
    EXPECT_FLOAT_EQ(automatic.GetMaxDb(), 36.0f);
    automatic.RestartAutoScale();
    EXPECT_EQ(automatic.GetDrawnRange(), std::make_pair(-180.0f, -220.0f));
}

TEST_F(SpectrumViewTest, CurvePointsMapLevelsOntoTheHeight)
{
    for (const bool clip : {true, false})
    {
        Spectrum& view = Made(Create(&Spectrum::Create, "spectrum",
                                     std::string("param=\"StreamA\" min-db=\"-100\" max-db=\"0\" "
                                                 "display-mode=\"curve-gradient\" clip-curve-in-bounds=\"") +
                                         (clip ? "1" : "0") + "\""));
        view.setSize(3, 100);
        view.LayoutChildren();
        view.GetAnalysis().SetSampleRate(48000.0f);
        view.GetAnalysis().GetStream(0).mLevels = {-50.0f, -200.0f, 20.0f};
        view.ComputeCurvePoints(0);
        // y counts up from the bottom. On a scale of -100 to 0 dB and a height of 100, -50 dB
        // lands at 50, -200 dB at -100 and 20 dB at 120; clipping holds the last two at 0 and 100.
        const Polyline& points = view.GetCurvePoints(0);
        EXPECT_FLOAT_EQ(points[0].y, 50.0f);
        EXPECT_FLOAT_EQ(points[1].y, clip ? 0.0f : -100.0f);
        EXPECT_FLOAT_EQ(points[2].y, clip ? 100.0f : 120.0f);
        // Gradient intensities are always clamped to 0..1.
        const Polyline& copy = view.GetCurveCopy(0);
        // The same mapping without the height: (-50 + 100) / 100 = 0.5. The other two levels would
        // give -1 and 1.2, which are clamped even when the curve itself may leave the view.
        EXPECT_FLOAT_EQ(copy[0].y, 0.5f);
        EXPECT_FLOAT_EQ(copy[1].y, 0.0f);
        EXPECT_FLOAT_EQ(copy[2].y, 1.0f);
        // The fill closes along the bottom: (N, 0) then (0, 0).
        const VertexArray& fill = view.GetFillList(0);
        // The list holds flat x, y pairs: three curve points take 6 floats and the two closing
        // corners 4 more. Index 6 is the x of the first corner and index 9 the y of the last.
        ASSERT_EQ(fill.size(), 10u);
        EXPECT_FLOAT_EQ(fill[6], 3.0f);
        EXPECT_FLOAT_EQ(fill[9], 0.0f);
    }
}

TEST_F(SpectrumViewTest, TheWidgetFactoryBuildsBothSpectrumElements)
{
    // The element names have to be registered before a description that uses them is built.
    RegisterSpectrumWidgets();
    ASSERT_TRUE(mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<spectrum title=\"Spec\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" param=\"StreamA\" "
        "min-db=\"-90\"/>"
        "<eq_spectrum title=\"Eq\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" nb-spectrum-streams=\"1\" "
        "filter-curve-type=\"feedback\" nb-filter-feedbacks=\"1\"><multiple_params param=\"StreamA\"/>"
        "<multiple_params param=\"StreamB\"/><multiple_params param=\"Plain\"/></eq_spectrum>"))))
        << mRig.mBuilder->GetLastError();
    auto* spectrum = dynamic_cast<Spectrum*>(mRig.Find("Spec"));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_FLOAT_EQ(spectrum->GetMinDb(), -90.0f);
    EXPECT_EQ(spectrum->GetAnalysis().GetNumPoints(), 300u) << "laid out by the build";
    auto* eq = dynamic_cast<EQSpectrum*>(mRig.Find("Eq"));
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->GetMode(), EQSpectrum::kFeedback);
}

// The lo-fi screen built directly, on a clock the test steps.
class LoFiScreenTest : public ::testing::Test
{
protected:
    // The callback is set before the screen is built, since controllers pass through it on
    // creation. Ids 1 and 2 become streams; id 3 maps linearly onto 0 to 88200, so 0.5 means 44100
    // Hz. The screen gets its size, layout and rate here, so each test starts with a usable
    // frequency grid.
    LoFiScreenTest()
    {
        mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController)
        {
            if (ioController.mParamId <= 2)
                ioController.mDataSize = 8;
            if (ioController.mParamId == 3) // "freq"
                ioController.mMapping = MappingTools::ValueMapping(0.0f, 88200.0f, 1, 1.0f);
        };
        mScreen = std::make_unique<LoFiFilterScreen>(
            "L", &mGenerator, std::array<int32_t, 2>{1, 2},
            std::array<int32_t, LoFiFilterScreen::kRoleCount>{3, 4, 5, 6, 7, 8, 9}, mClock);
        mScreen->setSize(400, 100);
        mScreen->LayoutChildren();
        mScreen->GetAnalysis().SetSampleRate(44100.0f);
        UI::SShared shared;
        mScreen->InitAfterAllGUILoaded(shared);
    }
    // The value is written first and announced second, so that the screen finds it when
    // UpdateViewFromModel runs.
    void Set(int32_t inId, float inValue)
    {
        for (auto* controller : mGenerator.mMade)
            if (controller->mParamId == inId)
                controller->mValue = inValue;
        mScreen->UpdateViewFromModel(inId);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::ManualClock mClock;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<LoFiFilterScreen> mScreen;
};

TEST_F(LoFiScreenTest, MarkerAndCutoffsFollowFreqAndTheOctaveOffsets)
{
    Set(3, 0.5f); // 44100 Hz
    EXPECT_FLOAT_EQ(mScreen->GetNyquist(), 22050.0f);
    Set(3, 0.25f); // 22050 Hz
    EXPECT_FLOAT_EQ(mScreen->GetNyquist(), 11025.0f);
    struct Case
    {
        float mNormalized;
        float mOctaves;
        float mCutoff;
    };
    // The offset is 8 times the value less 4 octaves, and the cutoff is the Nyquist frequency
    // times 2 to that power. From 11025 Hz, 0.375 gives -1 octave and 5512.5 Hz; 0.625 reaches
    // 22050 Hz exactly, and 0.75 would come to 44100 Hz without the limit.
    const Case cases[] = {
        {0.5f, 0.0f, 11025.0f},
        {0.0f, -4.0f, 11025.0f / 16.0f},
        {1.0f, 4.0f, 22050.0f}, // limited to the spectrum's maximum frequency
        {0.75f, 2.0f, 22050.0f},
        {0.625f, 1.0f, 22050.0f},
        {0.375f, -1.0f, 5512.5f},
    };
    for (const Case& c : cases)
    {
        Set(7, c.mNormalized);
        EXPECT_FLOAT_EQ(mScreen->GetPreFilterOffset(), c.mOctaves);
        EXPECT_FLOAT_EQ(mScreen->Cutoff(mScreen->GetPreFilterOffset()), c.mCutoff) << c.mNormalized;
    }
    // The marker is shown by a timer tick, so the clock has to move before the check.
    mClock.Step(10);
    EXPECT_TRUE(mScreen->IsMarkerShown()) << "once the spectrum has its grid";
}

TEST_F(LoFiScreenTest, TheFilterCurveFormula)
{
    // Results are heights on a screen 100 high. Far below the cutoff the curve is at 90, at the
    // cutoff it has dropped to about half of that, and at 1.314 times the cutoff it crosses the
    // bottom. Two octaves up it is under -100, so the function does not clamp its result.
    const float c = 1000.0f;
    EXPECT_NEAR(mScreen->CurveY(10.0f, c), 90.0f, 1e-3f);
    EXPECT_NEAR(mScreen->CurveY(c, c), 44.845f, 1e-2f);
    EXPECT_NEAR(mScreen->CurveY(1.3140f * c, c), 0.0f, 0.05f);
    EXPECT_LT(mScreen->CurveY(4.0f * c, c), -100.0f);
}

TEST_F(LoFiScreenTest, AFilterThatIsOffIsNotRebuilt)
{
    // Ids 6 and 7 are the pre-filter's switch and frequency, 8 and 9 the post-filter's. A
    // frequency change while a filter is off leaves nothing pending; switching it on asks for the
    // rebuild. A switch counts as on at 0.7 and as off at 0.2.
    Set(7, 0.9f); // pre-filter frequency while the filter is off
    EXPECT_FALSE(mScreen->IsPreRebuildPending());
    Set(6, 1.0f); // on
    EXPECT_TRUE(mScreen->IsPreFilterOn());
    EXPECT_TRUE(mScreen->IsPreRebuildPending());
    Set(9, 0.2f); // post-filter frequency while off
    EXPECT_FALSE(mScreen->IsPostRebuildPending());
    Set(8, 0.7f);
    EXPECT_TRUE(mScreen->IsPostRebuildPending());
    Set(8, 0.2f);
    EXPECT_FALSE(mScreen->IsPostFilterOn());
}

TEST_F(LoFiScreenTest, IdleReturnsToModeZero300MsAfterTheLatestRequest)
{
    mScreen->SetDisplayMode("pre-filter");
    EXPECT_EQ(mScreen->GetDisplayMode(), 1);
    mScreen->SetDisplayMode("Post-Filter");
    EXPECT_EQ(mScreen->GetDisplayMode(), 1) << "compared exactly";
    // The wait starts here. A filter name changes the mode at once but does not cancel it: 150 +
    // 140 ms is 290 ms, still mode 2, and 10 ms more bring mode 0.
    mScreen->SetDisplayMode("idle");
    EXPECT_EQ(mScreen->GetDisplayMode(), 1) << "idle waits";
    mClock.Step(150);
    mScreen->SetDisplayMode("post-filter");
    EXPECT_EQ(mScreen->GetDisplayMode(), 2);
    mClock.Step(140);
    EXPECT_EQ(mScreen->GetDisplayMode(), 2) << "290 ms after the idle";
    mClock.Step(10);
    EXPECT_EQ(mScreen->GetDisplayMode(), 0) << "300 ms after the idle, whatever came between";
    // A second idle restarts the wait.
    mScreen->SetDisplayMode("pre-filter");
    mScreen->SetDisplayMode("idle");
    mClock.Step(200);
    // The check that follows comes 400 ms after the first idle but 200 ms after this one. The mode
    // still holds, so the earlier wait was replaced rather than left to run out beside the new
    // one.
    mScreen->SetDisplayMode("idle");
    mClock.Step(200);
    EXPECT_EQ(mScreen->GetDisplayMode(), 1);
    mClock.Step(100);
    EXPECT_EQ(mScreen->GetDisplayMode(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
