// The preset browser view built from a GUI description on the real browser controller over a
// generated preset database, with the preset manager, playlists and hardware recorded: a click
// loads through the manager and the row is selected once the load is reported; a sort change
// clears liked, random and featured; the first binding without preferences; a missing result
// list; a second view while one is bound, a rebuild, and views destroyed without being detached.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "constants/PresetBrowserVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowser.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListHeader.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::BrowserViewTest
{
namespace
{
namespace fs = std::filesystem;
using Rows = std::vector<int32_t>;

const std::string kStyle =
    "title-color='FF000001' header-color='FF000002' bar-color='FF000003' font='Inter' "
    "fontsize-title='14' fontsize='12' scrollbar-width='6' row-height='20' padding-x='0.05' "
    "bg-hover-color='FF000004' bg-active-color='FF000005' text-hover-color='FF000006' "
    "text-active-color='FF00C000' text-color-grey='FF000008' text-color='FFFFFFFF'";

const char* const kFavoritesKey = "Pref_presetbrowserresultlist_favorites";
const char* const kFeaturedKey = "Pref_presetbrowserresultlist_featured";
const char* const kColumnKey = "Pref_presetbrowserresultlist_column2_type";

struct Manager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
    void SetNumberPreference(const std::string& inKey, float inValue, int) override
    {
        mNumbers[inKey] = inValue;
        mWritten.push_back(inKey);
    }
    std::vector<std::string> mWritten;
};

class Controller : public PresetBrowserController
{
public:
    Controller(const std::string& inDatabasePath, IPresetManager& inManager)
        : PresetBrowserController(inDatabasePath, {"Kelvane V"}, inManager,
                                  ::Talvesk::Test::SystemSqliteApi())
    {
    }
    ~Controller() override { StopPopulationAndWait(); }

protected:
    void StartStatusTimer(int32_t) override {}
    void StopStatusTimer() override {}
};

// The filter columns are built by their own elements elsewhere; here recording column views
// stand in for them, added before the view binds.
class TestBrowser : public PresetBrowser
{
public:
    using PresetBrowser::PresetBrowser;
    void UpdateAfterChildrenLoading() override
    {
        if (sWithColumns)
            for (const std::string& name : ::Talvesk::Test::BrowserColumnViewNames())
                AddChild(new ::Talvesk::Test::FakeColumnView(name));
        PresetBrowser::UpdateAfterChildrenLoading();
    }
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest)
    {
        return std::make_unique<TestBrowser>(ioRequest.mTitle,
                                             *ioRequest.mBuilder.GetPresetManager());
    }
    static inline bool sWithColumns = true;
};

std::string BrowserText(bool inWithList = true, const std::string& inTitle = "Preset Browser")
{
    const std::string header =
        "<presetbrowserresultlistheader title='PRL Header' x='0' y='0' w='400' h='40' " + kStyle +
        "><button title='PRL Header Favorites Button' x='0' y='2' w='20' h='16'/>"
        "<button title='PRL Header Featured Button' x='0' y='2' w='20' h='16'/>"
        "<button title='PRL Header Sort Button 1' x='0' y='0' w='10' h='10'/>"
        "</presetbrowserresultlistheader>";
    const std::string list = inWithList ? "<presetbrowserresultlist title='PRL Body' x='0' y='40' "
                                          "w='400' h='200' " +
                                              kStyle + "/>"
                                        : "";
    return "<presetbrowser title='" + inTitle + "' x='0' y='0' w='400' h='300'>" + header + list +
           "<textbox title='searchbar' x='0' y='250' w='200' h='20'/>"
           "<button title='Liked Sounds Button' x='0' y='275' w='40' h='20'/>"
           "<button title='All Sounds Button' x='50' y='275' w='40' h='20'/>"
           "<button title='Types Filter Button' x='100' y='275' w='40' h='20'/>"
           "<button title='Packs Filter Button' x='150' y='275' w='40' h='20'/>"
           "<button title='Artists Filter Button' x='200' y='275' w='40' h='20'/>"
           "<label title='Browse Panel Title Current Tag' x='250' y='275' w='140' h='20'/>"
           "</presetbrowser>";
}

