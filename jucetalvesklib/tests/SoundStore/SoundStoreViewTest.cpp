// The store's root view made by the factory from its element over a real catalogue: it binds the
// controller to its pack lists, preset list, pack page and cart once, carries the controller's
// announcements as its signals, runs the description's store slots, and fills the badges, the
// cart summary and the preset comment.
#include "jucetalvesklib/src/SoundStore/SoundStore.h"

#include "jucetalvesklib/src/PresetBrowser/ActiveFilter.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"
#include "jucetalvesklib/src/SoundStore/PurchasablePacksFilter.h"
#include "jucetalvesklib/src/SoundStore/StoreResultList.h"
#include "jucetalvesklib/tests/SoundStore/StoreViewFixture.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
using Names = std::vector<std::string>;

// Adjacent literals join into one string, so the space before each closing quote is what keeps
// neighbouring attributes apart. The body and header elements of the preset list both splice this
// in, which keeps their styling the same.
const std::string kListStyle =
    "title-color='FF000001' header-color='FF000002' bar-color='FF000003' font='Inter' "
    "fontsize-title='14' fontsize='12' scrollbar-width='6' row-height='20' padding-x='0' "
    "bg-hover-color='FF303030' bg-active-color='FF3A7BD5' text-hover-color='FFFFFFFF' "
    "text-active-color='FFFFFFFF' text-color-grey='FF909090'";

// Builds the root element the tests parse. The titles matter more than the geometry, since the
// tests look parts up by them. With inViewport false the zoomable component and its attached label
// are left out and the rest stays the same.
std::string StoreXml(bool inViewport)
{
    return "<soundstore title='Sound Store' x='0' y='0' w='900' h='600'>"
           "<pack-info-viewer title='Pack Info Viewer' x='0' y='300' w='480' h='240'/>"
           "<storeresultlist title='Store PRL Body' x='500' y='320' w='400' h='200' " +
           kListStyle +
           "/>"
           "<storeresultlistheader title='Store PRL Header' x='500' y='300' w='400' h='20' " +
           kListStyle +
           "/>"
           "<label title='Sound Store Comments Container' x='500' y='520' w='400' h='40'/>"
           "<label title='Sound Store Preset Comments' x='500' y='520' w='400' h='40'/>"
           "<purchasablepacksfilter title='Sound Banks List' x='0' y='0' w='900' h='140' "
           "item-h='60' elem-by-row='4'/>"
           "<purchasablepacksfilter title='Sound Banks Promos List' x='0' y='150' w='900' "
           "h='60' item-h='60' elem-by-row='4'/>"
           "<purchasablepacksfilter title='Free Banks List' x='0' y='220' w='900' h='60' "
           "item-h='60' elem-by-row='4'/>" +
           std::string(inViewport ? "<zoomablecomponent title='Sound Banks Viewport' x='0' "
                                    "y='0' w='10' h='10' attached_comp='Viewed'><label "
                                    "title='Viewed' x='0' y='0' w='10' "
                                    "h='10'/></zoomablecomponent>"
                                  : "") +
           "</soundstore>";
}

