// The preset toolbar over the real browser controller and a generated preset database, with the
// delayed load on a hand-stepped clock: a quick series of steps loads only its last preset, a step
// while the save popup shows does nothing, "NewPresetToLoad" by slot, the load-state popups, the
// name cut, the background pictures, the menus (also with the toolbar gone while one is open)
// and the simple toolbar's filter menu and deletion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleBrowserToolbarPreset.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::ToolbarTest
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;

// Drives real toolbars through a real controller and a generated preset library, while the clock,
// the message popup and the menus are fakes that the tests step or answer by hand. A load asked of
// a toolbar ends as a request recorded by the manager below, so tests prove what was loaded, and
// into which part, by reading that list rather than by waiting. The fixture template builds the
// library, the controller and the manager once per test, and its Make method adds a fresh toolbar
// over them. The last test stands apart from the fixture and builds its toolbar from a text
// description instead.
struct Manager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
    // Keeps the whole request before passing it on, so a test can check the part as well as the
    // path and can count repeated loads of the same preset.
    void LoadPresetAsync(const PresetLoadRequest& inRequest) override
    {
        mRequests.push_back(inRequest);
        RecordingPresetManager::LoadPresetAsync(inRequest);
    }
    // The settings menu test looks for the sound designer entry, so the mode is reported as
    // available here.
    bool IsSoundDesignModeAvailable() const override { return true; }
    std::vector<PresetLoadRequest> mRequests;
};

// The order matters. The first entry is the name button, which Make gives the wide slot, and the
// last is the favourite button, which the factory test leaves out to get an incomplete toolbar.
const std::vector<std::string> kButtons = {"Toolbar_Preset_Preset", "Toolbar_Settings_Button",
                                           "Toolbar_Preset_Next", "Toolbar_Preset_Previous",
                                           "Toolbar_Preset_Favorite"};

// One fixture for both toolbar classes: they take the same constructor arguments and the same
// buttons, so only the type differs between the two aliases below.
template <class Toolbar> class ToolbarFixture : public ::testing::Test
{
protected:
    ToolbarFixture()
    {
        ::Talvesk::Test::PresetLibraryOptions options;
        options.mCount = 24;
        options.mSeed = 3;
        options.mMultiEvery = 0;
        options.mPlaylistPresets = 0;
        // The files must be on disk before the controller refreshes its list further down. The
        // returned description stays in mLibrary, where tests pick presets by bank, type or
        // factory flag without asking the code under test.
        mLibrary = ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
        mManager.SetPresetsRootFolder(Root().string());
        auto controller =
            std::make_unique<DatabaseTest::TestBrowserController>((Root() / "db.db3").string(), mManager);
        // The raw pointer is taken while the unique_ptr still owns the controller. After the move
        // below the manager is the owner, and this pointer is only a way for tests to reach it.
        mController = controller.get();
        mController->Init(false);
        mManager.SetPresetBrowserController(std::move(controller));
        // Fills the model's results, which ResultPaths reads. Without it the list the toolbar
        // steps through would not hold the generated presets.
        mController->RefreshPresetList(true, true);
    }
    ~ToolbarFixture() override
    {
        // The toolbar goes first, while the manager, the controller, the clock and the popups it
        // was given still exist. Leaving it to the member destructors would be too late, because
        // they run after this body, when the controller has already been released by the next
        // line.
        mToolbar.reset();
        mManager.SetPresetBrowserController(nullptr);
    }
    fs::path Root() const { return mFolder.Path() / "Presets"; }

    // The toolbar of inSlot with its five buttons, loaded and shown.
    Toolbar& Make(uint32_t inSlot = 0, bool inInlineDelete = false)
    {
        // Tests with a table of cases call Make once per case. The new toolbar is constructed
        // before the assignment destroys the previous one, so two exist for a moment, and a
        // reference returned by an earlier call is invalid afterwards.
        mToolbar = std::make_unique<Toolbar>("Toolbar", mManager, false, 0, inSlot, mClock);
        mToolbar->setBounds(0, 0, 400, 30);
        int x = 0;
        for (const std::string& name : kButtons)
        {
            auto* button = new Button(name, true);
            // The name button spans x 0 to 160, and the four others follow at 160, 200, 240 and
            // 280, so the row ends at 320 of the 400 pixels. The tests of the cut name and of the
            // picture rely on the 160.
            button->setBounds(x, 0, name == kButtons[0] ? 160 : 40, 30);
            x += button->getWidth();
            // JUCE's addAndMakeVisible only puts the button into the component tree for drawing
            // and takes no ownership. The AddChild call after it is a separate registration with
            // the toolbar itself.
            mToolbar->addAndMakeVisible(button);
            mToolbar->AddChild(button);
        }
        BrowserToolbarPresetAttributes attributes;
        // The tests step the manual clock around this value: 60 ms is enough for a load, 30 ms is
        // not.
        attributes.mPresetLoadDelay = 50;
        attributes.mInlineDelete = inInlineDelete;
        mToolbar->ApplyAttributes(attributes);
        // No UI builder runs in this fixture, so this step is called by hand, and only after the
        // buttons have been added and the attributes applied.
        mToolbar->UpdateAfterChildrenLoading();
        mToolbar->SetMessagePopup(&mPopup);
        mToolbar->SetSavePopup(&mSavePopup);
        mToolbar->setVisible(true);
        return *mToolbar;
    }
    // The paths in the order of the result list, which is also the stepping order: from no current
    // preset, the first step reaches element 0. They are in comparable form, so a requested path
    // goes through MakeComparablePath before it is compared with one of them.
    std::vector<std::string> ResultPaths() const
    {
        std::vector<std::string> paths;
        for (const PresetRow& row : mController->GetModel().GetResults())
            paths.push_back(row.mFilePath);
        return paths;
    }
    // The part of each recorded request in the order of arrival; empty when nothing was loaded,
    // which is what the refused slots expect.
    std::vector<uint32_t> LoadedSlots() const
    {
        std::vector<uint32_t> slots;
        for (const PresetLoadRequest& request : mManager.mRequests)
            slots.push_back(request.mPart);
        return slots;
    }

    ::Talvesk::Test::TempDir mFolder{"kv-toolbar"};
    Manager mManager;
    // Not owned: the manager holds the controller, and this pointer is valid until the fixture's
    // destructor hands the manager a null one.
    DatabaseTest::TestBrowserController* mController = nullptr;
    ::Talvesk::Test::GeneratedLibrary mLibrary;
    ::Talvesk::Test::ManualClock mClock;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    // The real popup class, not a fake: a test shows it to block stepping, or reads which listener
    // and which preset it was given.
    PresetSavePopup mSavePopup{"PresetSavePopup"};
    ::Talvesk::Test::ScriptedMenu mMenu;
    std::unique_ptr<Toolbar> mToolbar;
};