template <typename Sig> DeclarativeUI::SlotFunction<Sig> SlotOf(PresetBrowser& inView, const char* inName)
{
    DeclarativeUI::SignalSlotEntry entry;
    if (!inView.GetSlot(inName, entry))
        return {};
    return boost::any_cast<DeclarativeUI::SlotFunction<Sig>>(entry.mValue);
}
template <typename Sig> DeclarativeUI::Signal<Sig>* SignalOf(PresetBrowser& inView, const char* inName)
{
    DeclarativeUI::SignalSlotEntry entry;
    if (!inView.GetSignal(inName, entry))
        return nullptr;
    return boost::any_cast<DeclarativeUI::Signal<Sig>*>(entry.mValue);
}

class PresetBrowserViewTest : public ::testing::Test
{
protected:
    PresetBrowserViewTest()
    {
        RegisterWidgets();
        DeclarativeUI::RegisterWidgetCreator("presetbrowser", &TestBrowser::Create);
        TestBrowser::sWithColumns = true;
        ::Talvesk::Test::PresetLibraryOptions options;
        options.mCount = 40;
        options.mSeed = 11;
        const auto library = ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
        for (const auto& preset : library.mPresets)
            mGenerated.push_back(preset.mPath);
        mManager.SetPresetsRootFolder(Root().string());
        auto controller = std::make_unique<Controller>((Root() / "db.db3").string(), mManager);
        mController = controller.get();
        mController->Init(false);
        mManager.SetPresetBrowserController(std::move(controller));
    }
    ~PresetBrowserViewTest() override
    {
        mRigs.clear();
        DeclarativeUI::RegisterWidgetCreator("presetbrowser", &PresetBrowser::Create);
    }
    fs::path Root() const { return mFolder.Path() / "Presets"; }

    // Builds a description holding the browser; its view (null when not built).
    TestBrowser* Build(bool inWithList = true, const std::string& inTitle = "Preset Browser")
    {
        mRigs.push_back(std::make_unique<DeclarativeUI::UIBuilderRig>(0, &mManager));
        mBuilt = mRigs.back()->BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(BrowserText(inWithList, inTitle))));
        return dynamic_cast<TestBrowser*>(mRigs.back()->Find(inTitle));
    }
    Widgets::PresetBrowserResultList& List(PresetBrowser& inView)
    {
        return *inView.GetResultListComponent();
    }
    int32_t ResultCount() const
    {
        return static_cast<int32_t>(mController->GetModel().GetResults().size());
    }
    // The preset manager finished loading the last requested path.
    void CompleteLastLoad()
    {
        ASSERT_FALSE(mManager.mLoads.empty());
        PresetData data;
        ASSERT_TRUE(PresetData::ReadPresetFile(mManager.mLoads.back(), data,
                                               kReadCheckAgainstFileSystem | kReadMigrate));
        mManager.MakeCurrent(data, mManager.mLoads.back());
        mController->NotifyPresetLoaded(false);
    }

    ::Talvesk::Test::TempDir mFolder{"kv-browser-view"};
    Manager mManager;
    Controller* mController = nullptr;
    std::vector<std::string> mGenerated;
    std::vector<std::unique_ptr<DeclarativeUI::UIBuilderRig>> mRigs;
    bool mBuilt = false;
};

TEST_F(PresetBrowserViewTest, AClickLoadsThroughTheManagerAndTheRowIsSelectedAfterTheLoad)
{
    TestBrowser* view = Build();
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsBound());
    EXPECT_EQ(mController->GetBrowserComponent(), view);
    ASSERT_GT(ResultCount(), 5);
    EXPECT_EQ(List(*view).GetRowCount(), ResultCount()) << "the rows are the controller's results";
    EXPECT_TRUE(List(*view).GetSelectedRows().empty()) << "nothing loaded yet";

    const int32_t row = 3;
    const std::string expected = mController->GetModel().GetResults()[row].mFilePath;
    mManager.mEvents.clear();
    view->OnRowClicked(row, 1);
    ASSERT_EQ(mManager.mLoads.size(), 1u);
    EXPECT_EQ(MakeComparablePath(mManager.mLoads.back(), true), expected);
    ASSERT_EQ(mManager.mEvents.size(), 1u);
    EXPECT_EQ(mManager.mEvents[0].rfind("Preset/Clicked/", 0), 0u) << mManager.mEvents[0];

    CompleteLastLoad();
    EXPECT_EQ(List(*view).GetSelectedRows(), Rows{row});
    mController->RefreshPresetList(true, true);
    EXPECT_EQ(List(*view).GetSelectedRows(), Rows{row}) << "still selected after a refresh";

    // A double click loads nothing here; a secondary click loads; a row beyond the results
    // loads nothing.
    view->OnRowClicked(1, 0);
    EXPECT_EQ(mManager.mLoads.size(), 1u);
    view->OnRowClicked(1, 2);
    EXPECT_EQ(mManager.mLoads.size(), 2u);
    view->OnRowClicked(ResultCount(), 1);
    view->OnRowClicked(-1, 1);
    EXPECT_EQ(mManager.mLoads.size(), 2u);
}

