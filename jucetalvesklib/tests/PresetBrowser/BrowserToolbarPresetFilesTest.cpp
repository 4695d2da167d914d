// The preset toolbar's file entries over the real browser controller and a generated preset
// database: import and export through the settings menu (a bank exported and imported back
// becomes the bank filter's selection), a choice after the toolbar went does nothing, the
// loader's failures reaching the toolbar's popup through the controller, and the tutorial
// editor and NKS viewer entries offered only in their modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorOpener.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorWindow.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib::ToolbarFilesTest
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;

struct Manager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
    void LoadPresetAsync(const PresetLoadRequest& inRequest) override { mRequests.push_back(inRequest); }
    using RecordingPresetManager::GetCurrentState;
    PresetData GetCurrentState(uint32_t) override { return mCurrentPreset; }
    bool IsSoundDesignModeAvailable() const override { return true; }
    void SetSoundDesignMode(int32_t inMode) override { mSoundDesign = inMode != 0; }
    void SetTextPreference(const std::string& inKey, const std::string& inValue, int) override
    {
        mTexts[inKey] = inValue;
    }
    void ExportNKSPerformanceFile() override { ++mNksExports; }
    std::vector<PresetLoadRequest> mRequests;
    int mNksExports = 0;
    std::map<std::string, std::string> mTexts;
};

// The builder of an editor's view, as the toolbar sees it: it records the debug windows asked of
// it.
class ViewBuilder : public UI::TestUIBuilder, public UI::IViewBuilder
{
public:
    using UI::TestUIBuilder::TestUIBuilder;
    std::string GetLastError() const override { return UI::TestUIBuilder::GetLastError(); }
    void SelectImagesForResolution() override {}
    void OpenDebugToolWindow(juce::Rectangle<int> inBounds) override { mDebugWindows.push_back(inBounds); }
    std::vector<juce::Rectangle<int>> mDebugWindows;
};

// The editor's view around the toolbar: it counts its rebuilds.
class EditorView : public UI::BaseView
{
public:
    EditorView() : UI::BaseView(nullptr, nullptr, true) {}
    bool Rebuild() override
    {
        ++mRebuilds;
        return true;
    }
    int mRebuilds = 0;
};

const std::vector<std::string> kButtons = {"Toolbar_Preset_Preset", "Toolbar_Settings_Button",
                                           "Toolbar_Preset_Next", "Toolbar_Preset_Previous",
                                           "Toolbar_Preset_Favorite"};

// The id of the item with that text at any depth of a shown menu; 0 when none.
int32_t FindId(const std::vector<MenuItem>& inItems, const std::string& inText)
{
    for (const MenuItem& item : inItems)
    {
        if (item.mText == inText)
            return item.mId;
        if (const int32_t id = FindId(item.mSubItems, inText))
            return id;
    }
    return 0;
}

// The browser view's part the import speaks to: its two bank signals and the filter columns.
class BrowserStandIn : public UI::SmartComponent
{
public:
    BrowserStandIn() : UI::SmartComponent("Preset Browser")
    {
        RegisterSignal("SetBankName", &mSetBankName);
        RegisterSignal("SetBankImage", &mSetBankImage);
        for (const std::string& name : ::Talvesk::Test::BrowserColumnViewNames())
            AddChild(new ::Talvesk::Test::FakeColumnView(name));
    }
    UI::Signal<void(const std::string&)> mSetBankName;
    UI::Signal<void(const std::string&)> mSetBankImage;
};

class BrowserToolbarPresetFilesTest : public ::testing::Test
{
protected:
    BrowserToolbarPresetFilesTest()
    {
        ::Talvesk::Test::PresetLibraryOptions options;
        options.mCount = 18;
        options.mSeed = 5;
        options.mMultiEvery = 0;
        options.mPlaylistPresets = 0;
        options.mJunkFiles = false;
        mLibrary = ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
        mManager.SetPresetsRootFolder(Root().string());
        auto controller =
            std::make_unique<DatabaseTest::TestBrowserController>((Root() / "db.db3").string(), mManager);
        mController = controller.get();
        mController->Init(false);
        mController->SetPresetFileExtensions("tpreset", "tbackup");
        mManager.SetPresetBrowserController(std::move(controller));
        mController->RefreshPresetList(true, true);
    }
    ~BrowserToolbarPresetFilesTest() override
    {
        mToolbar.reset();
        mManager.SetPresetBrowserController(nullptr);
    }
    fs::path Root() const { return mFolder.Path() / "Presets"; }

