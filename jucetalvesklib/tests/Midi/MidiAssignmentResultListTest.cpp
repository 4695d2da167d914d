/*
 * Builds the MIDI assignment list from its element, together with its header and the assign
 * button, and works it through keys, mouse, scripted menus and the rig's MIDI manager. Bindings
 * put into the manager come out as rows with controller and channel cells and two range sliders,
 * and edits in those cells go back into the manager's current configuration. Some row changes wait
 * for a timer period, so the tests either apply them by hand or pump messages before looking
 * again. Channels count from 0 in the calls and from 1 on screen.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/Midi/MidiAssignmentResultList.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/MessagePump.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib::AssignmentListTest
{
namespace
{
using namespace DeclarativeUI;
using WrapperLib::MidiAssignmentConfig;

const std::string kListStyle =
    "title-color='FF000001' header-color='FF000002' bar-color='FF000003' font='Inter' "
    "fontsize-title='14' fontsize='12' scrollbar-width='6' row-height='20' "
    "bg-hover-color='FF000004' bg-active-color='FF000005' text-hover-color='FF000006' "
    "text-active-color='FF000007' text-color-grey='FF000008'";
const std::string kSliderOptions =
    "slider-margin='4' slider-empty-color='FF101010' slider-fill-color='FF202020' "
    "slider-border-color='FF303030' slider-border-thickness='1' slider-text-color='FFFFFFFF' "
    "slider-background-transparency='0.5'";
// The shared button that starts learning a parameter chosen from a menu.
const std::string kAssignButton =
    "<button title='Midi Assign From List' x='0' y='0' w='40' h='20'/>";

class MidiAssignmentResultListTest : public ::testing::Test
{
protected:
    // The widgets are registered before a test calls Build, whose text names them.
    MidiAssignmentResultListTest() { RegisterWidgets(); }
    // Makes a user configuration "Mine" current. The tuples are (controller, channel, parameter),
    // so {74, 0, 5} binds controller 74 on channel 0 to parameter 5. The configuration is stored
    // first, then selected by name, and the notification comes last, when the list can already
    // read the new state.
    void Bind(std::vector<std::tuple<int32_t, int32_t, int32_t>> inBindings)
    {
        MidiAssignmentConfig config;
        config.SetName("Mine");
        for (const auto& binding : inBindings)
            config.AssignMidiCC(std::get<0>(binding), std::get<1>(binding), std::get<2>(binding),
                                false, false);
        mRig.mMidi.StoreMidiConfig({"Mine", false}, config, false);
        mRig.mMidi.SetCurrentMidiConfigName({"Mine", false});
        mRig.mMidi.NotifyMidiConfigChanged();
    }
    // The assign button is built along with the list because the list refuses to build without it.
    // inMore is added to the list's attributes. The result is null when the list was not found,
    // and since a function that returns a value cannot use ASSERT, the callers check the pointer
    // themselves.
    MidiAssignmentResultList* Build(const std::string& inMore = {})
    {
        const std::string list = "<midiassignmentresultlist title='List' x='0' y='0' w='400' h='200' " +
                                 kListStyle + " " + kSliderOptions + " " + inMore + "/>";
        const std::string header = "<midiassignmentresultlistheader title='Header' x='0' y='0' "
                                   "w='400' h='20' " + kListStyle + "/>";
        EXPECT_TRUE(mRig.BuildText(Description(Components(header + list + kAssignButton))))
            << mRig.mBuilder->GetLastError();
        auto* built = dynamic_cast<MidiAssignmentResultList*>(mRig.Find("List"));
        EXPECT_NE(dynamic_cast<MidiAssignmentResultListHeader*>(mRig.Find("Header")), nullptr);
        return built;
    }

    // Members are constructed in this order and destroyed in reverse: the toolkit outlives the rig
    // and its components, and the preset manager outlives the rig that was given its address.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::RecordingPresetManager mPresets;
    UIBuilderRig mRig{0, &mPresets};
};

TEST_F(MidiAssignmentResultListTest, BuiltFromItsElementItFollowsTheConfiguration)
{
    MidiAssignmentResultList* list = Build();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 0u);
    Bind({{74, 0, 5}, {129, 15, 6}});
    ASSERT_EQ(list->size(), 2u);
    ASSERT_NE(list->GetSlider(0, MidiMinMaxSlider::kMinimum), nullptr);
    EXPECT_EQ(list->GetSlider(0, MidiMinMaxSlider::kMinimum)->getName(), "Param_5_Min_Slider");
    EXPECT_EQ(list->GetSlider(1, MidiMinMaxSlider::kMaximum)->getName(), "Param_6_Max_Slider");
    // The sliders sit in the range columns, inset by the margin, one row down each.
    const juce::Rectangle<int> second = list->GetSlider(1, MidiMinMaxSlider::kMinimum)->getBounds();
    EXPECT_EQ(second.getY(), 20);
    // Row height 20 less one pixel; the margin of 4 does not reduce the height.
    EXPECT_EQ(second.getHeight(), 19);
    EXPECT_EQ(list->GetColumns().size(), 5u);

    // Ctrl+A selects every row, Delete removes them and unassigns their parameters.
    EXPECT_TRUE(list->keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(list->GetSelection().size(), 2u);
    EXPECT_TRUE(list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(list->size(), 0u);
    // Deleting rows reaches the configuration too, not just the display.
    EXPECT_FALSE(mRig.mMidi.GetCurrentMidiConfig(false).HasMidiCCEntry(74, 0));
    // Nothing left to delete: not handled.
    EXPECT_FALSE(list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
}

TEST_F(MidiAssignmentResultListTest, LearnAddsAPlaceholderAndHidingEndsLearn)
{
    MidiAssignmentResultList* list = Build();
    ASSERT_NE(list, nullptr);
    Bind({{74, 0, 5}});
    mRig.mMidi.SetMidiLearnActive(true);
    mRig.mMidi.SetMidiLearnTargetParamId(8, false);
    // The bound row of parameter 5 plus a placeholder for parameter 8, which has no binding yet
    // and therefore no sliders.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->GetRows().GetCellText(1, 0), "-");
    EXPECT_EQ(list->GetSlider(1, MidiMinMaxSlider::kMinimum), nullptr);
    // Learned: the placeholder becomes a row with its sliders on the next timer period.
    mRig.mMidi.SetMIDICCAssigned(8, 20, 2, false);
    // Called directly, so the test does not depend on the timer. Channel 2 then reads "3" in the
    // first column.
    list->ApplyPendingReplacements();
    EXPECT_EQ(list->GetRows().GetCellText(1, 0), "3");
    EXPECT_NE(list->GetSlider(1, MidiMinMaxSlider::kMinimum), nullptr);

    // Parameter 9 has no row either, so it gets a placeholder; hiding the list takes that away
    // again, which leaves the two bound rows.
    mRig.mMidi.SetMidiLearnTargetParamId(9, false);
    list->ShowingChanged(false);
    EXPECT_FALSE(mRig.mMidi.IsMidiLearnActive());
    EXPECT_EQ(mRig.mMidi.GetMidiLearnTargetParamId(), -1);
    EXPECT_EQ(list->size(), 2u);
}

// Types inText over the controller cell's text and sends inKey to its editor, as the toolkit
// does, then lets the editor's posted key message arrive.
void TypeAndPress(MidiAssignementCC& ioCell, const std::string& inText, int inKey)
{
    juce::TextEditor& editor = ioCell.GetEditor();
    ioCell.SetEditing(true);
    // With everything selected the insertion replaces the old number, and an empty inText leaves
    // the editor empty.
    editor.selectAll();
    editor.insertTextAtCaret(juce::String(inText));
    const bool handled = editor.keyPressed(juce::KeyPress(inKey));
    EXPECT_TRUE(handled);
    ::Talvesk::Test::PumpUntil([&] { return !ioCell.IsEditing(); });
}

TEST_F(MidiAssignmentResultListTest, TheCellsEditTheControllerAndTheChannel)
{
    MidiAssignmentResultList* list = Build();
    ASSERT_NE(list, nullptr);
    Bind({{74, 0, 5}, {10, 1, 6}});
    // Held as a reference through the whole test, so the checks after each edit read the manager's
    // configuration as it is then.
    const MidiAssignmentConfig& config = mRig.mMidi.GetCurrentMidiConfig(false);
    ASSERT_NE(list->GetControllerCell(0), nullptr);
    EXPECT_EQ(list->GetControllerCell(0)->getName(), "CC_Selector_5");
    EXPECT_EQ(list->GetChannelCell(0)->getName(), "Channel_Selector_5");
    EXPECT_EQ(list->GetControllerCell(0)->GetEditor().getText(), "74");
    // The cells cover the first two columns of their row.
    EXPECT_EQ(list->GetControllerCell(1)->getBounds().getY(), 20);
    // The controller cell takes the full row height of 20, while the channel cell leaves one pixel
    // free, as the sliders do.
    EXPECT_EQ(list->GetControllerCell(1)->getBounds().getHeight(), 20);
    EXPECT_EQ(list->GetChannelCell(1)->getBounds().getHeight(), 19);

    // A number above the controllers' range commits the last one; the row follows.
    TypeAndPress(*list->GetControllerCell(0), "200", juce::KeyPress::returnKey);
    // 200 is clamped to 127, and the binding moves: parameter 5 is found under 127 and the entry
    // for 74 is gone.
    EXPECT_EQ(config.GetMidiCCParamId(127, 0), 5);
    EXPECT_FALSE(config.HasMidiCCEntry(74, 0));
    ASSERT_NE(list->GetControllerCell(0), nullptr);
    EXPECT_EQ(list->GetControllerCell(0)->GetEditor().getText(), "127");

    // Escape puts the committed number back and changes nothing.
    TypeAndPress(*list->GetControllerCell(0), "55", juce::KeyPress::escapeKey);
    EXPECT_EQ(list->GetControllerCell(0)->GetEditor().getText(), "127");
    // The last committed text is what Escape restores, so it must not have taken up the 55.
    EXPECT_EQ(list->GetControllerCell(0)->GetLastCommittedText(), "127");
    EXPECT_EQ(config.GetMidiCCParamId(127, 0), 5);
    EXPECT_FALSE(config.HasMidiCCEntry(55, 0));

    // An empty cell commits controller 0.
    TypeAndPress(*list->GetControllerCell(0), "", juce::KeyPress::returnKey);
    EXPECT_EQ(config.GetMidiCCParamId(0, 0), 5);
    EXPECT_FALSE(config.HasMidiCCEntry(127, 0));

    // The channel cell offers the 16 channels; choosing "3" moves the assignment to channel 2.
    ::Talvesk::Test::ScriptedMenu menu;
    ::Talvesk::Test::MouseSynth mouse(*list->GetChannelCell(0));
    // The release alone opens the menu; no press is sent before it.
    mouse.Up({2.0f, 2.0f});
    ASSERT_EQ(menu.OpenCount(), 1u);
    ASSERT_EQ(menu.Last().mItems.size(), 16u);
    EXPECT_EQ(menu.Last().mItems[15].mText, "16");
    // The items are numbered from 1, so item 3 stands for channel 2 in the configuration.
    ASSERT_TRUE(menu.Choose(3));
    EXPECT_EQ(config.GetMidiCCParamId(0, 2), 5);
    EXPECT_FALSE(config.HasMidiCCEntry(0, 0));
    ::Talvesk::Test::PumpUntil([&] { return list->GetRows().GetPendingReplacementCount() == 0; });
    // The row is looked up by controller and channel instead of being assumed to sit at index 0. A
    // result of -1 has to stop the test before the cast below turns it into a huge index.
    const int32_t row = list->GetRows().FindRow(0, 2);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->GetRows().GetCellText(static_cast<size_t>(row), 0), "3");
    // The other row kept its assignment throughout.
    EXPECT_EQ(config.GetMidiCCParamId(10, 1), 6);
}

TEST_F(MidiAssignmentResultListTest, InControllerEditModeTheCellsAreReadOnly)
{
    MidiAssignmentResultList* list = Build("controller-edit-mode='1'");
    ASSERT_NE(list, nullptr);
    MidiAssignmentConfig layout;
    // A factory layout with one entry marked as editable, which is the kind of entry this mode
    // lists. It is selected as the fallback configuration, and that alone is enough for the list
    // to show it.
    layout.SetName("Wistral");
    layout.mFactory = true;
    layout.AssignMidiCC(20, 0, 100, false, false);
    layout.SetMidiCCEditable(20, 0, true);
    mRig.mMidi.StoreMidiConfig({"Wistral", true}, layout, true);
    mRig.mMidi.SetCurrentFallbackMidiConfigName("Wistral");
    ASSERT_EQ(list->size(), 1u);
    ASSERT_NE(list->GetControllerCell(0), nullptr);
    EXPECT_FALSE(list->GetControllerCell(0)->IsEditable());
    EXPECT_FALSE(list->GetControllerCell(0)->isEnabled());
    EXPECT_FALSE(list->GetChannelCell(0)->isEnabled());
    ::Talvesk::Test::ScriptedMenu menu;
    ::Talvesk::Test::MouseSynth mouse(*list->GetChannelCell(0));
    // The same release opens the menu of an enabled cell, so a count of 0 comes from the cell
    // being disabled.
    mouse.Up({2.0f, 2.0f});
    EXPECT_EQ(menu.OpenCount(), 0u);
}

TEST_F(MidiAssignmentResultListTest, MissingOptionsStopTheBuild)
{
    struct Case
    {
        std::string mOptions;
        std::string mMore;
        std::string mError;
    };
    // Each case breaks one requirement and meets the others: no slider options, no assign button,
    // and a component that has the button's name but is a box.
    const Case cases[] = {
        {"", kAssignButton, "Attribute (slider-margin) required not defined"},
        {kSliderOptions, "", "Mandatory component Midi Assign From List not found."},
        {kSliderOptions, Box("Midi Assign From List"),
         "Mandatory component Midi Assign From List has wrong type."},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case, so that no component or error of the previous case can affect
        // the result.
        UIBuilderRig rig;
        const std::string list = "<midiassignmentresultlist title='List' x='0' y='0' w='400' "
                                 "h='200' " + kListStyle + " " + c.mOptions + "/>";
        EXPECT_FALSE(rig.BuildText(Description(Components(list + c.mMore)))) << c.mError;
        // The expected text may stand anywhere in the message, which leaves room for details
        // around it.
        EXPECT_NE(rig.ErrorMessage().find(c.mError), std::string::npos) << rig.ErrorMessage();
    }
}

// "Midi Assign From List" offers the assignable parameters of the preset; the chosen one becomes
// the learn target, and the button loses its hover look to the menu. A new current preset lays
// the list out again and tells the list's "ListChanged".
TEST_F(MidiAssignmentResultListTest, TheAssignButtonLearnsAParameterChosenFromTheList)
{
    // The last field decides whether a parameter can be assigned. "Hidden" has false there, so the
    // menu below offers two of the three parameters.
    mRig.mGenerator.mParams[5] = {"Cutoff", {}, 0, 0.f, {}, true};
    mRig.mGenerator.mParams[6] = {"Hidden", {}, 0, 0.f, {}, false};
    mRig.mGenerator.mParams[7] = {"Reso", {}, 0, 0.f, {}, true};
    mPresets.mPartParamIds = std::vector<uint32_t>{5, 6, 7};
    MidiAssignmentResultList* list = Build();
    ASSERT_NE(list, nullptr);
    auto* button = dynamic_cast<Button*>(mRig.Find("Midi Assign From List"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(list->GetAssignButton(), button);

    int exits = 0;
    // Counts the mouse exits that the button reports to its listeners.
    struct ExitCounter : UI::ISmartComponentListener
    {
        explicit ExitCounter(int& ioCount) : ISmartComponentListener("exits"), mCount(ioCount) {}
        void OnMouseExit(UI::SmartComponent&, const juce::MouseEvent&) override { ++mCount; }
        int& mCount;
    } counter(exits);
    button->AddListener(&counter);
    ::Talvesk::Test::ScriptedMenu menu;
    ::Talvesk::Test::MouseSynth mouse(*button);
    mouse.Down({2.0f, 2.0f});
    mouse.Up({2.0f, 2.0f});
    ASSERT_EQ(menu.OpenCount(), 1u);
    ASSERT_EQ(menu.Last().mItems.size(), 2u);
    // The test sends no exit itself; this one comes from the button when its menu opens.
    EXPECT_EQ(exits, 1);
    // Item numbers count the offered parameters: with 6 left out, item 2 is parameter 7.
    ASSERT_TRUE(menu.Choose(2));
    EXPECT_EQ(mRig.mMidi.GetMidiLearnTargetParamId(), 7);
    // The learned parameter waits as a placeholder row.
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->GetRows().GetCellText(0, 0), "-");
    // The counter is a local and the button outlives it, so it has to be taken off before the test
    // ends.
    button->RemoveListener(&counter);

    int changes = 0;
    // Declared after the count it changes, so it disconnects before that count goes out of scope.
    const boost::signals2::scoped_connection counting =
        list->ListChanged().connect([&] { ++changes; });
    mPresets.NotifyCurrentPresetChanged();
    EXPECT_EQ(changes, 1);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::AssignmentListTest
