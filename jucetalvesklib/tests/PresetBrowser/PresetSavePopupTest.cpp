// The save form over the real browser controller and a generated preset database, built from a
// GUI description with the shared message popup: its binding, how it fills itself for a save,
// the trimming, and the decision table of one OK on real files (refused, a name differing only
// in letter case, user over factory, overwrite with its confirmation, a plain save).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetSavePopup.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/src/dialogs/MessagePopup.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/PresetBrowser/AddItemTyping.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib::SavePopupTest
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;

// WithMessageManager is the first base, so it is constructed before the recording manager and
// destroyed after it.
struct Manager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
};

// Records what the form reports. One save appends to both vectors, so equal indices describe the
// same save until a test clears one of them, as the decision table does with mSaved.
class Listener : public SavePopupListener
{
public:
    void PopupSaveOk(const PresetDataId& inId, bool inFromPopup) override
    {
        mSaved.push_back(inId);
        mFromPopup.push_back(inFromPopup);
    }
    void PopupSaveClosed() override { ++mClosed; }
    std::vector<PresetDataId> mSaved;
    std::vector<bool> mFromPopup;
    int mClosed = 0;
};

// The message popup stands beside the form and not inside it. Button 1 of the description is
// reached as mButtons[0] and carries the Ok answer; button 2 is mButtons[1] and carries Cancel.
const std::string kMessagePopup =
    "<message-popup title='MessagePopup' x='100' y='50' w='200' h='200'>"
    "<smartcomponent title='MessagePopup Title' x='0' y='0' w='200' h='20'/>"
    "<smartcomponent title='MessagePopup Message' x='0' y='30' w='200' h='60'/>"
    "<ibutton title='MessagePopup Buttons 1' x='10' y='150' w='50' h='20'/>"
    "<ibutton title='MessagePopup Buttons 2' x='70' y='160' w='50' h='20'/>"
    "</message-popup>";

// The children of a selector take its full title plus " text" and " button", so a changed title
// must change in all three places; building them from inTitle keeps them together.
std::string Selector(const std::string& inTitle, const char* inType)
{
    return "<browsercombobox title='" + inTitle + "' item-type='" + inType +
           "' x='10' y='0' w='200' h='20'>"
           "<textbox title='" + inTitle + " text' x='0' y='0' w='180' h='20' editable='1'/>"
           "<ibutton title='" + inTitle + " button' x='180' y='0' w='20' h='20'/>"
           "</browsercombobox>";
}

// The form; inLeaveOut names a child suffix not to describe.
std::string PopupText(const std::string& inLeaveOut = {}, const std::string& inMore = {})
{
    // Child titles are this prefix plus a suffix that starts with a space. The prefix equals the
    // title of the popup, so " Save Pack Selector" becomes "Save Save Pack Selector".
    const std::string p = "Save";
    std::string children;
    // Compares the whole suffix, leading space included. The default empty inLeaveOut equals no
    // suffix, so the form is then complete; a misspelt one would also leave it complete.
    const auto add = [&](const std::string& inSuffix, const std::string& inText)
    {
        if (inSuffix != inLeaveOut)
            children += inText;
    };
    const auto box = [&](const std::string& inSuffix, int inY)
    {
        add(inSuffix, "<textbox title='" + p + inSuffix + "' x='10' y='" + std::to_string(inY) +
                          "' w='200' h='20' editable='1'/>");
    };
    box(" Save Preset Name Editor", 30);
    box(" Save Author Name Editor", 60);
    box(" Save Artist Name Editor", 90);
    box(" Save Comment Name Editor", 120);
    add(" Save Pack Selector", Selector(p + " Save Pack Selector", "Packs"));
    add(" Save Type Selector", Selector(p + " Save Type Selector", "Types"));
    add(" Save Viewer Characteristics Styles",
        "<smartfilledcomponent title='" + p +
            " Save Viewer Characteristics Styles' x='220' y='30' w='170' h='100' item-h='20'/>");
    add(" Save Buttons Cancel",
        "<ibutton title='" + p + " Save Buttons Cancel' x='10' y='160' w='60' h='20'/>");
    add(" Save Buttons Ok",
        "<ibutton title='" + p + " Save Buttons Ok' x='80' y='160' w='60' h='20'/>");
    add(" Toolbar_Save Title",
        "<smartcomponent title='" + p + " Toolbar_Save Title' x='0' y='0' w='200' h='20'/>");
    // inMore goes into the opening tag as raw attribute text, so it must be written as
    // name='value'. The message popup is appended after the closing tag and is described whichever
    // child was left out.
    return "<preset-save-popup title='Save' x='0' y='0' w='400' h='200' " + inMore + ">" +
           children + "</preset-save-popup>" + kMessagePopup;
}

