#pragma once
// The preset toolbar: the current preset's name, previous and next steps with a delayed load (a
// quick series of steps loads only its last preset), the preset list popup, the favourite, the
// settings and preset context menus and saving. The main toolbar (slot 0) does all of it; a slot
// toolbar (slot n >= 1) shows part n and forwards preset loads into its slot. Every load, save and
// favourite change goes to the preset browser controller, reached through the preset manager each
// time it is needed. Message thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetExportImport.h"
#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/PresetSavePopup.h"
#include "jucetalvesklib/src/PresetBrowser/PresetToolbarMenu.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class UIBuilder;
struct WidgetRequest;
} // namespace DeclarativeUI
namespace Widgets
{
class IMessagePopup;
class ATopLevelComponent;
} // namespace Widgets
class Button;
class PresetBrowserController;
namespace TutoEditor
{
class TutoEditorOpener;
}
namespace SoundDesignManager
{
class SoundDesignerWindowOpener;
}

struct BrowserToolbarPresetAttributes
{
    std::string mExtension;
    std::string mBackupExtension;
    bool mInlineDelete = false;
    bool mEnableSave = true;
    bool mUpdateFiltersAfterImport = true;
    bool mPopupShowSubtype = false;
    bool mPopupPreserveTypeOrder = true;
    std::string mPopupShownCharacs;
    std::vector<std::string> mPopupShowSubtypeForTypes;
    int32_t mPresetLoadDelay = 10;
};

