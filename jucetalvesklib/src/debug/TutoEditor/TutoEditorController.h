#pragma once
// The heart of the tutorial editor window (developer mode "tutoeditor"): it holds the open
// tutorial file as a parsed document and one StepController per "screen" element, the current
// step and the edit mode. While the window is open the UI builder makes it the listener of every
// built component of the plug-in's editor: in mode Components a click adds or removes the
// component from the current step, in mode Signals a click on a button links it to the selected
// signal row. The zone overlay shows and edits the current step's zones. Message thread only.
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/debug/TutoEditor/StepController.h"

namespace Talvesk
{
struct XmlDocument;
}
namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class SpellChecker;
class TutoZoneSelection;
namespace DeclarativeUI
{
class SShared;
}
namespace Tutorials
{
class TutorialAction;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::TutoEditor
{
using Debug::StepController;
using DeclarativeUI::SmartComponent;

// Told after every change of the open tutorial.
class TutoCompObserver
{
public:
    virtual ~TutoCompObserver() = default;
    virtual void OnTutoChanged() = 0;
};

enum EditMode : int32_t
{
    kModeNone = 0,
    kModeComponents = 1,
    kModeZones = 2,
    kModeSignals = 3,
};

struct SignalTarget
{
    std::string name;
    int32_t slot = Debug::kSlotSwitchOn;
    SmartComponent* component = nullptr;
};

class TutoEditorController : public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::SmartComponent
{
public:
    static constexpr int32_t kSignalRows = 6;
    static constexpr uint8_t kNotListed = 255;

    TutoEditorController(IPresetManager& inPresetManager, Tutorials::TutorialAction* inTutoAction,
                         TutoZoneSelection* inZoneSelection, DeclarativeUI::SShared& inShared,
                         bool inDebugMode);
    ~TutoEditorController() override;

    void LoadTutoFromName(const std::string& inName);
    // A path where nothing exists is only recorded; a file that does not read or parse is
    // logged and the open tutorial stays, with its own path.
    void LoadTutoFromPath(const std::string& inPath);
    void AddStep();
    void SelectStep(int32_t inNumber);
    void DeleteStep(int32_t inNumber);
    // False, logged, when nothing exists at the tutorial's path or the file cannot be written
    // (the file on disk is then unchanged).
    bool SaveTuto();
    // Gives the overlay's zones without a parent component the component they move with and
    // their offset to it, then commits the zones to the current step.
    void UpdateZoneAnchors();
    // Rewrites, from inFrom on, the k-th zone element of the text for the k-th overlay zone that
    // got a parent component without a parent name.
    void RewriteZoneElements(std::string& ioXmlText, size_t inFrom);
    void RefreshStepComponents();
    // The current step one place earlier (inUp) or later, in the list and among the file's
    // elements alike; false, nobody told, when it is the first (last) step or there is none.
    bool MoveCurrentStep(bool inUp);
    // Appends a line "<word> -> <suggestion> <suggestion> " to the spelling warnings for every
    // word of inText the dictionary rejects; nothing without dictionaries.
    void CheckSpelling(const std::string& inText);
    std::vector<std::string> mSpellWarnings;
    // Moves the current sound, written to a temporary preset file, into the tutorial presets
    // folder as "<tutorial>_Step<n>" and makes it the current step's preset. False, logged, when
    // nothing was written or the move fails; the step's preset is then unchanged.
    bool SavePreloadedPreset();
    void UpdateHighlights();
    void SetHighlight(EditMode inKind, bool inOn);
    void SetSignalSlot(const std::string& inName, int32_t inSlot);
    SmartComponent* GetSignalComponent(int32_t inRow) const;

    // Whole tutorial files. A file-system failure ends the operation, logged, with false; what
    // was written or moved before it stays.
    // False when something exists at the new tutorial's path or there is no tutorials folder.
    bool CreateTuto(const std::string& inName, bool inDuplicate);
    // The open tutorial closes once its file is gone.
    bool DeleteTuto();
    // Moves every file of the tutorials folder into a new "tutorials_backup_<time>" beside it.
    bool BackupTutos();
    // The open tutorial into ioDestination (which gets "/<name>.xml" appended), or every
    // tutorial and the preloaded presets into "export_tutorials_<time>" and its zip beside it.
    bool ExportTutos(std::string& ioDestination, bool inAll);
    // "%d-%B_%H-%M-%S" of the local time, in English month names.
    static std::string MakeTimestamp();
    const std::string& GetTutoPresetsFolder() const { return mTutoPresetsFolder; }
    void NotifyObservers();
    void AddObserver(TutoCompObserver* inObserver) { mObservers.push_back(inObserver); }

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void onSmartComponentClicked(SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnDeleted(SmartComponent& inComponent) override;

    // The step editor sets these, then calls UpdateHighlights.
    EditMode mMode = kModeNone;
    int32_t mSelectedSignalRow = 0;

    std::list<StepController>& GetSteps() { return mSteps; }
    StepController* GetCurrentStep();
    bool IsTutoLoaded() const { return mTutoLoaded; }
    const std::string& GetTutoPath() const { return mTutoPath; }
    uint8_t GetTutoIndex() const { return mTutoIndex; }
    const std::vector<SmartComponent*>& GetHighlighted() const { return mHighlighted; }
    const std::map<int32_t, std::unique_ptr<SignalTarget>>& GetSignalTargets() const
    {
        return mSignalTargets;
    }
    TutoZoneSelection* GetZoneSelection() const { return mZoneSelection; }
    bool IsDebugMode() const { return mDebugMode; }
    Tutorials::TutorialAction* GetTutoAction() const { return mTutoAction; }
    DeclarativeUI::SShared& GetShared() const { return mShared; }
    bool HasSpellChecker() const { return mSpellChecker != nullptr; }
    // Replaces the dictionaries found in the resources (tests).
    void SetSpellChecker(std::unique_ptr<SpellChecker> inChecker);

protected:
    // The current sound as a preset file in the preset manager's "tmp" folder; empty (logged)
    // when none was written.
    virtual std::string WriteCurrentPresetToTmpFile();

private:
    SmartComponent* FindComponent(const std::string& inName) const;
    // The file operations' bodies; they throw std::filesystem::filesystem_error.
    bool BackupFolder(const std::filesystem::path& inFolder);
    bool ExportAll(const std::string& inDestination);
    void ShowZonesOfCurrentStep();
    void SetFlag(SmartComponent* ioComponent, bool inOn);

    IPresetManager& mPresetManager;
    std::unique_ptr<XmlDocument> mTutoDocument;
    StepController::Node* mRootNode = nullptr;
    Tutorials::TutorialAction* mTutoAction;
    TutoZoneSelection* mZoneSelection;
    std::list<StepController> mSteps;
    std::vector<SmartComponent*> mHighlighted;
    std::map<int32_t, std::unique_ptr<SignalTarget>> mSignalTargets;
    std::list<StepController>::iterator mCurrentStep;
    std::string mTutoPath;
    std::string mTutoPresetsSubPath;
    std::string mTutoPresetsFolder;
    uint8_t mTutoIndex = 0;
    bool mTutoLoaded = false;
    std::vector<TutoCompObserver*> mObservers;
    DeclarativeUI::SShared& mShared;
    SmartComponent* mRootComponent = nullptr;
    SmartComponent* mToolbarContainer = nullptr;
    SmartComponent* mMainViewport = nullptr;
    SmartComponent* mToolbarBottom = nullptr;
    bool mDebugMode;
    std::unique_ptr<SpellChecker> mSpellChecker;
};
} // namespace Talvesk::JuceTalveskLib::TutoEditor
