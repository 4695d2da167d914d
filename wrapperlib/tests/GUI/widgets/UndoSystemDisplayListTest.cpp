/*
 * Runs a history list widget, built from a text description, against a real undo history and
 * checks its rows, selection, colours and scroll position. A change goes from the fixture into the
 * history, which notifies the list; a click goes the other way, from the list into the history,
 * whose stored lambdas then rewrite the fixture's value. The rig owns the built list, so a list
 * pointer is good only until the rig is reset or another build replaces it. Time comes from a
 * clock member that the tests move by hand.
 */
#include "wrapperlib/src/GUI/widgets/UndoSystemDisplayList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/MouseSynth.h"
#include "wrapperlib/src/GUI/widgets/UndoSystemDisplay.h"
#include "wrapperlib/src/Params/UndoSystem.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;
using JuceTalveskLib::Widgets::ResultList;
using namespace std::chrono_literals;

// Rows 20 px high; other rows grey 0x808080, the selected one 0xC0C0C0.
const char* const kListAttributes =
    "title-color=\"FF000001\" header-color=\"FF000002\" bar-color=\"FF000003\" font=\"Inter\" "
    "fontsize-title=\"14\" fontsize=\"12\" scrollbar-width=\"6\" row-height=\"20\" "
    "bg-hover-color=\"FF202020\" bg-active-color=\"FF303030\" text-hover-color=\"FF808080\" "
    "text-active-color=\"FFC0C0C0\" text-color-grey=\"FF808080\"";

// Passes the history to the widgets being built without owning it. The pointer may be null, which
// is how the failing build gets a preset manager that has no history.
class ListPresets : public JuceTalveskLib::IPresetManager
{
public:
    explicit ListPresets(IUndoSystem* inUndo) : mUndo(inUndo) {}
    IUndoSystem* GetUndoSystem() override { return mUndo; }

private:
    IUndoSystem* mUndo;
};

// Keeps a copy of each selection it is told about, in order, so a test can compare the whole
// sequence and notice extra or missing notifications.
class SelectionSpy : public ResultList::Listener
{
public:
    void OnResultListSelectionChanged(ResultList&, const std::vector<int32_t>& inSelection) override
    {
        mSeen.push_back(inSelection);
    }
    std::vector<std::vector<int32_t>> mSeen;
};

// A history list built from a description over a real history.
class UndoSystemDisplayListTest : public ::testing::Test
{
protected:
    // Runs before each test, so both registrations are repeated within one process and have to
    // tolerate that.
    void SetUp() override
    {
        JuceTalveskLib::RegisterWidgets();
        RegisterWrapperWidgets();
    }

    // Returns the builder's verdict and leaves the rig alive on failure, so the caller can still
    // read the error message from it. The title has to stay "History", because the lookups use
    // that name.
    bool BuildWith(IUndoSystem* inUndo, const std::string& inAttributes)
    {
        mPresets = std::make_unique<ListPresets>(inUndo);
        mRig = std::make_unique<UI::UIBuilderRig>(0, mPresets.get());
        return mRig->BuildText(UI::Description(UI::Components(
            "<undosystemdisplaylist title=\"History\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" " +
            inAttributes + "/>")));
    }
    // A failed build is reported here with the builder's error, but only as an EXPECT, since a
    // gtest ASSERT cannot be used in a function that returns a value. Callers therefore check for
    // null themselves; a component of another type also gives null.
    UndoSystemDisplayList* Build(const std::string& inExtra = {})
    {
        const bool built = BuildWith(&mUndo, std::string(kListAttributes) + " " + inExtra);
        EXPECT_TRUE(built) << mRig->mBuilder->GetLastError();
        return dynamic_cast<UndoSystemDisplayList*>(mRig->Find("History"));
    }