// Seeds a three-pack catalogue and creates the badges and cart popup that live outside the view.
// The view itself is not built in SetUp: a test calls View() when it is ready, so the shared
// components are registered by then.
class SoundStoreViewTest : public StoreViewFixture
{
protected:
    void SetUp() override
    {
        OpenHeld();
        // The last argument is the product's hash, which decides whether a later sync rewrites the
        // row. The price stays at the helper's default.
        StoreProduct wave = Product(1, "Wave Machine", 1);
        wave.issued_on = boost::gregorian::date(2024, 5, 1);
        StoreProduct keys = Product(2, "Keys", 2);
        // A price below the base price is what puts Keys in the promos list. Free Pads has both at
        // zero, so it is free but not a promo, and Wave Machine is neither.
        keys.price = "4,50 €";
        keys.base_price = "9,00 €";
        keys.issued_on = boost::gregorian::date(2023, 5, 1);
        StoreProduct free = Product(3, "Free Pads", 3);
        free.is_free = true;
        free.price = "0,00 €";
        free.base_price = "0,00 €";
        free.issued_on = boost::gregorian::date(2022, 5, 1);
        Store().SyncPurchasablePacks({wave, keys, free});
        // The order of these names fixes the indexes used by Badge() and BadgeText(): 0 and 1 are
        // the new-pack badges, 2 is the free-pack badge.
        for (const char* name :
             {"Left_Panel_SoundStore_New_Packs", "Toolbar_New_Packs", "Store_New_Free_Packs"})
        {
            auto badge = std::make_unique<UI::SmartComponent>(name);
            // The count has to be the badge's first child, because BadgeText() reads
            // GetChildAt(0).
            auto* count = new UI::SmartComponent(std::string(name) + "_Count");
            badge->addAndMakeVisible(count);
            badge->AddChild(count);
            // The shared map gets a plain pointer while mBadges keeps ownership. Moving the
            // unique_ptr on the next line does not move the component, so the registered address
            // stays valid.
            mBuilder->GetShared().mComponents[name] = badge.get();
            mBadges.push_back(std::move(badge));
        }
        // The cart popup and its parts, shared as the description shares them.
        mCartXml = std::make_unique<::Talvesk::Test::XmlSnippet>(
            "<purchasablepacksfilter title='Store Cart List' x='0' y='0' w='300' h='200' "
            "item-h='40' elem-by-row='1'/>");
        mCartPopup = std::make_unique<UI::SmartComponent>("Store Cart Popup");
        mCartPopup->setSize(300, 260);
        // Builds the cart's pack list under the popup, where the tests later find it by its title.
        Make(*mCartPopup, *mCartXml->Root());
        // Plain components are enough here: the cart summary only has to find them by name and set
        // their text.
        for (const char* name : {"Store Cart Nb Banks", "Store Cart Total"})
        {
            auto* part = new UI::SmartComponent(name);
            mCartPopup->addAndMakeVisible(part);
            mCartPopup->AddChild(part);
        }
        mBuilder->GetShared().mComponents["Store Cart Popup"] = mCartPopup.get();
    }
    // Members of this class are destroyed before those of the base, so without the explicit reset
    // the popup and badges would go while the view in the inherited mRoot was still alive.
    // Resetting mRoot first lets the view shut down while the shared components it works with
    // still exist.
    ~SoundStoreViewTest() override
    {
        mRoot.reset();
        mCartPopup.reset();
    }
    // The size passed here matches the w and h of the root element. The reference is good until
    // mRoot is reset, which destroys the view.
    SoundStore& View(bool inViewport = true)
    {
        SoundStore& view = Build<SoundStore>(StoreXml(inViewport), 900, 600);
        return view;
    }
    UI::SmartComponent& Badge(size_t inIndex) { return *mBadges[inIndex]; }
    std::string BadgeText(size_t inIndex) { return Badge(inIndex).GetChildAt(0)->GetText(); }
    // Casting to a reference throws std::bad_cast when the named part has another type, so a wrong
    // element stops the test at the lookup instead of yielding a null pointer.
    template <class T> T& Part(UI::SmartComponent& inView, const std::string& inName)
    {
        return dynamic_cast<T&>(inView.GetRequiredChild(inName, true));
    }

    std::vector<std::unique_ptr<UI::SmartComponent>> mBadges;
    // Declared before the popup and therefore destroyed after it, so the parsed element outlives
    // the list made from it.
    std::unique_ptr<::Talvesk::Test::XmlSnippet> mCartXml;
    std::unique_ptr<UI::SmartComponent> mCartPopup;
};

TEST_F(SoundStoreViewTest, FactoryNeedsTheStoreController)
{
    // Takes away the controller the fixture had installed, leaving the factory nothing to bind the
    // view to.
    mManager.SetPresetBrowserController(nullptr);
    try
    {
        Create("<soundstore/>");
        // FAIL() records the failure and returns from the test; it is reached only if Create() did
        // not throw.
        FAIL() << "created without a store controller";
    }
    catch (const CException& inError)
    {
        const std::string text = inError.what();
        EXPECT_NE(text.find("Can't use the SoundStore if there's no SoundStoreController !"),
                  std::string::npos)
            << text;
        // The message must also carry the source path, so that a log entry points to where the
        // check failed.
        EXPECT_NE(text.find("jucetalvesklib/src/SoundStore/SoundStore"), std::string::npos);
    }
}