// A like of the current preset made outside the list (the toolbar's heart, a controller, the
// console) shows in the list's row and on the toolbar's button at once.
TEST_F(PresetBrowserViewTest, ALikeMadeElsewhereShowsInTheRowAndOnTheToolbar)
{
    TestBrowser* view = Build();
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    ASSERT_NE(view, nullptr);
    ::Talvesk::Test::FakeToolbar toolbar;
    mController->SetToolbar(&toolbar);
    const int32_t row = 3;
    view->OnRowClicked(row, 1);
    CompleteLastLoad();
    const bool liked = List(*view).GetBrowserRows()[row].mLiked;
    for (const bool state : {!liked, liked})
    {
        mController->SetCurrentPresetFavorite(state);
        EXPECT_EQ(List(*view).GetBrowserRows()[row].mLiked, state);
        ASSERT_FALSE(toolbar.mFavoriteStates.empty());
        EXPECT_EQ(toolbar.mFavoriteStates.back(), state);
    }
}

TEST_F(PresetBrowserViewTest, ASortChangeClearsLikedRandomAndFeatured)
{
    TestBrowser* view = Build();
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    PresetSortState& sort = mController->GetModel().GetSortState();
    view->OnFavoritesToggled(true, true);
    mController->SetShuffle(1.f);
    view->OnFeaturedToggled(true, true);
    ASSERT_TRUE(sort.mFavoritesFirst);
    ASSERT_TRUE(sort.mFeaturedOrder);
    ASSERT_TRUE(mController->IsShuffleOn());
    EXPECT_EQ(mManager.mNumbers[kFavoritesKey], 1.f);
    EXPECT_EQ(mManager.mNumbers[kFeaturedKey], 1.f);

    // Column 1 (type, descending): the name key moves to second place.
    sort.mSortColumn = 1;
    view->OnSortOrderChanged(1, 0, false);
    EXPECT_FALSE(sort.mFavoritesFirst);
    EXPECT_FALSE(sort.mFeaturedOrder);
    EXPECT_FALSE(mController->IsShuffleOn());
    EXPECT_EQ(sort.mSortColumn, 2);
    EXPECT_TRUE(sort.mSortDescending);
    EXPECT_EQ(sort.mSecondSortColumn, 1);
    auto* header = view->GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->GetFeaturedButton()->GetToggleState());
    EXPECT_FALSE(header->GetFavoritesButton()->GetToggleState());
    EXPECT_EQ(mManager.mNumbers[kFeaturedKey], 0.f) << "the header's featured switch told the view";

    // Sort key table: column 2's options 0, 1, 2 are designer 3, bank 5, instrument 4; a
    // non-name key over a non-name key keeps the second key.
    const struct
    {
        int32_t mColumn, mOption, mKey;
    } cases[] = {{2, 0, 3}, {2, 1, 5}, {2, 2, 4}, {0, 0, 1}};
    for (const auto& item : cases)
    {
        view->OnSortOrderChanged(item.mColumn, item.mOption, true);
        EXPECT_EQ(sort.mSortColumn, item.mKey) << item.mColumn << "/" << item.mOption;
        EXPECT_FALSE(sort.mSortDescending);
    }
    EXPECT_EQ(sort.mSecondSortColumn, 4) << "name replaced instrument: instrument moved down";

    // Third column choice: stored, and a designer/bank/instrument key follows it.
    sort.mSortColumn = 3;
    view->OnColumnSelected(2, 1, true);
    EXPECT_EQ(sort.mSortColumn, 5);
    EXPECT_EQ(mManager.mNumbers[kColumnKey], 1.f);
    EXPECT_EQ(List(*view).GetThirdColumnOption(), 1);
    view->OnColumnSelected(1, 2, true);
    EXPECT_EQ(sort.mSortColumn, 5) << "only column 2 counts";
}

