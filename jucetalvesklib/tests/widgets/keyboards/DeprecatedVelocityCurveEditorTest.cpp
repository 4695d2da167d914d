/*
 * Checks a velocity curve editor that keeps its points in parameters, and the browser around it
 * that lists, loads, saves and deletes curve files through a menu. Most tests share a fixture that
 * builds browser, editor and list button by hand over a temporary folder, then drives them with
 * made-up mouse events and a scripted menu. Menu ids follow a curve's place in the list at the
 * time of opening, so a test opens the menu again after the files change. The remaining tests
 * build the widgets from XML or draw them into images.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/dialogs/OkCancelDialog.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/keyboards/DeprecatedVelocityCurveEditor.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/DesktopWindows.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;
// Layout from this id on: offsets 0 to 127 carry played velocities, 128 the point count, then each
// point has an x and a y. Point i has x at 129 + 2i and y at 130 + 2i, so point 1 sits at 131 and
// 132.
constexpr int32_t kVelocityCurveFirst = 1000;

// Consecutive ids from the first one: Ids(129 + 2 * 16) gives 161 ids, 1000 to 1160, enough for 16
// points.
std::vector<int32_t> Ids(size_t inCount)
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < inCount; ++i)
        ids.push_back(kVelocityCurveFirst + static_cast<int32_t>(i));
    return ids;
}

// Counts how often the path starts anew. One joined polyline gives 1; segments drawn as separate
// lines give one each.
int VelocitySubPaths(const juce::Path& inPath)
{
    int count = 0;
    for (juce::Path::Iterator it(inPath); it.next();)
        count += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    return count;
}

TEST(DeprecatedVelocityCurveEditorTest, ParameterListIsChecked)
{
    ::Talvesk::Test::NotifyingControllerGenerator generator;
    struct Case
    {
        size_t mCount;
        std::string mError;
    };
    // 129 covers the velocities and the point count with no points at all. What follows must come
    // in x, y pairs: 130 leaves an x without its y, 161 holds 16 full pairs.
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
    std::string params;
    for (int i = 1; i <= 3; ++i)
        params += "<multiple_params param=\"" + std::to_string(i) + "\"/>";
    UI::UIBuilderRig rig;
    RegisterWidgets();
    // The build has to fail with the older editor's own message, which shows that the
    // velocitycurveeditor tag creates that class inside a browser and that its check reaches the
    // builder's error text.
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
        // Only the factory folder is made. The user folder is left out, so saving a curve has to
        // create it.
        fs::create_directories(mDir.Path() / "Factory");
        // 17 entries stand for counts 0 to 16, so a count n is stored as n / 16 and two points are
        // 2 / 16. Point 0 gets no value and reads as (0, 0).
        mGenerator.mItems[kVelocityCurveFirst + 128] = std::vector<std::string>(17, "n");
        // The stored curve: two points, the diagonal.
        mGenerator.mValues = {{kVelocityCurveFirst + 128, 2.0f / 16.0f},
                              {kVelocityCurveFirst + 131, 1.0f},
                              {kVelocityCurveFirst + 132, 1.0f}};
        mBrowser = std::make_unique<BrowsableVelocityEditor>(
            "velo", VelocityCurveFiles(mDir.Path() / "Factory", mDir.Path() / "User"));
        // The size is set before UpdateAfterChildrenLoading, because the browser takes its loaded
        // height as the base for the height of the menu rows.
        mBrowser->setBounds(0, 0, 260, 160);
        // The name matters: the browser "velo" finds its parts as "velo Editor" and "velo List
        // Button". The two true flags hold the first and last points at the edges.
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
    // The row the menu shows for an id, laid out at its ideal size.
    std::unique_ptr<VelocityCurveMenuEntry> Row(int32_t inId) const
    {
        // Looks in the menu opened last. The result is null for an id that menu lacks and for an
        // item without a row component.
        const MenuItem* item = mMenu.Last().FindItem(inId);
        if (item == nullptr || !item->mCustom)
            return nullptr;
        std::unique_ptr<VelocityCurveMenuEntry> entry(
            dynamic_cast<VelocityCurveMenuEntry*>(item->mCustom().release()));
        if (entry != nullptr)
        {
            // No real popup lays the row out here, so it is given its ideal size by hand; mouse
            // positions and drawing depend on it.
            int w = 0, h = 0;
            entry->getIdealSize(w, h);
            entry->setSize(w, h);
        }
        return entry;
    }
    // Joins id and text of each line and leaves separators out. The heading is part of the list,
    // with id 0.
    std::vector<std::string> MenuLines() const
    {
        std::vector<std::string> lines;
        for (const MenuItem& item : mMenu.Last().mItems)
            if (item.mKind != MenuItem::Kind::kSeparator)
                lines.push_back(std::to_string(item.mId) + " " + item.mText);
        return lines;
    }
    // Written with six decimals and the same line ends as the browser's own output. It serves as
    // input for loading and as the exact text expected from Save As.
    static constexpr const char* kCurve =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
        "\t<velocity-curve-point x=\"0.000000\" y=\"0.000000\"/>\n"
        "\t<velocity-curve-point x=\"0.500000\" y=\"0.250000\"/>\n"
        "\t<velocity-curve-point x=\"1.000000\" y=\"1.000000\"/>\n</rootnode>\n\n";

    ::Talvesk::Test::TempDir mDir{"kv-velocity"};
    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
    ::Talvesk::Test::ScriptedMenu mMenu;
    // Declared after the folder, generator and menu, so the browser and its children are destroyed
    // while those still exist.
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
    mGenerator.Set(kVelocityCurveFirst + 128, 5.0f / 16.0f);
    EXPECT_EQ(mEditor->GetPointCount(), 5u);
    // Back to the two end points, so that the click below makes the third.
    mEditor->ResetPoints();
    EXPECT_EQ(mEditor->GetMaxPointCount(), 16u);

    // A click in the middle adds a point and writes the whole curve.
    ::Talvesk::Test::MouseSynth mouse(*mEditor);
    // (120, 70) is the middle of the 240 x 140 editor and becomes (0.5, 0.5).
    mouse.Down({120.0f, 70.0f});
    mouse.Up({120.0f, 70.0f});
    ASSERT_EQ(mEditor->GetPointCount(), 3u);
    EXPECT_FLOAT_EQ(Value(kVelocityCurveFirst + 128), 3.0f / 16.0f);
    // The new point goes between the ends and moves the last one up: point 0 keeps x 0 at offset
    // 129, the new one takes 131 and 132, and the right end's x of 1 is now at 133.
    EXPECT_FLOAT_EQ(Value(kVelocityCurveFirst + 129), 0.0f);
    EXPECT_NEAR(Value(kVelocityCurveFirst + 131), 0.5f, 0.01f);
    EXPECT_NEAR(Value(kVelocityCurveFirst + 132), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(Value(kVelocityCurveFirst + 133), 1.0f);

    // The ends stay at the edges (both fixed) and cannot be removed.
    mouse.Down({5.0f, 130.0f}, ::Talvesk::Test::MouseSynth::kRight);
    EXPECT_EQ(mEditor->GetPointCount(), 3u);
    mouse.Down({5.0f, 130.0f});
    // The drag goes right and up. Only the upward part counts: x is held at 0 while y can move
    // freely.
    mouse.Drag({60.0f, 60.0f});
    mouse.Up({60.0f, 60.0f});
    EXPECT_FLOAT_EQ(mEditor->GetNormalizedPoints()[0].first, 0.0f);
    EXPECT_GT(mEditor->GetNormalizedPoints()[0].second, 0.3f);
    // The middle point cannot pass its neighbours.
    mouse.Down({120.0f, 70.0f});
    // x 400 lies outside the 240 wide editor. The point stops at its right neighbour's x of 1.0,
    // which keeps the points in order from left to right.
    mouse.Drag({400.0f, 70.0f});
    EXPECT_FLOAT_EQ(mEditor->GetNormalizedPoints()[1].first, 1.0f);
    mouse.Up({400.0f, 70.0f});
}

TEST_F(VelocityCurvePresetsTest, SavedCurveIsListedAndLoadsBack)
{
    ::Talvesk::Test::MouseSynth mouse(*mEditor);
    mouse.Down({60.0f, 30.0f});
    mouse.Up({60.0f, 30.0f});
    const CurvePoints saved = mEditor->GetNormalizedPoints();
    std::string error;
    ASSERT_TRUE(mBrowser->SaveCurrentCurve("Mine", error)) << error;
    // A name that would lead out of the user folder is refused.
    EXPECT_FALSE(mBrowser->SaveCurrentCurve("../Mine", error));

    // The curve is taken off the editor first, so equal points further down can only have come
    // from the file.
    mEditor->ResetPoints();
    ASSERT_EQ(mEditor->GetPointCount(), 2u);
    mBrowser->onSmartComponentClicked(*mButton,
                                      mouse.Make({1.0f, 1.0f}, ::Talvesk::Test::MouseSynth::kLeft));
    // The factory folder is empty, so the saved curve is the first line. Menu ids start at 1 and
    // the current index at 0, hence 1 here and 0 below.
    ASSERT_TRUE(mMenu.Choose(1));
    EXPECT_EQ(mBrowser->GetCurrentName(), "Mine");
    EXPECT_EQ(mBrowser->GetCurrentIndex(), 0);
    EXPECT_FALSE(mEditor->IsModified());
    const CurvePoints loaded = mEditor->GetNormalizedPoints();
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
    {
        // The file holds six decimals, so the points come back rounded and cannot be compared
        // exactly.
        EXPECT_NEAR(loaded[i].first, saved[i].first, 1e-5f);
        EXPECT_NEAR(loaded[i].second, saved[i].second, 1e-5f);
    }
    // The next menu marks the curve as the current one.
    mBrowser->OpenMenu();
    ASSERT_NE(mMenu.Last().FindItem(1), nullptr);
    EXPECT_TRUE(mMenu.Last().FindItem(1)->mTicked);
    EXPECT_EQ(mMenu.Last().FindItem(2)->mText, "Save As");
    // 0 stands for closing the menu without a choice, which must leave the current curve alone.
    ASSERT_TRUE(mMenu.Choose(0));
    EXPECT_EQ(mBrowser->GetCurrentName(), "Mine");
}
TEST_F(VelocityCurvePresetsTest, MenuRowsDeleteUserCurvesFromTheirRightEnd)
{
    mDir.WriteFile("Factory/Soft.vel", kCurve);
    mDir.WriteFile("User/Mine.vel", kCurve);
    mDir.WriteFile("User/Other.vel", kCurve);
    mBrowser->OpenMenu();
    // Factory curves come first, then the user's, then "Save As" with the next free id. That last
    // id therefore moves with the number of curves.
    EXPECT_EQ(MenuLines(), (std::vector<std::string>{"0 Velocity Curve Presets", "1 Soft", "2 Mine",
                                                     "3 Other", "4 Save As"}));
    // Rows are as wide as the widget and 52 high at the height it was loaded with.
    auto soft = Row(1);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->getBounds(), juce::Rectangle<int>(0, 0, 260, 52));
    EXPECT_EQ(soft->GetItem().getName().toStdString(), "Soft");
    EXPECT_FALSE(soft->GetItem().IsUser());

    struct Case
    {
        int32_t mRow;
        float mX;
        bool mDeletes;
    };
    // 0.93 x 260 = 241.8: a press must lie beyond it, and only on a user curve.
    const Case cases[] = {
        {2, 241.0f, false}, {2, 242.0f, true}, {2, 130.0f, false}, {1, 255.0f, false}};
    for (const Case& c : cases)
    {
        // A case that deletes leaves a new menu open, and so does the listing above, so any open
        // one is closed before the next case.
        while (mMenu.OpenCount() > 0)
            mMenu.Dismiss();
        mBrowser->OpenMenu();
        auto row = Row(c.mRow);
        ASSERT_NE(row, nullptr);
        ::Talvesk::Test::MouseSynth mouse(row->GetItem());
        // The press tells the row where the mouse was; the choice that follows uses that to decide
        // between loading and deleting. Without the press there would be no position to go by.
        mouse.Down({c.mX, 20.0f});
        ASSERT_TRUE(mMenu.Choose(c.mRow));
        EXPECT_EQ(fs::exists(mDir.Path() / "User" / "Mine.vel"), !c.mDeletes) << c.mX;
        // A deletion shows the menu again without the curve; a load closes it.
        EXPECT_EQ(mMenu.OpenCount(), c.mDeletes ? 1u : 0u) << c.mX;
        if (c.mDeletes)
        {
            EXPECT_EQ(MenuLines(), (std::vector<std::string>{"0 Velocity Curve Presets", "1 Soft",
                                                             "2 Other", "3 Save As"}));
            ASSERT_TRUE(mMenu.Dismiss());
            mDir.WriteFile("User/Mine.vel", kCurve);
        }
        else
            EXPECT_EQ(mBrowser->GetCurrentName(), c.mRow == 1 ? "Soft" : "Mine") << c.mX;
    }
    EXPECT_EQ(mMenu.OpenCount(), 0u);
}

TEST_F(VelocityCurvePresetsTest, RefusedCurveKeepsThePointsAndClearsTheCurrentName)
{
    mDir.WriteFile("Factory/Soft.vel", kCurve);
    std::string many = "<rootnode>";
    // 17 points, one more than the editor can hold.
    for (int i = 0; i < 17; ++i)
        many += "<velocity-curve-point x=\"0.5\" y=\"0.5\"/>";
    mDir.WriteFile("User/Many.vel", many + "</rootnode>");
    mDir.WriteFile("User/NoY.vel", "<rootnode><velocity-curve-point x=\"0.5\"/></rootnode>");
    // The list is now Soft, Many, NoY, so the ids are 1, 2 and 3.
    mBrowser->OpenMenu();
    ASSERT_TRUE(mMenu.Choose(1));
    ASSERT_EQ(mBrowser->GetCurrentName(), "Soft");
    const CurvePoints soft = mEditor->GetNormalizedPoints();
    ::Talvesk::Test::LogCapture log("description error\nmidi error\n");
    struct Case
    {
        int32_t mRow;
        size_t mLogged;
        std::string mCurrent;
    };
    // A point without y is passed over silently; 17 points for an editor of 16 are refused
    // with a log line and no curve is current any more. The editor keeps its points.
    for (const Case& c : {Case{3, 0, "Soft"}, Case{2, 1, ""}})
    {
        // The log is not cleared between the cases, so the counts add up. The silent file has to
        // come first: after the refused one the count could not be 0.
        mBrowser->OpenMenu();
        ASSERT_TRUE(mMenu.Choose(c.mRow));
        EXPECT_EQ(log.Lines().size(), c.mLogged) << c.mRow;
        EXPECT_EQ(mBrowser->GetCurrentName(), c.mCurrent) << c.mRow;
        EXPECT_EQ(mEditor->GetNormalizedPoints(), soft) << c.mRow;
    }
    EXPECT_EQ(log.Matching("Trying to load too many points").size(), 1u);
    EXPECT_EQ(mBrowser->GetCurrentIndex(), -1);
}

TEST_F(VelocityCurvePresetsTest, MenuRowColoursAndHeight)
{
    mDir.WriteFile("Factory/Soft.vel", kCurve);
    mDir.WriteFile("User/Mine.vel", kCurve);
    // A second browser over the same folders, with green for its text and a blue-grey hover
    // colour, so each colour checked below can be traced to where it was set.
    auto browser = std::make_unique<BrowsableVelocityEditor>(
        "velo", VelocityCurveFiles(mDir.Path() / "Factory", mDir.Path() / "User"),
        juce::Colour(0xFF00FF00u), juce::Colour(0xFF336699u));
    browser->setBounds(0, 0, 260, 160);
    auto* editor = new DeprecatedVelocityCurveEditor("velo Editor", &mGenerator, Ids(129 + 2 * 16),
                                                     false, false);
    editor->setBounds(0, 0, 240, 140);
    auto* button = new Button("velo List Button", false);
    // Blue button text, different from the browser's green, shows which of the two a menu line
    // takes.
    button->GetTextDrawable().SetTextColour(juce::Colour(0xFF0000FFu));
    for (UI::SmartComponent* child : std::initializer_list<UI::SmartComponent*>{editor, button})
    {
        browser->addAndMakeVisible(child);
        browser->AddChild(child);
    }
    browser->UpdateAfterChildrenLoading();
    // LoadProfile counts from 0 across factory and user curves: Soft is 0 and Mine is 1, which is
    // menu id 2.
    ASSERT_TRUE(browser->LoadProfile(1));
    // Twice the loaded height: rows twice as high.
    browser->setSize(260, 320);
    browser->OpenMenu();
    auto current = Row(2);
    auto other = Row(1);
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(current->getHeight(), 104);
    EXPECT_TRUE(current->GetItem().IsCurrent());
    EXPECT_TRUE(mMenu.Last().FindItem(2)->mTicked);
    EXPECT_FALSE(other->GetItem().IsCurrent());
    // The current line and a highlighted one take the browser text colour, others the button's.
    EXPECT_EQ(current->GetItem().GetDrawnTextColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(other->GetItem().GetDrawnTextColour().getARGB(), 0xFF0000FFu);
    other->GetItem().SetHighlighted(true);
    EXPECT_EQ(other->GetItem().GetDrawnTextColour().getARGB(), 0xFF00FF00u);
    // 255 - (255 - c) x 0.8333333, truncated: 0x33 -> 85, 0x66 -> 127, 0x99 -> 170.
    EXPECT_EQ(VelocityCurvePopupItem::CurrentBackground(juce::Colour(0xFF336699u)).getARGB(),
              0xFF557FAAu);
    EXPECT_EQ(VelocityCurvePopupItem::CurrentBackground(juce::Colour(0x80000000u)).getARGB(),
              0x802A2A2Au);
    // Painted: the current line's background, the other line's hover colour when highlighted.
    juce::Image picture(juce::Image::ARGB, 260, 104, true);
    {
        juce::Graphics g(picture);
        current->GetItem().Draw(g);
    }
    // A pixel near the corner shows the background alone, clear of the text.
    EXPECT_EQ(picture.getPixelAt(2, 2).getARGB(), 0xFF557FAAu);
    juce::Image hovered(juce::Image::ARGB, 260, 52, true);
    {
        juce::Graphics g(hovered);
        other->GetItem().Draw(g);
    }
    EXPECT_EQ(hovered.getPixelAt(2, 2).getARGB(), 0xFF336699u);
    // An edited curve is no longer the current one.
    ::Talvesk::Test::MouseSynth mouse(*editor);
    // This click adds a point, so the editor no longer matches the file. The row's mark is worked
    // out when the menu opens, which is why it is opened again before checking.
    mouse.Down({100.0f, 50.0f});
    mouse.Up({100.0f, 50.0f});
    mMenu.Dismiss();
    browser->OpenMenu();
    EXPECT_FALSE(Row(2)->GetItem().IsCurrent());
    mMenu.Dismiss();
}

// The dialog opens a window of its own.
class VelocityCurveSaveTest : public VelocityCurvePresetsTest,
                              private ::Talvesk::Test::DesktopWindowsAllowed
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no window is opened on a machine
        // without a display.
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
    }
};

TEST_F(VelocityCurveSaveTest, SaveAsAsksForANameAndWritesTheUserCurve)
{
    ::Talvesk::Test::ScriptedDialogs dialogs;
    mDir.WriteFile("Factory/Soft.vel", kCurve);
    mBrowser->OpenMenu();
    ASSERT_TRUE(mMenu.Choose(1));
    ASSERT_EQ(mBrowser->GetCurrentName(), "Soft");
    mBrowser->OpenMenu();
    // With Soft as the only curve, "Save As" has id 2.
    ASSERT_TRUE(mMenu.Choose(2));
    Dialogs::OkCancelDialog* dialog = mBrowser->GetSaveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialogs.OpenCount(), 1u);
    EXPECT_EQ(dialog->GetTitle(), "Save current velocity curve");
    EXPECT_EQ(dialog->GetDescription().getText(),
              "Please choose a new name \nfor this velocity curve");
    ASSERT_EQ(dialog->GetTextFieldCount(), 1u);
    juce::TextEditor& field = *dialog->GetTextField(0);
    // The field starts with the current curve's name.
    EXPECT_EQ(field.getText(), "Soft");
    EXPECT_EQ(field.getHeight(), 25);

    // Refused names keep the dialog open and write nothing.
    const auto clickOk = [dialog]
    { dialog->buttonClicked(dialog->GetButton(Dialogs::OkCancelDialog::kOkButton)); };
    // An empty name, a path upwards, a name with a separator and ".." alone: none of them is a
    // plain file name.
    for (const char* name : {"", "../Soft", "a/b", ".."})
    {
        field.setText(name);
        clickOk();
        EXPECT_EQ(dialogs.OpenCount(), 1u) << name;
        EXPECT_TRUE(dialog->IsOpen()) << name;
    }
    // Even the folder is missing still, so the names are checked before anything is created on
    // disk.
    EXPECT_FALSE(fs::exists(mDir.Path() / "User"));
    field.setText("Fresh");
    clickOk();
    EXPECT_EQ(dialogs.OpenCount(), 0u);
    ASSERT_EQ(dialogs.Results(), (std::vector<int>{Dialogs::OkCancelDialog::kOkButton}));
    // Opened as binary so that line ends are compared as written. Soft was loaded from the same
    // text, so reading and saving a curve has to give back equal bytes.
    std::ifstream file(mDir.Path() / "User" / "Fresh.vel", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), kCurve);
    // Saving changes neither the current curve nor the menu until it is opened again.
    EXPECT_EQ(mBrowser->GetCurrentName(), "Soft");
    mBrowser->OpenMenu();
    EXPECT_EQ(MenuLines(), (std::vector<std::string>{"0 Velocity Curve Presets", "1 Soft",
                                                     "2 Fresh", "3 Save As"}));
    mMenu.Dismiss();
}

TEST_F(VelocityCurvePresetsTest, PlayedVelocitiesShowAsFadingLines)
{
    // Transparent curve colour: only the feedback lines paint.
    mEditor->ResetPoints();
    // Point centres keep half a point size away from the edges, so a value v lies at x = (240 - s)
    // * v + s / 2.
    const int32_t s = mEditor->PointSize();
    struct Case
    {
        float mValue;
        bool mShown;
    };
    // Only values above 0 and up to 1 start a line, with 20 ticks to live. The ignored values come
    // first, because after an accepted one the counter would already stand at 20. The last case
    // leaves 0.5 in place for the checks below.
    for (const Case& c : {Case{0.0f, false}, Case{-0.25f, false}, Case{1.5f, false},
                          Case{1.0f, true}, Case{0.5f, true}})
    {
        mGenerator.Set(kVelocityCurveFirst + 5, c.mValue);
        EXPECT_EQ(mEditor->GetFadeCounter(5), c.mShown ? 20 : 0) << c.mValue;
    }
    EXPECT_TRUE(mEditor->IsFading());
    mGenerator.Set(kVelocityCurveFirst + 7, 1.0f);
    auto lines = mEditor->GetFeedbackLines();
    // lines[0] is offset 5, still at 0.5, and lines[1] is offset 7 at 1.0.
    ASSERT_EQ(lines.size(), 2u);
    // At 0.5 the line sits halfway along the diagonal, at 1 at the right end.
    EXPECT_EQ(lines[0].mX, (240 - s) / 2 + s / 2);
    EXPECT_EQ(lines[1].mX, 240 - s + s / 2);
    EXPECT_EQ(lines[0].mAlpha, 255);
    EXPECT_NEAR(lines[0].mY, 70, 1);

    juce::Image picture(juce::Image::ARGB, 240, 140, true);
    {
        juce::Graphics g(picture);
        mEditor->Draw(g);
    }
    ::Talvesk::Test::WritePicture(picture, "velocity_feedback_lines.png");
    // The line runs from the curve downwards: it is painted at y 120, below the curve's 70, and
    // missing at y 40 above it. Three pixels to the side nothing is painted, so it is a narrow
    // line and not a filled area.
    EXPECT_EQ(picture.getPixelAt(lines[0].mX, 120).getARGB(), 0xFFD3D3D3u);
    EXPECT_EQ(picture.getPixelAt(lines[0].mX, 40).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(lines[0].mX + 3, 120).getAlpha(), 0);

    // Twenty ticks fade a line out; 0.05 x 10 = half alpha halfway.
    for (int tick = 0; tick < 10; ++tick)
        mEditor->FadeFeedback();
    // 10 of 20 ticks leave 255 x 0.5 = 127.5, which is rounded up to 128.
    EXPECT_EQ(mEditor->GetFeedbackLines()[0].mAlpha, 128);
    for (int tick = 0; tick < 10; ++tick)
        mEditor->FadeFeedback();
    EXPECT_TRUE(mEditor->GetFeedbackLines().empty());
    EXPECT_FALSE(mEditor->IsFading());
}

TEST(DeprecatedVelocityCurveEditorDrawTest, GapsAndResizes)
{
    ::Talvesk::Test::NotifyingControllerGenerator generator;
    // The stored curve: the diagonal.
    generator.mValues = {{kVelocityCurveFirst + 131, 1.0f}, {kVelocityCurveFirst + 132, 1.0f}};
    struct Case
    {
        int32_t mGap;
        int mSubPaths;
    };
    // Two points make a single segment, so there is one line with or without a gap; the gap only
    // shows in how far that line reaches.
    for (const Case& c : {Case{0, 1}, Case{10, 1}})
    {
        DeprecatedVelocityCurveEditor editor("vel", &generator, Ids(129 + 2 * 4), false, false,
                                             c.mGap);
        editor.setBounds(0, 0, 240, 140);
        editor.UpdateAfterChildrenLoading();
        // The diagonal between the centres (20, 120) and (220, 20), shortened by the gap at
        // both ends with one.
        const juce::Rectangle<float> bounds = editor.GetCurvePath().getBounds();
        // The gap is measured along the diagonal, which is about 223.6 long. A gap of 10 therefore
        // takes 10 x 200 / 223.6, about 8.9 pixels, off the width at each end.
        const float dx = c.mGap * 200.0f / std::hypot(200.0f, 100.0f);
        EXPECT_NEAR(bounds.getX(), 20.0f + dx, 1.0f) << c.mGap;
        EXPECT_NEAR(bounds.getRight(), 220.0f - dx, 1.0f) << c.mGap;

        // Resized to twice the size: same relative points, point size scaled and even.
        const CurvePoints before = editor.GetNormalizedPoints();
        // Points are held relative to the size, so doubling the bounds must not move them. The
        // point size goes from 40 to 80.
        editor.setBounds(0, 0, 480, 280);
        EXPECT_EQ(editor.GetNormalizedPoints(), before) << c.mGap;
        EXPECT_EQ(editor.PointSize(), 80);
    }
    // The gap around each point cuts every segment into a line of its own.
    DeprecatedVelocityCurveEditor editor("vel", &generator, Ids(129 + 2 * 4), false, false, 5);
    editor.setBounds(0, 0, 240, 140);
    editor.UpdateAfterChildrenLoading();
    // The third point splits the diagonal into two segments, and with a gap of 5 each is a line of
    // its own.
    editor.AddPoint(0.5f, 0.5f);
    EXPECT_EQ(VelocitySubPaths(editor.GetCurvePath()), 2);
}

TEST(DeprecatedVelocityCurveEditorBuildTest, GapSizeAttribute)
{
    std::string params;
    // 131 parameters pass the constructor's check: the 129 fixed ones and one x, y pair.
    for (int i = 0; i < 129 + 2; ++i)
        params += "<multiple_params param=\"" + std::to_string(i) + "\"/>";
    for (const char* gap : {"12", "abc"})
    {
        UI::UIBuilderRig rig;
        // The widget tags have to be registered before the builder reads the text.
        RegisterWidgets();
        ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(
            std::string("<browsablevelocityeditor title=\"B\" x=\"0\" y=\"0\" w=\"200\" "
                        "h=\"100\" browser-hover-color=\"0xFF336699\">"
                        "<velocitycurveeditor title=\"B Editor\" x=\"0\" y=\"0\" w=\"180\" "
                        "h=\"100\" gap-size=\"") +
            gap + "\">" + params +
            "</velocitycurveeditor><button title=\"B List Button\" x=\"180\" y=\"0\" "
            "w=\"20\" h=\"20\"/></browsablevelocityeditor>"))))
            << rig.mBuilder->GetLastError();
        auto* browser = dynamic_cast<BrowsableVelocityEditor*>(rig.Find("B"));
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(browser->GetEditor(), nullptr);
        EXPECT_EQ(browser->GetMenuStyle().mHoverColour.getARGB(), 0xFF336699u);
        // A gap draws separate lines; text that is no number draws one polyline.
        browser->GetEditor()->AddPoint(0.5f, 0.5f);
        EXPECT_EQ(VelocitySubPaths(browser->GetEditor()->GetCurvePath()),
                  std::string(gap) == "12" ? 2 : 1)
            << gap;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
