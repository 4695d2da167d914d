// The curve editor: mouse to curve space, each drawing mode's committed values, the noise
// generator's state across strokes, the quantised view, the undo and redo histories (with the
// duplicate snapshot that Redo after an edit leaves), gestures, and the element built from XML.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/files/BoundedReader.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/widgets/curves/CurveEditor.h"
#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/curves/CurveSlots.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;

// Packs the values into the parameter's data block, four bytes a value with value i at offset 4 i.
// CurveEditorFloats reads the same layout back, so the tests can compare floats exactly after a
// round trip.
std::vector<uint8_t> CurveEditorBytes(const std::vector<float>& inValues)
{
    std::vector<uint8_t> bytes(inValues.size() * 4);
    Files::BoundedWriter writer(bytes.data(), bytes.size());
    for (size_t i = 0; i < inValues.size(); ++i)
        writer.WriteFloat(4 * i, inValues[i]);
    return bytes;
}

// Whole groups of four bytes are decoded and a shorter tail is dropped. A read that yields nothing
// counts as 0, so tests that care about the length check it separately.
std::vector<float> CurveEditorFloats(const std::vector<uint8_t>& inBytes)
{
    const Files::BoundedReader reader(inBytes.data(), inBytes.size());
    std::vector<float> values(inBytes.size() / 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = reader.ReadFloat(4 * i).value_or(0.0f);
    return values;
}

using CurveTestSupport::CallSlot;

// Holds one editor at a time together with the fake parameters behind it. Tests drive the editor
// with strokes in pixels and then judge it by the data and the log of parameter 1, not by the
// editor's own copy.
class CurveEditorTest : public ::testing::Test
{
protected:
    // The curve is parameter 1; a "Quantization" parameter 2 is bound when inQuantization >= 0.
    CurveEditor& Make(const std::vector<float>& inCurve, juce::Point<int> inSize = {100, 100}, int inQuantization = -1)
    {
        // The callback is stored in the generator and runs after this statement, so it captures
        // the curve and the item by value. It has to be in place before the editor is built, since
        // it fills the parameters when they are created.
        mGenerator.mOnCreate = [inCurve, inQuantization](FakeParameterController& ioParam)
        {
            if (ioParam.mParamId == 1)
                ioParam.mData = CurveEditorBytes(inCurve);
            if (ioParam.mParamId == 2)
            {
                // Nine items make indexes 0 to 8 selectable. Their text is the same because the
                // tests choose by index.
                ioParam.mItems.assign(9, "q");
                ioParam.mCurrentItem = inQuantization;
            }
        };
        std::vector<int32_t> ids{1};
        std::vector<std::string> titles{"Curve"};
        if (inQuantization >= 0)
        {
            ids.push_back(2);
            titles.emplace_back("Quantization");
        }
        // Assigning here destroys the previous editor, so a reference returned by an earlier Make
        // must not be used after the next call.
        mEditor = std::make_unique<CurveEditor>("C", ids, titles, juce::Colour(0xffff0000), &mGenerator);
        mEditor->setSize(inSize.x, inSize.y);
        // Loading comes after the size is set, and the first view update comes last. The tests
        // therefore start with a loaded curve, whose snapshot is already the first entry of the
        // undo history.
        mEditor->UpdateAfterChildrenLoading();
        mEditor->UpdateViewFromModel(-1);
        return *mEditor;
    }
    // Throws when parameter 1 was not created, so a wrong setup ends the test with a message
    // instead of a null access.
    FakeParameterController& Curve()
    {
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == 1)
                return *made;
        throw std::runtime_error("no curve");
    }
    std::vector<float> Values() { return CurveEditorFloats(Curve().mData); }
    // Data writes of the curve, "data" (release, freehand) or "data notify" (undo, redo).
    std::vector<std::string> Writes()
    {
        std::vector<std::string> writes;
        // rfind with position 0 is a prefix test, so it picks up both kinds of data write and
        // leaves out gesture entries such as "begin" and "end".
        for (const std::string& entry : Curve().mLog)
            if (entry.rfind("data", 0) == 0)
                writes.push_back(entry);
        return writes;
    }
    // A whole gesture with a single drag event, released where the drag ended. Tests that look at
    // the state between drag and release make the three calls themselves.
    void Stroke(CurveEditor& ioEditor, juce::Point<float> inFrom, juce::Point<float> inTo)
    {
        ioEditor.Press(inFrom);
        ioEditor.DragTo(inTo);
        ioEditor.Release(inTo);
    }

    // Members are destroyed in reverse order: the editor first, then the generator it was given,
    // and JUCE itself last. Keep the editor below the other two.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::unique_ptr<CurveEditor> mEditor;
};

