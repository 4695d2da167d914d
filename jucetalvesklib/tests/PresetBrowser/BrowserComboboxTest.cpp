// The bank and type combobox built from a GUI description over the real browser controller and
// a generated preset database: its menus (user banks, all banks in sound-design mode, the types
// with their subtypes and " + New"), the remembered type, the Down key, the build errors, and
// disabling, seen in its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::ComboboxTest
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;
using ::Talvesk::Test::MouseSynth;

// The message manager base comes first, so it is constructed before the preset manager and
// destroyed after it.
struct Manager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
};

std::string Lower(std::string inText)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    std::transform(inText.begin(), inText.end(), inText.begin(),
                   [](unsigned char inChar) { return static_cast<char>(std::tolower(inChar)); });
    return inText;
}

// An empty inType leaves the item-type attribute out altogether, and the other two arguments
// replace the element names of the children, which is how the build error cases are made. The text
// is blue and covers x 0 to 179, the button is red and covers 180 to 199; the pixel test relies on
// these colours and places.
std::string ComboText(const std::string& inType, const std::string& inText = "textbox",
                      const std::string& inButton = "ibutton")
{
    const std::string itemType = inType.empty() ? std::string() : "item-type='" + inType + "' ";
    return "<browsercombobox title='Combo' " + itemType +
           "x='10' y='10' w='200' h='20' bg-color='FF000000'>"
           "<" + inText + " title='Combo text' x='0' y='0' w='180' h='20' editable='1' "
           "ellipsize='1' bg-color='FF0000FF'/>"
           "<" + inButton + " title='Combo button' x='180' y='0' w='20' h='20' "
           "bg-color='FFFF0000'/></browsercombobox>";
}

class BrowserComboboxTest : public ::testing::Test
{
protected:
    // The order matters: the presets are generated and the root folder is set before the
    // controller is created and initialised, and only then is the controller handed to the
    // manager.
    BrowserComboboxTest()
    {
        RegisterWidgets();
        ::Talvesk::Test::PresetLibraryOptions options;
        options.mCount = 40;
        options.mSeed = 3;
        mLibrary = ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
        mManager.SetPresetsRootFolder(Root().string());
        auto controller = std::make_unique<DatabaseTest::TestBrowserController>(
            (Root() / "db.db3").string(), mManager);
        // Keeps a plain pointer, since the unique_ptr is moved into the manager below.
        mController = controller.get();
        mController->Init(false);
        mManager.SetPresetBrowserController(std::move(controller));
    }
    fs::path Root() const { return mFolder.Path() / "Presets"; }

    // Each call replaces the rig, so a combobox from an earlier call must no longer be used. The
    // result is null when no component titled "Combo" is found or it is of another class; whether
    // the build succeeded is kept in mBuilt, which callers check first.
    BrowserCombobox* Build(const std::string& inText)
    {
        mRig = std::make_unique<UI::UIBuilderRig>(0, &mManager);
        mBuilt = mRig->BuildText(UI::Description(UI::Components(inText)));
        return dynamic_cast<BrowserCombobox*>(mRig->Find("Combo"));
    }
    // The expected banks come from the generated presets themselves, so no test depends on
    // particular names. Presets in the playlist tree and of other instruments are left out, and
    // the set keeps each bank once.
    std::set<std::string> Banks(bool inFactory) const
    {
        std::set<std::string> banks;
        for (const auto& preset : mLibrary.mPresets)
            if (preset.mId.mIsFactory == inFactory && preset.mId.mInstrumentId == 68 &&
                !preset.mInPlaylistTree)
                banks.insert(preset.mId.mPack);
        return banks;
    }
    // Reads the top level only; for the type menu that gives the types without their subtypes.
    static std::vector<std::string> Texts(const MenuModel& inMenu)
    {
        std::vector<std::string> texts;
        for (const MenuItem& item : inMenu.mItems)
            texts.push_back(item.mText);
        return texts;
    }

    ::Talvesk::Test::TempDir mFolder{"kv-combobox"};
    // Members are destroyed in reverse order: the rig goes before the manager it points to, and
    // the manager before the folder with the database.
    Manager mManager;
    DatabaseTest::TestBrowserController* mController = nullptr;
    ::Talvesk::Test::GeneratedLibrary mLibrary;
    std::unique_ptr<UI::UIBuilderRig> mRig;
    bool mBuilt = false;
    ::Talvesk::Test::ScriptedMenu mMenus;
};

