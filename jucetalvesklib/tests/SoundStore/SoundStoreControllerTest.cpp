// The store controller's lists, search, cart, hidden-preset condition, timers and demo songs.
#include "jucetalvesklib/tests/SoundStore/StoreFixture.h"

#include "jucetalvesklib/src/SoundStore/StoreResultList.h"

#include <fstream>

#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
using Names = std::vector<std::string>;

// Prices reach the cart as display strings, so the summary has to read a number out of each one,
// add them up and put the currency text back on the side where it stood. A comma or a point is
// read as the decimal separator, the result is written with a point, and trailing zeros are
// dropped, so 0,10 and 0,20 give 0.3.
TEST(StoreCartSummary, TotalsWithCommaDecimalsAndCurrencyOnEitherSide)
{
    struct Case
    {
        std::vector<std::string> mPrices;
        int32_t mCount;
        std::string mText;
    };
    // The odd rows pin the edges. A space inside a number is skipped, so "1 234,5 kr" gives
    // 1234.5. The currency text comes from the first price, so "free" adds nothing to the sum but
    // still counts as an item and leads the text. Without a currency the separating space stays,
    // which is why "12" gives "12 " with a blank at the end.
    const std::vector<Case> cases = {
        {{}, 0, "----"},
        {{"10,50 €", "2,25 €"}, 2, "12.75 €"},
        {{"€ 10,50", "€2,25"}, 2, "€ 12.75"},
        {{"$ 9.99", "$1"}, 2, "$ 10.99"},
        {{"0,10 €", "0,20 €"}, 2, "0.3 €"},
        {{"1 234,5 kr"}, 1, "1234.5 kr"},
        {{"free", "5 €"}, 2, "free 5"},
        {{"12"}, 1, "12 "},
    };
    for (const Case& test : cases)
    {
        const CartSummary summary = ComputeCartSummary(test.mPrices);
        EXPECT_EQ(summary.mCount, test.mCount) << ::testing::PrintToString(test.mPrices);
        EXPECT_EQ(summary.mText, test.mText) << ::testing::PrintToString(test.mPrices);
    }
}

// Four products whose dates, prices and texts differ just enough for the order of the lists, the
// filters of the Promos and Free lists and the search ranking to be told apart. The tests below
// rely on these exact values, so a change here shifts their expected lists and totals.
class SoundStoreControllerTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        Open();
        StoreProduct wave = Product(1, "Wave Machine", 1);
        wave.issued_on = boost::gregorian::date(2021, 5, 1);
        StoreProduct pads = Product(2, "Pads", 2);
        // The word "wave" stands in the name of product 1, the description of product 2 and the
        // sound designer of product 3, so one search reaches all three fields and shows their
        // rank.
        pads.description = "Warm pads made with a wave folder";
        pads.issued_on = boost::gregorian::date(2023, 5, 1);
        pads.is_free = true;
        StoreProduct keys = Product(3, "Keys", 3);
        keys.sound_designer = "Wave Team";
        keys.issued_on = boost::gregorian::date(2022, 5, 1);
        // A price below the base price is what puts Keys on the Promos list. The euro sign in
        // front also matters for the cart total, which takes over its position.
        keys.price = "€ 4,50";
        keys.base_price = "€ 9,00";
        StoreProduct undated = Product(4, "O'Neil", 4);
        // A default-constructed Boost date is not_a_date_time, so this product has no release date
        // and tests where undated packs are sorted.
        undated.issued_on = boost::gregorian::date();
        mStore->SyncPurchasablePacks({wave, pads, keys, undated});
        mStore->SetStoreOpen(true);
    }
};

