#pragma once
// The panel of a preset made of child presets ("voices"): one preset loader per voice with its
// buttons and group label. Voices that play the same child preset form a group; a preset chosen
// in one loader goes to every voice of its group, a voice can move to another group, be renamed,
// and step to the previous or next preset of its menu. All changes go through the preset manager
// (undoable, reaching the engine); signals tell the GUI which voices are on and which group is
// active. Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Preset/IPresetChildEditor.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetSavePopup.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib
{
class Button;
class PresetLoaderComponent;
namespace Widgets
{
class IMessagePopup;
}

struct PresetMultiLoaderAttributes
{
    int32_t mNbChild = 0;
    std::string mSingleType = "single";
    std::string mResetPresetName;
};

class PresetMultiLoaderComponent : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public IPresetManager::IListener,
                                   public SavePopupListener,
                                   public PresetMultiLoaderAttributes
{
public:
    struct Voice
    {
        int32_t mIndex = -1;
        Button* mNext = nullptr;
        Button* mPrevious = nullptr;
        Button* mSave = nullptr;
        Button* mReset = nullptr;
        Button* mSingle = nullptr;
        PresetLoaderComponent* mLoader = nullptr;
        PresetDataId mId;
        DeclarativeUI::SmartComponent* mGroupLabel = nullptr;
        int32_t mGroup = -1;
        // The group suffix this panel appended to the name (" (2)"), empty when none.
        std::string mAddedSuffix;
    };

    PresetMultiLoaderComponent(const std::string& inName, IPresetManager& inPresetManager, int32_t inSlot,
                               const PresetMultiLoaderAttributes& inAttributes);
    ~PresetMultiLoaderComponent() override;

    // "presetmultiloader": "nb-child" (required), "single-type", "reset-preset-name".
    static PresetMultiLoaderAttributes ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                                      DeclarativeUI::SShared& ioShared);
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);

    // Finds every voice's widgets (once). Throws CException without a voice's loader.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;

    // False (logged) when the preset could not be loaded: the voices show the current preset again.
    bool LoadPresetOnGroup(const std::string& inLoaderName);
    // inTarget -1 (a dismissed menu) does nothing.
    void AssignVoiceToGroup(int32_t inVoice, int32_t inTarget);
    // One undo step for the whole group.
    void RenameVoice(int32_t inVoice, const std::string& inName);
    void MarkVoiceModified(int32_t inVoice);
    // The confirmation of a voice's reset button. Throws std::runtime_error without the shared
    // "MessagePopup".
    void AskResetVoice(int32_t inVoice);
    // Voice inVoice back to the reset preset, or its parameters to their defaults.
    bool ResetVoice(int32_t inVoice);
    // -1 previous, +1 next, 0 the first usable group from the active one.
    void SelectRelativeGroup(int32_t inDirection);
    // The preset before (-1) or after (+1) the voice's shown preset in its menu, loaded on its
    // group; past either end the walk goes on from the other. A preset that does not load is
    // passed by, and by later steps too: each fails (and is logged) once.
    void StepVoicePreset(int32_t inVoice, int32_t inDirection);
    // The save popup for the voice's shown preset (a voice's save button).
    void OpenSavePopup(int32_t inVoice);
    // The loader's shown identity; a default identity outside the voices.
    PresetDataId GetVoicePresetId(int32_t inVoice) const;
    // SavePopupListener: saves the voice whose popup was opened as a preset of its own.
    void PopupSaveOk(const PresetDataId& inId, bool inFromPopup) override;
    // The "Assign To" menu of a voice's group label.
    MenuModel BuildAssignMenu() const;

    const std::vector<Voice>& GetVoices() const { return mVoices; }
    int32_t GetActiveGroup() const { return mActiveGroup; }
    std::vector<Voice> GetGroupRepresentatives() const;

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    // IPresetManager::IListener.
    void OnPresetManagerChanged() override;
    void OnCurrentPresetChanged() override;
    void OnCurrentPresetEdited(PresetDataId inId, int32_t inPart, int32_t inChild) override;

private:
    using Reps = std::vector<Voice>;

    PresetDataId GetEditedPresetId() const;
    std::vector<PresetDataId> GetEditedChildren() const;
    void RebuildGroups();
    void SendSingleStateChanged();
    void StoreChildrenInPreset();
    // Positions in the representatives; -1 when none.
    int32_t FindUsableGroup(const Reps& inReps, int32_t inGroup) const;
    int32_t FindNextUsableGroup(const Reps& inReps, int32_t inFrom, int32_t inDirection) const;
    static bool IsUsable(const Voice& inVoice);
    void ShowGroup(Voice& ioVoice);
    void ShowVoicePreset(Voice& ioVoice, const PresetDataId& inId);
    WrapperLib::IUndoSystem* Undo() const { return mPresetManager.GetUndoSystem(); }
    bool IsPresetItsOwnVoice() const;
    void SaveVoicePreset(PresetData& ioRecord);

    IPresetManager& mPresetManager;
    int32_t mSlot;
    std::vector<Voice> mVoices;
    int32_t mActiveGroup = -1;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    // Looked up only when a voice has a save button.
    juce::Component::SafePointer<PresetSavePopup> mSavePopup;
    int32_t mSavedVoice = -1;
    DeclarativeUI::Signal<void(int, int)> mChildrenStateChanged;
    DeclarativeUI::Signal<void(const std::string&)> mGroupPresetName;
    DeclarativeUI::Signal<void(const std::string&)> mGroupId;
    DeclarativeUI::Signal<void(int)> mSingleWasReset;
    // The presets that failed to load here: steps pass them by.
    std::vector<PresetDataId> mUnloadable;
    // The loaders' "ComponentChanged", cut when the panel goes.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// Registers "presetmultiloader" with the widget factory; false when it was refused (logged).
bool RegisterPresetMultiLoaderWidget();
} // namespace Talvesk::JuceTalveskLib
