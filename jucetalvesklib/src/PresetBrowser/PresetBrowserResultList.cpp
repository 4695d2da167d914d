/*
 * Builds the preset list widget from its description and turns the controller's results into
 * display rows. Create finds the controller through the preset manager and refuses to build a list
 * without it. After loading, the list looks for its header, and the column and toggle calls are
 * passed on to it. Rows are rebuilt only through SetRows, from the results, the model's sort state
 * and the chosen third column. Row numbers equal positions in the results, and selection,
 * scrolling and the search for the current preset depend on that.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserResultList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListHeader.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kNoController = "The preset Browser Controller hasn't been created yet";
// The preset-player host's instruments, whose presets may hold two parts.
bool IsHostMultiInstrument(uint32_t inInstrument)
{
    return inInstrument == 1 || inInstrument == 60;
}
} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent>
PresetBrowserResultList::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const rapidxml::xml_node<char>* styleNode = shared.GetStyleNode(&ioRequest.mNode);
    const ResultListStyle style =
        GetResultListAttributes(&ioRequest.mNode, ioRequest.mTitle, shared);
    const DrawableXml::Reader read(&ioRequest.mNode, styleNode, shared);
    // The name-only attribute wins if both are set: name only gives 0, two columns gives 1, and
    // neither gives 2.
    const int32_t mode = read.Bool("display-only-preset-name").value_or(false)
                             ? 0
                             : (read.Bool("display-only-two-columns").value_or(false) ? 1 : 2);
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    // The getter returns a reference, so its existence is asked first. A missing manager, a
    // missing controller and a controller of another class all end as null, and so in the same
    // exception below.
    auto* controller =
        manager != nullptr && manager->HasPresetBrowserController()
            ? dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController())
            : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kNoController);
    auto list = std::make_unique<PresetBrowserResultList>(
        ioRequest.mTitle,
        std::make_unique<PresetsResultListController>(controller, &controller->GetModel()), style,
        mode, std::string());
    // The product has no recommendations.
    list->SetShowRecommendation(false);
    const ExpressionVariables variables(shared.mDoubleConstants);
    list->SetFavoriteX(read.Int("favorite-x").value_or(-1));
    list->repaint();
    list->SetPlaylistsMenu(shared.IsUsingPlaylists());
    // Without the attribute the list is given back its own present offset, so its default stays in
    // force.
    list->SetFeaturedOffset(
        read.Int("featured-icon-middle-offset-x").value_or(list->GetFeaturedOffset()));
    return list;
}

// Goes from the manager's path to a comparable path, from there to the database key, and from the
// key to the position in the results. Each stage that comes back empty ends in -1.
int32_t PresetBrowserResultList::GetCurrentPresetRow()
{
    PresetBrowserController* controller = BrowserController();
    PresetBrowserModel* model = Model();
    if (!IsShowingRecommendation() || controller == nullptr || model == nullptr)
        return -1;
    const std::string path = controller->GetPresetManager().GetCurrentPresetPath();
    if (path.empty())
        return -1;
    const std::string key = model->GetPresetKeyFromPath(MakeComparablePath(path, true));
    if (key.empty())
        return -1;
    const std::vector<PresetRow>& results = model->GetResults();
    // The model returns the key as text, so the numeric row key is converted for the comparison.
    // The index found is also the row number, because BuildRows keeps the order of the results.
    for (size_t i = 0; i < results.size(); ++i)
        if (std::to_string(results[i].mKey) == key)
            return static_cast<int32_t>(i);
    return -1;
}

void PresetBrowserResultList::ShowAndFocus()
{
    setVisible(true);
    grabKeyboardFocus();
}

void PresetBrowserResultList::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    PresetsResultList::InitAfterAllGUILoaded(ioShared);
    // Climbs from the nearest parent outwards and stops at the first header found; one set
    // beforehand is kept. If a child of that name has another type, the cast gives null and the
    // climb goes on.
    for (juce::Component* parent = getParentComponent(); mHeader == nullptr && parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(parent))
            mHeader = dynamic_cast<PresetsResultListHeader*>(smart->GetChild("PRL Header", true));
}

std::vector<SBrowserRow>
PresetBrowserResultList::BuildRows(const std::vector<PresetRow>& inResults) const
{
    std::vector<SBrowserRow> rows;
    // With fewer than three columns the stored choice is ignored and 0 is used. With three, a
    // choice such as 5 gives an empty list, not a fallback text.
    const int32_t option = GetHeaderColumnCount() < 3 ? 0 : mThirdColumnOption;
    if (option < 0 || option > 2)
        return rows;
    PresetBrowserController* controller = BrowserController();
    PresetBrowserModel* model = Model();
    const PresetSortState sort = model ? model->GetSortState() : PresetSortState();
    rows.reserve(inResults.size());
    for (const PresetRow& result : inResults)
    {
        const PresetDataId& id = result.mId;
        SBrowserRow row;
        row.mText0 = id.mName;
        row.mText1 = GetPresetTypeLabel(sort, id);
        if (option == 0)
            row.mText2 = id.mSoundDesigner;
        else if (option == 1)
            row.mText2 = id.mPack;
        else
            row.mText2 =
                controller ? controller->GetInstrumentName(id.mInstrumentId) : std::string();
        // The flag is 1 only for a multi on instrument 1 or 60 with both part instruments set; one
        // part left at 0 makes it 0.
        row.mFlags = id.mMode == kModeMulti && IsHostMultiInstrument(id.mInstrumentId) &&
                             id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0
                         ? 1
                         : 0;
        row.mLiked = id.mIsFavorite;
        row.mFeatured = result.mFeatured;
        row.mAvailable = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

void PresetBrowserResultList::SetRows(const std::vector<PresetRow>& inRows)
{
    SetBrowserRows(BuildRows(inRows));
}

void PresetBrowserResultList::SetSelection(const std::vector<int32_t>& inRows, bool inScroll)
{
    // Row numbers may be older than the list, so those outside it are dropped: with 10 rows, {-1,
    // 3, 10} becomes {3}.
    std::vector<int32_t> rows;
    for (const int32_t row : inRows)
        if (row >= 0 && row < GetRowCount())
            rows.push_back(row);
    SetSelectedRows(rows, inScroll);
}

void PresetBrowserResultList::ShowRow(int32_t inRow, float inFraction)
{
    if (inRow < 0 || inRow >= GetRowCount())
        return;
    if (juce::Viewport* viewport = GetViewport())
    {
        // The fraction says how far down the view the row should sit. With a row top of 300, a
        // view height of 200 and 0.5, the view starts at 200. A row near the start could give a
        // negative position, which is clamped to 0.
        const int32_t y =
            RowTop(inRow) -
            static_cast<int32_t>(inFraction * static_cast<float>(viewport->getViewHeight()));
        viewport->setViewPosition(viewport->getViewPositionX(), std::max(y, 0));
    }
    else
        ScrollToRowInView(inRow);
}

// Clears the selection and the highlight but leaves the rows in place.
void PresetBrowserResultList::Reset()
{
    mSelection.clear();
    mHighlightedRow = -1;
    repaint();
}

int32_t PresetBrowserResultList::GetHeaderColumnCount() const
{
    return mHeader ? static_cast<int32_t>(mHeader->GetColumns().size())
                   : static_cast<int32_t>(GetColumns().size());
}

std::vector<std::string> PresetBrowserResultList::GetColumnChoices(int32_t inPosition) const
{
    if (mHeader == nullptr || inPosition < 0 ||
        static_cast<size_t>(inPosition) >= mHeader->GetColumns().size())
        return {};
    return mHeader->GetColumns()[static_cast<size_t>(inPosition)].mOptions;
}

void PresetBrowserResultList::SetColumnChoice(int32_t inPosition, int32_t inChoice)
{
    // The choice is remembered even without a header. Rows already shown keep their old third text
    // until SetRows builds them again.
    if (inPosition == 2)
        mThirdColumnOption = inChoice;
    if (mHeader != nullptr)
        mHeader->SetColumnOption(inPosition, inChoice);
}

void PresetBrowserResultList::SetColumnTitle(int32_t inPosition, const std::string& inTitle)
{
    if (mHeader != nullptr)
        mHeader->SetColumnTitle(inPosition, inTitle);
}

void PresetBrowserResultList::SetFavoritesColumnVisible(bool inVisible)
{
    if (mHeader != nullptr)
        mHeader->SetFavoritesToggle(inVisible);
}

void PresetBrowserResultList::SetFeaturedColumnVisible(bool inVisible)
{
    if (mHeader != nullptr)
        mHeader->SetFeaturedToggle(inVisible);
}

void PresetBrowserResultList::LayoutColumns()
{
    ResultList::LayoutColumns();
    if (mHeader != nullptr)
        mHeader->LayoutChildren();
    repaint();
}

bool RegisterResultListWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"presetbrowserresultlist", {}, 0, &PresetBrowserResultList::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
