// The preset toolbar's settings menu and preset context menu, built anew at each opening from
// sections that the simple toolbar may change one by one.
#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"

#include <filesystem>
#include <functional>

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "constants/PlaylistLegacyNames.h"
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "jucetalvesklib/src/UserPresets/TagsModel.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerWindow.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorOpener.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;

namespace
{
// The same key names the stored preference and the string constant in the shared view data. A
// theme change writes both, so the key must stay identical in the two places.
constexpr const char* kSkinConstant = "__SKIN__";
// The host codes whose zoom keys the menu names.
constexpr int32_t kHostWithZoomKeys = 1;
// In the host with this code the settings menu leaves out "Save as Opening Preset", just as it
// does when running standalone.
constexpr int32_t kHostWithoutOpeningPreset = 7;
// The developer view of the NKS pages: its entry, offered while its marker is present.
constexpr const char* kNks2ViewerEntry = "NKS2 Viewer ";
// Looked up in mMarkerFolder. The entry also needs mBuilder to be set.
constexpr const char* kNks2Marker = "nks2mode.txt";

// The result is null both when the browser has no playlists object and when that object is of
// another type, so callers have to test it before use. Tags are reached through the same object,
// which is why the tag entries depend on it too.
UserPresets::BrowserPlaylists* PlaylistsOf(PresetBrowserController& inController)
{
    return dynamic_cast<UserPresets::BrowserPlaylists*>(inController.GetPlaylists());
}

// A menu action that reached a toolbar whose controller went meanwhile: logged, not thrown into
// the toolkit's callback.
void RunLogged(const char* inWhat, const std::function<void()>& inAction)
{
    // inAction runs at once, inside this call. The menu actions rely on that, because they pass
    // lambdas that capture their locals by reference; storing or postponing inAction would leave
    // those references dangling.
    try
    {
        inAction();
    }
    catch (const std::exception& inError)
    {
        TLOG("preset", eLogError, inWhat << ": " << inError.what());
    }
}

// The presets a tag or playlist entry acts on: the selected rows when there are several, else
// the record itself (stored paths, as the database keeps them).
std::vector<std::string> TargetPresetPaths(PresetBrowserController& inController, const PresetDataId& inRecord)
{
    // The browser view and its result list may each be missing. Either case counts as no selection
    // and ends at the record's own path.
    std::vector<std::string> paths;
    IPresetBrowserView* view = inController.GetBrowserView();
    IResultListView* list = view != nullptr ? view->GetResultList() : nullptr;
    const std::vector<int32_t> rows = list != nullptr ? list->GetSelectedRows() : std::vector<int32_t>();
    // A single selected row is deliberately not used, because the record decides then. With rows
    // {3, 5} the paths come from those rows; with rows {3} or none, the path comes from inRecord,
    // even if row 3 shows another preset.
    if (rows.size() > 1)
        return inController.GetModel().GetPresetPathsFromIndices(rows);
    const std::string path = inController.GetPresetFilePath(inRecord, true);
    // A record without a file path gives an empty list rather than a list holding an empty string.
    // The tag action tests for exactly that and logs instead of changing anything.
    if (!path.empty())
        paths.push_back(MakeComparablePath(path, true));
    return paths;
}
} // namespace

// The order of the calls is the order of the entries on screen. Each section decides for itself
// whether it has something to offer, so a section may add nothing.
ToolbarMenu BrowserToolbarPreset::BuildSettingsMenu()
{
    ToolbarMenu menu;
    // The section reports whether it added its entry, so that the menu does not start with a
    // separator when there is no default preset to load.
    if (AddNewPresetSection(menu))
        menu.AddSeparator();
    // With saving turned off, the save, opening preset, import and export entries disappear
    // together, along with the separator that closes the group.
    if (mAttributes.mEnableSave)
    {
        AddSaveSection(menu);
        AddOpeningPresetSection(menu);
        AddImportExportSection(menu);
        menu.AddSeparator();
    }
    AddZoomSection(menu);
    AddThemeSection(menu);
    AddAudioMidiSection(menu);
    menu.AddSeparator();
    AddTutorialsSection(menu);
    AddHelpSection(menu);
    AddAboutSection(menu);
    menu.AddSeparator();
    AddDeveloperSection(menu);
    AddExtraSection(menu);
    return menu;
}

