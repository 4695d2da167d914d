// Small operations of the browser: the variation browsed, the time a preset was last opened, the
// default preset, clearing search and filters, the browsing announcement, pressing a button from
// a shortcut, the preset file wildcard and the view's update signal.
#include <chrono>
#include <filesystem>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "constants/PresetIdentityNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::JuceTalveskLib
{
namespace fs = std::filesystem;

// Stamps the preset's row with the opening time. The path goes through MakeComparablePath first,
// since the WHERE clause matches the stored text exactly; a path with no row updates nothing.
void PresetBrowserController::UpdateTimeLastOpen(const std::string& inPath)
{
    // Read here and not inside the lambda, so a write that is deferred still records when the
    // preset was opened. The lambda holds copies of the path and time, but also this, so the
    // controller must outlive a deferred write.
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::string path = MakeComparablePath(inPath, true);
    WriteOrDefer("The last opening of preset " + path,
                 [this, path, now]
                 {
                     SqlStatement update("UPDATE Preset_Id SET time_last_open=");
                     update.Bind(std::to_string(now)) << " WHERE file_path = ";
                     update.Bind(path);
                     mModel->GetDatabase().execute(update);
                 });
}

// Stores the variation's name and looks up its key for the current instrument. The key is 0 for an
// empty name and after a failed lookup, although the name is kept in both cases.
void PresetBrowserController::SelectVariation(const std::string& inName)
{
    const bool changed = inName != mCurrentVariationName;
    mCurrentVariationName = inName;
    mCurrentVariationKey = 0;
    if (!inName.empty())
    {
        SqlStatement statement("SELECT key_id FROM Variations WHERE name = ");
        statement.Bind(inName) << " AND instrument_id = " << std::to_string(mInstrumentId);
        const std::string key = mModel->GetDatabase().queryText(statement);
        int64_t value = 0;
        // Only 1 to INT32_MAX is accepted: 0 already stands for no key, and a larger value would
        // not survive the cast.
        if (ParseKeyText(key, value) && value > 0 && value <= INT32_MAX)
            mCurrentVariationKey = static_cast<int32_t>(value);
        else
            TLOG_AT("preset", eLogError, "Could not find variation " << inName << " in database !");
    }
    // Choosing the same name again repeats the key lookup above but skips rebuilding the columns
    // and the list. The refresh comes last so that it runs with the new name and key in place.
    if (changed)
    {
        UpdateSmartFilledControllers(true);
        RefreshPresetList(true, true);
    }
}

// Builds root / instrument full name / factory folder / bank or variation / default preset name.
// Nothing here checks that the file exists, and an empty root gives a relative path.
std::string PresetBrowserController::GetDefaultPresetPath() const
{
    std::string root = PresetsRoot();
    if (!root.empty() && root.back() != '/')
        root += '/';
    const fs::path bankFolder =
        fs::path(root) / GetInstrumentFullName(static_cast<int32_t>(kOwnInstrumentKey), true) /
        PresetIdentityNames::kFactoryName;
    // Only an effect product with a variation chosen looks in that variation's folder; with an
    // empty variation name it falls back to the factory bank like the other products.
    const fs::path folder = mEffectProduct && !mCurrentVariationName.empty()
                                ? bankFolder / mCurrentVariationName
                                : bankFolder / kFactoryBankName;
    return (folder / GetDefaultPresetName()).string();
}

// Empties the search text, the column selections and the active filters in both model and view.
// With inRefresh false the browser banks column keeps its selection and the result list is not
// refreshed, which leaves the refresh to the caller.
void PresetBrowserController::ClearSearchAndFilters(bool inRefresh)
{
    IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr;
    // Counted before anything is cleared, because the refresh and the reselection below can change
    // the selected rows. The count decides at the end whether the view must be told.
    const size_t selected = list ? list->GetSelectedRows().size() : 0;
    mModel->SetSearchText({});
    for (SmartFilledController* column : std::vector<SmartFilledController*>{
             &mBanksColumn, &mTypesColumn, &mSubtypesColumn, &mCharacteristicsColumn,
             &mInstrumentsColumn, &mArtistsColumn, &mDesignersColumn})
        column->ClearSelection(false);
    if (inRefresh)
        mBrowserBanksColumn.ClearSelection(false);
    // Nothing is selected any more: no active filter either, in the view too.
    mActiveFilters.Clear();
    if (mBrowserView != nullptr)
    {
        // The view notifies a change when its search box empties; the model's search text is
        // already empty by then.
        mBrowserView->ClearSearch();
        mBrowserView->SetSearchState(false);
    }
    if (inRefresh)
        RefreshPresetList(true, true);
    if (mBrowserView != nullptr)
    {
        SelectCurrentRowInView();
        if (selected >= 2)
            mBrowserView->OnResultSelectionChanged();
    }
}

// Speaks the category only when it differs from the last one announced, and the item each time.
// Moving from Bass to Lead within Types says "Browsing Types, Bass" and then just "Lead". Where
// the result count is part of the prefix, a changed count makes the whole prefix spoken again.
void PresetBrowserController::AnnounceBrowsing(const BrowseStatus& inStatus)
{
    std::string prefix = "Browsing " + inStatus.mCategoryName + ", ";
    if (mBrowseCursor != nullptr &&
        (mBrowseCursor->mKind == BrowseNode::kPresets ||
         mBrowseCursor->mKind == BrowseNode::kLiked || mBrowseCursor->mKind == BrowseNode::kTag))
        prefix += std::to_string(mModel->GetResults().size()) + "presets, ";
    std::string spoken;
    if (prefix != mLastAnnouncedPrefix)
    {
        mLastAnnouncedPrefix = prefix;
        spoken = prefix;
    }
    PostAccessibilityAnnouncement(spoken + inStatus.mItemText);
}

// Simulates a single left-in-place click by sending the same event as press and release. A null
// component is ignored.
void PresetBrowserController::ClickComponent(SmartComponent* inComponent)
{
    if (inComponent == nullptr)
        return;
    // A button that is already on is left alone, so repeating the shortcut cannot toggle it off.
    // Components that are not a ButtonBase are clicked regardless.
    if (const auto* button = dynamic_cast<const ButtonBase*>(inComponent);
        button && button->GetToggleState())
        return;
    const juce::Point<float> origin;
    const juce::Time now;
    const juce::MouseEvent event(
        juce::Desktop::getInstance().getMainMouseSource(), origin, juce::ModifierKeys(),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, inComponent, nullptr, now, origin, now, 1, false);
    inComponent->mouseDown(event);
    inComponent->mouseUp(event);
}

// Extensions are given without a dot, as the wildcard adds it. The wildcard is derived from both,
// so it is rebuilt whenever they are set.
void PresetBrowserController::SetPresetFileExtensions(std::string inExtension,
                                                      std::string inBackupExtension)
{
    mPresetExtension = std::move(inExtension);
    mBackupExtension = std::move(inBackupExtension);
    UpdatePresetFileWildcard();
}

// Joins the patterns that exist: "abc" and "bak" give "*.abc;*.bak", "bak" alone gives "*.bak",
// and two empty extensions give an empty wildcard.
void PresetBrowserController::UpdatePresetFileWildcard()
{
    // The backup part is appended, so without this an old pattern would remain in front of it when
    // the preset extension is empty.
    mPresetFileWildcard.clear();
    if (!mPresetExtension.empty())
        mPresetFileWildcard = "*." + mPresetExtension;
    if (!mPresetExtension.empty() && !mBackupExtension.empty())
        mPresetFileWildcard += ";";
    if (!mBackupExtension.empty())
        mPresetFileWildcard += "*." + mBackupExtension;
}

// Does nothing while no view is attached.
void PresetBrowserController::SignalBrowserView()
{
    if (mBrowserView != nullptr)
        mBrowserView->EmitUpdateSignal();
}
} // namespace Talvesk::JuceTalveskLib