// Each test gets its own folder, generated library, database and manager. The widgets are not
// built here: a test calls Build for them and checks mBuilt before it uses the form.
class PresetSavePopupTest : public ::testing::Test
{
protected:
    PresetSavePopupTest()
    {
        RegisterWidgets();
        ::Talvesk::Test::PresetLibraryOptions options;
        // Count and seed are fixed, so the tests work on the same library in each run. Whoever
        // changes them must keep at least one user and one factory preset of instrument 68 outside
        // the playlist tree, or Generated throws.
        options.mCount = 30;
        options.mSeed = 5;
        mLibrary = ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
        mManager.SetPresetsRootFolder(Root().string());
        auto controller =
            std::make_unique<DatabaseTest::TestBrowserController>((Root() / "db.db3").string(), mManager);
        // The raw pointer is taken before the move below, which hands the controller to the
        // manager and leaves the local unique_ptr empty.
        mController = controller.get();
        mController->Init(false);
        mManager.SetPresetBrowserController(std::move(controller));
    }
    fs::path Root() const { return mFolder.Path() / "Presets"; }

    // Replaces the rig, which destroys the widgets of an earlier call, so pointers from an earlier
    // Build must not be used again. The result is null if no widget titled "Save" is found or if
    // it has another type.
    PresetSavePopup* Build(const std::string& inLeaveOut = {}, const std::string& inMore = {})
    {
        mRig = std::make_unique<UI::UIBuilderRig>(0, &mManager);
        mRig->mRoot.setBounds(0, 0, 600, 400);
        mBuilt = mRig->BuildText(UI::Description(UI::Components(PopupText(inLeaveOut, inMore))));
        return dynamic_cast<PresetSavePopup*>(mRig->Find("Save"));
    }
    // Looks the popup up afresh at each call and dereferences the result unchecked. It may be
    // called only after a build that made the message popup, and not once mRig has been reset.
    Dialogs::MessagePopup& Message() const
    {
        return *dynamic_cast<Dialogs::MessagePopup*>(mRig->Find("MessagePopup"));
    }
    // A user preset of the generated library (instrument 68), and one of the factory.
    const ::Talvesk::Test::GeneratedPreset& Generated(bool inFactory) const
    {
        // Returns the first match, so repeated calls give the same preset and a test may ask again
        // instead of keeping it. The reference points into mLibrary; tests that alter the
        // description copy mId first.
        for (const auto& preset : mLibrary.mPresets)
            if (preset.mId.mIsFactory == inFactory && preset.mId.mInstrumentId == 68 &&
                !preset.mInPlaylistTree)
                return preset;
        throw std::runtime_error("no such generated preset");
    }
    // Replaces the whole text of the box. A null box records a fatal failure, but ASSERT_NE
    // returns only from this helper and the calling test runs on.
    static void Type(TextBox* ioBox, const std::string& inText)
    {
        ASSERT_NE(ioBox, nullptr);
        ioBox->SetTextBoxText(inText);
    }
    // A fresh description for a save into inBank under inName.
    static PresetDataId NewId(const std::string& inName, const std::string& inBank)
    {
        // mIsFactory is left at its default. "Atmosphere" is a subtype the database knows, of type
        // "Pad", and instrument 68 matches what Generated picks.
        PresetDataId id(inName, inBank);
        id.mInstrumentId = 68;
        id.mSoundDesigner = "Ana";
        id.mSubtype = "Atmosphere";
        return id;
    }