TEST_F(CurveEditorTest, MousePositionsMapToCurveSpaceAndIndexes)
{
    CurveEditor& editor = Make(std::vector<float>(5, 0.0f)); // c = 2
    struct Case
    {
        juce::Point<float> mPixel;
        juce::Point<float> mCurve;
    };
    // x maps to 2 px / width - 1 and y to 1 - 2 py / height, so up on screen is positive. Pixel
    // (25, 75) gives (-0.5, -0.5), and positions outside the component are clamped to the range -1
    // to 1.
    const Case cases[] = {
        {{0, 0}, {-1, 1}}, {{100, 100}, {1, -1}}, {{25, 75}, {-0.5f, -0.5f}}, {{150, -10}, {1, 1}}, {{-3, 130}, {-1, -1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(editor.ToCurveSpace(c.mPixel).x, c.mCurve.x) << c.mPixel.toString();
        EXPECT_FLOAT_EQ(editor.ToCurveSpace(c.mPixel).y, c.mCurve.y) << c.mPixel.toString();
    }
    // Halves round away from zero.
    const std::pair<float, int> indexes[] = {{-1.0f, 0}, {-0.75f, 1}, {-0.25f, 2}, {0.25f, 3}, {1.0f, 4}};
    for (const auto& [x, index] : indexes)
        EXPECT_EQ(editor.IndexOf(x), index) << x;
}

TEST_F(CurveEditorTest, EachModeCommitsItsShape)
{
    // 100 x 100 over five values: x = -1, -0.5, 0, 0.5, 1 at pixels 0, 25, 50, 75, 100.
    struct Case
    {
        const char* mWhat;
        int mMode;
        std::vector<float> mStart;
        juce::Point<float> mFrom;
        juce::Point<float> mTo;
        std::vector<float> mCommitted;
        size_t mWritesBeforeRelease;
    };
    const std::vector<float> zeros(5, 0.0f);
    // Values at t = 0, 0.25, 0.5, 0.75 and 1 along the stroke. The exponential is (1 - e^-t) / (1
    // - e^-1), so t = 0.5 gives 0.3935 / 0.6321 = 0.6225. The sine runs one period over the span,
    // and the square changes sign at its middle. Reset differs from the generated shapes in that
    // it also writes the first index: the partial case clears indexes 1 to 3, both ends included.
    const Case cases[] = {
        {"freehand", 0, zeros, {0, 50}, {100, 0}, {0, 0.25f, 0.5f, 0.75f, 1}, 1},
        // The span's first index keeps its value.
        {"line", 1, zeros, {0, 100}, {100, 0}, {0, -0.5f, 0, 0.5f, 1}, 0},
        {"line drawn right to left", 1, zeros, {100, 0}, {0, 100}, {0, -0.5f, 0, 0.5f, 1}, 0},
        {"exponential", 2, zeros, {0, 50}, {100, 0}, {0, 0.34993201f, 0.62245933f, 0.83470382f, 1}, 0},
        {"exponential left behind", 7, zeros, {0, 50}, {100, 0}, {0, 0.34993201f, 0.62245933f, 0.83470382f, 1}, 0},
        {"sine", 3, zeros, {0, 50}, {100, 0}, {0, 1, 0, -1, 0}, 0},
        {"square", 5, zeros, {0, 50}, {100, 0}, {0, -1, 1, 1, 1}, 0},
        {"square, negative amplitude", 5, zeros, {0, 50}, {100, 100}, {0, 1, -1, -1, -1}, 0},
        {"reset", 6, std::vector<float>(5, 0.5f), {0, 20}, {100, 80}, zeros, 0},
        {"reset of a part", 6, std::vector<float>(5, 0.5f), {25, 20}, {75, 80}, {0.5f, 0, 0, 0, 0.5f}, 0},
        {"unknown mode", 9, std::vector<float>(5, 0.5f), {0, 20}, {100, 80}, std::vector<float>(5, 0.5f), 0},
    };
    for (const Case& c : cases)
    {
        CurveEditor& editor = Make(c.mStart);
        editor.SetMode(c.mMode);
        editor.Press(c.mFrom);
        editor.DragTo(c.mTo);
        // Freehand writes during the drag, so it has one entry here. The other modes must leave
        // the parameter alone until the release.
        EXPECT_EQ(Writes().size(), c.mWritesBeforeRelease) << c.mWhat;
        // Generated shapes are previewed in their own path until the release.
        const bool previewed = (c.mMode >= 1 && c.mMode <= 5) || c.mMode == 7;
        EXPECT_EQ(editor.IsPreviewActive(), previewed) << c.mWhat;
        EXPECT_EQ(editor.GetPreviewPath().isEmpty(), !previewed) << c.mWhat;
        editor.Release(c.mTo);
        EXPECT_TRUE(editor.GetPreviewPath().isEmpty()) << c.mWhat;
        const std::vector<float> committed = Values();
        ASSERT_EQ(committed.size(), 5u) << c.mWhat;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(committed[i], c.mCommitted[i], 1e-5) << c.mWhat << " index " << i;
        // The release sends the data even for the unknown mode, whose curve is unchanged.
        EXPECT_EQ(Writes().back(), "data") << c.mWhat;
        EXPECT_FALSE(editor.IsPreviewActive()) << c.mWhat;
    }
}

TEST_F(CurveEditorTest, StrokesThatSpanNothingChangeNothingButStillSend)
{
    const std::vector<float> start{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (int mode = 0; mode <= 7; ++mode)
    {
        CurveEditor& editor = Make(start);
        editor.SetMode(mode);
        // Press and release without a drag between them. In each of the eight modes the data must
        // come back bit for bit and be sent exactly once.
        editor.Press({50, 20});
        editor.Release({50, 20});
        EXPECT_EQ(Values(), start) << mode;
        EXPECT_EQ(Writes(), std::vector<std::string>{"data"}) << mode;
    }
    // A vertical freehand stroke has no width to write into.
    CurveEditor& editor = Make(start);
    Stroke(editor, {50, 10}, {50, 90});
    EXPECT_EQ(Values(), start);
    // A one-index span of a generated shape stays finite in the preview.
    editor.SetMode(2);
    editor.Press({50, 10});
    // Pixel 52 is x = 0.04, and 1.04 x 2 = 2.08 rounds to index 2, the index of the press as well.
    // The span is then zero indexes wide, and dividing by that width would put NaN or infinity
    // into the buffer and the path.
    editor.DragTo({52, 0});
    EXPECT_THAT(editor.GetWorkBuffer(), ::testing::Each(::testing::Truly([](float inV) { return std::isfinite(inV); })));
    EXPECT_TRUE(editor.GetPreviewPath().getBounds().isFinite());
    editor.Release({52, 0});
}

TEST_F(CurveEditorTest, NoiseAdvancesItsSeedAcrossStrokes)
{
    // seed(k + 1) = seed(k) x 196314165 + 907633515, wrapping in 32 bits.
    const int32_t seeds[] = {0, 907633515, -1653660526, -183681627, -151045484, 1151390735, 1144653446};
    for (size_t k = 0; k + 1 < std::size(seeds); ++k)
        EXPECT_EQ(CurveEditor::NextNoiseSeed(seeds[k]), seeds[k + 1]) << k;

    CurveEditor& editor = Make(std::vector<float>(5, 0.25f));
    editor.SetMode(4);
    // Amplitude 0: the curve stays, the generator moves on by one step per index.
    Stroke(editor, {0, 50}, {100, 50});
    EXPECT_EQ(Values(), std::vector<float>(5, 0.25f));
    // Five indexes take five steps, so the generator goes from 0 to the sixth entry of the table
    // above, although the curve did not move.
    EXPECT_EQ(editor.GetNoiseSeed(), 1151390735);
    // Amplitude 1 from seed 0: value + seed x 1e-10 at each index.
    editor.SetNoiseSeed(0);
    Stroke(editor, {0, 50}, {100, 0});
    // An index uses the seed as it stands and the step follows: index 0 adds 0, index 1 adds
    // 907633515 x 1e-10 = 0.0908. A 32-bit seed therefore shifts a value by at most about 0.215.
    const std::vector<float> expected{0.25f, 0.25f + 0.0907633515f, 0.25f - 0.1653660526f, 0.25f - 0.0183681627f,
                                      0.25f - 0.0151045484f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(Values()[i], expected[i], 1e-6) << i;
    EXPECT_EQ(editor.GetNoiseSeed(), 1151390735);
}

TEST_F(CurveEditorTest, QuantisedViewShowsStairs)
{
    // 49 values, one pixel each; "Quantization" item 1: q = 16, s = 3.
    std::vector<float> curve(49);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = 1.0f - static_cast<float>(i) / 24.0f;
    CurveEditor& editor = Make(curve, {49, 96}, 1);
    std::map<int, int> rows;
    // Collects the path as one row per pixel column. When several path elements share a column the
    // last one stays in the map, and a column without an element makes at() throw below.
    for (juce::Path::Iterator it(editor.GetEditorCurvePath()); it.next();)
        rows[juce::roundToInt(it.x1)] = juce::roundToInt(it.y1);
    const auto row = [&](int inIndex) { return static_cast<int>((1.0f - curve[static_cast<size_t>(inIndex)]) * 48.0f); };
    // Pairs of a shown index and the index whose value it takes, which is the index rounded down
    // to a multiple of 3: 4 shows 3, 47 shows 45. The last index, 48, is itself a multiple and
    // shows its own value.
    const std::pair<int, int> shown[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {47, 45}, {48, 48}};
    for (const auto& [index, source] : shown)
        EXPECT_EQ(rows.at(index), row(source)) << index;
    // Without a step count every index shows its own value.
    CurveEditor& plain = Make(curve, {49, 96}, 0);
    rows.clear();
    for (juce::Path::Iterator it(plain.GetEditorCurvePath()); it.next();)
        rows[juce::roundToInt(it.x1)] = juce::roundToInt(it.y1);
    EXPECT_EQ(rows.at(4), row(4));
}

TEST_F(CurveEditorTest, UndoAndRedoWalkTheCommittedCurves)
{
    const std::vector<float> loaded(5, 0.0f);
    CurveEditor& editor = Make(loaded);
    ASSERT_EQ(editor.GetUndoHistory().size(), 1u);
    editor.Undo(); // only the loaded curve: nothing
    EXPECT_TRUE(Writes().empty());

    editor.SetMode(1);
    Stroke(editor, {0, 100}, {100, 0});
    const std::vector<float> edited = Values();
    // If the stroke had left the curve as it was, the undo and redo comparisons that follow would
    // pass without proving a thing.
    ASSERT_NE(edited, loaded);
    EXPECT_EQ(editor.GetUndoHistory().size(), 2u);
    // A committed edit goes onto both histories. This entry is what a Redo straight after an edit
    // picks up again further down.
    EXPECT_EQ(editor.GetRedoHistory(), (std::deque<std::vector<float>>{edited}));

    editor.Undo();
    EXPECT_EQ(Values(), loaded);
    EXPECT_EQ(Writes().back(), "data notify");
    // The change coming back from the parameter is the history's own: no new snapshot.
    editor.UpdateViewFromModel(1);
    EXPECT_EQ(editor.GetUndoHistory().size(), 1u);
    editor.Redo();
    EXPECT_EQ(Values(), edited);
    EXPECT_EQ(Writes().back(), "data notify");
    editor.UpdateViewFromModel(1);
    EXPECT_EQ(editor.GetUndoHistory().size(), 2u);

    // Kept as it is: Redo right after an edit re-applies it and stacks a second copy, so the
    // next Undo shows no change.
    editor.SetMode(5);
    Stroke(editor, {0, 50}, {100, 0});
    const std::vector<float> squared = Values();
    editor.Redo();
    // Loaded, edited, squared and the second copy of squared. The first Undo removes that copy and
    // the second one gets back to the edited curve.
    EXPECT_EQ(editor.GetUndoHistory().size(), 4u);
    editor.Undo();
    EXPECT_EQ(Values(), squared);
    editor.Undo();
    EXPECT_EQ(Values(), edited);
    // Delivers the report for the last Undo first, so that the snapshot counted next belongs to
    // the outside change alone.
    editor.UpdateViewFromModel(1);

    // An outside change (a preset load) is a snapshot of its own.
    Curve().mData = CurveEditorBytes(std::vector<float>(5, -0.5f));
    const size_t before = editor.GetUndoHistory().size();
    editor.UpdateViewFromModel(1);
    EXPECT_EQ(editor.GetUndoHistory().size(), before + 1);
    editor.UpdateViewFromModel(1); // same curve again: nothing
    EXPECT_EQ(editor.GetUndoHistory().size(), before + 1);
}

// An opened gesture must be closed whatever the editor is able to write, since a host would
// otherwise keep treating the parameter as being touched. Locked editors and data of the wrong
// size still log "begin" and "end", with no write between them.
TEST_F(CurveEditorTest, GesturesCloseEvenWhenNothingCanBeEdited)
{
    struct Case
    {
        const char* mWhat;
        bool mEditable;
        std::vector<uint8_t> mData;
        bool mWrites;
    };
    const Case cases[] = {
        {"editable", true, CurveEditorBytes(std::vector<float>(5, 0.0f)), true},
        {"locked", false, CurveEditorBytes(std::vector<float>(5, 0.0f)), false},
        {"wrong size", true, CurveEditorBytes(std::vector<float>(3, 0.0f)), false},
    };
    for (const Case& c : cases)
    {
        CurveEditor& editor = Make(std::vector<float>(5, 0.0f));
        editor.SetEditable(c.mEditable);
        // The data is swapped after loading, so the editor still counts five points while the
        // parameter may hold three values. Clearing the log afterwards makes "begin" its first
        // entry.
        Curve().mData = c.mData;
        Curve().mLog.clear();
        Stroke(editor, {0, 50}, {100, 0});
        EXPECT_EQ(Curve().mOpenGestures, 0) << c.mWhat;
        EXPECT_EQ(Curve().mLog.front(), "begin") << c.mWhat;
        EXPECT_EQ(Curve().mLog.back(), "end") << c.mWhat;
        EXPECT_EQ(!Writes().empty(), c.mWrites) << c.mWhat;
    }
}

TEST_F(CurveEditorTest, SlotsSetTheModeAndWalkTheHistory)
{
    CurveEditor& editor = Make(std::vector<float>(5, 0.0f));
    // The signature must match the stored slot type exactly, because boost::any_cast does not
    // convert. Mode 3 is the sine, whose quarter period at index 1 is the 1.0 expected after Redo.
    CallSlot<void(int32_t)>(editor, "SetActive", 3);
    EXPECT_EQ(editor.GetMode(), 3);
    Stroke(editor, {0, 50}, {100, 0});
    CallSlot<void()>(editor, "Undo");
    EXPECT_EQ(Values(), std::vector<float>(5, 0.0f));
    CallSlot<void()>(editor, "Redo");
    EXPECT_NEAR(Values()[1], 1.0f, 1e-6);
}

TEST_F(CurveEditorTest, PaintsTheCurveAndItsAreaAndDimsWhenDisabled)
{
    // 1.0 gives 76.5, rounded to even as the toolkit rounds alphas.
    const std::pair<float, int> alphas[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 38}, {1.0f, 76}, {3.3f, 252}, {4.0f, 255}};
    for (const auto& [value, alpha] : alphas)
        EXPECT_EQ(CurveEditor::AreaAlpha(value), alpha) << value;

    // A flat curve at 0.5 over 100 x 100: the line at row 25, the area down to the middle.
    CurveEditor& editor = Make(std::vector<float>(5, 0.5f));
    const auto paint = [&editor]
    {
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        editor.Draw(g);
        return image;
    };
    juce::Image enabled = paint();
    EXPECT_EQ(enabled.getPixelAt(40, 25).getRed(), 255);
    EXPECT_GT(enabled.getPixelAt(40, 25).getAlpha(), 200);
    // 76 is AreaAlpha(1.0), not the 38 of AreaAlpha(0.5): the shade of the area does not follow
    // the height of the curve. Row 70 lies below the middle, where the area has ended.
    EXPECT_NEAR(enabled.getPixelAt(40, 40).getAlpha(), 76, 2);
    EXPECT_EQ(enabled.getPixelAt(40, 70).getAlpha(), 0);
    editor.setEnabled(false);
    juce::Image disabled = paint();
    EXPECT_NEAR(disabled.getPixelAt(40, 40).getAlpha(), 13, 1);
    EXPECT_LT(disabled.getPixelAt(40, 25).getAlpha(), 30);
}

TEST_F(CurveEditorTest, APreviewGlowsOverTheCurveInItsOwnColour)
{
    // A sine previewed over the right half of a flat curve at 0, with the glow painter.
    std::vector<float> flat(33, 0.0f);
    CurveEditor& editor = Make(flat, {264, 100});
    BaseLookAndFeel look("curve");
    editor.setLookAndFeel(&look);
    editor.SetMode(3);
    // Pixel 132 is x = 0, index 16, and the stroke ends at index 32. The sine covers 16 indexes,
    // so its quarter period is 4 indexes after the start.
    editor.Press({132, 50});
    editor.DragTo({264, 10});
    juce::Image image(juce::Image::ARGB, 264, 100, true);
    {
        juce::Graphics g(image);
        // An opaque background makes the pixel checks compare blended colours and brightness
        // instead of alpha.
        g.fillAll(juce::Colours::black);
        editor.Draw(g);
    }
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "curve-editor-sine-preview.png"));
    // The curve (red) on the left at row 50; the preview (magenta) peaks at y = 0.8 (row 10, the
    // stroke's apex just above it) a quarter period in: index 20 of 33 at 8 px a value.
    const juce::Colour curve = image.getPixelAt(40, 50);
    EXPECT_GT(curve.getRed(), 200);
    EXPECT_LT(curve.getBlue(), 60);
    const juce::Colour peak = image.getPixelAt(160, 9);
    EXPECT_GT(peak.getRed(), 200);
    EXPECT_GT(peak.getBlue(), 200);
    // Far from both: dark.
    EXPECT_LT(image.getPixelAt(40, 5).getBrightness(), 0.2f);
    editor.Release({264, 10});
    // The look is a local and is destroyed before the editor, which belongs to the fixture, so it
    // has to be detached here.
    editor.setLookAndFeel(nullptr);
}

TEST(CurveEditorBuildTest, ElementThroughTheBuilder)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // The element type is registered before the first build, since the builder has to know
    // curve-editor when it reads the XML.
    RegisterCurveWidgets();
    const auto description = [](const std::string& inParams)
    {
        return DeclarativeUI::Description(DeclarativeUI::Components(
            "<curve-editor title=\"CE\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" color=\"#FF00FF00\" glow-size=\"2\">" +
            inParams + "</curve-editor>"));
    };
    DeclarativeUI::UIBuilderRig rig;
    // 8 floats of data become the point count of 8 checked below; the XML itself gives no count.
    rig.mGenerator.mParams[1] = {"Shape", {}, 0, 0.0f, CurveEditorBytes(std::vector<float>(8, 0.0f))};
    ASSERT_TRUE(rig.BuildText(description("<multiple_params param=\"Shape\" title=\"Curve\"/>")))
        << rig.mBuilder->GetLastError();
    auto* editor = dynamic_cast<CurveEditor*>(rig.Find("CE"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetPointCount(), 8);
    EXPECT_TRUE(editor->IsLoaded());

    // The same parameter under a title other than "Curve" leaves the editor without its curve. The
    // build then fails with the message that CurveSmallViewTest expects from the small view.
    DeclarativeUI::UIBuilderRig noCurve;
    noCurve.mGenerator.mParams = rig.mGenerator.mParams;
    EXPECT_FALSE(noCurve.BuildText(description("<multiple_params param=\"Shape\" title=\"Remanence\"/>")));
    EXPECT_THAT(noCurve.mBuilder->GetLastError(), ::testing::HasSubstr("Not curve param id for curve-small-view CE"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
