#pragma once
// Voices assigned to groups of settings: each voice has a group selector (a combo box on its
// group parameter) and an edit button. One group is the edited one: the edit buttons of its
// voices are lit, and a click on a voice's group selector opens a menu that moves the voice to a
// group in use or to a new group whose settings are copied from the edited one. The menu is
// shown without a modal loop; the choice runs when it answers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
class Combobox;
class IPresetManager;
struct MenuModel;

class GroupVoiceManager : public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    struct Voice
    {
        int32_t mIndex = 0;
        Button* mEditButton = nullptr;
        Combobox* mGroupSelector = nullptr;
    };

    // Throws CException.
    static std::unique_ptr<GroupVoiceManager> Create(const Node& inNode, const std::string& inTitle,
                                                     DeclarativeUI::SShared& ioShared, IPresetManager* inPresetManager);

    GroupVoiceManager(const std::string& inTitle, int32_t inVoices, IPresetManager* inPresetManager,
                      DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~GroupVoiceManager() override;

    // Throws CException past the number of voices.
    void AddVoice(Button* inEditButton, Combobox* inGroupSelector);
    void SetGroupPrefix(const std::string& inPrefix) { mGroupPrefix = inPrefix; }

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnDeleted(SmartComponent& inComponent) override;
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t inParamId) override;

    // The voice's group; 0 (logged) when the voice or its selector's value is out of range.
    int32_t GetVoiceGroupIdx(int32_t inVoice);
    void GroupChanged();
    // The menu of voice inVoice's group selector, with ids group + 1 and voices + 1 for a new one.
    MenuModel BuildMenu();
    // What the menu's answer does: inChosenId 0 is a dismissal.
    void ApplyChoice(size_t inVoice, int32_t inChosenId);

    int32_t GetEditedGroup() const { return mEditedGroup; }
    const std::vector<Voice>& GetVoices() const { return mVoices; }

private:
    void Forget();

    IPresetManager* mPresetManager;
    int32_t mVoiceCount;
    std::vector<Voice> mVoices;
    int32_t mEditedGroup = -1;
    int32_t mParamId;
    std::string mGroupPrefix = "G";
    DeclarativeUI::Signal<void(int)> mCurrentEditedGroupChanged;
};
} // namespace Talvesk::JuceTalveskLib