    ::Talvesk::Test::TempDir mFolder{"kv-save-popup"};
    // Members are destroyed in reverse order: the rig with its widgets goes before the manager it
    // was given, and the manager with its controller goes before the temporary folder that holds
    // the database file.
    Manager mManager;
    // Not owned: the manager holds the controller after the constructor, and this pointer only
    // gives tests access to it.
    DatabaseTest::TestBrowserController* mController = nullptr;
    ::Talvesk::Test::GeneratedLibrary mLibrary;
    std::unique_ptr<UI::UIBuilderRig> mRig;
    bool mBuilt = false;
    Listener mListener;
};

TEST_F(PresetSavePopupTest, BindsWithoutItsOptionalChildrenAndRefusesWithoutAMandatoryOne)
{
    // One child is left out at a time, so a failure names the child that was wrongly treated as
    // mandatory.
    for (const char* optional : {" Save Artist Name Editor", " Save Viewer Characteristics Styles"})
    {
        PresetSavePopup* popup = Build(optional);
        ASSERT_TRUE(mBuilt) << optional << ": " << mRig->ErrorMessage();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsBound()) << optional;
    }
    for (const char* mandatory : {" Toolbar_Save Title", " Save Pack Selector", " Save Buttons Ok",
                                  " Save Comment Name Editor"})
    {
        // The returned pointer is ignored because the build is meant to fail. Build has just made
        // a new rig, so the error text read below belongs to this child and not to the one before.
        Build(mandatory);
        EXPECT_FALSE(mBuilt) << mandatory;
        EXPECT_NE(mRig->ErrorMessage().find("Missing mandatory components in PresetSavePopup"),
                  std::string::npos)
            << mandatory << ": " << mRig->ErrorMessage();
    }
}

TEST_F(PresetSavePopupTest, PreparingASaveFillsTheFormByItsRules)
{
    PresetSavePopup* popup = Build();
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();

    // A factory preset outside sound-design mode: bank "User", its subtype shown.
    PresetDataId factory = Generated(true).mId;
    // Set on purpose, so that the last check of this block shows the form clearing the flag in the
    // description it remembers. The local copy keeps its value.
    factory.mIsHiddenInBrowser = true;
    popup->SetPresetToSave(factory, &mListener, 0);
    EXPECT_EQ(popup->GetTitle()->GetText(), "Save As");
    EXPECT_EQ(popup->GetBankSelector()->mTextBox->GetText(), "User");
    EXPECT_EQ(popup->GetNameBox()->GetText(), factory.mName);
    EXPECT_EQ(popup->GetAuthorBox()->GetText(), factory.mSoundDesigner);
    EXPECT_FALSE(popup->GetRememberedPreset().mIsHiddenInBrowser);

    // A user bank of the database is shown as it is; part 2 gets its part's name; without a
    // subtype the type selector shows "Default" and remembers "Template".
    PresetDataId user = Generated(false).mId;
    // Works on a copy, so the generated library stays as it was for later calls of Generated.
    user.mSubtype.clear();
    user.mInstrumentId = 60;
    // The third argument is the part. 2 yields "Part 1" in the title, one less than the value
    // passed, while 0 in the call above adds no part at all.
    popup->SetPresetToSave(user, &mListener, 2);
    EXPECT_EQ(popup->GetBankSelector()->mTextBox->GetText(), user.mPack);
    EXPECT_EQ(popup->GetTitle()->GetText(), "Save As (Part 1)");
    EXPECT_EQ(popup->GetTypeSelector()->mTextBox->GetText(), "Default");
    EXPECT_EQ(popup->GetTypeSelector()->mRememberedType, "Template");
    EXPECT_TRUE(popup->GetTypeSelector()->mChosenType.empty());

    // A bank that is no user bank; the multi preset of the preset-player host.
    PresetDataId multi = NewId("Duo", "Elsewhere");
    // "Elsewhere" is not among the user banks, so the selector falls back to "User" instead of
    // showing a bank that does not exist. The special title appears here with instrument 60, multi
    // mode and part 0 together.
    multi.mInstrumentId = 60;
    multi.mMode = kModeMulti;
    popup->SetPresetToSave(multi, &mListener, 0);
    EXPECT_EQ(popup->GetBankSelector()->mTextBox->GetText(), "User");
    EXPECT_EQ(popup->GetTitle()->GetText(), "Save As Solvarra Preset");

    // The characteristic viewer offers " + " last while characteristics are editable.
    ASSERT_EQ(popup->GetViewers().size(), 1u);
    const std::vector<std::string> items = popup->GetViewers()[0].second->GetItems();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), " + ");
}