class BrowserToolbarPreset : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public IPresetManager::IListener,
                             public SavePopupListener,
                             public IPresetToolbar
{
public:
    static constexpr const char* kNoController = "The preset Browser Controller hasn't been created yet";
    static constexpr const char* kNotFoundText = "The preset can't be found.";
    static constexpr const char* kOpenDebugWindowEntry = "Open Debug Window ";
    static constexpr const char* kCorruptedText =
        "Some critical files are corrupted. Please reinstall your plugin.";
    // Load codes of the loader that the toolbar tells apart.
    static constexpr int32_t kLoadStarted = 0;
    static constexpr int32_t kLoadMissing = 1;
    static constexpr int32_t kLoadVersion = 4;
    // The slots a preset load may name: the whole preset and its two parts.
    static constexpr int32_t kLastSlot = 2;

    struct SaveRequest
    {
        bool mSaveAs = false;
        int32_t mPart = 0;
    };

    BrowserToolbarPreset(const std::string& inName, IPresetManager& inManager, bool inStandalone,
                         int32_t inHostCode, uint32_t inSlotIndex,
                         IClock& inClock = IClock::System());
    ~BrowserToolbarPreset() override;

    // The attributes of the node (and its style); "preset-load-delay" outside 0..2147483647
    // throws CException.
    static BrowserToolbarPresetAttributes ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                                         DeclarativeUI::SShared& ioShared);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    void ApplyAttributes(const BrowserToolbarPresetAttributes& inAttributes);
    const BrowserToolbarPresetAttributes& GetToolbarAttributes() const { return mAttributes; }
    void SetBuilder(DeclarativeUI::UIBuilder* inBuilder) { mBuilder = inBuilder; }
    void SetPlaylistsEnabled(bool inOn) { mPlaylistsEnabled = inOn; }

    // Throws std::runtime_error when the manager has no browser controller.
    PresetBrowserController& GetController() const;
    bool HasController() const;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    bool keyPressed(const juce::KeyPress& inKey) override;

    bool IsMandatoryButtonsDefined() const;
    bool IsSlotToolbar() const { return mSlotIndex != 0; }
    uint32_t GetSlotIndex() const { return mSlotIndex; }

    // Stepping: the name shows at once, the load follows "preset-load-delay" ms after the last
    // step.
    void LoadNextPreset();
    void LoadPreviousPreset();
    // The selection step shared by stepping and the preset list popup.
    void OnPresetSelected();
    // The answer inChoice (an item id above 0) of the preset list popup: the browser's list
    // follows the choice (all presets, or those of the chosen entry's type and subtype when it
    // came from a type's folder) and the chosen preset loads after the delay.
    void OnPresetChosenInPopup(int32_t inChoice);
    // The delayed load (timer 0; other ids are ignored).
    void timerCallback(int inTimerId);
    const std::string& GetPendingPath() const { return mPendingPath; }
    bool IsLoadPending() const { return mLoadTimer->IsRunning(); }
    // The clock of the delayed load (tests step one by hand); a pending load is dropped.
    void SetClock(IClock& inClock);

    // Slot "NewPresetToLoad". Slots outside 0..2 are refused (logged).
    void NewPresetToLoad(const std::string& inPath, int inSlot);

    void Save(const SaveRequest& inRequest);
    virtual void RequestSave();
    void PopupSaveOk(const PresetDataId& inDescription, bool inFromPopup) override;
    void PopupSaveClosed() override;

    // Called with the loader's result codes.
    void OnLoadStateChanged(int32_t inCode) override;
    virtual void UpdateFavoriteButton();
    virtual void EmitCurrentPresetName();
    virtual bool IsCurrentPresetPlaylistPreset() const;

    // The current record: the manager's preset, or part n for the toolbar of slot n.
    PresetDataId GetCurrentRecord() const;
    // The name as the preset button shows it: the modified mark and the name, or the name cut
    // to "<start><mark>..." so that it fits the button.
    std::string FormatPresetNameForButton(const PresetDataId& inRecord) const;
    // FNV-1a 64 of the bytes.
    static uint64_t HashName(const std::string& inName);
    // The bank background counts from the folder "<image folder>/<size folder>/preset_bg".
    void ScanBackgrounds(const std::string& inImageFolder, const std::string& inSizeFolder);
    // The picture for a preset: "<template><type>/<n>/PRESET-INFO.png" or ".../Default/...".
    std::string GetBackgroundPath(const PresetDataId& inPreset) const;
    void UpdatePresetInfoBackground(const PresetDataId& inPreset);
    const std::map<std::string, int32_t>& GetBackgroundCounts() const { return mBackgroundCounts; }

    // Menus (shown asynchronously through ModalUi; a choice after the toolbar died is dropped).
    void OpenSettingsMenu();
    void ShowPresetContextMenu();
    // The menus as they would show now.
    ToolbarMenu BuildSettingsMenu();
    ToolbarMenu BuildPresetContextMenu();
    void FocusToolbar();
    void SelectInBrowserFilter(const std::string& inName, bool inFlag);

    // Export and import, made on first use over the message popup; null without a popup.
    PresetExportImport* GetExportImport();
    // The imported banks become the bank filter's selection; the browser view shows the first.
    void SelectImportedBanks(const std::vector<std::string>& inBanks);
    // Where the developer markers are looked for (tests); empty: the maker's data folder.
    void SetDeveloperMarkerFolder(std::string inFolder) { mMarkerFolder = std::move(inFolder); }
    TutoEditor::TutoEditorOpener& GetTutoEditorOpener();
    SoundDesignManager::SoundDesignerWindowOpener& GetSoundDesignerOpener();

    // Tests and the GUI's popups.
    void SetMessagePopup(Widgets::IMessagePopup* inPopup) { mMessagePopup = inPopup; }
    Widgets::IMessagePopup* GetMessagePopup() const { return mMessagePopup; }
    void SetSavePopup(PresetSavePopup* inPopup) { mSavePopup = inPopup; }
    const std::string& GetIncompatibleVersionText() const { return mIncompatibleText; }
    bool IsAudioSettingsEnabled() const { return mAudioSettingsEnabled; }
    Button* GetPresetButton() const { return mPresetButton; }
    Button* GetFavoriteButton() const { return mFavoriteButton; }
    Button* GetNextButton() const { return mNextButton; }
    Button* GetPreviousButton() const { return mPreviousButton; }

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    // IPresetManager::IListener.
    void OnPresetManagerChanged() override { OnPresetManagerStateChanged(); }
    void OnCurrentPresetChanged() override { OnPresetModified(); }
    void OnPresetLoadFinished() override { OnPresetLoadedAllDone(); }
    void OnCurrentPresetEdited(PresetDataId inId, int32_t inPart, int32_t inChild) override;
    // IPresetToolbar (the controller's): mode 0 saves, any other saves as.
    void Update() override { OnPresetManagerStateChanged(); }
    void ShowFavoriteState(bool inFavorite) override;
    void Save(int32_t inMode, int32_t inPart) override { Save(SaveRequest{inMode != 0, inPart}); }
    bool IsPopupShowing() const override;