// Bound once: the lists, the preset list, the pack page and the cart follow the controller.
TEST_F(SoundStoreViewTest, BindsTheControllerToItsPartsOnce)
{
    SoundStore& view = View();
    EXPECT_TRUE(Store().AreViewsBound());
    EXPECT_EQ(Store().GetStoreComponent(), &view);
    EXPECT_EQ(Store().GetPackInfoViewer(), &Part<PackInfoViewer>(view, "Pack Info Viewer"));
    EXPECT_EQ(Store().GetStoreResultList(), &Part<StoreResultList>(view, "Store PRL Body"));
    Store().SetStoreOpen(true);
    // One catalogue feeds three lists: the main list shows the three packs, newest issue date
    // first, the promos list the reduced one, and the free list the free one.
    EXPECT_EQ(Part<PurchasablePacksFilter>(view, "Sound Banks List").GetItems(),
              (Names{"Wave Machine", "Keys", "Free Pads"}));
    EXPECT_EQ(Part<PurchasablePacksFilter>(view, "Sound Banks Promos List").GetItems(),
              (Names{"Keys"}));
    EXPECT_EQ(Part<PurchasablePacksFilter>(view, "Free Banks List").GetItems(),
              (Names{"Free Pads"}));
    // The cart list hangs under the popup and not under the view, so Part() on the view would not
    // find it.
    auto& cart = dynamic_cast<PurchasablePacksFilter&>(
        mCartPopup->GetRequiredChild("Store Cart List", false));
    // The argument is a product id, not a row: 2 is Keys.
    Store().AddPackToCart(2);
    EXPECT_EQ(cart.GetItems(), (Names{"Keys"}));

    // A second view of the same controller is not bound.
    UI::SmartComponent other("other");
    other.setSize(900, 600);
    ::Talvesk::Test::XmlSnippet xml(StoreXml(true));
    UI::SmartComponent& second = Make(other, *xml.Root());
    // Runs the late initialisation by hand on the second view. It finds the controller already
    // bound and must leave the first view in place.
    second.InitAfterAllGUILoaded(mBuilder->GetShared());
    EXPECT_EQ(Store().GetStoreComponent(), &view);
}

TEST_F(SoundStoreViewTest, SignalsFollowOpeningAndSearching)
{
    SoundStore& view = View();
    ::Talvesk::Test::SignalProbe probe;
    for (const char* name :
         {"StoreInitializing", "ShowPromos", "ShowCollection", "ShowNoResults", "CartCount"})
        ASSERT_TRUE(probe.Watch<void(int)>(view, name)) << name;
    // The signal's signature is part of the lookup, so text signals are watched separately from
    // the int ones. A failed watch stops the test, as the event checks below would have nothing to
    // look at.
    for (const char* name : {"CollectionTitle", "NoResultsMessage"})
        ASSERT_TRUE(probe.Watch<void(const std::string&)>(view, name)) << name;
    CallSlot<void(int)>(view, "SoundStoreOpened", 1);
    EXPECT_TRUE(Store().IsStoreOpen());
    // Held by reference on purpose: the lambda below has to see the probe's current events after
    // each Clear() and slot call, not a snapshot of the opening.
    const auto& events = probe.Events();
    const auto has = [&](const std::string& inEvent)
    { return std::find(events.begin(), events.end(), inEvent) != events.end(); };
    EXPECT_TRUE(has("StoreInitializing(0)"));
    EXPECT_TRUE(has("ShowPromos(1)"));
    EXPECT_TRUE(has("ShowCollection(1)"));
    EXPECT_TRUE(has("CollectionTitle(LATEST BANKS)"));
    EXPECT_TRUE(has("ShowNoResults(0)"));
    EXPECT_TRUE(has("CartCount(0)"));

    probe.Clear();
    // No pack name contains this text, so the promos and the collection are both switched off and
    // the message quotes the search text back.
    CallSlot<void(const std::string&)>(view, "FilterBanks", std::string("zzz"));
    EXPECT_TRUE(has("ShowPromos(0)"));
    EXPECT_TRUE(has("ShowCollection(0)"));
    EXPECT_TRUE(has("CollectionTitle(SEARCH RESULTS)"));
    EXPECT_TRUE(has("ShowNoResults(1)"));
    EXPECT_TRUE(has("NoResultsMessage(No results found for \"zzz\")"));
    // ShowCollection(1) and ShowNoResults(0) were also sent on opening. Clearing between steps
    // makes sure the ones found next come from this search.
    probe.Clear();
    // Lower case on purpose: the search must find "Keys" regardless of case.
    CallSlot<void(const std::string&)>(view, "FilterBanks", std::string("keys"));
    EXPECT_TRUE(has("ShowCollection(1)"));
    EXPECT_TRUE(has("ShowNoResults(0)"));
    EXPECT_EQ(Part<PurchasablePacksFilter>(view, "Sound Banks List").GetItems(), (Names{"Keys"}));
}

TEST_F(SoundStoreViewTest, NewPackBadgesCountAndHide)
{
    SoundStore& view = View();
    // The rows at 99 and 100 pin the cap: 99 is still written out, 100 becomes "99+". A count of
    // zero still writes "0" but hides the badge.
    const struct
    {
        int32_t mNew;
        int32_t mNewFree;
        const char* mText;
        const char* mFreeText;
        bool mShown;
    } cases[] = {{11, 1, "11", "1", true},
                 {150, 0, "99+", "0", true},
                 {99, 0, "99", "0", true},
                 {100, 0, "99+", "0", true},
                 {0, 0, "0", "0", false}};
    int64_t round = 0;
    for (const auto& c : cases)
    {
        // A new hash per round: the catalogue rewrites only changed products.
        ++round;
        std::vector<StoreProduct> products;
        // The zero case still syncs one product, so it tests a catalogue with no new packs rather
        // than an empty one.
        for (int32_t id = 1; id <= std::max(c.mNew, 1); ++id)
        {
            // Ids start at 101 to stay clear of the fixture's 1 to 3. The hash cannot repeat
            // between rounds because ids stay below 1000: pack 5 gives 1005 in round 1 and 2005 in
            // round 2.
            StoreProduct product =
                Product(100 + id, "Pack " + std::to_string(id), round * 1000 + id);
            // The first mNewFree packs are free, so in the 11/1 case just product 101 counts for
            // the free badge.
            product.is_free = id <= c.mNewFree;
            products.push_back(product);
        }
        Store().SyncPurchasablePacks(products);
        // Clears the flag on the whole table first, then marks exactly mNew rows. For 11 that is
        // products 101 to 111; for 0 the range above 100 and up to 100 is empty.
        Db().execute("UPDATE Purchasable_Packs SET is_new = 0");
        Db().execute("UPDATE Purchasable_Packs SET is_new = 1 WHERE product_id > 100 AND "
                     "product_id <= " +
                     std::to_string(100 + c.mNew));
        // The flags were changed by SQL behind the controller's back, so the recount has to be
        // asked for.
        view.UpdateNewPackCounters();
        EXPECT_EQ(BadgeText(0), c.mText) << c.mNew;
        EXPECT_EQ(BadgeText(1), c.mText) << c.mNew;
        EXPECT_EQ(BadgeText(2), c.mFreeText) << c.mNew;
        EXPECT_EQ(Badge(0).isVisible(), c.mShown) << c.mNew;
        // The free badge follows its own count: with 150 new packs and none free it is hidden
        // while the first badge shows.
        EXPECT_EQ(Badge(2).isVisible(), c.mNewFree > 0) << c.mNew;
    }
    // Opening hides the new-pack badges, not the free one; the free tab hides that one.
    for (size_t i = 0; i < 3; ++i)
        Badge(i).setVisible(true);
    // The last round left badges hidden, hence the forced showing above. Without it the checks for
    // hidden badges would pass even if the slot did nothing.
    CallSlot<void(int)>(view, "SoundStoreOpened", 1);
    EXPECT_FALSE(Badge(0).isVisible());
    EXPECT_FALSE(Badge(1).isVisible());
    EXPECT_TRUE(Badge(2).isVisible());
    CallSlot<void()>(view, "SoundStoreFreeTabOpened");
    EXPECT_FALSE(Badge(2).isVisible());
}

TEST_F(SoundStoreViewTest, CartSummaryTexts)
{
    SoundStore& view = View();
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(view, "CartCount"));
    UI::SmartComponent& count = mCartPopup->GetRequiredChild("Store Cart Nb Banks", false);
    UI::SmartComponent& total = mCartPopup->GetRequiredChild("Store Cart Total", false);
    // Zero takes the singular like one; the plural starts at 2.
    for (const auto& [number, text] : {std::pair{0, "0 bank"}, std::pair{1, "1 bank"},
                                       std::pair{2, "2 banks"}, std::pair{3, "3 banks"}})
    {
        // Clearing per round lets the check below demand exactly one CartCount signal for each
        // call.
        probe.Clear();
        view.SetCartSummary(number, "12.5 €");
        EXPECT_EQ(count.GetText(), text);
        // The total is shown as passed in; the view does no formatting of its own.
        EXPECT_EQ(total.GetText(), "12.5 €");
        EXPECT_EQ(probe.Events(),
                  (std::vector<std::string>{"CartCount(" + std::to_string(number) + ")"}));
    }
    // Through the controller: the cart's packs and their total.
    Store().SetStoreOpen(true);
    Store().AddPackToCart(1);
    Store().AddPackToCart(2);
    EXPECT_EQ(count.GetText(), "2 banks");
    // Keys adds 4.50 to the 10 of Wave Machine. The catalogue writes prices with a comma, so this
    // also covers reading "4,50 €" and printing the sum with a point and no trailing zero.
    EXPECT_EQ(total.GetText(), "14.5 €");
}

TEST_F(SoundStoreViewTest, MissingViewportIsLoggedOnceAndNothingElseChanges)
{
    ::Talvesk::Test::LogCapture log("browser warning\n");
    // The log capture above is already running, because the warning is written while the view is
    // being built.
    SoundStore& view = View(false);
    EXPECT_EQ(log.Matching("No ZoomableComponent named 'Sound Banks Viewport' found").size(), 1u);
    EXPECT_EQ(view.GetViewport(), nullptr);
    // The missing viewport must not cut the setup short: the controller is still bound to the view
    // and its parts.
    EXPECT_TRUE(Store().AreViewsBound());
    EXPECT_NE(Store().GetStoreResultList(), nullptr);
}

// A selected pack resets the pack page; its presets' comments show, an empty one hides the
// container; an unknown name selects nothing.
TEST_F(SoundStoreViewTest, PackPageAndPresetComments)
{
    SoundStore& view = View();
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(view, "ShowPackPage"));
    ASSERT_TRUE(probe.Watch<void()>(view, "OpenStore"));
    Store().SetStoreOpen(true);
    // The presets are put in place before the page opens, as the list is expected to have both
    // rows right after the slot call.
    Stage("Wave Machine", true, {"Alpha", "Beta"});
    CallSlot<void(const std::string&)>(view, "OpenPackPage", std::string("Wave Machine"));
    // The order counts: the store is brought up first, then the pack page. OpenStore is sent even
    // though the controller is already open.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"OpenStore", "ShowPackPage"}));
    auto& list = Part<StoreResultList>(view, "Store PRL Body");
    // A fatal check, since GetRow(0) below needs the row to exist.
    ASSERT_EQ(list.GetRowCount(), 2);
    UI::SmartComponent& comment = view.GetRequiredChild("Sound Store Preset Comments", true);
    UI::SmartComponent& container = view.GetRequiredChild("Sound Store Comments Container", true);

    // Selecting does three things at once: it marks row 0, shows that preset's comment and loads
    // the preset by its path.
    view.SelectFirstPreset();
    EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{0}));
    EXPECT_EQ(comment.GetText(), "Comment of Alpha");
    EXPECT_TRUE(container.isVisible());
    // Must stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(mManager.mLoads.empty());
    EXPECT_EQ(mManager.mLoads.back(), list.GetRow(0).mPath);

    // An unknown name leaves the current selection alone rather than clearing it, so row 0 stays
    // selected.
    view.SelectPresetByName("Nobody");
    EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{0}));
    view.SelectPresetByName("Beta");
    EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{1}));
    EXPECT_EQ(comment.GetText(), "Comment of Beta");

    Db().execute("UPDATE Preset_Id SET comment = '' WHERE name = 'Beta'");
    // Row 1 is already selected, so the handler is called directly. It reads the comment from the
    // database again and finds the emptied one.
    view.OnSelectionChanged({1});
    EXPECT_EQ(comment.GetText(), "");
    EXPECT_FALSE(container.isVisible());
}