TEST_F(PresetSavePopupTest, WithoutEditableCharacteristicsNoAddItemIsOffered)
{
    // The first argument stays empty to keep all children; only the attribute differs from the
    // default form, where " + " is the last item.
    PresetSavePopup* popup = Build({}, "editable-characteristics='0'");
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    EXPECT_FALSE(popup->IsEditableCharacteristics());
    popup->SetPresetToSave(NewId("Air", "Mine"), &mListener, 0);
    ASSERT_EQ(popup->GetViewers().size(), 1u);
    // Goes through the whole list and not only its last entry, so an add item at another position
    // would be noticed too.
    for (const std::string& item : popup->GetViewers()[0].second->GetItems())
        EXPECT_NE(item, " + ");
}

TEST_F(PresetSavePopupTest, EntryLimitsFollowTheInstrument)
{
    PresetSavePopup* popup = Build();
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    // 40 characters exceed both limits, so the length that remains is the limit itself.
    const std::string longName(40, 'a');
    // Instrument 66 takes 13 characters, the others 32; typed characters outside the set drop.
    for (const auto& [instrument, length] : {std::pair{66u, 13}, std::pair{68u, 32}, std::pair{67u, 32}})
    {
        PresetDataId id = NewId("", "Mine");
        id.mInstrumentId = instrument;
        // The limit is set while the form is prepared, from the instrument of the description, so
        // the same name box changes from 13 to 32 characters without a new build.
        popup->SetPresetToSave(id, &mListener, 0);
        juce::TextEditor& editor = popup->GetNameBox()->GetEditor();
        editor.setText("", false);
        // Inserting at the caret passes the text through the input filter of the editor, as typing
        // does; setText does not, which is why it serves only to empty the box.
        editor.insertTextAtCaret(juce::String(longName));
        EXPECT_EQ(editor.getText().length(), length) << instrument;
    }
    juce::TextEditor& editor = popup->GetNameBox()->GetEditor();
    editor.setText("", false);
    // Five characters are far below the limit of 32 left by the last round, so only the character
    // set acts: "/" and ":" drop out and "abc" remains.
    editor.insertTextAtCaret("a/b:c");
    EXPECT_EQ(editor.getText(), "abc");
    juce::TextEditor& comment = popup->GetCommentBox()->GetEditor();
    comment.setText("", false);
    comment.insertTextAtCaret("a/b:c");
    EXPECT_EQ(comment.getText(), "a/b:c") << "comments take the extra characters";
    // A characteristic typed into a viewer's " + ": at most 16 characters of the name set.
    ASSERT_FALSE(popup->GetViewers().empty());
    for (const auto& [type, viewer] : popup->GetViewers())
    {
        EXPECT_EQ(TypedIntoAddItem(*viewer, "a/b,c"), "abc") << type;
        // One character more than allowed: of 17 letters the first 16 stay and the last is
        // dropped.
        EXPECT_EQ(TypedIntoAddItem(*viewer, std::string(17, 'a')), std::string(16, 'a'))
            << type;
    }
}