ToolbarMenu BrowserToolbarPreset::BuildPresetContextMenu()
{
    GetController();
    // A copy, taken once, so that the tag and playlist sections describe the same preset
    // throughout the build.
    const PresetDataId record = mManager.GetCurrentPreset().mId;
    ToolbarMenu menu;
    AddSaveSection(menu);
    AddDeleteSection(menu);
    AddTagsSection(menu, record);
    AddPlaylistsSection(menu, record);
    const MenuSection extra = GetController().GetExtraMenuSection();
    // ShowMenuOn takes its actions from the outermost menu alone. Sub-menus are therefore made by
    // their parent with MakeSubMenu and handed back with AddSubMenu; an entry whose action did not
    // reach the parent would do nothing when chosen.
    ToolbarMenu sub = menu.MakeSubMenu();
    for (const MenuSectionItem& item : extra.mItems)
        sub.AddItem(item.mText, item.mEnabled, item.mTicked, item.mAction);
    // The separator and the titled sub-menu appear only when the controller supplied a real entry.
    // Otherwise the menu would end in a separator followed by an empty sub-menu.
    if (sub.HasRealItem())
    {
        menu.AddSeparator();
        menu.AddSubMenu(extra.mTitle, std::move(sub));
    }
    return menu;
}

// Takes the menu by value, since its actions are moved on to the continuation and it cannot be
// shown twice. inButton may be null: the menu then has no target component and no button is lit
// while it is open.
void BrowserToolbarPreset::ShowMenuOn(ToolbarMenu inMenu, Button* inButton)
{
    inMenu.GetModel().mTarget = inButton;
    if (inButton != nullptr)
        inButton->SetToggleState(true);
    // The button can be destroyed while the menu is open. The safe pointer turns null in that
    // case, where a plain pointer would dangle in the continuation.
    juce::Component::SafePointer<Button> button = inButton;
    // ModalUi drops the continuation when the toolbar died meanwhile; the actions then never run.
    ModalUi::ShowMenu(inMenu.GetModel(), *this,
                      [button, actions = inMenu.TakeActions()](int32_t inChoice)
                      {
                          // The button is released before the action runs and whatever the choice
                          // was, so closing the menu without choosing an entry does not leave it
                          // lit.
                          if (button != nullptr)
                              button->SetToggleState(false);
                          const auto found = actions.find(inChoice);
                          // A choice that matches no entry is ignored. The second test is for
                          // entries with an empty action, such as those under Help, because
                          // calling an empty std::function throws.
                          if (found != actions.end() && found->second)
                              found->second();
                      });
}

void BrowserToolbarPreset::OpenSettingsMenu()
{
    ShowMenuOn(BuildSettingsMenu(), mSettingsButton);
}

void BrowserToolbarPreset::ShowPresetContextMenu()
{
    ShowMenuOn(BuildPresetContextMenu(), nullptr);
}

// Returns true when the entry was added, which BuildSettingsMenu uses to place its separator.
bool BrowserToolbarPreset::AddNewPresetSection(ToolbarMenu& ioMenu)
{
    const std::string path = GetController().GetDefaultPresetPath();
    // The error_code overload of exists does not throw on a file system error. A path that cannot
    // be examined counts as missing, and the entry is left out.
    std::error_code error;
    if (path.empty() || !fs::exists(path, error))
        return false;
    ioMenu.AddItem("New Preset", true, false,
                   [this, path]
                   {
                       // The hook has to run while the old preset is still current. The favourite
                       // flag is cleared after the load because it applies to whichever preset is
                       // current at that moment. The controller is fetched again here instead of
                       // being captured, since time passes between building the menu and the
                       // click.
                       OnBeforeNewPreset();
                       PresetBrowserController& controller = GetController();
                       controller.LoadPresetFromPath(false, 0, path, 3, false);
                       controller.SetCurrentPresetFavorite(false);
                   });
    return true;
}

