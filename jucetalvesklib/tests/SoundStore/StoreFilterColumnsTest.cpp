// The store's genre and sub-genre columns over a real catalogue: the genres of the packs a search
// keeps, the one condition the chosen genres and sub-genres make (a chosen sub-genre narrowing
// its own genre), the sub-genres shown for the choice, the pack lists they filter, and their
// views bound by the store view.
#include "jucetalvesklib/src/SoundStore/StoreFilterColumns.h"

#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/SoundStore/SoundStore.h"
#include "jucetalvesklib/tests/SoundStore/StoreViewFixture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
using Names = std::vector<std::string>;

class StoreFilterColumnsTest : public StoreViewFixture
{
protected:
    void SetUp() override
    {
        OpenHeld();
        StoreProduct techno = Product(1, "Techno Pack", 1);
        techno.genres = {{"Electronic", {"Techno"}}};
        techno.issued_on = boost::gregorian::date(2024, 4, 1);
        StoreProduct house = Product(2, "House Pack", 2);
        house.genres = {{"Electronic", {"House"}}};
        house.issued_on = boost::gregorian::date(2024, 3, 1);
        StoreProduct drone = Product(3, "Drone Pack", 3);
        drone.genres = {{"Ambient", {"Drone"}}};
        drone.issued_on = boost::gregorian::date(2024, 2, 1);
        StoreProduct rock = Product(4, "Rock Pack", 4);
        rock.genres = {{"Rock'n'Roll", {"Punk"}}};
        rock.issued_on = boost::gregorian::date(2024, 1, 1);
        Store().SyncPurchasablePacks({techno, house, drone, rock});
        Store().SetStoreOpen(true);
    }
    std::string Key(const std::string& inTable, const std::string& inName)
    {
        SqlStatement query("SELECT key_id FROM " + inTable + " WHERE name = ");
        query.Bind(inName);
        return Db().queryText(query);
    }
    std::string Fragment()
    {
        SqlStatement fragment;
        std::string joins;
        Store().GetGenreColumn().BuildWhereFragment(" OR ", fragment, joins);
        return fragment.Text();
    }
    FilterGenresController& Genres() { return Store().GetGenreColumn(); }
    FilterSubgenresController& Subgenres() { return Store().GetSubgenreColumn(); }
};

TEST_F(StoreFilterColumnsTest, GenresOfThePacksTheSearchKeeps)
{
    EXPECT_EQ(Genres().GetItems().size(), 3u);
    Store().SetStoreSearchText("drone");
    EXPECT_EQ(Genres().GetItems(), (Names{"Ambient"}));
    Store().SetStoreSearchText("pack");
    Names all = Genres().GetItems();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Names{"Ambient", "Electronic", "Rock'n'Roll"}));
}

TEST_F(StoreFilterColumnsTest, ChosenGenresAndSubgenresMakeOneCondition)
{
    const std::string electronic = Key("Genres", "Electronic");
    const std::string ambient = Key("Genres", "Ambient");
    const std::string techno = Key("SubGenres", "Techno");
    const std::string rock = Key("Genres", "Rock'n'Roll");
    ASSERT_FALSE(electronic.empty());
    ASSERT_FALSE(rock.empty());
    struct Case
    {
        Names mGenres;
        Names mSubgenres;
        std::string mFragment;
    };
    // The selection set's order is by name.
    const Case cases[] = {
        {{}, {}, ""},
        {{"Electronic"}, {}, "(sg.genre_id=" + electronic + ")"},
        {{"Ambient", "Electronic"},
         {},
         "(sg.genre_id=" + ambient + " OR sg.genre_id=" + electronic + ")"},
        {{"Ambient", "Electronic"},
         {"Techno"},
         "(sg.genre_id=" + ambient + " OR ppg.subgenre_id=" + techno + ")"},
        {{}, {"Techno"}, "(ppg.subgenre_id=" + techno + ")"},
        {{"Rock'n'Roll"}, {}, "(sg.genre_id=" + rock + ")"},
    };
    for (const Case& c : cases)
    {
        Genres().SetSelectedItems(c.mGenres, false);
        Subgenres().SetSelectedItems(c.mSubgenres, false);
        EXPECT_EQ(Fragment(), c.mFragment) << ::testing::PrintToString(c.mGenres);
    }
}