using BrowserToolbarPresetTest = ToolbarFixture<BrowserToolbarPreset>;
using SimpleBrowserToolbarPresetTest = ToolbarFixture<SimpleBrowserToolbarPreset>;

TEST_F(BrowserToolbarPresetTest, QuickStepsLoadOnlyTheLastPresetAfterTheDelay)
{
    BrowserToolbarPreset& toolbar = Make();
    const std::vector<std::string> results = ResultPaths();
    ASSERT_GE(results.size(), 4u);

    std::vector<std::string> shown;
    // The steps fall at 0, 30 and 60 ms, and each one restarts the 50 ms delay. The first would be
    // due at 50 and the second at 80, but both are replaced before their time comes.
    for (int step = 0; step < 3; ++step)
    {
        toolbar.LoadNextPreset();
        shown.push_back(toolbar.GetPresetButton()->GetText());
        mClock.Step(30);
    }
    // Each step shows its preset at once; nothing loaded within the 50 ms after each.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_TRUE(mManager.mRequests.empty());
    // The clock stands at 90 ms after the loop and the last step was at 60, so its load is due at
    // 110. This reaches 109, one short of it, and the 2 ms step further down reaches 111.
    mClock.Step(19);
    EXPECT_TRUE(mManager.mRequests.empty());
    mClock.Step(2);
    ASSERT_EQ(mManager.mRequests.size(), 1u);
    // Three steps from no current preset end on the third result. An index of 0 or 1 here would
    // mean that an earlier, replaced step had loaded.
    EXPECT_EQ(MakeComparablePath(mManager.mRequests[0].mPath, true), results[2]);
    EXPECT_EQ(mManager.mRequests[0].mPart, 0u);
    EXPECT_FALSE(toolbar.IsLoadPending());
    // Ten more delays pass without a second request, so the timer fires once and does not repeat.
    mClock.Step(500);
    EXPECT_EQ(mManager.mRequests.size(), 1u);

    // Back one: the second preset, and only it.
    toolbar.LoadPreviousPreset();
    mClock.Step(60);
    ASSERT_EQ(mManager.mRequests.size(), 2u);
    EXPECT_EQ(MakeComparablePath(mManager.mRequests[1].mPath, true), results[1]);
}

