#pragma once
// The preset browser's info panel: the description of the loaded preset, or of the presets
// selected in the browser's result list, edited in place (name, sound designer, artist, type,
// bank, comment, characteristics), and the delete of the described presets. It reads the
// descriptions through PresetInfoModel and writes every change through the browser controller;
// it knows the browser view only through the controller's view interface and the GUI
// description's signals and slots. Message thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetInfoModel.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Widgets
{
class IMessagePopup;
}
class BrowserCombobox;
class PresetBrowserController;
class SimpleFilledComponent;
class TextBox;

class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public IPresetManager::IListener
{
public:
    // Names, in the base set, and the characters types and comments may hold besides.
    static const char* const kBaseCharacters;
    static const char* const kExtraCharacters;
    static constexpr int32_t kNameLength = 32;
    static constexpr int32_t kShortNameInstrument = 66;
    static constexpr int32_t kShortNameLength = 13;

    // The factory's creator for "preset-viewer".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Throws std::runtime_error when the manager holds no browser controller.
    PresetInfoViewer(const std::string& inName, IPresetManager& ioManager);
    ~PresetInfoViewer() override;

    // --- Operations ------------------------------------------------------------------------
    void UpdateInfo();
    void Display(const PresetSaveInfo& inInfo);
    // Whether it wrote every described preset.
    bool SaveChanges();
    void DeleteSelection();
    void SetEditable(bool inEditable);
    void ApplyEditState();
    bool CanEdit();
    void ShowOperationCanceled(const std::string& inTitle, const std::string& inMessage);
    void ReturnFocusToResultList();
    void ToggleCharacteristic(const std::string& inName, bool inSelected);
    void ToggleCharacteristicInSets(const std::string& inName, bool inSelected);

    const PresetSaveInfo& GetInfo() const { return mModel->GetInfo(); }
    bool IsEditing() const { return mEditing; }
    // The type the type selector has chosen ("" none).
    const std::string& GetChosenType() const { return mChosenType; }
    void SetChosenType(const std::string& inType) { mChosenType = inType; }

    // --- SmartComponent and listeners ------------------------------------------------------
    bool keyPressed(const juce::KeyPress& inKey) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void InitAsynchronouslyAtTheEnd() override;
    void OnTextEdited(DeclarativeUI::SmartComponent& inComponent, bool inAccepted) override;
    // The viewer describes the browser's selection, not the loaded preset: only edits of the
    // presets it shows change it.
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override {}
    void OnPresetLoadFinished() override {}
    void OnCurrentPresetEdited(PresetDataId inId, int32_t inPart, int32_t inChild) override;

private:
    PresetBrowserController& Controller() const;
    bool IsSingleSelection() const;
    bool IsViewAttached() const;
    TextBox* TypeBox() const;
    TextBox* PackBox() const;
    void PrepareEditor(TextBox*& outEditor, const std::string& inName, int32_t inMaxLength,
                       bool inEditable, const std::string& inCharacters, bool inMandatory);
    BrowserCombobox* FindSelector(const std::string& inName, int32_t inMaxLength,
                                  const std::string& inCharacters);
    void FillCharacteristics(const PresetSaveInfo::Characteristics& inMap);
    void FillCharacteristicSets(const PresetSaveInfo::Characteristics& inMap);
    void FillFromDescribed();
    void ReloadCharacteristicTypes();
    PresetSaveInfo BuildEdited();
    // Runs a slot's or listener's body; what it throws is logged.
    template <typename F> void Guarded(const char* inWhere, F&& inBody);

    IPresetManager& mPresetManager;
    SimpleFilledComponent* mCharacteristics = nullptr;
    std::vector<std::pair<std::string, SimpleFilledComponent*>> mCharacteristicSets;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    std::unique_ptr<PresetInfoModel> mModel;
    bool mEditing = false;
    bool mAddAddElement = true;
    bool mArtistCleared = false;
    bool mCharacteristicsEditable = false;
    DeclarativeUI::SmartComponent* mPlaylistTitle = nullptr;
    TextBox* mNameEditor = nullptr;
    TextBox* mDesignerEditor = nullptr;
    TextBox* mArtistEditor = nullptr;
    TextBox* mCommentsEditor = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    BrowserCombobox* mPackSelector = nullptr;
    std::string mChosenType;
    std::map<std::string, std::vector<std::string>> mCharacteristicTypes;
    DeclarativeUI::Signal<void()> mSaveAs;
    DeclarativeUI::Signal<void()> mSave;
    DeclarativeUI::Signal<void()> mDisableEdit;
};

// Registers "preset-viewer" with the widget factory; false when it was refused (logged).
bool RegisterPresetInfoViewerWidget();
} // namespace Talvesk::JuceTalveskLib