TEST_F(BrowserComboboxTest, PacksListUserBanksAndInSoundDesignModeAllBanksWithoutRegardToCase)
{
    BrowserCombobox* combo = Build(ComboText("Packs"));
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetItemType(), BrowserCombobox::kPacks);
    ASSERT_NE(combo->mTextBox, nullptr);
    ASSERT_NE(combo->GetButton(), nullptr);
    const std::set<std::string> user = Banks(false);
    // Banks that hold factory presets only (the generator reuses bank names across both).
    std::set<std::string> factory;
    for (const std::string& bank : Banks(true))
        if (user.count(bank) == 0)
            factory.insert(bank);
    // Without a bank of each kind the loops below would pass without checking anything.
    ASSERT_FALSE(user.empty());
    ASSERT_FALSE(factory.empty());

    // Set before opening, because the ticked entry is the one whose text equals the current text.
    combo->SetText(*user.begin());
    combo->OpenMenu();
    ASSERT_EQ(mMenus.OpenCount(), 1u);
    const MenuModel& menu = mMenus.Last();
    for (size_t i = 0; i < menu.mItems.size(); ++i)
    {
        const MenuItem& item = menu.mItems[i];
        // Ids start at 1 while indices start at 0, so Choose(2) below picks mItems[1] and the
        // selected index becomes 1.
        EXPECT_EQ(item.mId, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(factory.count(item.mText), 0u) << item.mText << " is a factory bank";
        EXPECT_EQ(item.mTicked, item.mText == *user.begin()) << item.mText;
    }
    const std::vector<std::string> listed = Texts(menu);
    for (const std::string& bank : user)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), bank), 1) << bank;

    // Choosing the second entry shows it and tells the listeners of the combobox.
    ASSERT_GE(menu.mItems.size(), 2u);
    const std::string second = menu.mItems[1].mText;
    ASSERT_TRUE(mMenus.Choose(2));
    EXPECT_EQ(combo->mTextBox->GetText(), second);
    EXPECT_EQ(combo->GetSelectedIndex(), 1);

    // Switched on after the build, so the same combobox has to ask for the mode when the menu
    // opens and not once at creation.
    mManager.mSoundDesign = true;
    combo->OpenMenu();
    const std::vector<std::string> all = Texts(mMenus.Last());
    for (const std::string& bank : factory)
        EXPECT_EQ(std::count(all.begin(), all.end(), bank), 1) << bank;
    // Compared in lower case: a plain comparison would put "Zoo" before "alpha", as capitals sort
    // first.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const std::string& inA, const std::string& inB)
                               { return Lower(inA) < Lower(inB); }));
    mMenus.Dismiss();
    EXPECT_EQ(combo->mTextBox->GetText(), second) << "a dismissed menu changes nothing";
}