// A preset chosen in the preset list popup: from a type's folder the browser's list narrows to
// that type, and to the subtype when the popup lists the type by its subtypes; from "All
// Presets" every filter clears; from the liked presets on show the list stays. The chosen preset
// loads after the delay.
TEST_F(BrowserToolbarPresetTest, AChoiceInThePresetListNarrowsTheBrowserToItsFolder)
{
    // Type, subtype and bank are taken from one and the same preset. With that bank selected
    // later, the popup is therefore sure to have at least this preset to list under the type and
    // under the subtype.
    std::string type;
    std::string subtype;
    std::string bank;
    for (const auto& preset : mLibrary.mPresets)
        if (preset.mId.mInstrumentId == 68 && !preset.mInPlaylistTree && !preset.mId.mSubtype.empty())
        {
            type = preset.mId.mType;
            subtype = preset.mId.mSubtype;
            bank = preset.mId.mPack;
            break;
        }
    ASSERT_FALSE(type.empty());
    // Counted before any filter is set, as the size the list must return to when "All Presets"
    // clears them.
    const size_t everything = ResultPaths().size();
    // The columns know their items, and the subtypes their types, as once the browser was shown
    // (the fixture's controller only records this call).
    mController->OnFirstBrowserShow();
    // The qualified name bypasses the test controller's override and runs the base class's own
    // implementation.
    mController->PresetBrowserController::UpdateSmartFilledControllers(false);

    struct Case
    {
        const char* mWhat;
        int32_t mBrowseMode;
        // Listed by subtypes in the popup.
        std::vector<std::string> mSubtypeTypes;
        // The text of the sub-menu to open in the popup. For the subtype case it is the subtype's
        // name, because the popup then splits the type into its subtypes.
        std::string mFolder;
        std::vector<std::string> mTypes;
        std::vector<std::string> mSubtypes;
        // Whether the choice replaces the browser's filters. It also decides whether the toolbar's
        // selection signal is expected once or not at all.
        bool mListCleared;
    };
    const std::vector<Case> cases = {
        {"a type's folder", 0, {}, type, {type}, {}, true},
        {"a subtype's folder", 0, {type}, subtype, {type}, {subtype}, true},
        {"all presets", 0, {}, "All Presets", {}, {}, true},
        {"the liked presets", PresetBrowserController::kBrowseModeLiked, {}, "Filter", {}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        BrowserToolbarPreset& toolbar = Make();
        // This object starts from its defaults, not from what Make applied, so the 50 ms delay is
        // set again next to the subtype list.
        BrowserToolbarPresetAttributes attributes;
        attributes.mPresetLoadDelay = 50;
        attributes.mPopupShowSubtypeForTypes = c.mSubtypeTypes;
        toolbar.ApplyAttributes(attributes);
        int selectedInToolbar = 0;
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(toolbar.GetSignal("PresetSelectedInToolbar", entry));
        // The entry holds the signal type-erased. The cast has to name the exact pointer type,
        // since boost::any_cast throws on any other.
        boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++selectedInToolbar; });
        mController->SetBrowseMode(c.mBrowseMode, true);
        // A bank is selected first so that clearing the filters can be seen: the check after the
        // choice expects no bank to be left. In the liked mode the list must stay as it is, so no
        // bank is set there.
        if (c.mBrowseMode == 0)
            mController->GetBanksColumn().SetSelectedItems({bank}, true);
        const std::vector<std::string> before = ResultPaths();
        // The manager outlives each case's toolbar, so requests of the case before would otherwise
        // be counted in this one.
        mManager.mRequests.clear();

        Button& button = *toolbar.GetPresetButton();
        // A click opens the popup, and the button stays toggled on for as long as the menu is
        // open; the choice below switches it off again.
        PresetBrowserController::ClickComponent(&button);
        EXPECT_TRUE(button.GetToggleState());
        const MenuItem* folder = nullptr;
        // Both the kind and the text must match, so a plain entry with the same text is not taken
        // for the folder. There is no break, so the last match would win if there were two.
        for (const MenuItem& item : mMenu.Last().mItems)
            if (item.mKind == MenuItem::Kind::kSubMenu && item.mText == c.mFolder)
                folder = &item;
        ASSERT_NE(folder, nullptr) << c.mFolder;
        ASSERT_FALSE(folder->mSubItems.empty());
        const MenuItem& preset = folder->mSubItems.front();
        ASSERT_TRUE(mMenu.Choose(preset.mId));
        EXPECT_FALSE(button.GetToggleState());

        EXPECT_EQ(mController->GetTypesColumn().GetSelectedItems(), c.mTypes);
        EXPECT_EQ(mController->GetSubtypesColumn().GetSelectedItems(), c.mSubtypes);
        EXPECT_EQ(mController->GetBrowseMode(), c.mBrowseMode);
        EXPECT_EQ(selectedInToolbar, c.mListCleared ? 1 : 0);
        if (c.mListCleared)
        {
            EXPECT_TRUE(mController->GetBanksColumn().GetSelectedItems().empty());
        }
        else
        {
            // A choice among the liked presets must leave the same rows in the same order, which
            // is why whole lists are compared and not just their sizes.
            EXPECT_EQ(ResultPaths(), before);
        }
        const std::vector<PresetRow>& results = mController->GetModel().GetResults();
        if (!c.mTypes.empty())
        {
            // Without this an empty list would pass the loop below without checking a single row.
            ASSERT_FALSE(results.empty());
            for (const PresetRow& row : results)
            {
                EXPECT_EQ(row.mId.mType, c.mTypes.front()) << row.mId.mName;
                if (!c.mSubtypes.empty())
                {
                    EXPECT_EQ(row.mId.mSubtype, c.mSubtypes.front()) << row.mId.mName;
                }
            }
        }
        else if (c.mListCleared)
        {
            EXPECT_EQ(results.size(), everything);
        }

        // The chosen preset, and only it, loads after the delay.
        mClock.Step(60);
        ASSERT_EQ(mManager.mRequests.size(), 1u);
        const std::string loaded = MakeComparablePath(mManager.mRequests[0].mPath, true);
        // The loaded preset is looked up in the list as it stands after the choice, so this also
        // proves that narrowing did not filter out the very preset that was chosen. A menu entry
        // carries only a text, so the names are what can be compared.
        const auto row = std::find_if(results.begin(), results.end(),
                                      [&](const PresetRow& inRow) { return inRow.mFilePath == loaded; });
        ASSERT_NE(row, results.end()) << loaded;
        EXPECT_EQ(row->mId.mName, preset.mText);
        // The controller is shared by all cases, so the browse mode goes back to 0 before the next
        // one.
        mController->SetBrowseMode(0, true);
    }
}