void BrowserToolbarPreset::AddSaveSection(ToolbarMenu& ioMenu)
{
    PresetBrowserController& controller = GetController();
    const PresetDataId& current = mManager.GetCurrentPreset().mId;
    // Overwriting is allowed in sound design mode, for presets that are not factory ones, and for
    // playlist entries. A factory preset with mPlaylistPreset 0 outside sound design mode fails
    // all three, so "Save Preset" is greyed out while "Save Preset As..." can still be used.
    const bool canOverwrite =
        mManager.IsSoundDesignMode() || !current.mIsFactory || current.mPlaylistPreset != 0;
    ioMenu.AddItem(mManager.IsSoundDesignMode() ? "Save (SD)" : "Save Preset", canOverwrite, false,
                   [this] { RequestSave(); });
    ioMenu.AddItem("Save Preset As...", controller.HasAtMostOneSelectedResult(), false,
                   [this] { Save(SaveRequest{true, 0}); });
}

void BrowserToolbarPreset::AddDeleteSection(ToolbarMenu& ioMenu)
{
    // Copied, not referenced, because the action below keeps it until the click. The choice
    // between the two delete signals then matches the preset for which the menu was opened.
    const PresetDataId record = mManager.GetCurrentPreset().mId;
    const bool canOverwrite =
        mManager.IsSoundDesignMode() || !record.mIsFactory || record.mPlaylistPreset != 0;
    // Unlike the save entry, which is shown disabled, this one is left out altogether.
    // mRuntimeFlag rules out deletion even where overwriting is allowed.
    if (!canOverwrite || record.mRuntimeFlag)
        return;
    ioMenu.AddItem("Delete Preset", true, false,
                   [this, record]
                   {
                       // A factory preset listed in a playlist passes the test above through its
                       // non-zero mPlaylistPreset. It must take the playlist signal here, not the
                       // one for deleting the preset itself.
                       if (record.mPlaylistPreset != 0)
                           mDeletePlaylistPreset();
                       else
                           mDeletePreset();
                   });
}

std::string BrowserToolbarPreset::GetOpeningPresetPath() const
{
    // The bundle is read-only: the opening preset lives below the data root, where the plug-in's
    // start reads it.
    const std::string data = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    // An unknown data folder has to give an empty path. Appending the suffix to an empty string
    // would yield "/Talvesk/tmp/defaultpreset.pref", a path at the root of the file system. The
    // save action treats an empty path as a failed write.
    return data.empty() ? std::string() : data + "/Talvesk/tmp/defaultpreset.pref";
}

void BrowserToolbarPreset::AddOpeningPresetSection(ToolbarMenu& ioMenu)
{
    if (mStandalone || mHostCode == kHostWithoutOpeningPreset)
        return;
    ioMenu.AddItem("Save as Opening Preset", GetController().HasAtMostOneSelectedResult(), false,
                   [this]
                   {
                       if (mMessagePopup == nullptr)
                           return;
                       Widgets::IMessagePopup& popup = *mMessagePopup;
                       const std::string message = "Are you sure you want to change the opening preset?";
                       popup.SetType(Widgets::IMessagePopup::kSave);
                       popup.SetTitleText("Default Preset");
                       popup.SetMessageText(message);
                       popup.SetMessageTextVisible(true);
                       popup.FitToMessage(message);
                       // The popup's callback runs later, when the user answers, and the toolbar
                       // may be gone by then. For that reason it holds a safe pointer and not
                       // this.
                       juce::Component::SafePointer<BrowserToolbarPreset> self = this;
                       popup.SetRowText(0, "Overwrite");
                       popup.SetRowVisible(0, true);
                       popup.SetRowCallback(
                           0,
                           [self]
                           {
                               if (self == nullptr)
                                   return true;
                               // The state is read when "Overwrite" is pressed, so changes made
                               // after the menu was opened are part of what is written.
                               PresetData preset = self->mManager.GetCurrentState();
                               const std::string path = self->GetOpeningPresetPath();
                               std::error_code error;
                               if (!path.empty())
                                   fs::create_directories(fs::path(path).parent_path(), error);
                               // The error code from creating the folder is not examined; the
                               // result of the write alone decides. The callback returns false
                               // only on this failure path, and true after a successful write, on
                               // "Cancel" or when the toolbar is gone.
                               if (path.empty() || !PresetData::WritePresetFile(path, preset))
                               {
                                   TLOG("preset", eLogError, "opening preset not written: " << path);
                                   self->ShowError("The opening preset could not be saved.");
                                   return false;
                               }
                               return true;
                           },
                           true);
                       popup.SetRowText(1, "Cancel");
                       popup.SetRowVisible(1, true);
                       popup.SetRowCallback(1, [] { return true; }, true);
                       popup.Show();
                   });
}

