// The pack tiles of a store list, made by the factory from their element over a real catalogue:
// the card texts, icon and badge from the pack's short information, the price line with its
// struck base price and delimiter, the action button by state, the download button and
// indicator, the progress ring, clicks that select a pack or act on it, the name filter slot,
// the hover look, decoration done once, and a picture.
#include "jucetalvesklib/src/SoundStore/PurchasablePacksFilter.h"

#include "jucetalvesklib/src/widgets/StatusBars.h"
#include "jucetalvesklib/tests/SoundStore/StoreViewFixture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
using Names = std::vector<std::string>;

// The list's title begins the names of its templates, while the parts named "Sound Bank" are
// repeated on each card. The strikethrough is one pixel at the origin, so its place and length
// have to come from the code. Badge, download button and downloaded indicator have colours of
// their own, so that a single pixel tells which part was drawn. Price 1 has a text colour and
// Price 2 has none, which the price test relies on.
const char* const kList =
    R"(<purchasablepacksfilter title="Sound Banks List" x="0" y="0" w="420" h="300" item-h="140" elem-by-row="2" padding="10" text-color="FFE0E0E0" item-active-color="FF3A7BD5" item-bg-color="FF2A2E36" notification-color="FFFF3030" bg-color="FF1C2026" preset-count-color-as-baseline="1">
  <label title="Sound Bank Icon" x="10" y="10" w="60" h="60"/>
  <label title="Sound Bank Name" x="80" y="10" w="110" h="18" text-justify="33" text-color="FFFFFFFF"/>
  <label title="Sound Bank Baseline" x="80" y="30" w="110" h="16" text-justify="33" text-color="FFA0A0A0"/>
  <label title="Sound Bank Price 1" x="0" y="80" w="80" h="16" text-justify="33" text-color="FFFFD040"/>
  <label title="Sound Bank Price 2" x="0" y="80" w="80" h="16" text-justify="33"/>
  <label title="Sound Bank Price Strikethrough" x="0" y="0" w="1" h="1"/>
  <label title="Sound Bank Price Delimiter" x="0" y="80" w="12" h="16" text="|" text-justify="33"/>
  <label title="Sound Bank Count" x="0" y="80" w="80" h="16" text-justify="33"/>
  <label title="Sound Bank New Icon" x="180" y="4" w="12" h="12"/>
  <label title="Sound Bank Play" x="30" y="30" w="20" h="20"/>
  <button title="Sound Banks List Action Template" x="10" y="104" w="90" h="24" bg-color="FF3A7BD5"/>
  <button title="Sound Banks List Delete Template" x="160" y="104" w="20" h="24"/>
  <button title="Sound Banks List Download Template" x="110" y="104" w="30" h="24" bg-color="FFD08020"/>
  <label title="Sound Banks List Downloaded Template" x="110" y="104" w="30" h="24" bg-color="FF20C040"/>
  <circularstatusbar title="Sound Banks List Status Bar Template" x="150" y="60" w="30" h="30" radius="12" thickness="3"/>
</purchasablepacksfilter>)";

class PurchasablePacksFilterTest : public StoreViewFixture
{
protected:
    void SetUp() override
    {
        OpenHeld();
        Store().SetPackIconsRoot((mFolder.Path() / "icons").string());
        // The three packs cover the three price kinds: Wave Machine at one price, Keys reduced
        // from 9,00 to 4,50, Free Pads free. Their dates are a year apart, so newest first gives
        // Wave Machine, Keys, Free Pads, and Keys stands at index 1.
        StoreProduct wave = Product(1, "Wave Machine", 1);
        wave.preset_count = 12;
        wave.issued_on = boost::gregorian::date(2024, 5, 1);
        StoreProduct keys = Product(2, "Keys", 2);
        keys.price = "4,50 €";
        keys.base_price = "9,00 €";
        keys.issued_on = boost::gregorian::date(2023, 5, 1);
        StoreProduct free = Product(3, "Free Pads", 3);
        free.is_free = true;
        free.issued_on = boost::gregorian::date(2022, 5, 1);
        Store().SyncPurchasablePacks({wave, keys, free});
        Store().SetStoreOpen(true);
    }
    PurchasablePacksFilter& Tiles()
    {
        // Binding gives the tiles the packs of the list, so cards can be looked up as soon as this
        // returns. The tests of the free list and the cart bind the same element to those lists
        // instead.
        PurchasablePacksFilter& tiles = Build<PurchasablePacksFilter>(kList, 420, 300);
        Store().BindPackListView(Store().GetSoundBanksList(), tiles);
        return tiles;
    }
    static UI::SmartComponent& Child(UI::SmartComponent& inCard, const std::string& inName)
    {
        // A missing part ends the test with its name in the message, where using the null pointer
        // would be undefined behaviour.
        UI::SmartComponent* child = PurchasablePacksFilter::CardChild(inCard, inName);
        if (child == nullptr)
            throw std::runtime_error("no card child " + inName);
        return *child;
    }
    static UI::SmartComponent& Own(EditableButton& inCard, const char* inSuffix)
    {
        // Created buttons are named after their card with the kind appended; the suffix has to
        // bring its own leading blank, as in " action".
        return Child(inCard, inCard.getName().toStdString() + inSuffix);
    }
    EditableButton& Card(PurchasablePacksFilter& inTiles, const std::string& inPack)
    {
        EditableButton* card = inTiles.FindCard(inPack);
        if (card == nullptr)
            throw std::runtime_error("no card " + inPack);
        return *card;
    }
};

TEST_F(PurchasablePacksFilterTest, FactoryReadsItsAttributesAndNeedsTheStore)
{
    PurchasablePacksFilter& tiles = Tiles();
    EXPECT_EQ(tiles.GetNotificationColour().getARGB(), 0xFFFF3030u);
    EXPECT_TRUE(tiles.GetCountUsesBaselineColour());
    // This colour and the next are the text colours of the Baseline and Price 1 parts, not
    // attributes of the list itself, whose own text colour is FFE0E0E0.
    EXPECT_EQ(tiles.GetBaselineColour().getARGB(), 0xFFA0A0A0u);
    EXPECT_EQ(tiles.GetPriceColour().getARGB(), 0xFFFFD040u);
    // Templates are drawn on the cards only.
    EXPECT_FALSE(tiles.GetRequiredChild("Sound Banks List Action Template", true).isVisible());
    EXPECT_FALSE(tiles.GetRequiredChild("Sound Bank Name", false).isVisible());

    mRoot.reset();
    mManager.SetPresetBrowserController(nullptr);
    try
    {
        Create("<purchasablepacksfilter item-h='10'/>");
        FAIL() << "created without a store controller";
    }
    catch (const CException& inError)
    {
        const std::string text = inError.what();
        EXPECT_NE(
            text.find("Can't use PurchasablePacksFilter if there's no SoundStoreController !"),
            std::string::npos)
            << text;
        EXPECT_NE(text.find("jucetalvesklib/src/SoundStore/PurchasablePacksFilter"),
                  std::string::npos);
    }
}

