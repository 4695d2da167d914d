// The editable button: labels shortened in the middle at character boundaries, editing in place
// (Return and leaving keep the typed text, Escape restores it, each switching the toggle off),
// the cross and the element's factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/PresetBrowser/EditableButton.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::EditableButtonCases
{
namespace
{
// Checks label shortening first on the static function and then through a button, where the label
// is cut and the full text stays available. The fixture then holds one editable button: a
// synthetic click opens its text editor, and the tests call the editor's listener callbacks by
// hand instead of sending keys. Each of these callbacks must close the editor, as the next click
// is expected to open it again. The last two tests use a builder rig, once for its resource folder
// and once to build buttons from element text.
TEST(EditableButtonLabel, LongLabelsKeepTheirHeadAndTailAtCharacterBoundaries)
{
    const struct
    {
        std::string mText;
        // Counts bytes of kept text, without the dots. For 10, the tail takes 4 bytes and the head
        // the other 6, so "Electr...ight" is 13 long; for 9, the head of 5 would split a two-byte
        // letter and backs off to 4.
        int32_t mMax;
        std::string mShown;
    } cases[] = {
        {"Electric Piano Bright", 10, "Electr...ight"},
        {"Electric Piano Bright", 21, "Electric Piano Bright"},
        {"Electric Piano Bright", 0, "Electric Piano Bright"},
        {"Electric", 5, "E...tric"},
        // Below 5 there is no room for head, dots and tail: whole.
        {"Electric", 4, "Electric"},
        {"Electric", 1, "Electric"},
        // Eight two-byte letters: the head backs off to a whole letter.
        {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89", 9,
         "\xC3\x89\xC3\x89...\xC3\x89\xC3\x89"},
        {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89", 10,
         "\xC3\x89\xC3\x89\xC3\x89...\xC3\x89\xC3\x89"},
        // The tail moves forward past a letter's second byte.
        {"abcdefghij\xC3\x89xyz", 10, "abcdef...xyz"},
    };
    juce::ScopedJuceInitialiser_GUI gui;
    for (const auto& item : cases)
    {
        EXPECT_EQ(EditableButton::ShortenLabel(item.mText, item.mMax), item.mShown)
            << item.mText << " " << item.mMax;
        EditableButton button("Item", false);
        // Set before the text, so SetText has to apply the limit itself.
        button.SetMaxDisplayLength(item.mMax);
        button.SetText(item.mText);
        EXPECT_EQ(button.GetLabelText(), item.mShown);
        EXPECT_EQ(button.GetText(), item.mText) << "the whole name stays";
        // The size passed is in bytes; a cut inside a two-byte letter would leave a stray byte and
        // fail here.
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(
            button.GetLabelText().c_str(), static_cast<int>(button.GetLabelText().size())));
    }
}

class EditableButtonTest : public ::testing::Test
{
protected:
    EditableButtonTest()
    {
        mButton.setBounds(0, 0, 120, 24);
        mButton.SetText("Bass");
    }
    void Click() { ::Talvesk::Test::MouseSynth(mButton).Click({30.0f, 12.0f}); }
    // Follows the editor pointer without a check, so call it only while a click has the editor
    // open.
    juce::TextEditor& Editor() { return mButton.GetTextEditor()->GetEditor(); }

    juce::ScopedJuceInitialiser_GUI mGui;
    EditableButton mButton{"Item", true};
};

TEST_F(EditableButtonTest, ReturnAndLeavingKeepTheTypedTextEscapeRestoresIt)
{
    Click();
    ASSERT_NE(mButton.GetTextEditor(), nullptr);
    EXPECT_TRUE(mButton.IsEditing());
    EXPECT_EQ(mButton.GetTextEditor()->getName(), "Item_textEditor");
    Editor().setText("Keys");
    mButton.textEditorReturnKeyPressed(Editor());
    // "Keys" is now the stored text, and so the one that Escape must bring back below.
    EXPECT_EQ(mButton.GetText(), "Keys");
    EXPECT_FALSE(mButton.IsEditing());
    EXPECT_FALSE(mButton.GetToggleState());

    Click();
    Editor().setText("Lead");
    mButton.textEditorEscapeKeyPressed(Editor());
    EXPECT_EQ(mButton.GetText(), "Keys") << "Escape keeps the label";
    EXPECT_FALSE(mButton.IsEditing());

    Click();
    Editor().setText("Pads");
    mButton.textEditorFocusLost(Editor());
    EXPECT_EQ(mButton.GetText(), "Pads");
    // Switching editing off while the editor shows ends it.
    Click();
    mButton.SetEditable(false);
    EXPECT_FALSE(mButton.IsEditing());
    Click();
    EXPECT_FALSE(mButton.IsEditing()) << "a plain button now";
}

TEST_F(EditableButtonTest, TheCrossLetsClicksThroughAndSitsAtTheRight)
{
    // The cross's icon font from the product's resources.
    DeclarativeUI::UIBuilderRig rig;
    // copy_file does not create the target's folder, so it has to exist first; overwrite_existing
    // accepts a font that is already there.
    std::filesystem::create_directories(std::filesystem::path(rig.File("fonts")));
    std::filesystem::copy_file(::Talvesk::Test::SourceDir() / "kelvane/resources/fonts/Talvesk.ttf",
                               rig.File("fonts/Talvesk.ttf"),
                               std::filesystem::copy_options::overwrite_existing);
    mButton.AddDeleteButton(EditableButton::kSmallCrossGlyph);
    Button* cross = mButton.GetDeleteButton();
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->getName(), "Item delete");
    // Both start as true, so a false below can only come from the call.
    bool self = true, children = true;
    cross->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self) << "clicks reach the item";
    // b = 24 * 3 / 4 = 18, e = 3: (120 - int(18 * 1.2) - 3, 4, 18, 18).
    EXPECT_EQ(cross->getBounds(), juce::Rectangle<int>(96, 4, 18, 18));
    // The button is 120 wide, so the small cross gets 2 / 120 * 0.6 = 0.01, while the plain "x"
    // below goes without the 0.6 and gets about 0.0167.
    EXPECT_FLOAT_EQ(cross->GetIcon().mSizeRatio, 2.0f / 120.0f * 0.6f);
    mButton.RemoveDeleteButton();
    mButton.AddDeleteButton("x");
    EXPECT_FLOAT_EQ(mButton.GetDeleteButton()->GetIcon().mSizeRatio, 2.0f / 120.0f);
}