// The preset browser's view with its required columns and the store's home list of packs.
class HomeListTest : public SoundStoreViewTest
{
protected:
    // Repeats the cleanup at the end of CheckHomeList() because a failed ASSERT there returns
    // early. The controller lets go of the browser before the browser is destroyed.
    void TearDown() override
    {
        Store().ClearBrowserComponent();
        mBrowser.reset();
    }
    void MakeBrowser()
    {
        mBrowser = std::make_unique<::Talvesk::Test::FakeBrowserView>();
        mBrowser->setSize(900, 200);
        for (const std::string& name : ::Talvesk::Test::BrowserColumnViewNames())
            mBrowser->AddColumnView(name);
        mHomeXml = std::make_unique<::Talvesk::Test::XmlSnippet>(
            "<purchasablepacksfilter title='Home Store Preview Banks List' x='0' y='0' w='900' "
            "h='140' item-h='60' elem-by-row='4'/>");
        // The pointer form of dynamic_cast gives null for a wrong type, which the next line
        // reports.
        mHome = dynamic_cast<PurchasablePacksFilter*>(&Make(*mBrowser, *mHomeXml->Root()));
        ASSERT_NE(mHome, nullptr);
    }

    // Whichever of the browser and the store binds first, the home list shows the Sound Banks
    // list and its selection, and leaves it when the browser's view goes.
    void CheckHomeList(bool inBrowserFirst)
    {
        MakeBrowser();
        if (inBrowserFirst)
        {
            Store().setBrowserComponent(mBrowser.get());
            // The sound banks list reaches the home list only once both sides are bound, so after
            // the first of the two it still has none.
            EXPECT_EQ(mHome->GetPackList(), nullptr) << "no store view bound yet";
            View();
        }
        else
        {
            View();
            EXPECT_EQ(mHome->GetPackList(), nullptr);
            Store().setBrowserComponent(mBrowser.get());
        }
        // Compares addresses: the home list shows the very list object the store's own view uses,
        // which is why content and selection stay in step without copying.
        ASSERT_EQ(mHome->GetPackList(), &Store().GetSoundBanksList());
        Store().SetStoreOpen(true);
        EXPECT_EQ(mHome->GetItems(), (Names{"Wave Machine", "Keys", "Free Pads"}));
        // The call reports whether the item was found. Picking the pack also makes it the
        // controller's current pack.
        ASSERT_TRUE(Store().ShowOnlyFilterItem("Keys"));
        EXPECT_EQ(Store().GetSoundBanksList().GetSelection(), (Names{"Keys"}));
        EXPECT_EQ(Store().GetCurrentPack().name, "Keys");

        Store().ClearBrowserComponent();
        mBrowser.reset();
        // Two views were attached while the browser was bound; one left means the home list took
        // itself off and no dangling view remains.
        EXPECT_EQ(Store().GetSoundBanksList().GetViews().size(), 1u)
            << "the store's own Sound Banks List alone";
    }

    std::unique_ptr<::Talvesk::Test::FakeBrowserView> mBrowser;
    std::unique_ptr<::Talvesk::Test::XmlSnippet> mHomeXml;
    // Not owned: it points to the list made under mBrowser and must not be used once mBrowser is
    // reset.
    PurchasablePacksFilter* mHome = nullptr;
};

TEST_F(HomeListTest, BrowserBoundBeforeTheStoreView)
{
    CheckHomeList(true);
}

TEST_F(HomeListTest, StoreViewBoundBeforeTheBrowser)
{
    CheckHomeList(false);
}

