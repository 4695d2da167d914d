/*
 * Tests the velocity curve editor and the browser that saves and loads its curves. The first two
 * tests check the length of the parameter list, directly and through an XML description. The
 * fixture then joins an editor and a list button under a BrowsableVelocityEditor, with a temporary
 * folder for the curve files and a scripted menu in place of a real one. Mouse input changes the
 * points, the points are written to the generator's parameters, and a saved curve returns through
 * the menu.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveEditor.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;
// Parameter ids run on from here. The one at +128 holds the number of points, and the points
// follow from +129 as x, y pairs.
constexpr int32_t kFirst = 1000;

std::vector<int32_t> Ids(size_t inCount)
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < inCount; ++i)
        ids.push_back(kFirst + static_cast<int32_t>(i));
    return ids;
}

TEST(DeprecatedVelocityCurveEditorTest, ParameterListIsChecked)
{
    ::Talvesk::Test::NotifyingControllerGenerator generator;
    struct Case
    {
        size_t mCount;
        std::string mError;
    };
    // A list is valid with 129 entries plus whole x, y pairs. 130 leaves half a pair and is
    // refused; 129 + 2 x 16 leaves room for 16 points.
    const std::vector<Case> cases = {
        {0, "Velocity curve editor - needs at least 129 parameters, 0 given"},
        {128, "Velocity curve editor - needs at least 129 parameters, 128 given"},
        {129, "no error"},
        {130, "Velocity curve editor - Wrong number of curve parameters"},
        {129 + 2 * 16, "no error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ActionTest::ErrorOf(
                [&]
                { DeprecatedVelocityCurveEditor("vel", &generator, Ids(c.mCount), false, false); }),
            c.mError)
            << c.mCount;
}

TEST(BrowsableVelocityEditorBuildTest, ChildEditorIsTheOlderEditorAndChecksItsParameters)
{
    // Three parameters are far too few, so the build must fail with the older editor's own
    // message. That text is what proves which class the nested element creates.
    std::string params;
    for (int i = 1; i <= 3; ++i)
        params += "<multiple_params param=\"" + std::to_string(i) + "\"/>";
    UI::UIBuilderRig rig;
    RegisterWidgets();
    EXPECT_FALSE(rig.BuildText(UI::Description(UI::Components(
        "<browsablevelocityeditor title=\"B\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">"
        "<velocitycurveeditor title=\"B Editor\" x=\"0\" y=\"0\" w=\"180\" h=\"100\">" +
        params + "</velocitycurveeditor></browsablevelocityeditor>"))));
    EXPECT_NE(rig.mBuilder->GetLastError().find(
                  "Velocity curve editor - needs at least 129 parameters, 3 given"),
              std::string::npos)
        << rig.mBuilder->GetLastError();
}

class VelocityCurvePresetsTest : public ::testing::Test
{
protected:
    VelocityCurvePresetsTest()
    {
        fs::create_directories(mDir.Path() / "Factory");
        // Seventeen entries stand for the counts 0 to 16, which is why a count of n is stored as n
        // / 16.
        mGenerator.mItems[kFirst + 128] = std::vector<std::string>(17, "n");
        // The stored curve: two points, the diagonal.
        mGenerator.mValues = {
            {kFirst + 128, 2.0f / 16.0f}, {kFirst + 131, 1.0f}, {kFirst + 132, 1.0f}};
        // The "Factory" folder exists but is empty, and "User" is not created here, so the first
        // saved curve becomes the first in the list.
        mBrowser = std::make_unique<BrowsableVelocityEditor>(
            "velo", VelocityCurveFiles(mDir.Path() / "Factory", mDir.Path() / "User"));
        mBrowser->setBounds(0, 0, 260, 160);
        // Both children carry the browser's title as a prefix, like the XML in the test above. The
        // list of 129 + 2 x 16 ids gives the editor its limit of 16 points.
        mEditor = new DeprecatedVelocityCurveEditor("velo Editor", &mGenerator, Ids(129 + 2 * 16),
                                                    true, true);
        mEditor->setBounds(0, 0, 240, 140);
        mButton = new Button("velo List Button", false);
        mButton->setBounds(240, 0, 20, 20);
        for (UI::SmartComponent* child :
             std::initializer_list<UI::SmartComponent*>{mEditor, mButton})
        {
            mBrowser->addAndMakeVisible(child);
            mBrowser->AddChild(child);
        }
        mEditor->UpdateAfterChildrenLoading();
        mBrowser->UpdateAfterChildrenLoading();
    }
    float Value(int32_t inId) const { return mGenerator.Value(inId); }

    ::Talvesk::Test::TempDir mDir{"kv-velocity"};
    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
    ::Talvesk::Test::ScriptedMenu mMenu;
    // Declared after the folder, generator and menu, so it is destroyed before them.
    std::unique_ptr<BrowsableVelocityEditor> mBrowser;
    DeprecatedVelocityCurveEditor* mEditor = nullptr;
    Button* mButton = nullptr;
};

TEST_F(VelocityCurvePresetsTest, NewCurveIsTheDiagonalAndEditsWriteTheParameters)
{
    ASSERT_EQ(mEditor->GetPointCount(), 2u);
    EXPECT_EQ(mEditor->GetNormalizedPoints(), (CurvePoints{{0.0f, 0.0f}, {1.0f, 1.0f}}));
    // The stored curve is followed: a point count of 5 gives the ends and three points the
    // point parameters then place.
    mGenerator.Set(kFirst + 128, 5.0f / 16.0f);
    EXPECT_EQ(mEditor->GetPointCount(), 5u);
    // Goes back to the two-point diagonal, so that the click below makes a curve of exactly three
    // points.
    mEditor->ResetPoints();
    EXPECT_EQ(mEditor->GetMaxPointCount(), 16u);

    // A click in the middle adds a point and writes the whole curve.
    ::Talvesk::Test::MouseSynth mouse(*mEditor);
    // The editor is 240 x 140, so (120, 70) is its centre, about (0.5, 0.5) on the curve.
    mouse.Down({120.0f, 70.0f});
    mouse.Up({120.0f, 70.0f});
    ASSERT_EQ(mEditor->GetPointCount(), 3u);
    // Three points are stored as 3 / 16. The new point is the second pair, at +131 and +132, and
    // the old end moves up to the third, whose x is at +133.
    EXPECT_FLOAT_EQ(Value(kFirst + 128), 3.0f / 16.0f);
    EXPECT_FLOAT_EQ(Value(kFirst + 129), 0.0f);
    EXPECT_NEAR(Value(kFirst + 131), 0.5f, 0.01f);
    EXPECT_NEAR(Value(kFirst + 132), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(Value(kFirst + 133), 1.0f);

    // The ends stay at the edges (both fixed) and cannot be removed.
    mouse.Down({5.0f, 130.0f}, ::Talvesk::Test::MouseSynth::kRight);
    EXPECT_EQ(mEditor->GetPointCount(), 3u);
    mouse.Down({5.0f, 130.0f});
    mouse.Drag({60.0f, 60.0f});
    mouse.Up({60.0f, 60.0f});
    EXPECT_FLOAT_EQ(mEditor->GetNormalizedPoints()[0].first, 0.0f);
    // The end moves in height though its x is fixed: y = 60 of 140 is roughly 0.57 up.
    EXPECT_GT(mEditor->GetNormalizedPoints()[0].second, 0.3f);
    // The middle point cannot pass its neighbours.
    mouse.Down({120.0f, 70.0f});
    mouse.Drag({400.0f, 70.0f});
    EXPECT_FLOAT_EQ(mEditor->GetNormalizedPoints()[1].first, 1.0f);
    mouse.Up({400.0f, 70.0f});
}

TEST_F(VelocityCurvePresetsTest, SavedCurveIsListedAndLoadsBack)
{
    ::Talvesk::Test::MouseSynth mouse(*mEditor);
    mouse.Down({60.0f, 30.0f});
    mouse.Up({60.0f, 30.0f});
    // Copied before the reset below, to compare with what the file brings back.
    const CurvePoints saved = mEditor->GetNormalizedPoints();
    std::string error;
    ASSERT_TRUE(mBrowser->SaveCurrentCurve("Mine", error)) << error;
    // A name that contains a path must be refused, not used to write outside the curve folder.
    EXPECT_FALSE(mBrowser->SaveCurrentCurve("../Mine", error));

    // Clears the editor, so the points found later can only have come from the saved curve.
    mEditor->ResetPoints();
    ASSERT_EQ(mEditor->GetPointCount(), 2u);
    mBrowser->onSmartComponentClicked(*mButton,
                                      mouse.Make({1.0f, 1.0f}, ::Talvesk::Test::MouseSynth::kLeft));
    // Menu ids are the curve index plus 1: item 1 is curve 0, "Mine". With one curve listed, "Save
    // As" follows as item 2.
    ASSERT_TRUE(mMenu.Choose(1));
    EXPECT_EQ(mBrowser->GetCurrentName(), "Mine");
    EXPECT_EQ(mBrowser->GetCurrentIndex(), 0);
    // Loading a curve must not count as an edit.
    EXPECT_FALSE(mEditor->IsModified());
    const CurvePoints loaded = mEditor->GetNormalizedPoints();
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
    {
        EXPECT_NEAR(loaded[i].first, saved[i].first, 1e-5f);
        EXPECT_NEAR(loaded[i].second, saved[i].second, 1e-5f);
    }
    // The next menu marks the curve as the current one.
    mBrowser->OpenMenu();
    ASSERT_NE(mMenu.Last().FindItem(1), nullptr);
    EXPECT_TRUE(mMenu.Last().FindItem(1)->mTicked);
    EXPECT_EQ(mMenu.Last().FindItem(2)->mText, "Save As");
    // Id 0 is the result of a menu closed without a choice; the current curve must stay selected.
    ASSERT_TRUE(mMenu.Choose(0));
    EXPECT_EQ(mBrowser->GetCurrentName(), "Mine");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