void BrowserToolbarPreset::AddImportExportSection(ToolbarMenu& ioMenu)
{
    PresetBrowserController& controller = GetController();
    ioMenu.AddItem("Import...", true, false,
                   [this, patterns = controller.GetPresetFileWildcard()]
                   {
                       RunLogged("Import",
                                 [&]
                                 {
                                     if (PresetExportImport* operations = GetExportImport())
                                         operations->ShowImportDialog(patterns);
                                     // The filters are refreshed even when no import object could
                                     // be had. An exception from the dialog skips this step, and
                                     // RunLogged records it.
                                     GetController().RefreshActiveFilters();
                                 });
                   });
    ToolbarMenu exports = ioMenu.MakeSubMenu();
    exports.AddItem("Export Preset...", true, false,
                    [this]
                    {
                        RunLogged("Export Preset",
                                  [&]
                                  {
                                      if (PresetExportImport* operations = GetExportImport())
                                          operations->ExportCurrentPreset();
                                  });
                    });
    // The bank names are queried each time the menu is built, and the kind passed along follows
    // the sound design mode at that moment. Each entry keeps its own copy of the name, since the
    // list is gone by the time of the click.
    ToolbarMenu banks = exports.MakeSubMenu();
    const int32_t kind = mManager.IsSoundDesignMode() ? 2 : 1;
    for (const std::string& bank :
         controller.GetBankNames(kind, 2, static_cast<int32_t>(kOwnInstrumentKey)))
        banks.AddItem(bank, true, false,
                      [this, bank]
                      {
                          RunLogged("Export Bank",
                                    [&]
                                    {
                                        if (PresetExportImport* operations = GetExportImport())
                                            operations->ExportBank(bank);
                                    });
                      });
    exports.AddSubMenu("Export Bank", std::move(banks));
    ioMenu.AddSubMenu("Export", std::move(exports));
}

// Builds the import and export object on first use and keeps it. The toolbar owns the result, and
// a later call with a different popup replaces it, so callers should use the pointer at once and
// not store it. Null means that there is no message popup.
PresetExportImport* BrowserToolbarPreset::GetExportImport()
{
    if (mMessagePopup == nullptr)
    {
        TLOG("preset", eLogError, "Export and import need the toolbar's message popup");
        return nullptr;
    }
    // The object was built around one particular popup. The remembered pointer shows whether that
    // is still the toolbar's popup; if the popup was exchanged, everything below is built again
    // with the new one.
    if (mExportImport != nullptr && mExportImportPopup == mMessagePopup)
        return mExportImport.get();
    // The attributes are copied when the object is built. Changing mAttributes later has no effect
    // on an object that already exists.
    PresetExportImportSettings settings;
    settings.mExtension = mAttributes.mExtension;
    settings.mBackupExtension = mAttributes.mBackupExtension;
    settings.mUpdateFiltersAfterImport = mAttributes.mUpdateFiltersAfterImport;
    // Without playlists in the browser the playlist extension stays at its default value. This is
    // decided once, here, whereas the import hook below looks for the playlists anew each time it
    // is called.
    if (HasController() && PlaylistsOf(GetController()) != nullptr)
        settings.mPlaylistExtension = std::string(PlaylistLegacyNames::kPlaylistFileExtension);
    PresetExportImportHooks hooks;
    // The operations belong to the toolbar: their hooks never outlive it.
    hooks.mImportSuccessful = [this] { mImportSuccessful(); };
    hooks.mExtraHook = [this](const std::string& inPath) { OnExtraHook(inPath); };
    hooks.mImportPlaylist = [this](const std::string& inPath)
    {
        UserPresets::BrowserPlaylists* playlists = HasController() ? PlaylistsOf(GetController()) : nullptr;
        if (playlists == nullptr)
            return false;
        UserPresets::PlaylistController& playlistController = playlists->GetController();
        if (!playlistController.ImportInNewThread(inPath))
            return false;
        // The list is reloaded only after the import call reported success; each failure returns
        // false before this point and leaves the list as it was.
        playlistController.ReloadPlaylists();
        return true;
    };
    hooks.mSelectImportedBanks = [this](const std::vector<std::string>& inBanks) { SelectImportedBanks(inBanks); };
    mExportImport = std::make_unique<PresetExportImport>(mManager, *mMessagePopup, *this, std::move(settings),
                                                         std::move(hooks));
    mExportImportPopup = mMessagePopup;
    return mExportImport.get();
}