protected:
    virtual void OnExtraHook(const std::string& /*inPath*/) {}
    virtual void OnPresetButtonClicked();
    virtual void OnAfterPresetChanged() {}
    virtual void OnBeforeNewPreset() {}
    // A true answer ends the step.
    virtual bool HandleNextPreset() { return false; }
    virtual bool HandlePreviousPreset() { return false; }
    virtual void UpdateBanner();
    virtual void SetInstrumentsImagePath(const std::string& /*inPath*/) {}
    virtual void OnPresetManagerStateChanged();
    virtual void OnPresetModified();
    virtual void OnPresetLoadedAllDone() { mPresetLoadedAllDone(); }
    virtual void OnPresetInfoChanged(const PresetDataId& inInfo, int32_t inA, int32_t inB);

    // Menu sections.
    virtual bool AddNewPresetSection(ToolbarMenu& ioMenu);
    virtual void AddSaveSection(ToolbarMenu& ioMenu);
    virtual void AddDeleteSection(ToolbarMenu& ioMenu);
    virtual void AddOpeningPresetSection(ToolbarMenu& ioMenu);
    virtual void AddImportExportSection(ToolbarMenu& ioMenu);
    virtual void AddZoomSection(ToolbarMenu& ioMenu);
    virtual void AddThemeSection(ToolbarMenu& ioMenu);
    virtual void AddAudioMidiSection(ToolbarMenu& ioMenu);
    virtual void AddTutorialsSection(ToolbarMenu& ioMenu);
    virtual void AddHelpSection(ToolbarMenu& ioMenu);
    virtual void AddAboutSection(ToolbarMenu& ioMenu);
    virtual void AddDeveloperSection(ToolbarMenu& ioMenu);
    virtual void AddExtraSection(ToolbarMenu& /*ioMenu*/) {}
    virtual void AddDiscoverSimilarSection(ToolbarMenu& ioMenu);
    virtual void AddTagsSection(ToolbarMenu& ioMenu, const PresetDataId& inRecord);
    virtual void AddPlaylistsSection(ToolbarMenu& ioMenu, const PresetDataId& inRecord);

    // After a theme or sound-design mode change: the editor's view rebuilds its GUI shortly
    // (nothing outside an editor's view).
    void RebuildGuiLater();
    // The opening preset file: "<parent of the resources folder>/tmp/defaultpreset.pref".
    std::string GetOpeningPresetPath() const;
    void ShowError(const std::string& inMessage);

    IPresetManager& mManager;
    BrowserToolbarPresetAttributes mAttributes;
    bool mStandalone;
    int32_t mHostCode;
    uint32_t mSlotIndex;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    Button* mPresetButton = nullptr;
    Button* mSettingsButton = nullptr;
    Button* mNextButton = nullptr;
    Button* mPreviousButton = nullptr;
    Button* mFavoriteButton = nullptr;
    Button* mLibButton = nullptr;
    DeclarativeUI::SmartComponent* mBanner = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mInfoBackground;
    Widgets::ATopLevelComponent* mPopupContainer = nullptr;
    IPresetBrowserView* mBrowserView = nullptr;
    juce::Component::SafePointer<PresetSavePopup> mSavePopup;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    PresetPopupMenu mPresetMenu;

private:
    void RegisterSignalsAndSlots();
    void ShowMenuOn(ToolbarMenu inMenu, Button* inButton);

    int32_t mSavePart = 0;
    std::string mPendingPath;
    std::string mIncompatibleText;
    bool mAnnouncementPending = false;
    bool mAudioSettingsEnabled = false;
    bool mPlaylistsEnabled = true;
    std::string mImageFolder;
    std::string mBackgroundTemplate;
    std::map<std::string, int32_t> mBackgroundCounts;
    std::unique_ptr<ClockTimer> mLoadTimer;
    std::unique_ptr<PresetExportImport> mExportImport;
    Widgets::IMessagePopup* mExportImportPopup = nullptr;
    std::string mMarkerFolder;
    std::unique_ptr<TutoEditor::TutoEditorOpener> mTutoOpener;
    std::unique_ptr<SoundDesignManager::SoundDesignerWindowOpener> mSoundDesignOpener;

    DeclarativeUI::Signal<void(int)> mCustomItemClicked;
    DeclarativeUI::Signal<void()> mLoadAnyPreset;
    DeclarativeUI::Signal<void()> mLoadPreset;
    DeclarativeUI::Signal<void()> mLoadPresetMulti;
    DeclarativeUI::Signal<void(int)> mIsPlaylistPreset;
    DeclarativeUI::Signal<void(const std::string&)> mChangeCurrentPresetName;
    DeclarativeUI::Signal<void(const std::string&)> mChangeCurrentPresetMultiName;
    DeclarativeUI::Signal<void()> mStartLoadPresetMulti;
    DeclarativeUI::Signal<void()> mStopLoadPresetMulti;

protected:
    DeclarativeUI::Signal<void()> mStartLoadPreset;
    DeclarativeUI::Signal<void()> mStopLoadPreset;
    DeclarativeUI::Signal<void()> mOpenAudioSettings;
    DeclarativeUI::Signal<void()> mOpenAbout;
    DeclarativeUI::Signal<void()> mImportSuccessful;
    DeclarativeUI::Signal<void(int)> mSave;
    DeclarativeUI::Signal<void()> mSaveDone;
    DeclarativeUI::Signal<void()> mTutoClicked;
    DeclarativeUI::Signal<void()> mZoomIn;
    DeclarativeUI::Signal<void()> mZoomOut;
    DeclarativeUI::Signal<void()> mPresetLoadedAllDone;
    DeclarativeUI::Signal<void()> mDeletePreset;
    DeclarativeUI::Signal<void()> mDeletePlaylistPreset;
    DeclarativeUI::Signal<void(int)> mIsStandalone;
    DeclarativeUI::Signal<void()> mCreateNewPlaylist;
    DeclarativeUI::Signal<void()> mPresetSelectedInToolbar;
    DeclarativeUI::Signal<void()> mDiscoverSimilarPresets;
};

// Registers "browser_toolbar_preset" with the widget factory; false when it was refused (logged).
bool RegisterBrowserToolbarWidget();
} // namespace Talvesk::JuceTalveskLib