// What the controller pushes to one pack list's view.
struct RecordingPackListView : IStorePackListView
{
    void ShowPackItems(const std::vector<std::string>&, const std::vector<std::string>&) override {}
    void ShowPackSelection(const std::vector<std::string>&) override {}
    void SetPackState(const std::string& inPack, PackActionState inState) override
    {
        // The state is recorded as its number, so the expected text depends on the order of the
        // enumerators: Installed shows up as 3.
        mCalls.push_back("state " + inPack + " " + std::to_string(static_cast<int>(inState)));
    }
    void SetPackProgress(const std::string& inPack, double inValue) override
    {
        // std::to_string prints a double with six decimals, hence "0.000000" in the expected call.
        mCalls.push_back("progress " + inPack + " " + std::to_string(inValue));
    }
    void RefreshDownloadButtons(const std::string& inPack) override
    {
        mCalls.push_back("buttons " + inPack);
    }
    // The three kinds of call share one vector, so a test can check their order relative to each
    // other as well as their content.
    std::vector<std::string> mCalls;
};

// A pack's action state and its in-progress mark reach the Promos, Sound Banks and Free lists,
// never the cart's rows; marking a pack in progress resets its shown progress first.
TEST_F(SoundStoreControllerTest, PackStatesReachTheThreePackListsAndNotTheCart)
{
    RecordingPackListView banks;
    RecordingPackListView cart;
    mStore->GetSoundBanksList().AddView(&banks);
    mStore->GetCartList().AddView(&cart);
    mStore->SetPackActionState(3, PackActionState::Installed);
    mStore->SetPackInProgress(3, true);
    // The controller is given product id 3, but the views are addressed by the pack's name. The
    // progress reset has to come before the button refresh.
    EXPECT_EQ(banks.mCalls, (Names{"state Keys 3", "progress Keys 0.000000", "buttons Keys"}));
    EXPECT_TRUE(cart.mCalls.empty()) << ::testing::PrintToString(cart.mCalls);
    // The views are locals registered by pointer, while the store outlives this function, so both
    // have to be removed before they go out of scope.
    mStore->GetSoundBanksList().RemoveView(&banks);
    mStore->GetCartList().RemoveView(&cart);
}

TEST_F(SoundStoreControllerTest, ListsOrderByReleaseDateAndSearchRanks)
{
    // Newest first: 2023, 2022, 2021, and the product without a date at the end.
    EXPECT_EQ(mStore->GetSoundBanksList().GetItems(),
              (Names{"Pads", "Keys", "Wave Machine", "O'Neil"}));
    EXPECT_EQ(mStore->GetFreeList().GetItems(), (Names{"Pads"}));
    EXPECT_EQ(mStore->GetPromosList().GetItems(), (Names{"Keys"}));

    // Upper case here against "Wave" and "wave" in the data also shows that the search ignores
    // case.
    mStore->SetStoreSearchText("WAVE");
    // Name, then sound designer, then description.
    EXPECT_EQ(mStore->GetSoundBanksList().GetItems(), (Names{"Wave Machine", "Keys", "Pads"}));
    // The quote is part of the search text and must not end an SQL string, so o'n has to find
    // O'Neil.
    mStore->SetStoreSearchText("o'n");
    EXPECT_EQ(mStore->GetSoundBanksList().GetItems(), (Names{"O'Neil"}));
    // Taken as plain text this matches no product. If it were read as SQL, the condition would
    // hold for all rows and the list would be full.
    mStore->SetStoreSearchText("nothing' OR 1=1 --");
    EXPECT_TRUE(mStore->GetSoundBanksList().GetItems().empty());
    // The user's wildcards keep their meaning.
    mStore->SetStoreSearchText("p_ds");
    // The underscore stands for exactly one character, as in an SQL LIKE pattern, so p_ds matches
    // Pads.
    EXPECT_EQ(mStore->GetSoundBanksList().GetItems(), (Names{"Pads"}));
}

TEST_F(SoundStoreControllerTest, CartFlagsAndSummary)
{
    EXPECT_EQ(mStore->GetCartSummary().mText, "----");
    mStore->AddPackToCart(3);
    mStore->AddPackToCart(1);
    EXPECT_EQ(mStore->GetCartList().GetItems(), (Names{"Keys", "Wave Machine"}));
    EXPECT_EQ(mStore->GetCartSummary().mCount, 2);
    // Keys at 4,50 plus Wave Machine at 10 gives 14.5. Keys comes first in the cart, so its
    // leading euro sign decides the format.
    EXPECT_EQ(mStore->GetCartSummary().mText, "€ 14.5");
    EXPECT_EQ(mStore->GetCartProductIds().size(), 2u);
    EXPECT_TRUE(mStore->PackIsInCart(3));
    mStore->RemoveFromCart(3);
    // With Keys gone, Wave Machine is the first price and the currency moves behind the number.
    EXPECT_EQ(mStore->GetCartSummary().mText, "10 €");
    EXPECT_EQ(mStore->GetCartProductIds(), (std::vector<int32_t>{1}));
}