    // One named transaction that moves mValue to inValue.
    void Change(const std::string& inName, int inValue)
    {
        // Captured by copy in the undo lambda. After Change("A", 1), Change("B", 2) stores 1 here,
        // so undoing B gives 1 and undoing A gives 0.
        const int before = mValue;
        mUndo.BeginTransaction(inName, false);
        // The first lambda is the redo step and the second the undo step; swapping them would make
        // a click on a row produce the wrong value.
        mUndo.PushLambdaChange([this, inValue] { mValue = inValue; return true; },
                               [this, before] { mValue = before; return true; }, inName);
        // Sets the value directly, so it is right at once without relying on the push to run the
        // first lambda.
        mValue = inValue;
        mUndo.EndTransaction(false);
        // Puts ten seconds between transactions on the clock the history reads, so no two changes
        // happen at the same time.
        mNow += 10s;
    }

    static std::vector<std::string> Rows(const UndoSystemDisplayList& inList)
    {
        std::vector<std::string> rows;
        for (size_t i = 0; i < inList.size(); ++i)
            rows.push_back(inList.GetRowText(i));
        return rows;
    }

    // Members are destroyed in reverse order: the rig and its widgets go first, then the presets,
    // the history and the clock they use, and the JUCE initialiser last. Moving a member can leave
    // a widget with a dangling pointer while it is torn down.
    juce::ScopedJuceInitialiser_GUI mGui;
    UndoSystem::TimePoint mNow = UndoSystem::TimePoint() + 1000s;
    // The clock lambda reads mNow at each call, so advancing the member is enough to move the
    // history's time.
    UndoSystem mUndo{[this] { return mNow; }};
    std::unique_ptr<ListPresets> mPresets;
    std::unique_ptr<UI::UIBuilderRig> mRig;
    int mValue = 0;
};

using RowTexts = std::vector<std::string>;
using Selection = std::vector<int32_t>;

// The history shows one row more than it has changes, because the state before the first change
// has a row too: three changes give rows 0 to 3.
TEST_F(UndoSystemDisplayListTest, OneRowPerStateWithTheCurrentOneSelected)
{
    UndoSystemDisplayList* list = Build();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(*list), RowTexts({"Initial State"}));
    EXPECT_EQ(list->GetSelection(), Selection({0}));
    // A row index past the end gives an empty text instead of an error.
    EXPECT_EQ(list->GetRowText(1), "");

    // Connected after the build, so the count covers only the three changes: one signal for each
    // transaction.
    int changed = 0;
    list->ListChanged().connect([&changed] { ++changed; });
    Change("Cutoff", 1);
    Change("Resonance", 2);
    Change("Drive", 3);
    EXPECT_EQ(Rows(*list), RowTexts({"Initial State", "Cutoff", "Resonance", "Drive"}));
    EXPECT_EQ(list->GetSelection(), Selection({3}));
    EXPECT_EQ(changed, 3);

    // The selection follows the history whatever moves it; the rows stay.
    mUndo.Undo();
    EXPECT_EQ(list->GetSelection(), Selection({2}));
    mUndo.Undo();
    mUndo.Undo();
    EXPECT_EQ(list->GetSelection(), Selection({0}));
    mUndo.Redo();
    EXPECT_EQ(list->GetSelection(), Selection({1}));
    // -1 means no row is hovered; moving the selection through the history does not count as
    // hovering.
    EXPECT_EQ(list->GetHoveredRow(), -1);
    EXPECT_EQ(Rows(*list), RowTexts({"Initial State", "Cutoff", "Resonance", "Drive"}));
}

TEST_F(UndoSystemDisplayListTest, ASingleColumnOverTheWholeWidthWithoutBlankRows)
{
    UndoSystemDisplayList* list = Build();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetColumns().size(), 1u);
    const ResultList::Column& column = list->GetColumns().front();
    // 200 px wide: the text starts 0.005 x 200 = 1 px in.
    EXPECT_EQ(column.mLayout.mX, 0);
    EXPECT_EQ(column.mLayout.mWidth, 200);
    EXPECT_EQ(column.mLayout.mInnerX, 1);
    EXPECT_EQ(column.mLayout.mInnerWidth, 199);
    EXPECT_EQ(column.mJustification.getFlags(), 33);
    EXPECT_EQ(list->GetBlankRowsAfter(), 0);
    EXPECT_TRUE(list->GetMeasuresRowTexts());
    // A resize has to lay the column out again: 0.005 x 400 = 2 px of indent, which leaves 400 - 2
    // = 398 for the text.
    list->setSize(400, 100);
    EXPECT_EQ(list->GetColumns().front().mLayout.mInnerX, 2);
    EXPECT_EQ(list->GetColumns().front().mLayout.mInnerWidth, 398);
}

TEST_F(UndoSystemDisplayListTest, ClickingARowMovesTheHistoryToThatState)
{
    UndoSystemDisplayList* list = Build();
    ASSERT_NE(list, nullptr);
    SelectionSpy spy;
    // Registered before the three changes, which also move the selection. None of those moves is
    // in the expected sequence below, so listeners are told about clicks but not about the list
    // following its history.
    list->AddListener(&spy);
    Change("A", 1);
    Change("B", 2);
    Change("C", 3);
    struct Case
    {
        float mY;
        int32_t mIndex; // afterwards
        int mValue;
    };
    // The cases share one history and run in order, each starting where the last one stopped. The
    // row is y / 20 rounded down: 79 gives row 3 and 20 gives row 1, while 85 gives row 4, which
    // does not exist.
    const Case cases[] = {
        {45.f, 2, 2}, // third row: one undo
        {5.f, 0, 0},  // first row: back to the start
        {79.f, 3, 3}, // last pixel of the fourth row: all redone
        {19.f, 0, 0}, // last pixel of the first row
        {20.f, 1, 1}, // first pixel of the second row
        {85.f, 1, 1}, // below the last row: nothing
    };
    for (const Case& c : cases)
    {
        Talvesk::Test::MouseSynth(*list).Click({5.f, c.mY});
        EXPECT_EQ(mUndo.GetCurrentIndex(), c.mIndex) << c.mY;
        EXPECT_EQ(mValue, c.mValue) << c.mY;
        EXPECT_EQ(list->GetSelection(), Selection({c.mIndex})) << c.mY;
        // Going back keeps the undone changes as rows, which is what lets the third case redo them
        // all.
        EXPECT_EQ(list->size(), 4u) << c.mY;
    }
    // The list's listeners hear each selection made by a click, the empty click excepted.
    const std::vector<Selection> heard = {{2}, {0}, {3}, {0}, {1}};
    EXPECT_EQ(spy.mSeen, heard);
    // The spy is a local, while the list lives on in the fixture's rig after the test body ends,
    // so it has to be unregistered here.
    list->RemoveListener(&spy);
}

TEST_F(UndoSystemDisplayListTest, OlderRowsAreDrawnDarker)
{
    UndoSystemDisplayList* list = Build();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetFade());
    // A single row keeps its full brightness.
    EXPECT_EQ(list->GetRowTextColour(0).getARGB(), 0xFFC0C0C0u);

    for (int i = 1; i <= 4; ++i)
        Change("Step " + std::to_string(i), i);
    // Makes row 2 the selected one while rows 3 and 4 remain as changes that can be redone. They
    // stay brighter than row 2's factor, so the fade depends on the position in the list and not
    // on the distance from the current state.
    mUndo.GoToIndex(2);
    ASSERT_EQ(list->size(), 5u);
    struct Case
    {
        int32_t mRow;
        float mBase; // brightness before fading: grey 0x80 or the selected row's 0xC0
        float mFactor;
    };
    // The factors rise evenly from the first row to the last: 0.6 + 0.4 x row / 4 with five rows,
    // so row 1 gets 0.7 and row 4 gets 1.0.
    const Case cases[] = {
        {0, 128.f, 0.6f}, {1, 128.f, 0.7f}, {2, 192.f, 0.8f}, {3, 128.f, 0.9f}, {4, 128.f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const juce::Colour colour = list->GetRowTextColour(c.mRow);
        // Half an 8-bit step of tolerance accepts rounding but not truncation: 128 x 0.7 = 89.6
        // may be stored as 90, but 89 would fail.
        EXPECT_NEAR(colour.getBrightness(), c.mBase / 255.f * c.mFactor, 0.5f / 255.f) << c.mRow;
        EXPECT_EQ(colour.getAlpha(), 0xFF) << c.mRow;
        EXPECT_FLOAT_EQ(colour.getSaturation(), 0.f) << c.mRow;
    }
    EXPECT_LT(list->GetRowTextColour(0).getBrightness(), list->GetRowTextColour(1).getBrightness());

    // A coloured row keeps its hue, saturation and alpha.
    juce::Colour tinted(0x80FF4000u);
    // Changes the colour in place. The brightness is the largest channel, 0xFF or 1.0, so row 0
    // brings it to 0.6; rounding the channels to 8 bits shifts hue and saturation slightly, hence
    // the tolerances.
    list->AdjustRowColour(tinted, 0);
    const juce::Colour reference(0x80FF4000u);
    EXPECT_NEAR(tinted.getHue(), reference.getHue(), 0.01f);
    EXPECT_NEAR(tinted.getSaturation(), reference.getSaturation(), 0.01f);
    EXPECT_EQ(tinted.getAlpha(), 0x80);
    EXPECT_NEAR(tinted.getBrightness(), 0.6f, 0.01f);
}

// The brightest red in the drawn text of one 20 px row (the text pixels at least half covered).
int BrightestInRow(const juce::Image& inImage, int inRow)
{
    // Stays 0 when no pixel of the row is covered enough, so a row without text fails the
    // comparison.
    int brightest = 0;
    for (int y = inRow * 20; y < inRow * 20 + 20; ++y)
        for (int x = 0; x < inImage.getWidth(); ++x)
        {
            const juce::Colour pixel = inImage.getPixelAt(x, y);
            // ARGB images store premultiplied colours, so faint edge pixels give back coarse
            // values: at alpha 2 the red can only come out as 0, 127 or 255, which could beat the
            // real text colour.
            if (pixel.getAlpha() >= 0x80)
                brightest = std::max(brightest, static_cast<int>(pixel.getRed()));
        }
    return brightest;
}

TEST_F(UndoSystemDisplayListTest, TheDrawnTextOfOlderRowsIsDarker)
{
    struct Case
    {
        const char* mAttributes;
        int mFirstRowMax; // 0x80 x 0.6 = 77 with the gradient
        int mFourthRowMax; // 0x80 x 0.9 = 115
    };
    const Case cases[] = {{"", 77, 115}, {"text-gradient=\"false\"", 128, 128}};
    for (const Case& c : cases)
    {
        UndoSystemDisplayList* list = Build(c.mAttributes);
        ASSERT_NE(list, nullptr);
        // Leaves the last row selected, so rows 0 and 3 are both plain grey and only the gradient
        // can make them differ. Five rows of 20 px exactly fill the list's 100 px.
        for (int i = 1; i <= 4; ++i)
            Change("Step " + std::to_string(i), i);
        const juce::Image image = list->createComponentSnapshot(list->getLocalBounds(), false);
        EXPECT_NEAR(BrightestInRow(image, 0), c.mFirstRowMax, 3) << c.mAttributes;
        EXPECT_NEAR(BrightestInRow(image, 3), c.mFourthRowMax, 3) << c.mAttributes;
        mRig.reset();
        // Without this the second pass would start from the four earlier changes and end with nine
        // rows instead of five, giving other factors.
        mUndo.Clear();
        mNow += 10s;
    }
}

TEST_F(UndoSystemDisplayListTest, WithoutTextGradientEveryRowKeepsItsColour)
{
    for (const char* attribute : {"text-gradient=\"false\"", "text-gradient=\"0\""})
    {
        UndoSystemDisplayList* list = Build(attribute);
        ASSERT_NE(list, nullptr) << attribute;
        EXPECT_FALSE(list->GetFade()) << attribute;
        Change("A", 1);
        Change("B", 2);
        // Makes row 1 the selected one, with an unselected row on either side. Exact colours are
        // compared, so even a slight fade would show.
        mUndo.Undo();
        EXPECT_EQ(list->GetRowTextColour(0).getARGB(), 0xFF808080u) << attribute;
        EXPECT_EQ(list->GetRowTextColour(1).getARGB(), 0xFFC0C0C0u) << attribute;
        EXPECT_EQ(list->GetRowTextColour(2).getARGB(), 0xFF808080u) << attribute;
        mRig.reset();
        mUndo.Clear();
        mNow += 10s;
    }
}

TEST_F(UndoSystemDisplayListTest, InAViewportTheCurrentStateIsKeptInViewTwoRowsDown)
{
    JuceTalveskLib::Widgets::ResultListStyle style;
    style.mRowHeight = 20.f;
    UndoSystemDisplayList list("History", style, mUndo);
    juce::Viewport viewport;
    viewport.setBounds(0, 0, 200, 40);
    // Starts one row high. The list sets its own height as rows arrive, which the check for 11 x
    // 20 = 220 px relies on.
    list.setSize(200, 20);
    // The false keeps ownership with the test; the viewport must not delete a list that lives on
    // the stack.
    viewport.setViewedComponent(&list, false);
    for (int i = 1; i <= 10; ++i)
        Change("Step " + std::to_string(i), i);
    // Eleven rows of 20 px, no blank row after them.
    EXPECT_EQ(list.getHeight(), 220);
    struct Case
    {
        int32_t mIndex;
        int mTop; // px
    };
    // The top is (index - 2) x 20, but not below 0: index 9 gives 140, index 3 gives 20, and index
    // 1 would give -20 and stays at 0.
    const Case cases[] = {{10, 160}, {3, 20}, {2, 0}, {1, 0}, {0, 0}, {9, 140}};
    for (const Case& c : cases)
    {
        mUndo.GoToIndex(c.mIndex);
        ASSERT_EQ(mUndo.GetCurrentIndex(), c.mIndex);
        EXPECT_EQ(viewport.getViewPositionY(), c.mTop) << c.mIndex;
    }
    viewport.setViewedComponent(nullptr, false);
}

TEST_F(UndoSystemDisplayListTest, ABuildWithoutAHistoryOrAListAttributeFails)
{
    const std::pair<IUndoSystem*, std::string> cases[] = {
        {nullptr, " : undosystemdisplaylist History: no undo history to show"},
        {&mUndo, " : History: Attribute (title-color) required not defined"},
    };
    for (const auto& [undo, message] : cases)
    {
        // Each case lacks exactly one thing: the first has the full attributes but no history, the
        // second has a history but only a font, so the message can be tied to its cause.
        EXPECT_FALSE(BuildWith(undo, undo != nullptr ? "font=\"Inter\"" : kListAttributes));
        EXPECT_TRUE(mRig->ErrorMessage().ends_with(message)) << mRig->ErrorMessage();
        // A failed build must not leave a half-made list that can be found by its title.
        EXPECT_EQ(mRig->Find("History"), nullptr);
    }
}

TEST_F(UndoSystemDisplayListTest, AListThatIsGoneNoLongerHearsTheHistory)
{
    ASSERT_NE(Build(), nullptr);
    Change("A", 1);
    // Destroys the list while the history lives on, so the list has to unregister itself on the
    // way out.
    mRig.reset();
    // Would reach the deleted list if it were still registered.
    Change("B", 2);
    mUndo.Undo();
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
}
} // namespace
} // namespace Talvesk::WrapperLib
