/*
 * Checks a view that draws an audio input, an envelope follower's output and a threshold bar: its
 * stream layout, the bar's place, the frames it asks for, its styling and its factory. Most tests
 * build the view over controllers from a fake generator, whose creation callback gives the
 * threshold a mapped decibel value and the two streams eight data bytes. A test then changes a
 * controller and calls UpdateViewFromModel to tell the view, in that order. A subclass that counts
 * repaint requests makes the cost of a change visible. The factory test uses a builder rig with
 * its own parameters instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <boost/any.hpp>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/scopes/EnvFollowerVisualizer.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/streams/FakeFeedbackStreams.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/ScopeViewSupport.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Streams = ::Talvesk::Test::FakeFeedbackStreams;
// The ids are passed to the view's constructor in this order, and the callback in SetUp tells the
// threshold from the streams by them.
constexpr int32_t kAudioIn = 1;
constexpr int32_t kFollowerOut = 2;
constexpr int32_t kThreshold = 3;

// On screen without a window; counts the OpenGL frames it asks for.
class CountingVisualizer : public EnvFollowerVisualizer
{
public:
    using EnvFollowerVisualizer::EnvFollowerVisualizer;
    // Building a view and setting it up may add to this count, so a test sets it to 0 before it
    // measures.
    int mRepaints = 0;

protected:
    bool IsDisplayed() const override { return true; }
    // Only counts and doesn't call the base class, so no OpenGL context is needed.
    void RequestOpenGLRepaint() override { ++mRepaints; }
};

class EnvFollowerVisualizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before any view exists, because controllers are prepared at the moment they
        // are created.
        mGenerator.mOnCreate = [this](::Talvesk::Test::FakeParameterController& ioController) {
            if (ioController.mParamId == kThreshold)
            {
                // A threshold shown in decibels, -60..0.
                ioController.mMapping = MappingTools::ValueMapping(-60.0f, 0.0f, 1, 1.0f);
                // Controllers hold normalized values, so the decibels go through the mapping.
                // mInitialDb is read here, at creation; changing it after Make has no effect.
                ioController.mValue = ioController.mMapping.ToNormalized(mInitialDb);
                return;
            }
            // Eight bytes are the room for a stream handle, which a test copies in later.
            ioController.mDataSize = 8;
            ioController.mData.assign(8, 0);
        };
    }
    ::Talvesk::Test::FakeParameterController& Controller(int32_t inId)
    {
        // Finds a controller the generator has already made, so a view has to be built first.
        return ::Talvesk::Test::MadeController(mGenerator, inId);
    }
    // The size is set before the children are laid out. The default height of 102 leaves 100
    // pixels of travel for a bar 2 pixels high.
    std::unique_ptr<CountingVisualizer> Make(int inWidth = 400, int inHeight = 102)
    {
        auto view = std::make_unique<CountingVisualizer>("E", &mGenerator, kAudioIn, kFollowerOut, kThreshold);
        view->setSize(inWidth, inHeight);
        view->LayoutChildren();
        view->UpdateAfterChildrenLoading();
        return view;
    }
    void SetThresholdDb(EnvFollowerVisualizer& ioView, float inDb)
    {
        // Goes through the controller's own mapping, then tells the view, as a change by the host
        // would.
        auto& controller = Controller(kThreshold);
        controller.mValue = controller.mMapping.ToNormalized(inDb);
        ioView.UpdateViewFromModel(kThreshold);
    }
    static void CallShowSlot(EnvFollowerVisualizer& ioView, int inValue)
    {
        DeclarativeUI::SignalSlotEntry entry;
        // ASSERT macros return from the function they stand in, which is why this helper returns
        // void.
        ASSERT_TRUE(ioView.GetSlot("DisplayEnvFollowerThreshold", entry));
        boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(entry.mValue)(inValue);
    }

    // Declared first, so JUCE is started before the other members are made and shut down after
    // they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    float mInitialDb = -60.f;
};

TEST_F(EnvFollowerVisualizerTest, TheLayoutIsOneAudioStreamOneValueStreamOverFourSeconds)
{
    // Declared before the view, so the streams outlive the view that reads them.
    Streams streams;
    auto view = Make();
    EXPECT_EQ(view->GetAudioCount(), 1u);
    EXPECT_EQ(view->GetCore().GetStreamCount(), 2u);
    const auto audio = streams.Add(1000.f);
    const auto follower = streams.Add(1000.f);
    // The handles must be in the controllers before the updates below, since the history's size
    // follows from the stream's rate.
    Controller(kAudioIn).mData = Streams::Data(audio);
    Controller(kFollowerOut).mData = Streams::Data(follower);
    view->UpdateViewFromModel(kAudioIn);
    view->UpdateViewFromModel(kFollowerOut);
    // 4 s at 1 kHz: a history of 4000 samples per stream.
    EXPECT_EQ(view->GetCore().GetStream(0).mHistory.size(), 4000u);
    EXPECT_EQ(view->GetCore().GetStream(1).mHistory.size(), 4000u);
    // Without any attributes the bar is shown and white.
    EXPECT_TRUE(view->IsThresholdShown());
    EXPECT_EQ(view->GetThresholdColour(), juce::Colour(0xffffffffu));
}

TEST_F(EnvFollowerVisualizerTest, TheThresholdBarSitsAtTheLinearAmplitudeOfItsDecibels)
{
    struct Case
    {
        float mDb;
        float mThreshold;
    };
    // Height 102, zoom 1: the bar is 2 high and its lower edge at threshold x 100.
    const Case cases[] = {
        {-6.f, 0.501187f},
        {0.f, 1.f},
        {-20.f, 0.1f},
        {-60.f, 0.001f},
    };
    // Amplitude is 10^(dB / 20): -20 dB gives 0.1 and the bar's lower edge at 10, -60 dB gives
    // 0.001 and an edge at 0.1.
    auto view = Make(400, 102);
    ASSERT_FLOAT_EQ(view->GetScaleFactor(), 1.f);
    for (const Case& c : cases)
    {
        SetThresholdDb(*view, c.mDb);
        EXPECT_NEAR(view->GetThreshold(), c.mThreshold, 1e-4f) << c.mDb;
        const juce::Rectangle<float> bar = view->GetThresholdBar();
        EXPECT_NEAR(bar.getY(), c.mThreshold * 100.f, 0.01f) << c.mDb;
        EXPECT_FLOAT_EQ(bar.getHeight(), 2.f) << c.mDb;
        EXPECT_FLOAT_EQ(bar.getX(), 0.f) << c.mDb;
        EXPECT_FLOAT_EQ(bar.getWidth(), 400.f) << c.mDb;
    }
    // 0 dB: the bar's top is the component's top.
    SetThresholdDb(*view, 0.f);
    // The bar's y grows upwards, so getBottom(), which is y + height, is its upper edge: 100 + 2 =
    // 102.
    EXPECT_FLOAT_EQ(view->GetThresholdBar().getBottom(), 102.f);
}

TEST_F(EnvFollowerVisualizerTest, TheThresholdIsReadOnceWhenTheViewIsBuilt)
{
    // Has to come before Make. No update follows, so the value checked below can only have been
    // read during building.
    mInitialDb = -6.f;
    auto view = Make();
    EXPECT_NEAR(view->GetThreshold(), 0.501187f, 1e-4f);
}

TEST_F(EnvFollowerVisualizerTest, TheSlotHidesAndShowsTheBarAndAHiddenChangeCostsNoFrame)
{
    auto view = Make();
    SetThresholdDb(*view, -20.f);
    // Drops the frames asked for while building and setting -20 dB, so the counts below start at
    // the slot call.
    view->mRepaints = 0;

    // Hiding needs one frame itself, to take the bar off the screen.
    CallShowSlot(*view, 0);
    EXPECT_FALSE(view->IsThresholdShown());
    EXPECT_EQ(view->mRepaints, 1) << "hidden at once";

    // Hidden: the new value is kept without a frame.
    SetThresholdDb(*view, -6.f);
    EXPECT_EQ(view->mRepaints, 1);
    EXPECT_NEAR(view->GetThreshold(), 0.501187f, 1e-4f);

    CallShowSlot(*view, 1);
    EXPECT_TRUE(view->IsThresholdShown());
    EXPECT_EQ(view->mRepaints, 2);
    // The bar returns at the -6 dB set while it was hidden, not at the -20 dB it last showed.
    EXPECT_NEAR(view->GetThresholdBar().getY(), 0.501187f * 100.f, 0.01f);

    // Shown: a change asks for a frame, the same value does not.
    SetThresholdDb(*view, -20.f);
    EXPECT_EQ(view->mRepaints, 3);
    SetThresholdDb(*view, -20.f);
    // Still 3: the threshold didn't change, so no frame is asked for.
    EXPECT_EQ(view->mRepaints, 3);
    // Negative values hide it too.
    CallShowSlot(*view, -1);
    EXPECT_FALSE(view->IsThresholdShown());
}

TEST_F(EnvFollowerVisualizerTest, AttributesStyleTheBarAndTheStreams)
{
    // Only supplies the shared builder data that InitTracerFromXML takes; the views are made
    // directly.
    DeclarativeUI::UIBuilderRig rig;
    struct Case
    {
        const char* mXml;
        bool mShown;
        juce::Colour mColour;
    };
    const Case cases[] = {
        {"<env-follower-visualizer/>", true, juce::Colour(0xffffffffu)},
        {"<env-follower-visualizer DisplayEnvFollowerThreshold=\"0\" threshold-color=\"#FF00FF00\"/>", false,
         juce::Colour(0xff00ff00u)},
        {"<env-follower-visualizer DisplayEnvFollowerThreshold=\"1\"/>", true, juce::Colour(0xffffffffu)},
    };
    for (const Case& c : cases)
    {
        const ::Talvesk::Test::XmlSnippet xml(c.mXml);
        // A new view for each case, so that attributes of an earlier case can't carry over.
        CountingVisualizer view("E", &mGenerator, kAudioIn, kFollowerOut, kThreshold);
        view.InitTracerFromXML(xml.Root(), rig.mBuilder->GetShared());
        EXPECT_EQ(view.IsThresholdShown(), c.mShown) << c.mXml;
        EXPECT_EQ(view.GetThresholdColour(), c.mColour) << c.mXml;
    }
    // Absent, the attribute leaves a hidden bar hidden.
    CountingVisualizer view("E", &mGenerator, kAudioIn, kFollowerOut, kThreshold);
    // Hidden by hand first, as the default is shown and would hide whether the missing attribute
    // changes anything.
    view.ShowThreshold(0);
    const ::Talvesk::Test::XmlSnippet plain("<env-follower-visualizer/>");
    view.InitTracerFromXML(plain.Root(), rig.mBuilder->GetShared());
    EXPECT_FALSE(view.IsThresholdShown());
    // The tracer's own attributes of index 0 style the input and the follower output.
    const ::Talvesk::Test::XmlSnippet styled(
        "<env-follower-visualizer AudioStream0-color=\"#FF112233\" ValStream0-color=\"#FF445566\"/>");
    view.InitTracerFromXML(styled.Root(), rig.mBuilder->GetShared());
    // Looks are numbered with the audio streams first, so ValStream0 is look 1 after the single
    // audio stream.
    EXPECT_EQ(view.GetLook(0).mColour, juce::Colour(0xff112233u));
    EXPECT_EQ(view.GetLook(1).mColour, juce::Colour(0xff445566u));
}

TEST_F(EnvFollowerVisualizerTest, TheFactoryNeedsItsRolesAndStreamData)
{
    DeclarativeUI::UIBuilderRig rig;
    // In and Out carry 8 bytes of data and so can serve as streams; Thr has a value but no data,
    // which the last case relies on.
    rig.mGenerator.mParams[1] = {"In", {}, 0, 0.0f, std::vector<uint8_t>(8, 0)};
    rig.mGenerator.mParams[2] = {"Out", {}, 0, 0.0f, std::vector<uint8_t>(8, 0)};
    rig.mGenerator.mParams[3] = {"Thr", {}, 0, 0.5f, {}};
    struct Case
    {
        const char* mXml;
        const char* mText; // null: created
    };
    // One complete description, three that each lack one role, and one with all roles but a
    // parameter of the wrong kind.
    const Case cases[] = {
        {"<env-follower-visualizer><multiple_params param=\"In\" title=\"audio-in\"/>"
         "<multiple_params param=\"Out\" title=\"env-follower-out\"/><multiple_params param=\"Thr\" "
         "title=\"threshold\"/></env-follower-visualizer>",
         nullptr},
        {"<env-follower-visualizer><multiple_params param=\"In\" title=\"audio-in\"/>"
         "<multiple_params param=\"Thr\" title=\"threshold\"/></env-follower-visualizer>",
         "Env: no parameter for the role env-follower-out"},
        {"<env-follower-visualizer><multiple_params param=\"Out\" title=\"env-follower-out\"/>"
         "<multiple_params param=\"Thr\" title=\"threshold\"/></env-follower-visualizer>",
         "Env: no parameter for the role audio-in"},
        {"<env-follower-visualizer><multiple_params param=\"In\" title=\"audio-in\"/>"
         "<multiple_params param=\"Out\" title=\"env-follower-out\"/></env-follower-visualizer>",
         "Env: no parameter for the role threshold"},
        // The threshold parameter in a stream's role holds no stream data.
        {"<env-follower-visualizer><multiple_params param=\"In\" title=\"audio-in\"/>"
         "<multiple_params param=\"Thr\" title=\"env-follower-out\"/><multiple_params param=\"Thr\" "
         "title=\"threshold\"/></env-follower-visualizer>",
         "StreamFeedbackTracer : Thr param must be a stream data."},
    };
    for (const Case& c : cases)
    {
        const ::Talvesk::Test::XmlSnippet xml(c.mXml);
        const std::string element = "env-follower-visualizer";
        const std::string title = "Env";
        bool buildChildren = true;
        DeclarativeUI::WidgetRequest request{*rig.mBuilder, *xml.Root(), element, title, buildChildren};
        try
        {
            auto made = EnvFollowerVisualizer::Create(request);
            // Reached only if Create didn't throw, so a case that expects an error text fails
            // here.
            EXPECT_EQ(c.mText, nullptr) << "created: " << c.mXml;
            auto* view = dynamic_cast<EnvFollowerVisualizer*>(made.get());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetAudioCount(), 1u);
            EXPECT_EQ(view->GetCore().GetStreamCount(), 2u);
        }
        catch (const ::Talvesk::CException& inError)
        {
            // An exception in the case that should succeed ends the test and prints its text.
            ASSERT_NE(c.mText, nullptr) << inError.what();
            // Compares only a part of the message, so other text around it is allowed.
            EXPECT_THAT(inError.what(), ::testing::HasSubstr(c.mText)) << c.mXml;
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