TEST_F(PresetSavePopupTest, APlainSaveTrimsTheFieldsAndCarriesTheFactoryOrigin)
{
    PresetSavePopup* popup = Build();
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    const PresetDataId factory = Generated(true).mId;
    // Preparing fills every field from the factory preset, so it must come before the typing
    // below, which would otherwise be overwritten.
    popup->SetPresetToSave(factory, &mListener, 0);
    popup->Show();
    Type(popup->GetNameBox(), "  My Pad  ");
    Type(popup->GetAuthorBox(), " Ana ");
    Type(popup->GetBankSelector()->mTextBox, "Mine");
    Type(popup->GetTypeSelector()->mTextBox, "Nothing Known");
    // With no chosen type left, the type can come only from the subtype text. No type has that
    // subtype, so the save gets "Custom".
    popup->GetTypeSelector()->mChosenType.clear();
    Type(popup->GetCommentBox(), "  warm  ");
    // No preset "My Pad" exists in bank "Mine", so this one call saves and hides the form without
    // asking.
    popup->OnOk();

    ASSERT_EQ(mListener.mSaved.size(), 1u);
    const PresetDataId& saved = mListener.mSaved[0];
    EXPECT_TRUE(mListener.mFromPopup[0]);
    EXPECT_EQ(saved.mName, "My Pad");
    EXPECT_EQ(saved.mSoundDesigner, "Ana");
    EXPECT_EQ(saved.mPack, "Mine");
    EXPECT_EQ(saved.mComment, "  warm  ") << "the comment keeps its spaces";
    EXPECT_EQ(saved.mType, "Custom") << "a subtype of no type";
    EXPECT_FALSE(saved.mIsFactory);
    // The saved preset is a user preset, yet it keeps the bank and name of the factory preset it
    // was made from. The origin comes from the description given to SetPresetToSave, not from the
    // typed fields.
    EXPECT_TRUE(saved.mOriginalFactory);
    EXPECT_EQ(saved.mOriginalPackName, factory.mPack);
    EXPECT_EQ(saved.mOriginalPresetName, factory.mName);
    EXPECT_GT(saved.mTimeLastSave, 1'600'000'000u);
    EXPECT_FALSE(popup->isVisible());
    // A save closes the form as well, and the listener hears of that closing once.
    EXPECT_EQ(mListener.mClosed, 1);

    // A known subtype gives its type, which the selector then remembers.
    popup->SetPresetToSave(NewId("Other", "Mine"), &mListener, 0);
    Type(popup->GetTypeSelector()->mTextBox, "Atmosphere");
    // GetPresetToSave gives the description without going through OnOk, so the type can be checked
    // without a save.
    EXPECT_EQ(popup->GetPresetToSave().mType, "Pad");
    EXPECT_EQ(popup->GetTypeSelector()->mChosenType, "Pad");
    EXPECT_EQ(popup->GetTypeSelector()->mRememberedType, "Pad");

    // Sound-design mode saves into the factory.
    mManager.mSoundDesign = true;
    EXPECT_TRUE(popup->GetPresetToSave().mIsFactory);
}

TEST_F(PresetSavePopupTest, TheDecisionTableOfOneOk)
{
    PresetSavePopup* popup = Build();
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    const PresetDataId user = Generated(false).mId;
    const PresetDataId factory = Generated(true).mId;
    // Plays one complete round: clear what the last round left, prepare the form, type the fields,
    // press Ok. Typing must follow SetPresetToSave, which fills the same fields.
    const auto ok = [&](const PresetDataId& inRemembered, const std::string& inName,
                        const std::string& inBank)
    {
        mListener.mSaved.clear();
        // A message left open by the round before would make the visibility checks pass without a
        // new one.
        Message().Hide();
        popup->SetPresetToSave(inRemembered, &mListener, 0);
        popup->Show();
        Type(popup->GetNameBox(), inName);
        Type(popup->GetBankSelector()->mTextBox, inBank);
        Type(popup->GetAuthorBox(), "Ana");
        popup->OnOk();
    };
    const auto message = [&] { return Message().mMessage->GetText(); };
    const auto title = [&] { return Message().mTitle->GetText(); };

    // Refused by the manager: an info popup, the form stays open.
    ok(NewId("x", "Mine"), "", "Mine");
    // An empty name is refused before anything is saved. The form stays open so that the user can
    // correct it, unlike the overwrite question below, which hides it.
    EXPECT_TRUE(mListener.mSaved.empty());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(message(), "Preset's name is mandatory");

    // Something at the path whose name differs only in letter case, no such preset listed.
    const fs::path bankFolder = fs::path(Generated(false).mPath).parent_path();
    // The temporary stream closes at the end of the statement, so the file is on disk before Ok is
    // pressed. It is no listed preset, yet "Quiet Lake" must still be refused because of "quiet
    // lake".
    std::ofstream(bankFolder / "quiet lake") << "x";
    ok(NewId("x", user.mPack), "Quiet Lake", user.mPack);
    EXPECT_TRUE(mListener.mSaved.empty());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(title(), "Overwriting (Case-Sensitive)");
    EXPECT_EQ(message(), "You are trying to update to an existing preset.\nOperation not permitted.");

    // An existing user preset: the form hides and asks; Cancel reopens it with its values.
    ok(NewId("x", user.mPack), user.mName, user.mPack);
    EXPECT_TRUE(mListener.mSaved.empty());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(title(), "Save");
    EXPECT_EQ(message(), "The preset you chose already exists. Are you sure you want to overwrite "
                         "it ? This operation cannot be reverted.");
    ASSERT_TRUE(Message().mButtons[1].mAction);
    // Runs the action of the Cancel button directly. The form is visible again with the typed
    // name, and nothing was saved.
    EXPECT_TRUE(Message().mButtons[1].mAction());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetNameBox()->GetText(), user.mName);
    EXPECT_TRUE(mListener.mSaved.empty());
    // Asked again, Ok saves without reopening.
    popup->OnOk();
    ASSERT_TRUE(Message().mButtons[0].mAction);
    EXPECT_TRUE(Message().mButtons[0].mAction());
    ASSERT_EQ(mListener.mSaved.size(), 1u);
    EXPECT_EQ(mListener.mSaved[0].mName, user.mName);
    EXPECT_FALSE(popup->isVisible());

    // Sound-design mode: a user description over an existing factory preset.
    mManager.mSoundDesign = true;
    // NewId gives a user description, while the typed name and bank are those of a factory preset.
    // In sound-design mode the save would go into the factory, so the form asks with a different
    // message.
    ok(NewId("x", factory.mPack), factory.mName, factory.mPack);
    EXPECT_TRUE(mListener.mSaved.empty());
    EXPECT_FALSE(popup->isVisible());
    // rfind with position 0 returns 0 only if the message starts with this text, so what follows
    // it is not checked.
    EXPECT_EQ(message().rfind("You are trying to save a modified USER preset under a FACTORY preset", 0), 0u)
        << message();
    // A factory description over it: the overwrite question, marked FACTORY.
    ok(factory, factory.mName, factory.mPack);
    EXPECT_EQ(message(), "The preset you chose already exists (FACTORY). Are you sure you want to "
                         "overwrite it ? This operation cannot be reverted.");
    // Back to normal mode, because the next round saves into a user bank and the mode decides
    // whether a save is a factory one.
    mManager.mSoundDesign = false;

    // Nothing in the way: saved and hidden.
    ok(NewId("x", user.mPack), "Brand New", user.mPack);
    ASSERT_EQ(mListener.mSaved.size(), 1u);
    EXPECT_EQ(mListener.mSaved[0].mName, "Brand New");
    EXPECT_FALSE(popup->isVisible());
}