TEST_F(SoundStoreControllerTest, StagedPresetsAreListedOnlyWhileTheStoreIsOpen)
{
    Stage("Pads", true, {"Warm"});
    mStore->GetSoundBanksList().SetSelection({"Pads"});
    // Setting the selection on the list is followed by telling the controller about it, and this
    // second call is what fills the store results with the staged presets.
    mStore->PurchasablePackSelected(mStore->GetSoundBanksList());
    ASSERT_EQ(mStore->GetStoreResults().size(), 1u);
    EXPECT_EQ(mStore->GetStoreResults()[0].mName, "Warm");
    // While the store is open and has a staged pack, the condition for false must let some hidden
    // rows through, so it differs from the plain one. Passing true gives the plain condition
    // regardless.
    EXPECT_NE(mStore->GetHiddenPresetCondition(false).Text(), "(pi.hide_in_browser = 0)");
    EXPECT_EQ(mStore->GetHiddenPresetCondition(true).Text(), "(pi.hide_in_browser = 0)");

    // Closing just starts a timer. The store records its timers in mRunningTimers, so the test
    // fires the callback by hand instead of waiting.
    mStore->SetStoreOpen(false);
    EXPECT_TRUE(mStore->IsStoreOpen()) << "closing waits for timer 1";
    EXPECT_EQ(mStore->mRunningTimers.at(SoundStoreController::kCloseTimer), 20);
    mStore->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_FALSE(mStore->IsStoreOpen());
    // The callback has to stop its own timer, or the closing steps would run again at the next
    // tick.
    EXPECT_EQ(mStore->mRunningTimers.count(SoundStoreController::kCloseTimer), 0u);
    EXPECT_EQ(mStore->GetPackPageState(), CurrentPackState::None);
    EXPECT_EQ(mStore->GetHiddenPresetCondition(false).Text(), "(pi.hide_in_browser = 0)");
    // Reopened: the staged preset is back once the pack is selected again.
    mStore->SetStoreOpen(true);
    mStore->GetSoundBanksList().SetSelection({"Pads"});
    mStore->PurchasablePackSelected(mStore->GetSoundBanksList());
    EXPECT_EQ(mStore->GetStoreResults().size(), 1u);
}

// What the store view hears from its preset list.
struct SelectionRecorder : Widgets::ResultList::IListener
{
    void OnSelectionChanged(const std::vector<int32_t>& inRows) override { mHeard.push_back(inRows); }
    std::vector<std::vector<int32_t>> mHeard;
};

