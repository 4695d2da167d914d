#pragma once
// The store's genre and sub-genre columns: filter columns of the preset browser's kind over the
// catalogue's genre tables. The genre column lists the genres of the packs matching the search
// and turns the chosen genres and sub-genres into one condition on packs, in which a chosen
// sub-genre narrows its own genre; the sub-genre column shows the sub-genres of the chosen genres
// (and of the genres of its chosen sub-genres). A change of either refreshes the store.
// Members of the store controller. Message thread.
#include <string>

#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"

namespace Talvesk::JuceTalveskLib
{
class SoundStoreController;

class FilterStoreController : public SmartFilledController
{
public:
    void Init(const SmartFilledControllerConfig& inConfig,
              PresetBrowserController* inOwner) override;
    // The store's lists follow the column.
    void NotifySelectionChanged() override;

protected:
    SoundStoreController* mStore = nullptr;
};

class FilterSubgenresController;

class FilterGenresController : public FilterStoreController
{
public:
    void SetSubgenres(FilterSubgenresController* inSubgenres) { mSubgenres = inSubgenres; }
    // inPrefix, the distinct genre names of the packs that inWhere keeps (with inExtraColumns),
    // through their sub-genres.
    SqlStatement BuildListQuery(const std::string& inJoins, const SqlStatement& inWhere,
                                const std::string& inAlias, const SqlStatement& inExtraColumns,
                                const std::string& inPrefix) override;
    // Query order.
    void SortItems(std::vector<std::string>&) override {}
    void ClearSelection(bool inNotify) override;
    void RefreshViews() override;
    void OnSelectionReplaced() override;
    void BuildWhereFragment(const std::string& inSeparator, SqlStatement& outFragment,
                            std::string& ioJoins) override;

private:
    FilterSubgenresController* mSubgenres = nullptr;
};

class FilterSubgenresController : public FilterStoreController
{
public:
    void SetGenres(FilterGenresController* inGenres) { mGenres = inGenres; }
    SqlStatement BuildListQuery(const std::string& inJoins, const SqlStatement& inWhere,
                                const std::string& inAlias, const SqlStatement& inExtraColumns,
                                const std::string& inPrefix) override;
    // The sub-genres of the chosen genres and of the genres of the chosen sub-genres.
    void RefreshViews() override;
    std::vector<std::string> VisibleItems() const;

private:
    FilterGenresController* mGenres = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