    // The toolbar's developer marker folder, made.
    fs::path MarkerFolder(BrowserToolbarPreset& ioToolbar)
    {
        const fs::path maker = mFolder.Path() / "Talvesk";
        fs::create_directories(maker);
        ioToolbar.SetDeveloperMarkerFolder(maker.string());
        return maker;
    }
    // A developer entry shows only while its marker is a regular file: none without it, none for
    // a folder in its place. Leaves the marker a file.
    static void ExpectEntryOnlyWithMarkerFile(BrowserToolbarPreset& ioToolbar,
                                              const fs::path& inMarker, const std::string& inEntry)
    {
        EXPECT_EQ(ioToolbar.BuildSettingsMenu().FindByText(inEntry), nullptr);
        fs::create_directories(inMarker);
        EXPECT_EQ(ioToolbar.BuildSettingsMenu().FindByText(inEntry), nullptr);
        fs::remove(inMarker);
        std::ofstream(inMarker) << "";
    }

    BrowserToolbarPreset& Make()
    {
        mToolbar = std::make_unique<BrowserToolbarPreset>("Toolbar", mManager, false, 0, 0, mClock);
        mToolbar->setBounds(0, 0, 400, 30);
        int x = 0;
        for (const std::string& name : kButtons)
        {
            auto* button = new Button(name, true);
            button->setBounds(x, 0, 40, 30);
            x += button->getWidth();
            mToolbar->addAndMakeVisible(button);
            mToolbar->AddChild(button);
        }
        BrowserToolbarPresetAttributes attributes;
        attributes.mExtension = "tpreset";
        attributes.mBackupExtension = "tbackup";
        mToolbar->ApplyAttributes(attributes);
        mToolbar->UpdateAfterChildrenLoading();
        mToolbar->SetMessagePopup(&mPopup);
        mToolbar->SetSavePopup(&mSavePopup);
        mToolbar->setVisible(true);
        return *mToolbar;
    }
    // The user banks of the generated library, sorted.
    std::vector<std::string> UserBanks() const
    {
        std::set<std::string> banks;
        for (const ::Talvesk::Test::GeneratedPreset& preset : mLibrary.mPresets)
            if (!preset.mId.mIsFactory && !preset.mInPlaylistTree)
                banks.insert(preset.mId.mPack);
        return {banks.begin(), banks.end()};
    }

    ::Talvesk::Test::TempDir mFolder{"kv-toolbar-files"};
    // Outlives the controller, which keeps its columns' views.
    BrowserStandIn mBrowser;
    Manager mManager;
    DatabaseTest::TestBrowserController* mController = nullptr;
    ::Talvesk::Test::GeneratedLibrary mLibrary;
    ::Talvesk::Test::ManualClock mClock;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    PresetSavePopup mSavePopup{"PresetSavePopup"};
    ::Talvesk::Test::ScriptedMenu mMenu;
    ::Talvesk::Test::ScriptedFileChooser mChooser;
    std::unique_ptr<BrowserToolbarPreset> mToolbar;
};

TEST_F(BrowserToolbarPresetFilesTest, ImportAndExportEntriesRunTheirOperations)
{
    BrowserToolbarPreset& toolbar = Make();
    const std::vector<std::string> banks = UserBanks();
    ASSERT_FALSE(banks.empty());

    ToolbarMenu menu = toolbar.BuildSettingsMenu();
    ASSERT_NE(menu.FindByText("Import..."), nullptr);
    const MenuItem* exports = menu.FindByText("Export");
    ASSERT_NE(exports, nullptr);
    ASSERT_EQ(exports->mSubItems.size(), 2u);
    EXPECT_EQ(exports->mSubItems[0].mText, "Export Preset...");
    const MenuItem& bankMenu = exports->mSubItems[1];
    EXPECT_EQ(bankMenu.mText, "Export Bank");
    EXPECT_TRUE(bankMenu.mEnabled);
    // Outside sound-design mode the user banks only, sorted.
    std::vector<std::string> listed;
    for (const MenuItem& item : bankMenu.mSubItems)
        listed.push_back(item.mText);
    EXPECT_EQ(listed, banks);

    // "Export Preset...": a save chooser on the preset extension.
    ASSERT_TRUE(menu.Choose("Export Preset..."));
    ASSERT_EQ(mChooser.Shown().size(), 1u);
    EXPECT_EQ(mChooser.Shown()[0].mTitle.rfind("Export Preset ", 0), 0u) << mChooser.Shown()[0].mTitle;
    EXPECT_NE(mChooser.Shown()[0].mFlags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_EQ(mChooser.Shown()[0].mPatterns, "*.tpreset;*.tbackup");
    ASSERT_TRUE(mChooser.Cancel());
    EXPECT_FALSE(mPopup.mShown);

    // "Export Bank" with the first user bank: the bundle is written.
    const fs::path bundle = mFolder.Path() / "bank.tpreset";
    menu = toolbar.BuildSettingsMenu();
    ASSERT_TRUE(menu.Choose(banks[0]));
    ASSERT_EQ(mChooser.Shown().size(), 2u);
    EXPECT_NE(mChooser.Shown()[1].mTitle.find(banks[0]), std::string::npos) << mChooser.Shown()[1].mTitle;
    ASSERT_TRUE(mChooser.Choose({juce::File(bundle.string())}));
    ASSERT_TRUE(fs::is_regular_file(bundle));

    // "Import..." with the controller's patterns; the bundle's bank becomes the filter's
    // selection, the browser view names it, and the success message's "Ok" emits
    // "ImportSuccessful".
    mController->setBrowserComponent(&mBrowser);
    std::vector<std::string> named;
    std::vector<std::string> pictured;
    mBrowser.mSetBankName.connect([&](const std::string& inBank) { named.push_back(inBank); });
    mBrowser.mSetBankImage.connect([&](const std::string& inPath) { pictured.push_back(inPath); });
    int successes = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(toolbar.GetSignal("ImportSuccessful", entry));
    boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++successes; });
    menu = toolbar.BuildSettingsMenu();
    ASSERT_TRUE(menu.Choose("Import..."));
    ASSERT_EQ(mChooser.Shown().size(), 3u);
    EXPECT_EQ(mChooser.Shown()[2].mTitle, "Import");
    EXPECT_NE(mChooser.Shown()[2].mPatterns.find("*.tpreset;*.tbackup"), std::string::npos)
        << mChooser.Shown()[2].mPatterns;
    ASSERT_TRUE(mChooser.Choose({juce::File(bundle.string())}));
    EXPECT_EQ(mPopup.mMessage, "Presets imported successfully.");
    // The bank is there already: the import gives its copy a name of its own, which is selected.
    const std::vector<std::string> selected = mController->GetBanksColumn().GetSelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].rfind(banks[0], 0), 0u) << selected[0];
    EXPECT_EQ(named, selected);
    EXPECT_EQ(pictured.size(), 1u);
    mPopup.Press(0);
    EXPECT_EQ(successes, 1);

    // A backup file goes to the toolbar's hook and fails without a message of the import's.
    const fs::path backup = mFolder.Path() / "old.TBACKUP";
    std::ofstream(backup) << "x";
    ASSERT_NE(toolbar.GetExportImport(), nullptr);
    EXPECT_FALSE(toolbar.GetExportImport()->Import(backup.string()));
}

TEST_F(BrowserToolbarPresetFilesTest, AChoiceAfterTheToolbarWentDoesNothing)
{
    BrowserToolbarPreset& toolbar = Make();
    toolbar.OpenSettingsMenu();
    const int32_t import = FindId(mMenu.Last().mItems, "Import...");
    ASSERT_NE(import, 0);
    mToolbar.reset();
    EXPECT_TRUE(mMenu.Choose(import));
    EXPECT_TRUE(mChooser.Shown().empty());
    EXPECT_FALSE(mPopup.mShown);
}

TEST_F(BrowserToolbarPresetFilesTest, TheLoadersFailuresReachTheToolbarsPopup)
{
    BrowserToolbarPreset& toolbar = Make();
    int started = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(toolbar.GetSignal("StartLoadPreset", entry));
    boost::any_cast<UI::Signal<void()>*>(entry.mValue)->connect([&] { ++started; });

    // A success is told by the manager's events: no popup, no late "StartLoadPreset".
    mController->NotifyLoadResult(0);
    EXPECT_FALSE(mPopup.mShown);
    EXPECT_EQ(started, 0);

    // 3: unreadable, the error popup without the version text; 4: the newer version's text.
    mController->NotifyLoadResult(3);
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, 4);
    EXPECT_EQ(mPopup.mMessage.find("version"), std::string::npos);
    mPopup.Hide();
    mController->NotifyLoadResult(4);
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, 4);
    EXPECT_EQ(mPopup.mMessage, "This preset can't be opened in this version of Kelvane V.\n"
                               "Please update to the latest version.");
    mPopup.Hide();
    mController->NotifyLoadResult(1);
    EXPECT_EQ(mPopup.mMessage, "The preset can't be found.");

    // The toolbar gone, a late result reaches nothing.
    mPopup.Hide();
    mToolbar.reset();
    mController->NotifyLoadResult(3);
    EXPECT_FALSE(mPopup.mShown);
}

TEST_F(BrowserToolbarPresetFilesTest, TheTutorialEditorEntryNeedsItsMarkerAndTheBuilder)
{
    const std::string entry = "Open Tuto Editor Window ";
    BrowserToolbarPreset& toolbar = Make();
    const fs::path maker = MarkerFolder(toolbar);
    UI::UIBuilderRig rig(0, &mManager);
    toolbar.SetBuilder(rig.mBuilder.get());

    ExpectEntryOnlyWithMarkerFile(toolbar, maker / "tutoeditormode.txt", entry);
    const ToolbarMenu menu = toolbar.BuildSettingsMenu();
    const MenuItem* item = menu.FindByText(entry);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->mEnabled);
    // The last section of the menu: nothing follows it here.
    EXPECT_EQ(menu.GetModel().mItems.back().mText, entry);
    // Chosen, it opens the window over the builder's GUI; a second choice opens no other.
    ASSERT_TRUE(toolbar.BuildSettingsMenu().Choose(entry));
    ASSERT_TRUE(toolbar.GetTutoEditorOpener().IsOpen());
    const auto* window = toolbar.GetTutoEditorOpener().GetWindow();
    EXPECT_TRUE(toolbar.BuildSettingsMenu().Choose(entry));
    EXPECT_EQ(toolbar.GetTutoEditorOpener().GetWindow(), window);

    // Without the builder there is no GUI to edit: no entry.
    toolbar.SetBuilder(nullptr);
    EXPECT_EQ(toolbar.BuildSettingsMenu().FindByText(entry), nullptr);
    // The toolbar takes its window with it, before the GUI the window listens to goes.
    mToolbar.reset();
}
// "Open Debug Window " is offered while the marker "debugmode.txt" is a regular file and the
// toolbar knows its builder; chosen, it asks the builder of the editor's view for the debug
// window (without the widget editor: no bounds of its own).
TEST_F(BrowserToolbarPresetFilesTest, TheDebugWindowEntryNeedsItsMarkerAndOpensTheBuildersWindow)
{
    const std::string entry = "Open Debug Window ";
    BrowserToolbarPreset& toolbar = Make();
    const fs::path maker = MarkerFolder(toolbar);
    UI::UIBuilderRig rig(0, &mManager);
    ViewBuilder builder(rig.mGenerator, rig.mMidi, &rig.mRoot, 0, &mManager);
    toolbar.SetBuilder(&builder);

    ExpectEntryOnlyWithMarkerFile(toolbar, maker / "debugmode.txt", entry);
    const ToolbarMenu menu = toolbar.BuildSettingsMenu();
    const MenuItem* item = menu.FindByText(entry);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->mEnabled);
    ASSERT_TRUE(toolbar.BuildSettingsMenu().Choose(entry));
    ASSERT_EQ(builder.mDebugWindows.size(), 1u);
    EXPECT_TRUE(builder.mDebugWindows.front().isEmpty());

    // The marker goes: so does the entry, at once.
    fs::remove(maker / "debugmode.txt");
    EXPECT_EQ(toolbar.BuildSettingsMenu().FindByText(entry), nullptr);
    std::ofstream(maker / "debugmode.txt") << "";
    toolbar.SetBuilder(nullptr);
    EXPECT_EQ(toolbar.BuildSettingsMenu().FindByText(entry), nullptr);
}

// "NKS2 Viewer " is offered while the marker "nks2mode.txt" is a regular file and the toolbar
// knows its builder; chosen, it asks the preset manager for the NKS pages.
TEST_F(BrowserToolbarPresetFilesTest, TheNksViewerEntryNeedsItsMarkerAndAsksForTheNksPages)
{
    const std::string entry = "NKS2 Viewer ";
    BrowserToolbarPreset& toolbar = Make();
    const fs::path maker = MarkerFolder(toolbar);
    UI::UIBuilderRig rig(0, &mManager);
    toolbar.SetBuilder(rig.mBuilder.get());

    ExpectEntryOnlyWithMarkerFile(toolbar, maker / "nks2mode.txt", entry);
    const ToolbarMenu menu = toolbar.BuildSettingsMenu();
    const MenuItem* item = menu.FindByText(entry);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->mEnabled);
    EXPECT_EQ(mManager.mNksExports, 0);
    ASSERT_TRUE(toolbar.BuildSettingsMenu().Choose(entry));
    EXPECT_EQ(mManager.mNksExports, 1);

    // The marker goes: so does the entry; without the builder there is none either.
    fs::remove(maker / "nks2mode.txt");
    EXPECT_EQ(toolbar.BuildSettingsMenu().FindByText(entry), nullptr);
    std::ofstream(maker / "nks2mode.txt") << "";
    toolbar.SetBuilder(nullptr);
    EXPECT_EQ(toolbar.BuildSettingsMenu().FindByText(entry), nullptr);
}

// The views read the theme and the sound-design mode when they are built: choosing another
// theme, or switching the mode, has the editor's view rebuild its GUI 200 ms later; the theme
// chosen is stored for that build. The current theme chosen again changes nothing.
TEST_F(BrowserToolbarPresetFilesTest, AnotherThemeOrTheSoundDesignSwitchRebuildsTheEditor)
{
    BrowserToolbarPreset& toolbar = Make();
    UI::UIBuilderRig rig(0, &mManager);
    UI::SShared& shared = rig.mBuilder->GetShared();
    shared.mSkins = {{"dark", "Dark", ""}, {"light", "Light", ""}};
    shared.mCurrentSkin = "dark";
    shared.AddStringConstant("__SKIN__", "dark", false);
    toolbar.SetBuilder(rig.mBuilder.get());

    struct Case
    {
        const char* mEntry;
        bool mRebuilt;
        const char* mSkin;
        bool mSoundDesign;
    };
    const std::vector<Case> cases = {
        {"Dark", false, "dark", false},
        {"Light", true, "light", false},
        {"Sound Designer Mode ", true, "light", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mEntry);
        EditorView view;
        view.addAndMakeVisible(toolbar);
        const ToolbarMenu menu = toolbar.BuildSettingsMenu();
        const MenuItem* theme = menu.FindByText("Theme");
        ASSERT_NE(theme, nullptr);
        ASSERT_EQ(theme->mSubItems.size(), 2u);
        EXPECT_EQ(theme->mSubItems[0].mTicked, shared.mCurrentSkin == "dark");
        ASSERT_TRUE(toolbar.BuildSettingsMenu().Choose(c.mEntry));
        EXPECT_EQ(view.IsRebuildPending(), c.mRebuilt);
        if (c.mRebuilt)
        {
            EXPECT_EQ(view.GetRebuildDelayMs(), 200);
        }
        EXPECT_EQ(shared.mCurrentSkin, c.mSkin);
        EXPECT_EQ(shared.mStringConstants["__SKIN__"], c.mSkin);
        EXPECT_EQ(mManager.mSoundDesign, c.mSoundDesign);
        view.removeChildComponent(&toolbar);
    }
    EXPECT_EQ(mManager.mTexts["__SKIN__"], "light");
}

} // namespace
} // namespace Talvesk::JuceTalveskLib::ToolbarFilesTest