TEST_F(PresetBrowserViewTest, TheFirstBindingWithoutPreferencesShowsFeaturedAndTheFirstOption)
{
    ASSERT_TRUE(mManager.mNumbers.empty());
    TestBrowser* view = Build();
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    auto* header = view->GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->GetFeaturedButton()->GetToggleState());
    EXPECT_FALSE(header->GetFavoritesButton()->GetToggleState());
    EXPECT_TRUE(mController->GetModel().GetSortState().mFeaturedOrder);
    EXPECT_EQ(List(*view).GetThirdColumnOption(), 0);

    // Stored preferences are applied by the next binding.
    mRigs.clear();
    mManager.mNumbers[kFeaturedKey] = 0.f;
    mManager.mNumbers[kFavoritesKey] = 1.f;
    view = Build();
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    EXPECT_FALSE(view->GetHeader()->GetFeaturedButton()->GetToggleState());
    EXPECT_TRUE(view->GetHeader()->GetFavoritesButton()->GetToggleState());
    EXPECT_TRUE(mController->GetModel().GetSortState().mFavoritesFirst);
}

TEST_F(PresetBrowserViewTest, WithoutTheResultListTheBuildFailsAndTheControllerKeepsNoView)
{
    TestBrowser* view = Build(false);
    EXPECT_FALSE(mBuilt);
    EXPECT_NE(mRigs.back()->ErrorMessage().find("Failed to load mandatory component PRL Body"),
              std::string::npos)
        << mRigs.back()->ErrorMessage();
    EXPECT_EQ(mController->GetBrowserComponent(), nullptr);
    EXPECT_FALSE(view != nullptr && view->IsBound());

    // A missing required filter view: setBrowserComponent throws after it took the view; the
    // failed view leaves the controller unbound, so the next one binds.
    mRigs.clear();
    TestBrowser::sWithColumns = false;
    Build();
    EXPECT_FALSE(mBuilt);
    EXPECT_EQ(mController->GetBrowserComponent(), nullptr);
    TestBrowser::sWithColumns = true;
    view = Build();
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    EXPECT_EQ(mController->GetBrowserComponent(), view);
}

TEST_F(PresetBrowserViewTest, ASecondViewWhileOneIsBoundLeavesTheFirstBound)
{
    TestBrowser* first = Build();
    ASSERT_TRUE(mBuilt);
    TestBrowser* second = Build(true, "Second Browser");
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsBound());
    EXPECT_EQ(mController->GetBrowserComponent(), first);

    // The unbound view's destruction leaves the first bound with its columns.
    mRigs.pop_back();
    EXPECT_EQ(mController->GetBrowserComponent(), first);
    EXPECT_FALSE(mController->GetTypesColumn().GetViews().empty());
    mController->RefreshPresetList(true, true);
    EXPECT_EQ(List(*first).GetRowCount(), ResultCount());

    // The bound view destroyed without being detached: the controller forgets it and its
    // columns' views, and a click path through the controller reaches nothing deleted.
    mRigs.clear();
    EXPECT_EQ(mController->GetBrowserComponent(), nullptr);
    EXPECT_EQ(mController->GetBrowserView(), nullptr);
    EXPECT_TRUE(mController->GetTypesColumn().GetViews().empty());
    EXPECT_TRUE(mController->GetBanksColumn().GetViews().empty());
    mController->RefreshPresetList(true, true);
    mController->UpdateSmartFilledControllers(true);
}