// The keyboard steps from the row selected in the view's list, the one the user clicked
// included, selects the new row there (the view hears it) and loads the list's selected row a
// second later; no wrap at either end.
TEST_F(SoundStoreControllerTest, SteppingGoesFromTheListsRowAndLoadsItAfterTimerFive)
{
    Stage("Pads", true, {"One", "Two", "Three"});
    // The controller and the list refer to each other's partners by pointer and the list is a
    // local, so the end of the test takes it out of the controller and removes the listener.
    StoreResultList list("Store PRL Body", Widgets::ResultListStyle{});
    list.setSize(400, 200);
    SelectionRecorder view;
    list.AddListener(&view);
    mStore->SetStoreResultList(&list);
    mStore->GetSoundBanksList().SetSelection({"Pads"});
    mStore->PurchasablePackSelected(mStore->GetSoundBanksList());
    ASSERT_EQ(list.GetRowCount(), 3);
    struct Case
    {
        const char* mWhat;
        std::vector<int32_t> mClicked; // the list's selection before the step
        bool mForward;
        std::vector<int32_t> mSelected; // after it
        bool mStepped;                  // the view told and the load timer started
    };
    const Case cases[] = {
        {"next without a selection takes the first row", {}, true, {0}, true},
        {"next from a clicked row", {1}, true, {2}, true},
        {"next on the last row stays", {2}, true, {2}, false},
        {"previous from a clicked row", {2}, false, {1}, true},
        {"previous on the first row stays", {0}, false, {0}, false},
        {"previous without a selection does nothing", {}, false, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        list.SetSelectedRows(c.mClicked, false);
        // Setting up the clicked row can itself be heard, and an earlier case can leave its timer
        // running, so both records are emptied just before the step.
        view.mHeard.clear();
        mStore->mRunningTimers.clear();
        // Stepping returns -1 in these cases even when the row changes, so success has to be read
        // from the selection, the listener and the timer.
        EXPECT_EQ(c.mForward ? mStore->SelectNextResult(false) : mStore->SelectPreviousResult(false), -1);
        EXPECT_EQ(list.GetSelection(), c.mSelected);
        EXPECT_EQ(view.mHeard, c.mStepped ? std::vector<std::vector<int32_t>>{c.mSelected}
                                          : std::vector<std::vector<int32_t>>{});
        EXPECT_EQ(mStore->mRunningTimers.count(SoundStoreController::kLoadSteppedTimer), c.mStepped ? 1u : 0u);
        if (c.mStepped)
        {
            EXPECT_EQ(mStore->mRunningTimers.at(SoundStoreController::kLoadSteppedTimer), 1000);
        }
    }
    // The timer loads the row selected in the list then, here one clicked after the step.
    mStore->SelectNextResult(false);
    list.SetSelectedRows({0}, false);
    // Loads are counted from here, so the check covers this one callback and not loads made
    // earlier.
    const size_t loads = mManager.mLoads.size();
    mStore->timerCallback(SoundStoreController::kLoadSteppedTimer);
    EXPECT_EQ(mStore->mRunningTimers.count(SoundStoreController::kLoadSteppedTimer), 0u);
    ASSERT_EQ(mManager.mLoads.size(), loads + 1);
    EXPECT_EQ(mManager.mLoads.back(), list.GetRow(0).mPath);
    // Without a selected row nothing loads; without the list stepping does nothing.
    list.SetSelectedRows({}, false);
    mStore->timerCallback(SoundStoreController::kLoadSteppedTimer);
    EXPECT_EQ(mManager.mLoads.size(), loads + 1);
    mStore->SetStoreResultList(nullptr);
    mStore->SelectNextResult(false);
    EXPECT_EQ(mStore->mRunningTimers.count(SoundStoreController::kLoadSteppedTimer), 0u);
    list.RemoveListener(&view);
}

TEST_F(SoundStoreControllerTest, RememberedTemporaryPresetIsReloadedAndDeleted)
{
    // SetUp opened the store, so it is closed completely first. The preset is remembered at the
    // moment of opening, and the edited state has to be in place before that.
    mStore->SetStoreOpen(false);
    mStore->timerCallback(SoundStoreController::kCloseTimer);
    const fs::path copy = mFolder.Path() / "edited.kvpreset";
    PresetData edited;
    edited.mId = PresetDataId("edited", "Mine");
    edited.mId.mInstrumentId = 68;
    ASSERT_TRUE(PresetData::WritePresetFile(copy.string(), edited));
    mManager.mTemporaryCopy = copy.string();
    mManager.SetModified(true);
    mStore->SetStoreOpen(true);
    EXPECT_EQ(mStore->GetRememberedPresetPath(), copy.string());
    mStore->SetStoreOpen(false);
    // Reloading the edited preset and deleting its temporary copy are checked after the timer
    // callback, because SetStoreOpen(false) alone does not finish the closing.
    mStore->timerCallback(SoundStoreController::kCloseTimer);
    ASSERT_FALSE(mManager.mLoads.empty());
    EXPECT_EQ(mManager.mLoads.back(), copy.string());
    EXPECT_FALSE(fs::exists(copy));
    // Closing the store also ends the "new" mark of the packs.
    EXPECT_EQ(Db().queryInt("SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
}

TEST_F(SoundStoreControllerTest, OnlyWebAddressesReachThePreviewPlayer)
{
    ::Talvesk::Test::LogCapture log("soundstore error\n");
    struct Case
    {
        const char* mUrl;
        const char* mPassed;
    };
    // The scheme is compared without regard to case, and it must match up to its end: httpx starts
    // with http and is still refused.
    const std::vector<Case> cases = {{"https://example.test/a.mp3", "https://example.test/a.mp3"},
                                     {"HTTP://example.test/b.mp3", "HTTP://example.test/b.mp3"},
                                     {"file:///etc/passwd", ""},
                                     {"/home/user/song.mp3", ""},
                                     {"httpx://example.test", ""}};
    for (const Case& test : cases)
    {
        // The demo songs of the previous case are deleted first, so the song found for the pack is
        // the one with this case's address.
        Db().execute("DELETE FROM Purchasable_Packs_DemoSongs");
        Db().execute("DELETE FROM Demo_Songs");
        StoreProduct product = Product(1, "Wave Machine", std::nullopt);
        product.demo_songs = {{"Song", "", "", test.mUrl}};
        mStore->SyncPurchasablePacks({product});
        mStore->RefreshStore(false);
        mStore->GetSoundBanksList().SetSelection({"Wave Machine"});
        mStore->PurchasablePackSelected(mStore->GetSoundBanksList());
        ASSERT_FALSE(mManager.mUrls.empty());
        EXPECT_EQ(mManager.mUrls.back(), test.mPassed) << test.mUrl;
        // Deselecting and reporting it lets the next case start without a current pack.
        mStore->GetSoundBanksList().ClearSelection();
        mStore->PurchasablePackSelected(mStore->GetSoundBanksList());
    }
    // Three of the five addresses are refused, the file address, the plain path and httpx, with
    // one log line for each.
    EXPECT_EQ(log.Matching("Demo song address refused").size(), 3u);
}

TEST_F(SoundStoreControllerTest, ShowOnlyFilterItemPrefersTheSoundBanksList)
{
    // Pads is free, so it stands on both the Sound Banks and the Free list, which makes the
    // preference visible.
    EXPECT_TRUE(mStore->ShowOnlyFilterItem("Pads"));
    EXPECT_EQ(mStore->GetSoundBanksList().GetSelection(), (Names{"Pads"}));
    EXPECT_TRUE(mStore->GetFreeList().GetSelection().empty());
    EXPECT_EQ(mStore->GetCurrentPack().name, "Pads");
    EXPECT_EQ(mStore->GetPackPageState(), CurrentPackState::Selected);
    EXPECT_FALSE(mStore->ShowOnlyFilterItem("Nope"));
}

TEST_F(SoundStoreControllerTest, CatalogueFromTheFileSource)
{
    const fs::path file = mFolder.Path() / "catalogue.json";
    std::ofstream(file) << R"([{"product_id": 9, "name": "From File", "icons_folder": "ff",
                               "hash": 5, "issued_on": "2025-01-01"}])";
    // The controller takes over ownership of the source through the unique_ptr.
    mStore->SetCatalogueSource(std::make_unique<FileStoreCatalogueSource>(file.string()));
    EXPECT_TRUE(mStore->SynchronizeCatalogue());
    // A successful synchronisation replaces the catalogue: the four products from SetUp are no
    // longer listed.
    EXPECT_EQ(mStore->GetSoundBanksList().GetItems(), (Names{"From File"}));
    mStore->SetCatalogueSource(
        std::make_unique<FileStoreCatalogueSource>((file.string() + ".missing")));
    // A source that cannot be read must leave the last good catalogue in place, so the list is the
    // same as before.
    EXPECT_FALSE(mStore->SynchronizeCatalogue());
    EXPECT_EQ(mStore->GetSoundBanksList().GetItems(), (Names{"From File"}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
