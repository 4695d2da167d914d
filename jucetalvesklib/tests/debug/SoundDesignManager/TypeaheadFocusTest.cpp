// The type-ahead field's keys, focus and timer on the desktop, keys dispatched as the toolkit
// dispatches them: the down arrow into the popup, typing from the popup back into the field,
// the popup dropped when the focus leaves for another component, and each case of the timer's
// tick (another application in front, the focus in the field, in the popup, elsewhere).
#include <gtest/gtest.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/TypeaheadEditor.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/WindowFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// The foreground application is the test's to choose.
class FrontTypeaheadEditor : public TypeaheadEditor
{
public:
    using TypeaheadEditor::TypeaheadEditor;
    bool mInFront = true;

protected:
    bool IsForegroundApplication() const override { return mInFront; }
};

class TypeaheadFocusTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        Write(CleanPreset("Warm Lead", "Night Pack"));
        Open();
        ASSERT_TRUE(Tools().LoadPack("Night Pack"));
        mManager.mParamNames = {"Cutoff", "Filter Cutoff Mod", "Resonance"};
        Tools().CheckSameInstrument();
        ASSERT_TRUE(Tools().AreAllSameInstrument());
        mEditor = std::make_unique<FrontTypeaheadEditor>(Tools());
        mEditor->setBounds(0, 0, 100, 20);
        mNeighbour.setBounds(0, 40, 100, 20);
        mNeighbour.setWantsKeyboardFocus(true);
        mHolder.addAndMakeVisible(*mEditor);
        mHolder.addAndMakeVisible(mNeighbour);
        mHolder.setBounds(100, 100, 300, 100);
        mHolder.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mHolder.setVisible(true);
        mHolder.toFront(true);
        ::Talvesk::Test::PumpMessages(100);
    }
    void TearDown() override
    {
        mEditor.reset();
        if (mHolder.isOnDesktop())
            mHolder.removeFromDesktop();
    }
    juce::TextEditor& Field() { return mEditor->GetTextField(); }
    // The field focused and the popup open over every name, shown on the desktop.
    void FocusWithPopup()
    {
        Focus(Field());
        mEditor->FetchNames();
        ASSERT_NE(mEditor->GetPopup(), nullptr);
        ASSERT_EQ(mEditor->getTimerInterval(), 200);
        ::Talvesk::Test::PumpMessages(100);
        ASSERT_TRUE(Field().hasKeyboardFocus(true));
    }
    static void Focus(juce::Component& ioComponent)
    {
        ioComponent.grabKeyboardFocus();
        ASSERT_TRUE(
            ::Talvesk::Test::PumpUntil([&] { return ioComponent.hasKeyboardFocus(true); }, 5000));
    }
    // As a window's peer hands a key to the focused component and its parents.
    static bool Press(juce::Component& inWindow, const juce::KeyPress& inKey)
    {
        juce::ComponentPeer* peer = inWindow.getPeer();
        return peer != nullptr && peer->handleKeyPress(inKey);
    }

    juce::Component mHolder;
    juce::Component mNeighbour;
    std::unique_ptr<FrontTypeaheadEditor> mEditor;
};

