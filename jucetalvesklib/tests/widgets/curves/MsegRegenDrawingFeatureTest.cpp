/*
 * Checks an envelope editor that morphs its levels towards random targets, deletes points under a
 * right-drag band and paints points column by column. MsegRig binds the editor to fake parameters
 * whose ids are their positions in MsegNames. Most tests call Load first, which shows the editor
 * and drops the calls made so far, then change parameters with Set as a host would and compare
 * levels, pixel centres and writes. The random targets are computed a second time by
 * MsegExpectedTargets, so they depend on the order and number of draws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/curves/MsegRegenDrawingFeature.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/curves/MultiPointEditorRig.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::MouseSynth;
using MsegFeature = MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;

// Eight possible points: X at 2i, Y at 2i + 1, bends at 16 + j, then the roles.
std::vector<std::string> MsegNames()
{
    // Eight points take ids 0 to 15 and their seven bends 16 to 22, so the four roles get 23 to 26
    // in this order.
    return MultiPointParamNames(8, {"EnvelopLastActivePointIndex", "Regen On", "Env Regen Amount", "Drawing Tool"});
}

// Three points (0, 0.25), (0.5, 1), (1, 0), straight.
std::map<std::string, float> MsegThreePoints()
{
    // The last active point is stored as its index over the highest possible index: point 2 of 0
    // to 7 is 2 / 7. A bend of 0.5 is a straight segment.
    return {{"X1", 0.0f}, {"Y1", 0.25f}, {"X2", 0.5f}, {"Y2", 1.0f}, {"X3", 1.0f}, {"Y3", 0.0f},
            {"B1", 0.5f}, {"B2", 0.5f}, {"EnvelopLastActivePointIndex", 2.0f / 7.0f}};
}

// Adds the drawing tool's item list and the three-point start shape to the shared rig. The editor
// exists after construction, but it has not read its attributes until Load is called.
class MsegRig : public MultiPointEditorRig<MsegFeature>
{
public:
    // The point limit changes the attribute alone. The parameter list stays at eight points and
    // the stored last point stays 2 / 7, so a test with another limit has to rescale that value
    // before Load.
    explicit MsegRig(const std::string& inAttributes = {}, int inMaxPoints = 8)
        : MultiPointEditorRig(MsegNames(), MsegThreePoints(),
                              "<mseg segment-color=\"ff00ff00\" max-points=\"" + std::to_string(inMaxPoints) +
                                  "\" " + inAttributes + "/>")
    {
        // Captures the base rig's callback before replacing it. The base callback has to run
        // first, since it gives the controller the name that is compared below. The wrapper is
        // installed ahead of MakeEditor, so it is in place whenever the editor asks for a
        // controller.
        mGenerator.mOnCreate = [named = mGenerator.mOnCreate](FakeParameterController& ioController)
        {
            named(ioController);
            if (ioController.mName == "Drawing Tool")
                ioController.mItems = {"Off", "Flat", "Up", "Down"};
        };
        MakeEditor("Mseg");
    }
    // 400 x 264: points of 64 px, levels over 200 px from y 32.
    MsegFeature& Load() { return MultiPointEditorRig::Load(400, 264); }
    // The host changes a parameter and the editor is told.
    void Set(const std::string& inName, float inValue, int32_t inItem = 0)
    {
        // Both fields are set before the editor is told, because a list parameter such as the
        // drawing tool is described by its value and its item. Setting the fields directly records
        // no call, so what is recorded afterwards comes from the editor.
        FakeParameterController& param = Param(inName);
        param.mValue = inValue;
        param.mCurrentItem = inItem;
        mEditor->UpdateViewFromModel(param.mParamId);
    }
    std::vector<float> Levels() const
    {
        // The editor's level list can be longer than the active points, so it is cut to them.
        const std::vector<float>& y = mEditor->GetY();
        return {y.begin(), y.begin() + mEditor->GetActivePoints()};
    }
};

// The targets the fixed seed gives: a 32-bit Mersenne Twister seeded 5489, uniform over -1..1.
std::vector<float> MsegExpectedTargets(const std::vector<float>& inStart, int inSkip = 0)
{
    std::mt19937 random(5489u);
    // The standard leaves this distribution's algorithm to the library, so the expected numbers
    // are computed here and not written down as constants.
    std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
    // Draws used by earlier regenerations are passed over: the second one on three points starts
    // after 3.
    for (int i = 0; i < inSkip; ++i)
        offset(random);
    std::vector<float> targets;
    // One draw per point, in point order. Targets are not limited here: a start of 1.0 can give
    // anything from 0 to 2, and the limit comes with the morph.
    for (float start : inStart)
        targets.push_back(start + offset(random));
    return targets;
}

TEST(MsegRegenDrawingFeatureTest, RolesAreFoundByNameAndTheCacheFollowsThePoints)
{
    MsegRig rig("cursor-color=\"ff123456\"");
    MsegFeature& editor = rig.Load();
    EXPECT_EQ(editor.GetSwitchRole(), 24);
    EXPECT_EQ(editor.GetAmountRole(), 25);
    EXPECT_EQ(editor.GetToolRole(), 26);
    EXPECT_EQ(editor.GetCursorColour(), juce::Colour(0xff123456));
    // Levels are drawn upwards: 0.25 is at 32 + 0.75 x 200 = 182, and x 0.5 is at 200 of 400.
    EXPECT_EQ(editor.GetCentres(), (std::vector<juce::Point<int>>{{0, 182}, {200, 32}, {400, 232}}));
    editor.InsertPoint(100, 132, 0.5f, 0.5f, true);
    EXPECT_EQ(editor.GetCentres().size(), 4u);
    // The new point is sorted in by x, between 0 and 200, and does not go to the end.
    EXPECT_EQ(editor.GetCentres()[1], juce::Point<int>(100, 132));
    editor.RemovePoint(1, true);
    EXPECT_EQ(editor.GetCentres(), (std::vector<juce::Point<int>>{{0, 182}, {200, 32}, {400, 232}}));
    // A removal the cache cannot follow is vetoed.
    EXPECT_FALSE(editor.AcceptPointRemoval(3));
    // Valid indices are 0 to 2, so index 3 is one past the end; the veto leaves the cache as it
    // was.
    EXPECT_EQ(editor.GetCentres().size(), 3u);
    // A second reading of the attributes does not listen twice.
    editor.InitEditorFromXML(editor.GetBoundParamNames(), rig.mSnippet.Root(), rig.mBuilder.mBuilder->GetShared());
    editor.InsertPoint(100, 132, 0.5f, 0.5f, true);
    // A listener registered twice would hear one insertion two times and the cache would hold 5
    // centres.
    EXPECT_EQ(editor.GetCentres().size(), 4u);
    // The cursors: 30 x 30 glyph images in the cursor colour.
    EXPECT_EQ(editor.GetDrawingCursorImage().getWidth(), 30);
    EXPECT_EQ(editor.GetBandCursorImage().getHeight(), 30);
}

TEST(MsegRegenDrawingFeatureTest, RegenerationTargetsAreTheSameInEveryRun)
{
    const std::vector<float> start = {0.25f, 1.0f, 0.0f};
    MsegRig first;
    MsegRig second;
    // Both editors get the same targets, so neither takes draws from a generator shared with the
    // other.
    for (MsegRig* rig : {&first, &second})
    {
        MsegFeature& editor = rig->Load();
        rig->Set("Regen On", 1.0f);
        EXPECT_TRUE(editor.IsRegenerating());
        // The levels at the moment of switching on are captured; they are what the morph starts
        // from.
        EXPECT_EQ(editor.GetStartLevels(), start);
        EXPECT_EQ(editor.GetTargetLevels(), MsegExpectedTargets(start));
        // The points do not move yet.
        EXPECT_EQ(rig->Levels(), start);
    }
    // Off and on again: the next three draws.
    first.Set("Regen On", 0.0f);
    // The random sequence goes on and is not seeded again, so these are draws 4 to 6. The start
    // levels are unchanged because no amount has been applied.
    first.Set("Regen On", 1.0f);
    EXPECT_EQ(first.mEditor->GetTargetLevels(), MsegExpectedTargets(start, 3));
    // Staying on draws nothing new.
    first.Set("Regen On", 0.9f);
    // 0.9 still counts as on. New targets come from the change from off to on, not from each
    // notification.
    EXPECT_EQ(first.mEditor->GetTargetLevels(), MsegExpectedTargets(start, 3));
}

TEST(MsegRegenDrawingFeatureTest, TheAmountMorphsBetweenTheCapturedShapeAndTheTargets)
{
    MsegRig rig;
    MsegFeature& editor = rig.Load();
    const std::vector<float> start = {0.25f, 1.0f, 0.0f};
    // Before regeneration, and while hidden, the amount does nothing and is not remembered.
    rig.Set("Env Regen Amount", 0.5f);
    EXPECT_EQ(rig.Levels(), start);
    EXPECT_EQ(editor.GetLastAmount(), 0.0f);
    rig.Set("Regen On", 1.0f);
    // Regeneration is on now, so being hidden is what keeps the amount from being applied.
    editor.setVisible(false);
    rig.Set("Env Regen Amount", 0.5f);
    EXPECT_EQ(rig.Levels(), start);
    EXPECT_EQ(editor.GetLastAmount(), 0.0f);
    editor.setVisible(true);

    const std::vector<float> targets = MsegExpectedTargets(start);
    // 0 follows 1 to show that the morph is computed from the captured shape and not from the
    // current levels, which would drift. 7 is outside the usual range and is not limited itself.
    for (const float amount : {0.5f, 1.0f, 0.0f, 7.0f})
    {
        SCOPED_TRACE(amount);
        rig.mGenerator.mCalls.clear();
        rig.Set("Env Regen Amount", amount);
        const std::vector<float> levels = rig.Levels();
        for (size_t i = 0; i < 3; ++i)
        {
            // With a start of 0.25 and a target of 0.75, amount 0.5 gives 0.5, while amount 7
            // gives 3.75, which is limited to 1.
            const float expected = std::clamp(start[i] + (targets[i] - start[i]) * amount, 0.0f, 1.0f);
            EXPECT_FLOAT_EQ(levels[i], expected) << i;
            EXPECT_GE(levels[i], 0.0f);
            EXPECT_LE(levels[i], 1.0f);
        }
        EXPECT_EQ(editor.GetLastAmount(), amount);
        // Levels reach their parameters without notification.
        bool wroteY2 = false;
        // Id 3 is Y2, the level of point 1. The flag set here makes sure that such a write took
        // place, as the checks inside the loop would pass unseen without one.
        for (const auto& call : rig.mGenerator.mCalls)
            if (call.mWhat == "value" && call.mParamId == 3)
            {
                wroteY2 = true;
                EXPECT_FALSE(call.mFlag);
                EXPECT_FLOAT_EQ(call.mValue, levels[1]);
            }
        EXPECT_TRUE(wroteY2);
    }
    // Amount 0 gave the captured shape back.
    rig.Set("Env Regen Amount", 0.0f);
    EXPECT_EQ(rig.Levels(), (std::vector<float>{0.25f, 1.0f, 0.0f}));
    // The cached centre has followed the levels back: 0.25 is at y 182 again.
    EXPECT_EQ(editor.GetCentres()[0].y, 182);
}

TEST(MsegRegenDrawingFeatureTest, LinkedEndsKeepTheLastLevelOnTheFirst)
{
    MsegRig rig("link-first-last=\"1\"");
    MsegFeature& editor = rig.Load();
    rig.Set("Regen On", 1.0f);
    EXPECT_EQ(editor.GetTargetLevels()[2], editor.GetStartLevels()[0]);
    rig.Set("Env Regen Amount", 0.75f);
    // The first level moves to its start plus a draw, while the last one's target is the first's
    // start. Two separate morphs would generally part here, so the last has to take over the
    // first's level.
    EXPECT_EQ(rig.Levels()[2], rig.Levels()[0]);
}

TEST(MsegRegenDrawingFeatureTest, ARightDragBandDeletesTheCoveredPointsButTheFirst)
{
    MsegRig rig;
    MsegFeature& editor = rig.Load();
    editor.InsertPoint(100, 132, 0.5f, 0.5f, true);
    ASSERT_EQ(editor.GetActivePoints(), 4);
    MouseSynth mouse(editor);
    mouse.Down({220.0f, 100.0f}, MouseSynth::kRight);
    mouse.Drag({-10.0f, 100.0f}, MouseSynth::kRight);
    // The band spans x from -10 to 220 and the full height, whatever the pointer's y. It is not
    // cut at the editor's left edge, so it also covers the point at 0.
    EXPECT_EQ(editor.GetBand(), juce::Rectangle<int>(-10, 0, 230, 264));
    mouse.Up({-10.0f, 100.0f}, MouseSynth::kRight);
    // Points at 0, 100 and 200 were covered: 100 and 200 go, the first stays.
    EXPECT_EQ(editor.GetActivePoints(), 2);
    EXPECT_EQ(editor.GetCentres(), (std::vector<juce::Point<int>>{{0, 182}, {400, 232}}));
    // Releasing the button deletes the points and ends the band.
    EXPECT_TRUE(editor.GetBand().isEmpty());
}

TEST(MsegRegenDrawingFeatureTest, TheDrawingToolPaintsFourPointsIntoEachColumn)
{
    MsegRig rig;
    MsegFeature& editor = rig.Load();
    // Four columns over 400 px are 100 px each.
    editor.SetGridSize(4);
    // Item 1 of four has the value 1 / 3; the drawing mode is the item's index.
    rig.Set("Drawing Tool", 1.0f / 3.0f, 1);
    ASSERT_EQ(editor.GetDrawingMode(), 1);
    // Column 1 spans 100..200; it holds only the point at 200, so three are added at 100.
    editor.DrawAt({150, 100});
    // The three points at 0, 200 and 400 plus the three added. Centres 1 and 4 stand on the
    // column's edges, while 2 and 3 carry the drawn level between them.
    ASSERT_EQ(editor.GetActivePoints(), 6);
    const auto& centres = editor.GetCentres();
    EXPECT_EQ(centres[1].x, 100);
    EXPECT_EQ(centres[2], juce::Point<int>(100, 100));
    EXPECT_EQ(centres[3], juce::Point<int>(200, 100));
    EXPECT_EQ(centres[4].x, 200);
    // Moving within the column only reshapes it.
    editor.DrawAt({120, 150});
    EXPECT_EQ(editor.GetActivePoints(), 6);
    EXPECT_EQ(editor.GetCentres()[2], juce::Point<int>(100, 150));
    EXPECT_EQ(editor.GetCentres()[3], juce::Point<int>(200, 150));

    // The first column puts its left point at the bottom.
    editor.DrawAt({50, 80});
    EXPECT_EQ(editor.GetY()[0], 0.0f);
    // The last column leaves its right point where it was.
    const juce::Point<int> last = editor.GetCentres().back();
    // x 350 is in the column from 300 to 400, whose right edge is the envelope's last point.
    editor.DrawAt({350, 80});
    EXPECT_EQ(editor.GetCentres().back(), last);
}

TEST(MsegRegenDrawingFeatureTest, AFullEditorAddsOnlyWhatItHasRoomFor)
{
    MsegRig rig({}, 4);
    // With four possible points, index 2 is stored as 2 / 3. It is set before Load so that the
    // editor starts with three points.
    rig.Param("EnvelopLastActivePointIndex").mValue = 2.0f / 3.0f;
    MsegFeature& editor = rig.Load();
    ASSERT_EQ(editor.GetActivePoints(), 3);
    editor.SetGridSize(4);
    rig.Set("Drawing Tool", 2.0f / 3.0f, 2);
    // The column would need three more points, but three of four are in use, so one is added.
    editor.DrawAt({150, 100});
    EXPECT_EQ(editor.GetActivePoints(), 4);
    // Without a grid nothing is drawn.
    editor.SetGridSize(-1);
    editor.DrawAt({250, 100});
    EXPECT_EQ(editor.GetActivePoints(), 4);
}

TEST(MsegRegenDrawingFeatureTest, BothElementsAreBuiltFromTheDescription)
{
    // Declared before the rigs, so JUCE is still running when they are destroyed.
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    for (const std::string element : {"mseg-regen-multipoint-editor", "mseg-regen-loopable-editor"})
    {
        SCOPED_TRACE(element);
        UI::UIBuilderRig rig;
        std::string params;
        const std::vector<std::string> names = MsegNames();
        for (size_t i = 0; i < names.size(); ++i)
        {
            // The keys start at 1 while the roles below are still 24 and 26, so a role is a
            // position in the bound list and not a key.
            rig.mGenerator.mParams[static_cast<int32_t>(i + 1)] = {names[i], {}, 0, 0.0f};
            params += "<multiple_params param=\"" + names[i] + "\"/>";
        }
        const std::string xml = "<" + element + " title=\"E\" x=\"0\" y=\"0\" w=\"400\" h=\"264\" "
                                "segment-color=\"ff00ff00\" max-points=\"8\">" + params + "</" + element + ">";
        ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(xml)))) << rig.mBuilder->GetLastError();
        UI::SmartComponent* built = rig.Find("E");
        if (element == "mseg-regen-loopable-editor")
        {
            // Find returns the base type. The cast tells which of the two editors was built, and
            // it is checked before it is used.
            auto* editor = dynamic_cast<MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>*>(built);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetSwitchRole(), 24);
        }
        else
        {
            auto* editor = dynamic_cast<MsegFeature*>(built);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetToolRole(), 26);
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