TEST_F(BrowserComboboxTest, TypesOfferTheirSubtypesAndANewEntryThatRemembersThePreviousType)
{
    BrowserCombobox* combo = Build(ComboText("Types"));
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    mRig->mRoot.addToDesktop(0);
    mRig->mRoot.setVisible(true);
    const MouseSynth text(*combo->mTextBox);
    ::Talvesk::Test::SignalProbe probe;
    // Records each emission with its argument, so "TextIsEditable(1)" means editing was switched
    // on and "(0)" off.
    ASSERT_TRUE(probe.Watch<void(int)>(*combo, "TextIsEditable"));

    // The text box opens the menu too while no new subtype is typed.
    combo->onSmartComponentClicked(*combo->mTextBox, text.Make({5.f, 5.f}, MouseSynth::kLeft));
    ASSERT_EQ(mMenus.OpenCount(), 1u);
    // A copy, because the menu is opened again below while its ids, texts and a pointer into it
    // are still in use.
    const MenuModel menu = mMenus.Last();
    // The types of the built-in table in its order, each a submenu ending with " + New".
    const std::vector<std::string> types = Texts(menu);
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    EXPECT_NE(std::find(types.begin(), types.end(), "Pad"), types.end());
    // Subtypes are numbered through all submenus first, and the " + New" entries follow. With two
    // types of 3 and 2 subtypes the ids are 1 to 3 and 4 to 5, then 6 and 7 for the two new
    // entries.
    int32_t next = 1;
    size_t subtypes = 0;
    for (const MenuItem& type : menu.mItems)
    {
        ASSERT_EQ(type.mKind, MenuItem::Kind::kSubMenu);
        ASSERT_FALSE(type.mSubItems.empty());
        // Stops before the last entry, which is " + New" and is numbered separately.
        for (size_t i = 0; i + 1 < type.mSubItems.size(); ++i)
            EXPECT_EQ(type.mSubItems[i].mId, next++) << "subtypes are numbered across submenus";
        subtypes += type.mSubItems.size() - 1;
        EXPECT_EQ(type.mSubItems.back().mText, " + New");
    }
    ASSERT_GT(subtypes, 0u);
    // The flat subtype list has one entry for each numbered subtype, without the " + New" entries.
    EXPECT_EQ(combo->GetSubtypes().size(), subtypes);
    for (size_t i = 0; i < menu.mItems.size(); ++i)
        EXPECT_EQ(menu.mItems[i].mSubItems.back().mId, static_cast<int32_t>(subtypes + 1 + i));

    // A subtype: its type is chosen.
    const MenuItem* firstWithSubtypes = nullptr;
    // A submenu with a single entry holds only " + New", so a type needs at least two for a real
    // subtype to choose.
    for (const MenuItem& type : menu.mItems)
        if (type.mSubItems.size() > 1 && firstWithSubtypes == nullptr)
            firstWithSubtypes = &type;
    ASSERT_NE(firstWithSubtypes, nullptr);
    ASSERT_TRUE(mMenus.Choose(firstWithSubtypes->mSubItems[0].mId));
    EXPECT_EQ(combo->mTextBox->GetText(), firstWithSubtypes->mSubItems[0].mText);
    EXPECT_EQ(combo->mChosenType, firstWithSubtypes->mText);

    // " + New" of the second type: empty, editable with a signal, the old type remembered.
    probe.Clear();
    // Opened again because the choice above used up the first menu. The ids from the copy still
    // fit, as the same types are listed.
    combo->OpenMenu();
    ASSERT_TRUE(mMenus.Choose(menu.mItems[1].mSubItems.back().mId));
    EXPECT_EQ(combo->mTextBox->GetText(), "");
    EXPECT_TRUE(combo->IsCreatingNew());
    EXPECT_TRUE(combo->mTextBox->IsEditable());
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"TextIsEditable(1)"});
    // The chosen type changes at once, before any name is typed; the remembered one is what an
    // abandoned entry goes back to.
    EXPECT_EQ(combo->mChosenType, menu.mItems[1].mText);
    EXPECT_EQ(combo->mRememberedType, firstWithSubtypes->mText);

    // While a new subtype is typed a click on the text keeps it editable and opens no menu.
    combo->OpenMenu();
    // Dismissing leaves the new entry open, so the click below still meets a combobox that is
    // waiting for a name.
    mMenus.Dismiss();
    // Taken after the dismissed menu, so that the comparison counts only what the click itself
    // opens.
    const size_t shown = mMenus.Shown().size();
    combo->onSmartComponentClicked(*combo->mTextBox, text.Make({5.f, 5.f}, MouseSynth::kLeft));
    EXPECT_EQ(mMenus.Shown().size(), shown);
    EXPECT_TRUE(combo->mTextBox->IsEditable());

    // Validating the empty text gives the remembered type back and closes the entry.
    probe.Clear();
    // The text is still empty here, so there is no new subtype to keep and the entry counts as
    // abandoned.
    combo->mTextBox->NotifyTextValidated(true);
    EXPECT_EQ(combo->mChosenType, firstWithSubtypes->mText);
    EXPECT_FALSE(combo->mTextBox->IsEditable());
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"TextIsEditable(0)"});
    mRig->mRoot.removeFromDesktop();
}