void BrowserToolbarPreset::SelectImportedBanks(const std::vector<std::string>& inBanks)
{
    // The test for an empty list also protects the calls to front() below, which are undefined on
    // an empty vector.
    if (inBanks.empty() || !HasController())
        return;
    PresetBrowserController& controller = GetController();
    PacksController& packs = controller.GetBanksColumn();
    packs.SetSelectedItems(inBanks, true);
    UI::SmartComponent* view = controller.GetBrowserComponent();
    if (view == nullptr)
        return;
    // Signals are found by name and stored as pointers inside a boost::any. The pointer form of
    // any_cast returns null on a type mismatch instead of throwing, so a missing signal or one
    // with another signature is skipped. It yields a pointer to the stored pointer, hence the
    // double dereference.
    const auto emit = [view](const char* inSignal, const std::string& inValue)
    {
        UI::SignalSlotEntry entry;
        if (!view->GetSignal(inSignal, entry))
            return;
        if (auto* const* signal = boost::any_cast<UI::Signal<void(const std::string&)>*>(&entry.mValue))
            (**signal)(inValue);
    };
    // All imported banks are selected in the column, but the view is told about one. For {"A",
    // "B"} both are selected, while the name and image sent are those of "A".
    emit("SetBankName", inBanks.front());
    emit("SetBankImage", packs.GetItemImage(inBanks.front()));
}

// The opener is created on first use and then kept for the toolbar's lifetime. It receives
// mMarkerFolder at that moment, so a folder set later does not reach it.
TutoEditor::TutoEditorOpener& BrowserToolbarPreset::GetTutoEditorOpener()
{
    if (mTutoOpener == nullptr)
        mTutoOpener = std::make_unique<TutoEditor::TutoEditorOpener>(mMarkerFolder);
    return *mTutoOpener;
}

SoundDesignManager::SoundDesignerWindowOpener& BrowserToolbarPreset::GetSoundDesignerOpener()
{
    if (mSoundDesignOpener == nullptr)
        mSoundDesignOpener = std::make_unique<SoundDesignManager::SoundDesignerWindowOpener>();
    return *mSoundDesignOpener;
}

void BrowserToolbarPreset::AddZoomSection(ToolbarMenu& ioMenu)
{
    // This affects the labels only. Standalone or with host code 1 the entry reads "Zoom Out (Ctrl
    // -)"; with host code 7 in a plug-in it reads "Zoom Out". The action is the same.
    const bool keys = mStandalone || mHostCode == kHostWithZoomKeys;
    ToolbarMenu sub = ioMenu.MakeSubMenu();
    sub.AddItem(keys ? "Zoom Out (Ctrl -)" : "Zoom Out", true, false, [this] { mZoomOut(); });
    sub.AddItem(keys ? "Zoom In (Ctrl +)" : "Zoom In", true, false, [this] { mZoomIn(); });
    // Without a builder there is no list of resolutions, and the sub-menu holds just the two zoom
    // entries.
    if (mBuilder != nullptr)
    {
        const UI::SShared& shared = mBuilder->GetShared();
        for (const UI::Resolution& resolution : shared.mResolutions)
            sub.AddItem(resolution.mName, true, resolution.mName == shared.mCurrentResolution,
                        [this, name = resolution.mName]
                        {
                            if (mBuilder != nullptr)
                                mBuilder->SetResolution(name);
                        });
    }
    ioMenu.AddSubMenu("Resize Window", std::move(sub));
}

