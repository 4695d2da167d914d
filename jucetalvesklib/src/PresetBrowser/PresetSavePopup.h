#pragma once
// The "save as" form of the preset browser, shared as "PresetSavePopup": the user names the
// preset and gives its author, artist, bank, subtype, comment and characteristics; the form
// decides whether the save may proceed, must be confirmed or is refused, and tells its listener
// (the preset toolbar, the multi-part loader) the description to save.
#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/dialogs/PopupsHelper.h"
#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SShared;
struct WidgetRequest;
}
class BrowserCombobox;
class IPresetManager;
class PresetBrowserController;
class SimpleFilledComponent;
class TextBox;

// Told by the save popup what the user confirmed, and when it closed.
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;
    // inFromPopup: true for every call of the popup.
    virtual void PopupSaveOk(const PresetDataId& inId, bool inFromPopup) = 0;
    virtual void PopupSaveClosed() {}
};

// Saves the confirmed description as the current preset through the manager (the editor's own
// save, before a toolbar takes the popup's answers).
class CurrentPresetSaver : public SavePopupListener
{
public:
    explicit CurrentPresetSaver(IPresetManager& inManager) : mManager(inManager) {}
    void PopupSaveOk(const PresetDataId& inId, bool inFromPopup) override;
    // The last outcome (false before any save).
    bool LastSaveSucceeded() const { return mLastOk; }

private:
    IPresetManager& mManager;
    bool mLastOk = false;
};

// Fills the shared "PresetSavePopup" of inShared's components with the current preset and shows
// it, told to inSaver; null (logged) without the popup.
class PresetSavePopup;
PresetSavePopup* OpenSavePopupForCurrentPreset(DeclarativeUI::SShared& inShared, IPresetManager& inManager,
                                   SavePopupListener& inSaver);

// The checks of a save, over the remembered description.
class PresetSaveAsHelper
{
public:
    explicit PresetSaveAsHelper(IPresetManager* inManager) : mHelperManager(inManager) {}
    virtual ~PresetSaveAsHelper() = default;

    // The remembered description stamped with the save time and the factory flag (sound-design
    // mode) or the factory origin.
    virtual PresetDataId GetPresetToSave();
    // Each answers true when it stopped the save.
    virtual bool CheckSaveAllowed(const PresetDataId& inId) = 0;
    virtual bool CheckCaseOnlyOverwrite(const PresetDataId& inId) = 0;
    virtual bool CheckUserOverFactory(const PresetDataId& inId) = 0;
    virtual bool CheckOverwrite(const PresetDataId& inId) = 0;

    const PresetDataId& GetRememberedPreset() const { return mRemembered; }

protected:
    IPresetManager* mHelperManager = nullptr;
    PresetDataId mRemembered;
};

class PresetSavePopup : public Widgets::ATopLevelComponent,
                        public PresetSaveAsHelper,
                        public Dialogs::PopupsHelper,
                        private juce::Timer
{
public:
    // Escape, a click beside it, the darkened parent and centring.
    static constexpr uint8_t kSavePopupFlags = 27;
    static constexpr int kEditDelayMs = 500;
    static constexpr uint32_t kShortNameInstrument = 66;
    static constexpr uint32_t kPlayerHostInstrument = 60;

    explicit PresetSavePopup(const std::string& inName, IPresetManager* inManager = nullptr);
    ~PresetSavePopup() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    // inNumber: 0 for the whole preset, n for part n of a multi preset.
    void SetPresetToSave(const PresetDataId& inId, SavePopupListener* inListener, int32_t inNumber);
    // A listener that goes away before the answer is no longer told.
    void ForgetListener(const SavePopupListener* inListener);
    void Show() override;
    void Hide() override;
    void OnOk();
    // The old names of OK and Cancel.
    void Confirm() { OnOk(); }
    void Cancel() { Hide(); }

    virtual bool PresetExists(const PresetDataId& inId);
    // Throw std::runtime_error without a browser controller.
    virtual void GetSaveBanks(std::vector<std::string>& outBanks);
    virtual void GetCharacteristicsByType(std::map<std::string, std::vector<std::string>>& outMap);
    // Something lies at the file path of inId, its name compared without letter case.
    virtual bool PresetFileExists(const PresetDataId& inId);

    PresetDataId GetPresetToSave() override;
    bool CheckSaveAllowed(const PresetDataId& inId) override;
    bool CheckCaseOnlyOverwrite(const PresetDataId& inId) override;
    bool CheckUserOverFactory(const PresetDataId& inId) override;
    bool CheckOverwrite(const PresetDataId& inId) override;
    bool OnOverwriteConfirmed();
    bool OnOverwriteCanceled();
    // The overwrite question it asked is on show, not yet answered.
    bool IsConfirmationShowing() const;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnTextEdited(DeclarativeUI::SmartComponent& inComponent, bool inAccepted) override;
    void OnReturnKeyPressed(DeclarativeUI::SmartComponent& inComponent) override;

    bool IsBound() const { return mBound; }
    bool IsEditableCharacteristics() const { return mEditableCharacteristics; }
    void SetEditableCharacteristics(bool inOn) { mEditableCharacteristics = inOn; }
    SavePopupListener* GetListener() const { return mListener; }
    int32_t GetNumber() const { return mNumber; }
    TextBox* GetNameBox() const { return mNameBox; }
    TextBox* GetAuthorBox() const { return mAuthorBox; }
    TextBox* GetArtistBox() const { return mArtistBox; }
    TextBox* GetCommentBox() const { return mCommentBox; }
    BrowserCombobox* GetBankSelector() const { return mBankSelector; }
    BrowserCombobox* GetTypeSelector() const { return mTypeSelector; }
    DeclarativeUI::SmartComponent* GetTitle() const { return mTitle; }
    const std::vector<std::pair<std::string, SimpleFilledComponent*>>& GetViewers() const
    {
        return mViewers;
    }
    // The edit timer's work, callable at once.
    void timerCallback() override;

private:
    PresetBrowserController* FindController() const;
    bool IsSoundDesignMode() const;
    void ShowOverwriteConfirmation(const std::string& inMessage);
    void CloseTypeEntry();
    void WatchChildren(bool inWatch);

    IPresetManager* mManager = nullptr;
    SavePopupListener* mListener = nullptr;
    int32_t mNumber = 0;
    bool mBound = false;
    bool mEditableCharacteristics = true;
    bool mAskingOverwrite = false;
    TextBox* mNameBox = nullptr;
    TextBox* mAuthorBox = nullptr;
    TextBox* mArtistBox = nullptr;
    BrowserCombobox* mBankSelector = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    TextBox* mCommentBox = nullptr;
    DeclarativeUI::SmartComponent* mCancelButton = nullptr;
    DeclarativeUI::SmartComponent* mOkButton = nullptr;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    std::vector<std::pair<std::string, SimpleFilledComponent*>> mViewers;
};

// Registers "preset-save-popup" with the widget factory; false when it was refused (logged).
bool RegisterPresetSavePopupWidget();
} // namespace Talvesk::JuceTalveskLib
