// The controller core as the hardware controller manager sees it: parameters, the current
// controller definition and port, the preset manager, and the answers of the preset browser
// controller, the mapping manager and the hardware rows to the screens and buttons of a
// keyboard controller.
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"
#include "wrapperlib/src/VST3/BaseControllerMidiHardware.h"

namespace Talvesk::WrapperLib
{
std::unique_ptr<OutputHWManager> BaseController::CreateOutputHWManager()
{
    class Host final : public IHardwareHost
    {
    public:
        explicit Host(BaseController& inController) : mController(inController) {}
        IParamManager& GetParamManager() override { return mController; }
        std::optional<uint32_t> FindParamId(const std::string& inName) const override
        {
            return static_cast<const HostAdapters&>(*mController.mHosts).FindSlot0ParamId(inName);
        }
        std::optional<uint32_t> GetDisplayParamId() const override
        {
            return mController.GetReservedInternalId(kReservedInternalHardwareDisplay, 0);
        }
        const OutputMidiController* GetCurrentController() const override
        {
            const OutputMidiManager* output = mController.mHosts->mOutputMidi.get();
            if (!output || output->GetCurrentControllerName().empty())
                return nullptr;
            return &output->GetCurrentController();
        }
        IMidiOutputPort* GetOutputPort() override
        {
            OutputMidiManager* output = mController.mHosts->mOutputMidi.get();
            return output ? output->GetOutputPort() : nullptr;
        }
        IUndoSystem* GetUndoSystem() override { return mController.GetUndoSystem(); }
        bool IsStandaloneHost() const override { return mController.IsStandaloneHost(); }
        const JuceTalveskLib::PresetData* GetCurrentPreset() const override
        {
            const PresetManager* manager = mController.mPresetManager.get();
            return manager ? &manager->GetCurrentPreset() : nullptr;
        }
        bool IsPresetModified() const override
        {
            const PresetManager* manager = mController.mPresetManager.get();
            return manager && manager->IsModified();
        }
        bool CanSaveCurrentPreset() const override
        {
            const PresetManager* manager = mController.mPresetManager.get();
            return manager && manager->CheckPresetSavable(manager->GetCurrentPreset().mId).mOk;
        }
        bool HasPendingSaveChanges() const override { return false; }
        int32_t GetControlledPart() const override
        {
            const PresetManager* manager = mController.mPresetManager.get();
            // The part selection's thirds: none, part 1, part 2.
            const float value = manager ? manager->GetMapControllerTab() : 0.f;
            return value > 0.f ? std::min(static_cast<int32_t>(value * 3.f), 2) : 0;
        }
        std::optional<MappedControl> GetMappedControl(uint32_t inParamId) const override
        {
            const ParameterDescriptor& descriptor = mController.GetDescriptor(inParamId);
            if (descriptor.mMappingFlags == 0 || !mController.mParamMappingMgr)
                return std::nullopt;
            MappedControl control{descriptor.mDisplayName, std::nullopt};
            int32_t target = -1;
            if (mController.mParamMappingMgr->GetMappingIndexOfParam(
                    static_cast<int32_t>(inParamId), target) &&
                target >= 0)
                control.mTarget = static_cast<uint32_t>(target);
            return control;
        }

        // The manager's calls back into the controller: browsing, the like action and the part
        // edits of the hardware rows.
        bool IsPlaylistActive() override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            return browser != nullptr && browser->IsPlaylistActive();
        }
        void LikeBrowsedPreset() override { Buttons().LikeBrowsedPreset(); }
        std::optional<JuceTalveskLib::PresetData> BrowsePresetAt(int32_t inSteps) override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            return browser ? PresetOfId(browser->PickRelativePreset({inSteps, 0.f})) : std::nullopt;
        }
        void LoadBrowsedPreset() override
        {
            if (JuceTalveskLib::PresetBrowserController* browser = Browser())
                browser->LoadPickedPreset();
        }
        void ValidatePresetFromHardware(bool inPressed) override
        {
            Buttons().ValidatePreset(inPressed);
        }
        void OnBrowseFilter(int32_t inSteps, float inAmount, int32_t inMode) override
        {
            Buttons().BrowseFilters({inSteps, inAmount}, inMode != 0);
        }
        void OnValidateFilterButton(bool inPressed) override
        {
            Buttons().ValidateFilter(inPressed);
        }
        void ChangePartNote(int32_t /*inItem*/, int32_t inSteps) override
        {
            // The item is the manager's part-range selection, which the step reads itself.
            Buttons().StepPartKeyRange(inSteps);
        }
        void ChangePartOctave(int32_t inPart, int32_t inSteps) override
        {
            Buttons().ShiftPart(inPart, inSteps, false);
        }
        void ChangePartMidiChannel(int32_t inPart, int32_t inSteps) override
        {
            if (inPart > 0)
                Buttons().StepPartMidiChannel(static_cast<uint32_t>(inPart), inSteps);
        }
        void SetHardwareInfoText(const std::string& inText) override
        {
            // Only while the editor is open; the next hardware move writes it again.
            SlotUIBuilders* builders = mController.GetSlotUIBuilders();
            ZudadUIBuilder* builder = builders ? builders->mBuilders[0].get() : nullptr;
            if (!builder)
                return;
            if (JuceTalveskLib::DeclarativeUI::SmartComponent* field =
                    builder->FindComponentByName("Hardware Info Text"))
                field->SetText(inText);
        }
        // The focus's song and entry while browsing, else those of the loaded entry.
        std::string GetPlaylistSongText(bool inBrowsing) override
        {
            const JuceTalveskLib::UserPresets::PlaylistController* songs = Songs();
            if (!songs)
                return {};
            return inBrowsing ? songs->GetCurrentSongName()
                              : songs->GetCurrentSongAndPresetNames().songName;
        }
        std::string GetPlaylistEntryText(bool inBrowsing) override
        {
            const JuceTalveskLib::UserPresets::PlaylistController* songs = Songs();
            if (!songs)
                return {};
            return inBrowsing ? songs->FormatFocusedEntryName(false)
                              : songs->GetCurrentSongAndPresetNames().presetName;
        }