// The preset browser's search bar over the store's controller: a store bank opens its pack page,
// a store preset its pack page with that preset selected and loaded.
TEST_F(SoundStoreViewTest, SearchBarOpensStoreBanksAndPresets)
{
    SoundStore& view = View();
    Store().SetStoreOpen(true);
    Stage("Wave Machine", true, {"Wave Machine one", "Wave Machine two"});
    TextBoxAttributes attributes;
    attributes.mEditable = true;
    // The store's controller is passed in as the bar's own controller, which the second result
    // below relies on.
    SmartSearchBarPresetBrowser bar("searchbar", attributes, nullptr, &Store());
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(view, "OpenStore"));
    ASSERT_TRUE(probe.Watch<void()>(view, "ShowPackPage"));
    ASSERT_TRUE(probe.Watch<void(int)>(bar, "IsEmpty"));
    using Category = SearchFilters::FiltersCategories;

    // The false suppresses the change message, so the IsEmpty signal expected below comes from
    // applying the result, not from this setup step.
    bar.GetEditor().setText("Keys", false);
    bar.ApplyResult(ActiveFilter(Category::StoreBank, "Keys", &Store(), &Store()));
    EXPECT_EQ(Store().GetSoundBanksList().GetSelection(), (Names{"Keys"}));
    EXPECT_EQ(Store().GetCurrentPack().name, "Keys");
    // The bar empties its text last, after the store and the pack page have been shown.
    EXPECT_EQ(probe.Events(), (Names{"OpenStore", "ShowPackPage", "IsEmpty(1)"}));
    EXPECT_EQ(bar.GetText(), "");

    // Without the store pointer in the result the bar finds the store in its controller.
    probe.Clear();
    // Remembered so that the check below can demand exactly one load for the applied preset,
    // whatever was loaded earlier.
    const size_t loads = mManager.mLoads.size();
    bar.ApplyResult(ActiveFilter(Category::StorePreset, "Wave Machine two", &Store(), nullptr));
    EXPECT_EQ(Store().GetSoundBanksList().GetSelection(), (Names{"Wave Machine"}));
    auto& list = Part<StoreResultList>(view, "Store PRL Body");
    ASSERT_EQ(list.GetRowCount(), 2);
    ASSERT_EQ(list.GetSelection().size(), 1u);
    // The row is taken from the selection instead of being assumed, so the test does not depend on
    // how the list orders its presets.
    const int32_t row = list.GetSelection().front();
    EXPECT_EQ(list.GetRow(row).mName, "Wave Machine two");
    ASSERT_EQ(mManager.mLoads.size(), loads + 1);
    EXPECT_EQ(mManager.mLoads.back(), list.GetRow(row).mPath);
    EXPECT_EQ(view.GetRequiredChild("Sound Store Preset Comments", true).GetText(),
              "Comment of Wave Machine two");

    // A preset no pack lists (or one of another pack's name only) changes nothing but the text.
    ::Talvesk::Test::LogCapture log("soundstore warning\n");
    probe.Clear();
    // "Keys" is a pack and not a preset. The last name is a staged preset plus a quote and two
    // dashes: it has to be compared as a whole, neither breaking the query nor matching "Wave
    // Machine one".
    for (const char* name : {"Nobody", "Keys", "Wave Machine one'--"})
        EXPECT_EQ(Store().FindPackOfPreset(name), "") << name;
    bar.ApplyResult(ActiveFilter(Category::StorePreset, "Nobody", &Store(), &Store()));
    EXPECT_EQ(Store().GetSoundBanksList().GetSelection(), (Names{"Wave Machine"}));
    // No OpenStore or ShowPackPage: with no pack found the store is left as it was, and the bar
    // still clears its text.
    EXPECT_EQ(probe.Events(), (Names{"IsEmpty(1)"}));
    EXPECT_EQ(log.Matching("no store pack lists the preset 'Nobody'").size(), 1u);
    // This test staged presets for Wave Machine alone, so these answers show that a pack is found
    // by its listed presets without staging.
    EXPECT_EQ(Store().FindPackOfPreset("Keys three"), "Keys");
    EXPECT_EQ(Store().FindPackOfPreset("Free Pads one"), "Free Pads");
}

TEST_F(SoundStoreViewTest, GoingAwayWhileOpenMarksPacksSeenAndUnbinds)
{
    View();
    Store().SetStoreOpen(true);
    // Checks the starting state first; otherwise the zero expected after the reset could be there
    // from the beginning.
    ASSERT_EQ(Query("SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), (Rows{{"3"}}));
    // Destroys the view without closing the store first. That has to do the work of closing,
    // taking the new flags from 3 to 0, and then detach the view from the controller.
    mRoot.reset();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), (Rows{{"0"}}));
    EXPECT_FALSE(Store().AreViewsBound());
    EXPECT_EQ(Store().GetStoreComponent(), nullptr);
    EXPECT_EQ(Store().GetPackInfoViewer(), nullptr);
    // The lists belong to the controller and outlive the view, so a view left in one of them would
    // be a dangling pointer at the next update.
    for (StorePackList* list : Store().GetPackLists())
        EXPECT_TRUE(list->GetViews().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