TEST_F(BrowserToolbarPresetTest, AStepWhileTheSavePopupShowsDoesNothing)
{
    BrowserToolbarPreset& toolbar = Make();
    const std::string before = toolbar.GetPresetButton()->GetText();
    mSavePopup.setVisible(true);
    toolbar.LoadNextPreset();
    toolbar.LoadPreviousPreset();
    // Four times the load delay, so a step that had merely been postponed would have loaded by
    // now.
    mClock.Step(200);
    EXPECT_TRUE(mManager.mRequests.empty());
    EXPECT_FALSE(toolbar.IsLoadPending());
    EXPECT_EQ(toolbar.GetPresetButton()->GetText(), before);
    // The steps did not even move the model's current preset; it is more than the load being held
    // back.
    EXPECT_EQ(mController->GetModel().GetCurrentPath(), "");
}

TEST_F(BrowserToolbarPresetTest, NewPresetToLoadTakesSlotsZeroToTwoOnly)
{
    const std::string path = ResultPaths().at(0);
    struct Case
    {
        uint32_t mToolbarSlot;
        int mSlot;
        std::string mPath;
        std::vector<uint32_t> mLoaded;
    };
    // Slots 0 to 2 load and both neighbours, -1 and 3, are refused. Only slot 0 is redirected to
    // the toolbar's own: the toolbar of slot 2 turns 0 into 2 but leaves 1 as 1.
    const std::vector<Case> cases = {
        {0, 0, path, {0}}, {0, 1, path, {1}}, {0, 2, path, {2}}, {0, 3, path, {}}, {0, -1, path, {}},
        // The toolbar of part 2 forwards a slot-0 load into its own slot; an empty path does nothing.
        {2, 0, path, {2}}, {2, 0, "", {}}, {2, 1, path, {1}}, {2, 3, path, {}},
    };
    for (const Case& c : cases)
    {
        mManager.mRequests.clear();
        BrowserToolbarPreset& toolbar = Make(c.mToolbarSlot);
        // The clock is not stepped before the check, so these loads are expected at once, without
        // the delay that stepping through the list has.
        toolbar.NewPresetToLoad(c.mPath, c.mSlot);
        EXPECT_EQ(LoadedSlots(), c.mLoaded) << "toolbar " << c.mToolbarSlot << " slot " << c.mSlot;
    }
}

TEST_F(BrowserToolbarPresetTest, CtrlLTogglesTheFavouriteInTheFileAndAFactorySaveAsksForANewName)
{
    BrowserToolbarPreset& toolbar = Make();
    const ::Talvesk::Test::GeneratedPreset* user = nullptr;
    const ::Talvesk::Test::GeneratedPreset* factory = nullptr;
    // Both pointers are filled in one pass, and the last match of each kind wins. Presets that are
    // already favourites are skipped, because the shortcut has to switch the flag on.
    for (const auto& preset : mLibrary.mPresets)
        if (preset.mId.mInstrumentId == 68 && !preset.mInPlaylistTree && !preset.mId.mIsFavorite)
            (preset.mId.mIsFactory ? factory : user) = &preset;
    ASSERT_NE(user, nullptr);
    ASSERT_NE(factory, nullptr);
    PresetData current;
    // The user preset is read from its real file, since the shortcut is expected to write the flag
    // back there.
    ASSERT_TRUE(PresetData::ReadPresetFile(user->mPath, current, kReadCheckAgainstFileSystem | kReadMigrate));
    mManager.MakeCurrent(current, user->mPath);
    toolbar.UpdateFavoriteButton();
    ASSERT_FALSE(toolbar.GetFavoriteButton()->GetToggleState());

    // Ctrl+Alt+L is not the shortcut; Ctrl+L is.
    toolbar.keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 'l'));
    EXPECT_FALSE(toolbar.GetFavoriteButton()->GetToggleState());
    EXPECT_TRUE(toolbar.keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier, 'l')));
    EXPECT_TRUE(toolbar.GetFavoriteButton()->GetToggleState());
    PresetData written;
    // Reads the file again, so the flag is proven to be on disk and not just in the button or in
    // the current preset.
    ASSERT_TRUE(PresetData::ReadPresetFile(user->mPath, written, 0));
    EXPECT_TRUE(written.mId.mIsFavorite);
    // Unliked elsewhere (a controller, the console): the button shows it.
    mController->SetCurrentPresetFavorite(false);
    // Nothing calls UpdateFavoriteButton here: the change made through the controller has to reach
    // the button by itself.
    EXPECT_FALSE(toolbar.GetFavoriteButton()->GetToggleState());

    // A plain save of a factory preset outside sound-design mode becomes a save-as.
    PresetData factoryRecord;
    factoryRecord.mId = factory->mId;
    mManager.MakeCurrent(factoryRecord, factory->mPath);
    int saves = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(toolbar.GetSignal("SaveDone", entry));
    boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++saves; });
    toolbar.Save(BrowserToolbarPreset::SaveRequest{false, 0});
    EXPECT_EQ(mSavePopup.GetListener(), &toolbar);
    EXPECT_EQ(mSavePopup.GetRememberedPreset().mName, factory->mId.mName);
    // The save popup is still waiting for a name, so nothing has been saved and the signal must
    // not have been emitted.
    EXPECT_EQ(saves, 0);
}