// While the form waits for the answer to its overwrite question, the toolbar takes no step:
// the answer saves the form's description over the sound on show, which a step would replace.
TEST_F(PresetSavePopupTest, TheToolbarTakesNoStepWhileTheOverwriteQuestionWaits)
{
    PresetSavePopup* popup = Build();
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    // The last check expects a step to start a load, so the controller needs its preset list
    // before the toolbar is used.
    mController->RefreshPresetList(true, true);
    ::Talvesk::Test::ManualClock clock;
    // The clock is declared before the toolbar that refers to it and so outlives it.
    BrowserToolbarPreset toolbar("Toolbar", mManager, false, 0, 0, clock);
    for (const char* name : {"Toolbar_Preset_Preset", "Toolbar_Settings_Button", "Toolbar_Preset_Next",
                             "Toolbar_Preset_Previous", "Toolbar_Preset_Favorite"})
    {
        auto* button = new Button(name, true);
        toolbar.addAndMakeVisible(button);
        toolbar.AddChild(button);
    }
    // Called once all five buttons are in place, since it works on the children added in the loop.
    toolbar.UpdateAfterChildrenLoading();
    toolbar.SetSavePopup(popup);

    const PresetDataId user = Generated(false).mId;
    // The toolbar itself is the listener here, not mListener, as it would be when its own save
    // button opens the form.
    popup->SetPresetToSave(NewId("x", user.mPack), &toolbar, 0);
    popup->Show();
    Type(popup->GetNameBox(), user.mName);
    Type(popup->GetBankSelector()->mTextBox, user.mPack);
    popup->OnOk();
    ASSERT_FALSE(popup->isVisible());
    ASSERT_TRUE(Message().isVisible());
    // The form is hidden at this point, so its visibility alone would not tell the toolbar that a
    // save is still undecided.
    EXPECT_TRUE(popup->IsConfirmationShowing());
    toolbar.LoadNextPreset();
    EXPECT_FALSE(toolbar.IsLoadPending());

    // Cancelled: the form is back, and still no step; closed, the steps go again.
    ASSERT_TRUE(Message().mButtons[1].mAction);
    EXPECT_TRUE(Message().mButtons[1].mAction());
    EXPECT_FALSE(popup->IsConfirmationShowing());
    toolbar.LoadNextPreset();
    EXPECT_FALSE(toolbar.IsLoadPending());
    // Hiding ends the save: neither the form nor its question is open any more, and the same call
    // now starts a load.
    popup->Hide();
    toolbar.LoadNextPreset();
    EXPECT_TRUE(toolbar.IsLoadPending());
    // The toolbar is a local of this test, while the popup lives in the fixture's rig until later.
    // Without this call the popup would keep a pointer to a destroyed listener.
    popup->ForgetListener(&toolbar);
}

TEST_F(PresetSavePopupTest, AnAnswerAfterThePopupWentIsDropped)
{
    PresetSavePopup* popup = Build();
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    const PresetDataId user = Generated(false).mId;
    // The preset is saved under its own name and bank, so it exists already and Ok leads to the
    // overwrite question.
    popup->SetPresetToSave(user, &mListener, 0);
    Type(popup->GetAuthorBox(), "Ana");
    popup->OnOk();
    ASSERT_TRUE(Message().isVisible());
    // Copied by value, because the button that holds the action is destroyed with the rig; a
    // reference would dangle at the call below.
    auto action = Message().mButtons[0].mAction;
    ASSERT_TRUE(action);
    // Destroys the form and the message popup while the answer is still open. Message() must not
    // be called from here on.
    mRig.reset();
    // The action still reports that it was handled, but it must notice that the form is gone and
    // leave the listener alone.
    EXPECT_TRUE(action());
    EXPECT_TRUE(mListener.mSaved.empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SavePopupTest