void BrowserToolbarPreset::AddThemeSection(ToolbarMenu& ioMenu)
{
    // A choice needs at least two skins, so with one skin or no builder the sub-menu is left out.
    if (mBuilder == nullptr || mBuilder->GetShared().mSkins.size() < 2)
        return;
    const UI::SShared& shared = mBuilder->GetShared();
    ToolbarMenu sub = ioMenu.MakeSubMenu();
    // Entries show mDisplayName, but the tick, the preference and the constant all work with
    // mName. Mixing the two would lose the tick and store a key that matches no skin.
    for (const UI::SkinRecord& skin : shared.mSkins)
        sub.AddItem(skin.mDisplayName, true, skin.mName == shared.mCurrentSkin,
                    [this, key = skin.mName]
                    {
                        // Choosing the ticked theme ends here, which avoids a needless rebuild of
                        // the whole interface.
                        if (mBuilder == nullptr || key == mBuilder->GetShared().mCurrentSkin)
                            return;
                        // The rebuild reads the theme back from the preferences.
                        mManager.SetTextPreference(kSkinConstant, key, 0);
                        UI::SShared& chosen = mBuilder->GetShared();
                        // The old constant is removed first so that a single value remains under
                        // the key. The preference and the shared data must both be up to date
                        // before RebuildGuiLater is called.
                        chosen.RemoveStringConstant(kSkinConstant);
                        chosen.AddStringConstant(kSkinConstant, key, false);
                        chosen.mCurrentSkin = key;
                        RebuildGuiLater();
                    });
    ioMenu.AddSubMenu("Theme", std::move(sub));
}

// Finds the nearest BaseView among the toolbar's parents and asks it to reload. If the toolbar has
// no builder or is not placed inside such a view, nothing happens, and settings already written
// stay written.
void BrowserToolbarPreset::RebuildGuiLater()
{
    if (mBuilder == nullptr)
        return;
    if (auto* view = findParentComponentOfClass<UI::BaseView>())
        view->StartDeveloperReload();
}

void BrowserToolbarPreset::AddAudioMidiSection(ToolbarMenu& ioMenu)
{
    if (mAudioSettingsEnabled)
        ioMenu.AddItem("Audio Midi Settings", true, false, [this] { mOpenAudioSettings(); });
}

void BrowserToolbarPreset::AddTutorialsSection(ToolbarMenu& ioMenu)
{
    ioMenu.AddItem("Tutorials", true, false, [this] { mTutoClicked(); });
}

void BrowserToolbarPreset::AddHelpSection(ToolbarMenu& ioMenu)
{
    // No web address is known for this product: the entries open nothing.
    ToolbarMenu sub = ioMenu.MakeSubMenu();
    sub.AddItem("User Manual", true, false, {});
    sub.AddItem("FAQ", true, false, {});
    ioMenu.AddSubMenu("Help", std::move(sub));
}

void BrowserToolbarPreset::AddAboutSection(ToolbarMenu& ioMenu)
{
    ioMenu.AddItem("About", true, false, [this] { mOpenAbout(); });
}

void BrowserToolbarPreset::AddDeveloperSection(ToolbarMenu& ioMenu)
{
    if (mManager.IsSoundDesignModeAvailable())
    {
        ioMenu.AddSeparator();
        const bool on = mManager.IsSoundDesignMode();
        // The action uses the mode as it was when the menu was built, so a click gives the
        // opposite of the tick the user saw.
        ioMenu.AddItem("Sound Designer Mode ", true, on,
                       [this, on]
                       {
                           mManager.SetSoundDesignMode(on ? 0 : 1);
                           // The views read the mode when they are built.
                           RebuildGuiLater();
                       });
    }
    if (SoundDesignManager::SoundDesignerWindowOpener::IsOffered(mManager))
        ioMenu.AddItem(SoundDesignManager::SoundDesignerWindowOpener::kMenuEntry, true, false,
                       [this]
                       {
                           if (!GetSoundDesignerOpener().Open(mManager, TutoEditor::TutoEditorOpener::GetMainDisplayArea()))
                               TLOG("preset", eLogWarning, "The sound design window did not open");
                       });
    // mBuilder is tested here to offer the entry and again at the click, because it may have been
    // cleared while the menu was open.
    if (mBuilder != nullptr && TutoEditor::TutoEditorOpener::IsTutoEditorModeEnabled(mMarkerFolder))
        ioMenu.AddItem(TutoEditor::TutoEditorOpener::kMenuEntry, true, false,
                       [this]
                       {
                           if (mBuilder == nullptr)
                               return;
                           if (!GetTutoEditorOpener().Open(mManager, mBuilder->GetShared(),
                                                           TutoEditor::TutoEditorOpener::GetMainDisplayArea()))
                               TLOG("preset", eLogWarning, "The tutorial editor window did not open");
                       });
    if (mBuilder != nullptr && TutoEditor::TutoEditorOpener::IsMarkerPresent(kNks2Marker, mMarkerFolder))
        ioMenu.AddItem(kNks2ViewerEntry, true, false, [this] { mManager.ExportNKSPerformanceFile(); });
    if (mBuilder != nullptr &&
        TutoEditor::TutoEditorOpener::IsMarkerPresent(TutoEditor::TutoEditorOpener::kDebugMarker, mMarkerFolder))
        ioMenu.AddItem(kOpenDebugWindowEntry, true, false,
                       [this]
                       {
                           // The builder that shows the editor opens the window, without the
                           // widget editor.
                           if (auto* view = dynamic_cast<UI::IViewBuilder*>(mBuilder))
                               view->OpenDebugToolWindow(juce::Rectangle<int>());
                           else
                               TLOG("gui", eLogWarning, "The debug window needs the editor's builder");
                       });
}