TEST_F(BrowserToolbarPresetTest, LoadStatesShowTheirPopups)
{
    BrowserToolbarPreset& toolbar = Make();
    int started = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(toolbar.GetSignal("StartLoadPreset", entry));
    boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++started; });
    // Switched on by hand, so that the start of a load can be seen to release it.
    toolbar.GetNextButton()->SetToggleState(true);
    toolbar.OnLoadStateChanged(0);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(toolbar.GetNextButton()->GetToggleState());
    EXPECT_FALSE(mPopup.mShown);

    toolbar.OnLoadStateChanged(1);
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, 4);
    EXPECT_EQ(mPopup.mMessage, "The preset can't be found.");

    // The version text belongs to code 4 only; code 3 (unreadable) keeps the popup's own texts.
    toolbar.OnLoadStateChanged(4);
    EXPECT_EQ(mPopup.mMessage, "This preset can't be opened in this version of Kelvane V.\n"
                               "Please update to the latest version.");
    toolbar.OnLoadStateChanged(3);
    // The popup was not hidden after code 4, so the empty message also shows that the version text
    // does not linger into the next failure.
    EXPECT_EQ(mPopup.mMessage, "");
    EXPECT_EQ(mPopup.mType, 4);
}

TEST_F(BrowserToolbarPresetTest, ALongNameIsCutToFitTheButton)
{
    BrowserToolbarPreset& toolbar = Make();
    PresetDataId record("Short", "Mine");
    EXPECT_EQ(toolbar.FormatPresetNameForButton(record), "Short");
    mManager.SetModified(true);
    EXPECT_EQ(toolbar.FormatPresetNameForButton(record), "*Short");
    // The preset still counts as modified here, yet an empty name stays empty and gets no lone
    // star.
    EXPECT_EQ(toolbar.FormatPresetNameForButton(PresetDataId("", "Mine")), "");

    record.mName = "An Extremely Long Preset Name That Cannot Fit";
    const std::string cut = toolbar.FormatPresetNameForButton(record);
    // The ending "*..." takes four characters, so five is the least that still shows some of the
    // name. In a cut name the star of a modified preset stands before the dots, not at the front
    // as in "*Short".
    ASSERT_GE(cut.size(), 5u);
    EXPECT_EQ(cut.substr(cut.size() - 4), "*...");
    const std::string start = cut.substr(0, cut.size() - 4);
    EXPECT_EQ(record.mName.compare(0, start.size(), start), 0);
    // The widths are measured with the button's own font and rounded up to whole pixels, for the
    // comparison with the 160 pixels Make gives the button.
    const juce::Font font = toolbar.GetPresetButton()->GetTextDrawable().GetFont();
    const auto width = [&](const std::string& inText)
    { return static_cast<int>(std::ceil(font.getStringWidthFloat(inText))); };
    // The longest start that fits: one more character does not.
    EXPECT_LE(width(cut), 160);
    EXPECT_GT(width(record.mName.substr(0, start.size() + 1) + "*..."), 160);
}

TEST_F(BrowserToolbarPresetTest, PictureOfALongNameCutWithTheFavouriteOn)
{
    BrowserToolbarPreset& toolbar = Make();
    // The colours are picked for the brightness test below: both backgrounds are far under its 0.6
    // limit and the white text is above it, so light pixels in the name's area come from the text.
    toolbar.GetBackground().SetColour(juce::Colour(0xFF182028u));
    Button& name = *toolbar.GetPresetButton();
    name.GetBackground().SetColour(juce::Colour(0xFF182028u));
    name.GetTextDrawable().SetTextColour(juce::Colours::white);
    Button& favourite = *toolbar.GetFavoriteButton();
    favourite.GetBackground().SetColour(juce::Colour(0xFF404040u));
    favourite.SetToggleColour(juce::Colour(0xFFE0A000u));

    PresetData current;
    current.mId = PresetDataId("A Very Long Preset Name For The Toolbar", "Mine");
    current.mId.mIsFavorite = true;
    mManager.MakeCurrent(current, "");
    mManager.SetModified(true);
    toolbar.OnCurrentPresetChanged();
    toolbar.UpdateFavoriteButton();
    const std::string shown = name.GetText();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown.substr(shown.size() - 4), "*...");
    EXPECT_TRUE(favourite.GetToggleState());

    const juce::Image image = toolbar.createComponentSnapshot(toolbar.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "toolbar-name-cut.png"));
    // Light text pixels in the name's button, none right of it; the favourite shows its on colour.
    const auto lightColumns = [&](int inFrom, int inTo)
    {
        // Counts columns, not pixels: the break leaves a column at its first light pixel, so tall
        // letters weigh no more than short ones.
        int count = 0;
        for (int x = inFrom; x < inTo; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt(x, y).getBrightness() > 0.6f)
                {
                    ++count;
                    break;
                }
        return count;
    };
    // The text has to reach into both halves of the button. The right half needs fewer columns
    // because the cut name may end before the edge.
    EXPECT_GT(lightColumns(0, 80), 20);
    EXPECT_GT(lightColumns(80, 160), 10);
    const juce::Rectangle<int> star = favourite.getBounds();
    // The range from 160 to 280 covers the settings, next and previous buttons, where overflowing
    // text would show. It stops at the favourite button, whose on colour is itself brighter than
    // the limit.
    EXPECT_EQ(lightColumns(160, star.getX()), 0);
    EXPECT_EQ(image.getPixelAt(star.getCentreX(), star.getCentreY()).getARGB(), 0xFFE0A000u);
}