TEST_F(BrowserComboboxTest, DownOpensTheMenuAndShiftDownDoesNot)
{
    BrowserCombobox* combo = Build(ComboText("Packs"));
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    // Only the menu count is checked for Shift+Down; what keyPressed returns is left open.
    combo->keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(mMenus.OpenCount(), 0u);
    EXPECT_TRUE(combo->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(mMenus.OpenCount(), 1u);
    // Down on the button, from its listener hook, too; Up does nothing.
    EXPECT_FALSE(combo->OnUpDownKeyPressed(*combo->GetButton(), true));
    EXPECT_TRUE(combo->OnUpDownKeyPressed(*combo->GetButton(), false));
    EXPECT_EQ(mMenus.OpenCount(), 2u);
}

TEST_F(BrowserComboboxTest, BuildErrorsNameWhatIsWrong)
{
    // Each case spoils one thing: no item type, no text box, no button. The other parts stay
    // valid, so the error can only come from that one.
    const struct
    {
        std::string mText;
        std::string mError;
    } cases[] = {
        {ComboText(""), "Attribute (item-type) required not defined"},
        {ComboText("Packs", "smartcomponent"),
         "[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox"},
        {ComboText("Packs", "textbox", "smartcomponent"),
         "[BrowserCombobox] Missing mandatory component <button> or <ibutton> in BrowserCombobox"},
    };
    for (const auto& entry : cases)
    {
        Build(entry.mText);
        EXPECT_FALSE(mBuilt) << entry.mError;
        // Searched for inside the message, which may hold more text around it.
        EXPECT_NE(mRig->ErrorMessage().find(entry.mError), std::string::npos) << mRig->ErrorMessage();
    }
    // Another item type builds and lists nothing.
    BrowserCombobox* combo = Build(ComboText("Colours"));
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    EXPECT_EQ(combo->GetItemType(), BrowserCombobox::kNoItems);
    // The menu is still shown for an unknown item type, just without entries.
    combo->OpenMenu();
    EXPECT_TRUE(mMenus.Last().mItems.empty());
}

TEST_F(BrowserComboboxTest, DisablingHidesTheButtonAndTheTextTakesItsPlace)
{
    BrowserCombobox* combo = Build(ComboText("Packs"));
    ASSERT_TRUE(mBuilt) << mRig->ErrorMessage();
    // Draws the combobox at its own size and also writes the image out under the given name, so a
    // failure can be looked at.
    const auto picture = [&](const char* inName)
    {
        const juce::Image image = combo->createComponentSnapshot(combo->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(::Talvesk::Test::WritePicture(image, inName));
        return image;
    };
    const juce::Image enabled = picture("BrowserComboboxEnabled.png");
    // The point (190, 10) is the middle of the button, and (100, 10) lies well inside the text
    // box.
    EXPECT_EQ(enabled.getPixelAt(190, 10).getARGB(), 0xFFFF0000u) << "the button";
    EXPECT_EQ(enabled.getPixelAt(100, 10).getARGB(), 0xFF0000FFu) << "the text";
    const int width = combo->mTextBox->getWidth();

    combo->setEnabled(false);
    EXPECT_FALSE(combo->GetButton()->isVisible());
    // From 180 to 200, the full width of the combobox, so no gap is left where the button was.
    EXPECT_EQ(combo->mTextBox->getWidth(), width + 20) << "widened by the combobox's height";
    const juce::Image disabled = picture("BrowserComboboxDisabled.png");
    EXPECT_NE(disabled.getPixelAt(190, 10).getARGB(), 0xFFFF0000u) << "no button";
    // Asks only for more blue than red, so the check does not depend on the exact shade of a
    // disabled text box.
    EXPECT_EQ(disabled.getPixelAt(190, 10).getBlue() > disabled.getPixelAt(190, 10).getRed(), true)
        << "the text box lies there";

    // Enabling has to undo both changes: the button comes back and the text box returns to the
    // width saved before disabling, not to a wider one.
    combo->setEnabled(true);
    EXPECT_TRUE(combo->GetButton()->isVisible());
    EXPECT_EQ(combo->mTextBox->getWidth(), width);
    EXPECT_EQ(combo->GetButton()->getWidth(), 20) << "the button is as wide as the combobox is high";
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::ComboboxTest
