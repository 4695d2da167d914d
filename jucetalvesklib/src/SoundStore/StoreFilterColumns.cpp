/*
 * Builds the SQL and keeps the selections in step for the store's two linked filter columns. Both
 * list queries wrap the pack search in one shared subselect and differ in the tables joined after
 * it. The genre column leads: it clears and refreshes the sub-genre column after itself and merges
 * both selections into one condition. The sub-genre column fills its views from the store's genre
 * lookups, not from its query. The columns hold plain pointers to each other, and most paths
 * tolerate a missing partner or store.
 */
#include "jucetalvesklib/src/SoundStore/StoreFilterColumns.h"

#include <algorithm>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The text selects from inAlias but never declares it, so the caller must append a join that does.
// inExtraColumns follows "pp.product_id " directly and so has to bring its own leading comma.
// DISTINCT is needed because a pack with two sub-genres of one genre yields that genre twice.
SqlStatement PackSubquery(const std::string& inJoins, const SqlStatement& inWhere,
                          const SqlStatement& inExtraColumns, const std::string& inPrefix,
                          const std::string& inAlias)
{
    SqlStatement query(inPrefix);
    query << "SELECT DISTINCT " << inAlias << ".name FROM (SELECT pp.product_id ";
    query.Append(inExtraColumns);
    query << " FROM Purchasable_Packs pp " << inJoins;
    query.Append(inWhere);
    query << ") AS res JOIN Purchasable_Packs_SubGenres ppg ON res.product_id = ppg.product_id ";
    return query;
}
} // namespace

void FilterStoreController::Init(const SmartFilledControllerConfig& inConfig,
                                 PresetBrowserController* inOwner)
{
    SmartFilledController::Init(inConfig, inOwner);
    // Stays null when the owner is no store controller; the column then falls back to the base
    // notification.
    mStore = dynamic_cast<SoundStoreController*>(inOwner);
}

void FilterStoreController::NotifySelectionChanged()
{
    if (mStore != nullptr)
        mStore->RefreshStore(false);
    else
        SmartFilledController::NotifySelectionChanged();
}

SqlStatement FilterGenresController::BuildListQuery(const std::string& inJoins,
                                                    const SqlStatement& inWhere,
                                                    const std::string& inAlias,
                                                    const SqlStatement& inExtraColumns,
                                                    const std::string& inPrefix)
{
    SqlStatement query = PackSubquery(inJoins, inWhere, inExtraColumns, inPrefix, inAlias);
    query << "JOIN SubGenres sg ON sg.key_id = ppg.subgenre_id JOIN Genres " << inAlias
          << " ON sg.genre_id = " << inAlias << ".key_id ";
    return query;
}

void FilterGenresController::ClearSelection(bool inNotify)
{
    SetSelectedItems({}, inNotify);
    if (mSubgenres != nullptr)
        mSubgenres->ClearSelection(inNotify);
}

// Genres go first: the sub-genre items are worked out from the genre selection.
void FilterGenresController::RefreshViews()
{
    SmartFilledController::RefreshViews();
    if (mSubgenres != nullptr)
        mSubgenres->RefreshViews();
}

void FilterGenresController::OnSelectionReplaced()
{
    // Old sub-genres would go on narrowing the new genres; false keeps the emptied column from
    // notifying on its own.
    if (mSubgenres != nullptr)
        mSubgenres->SetSelectedItems({}, false);
}

void FilterGenresController::BuildWhereFragment(const std::string& inSeparator,
                                                SqlStatement& outFragment, std::string& ioJoins)
{
    outFragment = SqlStatement();
    std::vector<std::string> genres = GetSelectedItems();
    // A genre with a chosen sub-genre is dropped, since its own term would let all its packs
    // through. With Rock and Jazz chosen plus Rock's sub-genre Indie, the terms left are Jazz and
    // Indie.
    const bool narrowed =
        mStore != nullptr && mSubgenres != nullptr && !mSubgenres->GetSelectedItems().empty();
    if (narrowed)
        genres.erase(std::remove_if(genres.begin(), genres.end(),
                                    [&](const std::string& inGenre)
                                    {
                                        for (const std::string& sub :
                                             mStore->GetSubgenresOfGenre(inGenre))
                                            if (mSubgenres->IsSelected(sub))
                                                return true;
                                        return false;
                                    }),
                     genres.end());
    SqlStatement genre;
    if (!genres.empty())
        BuildKeyFragment(inSeparator, genre, genres);
    SqlStatement sub;
    if (mStore != nullptr && mSubgenres != nullptr)
        mSubgenres->BuildWhereFragment(" OR ", sub, ioJoins);
    if (!genre.IsEmpty() && !sub.IsEmpty())
    {
        // One disjunction: "(g=1 OR s=2)".
        outFragment = SqlStatement(genre.Text().substr(0, genre.Text().size() - 1));
        // Both fragments must come in parentheses: "(g=1)" loses its last character, "(s=2)" its
        // first.
        outFragment << " OR " << sub.Text().substr(1);
    }
    else
        outFragment = genre.IsEmpty() ? sub : genre;
}

SqlStatement FilterSubgenresController::BuildListQuery(const std::string& inJoins,
                                                       const SqlStatement& inWhere,
                                                       const std::string& inAlias,
                                                       const SqlStatement& inExtraColumns,
                                                       const std::string& inPrefix)
{
    SqlStatement query = PackSubquery(inJoins, inWhere, inExtraColumns, inPrefix, inAlias);
    // Genres adds no column here, but the inner join drops sub-genres whose genre row is missing.
    // inAlias must differ from g, ppg and res.
    query << "JOIN SubGenres " << inAlias << " ON " << inAlias
          << ".key_id = ppg.subgenre_id JOIN Genres g ON g.key_id = " << inAlias << ".genre_id ";
    return query;
}

std::vector<std::string> FilterSubgenresController::VisibleItems() const
{
    if (mStore == nullptr || mGenres == nullptr)
        return {};
    // Adding the genres of chosen sub-genres keeps a choice visible when its genre isn't selected.
    // With Rock selected and Jazz's Bebop chosen, Rock's sub-genres come first, then Jazz's. The
    // find stops a genre from being listed twice.
    std::vector<std::string> genres = mGenres->GetSelectedItems();
    for (const std::string& sub : GetSelectedItems())
        if (const auto genre = mStore->GetGenreOfSubgenre(sub))
            if (std::find(genres.begin(), genres.end(), *genre) == genres.end())
                genres.push_back(*genre);
    std::vector<std::string> items;
    for (const std::string& genre : genres)
        for (const std::string& sub : mStore->GetSubgenresOfGenre(genre))
            items.push_back(sub);
    return items;
}

void FilterSubgenresController::RefreshViews()
{
    // VisibleItems would return an empty list here; leaving early keeps the views' present items
    // instead of wiping them.
    if (mStore == nullptr || mGenres == nullptr)
        return;
    const std::vector<std::string> items = VisibleItems();
    for (IFilterColumnView* view : GetViews())
        if (view != nullptr)
            view->SetItems(items, false, true);
}
} // namespace Talvesk::JuceTalveskLib