TEST_F(BrowserToolbarPresetTest, BackgroundsPickTheSameNumberedFolderForTheSameName)
{
    BrowserToolbarPreset& toolbar = Make();
    const fs::path images = mFolder.Path() / "img";
    for (const char* sub : {"1", "2", "3"})
        fs::create_directories(images / "M" / "preset_bg" / "Bass" / sub);
    // A type folder without numbered subfolders: it is known to the scan, but with a count of 0.
    fs::create_directories(images / "M" / "preset_bg" / "Empty");
    toolbar.ScanBackgrounds(images.string(), "M");
    EXPECT_EQ(toolbar.GetBackgroundCounts().at("Bass"), 3);
    EXPECT_EQ(toolbar.GetBackgroundCounts().at("Empty"), 0);

    // FNV-1a 64 of the name's bytes.
    EXPECT_EQ(BrowserToolbarPreset::HashName(""), 0xcbf29ce484222325ull);
    // One round of the hash: the starting value above is xored with the byte 0x61 and then
    // multiplied by the 64-bit FNV prime, with the overflow dropped. These fixed results matter
    // because another hash would give the same preset another picture.
    EXPECT_EQ(BrowserToolbarPreset::HashName("a"), 0xaf63dc4c8601ec8cull);
    // A byte above 127 is taken unsigned.
    EXPECT_EQ(BrowserToolbarPreset::HashName("\xe9"), 0xaf64644c8602d3a4ull);

    PresetDataId bass("a", "Mine");
    bass.mType = "Bass";
    // The size was scanned as "M", but the returned path keeps the placeholder __SIZE__ in its
    // place.
    const std::string base = images.string() + "/__SIZE__/preset_bg/";
    // 0xaf63dc4c8601ec8c mod 3 is 1: folder 2.
    EXPECT_EQ(toolbar.GetBackgroundPath(bass), base + "Bass/2/PRESET-INFO.png");
    EXPECT_EQ(toolbar.GetBackgroundPath(bass), toolbar.GetBackgroundPath(bass));
    PresetDataId empty("a", "Mine");
    empty.mType = "Empty";
    // A count of 0 must lead to the default picture before any modulo is taken. A type the scan
    // never met, as with "Lead" below, ends there too.
    EXPECT_EQ(toolbar.GetBackgroundPath(empty), base + "Default/PRESET-INFO.png");
    PresetDataId none("a", "Mine");
    none.mType = "Lead";
    EXPECT_EQ(toolbar.GetBackgroundPath(none), base + "Default/PRESET-INFO.png");
    EXPECT_EQ(toolbar.GetBackgroundPath(none).find('\\'), std::string::npos);
}

TEST_F(BrowserToolbarPresetTest, SettingsMenuFollowsItsFlags)
{
    BrowserToolbarPreset& toolbar = Make();
    ToolbarMenu menu = toolbar.BuildSettingsMenu();
    // Some of these, such as the zoom entries, sit in sub-menus, so the search goes deeper than
    // the top level. The trailing space of the last text is part of the entry.
    for (const char* text : {"Save Preset", "Save Preset As...", "Save as Opening Preset", "Zoom Out",
                             "Zoom In", "Tutorials", "User Manual", "FAQ", "About", "Sound Designer Mode "})
        EXPECT_NE(menu.FindByText(text), nullptr) << text;
    EXPECT_EQ(menu.FindByText("Audio Midi Settings"), nullptr);
    // No two separators follow each other, and none opens the menu.
    const auto& items = menu.GetModel().mItems;
    // The call to front() below needs at least one item.
    ASSERT_FALSE(items.empty());
    EXPECT_NE(items.front().mKind, MenuItem::Kind::kSeparator);
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_FALSE(items[i].mKind == MenuItem::Kind::kSeparator &&
                     items[i - 1].mKind == MenuItem::Kind::kSeparator);

    BrowserToolbarPresetAttributes attributes;
    attributes.mEnableSave = false;
    toolbar.ApplyAttributes(attributes);
    menu = toolbar.BuildSettingsMenu();
    EXPECT_EQ(menu.FindByText("Save Preset"), nullptr);
    EXPECT_EQ(menu.FindByText("Save as Opening Preset"), nullptr);

    // A standalone toolbar names the zoom keys and has no opening preset.
    BrowserToolbarPreset standalone("Toolbar", mManager, true, 0, 0, mClock);
    menu = standalone.BuildSettingsMenu();
    EXPECT_NE(menu.FindByText("Zoom Out (Ctrl -)"), nullptr);
    EXPECT_NE(menu.FindByText("Zoom In (Ctrl +)"), nullptr);
    EXPECT_EQ(menu.FindByText("Save as Opening Preset"), nullptr);
}