TEST_F(PresetBrowserViewTest, ARebuildDetachesTheViewAndTheNewViewBinds)
{
    TestBrowser* first = Build();
    ASSERT_TRUE(mBuilt);
    first->OnRowClicked(2, 1);
    CompleteLastLoad();
    // What the editor does before it tears its tree down.
    first->Unbind();
    EXPECT_EQ(mController->GetBrowserComponent(), nullptr);
    TestBrowser* second = Build(true, "Rebuilt Browser");
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    EXPECT_TRUE(second->IsBound());
    EXPECT_EQ(mController->GetBrowserComponent(), second);
    EXPECT_EQ(List(*second).GetSelectedRows(), Rows{2}) << "the loaded preset's row again";
    // The old tree goes after the new one bound: the new binding stays.
    mRigs.erase(mRigs.begin());
    EXPECT_EQ(mController->GetBrowserComponent(), second);
    EXPECT_FALSE(mController->GetTypesColumn().GetViews().empty());
}

TEST_F(PresetBrowserViewTest, SlotsDriveModesPanelsAndTheSelectionGuard)
{
    TestBrowser* view = Build();
    ASSERT_TRUE(mBuilt);
    int32_t closes = 0, selections = 0, updates = 0;
    std::vector<int> resultButton;
    SignalOf<void()>(*view, "CloseFilterPanels")->connect([&] { ++closes; });
    SignalOf<void(int)>(*view, "ShowHideResultButton")
        ->connect([&](int inValue) { resultButton.push_back(inValue); });
    // A slot connected to the selection signal that would re-synchronise the list does
    // nothing meanwhile.
    const auto update = SlotOf<void()>(*view, "UpdateResultListToCurrentPreset");
    ASSERT_TRUE(update);
    SignalOf<void()>(*view, "ResultListSelectionChanged")
        ->connect(
            [&]
            {
                ++selections;
                update();
            });
    SignalOf<void(const std::string&, int)>(*view, "NewPresetToDisplay")
        ->connect([&](const std::string&, int) { ++updates; });

    // The list tells its listener, the view.
    List(*view).SetSelectedRows({1, 2}, false);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(updates, 1) << "the guarded slot emitted nothing";
    EXPECT_EQ(mController->GetModel().GetSelection(), (Rows{1, 2}));

    SlotOf<void()>(*view, "SetLikedMode")();
    EXPECT_EQ(mController->GetBrowseMode(), PresetBrowserController::kBrowseModeLiked);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(resultButton, std::vector<int>{0});
    SlotOf<void()>(*view, "SetHomeMode")();
    EXPECT_EQ(mController->GetBrowseMode(), 0);
    SlotOf<void(int)>(*view, "ToggleUserMode")(1);
    EXPECT_EQ(mController->GetBrowseMode(), PresetBrowserController::kBrowseModeUser);

    // Panels: opening one closes the others; the flag follows.
    SlotOf<void(int)>(*view, "SetTypesFilterVisible")(1);
    EXPECT_TRUE(view->IsFilterPanelOpen(PresetBrowser::kTypes));
    SlotOf<void(int)>(*view, "SetPacksFilterVisible")(1);
    EXPECT_FALSE(view->IsFilterPanelOpen(PresetBrowser::kTypes));
    EXPECT_TRUE(view->IsFilterPanelOpen(PresetBrowser::kPacks));
    SlotOf<void(int)>(*view, "SetPacksFilterVisible")(0);
    EXPECT_FALSE(view->IsFilterPanelOpen(PresetBrowser::kPacks));

    // The artists button joins the hidden set only in sound-design mode (not here).
    view->HandleTabSwitch(1);
    auto* artists = dynamic_cast<Button*>(view->GetChild("Artists Filter Button", true));
    auto* types = dynamic_cast<Button*>(view->GetChild("Types Filter Button", true));
    ASSERT_NE(artists, nullptr);
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->isVisible());
    EXPECT_TRUE(artists->isVisible());

    // A slot whose controller step throws logs and carries on.
    SlotOf<void(const std::string&, int)>(*view, "SetSelectedPreset")("", 100000);
    EXPECT_EQ(mManager.mLoads.size(), 0u);
    SlotOf<void(const std::string&, int)>(*view, "SetSelectedPreset")("", 0);
    EXPECT_EQ(mManager.mLoads.size(), 1u);
}