TEST_F(TypeaheadFocusTest, TheDownArrowMovesIntoThePopupAndTypingComesBack)
{
    FocusWithPopup();
    TypeaheadPopupMenu& popup = *mEditor->GetPopup();
    ASSERT_TRUE(Press(mHolder, juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return popup.hasKeyboardFocus(true); }, 5000));
    EXPECT_EQ(popup.GetList().getSelectedRow(), 0);
    // The focus went to the popup: it stays, and so does the field's text.
    ::Talvesk::Test::PumpMessages(50);
    EXPECT_EQ(mEditor->GetPopup(), &popup);
    EXPECT_EQ(mEditor->GetText(), "");

    // The list moves its selection itself; a letter goes back to the field and filters.
    ASSERT_TRUE(Press(*popup.getTopLevelComponent(), juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(popup.GetList().getSelectedRow(), 1);
    ASSERT_TRUE(Press(*popup.getTopLevelComponent(), juce::KeyPress('r', {}, 'r')));
    ::Talvesk::Test::PumpMessages(50);
    EXPECT_TRUE(Field().hasKeyboardFocus(true));
    EXPECT_EQ(mEditor->GetText(), "r");
    EXPECT_EQ(mEditor->GetMatches(), (std::vector<std::string>{"Filter Cutoff Mod", "Resonance"}));
}

TEST_F(TypeaheadFocusTest, TheDownArrowIsTheFieldsOnlyWithoutModifiers)
{
    Focus(Field());
    ASSERT_EQ(mEditor->GetPopup(), nullptr);
    struct Case
    {
        juce::ModifierKeys mModifiers;
        bool mConsumed;
    };
    const Case cases[] = {
        {{}, true}, // without a popup too
        {juce::ModifierKeys::shiftModifier, false},
        {juce::ModifierKeys::ctrlModifier, false},
        {juce::ModifierKeys::altModifier, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            mEditor->keyPressed(juce::KeyPress(juce::KeyPress::downKey, c.mModifiers, 0), &Field()),
            c.mConsumed)
            << c.mModifiers.getRawFlags();
    // Any other key of the field is the field's own.
    EXPECT_FALSE(mEditor->keyPressed(juce::KeyPress('a', {}, 'a'), &Field()));
    EXPECT_EQ(mEditor->GetText(), "");
    EXPECT_TRUE(Field().hasKeyboardFocus(true));
}

TEST_F(TypeaheadFocusTest, TheFocusLeavingForAnotherComponentDropsOnlyThePopup)
{
    FocusWithPopup();
    Focus(mNeighbour);
    EXPECT_EQ(mEditor->GetPopup(), nullptr);
    // The timer goes on and ends the rest at its tick.
    EXPECT_TRUE(mEditor->isTimerRunning());
    mEditor->timerCallback();
    EXPECT_FALSE(mEditor->isTimerRunning());

    // Taken away altogether: the same.
    FocusWithPopup();
    Field().giveAwayKeyboardFocus();
    EXPECT_EQ(mEditor->GetPopup(), nullptr);
    EXPECT_TRUE(mEditor->isTimerRunning());
}

TEST_F(TypeaheadFocusTest, EachTickKeepsOrClosesByWhereTheFocusIs)
{
    // The focus in the field, then in the popup: nothing changes.
    FocusWithPopup();
    TypeaheadPopupMenu* popup = mEditor->GetPopup();
    mEditor->timerCallback();
    EXPECT_EQ(mEditor->GetPopup(), popup);
    ASSERT_TRUE(Press(mHolder, juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return popup->hasKeyboardFocus(true); }, 5000));
    mEditor->timerCallback();
    EXPECT_EQ(mEditor->GetPopup(), popup);
    EXPECT_TRUE(mEditor->isTimerRunning());

    // Another application in front closes everything, wherever the focus is.
    mEditor->mInFront = false;
    mEditor->timerCallback();
    EXPECT_EQ(mEditor->GetPopup(), nullptr);
    EXPECT_FALSE(mEditor->isTimerRunning());
    mEditor->mInFront = true;

    // A popup opened while the focus is elsewhere closes at the tick.
    Focus(mNeighbour);
    mEditor->FetchNames();
    ASSERT_NE(mEditor->GetPopup(), nullptr);
    mEditor->timerCallback();
    EXPECT_EQ(mEditor->GetPopup(), nullptr);
    EXPECT_FALSE(mEditor->isTimerRunning());

    // No popup (a pick removed it): the timer runs while the field has the focus.
    FocusWithPopup();
    mEditor->GetPopup()->returnKeyPressed(2);
    ::Talvesk::Test::PumpMessages(50);
    ASSERT_EQ(mEditor->GetPopup(), nullptr);
    EXPECT_EQ(mEditor->GetText(), "Resonance");
    mEditor->timerCallback();
    EXPECT_TRUE(mEditor->isTimerRunning());
    Focus(mNeighbour);
    mEditor->timerCallback();
    EXPECT_FALSE(mEditor->isTimerRunning());
}

TEST_F(TypeaheadFocusTest, TheRunningTimerClosesThePopupOfAnApplicationBehind)
{
    FocusWithPopup();
    mEditor->mInFront = false;
    // By the timer itself.
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return mEditor->GetPopup() == nullptr; }, 5000));
    EXPECT_FALSE(mEditor->isTimerRunning());
    EXPECT_EQ(mEditor->getTimerInterval(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