TEST_F(StoreFilterColumnsTest, ChoiceFiltersThePackLists)
{
    Genres().SetSelectedItems({"Electronic"}, true);
    EXPECT_EQ(Store().GetSoundBanksList().GetItems(), (Names{"Techno Pack", "House Pack"}));
    // The chosen sub-genre narrows its genre; another genre keeps all of its packs.
    Genres().SetSelectedItems({"Ambient", "Electronic"}, false);
    Subgenres().SetSelectedItems({"House"}, true);
    EXPECT_EQ(Store().GetSoundBanksList().GetItems(), (Names{"House Pack", "Drone Pack"}));
    Genres().ClearSelection(true);
    EXPECT_TRUE(Subgenres().GetSelectedItems().empty());
    EXPECT_EQ(Store().GetSoundBanksList().GetItems().size(), 4u);
}

TEST_F(StoreFilterColumnsTest, SubgenreColumnShowsTheSubgenresOfTheChoice)
{
    EXPECT_TRUE(Subgenres().VisibleItems().empty());
    Genres().SetSelectedItems({"Electronic"}, false);
    Names shown = Subgenres().VisibleItems();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Names{"House", "Techno"}));
    // A chosen sub-genre stays shown with its genre's others once its genre is no longer chosen.
    Subgenres().SetSelectedItems({"Techno"}, false);
    Genres().SetSelectedItems({}, false);
    shown = Subgenres().VisibleItems();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Names{"House", "Techno"}));
    // Replacing the genre choice by a click clears the sub-genre choice.
    Genres().SetSelectedItems({"Electronic"}, false);
    Genres().ToggleItem("Ambient", false, false);
    EXPECT_EQ(Genres().GetSelectedItems(), (Names{"Ambient"}));
    EXPECT_TRUE(Subgenres().GetSelectedItems().empty());
}

// Bound by the store view: a click on a genre filters the store's list.
TEST_F(StoreFilterColumnsTest, ViewsBoundByTheStoreView)
{
    SoundStore& view = Build<SoundStore>(
        "<soundstore title='Sound Store' x='0' y='0' w='600' h='300'>"
        "<smartfilledcomponent title='Store Genres Filter' x='0' y='0' w='600' h='30' "
        "item-h='24' elem-by-row='4' item-active-color='FF3A7BD5' item-bg-color='FF2A2E36' "
        "text-color='FFE0E0E0'/>"
        "<smartfilledcomponent title='Store Subgenres Filter' x='0' y='40' w='600' h='30' "
        "item-h='24' elem-by-row='4' item-active-color='FF3A7BD5' item-bg-color='FF2A2E36' "
        "text-color='FFE0E0E0'/>"
        "<purchasablepacksfilter title='Sound Banks List' x='0' y='80' w='600' h='200' "
        "item-h='60' elem-by-row='4'/>"
        "</soundstore>",
        600, 300);
    auto& genres =
        dynamic_cast<SmartFilledComponent&>(view.GetRequiredChild("Store Genres Filter", true));
    auto& subgenres =
        dynamic_cast<SmartFilledComponent&>(view.GetRequiredChild("Store Subgenres Filter", true));
    EXPECT_EQ(genres.GetController(), &Genres());
    Store().RefreshStore(true);
    const auto& items = genres.GetItemButtons();
    EditableButton* electronic = nullptr;
    for (size_t i = 0; i < genres.GetShownCount(); ++i)
        if (items[i]->GetText() == "Electronic")
            electronic = items[i].get();
    ASSERT_NE(electronic, nullptr);
    ::Talvesk::Test::MouseSynth(*electronic).Click({2.0f, 2.0f});
    EXPECT_EQ(Genres().GetSelectedItems(), (Names{"Electronic"}));
    EXPECT_EQ(Store().GetSoundBanksList().GetItems(), (Names{"Techno Pack", "House Pack"}));
    Names shown;
    for (size_t i = 0; i < subgenres.GetShownCount(); ++i)
        shown.push_back(subgenres.GetItemButtons()[i]->GetText());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Names{"House", "Techno"}));
    EXPECT_TRUE(electronic->GetToggleState());

    const juce::Image image = view.createComponentSnapshot({0, 0, 600, 80}, true, 1.0f);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "store-filter-columns.png"));
    // The chosen genre in the active colour, the others in the item colour.
    const juce::Point<int> chosen = electronic->getBounds().getTopLeft() + juce::Point<int>(2, 2);
    EXPECT_EQ(image.getPixelAt(chosen.x, chosen.y).getARGB(), 0xFF3A7BD5u);
    const juce::Point<int> other = items[1]->getBounds().getTopLeft() + juce::Point<int>(2, 2);
    EXPECT_EQ(image.getPixelAt(other.x, other.y).getARGB(), 0xFF2A2E36u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