TEST_F(PresetBrowserViewTest, TagTitleBankChoiceAndTheSkippedSearchFocus)
{
    TestBrowser* view = Build();
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    auto* title = view->GetChild("Browse Panel Title Current Tag", true);
    ASSERT_NE(title, nullptr);
    const struct
    {
        const char* mTag;
        const char* mShown;
    } tags[] = {{"Liked", "Liked Presets"}, {"Warm", "Warm"}, {"Liked Pads", "Liked Pads"}};
    for (const auto& tag : tags)
    {
        SlotOf<void(const std::string&)>(*view, "SetCurrentTag")(tag.mTag);
        EXPECT_EQ(title->GetCurrentDrawable().GetText(), tag.mShown);
    }

    std::vector<std::string> names, images;
    std::vector<int> banksPanel;
    SignalOf<void(const std::string&)>(*view, "SetBankName")
        ->connect([&](const std::string& inName) { names.push_back(inName); });
    SignalOf<void(const std::string&)>(*view, "SetBankImage")
        ->connect([&](const std::string& inPath) { images.push_back(inPath); });
    SignalOf<void(int)>(*view, "ShowHideBanksPanel")
        ->connect([&](int inShown) { banksPanel.push_back(inShown); });
    // An empty bank clears the filters and hides the banks panel, naming nothing.
    mController->GetTypesColumn().SetSelectedItems({"Keys"}, false);
    SlotOf<void(const std::string&)>(*view, "SelectPackInBrowser")("");
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(images.empty());
    ASSERT_FALSE(banksPanel.empty());
    EXPECT_EQ(banksPanel.back(), 0);
    EXPECT_TRUE(mController->GetTypesColumn().GetSelectedItems().empty());
    // A bank of the library: selected alone in the bank column, named, its panel shown.
    const std::string bank = mController->GetModel().GetResults().front().mId.mPack;
    SlotOf<void(const std::string&)>(*view, "SelectPackInBrowser")(bank);
    EXPECT_EQ(names, std::vector<std::string>{bank});
    EXPECT_EQ(images.size(), 1u);
    EXPECT_EQ(banksPanel.back(), 1);
    EXPECT_EQ(mController->GetBanksColumn().GetSelectedItems(), std::vector<std::string>{bank});

    // Right after the controller opened the explore page from the home panel, the search
    // focus is skipped once (nothing closes), then works again.
    int closes = 0;
    SignalOf<void()>(*view, "CloseFilterPanels")->connect([&] { ++closes; });
    view->SetSkipNextSearchFocus(true);
    SlotOf<void(int)>(*view, "FocusSearchBar")(1);
    EXPECT_EQ(closes, 0);
    SlotOf<void(int)>(*view, "FocusSearchBar")(1);
    EXPECT_EQ(closes, 1);
}

// A picture of the built browser for review: the header over the list's rows, the loaded
// preset's row in the active background.
TEST_F(PresetBrowserViewTest, PictureOfTheBrowserWithTheLoadedRowSelected)
{
    TestBrowser* view = Build();
    ASSERT_TRUE(mBuilt) << mRigs.back()->ErrorMessage();
    view->OnRowClicked(1, 1);
    CompleteLastLoad();
    ASSERT_EQ(List(*view).GetSelectedRows(), Rows{1});
    juce::Image image(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics graphics(image);
        graphics.fillAll(juce::Colour(0xFF808080u));
        view->paintEntireComponent(graphics, false);
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(image, "preset-browser-view.png"));
    // The active background (bg-active-color FF000005) fills one row's strip of the list.
    const juce::Rectangle<int> list = List(*view).getBoundsInParent().getIntersection({0, 0, 400, 300});
    int activeLines = 0;
    for (int y = list.getY(); y < list.getBottom(); ++y)
        activeLines += image.getPixelAt(list.getRight() - 2, y) == juce::Colour(0xFF000005u) ? 1 : 0;
    EXPECT_GT(activeLines, 5);
    EXPECT_LT(activeLines, 60) << "more than one row in the active background";
}

TEST(PresetBrowserFactory, WithoutABrowserControllerTheViewIsNotBuilt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    ::Talvesk::Test::RecordingPresetManager manager;
    DeclarativeUI::UIBuilderRig rig(0, &manager);
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<presetbrowser title='Preset Browser' x='0' y='0' w='400' h='300'/>"))));
    EXPECT_EQ(rig.Find("Preset Browser"), nullptr);
    EXPECT_NE(rig.ErrorMessage().find("The preset Browser Controller hasn't been created yet"),
              std::string::npos)
        << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserViewTest
