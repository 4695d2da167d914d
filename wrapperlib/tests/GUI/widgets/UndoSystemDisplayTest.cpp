/*
 * Checks a panel of undo, redo and history buttons that is built from a text description over a
 * real undo history. Changes made in the history have to reach the buttons as enabled states and
 * tooltips, and clicks on the buttons have to move the history and, through its stored lambdas,
 * the fixture's value. A rig owns the built widgets, so pointers and references to them last only
 * until the next build or reset.
 */
#include "wrapperlib/src/GUI/widgets/UndoSystemDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/MouseSynth.h"
#include "wrapperlib/src/Params/UndoSystem.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;
using namespace std::chrono_literals;

// Holds a reference, so these displays have a history to work with; the test without one uses its
// own preset manager.
class UndoPresets : public JuceTalveskLib::IPresetManager
{
public:
    explicit UndoPresets(IUndoSystem& inUndo) : mUndo(inUndo) {}
    IUndoSystem* GetUndoSystem() override { return &mUndo; }

private:
    IUndoSystem& mUndo;
};

// A display built from a description, with its three buttons, over a real history.
class UndoSystemDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JuceTalveskLib::RegisterWidgets();
        RegisterWrapperWidgets();
    }

    // Replaces the rig, which destroys the display and buttons of an earlier call. The button
    // titles matter, because the tests look the buttons up by them.
    UndoSystemDisplay* Build(const std::string& inAttributes = {})
    {
        mRig = std::make_unique<UI::UIBuilderRig>(0, &mPresets);
        const bool built = mRig->BuildText(UI::Description(UI::Components(
            "<undosystemdisplay title=\"History\" x=\"0\" y=\"0\" w=\"90\" h=\"30\" " + inAttributes +
            ">"
            "<button title=\"Undo\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>"
            "<button title=\"Redo\" x=\"30\" y=\"0\" w=\"30\" h=\"30\"/>"
            "<button title=\"ShowHistory\" x=\"60\" y=\"0\" w=\"30\" h=\"30\"/>"
            "</undosystemdisplay>")));
        EXPECT_TRUE(built) << mRig->mBuilder->GetLastError();
        return dynamic_cast<UndoSystemDisplay*>(mRig->Find("History"));
    }
    // The title has to exist in the latest description, as the result of the lookup is
    // dereferenced unchecked. A component that is not a button throws std::bad_cast.
    JuceTalveskLib::Button& ButtonNamed(const std::string& inName)
    {
        return dynamic_cast<JuceTalveskLib::Button&>(*mRig->Find(inName));
    }

    // One named transaction that moves mValue to inValue.
    void Change(const std::string& inName, int inValue)
    {
        // Copied into the undo lambda, so each transaction goes back to the value that was current
        // when it was made.
        const int before = mValue;
        mUndo.BeginTransaction(inName, false);
        mUndo.PushLambdaChange([this, inValue] { mValue = inValue; return true; },
                               [this, before] { mValue = before; return true; }, inName);
        mValue = inValue;
        mUndo.EndTransaction(false);
        mNow += 10s;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    UndoSystem::TimePoint mNow = UndoSystem::TimePoint() + 1000s;
    UndoSystem mUndo{[this] { return mNow; }};
    // Keeps a reference to the history and is handed to the rig by pointer, so it has to stay
    // declared between the two.
    UndoPresets mPresets{mUndo};
    std::unique_ptr<UI::UIBuilderRig> mRig;
    int mValue = 0;
};

TEST_F(UndoSystemDisplayTest, ButtonsFollowTheHistoryAndNameTheChangeTheyWouldUndoOrRedo)
{
    UndoSystemDisplay* display = Build();
    ASSERT_NE(display, nullptr);
    auto& undo = ButtonNamed("Undo");
    auto& redo = ButtonNamed("Redo");
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());
    EXPECT_EQ(undo.GetTooltipText(), "Undo");
    EXPECT_EQ(redo.GetTooltipText(), "Redo");

    Change("Cutoff", 1);
    Change("Resonance", 2);
    // Leaves the history at index 1 of 2, with one change on each side: Cutoff can be undone and
    // Resonance redone, so both buttons are on and name different changes.
    mUndo.Undo();
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_TRUE(redo.isEnabled());
    EXPECT_EQ(undo.GetTooltipText(), "Undo \"Cutoff\"");
    EXPECT_EQ(redo.GetTooltipText(), "Redo \"Resonance\"");

    // A click on Redo redoes and leaves the button off; the history button does nothing.
    Talvesk::Test::MouseSynth(redo).Click({5.f, 5.f});
    EXPECT_EQ(mUndo.GetCurrentIndex(), 2);
    EXPECT_EQ(mValue, 2);
    EXPECT_FALSE(redo.GetToggleState());
    // Index 2 is the newest state, so nothing is left to redo and the button switches itself off
    // after its own click.
    EXPECT_FALSE(redo.isEnabled());
    Talvesk::Test::MouseSynth(ButtonNamed("ShowHistory")).Click({5.f, 5.f});
    EXPECT_EQ(mUndo.GetCurrentIndex(), 2);
    Talvesk::Test::MouseSynth(undo).Click({5.f, 5.f});
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
    EXPECT_EQ(mValue, 1);
}

TEST_F(UndoSystemDisplayTest, LongTooltipsAreCutToTheKeptLengthAndAnEllipsis)
{
    struct Case
    {
        const char* mAttributes;
        size_t mNameLength;
        size_t mExpectedLength; // of the tooltip
        // The maximum less 3 for the ellipsis, but no less than 3: 150 keeps 147 and 10 keeps 7,
        // while 4 and -5 both keep 3. A cut tooltip can therefore be longer than the maximum asked
        // for: with 4 it is "Und...", six characters.
        size_t mKept;
    };
    const Case cases[] = {
        // "Undo \"" + 200 + "\"" is 208 characters: 147 kept and "...".
        {"", 200, 150, 147},
        // 141 + 7 = 148 < 150: left whole; 143 + 7 = 150 is cut.
        {"", 141, 148, 147},
        {"", 143, 150, 147},
        {"tooltip-max-length=\"4\"", 1, 6, 3},
        {"tooltip-max-length=\"10\"", 1, 8, 7},
        {"tooltip-max-length=\"-5\"", 1, 6, 3},
    };
    for (const Case& c : cases)
    {
        // Empties the history before the new display is built, so the change made below is the
        // only one its Undo button can name.
        mUndo.Clear();
        mNow += 10s;
        UndoSystemDisplay* display = Build(c.mAttributes);
        ASSERT_NE(display, nullptr) << c.mAttributes;
        EXPECT_EQ(display->GetKeptLength(), c.mKept) << c.mAttributes;
        const std::string name(c.mNameLength, 'x');
        Change(name, 1);
        const std::string tooltip = ButtonNamed("Undo").GetTooltipText();
        EXPECT_EQ(tooltip.size(), c.mExpectedLength) << c.mAttributes << " " << c.mNameLength;
        const std::string whole = "Undo \"" + name + "\"";
        // A text exactly as long as the maximum is cut too: a 143-character name gives 150, which
        // keeps its length but loses its last three characters to the ellipsis.
        if (whole.size() >= display->GetTooltipMaxLength())
            EXPECT_EQ(tooltip, whole.substr(0, c.mKept) + "...") << c.mAttributes;
        else
            EXPECT_EQ(tooltip, whole) << c.mAttributes;
    }
}

TEST_F(UndoSystemDisplayTest, WithoutAHistoryOrAButtonTheDisplayStillBuilds)
{
    // Overrides nothing, so the display gets the base class's answer when it asks for a history.
    struct NoUndo : JuceTalveskLib::IPresetManager
    {
    } presets;
    mRig = std::make_unique<UI::UIBuilderRig>(0, &presets);
    const bool built = mRig->BuildText(UI::Description(UI::Components(
        "<undosystemdisplay title=\"History\" x=\"0\" y=\"0\" w=\"90\" h=\"30\">"
        "<button title=\"Undo\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/></undosystemdisplay>")));
    ASSERT_TRUE(built) << mRig->mBuilder->GetLastError();
    auto& undo = ButtonNamed("Undo");
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_EQ(undo.GetTooltipText(), "Undo");
    // Nothing is checked afterwards; the click on the disabled button only has to return without a
    // history behind it.
    Talvesk::Test::MouseSynth(undo).Click({5.f, 5.f});
    // The rig is a fixture member and would outlive the local preset manager it points to, so it
    // is destroyed first.
    mRig.reset();
}
} // namespace
} // namespace Talvesk::WrapperLib