TEST_F(BrowserToolbarPresetTest, MenuChoicesRunAndADeadToolbarDropsThem)
{
    BrowserToolbarPreset& toolbar = Make();
    int zoomIns = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(toolbar.GetSignal("ZoomIn", entry));
    boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++zoomIns; });

    toolbar.OpenSettingsMenu();
    Button& settings = dynamic_cast<Button&>(*toolbar.GetChild("Toolbar_Settings_Button", true));
    // The settings button is toggled on while its menu is open and goes off once a choice has been
    // made.
    EXPECT_TRUE(settings.GetToggleState());
    const MenuItem* zoomIn = nullptr;
    for (const MenuItem& item : mMenu.Last().mItems)
        for (const MenuItem& sub : item.mSubItems)
            if (sub.mText == "Zoom In")
                zoomIn = &sub;
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_TRUE(mMenu.Choose(zoomIn->mId));
    EXPECT_EQ(zoomIns, 1);
    EXPECT_FALSE(settings.GetToggleState());

    // The toolbar goes while its menu is open: the later choice reaches nothing.
    toolbar.OpenSettingsMenu();
    const int32_t id = zoomIn->mId;
    mToolbar.reset();
    // Choose still succeeds, as the menu has the item. What must not happen is the action behind
    // it, which belonged to the toolbar that is gone.
    EXPECT_TRUE(mMenu.Choose(id));
    EXPECT_EQ(zoomIns, 1);
}

TEST_F(BrowserToolbarPresetTest, ContextMenuDeletesByThePresetItWasOpenedFor)
{
    BrowserToolbarPreset& toolbar = Make();
    int deletes = 0;
    int playlistDeletes = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(toolbar.GetSignal("DeletePreset", entry));
    boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++deletes; });
    ASSERT_TRUE(toolbar.GetSignal("DeletePlaylistPreset", entry));
    boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++playlistDeletes; });

    PresetData factory;
    factory.mId = PresetDataId("F", "Bank");
    factory.mId.mIsFactory = true;
    mManager.MakeCurrent(factory, "");
    ToolbarMenu menu = toolbar.BuildPresetContextMenu();
    ASSERT_NE(menu.FindByText("Save Preset"), nullptr);
    // A factory preset reached directly can't be overwritten, so the entry is shown but disabled,
    // while deleting is not offered at all.
    EXPECT_FALSE(menu.FindByText("Save Preset")->mEnabled);
    EXPECT_EQ(menu.FindByText("Delete Preset"), nullptr);

    // The same preset through a playlist: deletable, as a playlist's preset, even after the
    // current preset changed while the menu was open.
    factory.mId.mPlaylistPreset = 1;
    mManager.MakeCurrent(factory, "");
    menu = toolbar.BuildPresetContextMenu();
    EXPECT_TRUE(menu.FindByText("Save Preset")->mEnabled);
    PresetData user;
    user.mId = PresetDataId("U", "Mine");
    // Another preset becomes current while the menu built for the playlist's preset is still held.
    // The choice below must act on the preset the menu was built for, so the playlist signal is
    // the one to fire.
    mManager.MakeCurrent(user, "");
    ASSERT_TRUE(menu.Choose("Delete Preset"));
    EXPECT_EQ(playlistDeletes, 1);
    EXPECT_EQ(deletes, 0);
    // A playlist's preset gets neither tags nor playlists.
    EXPECT_EQ(menu.FindByText("Add To Playlist"), nullptr);

    // A user preset: every tag of the model, and the playlists with "+ New Playlist".
    menu = toolbar.BuildPresetContextMenu();
    EXPECT_NE(menu.FindByText("Delete Preset"), nullptr);
    for (const TagListEntry& tag : mController->GetModel().GetTags(false))
        EXPECT_NE(menu.FindByText(tag.mDisplayName), nullptr) << tag.mDisplayName;
    int newPlaylists = 0;
    ASSERT_TRUE(toolbar.GetSignal("CreateNewPlaylist", entry));
    boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++newPlaylists; });
    ASSERT_NE(menu.FindByText("Add To Playlist"), nullptr);
    ASSERT_TRUE(menu.Choose("+ New Playlist"));
    EXPECT_EQ(newPlaylists, 1);
}

TEST_F(SimpleBrowserToolbarPresetTest, FilterMenuNarrowsByBankOrTypeAndTicksByMode)
{
    SimpleBrowserToolbarPreset& toolbar = Make();
    MenuModel menu = toolbar.BuildFilterMenu();
    ASSERT_GE(menu.mItems.size(), 4u);
    EXPECT_EQ(menu.mItems[0].mText, "ALL");
    EXPECT_TRUE(menu.mItems[0].mTicked);
    // These references point into the menu and are used only until it is built again; the later
    // checks index the new menu afresh.
    const MenuItem& banks = menu.mItems[2];
    const MenuItem& types = menu.mItems[3];
    ASSERT_EQ(banks.mText, "Banks");
    ASSERT_EQ(types.mText, "Types");
    ASSERT_FALSE(banks.mSubItems.empty());
    ASSERT_FALSE(types.mSubItems.empty());
    // Id 1 is "ALL", the banks count on from 2 and the types follow without a gap. With five banks
    // they would take 2 to 6, and the first type would be 7.
    EXPECT_EQ(banks.mSubItems[0].mId, 2);
    EXPECT_EQ(types.mSubItems[0].mId, 2 + static_cast<int32_t>(banks.mSubItems.size()));
    // The toolbar was made without inline delete, so the menu has no delete entry; the next test
    // makes it with one.
    EXPECT_EQ(menu.FindItem(SimpleBrowserToolbarPreset::kDeleteId), nullptr);

    // A bank chosen through the menu is ticked next time, "ALL" is not.
    const std::string bank = banks.mSubItems[0].mText;
    toolbar.ApplyFilterChoice(banks.mSubItems[0].mId);
    EXPECT_EQ(mController->GetBanksColumn().GetSelectedItems(), std::vector<std::string>{bank});
    menu = toolbar.BuildFilterMenu();
    EXPECT_FALSE(menu.mItems[0].mTicked);
    EXPECT_TRUE(menu.mItems[2].mSubItems[0].mTicked);
    // A type afterwards clears the bank.
    const std::string type = menu.mItems[3].mSubItems[0].mText;
    toolbar.ApplyFilterChoice(menu.mItems[3].mSubItems[0].mId);
    EXPECT_TRUE(mController->GetBanksColumn().GetSelectedItems().empty());
    EXPECT_EQ(mController->GetTypesColumn().GetSelectedItems(), std::vector<std::string>{type});
    // The mode is 2 after a type was chosen and goes back to 0 with "ALL". The ticks follow this
    // mode, not just the selection in the columns, as the last checks show.
    EXPECT_EQ(toolbar.GetFilterMode(), 2);
    toolbar.ApplyFilterChoice(1);
    EXPECT_TRUE(mController->GetTypesColumn().GetSelectedItems().empty());
    EXPECT_EQ(toolbar.GetFilterMode(), 0);

    // A bank selected elsewhere while the mode is "ALL" is not ticked.
    mController->GetBanksColumn().SetSelectedItems({bank}, false);
    menu = toolbar.BuildFilterMenu();
    EXPECT_TRUE(menu.mItems[0].mTicked);
    EXPECT_FALSE(menu.mItems[2].mSubItems[0].mTicked);
}