void BrowserToolbarPreset::AddDiscoverSimilarSection(ToolbarMenu& ioMenu)
{
    ioMenu.AddItem("Discover Similar Presets", true, false, [this] { mDiscoverSimilarPresets(); });
}

void BrowserToolbarPreset::AddTagsSection(ToolbarMenu& ioMenu, const PresetDataId& inRecord)
{
    if (inRecord.mPlaylistPreset != 0)
        return;
    PresetBrowserController& controller = GetController();
    PresetBrowserModel& model = controller.GetModel();
    // The target paths are fixed when the menu is built and copied into each action. A click
    // therefore changes the presets that were selected at opening, even if the selection has moved
    // on since.
    const std::vector<std::string> paths = TargetPresetPaths(controller, inRecord);
    const std::set<std::string> held = model.GetPresetsTags(paths);
    ioMenu.AddSeparator();
    for (const TagListEntry& tag : model.GetTags(false))
    {
        const bool ticked = held.count(tag.mName) != 0;
        ioMenu.AddItem(tag.mDisplayName, true, ticked,
                       [this, paths, name = tag.mName, ticked]
                       {
                           UserPresets::BrowserPlaylists* playlists = PlaylistsOf(GetController());
                           if (playlists == nullptr || paths.empty())
                           {
                               TLOG("preset", eLogError, "Tag " << name << " not changed: the browser has no tags");
                               return;
                           }
                           const UserPresets::TagEntry entry{name, {}, {}, true};
                           UserPresets::TagsModel& tags = playlists->GetTagsModel();
                           // The tick shown decides the direction: choosing a ticked tag removes
                           // it from all the target presets, and choosing an unticked one adds it
                           // to all of them.
                           if (ticked)
                               tags.RemovePresetsFromTag(paths, entry);
                           else
                               tags.AddPresetsToTag(paths, entry);
                       });
    }
}

void BrowserToolbarPreset::AddPlaylistsSection(ToolbarMenu& ioMenu, const PresetDataId& inRecord)
{
    // Playlist entries get neither this sub-menu nor the tags; both sections test mPlaylistPreset
    // for that.
    if (!mPlaylistsEnabled || inRecord.mPlaylistPreset != 0)
        return;
    PresetBrowserController& controller = GetController();
    const std::vector<std::string> paths = TargetPresetPaths(controller, inRecord);
    const std::vector<std::string> names = controller.GetModel().GetPlaylistNames(std::to_string(kOwnInstrumentKey));
    ToolbarMenu sub = ioMenu.MakeSubMenu();
    for (const std::string& name : names)
        sub.AddItem(name, true, false,
                    [this, paths, name]
                    {
                        if (UserPresets::BrowserPlaylists* playlists = PlaylistsOf(GetController()))
                            playlists->GetController().AddPresetsToPlaylist(paths, name);
                        else
                            TLOG("preset", eLogError, "Playlist " << name << " not changed: the browser has no playlists");
                    });
    sub.AddSeparator();
    // This entry is added whatever names were found, so the sub-menu is never empty. Its signal
    // carries no paths, unlike the entries above, which pass the target presets along.
    sub.AddItem("+ New Playlist", true, false, [this] { mCreateNewPlaylist(); });
    ioMenu.AddSeparator();
    ioMenu.AddSubMenu("Add To Playlist", std::move(sub));
}
} // namespace Talvesk::JuceTalveskLib