        // The preset browser controller's answers: the part questions, the liked mark of the
        // preset it points at, its filters and playlists.
        int32_t QueryTargetPart() override
        {
            const JuceTalveskLib::PresetBrowserController* browser = Browser();
            return browser ? browser->GetTargetPart() : 0;
        }
        bool QueryPartBrowsing(int32_t inPart) override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            return browser == nullptr || browser->QueryPartBrowsing(inPart);
        }
        bool IsBrowsedPresetLiked() override
        {
            const JuceTalveskLib::PresetBrowserController* browser = Browser();
            return browser != nullptr && browser->GetPickedPreset().mIsFavorite;
        }
        void SetCurrentPresetFavourite(bool inOn) override
        {
            if (JuceTalveskLib::PresetBrowserController* browser = Browser())
                browser->SetCurrentPresetFavorite(inOn);
        }
        void SetLikedFilter(bool inOn) override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            JuceTalveskLib::IPresetBrowserView* view =
                browser ? browser->GetBrowserView() : nullptr;
            if (view == nullptr)
                return;
            if (!inOn)
            {
                // Records whether the home panel was on screen, then opens the explore page.
                view->EmitHomePageSignals();
                return;
            }
            namespace UI = JuceTalveskLib::DeclarativeUI;
            UI::SignalSlotEntry entry;
            if (UI::SmartComponent* component = browser->GetBrowserComponent();
                component != nullptr && component->GetSignal("OpenGuiPageLiked", entry))
                (*boost::any_cast<UI::Signal<void()>*>(entry.mValue))();
        }
        void SetFilterCategory(int32_t inCategory) override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            if (browser == nullptr)
                return;
            // Search text and filter selections go first; the hardware's categories are then the
            // browser's columns.
            browser->ClearSearchAndFilters(true);
            using Column = JuceTalveskLib::BrowseNode;
            switch (inCategory)
            {
            case 0:
                browser->SetCurrentFilterCategory(Column::kTypes);
                break;
            case 1:
                browser->GetCharacteristicsColumn().SetCurrentType("Genres");
                browser->SetCurrentFilterCategory(Column::kCharacteristics);
                break;
            case 2:
                browser->BrowseBanks();
                break;
            case 3:
                browser->SetCurrentFilterCategory(Column::kInstruments);
                break;
            default:
                TLOG("controllers", eLogWarning,
                     "OutputHWManager - Filter category not implemented : " << inCategory);
                break;
            }
        }
        std::optional<std::vector<std::string>> GetFilterValues(int32_t inMode,
                                                                const std::string& inType) override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            if (browser == nullptr)
                return std::nullopt;
            switch (inMode)
            {
            case 0:
                return browser->GetTypesColumn().GetItems();
            case 1:
                return browser->GetSubtypesColumn().SubtypesOfType(inType);
            case 2:
                return browser->GetInstrumentsColumn().GetItems();
            case 3:
                return browser->GetCharacteristicsColumn().GetItems();
            case 4:
                return browser->GetBanksColumn().GetItems();
            default:
                return std::nullopt;
            }
        }
        void BrowseFilterEntry(int32_t inSteps) override
        {
            Buttons().BrowseFilters({inSteps, 0.f}, true);
        }
        std::optional<BrowserItem> GetBrowsePositionItem() override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            if (browser == nullptr)
                return std::nullopt;
            return BrowserItemOfStatus(*browser, browser->GetBrowseStatus());
        }
        void LeaveFilterBrowsing() override
        {
            if (JuceTalveskLib::PresetBrowserController* browser = Browser())
                browser->ResetBrowse(true);
        }
        int32_t GetOpenFilterListKind() override
        {
            const JuceTalveskLib::PresetBrowserController* browser = Browser();
            const JuceTalveskLib::BrowseNode* cursor =
                browser != nullptr ? browser->GetBrowseCursor() : nullptr;
            return cursor != nullptr ? cursor->mKind : -1;
        }
        // The browser's hardware browsing of a playlist is its active playlist.
        bool IsPlaylistBrowsing() override { return IsPlaylistActive(); }
        bool ResetFilterNavigation() override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            if (browser == nullptr || browser->IsPlaylistActive())
                return false;
            browser->BrowseHome();
            return true;
        }
        void RefreshPresetList() override
        {
            if (JuceTalveskLib::PresetBrowserController* browser = Browser())
                browser->RefreshPresetList(true, true);
        }
        void LoadFirstResult() override
        {
            if (JuceTalveskLib::PresetBrowserController* browser = Browser())
                browser->LoadFirstResult();
        }
        void LoadPartPreset(const std::string& inPath) override
        {
            if (JuceTalveskLib::PresetBrowserController* browser = Browser())
                browser->LoadPresetFromPath(true, 0, inPath, 3, true);
        }
        std::string GetCurrentPartPresetPath() override
        {
            const PresetManager* manager = mController.mPresetManager.get();
            return manager ? manager->GetCurrentPresetPath() : std::string();
        }
        void RemoveSlotOnCurrentPreset(int32_t inSlot) override
        {
            if (inSlot != 1 && inSlot != 2)
            {
                TLOG("controllers", eLogError,
                     "OutputHWManager - Trying to remove a slot that does not exists : " << inSlot);
                return;
            }
            if (JuceTalveskLib::PresetBrowserController* browser = Browser())
                browser->LoadPresetFromPath(false, static_cast<uint32_t>(inSlot), {}, 3, false);
        }
        std::vector<std::string> GetPlaylistNames() override
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            JuceTalveskLib::IBrowserPlaylists* playlists =
                browser ? browser->GetPlaylists() : nullptr;
            return playlists ? playlists->GetPlaylistNames() : std::vector<std::string>{};
        }

        // The mapping manager's slot selection and split-point mode.
        void SelectMappingSlot(int32_t inSlot) override
        {
            if (ParamMappingMgr* mapping = mController.mParamMappingMgr.get())
            {
                const auto slot = static_cast<uint32_t>(std::max(inSlot, 0));
                mapping->ProcessHwSelectSlotEvent(slot, slot);
            }
            QueryPartBrowsing(0);
        }
        void ResetMappingSlotSelection() override
        {
            if (ParamMappingMgr* mapping = mController.mParamMappingMgr.get())
                mapping->ProcessHwSelectSlotEvent(0, 0);
        }
        void SetSplitPointMode(bool inOn) override
        {
            if (ParamMappingMgr* mapping = mController.mParamMappingMgr.get())
                mapping->SetSplitPointModeParam(inOn);
        }

    private:
        const JuceTalveskLib::UserPresets::PlaylistController* Songs()
        {
            JuceTalveskLib::PresetBrowserController* browser = Browser();
            auto* playlists = browser
                                  ? dynamic_cast<JuceTalveskLib::UserPresets::BrowserPlaylists*>(
                                        browser->GetPlaylists())
                                  : nullptr;
            return playlists ? &playlists->GetController() : nullptr;
        }
        // Null without a preset manager or before its browser controller exists.
        JuceTalveskLib::PresetBrowserController* Browser() { return mController.mHosts->Browser(); }
        HardwareButtonRows& Buttons() { return mController.mHosts->mButtons; }
        BaseController& mController;
    };
    // The undo and redo LEDs follow the editing history: the new manager is told the history
    // once and then every change of it, the manager it replaces no longer.
    IUndoSystem* undo = GetUndoSystem();
    if (OutputHWManager* previous = GetHardwareManager())
        undo->RemoveListener(&previous->GetUndoListener());
    auto manager = std::make_unique<OutputHWManager>(std::make_unique<Host>(*this));
    manager->GetUndoListener().OnUndoHistoryChanged();
    undo->AddListener(&manager->GetUndoListener());
    return manager;
}
} // namespace Talvesk::WrapperLib