// The controller's list becomes cards, newest first, each decorated once; a picture.
TEST_F(PurchasablePacksFilterTest, CardsShowThePacksOfTheList)
{
    WriteImage(mFolder.Path() / "icons" / "icons_1" / "1.png", juce::Colour(0xFFE02020u));
    // The comparison yields 1 for pack 1 and 0 for the others, so one card is new. The rows are
    // changed without the store taking part, hence the refresh before the tiles are built.
    Db().execute("UPDATE Purchasable_Packs SET is_new = (product_id = 1)");
    Store().RefreshStore(true);
    PurchasablePacksFilter& tiles = Tiles();
    EXPECT_EQ(tiles.GetItems(), (Names{"Wave Machine", "Keys", "Free Pads"}));
    EditableButton& wave = Card(tiles, "Wave Machine");
    EXPECT_EQ(Child(wave, "Sound Bank Name").GetText(), "Wave Machine");
    EXPECT_EQ(Child(wave, "Sound Bank Count").GetText(), "12 presets");
    EXPECT_EQ(Child(wave, "Sound Bank Baseline").GetText(), "Baseline Wave Machine");
    // The count takes the baseline's colour, as the attribute asks.
    EXPECT_EQ(Child(wave, "Sound Bank Count").GetTextDrawable().GetTextColour().getARGB(),
              0xFFA0A0A0u);
    EXPECT_EQ(Child(wave, "Sound Bank Icon").GetImagePath("bg-image"),
              (mFolder.Path() / "icons" / "icons_1" / "1.png").generic_string());
    EXPECT_FALSE(Child(Card(tiles, "Keys"), "Sound Bank Icon").HasImage("bg-image"));
    EXPECT_EQ(Child(wave, "Sound Bank New Icon").GetBackground().GetColour().getARGB(),
              0xFFFF3030u);
    // The badge is switched by its colour: a pack that is not new gets a fully transparent one,
    // and the part stays on the card.
    EXPECT_EQ(
        Child(Card(tiles, "Keys"), "Sound Bank New Icon").GetBackground().GetColour().getARGB(),
        0u);
    EXPECT_TRUE(Own(wave, " action").isVisible());
    EXPECT_EQ(Own(wave, " action").GetText(), "Install");
    // In the Install state the action button is shown but disabled; the card then installs through
    // its download button.
    EXPECT_FALSE(Own(wave, " action").isEnabled());
    EXPECT_TRUE(Own(wave, " download").isVisible());
    EXPECT_FALSE(Own(wave, " downloaded").isVisible());
    EXPECT_FALSE(Own(wave, " progress").isVisible());

    // Laid out again: nothing is created twice.
    const size_t children = wave.getNumChildComponents();
    // The wave reference is used again after the items are given anew, so the card must be kept,
    // not replaced; a second decoration would show as more children.
    tiles.ShowPackItems(tiles.GetItems(), {});
    tiles.LayoutChildren();
    EXPECT_EQ(wave.getNumChildComponents(), children);

    const juce::Image image = tiles.createComponentSnapshot(tiles.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "store-pack-tiles.png"));
    // A part's bounds are relative to its card and the card's position is relative to the list, so
    // their sum is the point in the picture of the list.
    const juce::Point<int> icon =
        wave.getPosition() + Child(wave, "Sound Bank Icon").getBounds().getCentre();
    EXPECT_EQ(image.getPixelAt(icon.x, icon.y).getARGB(), 0xFFE02020u);
    const juce::Point<int> badge =
        wave.getPosition() + Child(wave, "Sound Bank New Icon").getBounds().getCentre();
    EXPECT_EQ(image.getPixelAt(badge.x, badge.y).getARGB(), 0xFFFF3030u);
    const juce::Point<int> download =
        wave.getPosition() + Own(wave, " download").getBounds().getCentre();
    EXPECT_EQ(image.getPixelAt(download.x, download.y).getARGB(), 0xFFD08020u);
}