TEST(EditableButtonFactory, TheElementSetsEditingAndTheNameRestriction)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    // Without a successful build there are no buttons to find, so the test stops here.
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(
        DeclarativeUI::Components("<editablebutton title='Edit' x='0' y='0' w='100' h='20' "
                                  "editable='1' respect-text-display='1'/>"
                                  "<editablebutton title='Fixed' x='0' y='20' w='100' h='20'/>"))));
    auto* edit = dynamic_cast<EditableButton*>(rig.Find("Edit"));
    auto* fixed = dynamic_cast<EditableButton*>(rig.Find("Fixed"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(edit->IsEditable());
    // The second element has no "editable" attribute, which leaves editing off.
    EXPECT_FALSE(fixed->IsEditable());
    ::Talvesk::Test::MouseSynth(*edit).Click({30.0f, 10.0f});
    ASSERT_NE(edit->GetTextEditor(), nullptr);
    // Empties the editor first, so the text read back is just what the insertion let through.
    // insertTextAtCaret passes through the editor's input filter, which setText does not, and the
    // slash, both angle brackets and the exclamation mark are dropped.
    edit->GetTextEditor()->GetEditor().setText("");
    edit->GetTextEditor()->GetEditor().insertTextAtCaret("Pad/<x>!");
    EXPECT_EQ(edit->GetTextEditor()->GetEditor().getText().toStdString(), "Padx")
        << "name characters only";
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::EditableButtonCases