TEST_F(SimpleBrowserToolbarPresetTest, DeleteCurrentRefusesFactoryPresetsAndShowsFailures)
{
    SimpleBrowserToolbarPreset& toolbar = Make(0, true);
    ASSERT_NE(toolbar.BuildFilterMenu().FindItem(SimpleBrowserToolbarPreset::kDeleteId), nullptr);

    const ::Talvesk::Test::GeneratedPreset* factory = nullptr;
    const ::Talvesk::Test::GeneratedPreset* user = nullptr;
    for (const auto& preset : mLibrary.mPresets)
    {
        if (preset.mId.mInstrumentId != 68 || preset.mInPlaylistTree)
            continue;
        (preset.mId.mIsFactory ? factory : user) = &preset;
    }
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(user, nullptr);

    PresetData current;
    current.mId = factory->mId;
    mManager.MakeCurrent(current, factory->mPath);
    // The delete entry runs through the same method as the filter choices and is told apart by its
    // id.
    toolbar.ApplyFilterChoice(SimpleBrowserToolbarPreset::kDeleteId);
    EXPECT_EQ(mPopup.mMessage, "You are not allowed to delete the selected preset");
    EXPECT_EQ(mPopup.mTitle, "Delete");
    mPopup.Press(0);
    EXPECT_TRUE(fs::exists(factory->mPath));

    current.mId = user->mId;
    mManager.MakeCurrent(current, user->mPath);
    toolbar.ApplyFilterChoice(SimpleBrowserToolbarPreset::kDeleteId);
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to delete preset " + user->mId.mName + "?");
    // Button 1 declines and the file has to stay; button 0, pressed after asking again, confirms.
    mPopup.Press(1);
    EXPECT_TRUE(fs::exists(user->mPath));
    toolbar.ApplyFilterChoice(SimpleBrowserToolbarPreset::kDeleteId);
    mPopup.Press(0);
    EXPECT_FALSE(fs::exists(user->mPath));
    EXPECT_FALSE(mPopup.mShown);

    // Deleting it again finds no entry: the popup says so instead of closing.
    toolbar.ApplyFilterChoice(SimpleBrowserToolbarPreset::kDeleteId);
    mPopup.Press(0);
    // The failure reuses the popup: pressing the confirming button leaves it open with type 4, the
    // same type the load errors show, and with a new text.
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, 4);
    EXPECT_NE(mPopup.mMessage.find("nothing was deleted"), std::string::npos);
}

TEST(BrowserToolbarPresetFactoryTest, AToolbarWithoutAMandatoryButtonFailsToBuild)
{
    // This test has no fixture, so it brings its own message manager, created before any widget.
    DatabaseTest::WithMessageManager messages;
    // The description below names the button and toolbar tags, so the widgets have to be
    // registered before it is built.
    RegisterWidgets();
    ::Talvesk::Test::RecordingPresetManager manager;
    UI::UIBuilderRig rig(0, &manager);
    std::string children;
    // Stops one short of the end, so every button but the last, "Toolbar_Preset_Favorite", is
    // described. Adding 1 to the index avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < kButtons.size(); ++i)
        children += "<button title='" + kButtons[i] + "' x='0' y='0' w='20' h='20'/>";
    const std::string toolbar = "<browser_toolbar_preset title='Toolbar' x='0' y='0' w='300' h='30' "
                                "preset-load-delay='25'>" + children + "</browser_toolbar_preset>";
    // The missing button has to fail the whole build, with an error text that names the reason,
    // rather than leave a toolbar that works in part.
    EXPECT_FALSE(rig.BuildText(UI::Description(UI::Components(toolbar))));
    EXPECT_NE(rig.ErrorMessage().find("Missing at least one mandatory button"), std::string::npos)
        << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::ToolbarTest
