/*
 * Builds the LFO, grain and trance gate screens from small XML texts and checks how they follow
 * their parameters. Parameter values live in the rig's generator; a test changes one there,
 * notifies the screen and reads back its state. Curves and vertices are brought up to date by
 * PrepareCurve, so tests call it before they read them. Mouse events go the other way, from the
 * screen into the generator. One test goes through the registered builder instead and inspects the
 * painted picture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/filterScreen/ShapeScreens.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace S = ShapeCurves;

// Owns the rig, the XML and one screen at a time. Members are destroyed in reverse order, so the
// screen goes first, while the document, text, rig and JUCE itself still exist; keep mJuce first
// and mMade last.
class ShapeScreenTest : public ::testing::Test
{
protected:
    // Parameters 1.. named P1.., all continuous at 0 unless set.
    void SetUp() override
    {
        // Thirteen is one more than the LFO has roles, so the test with too many parameters still
        // refers to existing ones.
        for (int32_t id = 1; id <= 13; ++id)
            mRig.mGenerator.mParams[id] = {"P" + std::to_string(id), {}, 0, 0.0f};
    }
    // Binds the roles by position: the role at index i gets parameter P(i + 1), and its id is i +
    // 1. The numeric ids in the tests follow from this order.
    static std::string Params(const std::vector<std::string>& inRoles)
    {
        std::string text;
        for (size_t i = 0; i < inRoles.size(); ++i)
            text += "<multiple_params param=\"P" + std::to_string(i + 1) + "\" title=\"" + inRoles[i] + "\"/>";
        return text;
    }
    // Parses one element and creates its screen, then sizes it and lays it out, since curves and
    // placements depend on the size. It replaces mMade, so a reference from an earlier call is
    // dangling afterwards.
    template <class Screen>
    Screen& Make(const std::string& inElement, const std::string& inAttributes, const std::string& inParams,
                 int inWidth = 200, int inHeight = 100)
    {
        // rapidxml parses in place: it writes into this buffer and its nodes point into it. The
        // text is therefore a member, and must not change while the document is in use.
        mText = "<" + inElement + " title=\"L\" " + inAttributes + ">" + inParams + "</" + inElement + ">";
        mText.push_back('\0');
        // Drops the nodes of the previous parse, which referred to the old text; otherwise
        // first_node() could not be relied on to be the new element.
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        const std::string title = "L";
        bool buildChildren = true;
        UI::WidgetRequest request{*mRig.mBuilder, *mDocument.first_node(), inElement, title, buildChildren};
        // Any element name other than the first two creates a trance gate, so a misspelt name
        // gives no error here.
        mMade = inElement == "lfoscreen"          ? LfoShapeScreen::Create(request)
                : inElement == "grainshapescreen" ? GrainShapeScreen::Create(request)
                                                  : TranceGateShapeScreen::Create(request);
        // A cast to a reference throws std::bad_cast if the screen has another type, so a wrong
        // template argument fails at once.
        auto& screen = dynamic_cast<Screen&>(*mMade);
        screen.setSize(inWidth, inHeight);
        screen.LayoutChildren();
        return screen;
    }
    // Stores the value before notifying, because the notification has just the id and the screen
    // must find the new value in the model. Writing to mParams directly leaves the screen
    // uninformed.
    void Set(UI::IViewControlled& ioScreen, int32_t inId, float inValue)
    {
        mRig.mGenerator.mParams[inId].mNormalized = inValue;
        ioScreen.UpdateViewFromModel(inId);
    }
    // Returns the message of the CException thrown during creation, or "created" if there was
    // none. Other exceptions pass through and fail the test.
    std::string Error(const std::string& inElement, const std::string& inAttributes, const std::string& inParams)
    {
        try
        {
            Make<UI::SmartComponent>(inElement, inAttributes, inParams);
        }
        catch (const CException& inError)
        {
            return inError.what();
        }
        return "created";
    }
    // Makes a single-click event with the press point and the current point. It counts as dragged
    // as soon as the two differ.
    static juce::MouseEvent Event(juce::Component& inComponent, juce::Point<float> inPress, juce::Point<float> inAt)
    {
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inAt, {}, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &inComponent, &inComponent, now, inPress, now, 1, inAt != inPress);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::UIBuilderRig mRig;
    std::string mText;
    rapidxml::xml_document<char> mDocument;
    std::unique_ptr<UI::SmartComponent> mMade;
};

// The order sets the parameter ids: Shape is 1, SymmetryEdit 4, Setting 7, PhaseFeedback 11 and
// ValueFeedback 12. Inserting a role in the middle would shift the ids used in the tests.
const std::vector<std::string> kLfoRoles{"Shape", "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar", "Phase",
                                         "Setting", "Smooth", "KeyTrack", "Fade", "PhaseFeedback", "ValueFeedback"};

TEST_F(ShapeScreenTest, LfoCreationErrors)
{
    std::vector<std::string> thirteen = kLfoRoles;
    thirteen.push_back("Extra");
    struct Case
    {
        std::string mAttributes;
        std::vector<std::string> mRoles;
        std::string mMessage;
    };
    // The blank after the comma belongs to the name, so ' Triangle' is unknown although Triangle
    // exists.
    const Case cases[] = {
        {"", thirteen, "[LfoShapeScreen] Too many parameters."},
        {"waveforms=\"Sine, Triangle\"", {"Shape"}, "L: waveforms: ' Triangle' not found."},
        {"waveforms=\"Sine,Bogus\"", {"Shape"}, "L: waveforms: 'Bogus' not found."},
        {"feedback-type=\"laser\"", {"Shape"}, "[FunctionEditor] Unknown feedback type laser"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(Error("lfoscreen", c.mAttributes, Params(c.mRoles)), ::testing::HasSubstr(c.mMessage));
}

TEST_F(ShapeScreenTest, LfoParametersAndCurve)
{
    // A role name outside the table is ignored: "Nothing" in place of "KeyTrack".
    std::vector<std::string> roles = kLfoRoles;
    // Index 8 is parameter 9, which is why id 9 is the ignored one below.
    roles[8] = "Nothing";
    auto& lfo = Make<LfoShapeScreen>("lfoscreen", "waveforms=\"Sine,Saw,SampleAndHold\" feedback-type=\"\"",
                                     Params(roles), 400, 100);
    EXPECT_EQ(lfo.RoleId(LfoShapeScreen::kKeyTrack), -1);
    EXPECT_EQ(lfo.GetWaveforms(), (std::vector<int32_t>{S::kSine, S::kSaw, S::kSampleAndHold}));
    EXPECT_EQ(lfo.GetFeedbackType(), LfoShapeScreen::kPoint);
    EXPECT_FLOAT_EQ(lfo.GetOffset(), 10.0f);
    EXPECT_FLOAT_EQ(lfo.GetSpan(), 80.0f);
    // Shape position runs over the list: 0.5 of three waveforms is the second one.
    Set(lfo, 1, 0.5f);
    // The normalized value is scaled by the list size less one: 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(lfo.GetShapePosition(), 1.0f);
    lfo.PrepareCurve();
    ASSERT_EQ(lfo.GetCurve().size(), 400u);
    EXPECT_NEAR(lfo.GetCurve()[100], S::WaveformValue(S::kSaw, 0.25f), 1e-3);
    // The curve has one sample per pixel of width: 400 pairs make 800 floats, plus the 128 of
    // padding. Index 201 is the y of sample 100.
    EXPECT_EQ(lfo.GetPoints().size(), 800u + 128u);
    EXPECT_NEAR(lfo.GetPoints()[201], (lfo.GetCurve()[100] + 1.0f) / 2.0f * 80.0f + 10.0f, 1e-4);
    EXPECT_FLOAT_EQ(lfo.GetSampleAndHoldAmount(), 0.0f);
    // Halfway to sample and hold.
    Set(lfo, 1, 0.75f);
    lfo.PrepareCurve();
    // 0.75 * 2 = 1.5 is halfway between the saw and sample and hold.
    EXPECT_FLOAT_EQ(lfo.GetSampleAndHoldAmount(), 0.5f);
    // Edit roles and the unknown role leave the curve alone.
    lfo.PrepareCurve();
    // The curve was just prepared and is no longer dirty, so a dirty flag after one of these
    // changes could come from that change alone.
    for (int32_t id : {3, 4, 9})
    {
        Set(lfo, id, 0.9f);
        EXPECT_FALSE(lfo.IsCurveDirty()) << id;
    }
    // Unipolar is any value above 0.
    Set(lfo, 5, 0.01f);
    EXPECT_TRUE(lfo.IsUnipolar());
}

TEST_F(ShapeScreenTest, LfoSoftwarePaintLeavesTheCurveColourToOpenGL)
{
    // The foreground colour is the curve's: the software picture shows the background, never a
    // fill in the curve's colour over the OpenGL curve.
    RegisterShapeScreenWidgets();
    ASSERT_TRUE(mRig.BuildText(UI::Description(UI::Components(
        "<lfoscreen title=\"L\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" bg-color=\"FF000080\" "
        "fg-color=\"FFFF0000\">" + Params({"Shape"}) + "</lfoscreen>"))))
        << mRig.mBuilder->GetLastError();
    auto* lfo = dynamic_cast<LfoShapeScreen*>(mRig.Find("L"));
    ASSERT_NE(lfo, nullptr);
    EXPECT_EQ(lfo->GetForeground().GetColour().getARGB(), 0xFFFF0000u);
    const juce::Image picture = lfo->createComponentSnapshot(lfo->getLocalBounds(), true, 1.0f);
    int curveColoured = 0;
    // The background has no red and the curve colour has full red, so counting pixels above half
    // red finds the curve colour even where it is partly blended.
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            curveColoured += picture.getPixelAt(x, y).getRed() > 0x80 ? 1 : 0;
    EXPECT_EQ(curveColoured, 0);
    EXPECT_EQ(picture.getPixelAt(20, 10).getARGB(), 0xFF000080u);
}

TEST_F(ShapeScreenTest, LfoSettingSelectsItsValue)
{
    // Setting needs three steps here, so that its value picks one of smooth, key track and fade.
    mRig.mGenerator.mParams[7] = {"P7", {"smooth", "keytrack", "fade"}, 0, 0.0f};
    auto& lfo = Make<LfoShapeScreen>("lfoscreen", "", Params(kLfoRoles));
    // These two are written without a notification: the screen has to fetch the chosen value from
    // the model when Setting changes.
    mRig.mGenerator.mParams[8].mNormalized = 0.3f;
    mRig.mGenerator.mParams[10].mNormalized = 0.6f;
    // 0.9 falls into the third of three steps, fade, and the values of the other two read 0.
    Set(lfo, 7, 0.9f);
    EXPECT_EQ(lfo.GetSettingValues(), (std::array<float, 3>{0.0f, 0.0f, 0.6f}));
    // Smooth is not in force: a change of it is not taken.
    Set(lfo, 8, 0.4f);
    EXPECT_FLOAT_EQ(lfo.GetSettingValues()[0], 0.0f);
    Set(lfo, 7, 0.1f);
    // Smooth now shows 0.4 and not 0.3: the change ignored above was still in the model and is
    // read on selection.
    EXPECT_EQ(lfo.GetSettingValues(), (std::array<float, 3>{0.4f, 0.0f, 0.0f}));
    Set(lfo, 10, 0.2f);
    EXPECT_FLOAT_EQ(lfo.GetSettingValues()[2], 0.0f);
}

TEST_F(ShapeScreenTest, LfoMarkerAndScanner)
{
    auto& lfo = Make<LfoShapeScreen>("lfoscreen", "waveforms=\"Ramp,SampleAndHold\"", Params(kLfoRoles), 400, 100);
    lfo.PrepareCurve();
    // No feedback: no marker, the scanner at the left edge.
    EXPECT_FALSE(lfo.MarkerPosition().has_value());
    EXPECT_FLOAT_EQ(lfo.ScannerPosition(), 0.0f);
    Set(lfo, 6, 0.5f);
    Set(lfo, 11, 0.25f);
    EXPECT_FLOAT_EQ(lfo.ScannerPosition(), 0.75f);
    // With the phase back at 0, a phase feedback of 0.25 puts the marker at 0.25 * 400 = 100. The
    // ramp is -0.5 there, so y is 0.25 * 80 + 10 = 30.
    Set(lfo, 6, 0.0f);
    lfo.PrepareCurve();
    const auto marker = lfo.MarkerPosition();
    ASSERT_TRUE(marker.has_value());
    EXPECT_FLOAT_EQ(marker->x, 100.0f);
    EXPECT_NEAR(marker->y, (S::WaveformValue(S::kRamp, 0.25f) + 1.0f) / 2.0f * 80.0f + 10.0f, 0.05f);
    // Wholly sample and hold: the marker follows the value feedback.
    Set(lfo, 1, 1.0f);
    lfo.PrepareCurve();
    Set(lfo, 12, 0.75f);
    // A feedback of 0.75 is 0.5 on the scale from -1 to 1, which gives y = (40 + 100) / 2 = 70.
    EXPECT_FLOAT_EQ(lfo.MarkerPosition()->y, ((2.0f * 0.75f - 1.0f) * 80.0f + 100.0f) / 2.0f);
    Set(lfo, 5, 1.0f);
    // In unipolar mode 0 lies on the baseline instead of the middle, so the same 0.5 gives 40 + 10
    // = 50.
    EXPECT_FLOAT_EQ(lfo.MarkerPosition()->y, (2.0f * 0.75f - 1.0f) * 80.0f + 10.0f);
}

TEST_F(ShapeScreenTest, LfoDragAndFadeSlots)
{
    auto& lfo = Make<LfoShapeScreen>("lfoscreen", "", Params(kLfoRoles));
    // Set without a notification; the drag must start from the value in the model.
    mRig.mGenerator.mParams[4].mNormalized = 0.5f;
    const juce::Point<float> press(50.0f, 50.0f);
    lfo.mouseDown(Event(lfo, press, press));
    // The first 16 px are a dead zone and change nothing. The next 60 px, from 66 to 126, add 60 /
    // 600 = 0.1.
    lfo.mouseDrag(Event(lfo, press, {66.0f, 50.0f}));
    lfo.mouseDrag(Event(lfo, press, {126.0f, 50.0f}));
    EXPECT_NEAR(mRig.mGenerator.mParams[4].mNormalized, 0.6f, 1e-5f);
    lfo.mouseUp(Event(lfo, press, {126.0f, 50.0f}));
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(lfo.GetSlot("DisplayFadeCurve", entry));
    // The cast must name the exact stored type, or boost::any_cast throws.
    boost::any_cast<UI::SlotFunction<void()>>(entry.mValue)();
    EXPECT_TRUE(lfo.IsShowingFade());
    ASSERT_TRUE(lfo.GetSlot("HideFadeCurve", entry));
    boost::any_cast<UI::SlotFunction<void()>>(entry.mValue)();
    EXPECT_FALSE(lfo.IsShowingFade());
}

TEST_F(ShapeScreenTest, EnvelopeShapeOrderAttribute)
{
    const std::string roles = Params({"env-type", "env-param", "env-param-cont"});
    struct Case
    {
        const char* mElement;
        const char* mOrder;
        const char* mMessage;
    };
    // One entry over the limit and a list without entries give the same message, with the limit of
    // the screen concerned.
    const Case cases[] = {
        {"grainshapescreen", "0,1,2,3,4,5,6,7,8,0",
         "[GrainShapeScreen] grainshapescreen should declare at most 9 shape indexes separated by ',' in the shape-order attribute"},
        {"trancegateshapescreen", "0,1,2,3,4,0",
         "[TranceGateShapeScreen] TranceGateShapeScreen should declare at most 5 shape indexes separated by ',' in the shape-order attribute"},
        {"grainshapescreen", ",,", "[GrainShapeScreen] grainshapescreen should declare at most 9"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(Error(c.mElement, std::string("shape-order=\"") + c.mOrder + "\"", roles),
                    ::testing::HasSubstr(c.mMessage));
    EXPECT_EQ(Error("grainshapescreen", "shape-order=\"0,1,2,3,4,5,6,7,8\"", roles), "created");
    EXPECT_EQ(Error("trancegateshapescreen", "shape-order=\"4,3,2,1,0\"", roles), "created");
    auto& grain = Make<EnvelopeShapeScreen>("grainshapescreen", "", roles);
    // Without the attribute the order is the identity over all nine shapes.
    EXPECT_EQ(grain.GetShapeOrder(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ShapeScreenTest, EnvelopeSelectorAmountAndDrag)
{
    // Three steps against an order of two entries leave the third step without a shape, which is
    // tested below.
    mRig.mGenerator.mParams[1] = {"P1", {"a", "b", "c"}, 0, 0.0f};
    auto& gate = Make<EnvelopeShapeScreen>("trancegateshapescreen", "shape-order=\"4,2\"",
                                           Params({"env-type", "env-param", "env-param-cont"}), 100, 50);
    EXPECT_TRUE(gate.IsGate());
    Set(gate, 1, 0.0f);
    EXPECT_EQ(gate.GetShapeNumber(), 4);
    Set(gate, 2, 0.4f);
    gate.PrepareCurve();
    ASSERT_EQ(gate.GetPoints().size(), 202u);
    EXPECT_FLOAT_EQ(gate.GetPoints()[2 * 10 + 1], 45.0f);
    EXPECT_FLOAT_EQ(gate.GetPoints()[2 * 60 + 1], 5.0f);
    // The polygon has the 101 curve points and one more on the baseline, which closes the area
    // under the curve.
    EXPECT_EQ(gate.GetFillPolygon().size(), 204u);
    EXPECT_FLOAT_EQ(gate.GetFillPolygon()[203], 5.0f);
    Set(gate, 1, 0.5f);
    // 0.5 selects the second of three steps, and the order maps it to shape 2.
    EXPECT_EQ(gate.GetShapeNumber(), 2);
    // A step beyond the order draws the baseline.
    Set(gate, 1, 1.0f);
    gate.PrepareCurve();
    for (size_t i = 0; i <= 100; ++i)
        EXPECT_FLOAT_EQ(gate.GetPoints()[2 * i + 1], 5.0f);
    // Dragging has no dead zone: 60 px up adds 0.1.
    mRig.mGenerator.mParams[3].mNormalized = 0.2f;
    const juce::Point<float> press(50.0f, 40.0f);
    gate.mouseDown(Event(gate, press, press));
    gate.mouseDrag(Event(gate, press, {50.0f, 37.0f}));
    // The whole way from the press counts, from 40 to -20, including the first 3 px; the 30 px
    // sideways have no effect.
    gate.mouseDrag(Event(gate, press, {80.0f, -20.0f}));
    EXPECT_NEAR(mRig.mGenerator.mParams[3].mNormalized, 0.3f, 1e-5f);
    gate.mouseUp(Event(gate, press, {80.0f, -20.0f}));

    mRig.mGenerator.mParams[1] = {"P1", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, 0, 0.0f};
    // This call destroys the gate screen, so gate must not be used from here on.
    auto& grain = Make<EnvelopeShapeScreen>("grainshapescreen", "", Params({"env-type", "env-param"}), 100, 50);
    EXPECT_FLOAT_EQ(grain.GetPlacement().mOffset, 5.0f);
    // The middle of the fifth of nine steps, clear of rounding at the step edges. The placement
    // must follow the new shape, as shape 4 has its own baseline.
    Set(grain, 1, 4.5f / 9.0f);
    EXPECT_EQ(grain.GetShapeNumber(), 4);
    EXPECT_FLOAT_EQ(grain.GetPlacement().mOffset, 10.0f);
    EXPECT_FLOAT_EQ(grain.GetPlacement().mSpan, 35.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