TEST_F(PurchasablePacksFilterTest, PriceLineByPriceKind)
{
    PurchasablePacksFilter& tiles = Tiles();
    EditableButton& card = Card(tiles, "Wave Machine");
    UI::SmartComponent& p1 = Child(card, "Sound Bank Price 1");
    UI::SmartComponent& p2 = Child(card, "Sound Bank Price 2");
    UI::SmartComponent& strike = Child(card, "Sound Bank Price Strikethrough");
    UI::SmartComponent& delimiter = Child(card, "Sound Bank Price Delimiter");
    UI::SmartComponent& count = Child(card, "Sound Bank Count");
    // Gives the width the tiles are expected to use: the part's own font, rounded up to whole
    // pixels. fromUTF8 is needed because the euro sign takes several bytes.
    const auto width = [](UI::SmartComponent& inPart, const std::string& inText)
    {
        return static_cast<int>(std::ceil(inPart.GetTextDrawable().GetFont().getStringWidthFloat(
            juce::String::fromUTF8(inText.c_str()))));
    };
    // The steps below change this copy and hand it in again, so each builds on the one before: the
    // base price of 9,00 is still there in the currently free case.
    PresetPackShortInfo info = Store().GetPresetPackShortInfo("Wave Machine");

    // Same price and base price: the price alone, in P2; the delimiter follows it.
    delimiter.SetText("|");
    tiles.UpdateTilePrices(card, info);
    EXPECT_EQ(p1.GetText(), "");
    EXPECT_EQ(p2.GetText(), "10,00 €");
    // Price 2 starts at x 0, so the delimiter stands at the price's width and the count after
    // both, with no gap added.
    EXPECT_EQ(delimiter.getX(), width(p2, "10,00 €"));
    EXPECT_EQ(count.getX(), width(p2, "10,00 €") + width(delimiter, "|"));
    EXPECT_EQ(strike.GetBackground().GetColour().getARGB(), 0x00FFFFFFu);

    // Discounted: the base price struck in P2, the price after it in P1.
    info.price = "4,50 €";
    info.base_price = "9,00 €";
    tiles.UpdateTilePrices(card, info);
    EXPECT_EQ(p2.GetText(), "9,00 €");
    const int struck = width(p2, "9,00 €");
    // Both prices start at the same x, and the one in Price 1 is pushed clear by leading blanks.
    // With a struck width of 40 and a blank of 4 the blanks must pass 44: 11 of them give 44 and
    // are too few, 12 give 48. A blank of width 0 would make the two bounds below meaningless, so
    // it is ruled out first.
    const int blank = width(p1, " ");
    ASSERT_GT(blank, 0);
    const std::string padded = p1.GetText();
    const size_t blanks = padded.find_first_not_of(' ');
    EXPECT_EQ(padded.substr(blanks), "4,50 €");
    // The fewest blanks whose width passes the struck price and one blank.
    EXPECT_GT(static_cast<int>(blanks) * blank, struck + blank);
    EXPECT_LE(static_cast<int>(blanks - 1) * blank, struck + blank);
    EXPECT_EQ(strike.GetBackground().GetColour().getARGB(), 0xFFFFD040u);
    EXPECT_EQ(strike.getWidth(), struck);
    // The line runs through the middle of the struck price: 80 + 16 / 2 = 88 with the element's
    // numbers.
    EXPECT_EQ(strike.getY(), p2.getY() + p2.getHeight() / 2);
    // Price 2 has no text colour in the element; while struck it takes that of Price 1.
    EXPECT_EQ(p2.GetTextDrawable().GetTextColour().getARGB(), 0xFFFFD040u);

    // Currently free: "Free" after the struck base price.
    info.is_currently_free = true;
    tiles.UpdateTilePrices(card, info);
    EXPECT_EQ(p1.GetText().substr(p1.GetText().find_first_not_of(' ')), "Free");

    // Free: "Free" in P2 while the label flag is set, nothing otherwise; no price clears the
    // delimiter.
    info.is_currently_free = false;
    info.is_free = true;
    // The base price is still 9,00 in the copy, but a free pack shows no struck price.
    tiles.UpdateTilePrices(card, info);
    EXPECT_EQ(p1.GetText(), "");
    EXPECT_EQ(p2.GetText(), "Free");
    tiles.SetFreeLabel(false);
    tiles.UpdateTilePrices(card, info);
    EXPECT_EQ(p2.GetText(), "");
    EXPECT_EQ(delimiter.GetText(), "");
    EXPECT_EQ(delimiter.getX(), 0);
}

TEST_F(PurchasablePacksFilterTest, FreeListShowsNoFreeLabelAndInstalledPackNoPrice)
{
    PurchasablePacksFilter& free = Build<PurchasablePacksFilter>(kList, 420, 300);
    // SetFreeLabel is not called here: binding to the free list and refreshing leaves the label
    // off, so Price 2 stays empty for a pack that reads "Free" in the sound banks list.
    Store().BindPackListView(Store().GetFreeList(), free);
    Store().RefreshStore(true);
    EXPECT_FALSE(free.GetFreeLabel());
    EXPECT_EQ(free.GetItems(), (Names{"Free Pads"}));
    EXPECT_EQ(Child(Card(free, "Free Pads"), "Sound Bank Price 2").GetText(), "");

    // Installed: no price, the indicator in place of the download button.
    Stage("Free Pads", false, {"Soft"});
    Store().InstallPack(3, "Free Pads");
    ASSERT_TRUE(Store().IsPackInstalled("Free Pads"));
    // The card is looked up after the installation and the short information read again, so that
    // both reflect the installed pack.
    EditableButton& card = Card(free, "Free Pads");
    free.UpdateTilePrices(card, Store().GetPresetPackShortInfo("Free Pads"));
    EXPECT_EQ(Child(card, "Sound Bank Price 1").GetText(), "");
    EXPECT_EQ(Child(card, "Sound Bank Price 2").GetText(), "");
    EXPECT_EQ(Child(card, "Sound Bank Price Delimiter").GetText(), "");
    free.RefreshTileDownloadButtons(card);
    EXPECT_FALSE(Own(card, " download").isVisible());
    EXPECT_TRUE(Own(card, " downloaded").isVisible());
}

TEST_F(PurchasablePacksFilterTest, ActionButtonByStateAndProgressRing)
{
    PurchasablePacksFilter& tiles = Tiles();
    EditableButton& card = Card(tiles, "Keys");
    UI::SmartComponent& action = Own(card, " action");
    // Only AddToCart leaves the button enabled, and Installing reads the same as Install. The last
    // row, a value cast from 7, hides the button and leaves its text alone, so it reads "In Cart"
    // only because the InCart row comes just before it.
    const struct
    {
        PackActionState mState;
        const char* mText;
        bool mEnabled;
        bool mVisible;
    } cases[] = {
        {PackActionState::AddToCart, "Add to Cart", true, true},
        {PackActionState::Install, "Install", false, true},
        {PackActionState::Installed, "Installed", false, true},
        {PackActionState::Installing, "Install", false, true},
        {PackActionState::InCart, "In Cart", false, true},
        {static_cast<PackActionState>(7), "In Cart", false, false},
    };
    for (const auto& c : cases)
    {
        tiles.SetTileState(card, c.mState, "Keys", false);
        EXPECT_EQ(action.GetText(), c.mText) << static_cast<int>(c.mState);
        EXPECT_EQ(action.isEnabled(), c.mEnabled) << static_cast<int>(c.mState);
        EXPECT_EQ(action.isVisible(), c.mVisible) << static_cast<int>(c.mState);
    }
    // The store's state reaches the card.
    Store().SetPackActionState(2, PackActionState::AddToCart);
    // Pack 2 is Keys. The state was given to the store and arrives on the card without a call on
    // the tiles.
    EXPECT_EQ(action.GetText(), "Add to Cart");

    auto& ring = dynamic_cast<Widgets::IStatusBar&>(Own(card, " progress"));
    // Of these values only 0 hides the ring. The negative one is shown and kept as it is, not
    // clamped, and 1.0 does not hide the ring either.
    for (const auto& [value, shown] : {std::pair{0.5, true}, std::pair{0.0, false},
                                       std::pair{-0.25, true}, std::pair{1.0, true}})
    {
        Store().SetPackProgress(2, value);
        EXPECT_EQ(ring.isVisible(), shown) << value;
        EXPECT_DOUBLE_EQ(ring.GetProgress(), value);
    }
    // In progress: the download button on and disabled.
    Store().SetPackInProgress(2, true);
    auto& download = dynamic_cast<Button&>(Own(card, " download"));
    // The button stays in place while the pack is in progress, toggled on but disabled; ending the
    // progress takes back both.
    EXPECT_TRUE(download.GetToggleState());
    EXPECT_FALSE(download.isEnabled());
    EXPECT_TRUE(download.isVisible());
    Store().SetPackInProgress(2, false);
    EXPECT_FALSE(download.GetToggleState());
    EXPECT_TRUE(download.isEnabled());
}

// A card click selects its pack in the store; a delete outside the cart does nothing; the
// download button installs the staged pack.
TEST_F(PurchasablePacksFilterTest, ClicksSelectAndActOnThePack)
{
    PurchasablePacksFilter& tiles = Tiles();
    // The point 5, 5 clicked below lies before the first part, the icon at 10, 10, so the card
    // itself gets the click.
    EditableButton& keys = Card(tiles, "Keys");
    ::Talvesk::Test::MouseSynth(keys).Click({5.0f, 5.0f});
    EXPECT_EQ(Store().GetSoundBanksList().GetSelection(), (Names{"Keys"}));
    EXPECT_EQ(Store().GetCurrentPack().name, "Keys");
    EXPECT_EQ(Store().GetPackPageState(), CurrentPackState::Selected);
    EXPECT_EQ(tiles.GetSelectedItems(), (Names{"Keys"}));
    // Clicked again: no pack chosen, the page closed.
    ::Talvesk::Test::MouseSynth(keys).Click({5.0f, 5.0f});
    // A card works as a toggle: the second click empties the selection and takes the page state
    // from Selected back to None.
    EXPECT_TRUE(Store().GetSoundBanksList().GetSelection().empty());
    EXPECT_EQ(Store().GetPackPageState(), CurrentPackState::None);

    // The pack is put in the cart first, so that a delete acting from the wrong list would show.
    Store().AddPackToCart(2);
    UI::SmartComponent& remove = Own(keys, " delete");
    ::Talvesk::Test::MouseSynth(remove).Click({2.0f, 2.0f});
    EXPECT_TRUE(Store().PackIsInCart(2)) << "not the cart list";

    Stage("Wave Machine", false, {"Wave One"});
    // This reference is held across the installation: the card is updated in place, its download
    // button giving way to the indicator.
    EditableButton& wave = Card(tiles, "Wave Machine");
    ::Talvesk::Test::MouseSynth(Own(wave, " download")).Click({2.0f, 2.0f});
    EXPECT_TRUE(Store().IsPackInstalled("Wave Machine"));
    EXPECT_TRUE(Own(wave, " downloaded").isVisible());
    EXPECT_FALSE(Own(wave, " download").isVisible());
}

// The created buttons know their card and kind and take clicks over their whole area; an
// enabled action button acts on its card's pack.
TEST_F(PurchasablePacksFilterTest, IndexedButtonsActOnTheirCardsPack)
{
    PurchasablePacksFilter& tiles = Tiles();
    EditableButton& keys = Card(tiles, "Keys");
    const struct
    {
        const char* mSuffix;
        int32_t mKind;
    } buttons[] = {{" action", PurchasablePacksFilter::IndexedButton::kAction},
                   {" delete", PurchasablePacksFilter::IndexedButton::kDelete},
                   {" download", PurchasablePacksFilter::IndexedButton::kDownload}};
    for (const auto& b : buttons)
    {
        auto& button = dynamic_cast<PurchasablePacksFilter::IndexedButton&>(Own(keys, b.mSuffix));
        // The index counts from 0 in the order of the list, newest first, so Keys is 1.
        EXPECT_EQ(button.GetIndex(), 1u) << b.mSuffix;
        EXPECT_EQ(button.GetKind(), b.mKind) << b.mSuffix;
        EXPECT_FALSE(button.GetAttributes().GetAttribute("alpha-hit-test").getter(button).AsBool())
            << b.mSuffix;
    }
    // Of the states tried above only AddToCart enables the action button, so that state is set
    // before the click. With the pack staged the click installs it, though the button reads "Add
    // to Cart".
    Stage("Keys", false, {"Key One"});
    Store().SetPackActionState(2, PackActionState::AddToCart);
    UI::SmartComponent& action = Own(keys, " action");
    ASSERT_TRUE(action.isEnabled());
    ::Talvesk::Test::MouseSynth(action).Click({2.0f, 2.0f});
    EXPECT_TRUE(Store().IsPackInstalled("Keys"));
}

TEST_F(PurchasablePacksFilterTest, DeleteInTheCartListRemovesThePack)
{
    PurchasablePacksFilter& cart = Build<PurchasablePacksFilter>(kList, 420, 300);
    Store().BindPackListView(Store().GetCartList(), cart);
    // The list is bound before the packs are added and follows each addition. It keeps the order
    // of adding: Keys, added first, comes before the newer Wave Machine.
    Store().AddPackToCart(2);
    Store().AddPackToCart(1);
    ASSERT_EQ(cart.GetItems(), (Names{"Keys", "Wave Machine"}));
    ::Talvesk::Test::MouseSynth(Own(Card(cart, "Keys"), " delete")).Click({2.0f, 2.0f});
    EXPECT_FALSE(Store().PackIsInCart(2));
    EXPECT_EQ(cart.GetItems(), (Names{"Wave Machine"}));
}

TEST_F(PurchasablePacksFilterTest, FilterBanksSlotKeepsTheUsersWildcardsAndQuotes)
{
    StoreProduct fifty = Product(10, "50 Pads", 10);
    StoreProduct percent = Product(11, "Pads 50% off", 11);
    StoreProduct quote = Product(12, "Rock'n'Roll", 12);
    Store().SyncPurchasablePacks({fifty, percent, quote});
    PurchasablePacksFilter& tiles = Tiles();
    // The text is searched anywhere in the name, with % as a wildcard: "50%" finds "Pads 50% off"
    // although 50 is not at its start, and "50 Pads" although it has no percent sign.
    CallSlot<void(const std::string&)>(tiles, "FilterBanks", std::string("50%"));
    EXPECT_EQ(tiles.GetItems(), (Names{"Pads 50% off", "50 Pads"}));
    CallSlot<void(const std::string&)>(tiles, "FilterBanks", std::string("k'n"));
    EXPECT_EQ(tiles.GetItems(), (Names{"Rock'n'Roll"}));
    // The quote stays part of the searched text, so no pack matches; joined to a condition as it
    // stands, this text would match every pack.
    CallSlot<void(const std::string&)>(tiles, "FilterBanks", std::string("x' OR 1=1 --"));
    EXPECT_TRUE(tiles.GetItems().empty());
}

// Cards in their states side by side: installed, discounted and installing, free.
TEST_F(PurchasablePacksFilterTest, PictureOfCardsInEachState)
{
    Stage("Wave Machine", false, {"Wave One"});
    // The pack is installed before the tiles exist, so its card is built for an installed pack.
    // The progress of Keys is set after the refresh and reaches a card that is already there.
    Store().InstallPack(1, "Wave Machine");
    ASSERT_TRUE(Store().IsPackInstalled("Wave Machine"));
    PurchasablePacksFilter& tiles = Tiles();
    Store().RefreshStore(true);
    Store().SetPackInProgress(2, true);
    Store().SetPackProgress(2, 0.6);
    EditableButton& wave = Card(tiles, "Wave Machine");
    EditableButton& keys = Card(tiles, "Keys");
    EXPECT_TRUE(Own(wave, " downloaded").isVisible());
    // Price 2 tells the three cards apart: empty when installed, the struck base price when
    // reduced, "Free" when free.
    EXPECT_EQ(Child(wave, "Sound Bank Price 2").GetText(), "");
    EXPECT_TRUE(Own(keys, " progress").isVisible());
    EXPECT_EQ(Child(keys, "Sound Bank Price 2").GetText(), "9,00 €");
    EXPECT_EQ(Child(Card(tiles, "Free Pads"), "Sound Bank Price 2").GetText(), "Free");
    // A part's text fills the part, as on its template.
    UI::SmartComponent& name = Child(wave, "Sound Bank Name");
    EXPECT_EQ(name.GetTextDrawable().GetBounds(), name.getLocalBounds().toFloat());

    const juce::Image image = tiles.createComponentSnapshot(tiles.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "store-pack-tiles-states.png"));
    const juce::Point<int> done =
        wave.getPosition() + Own(wave, " downloaded").getBounds().getCentre();
    EXPECT_EQ(image.getPixelAt(done.x, done.y).getARGB(), 0xFF20C040u);
    UI::SmartComponent& strike = Child(keys, "Sound Bank Price Strikethrough");
    const juce::Point<int> line = keys.getPosition() + strike.getBounds().getCentre();
    EXPECT_EQ(image.getPixelAt(line.x, line.y).getARGB(), 0xFFFFD040u);
}

TEST_F(PurchasablePacksFilterTest, HoverShowsThePlaySymbol)
{
    PurchasablePacksFilter& tiles = Tiles();
    EditableButton& card = Card(tiles, "Keys");
    UI::SmartComponent& play = Child(card, "Sound Bank Play");
    ::Talvesk::Test::MouseSynth mouse(card);
    mouse.Enter();
    // The symbol is shown and hidden by colour alone, for fill and border alike: opaque white on
    // entering, white with zero alpha on leaving. The part itself stays on the card throughout.
    EXPECT_EQ(play.GetBackground().GetColour().getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(play.GetBorder().GetColour().getARGB(), 0xFFFFFFFFu);
    mouse.Exit();
    EXPECT_EQ(play.GetBackground().GetColour().getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(play.GetBorder().GetColour().getARGB(), 0x00FFFFFFu);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
