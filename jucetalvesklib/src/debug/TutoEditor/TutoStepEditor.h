#pragma once
// The tutorial editor's right-hand panel: the current step's title, its text blocks (one
// SubstepComponent each), up to six signal rows with their slot, the zone and component modes,
// the preloaded preset and the spelling check. It keeps no step data: every edit goes into the
// controller's current step, and the panel rebuilds itself from it on every notification.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/TutoEditor/TELookAndFeel.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorController.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
// The characters of step and tutorial names.
inline constexpr const char* kTutoNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
bool IsTutoName(const juce::String& inText);

// One text block of the current step: its text, its style and a remove button.
class SubstepComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::TextEditor::Listener,
                         public juce::ComboBox::Listener
{
public:
    SubstepComponent(int32_t inIndex, TutoEditorController* inController);
    ~SubstepComponent() override;

    void resized() override;
    void paint(juce::Graphics& ioGraphics) override;
    void buttonClicked(juce::Button* inButton) override;
    void textEditorTextChanged(juce::TextEditor& inEditor) override;
    void comboBoxChanged(juce::ComboBox* inBox) override;

    juce::TextEditor& GetEditor() { return mEditor; }
    juce::ComboBox& GetStyleBox() { return mStyleBox; }
    juce::TextButton& GetRemoveButton() { return mRemove; }

private:
    // The block at the index in the open step, null otherwise.
    Debug::StepTextBlock* GetBlock();

    TELookAndFeel mLookAndFeel;
    int32_t mIndex;
    juce::TextEditor mEditor;
    juce::ComboBox mStyleBox;
    juce::TextButton mRemove{"Remove"};
    TutoEditorController* mController;
    juce::Colour mColour{0xFF27272Du};
};

class TutoStepEditor : public juce::Component,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ComboBox::Listener,
                       public TutoCompObserver
{
public:
    static constexpr const char* kWrongTitle = "Wrong character in step name !";

    explicit TutoStepEditor(TutoEditorController* inController);
    ~TutoStepEditor() override;

    void OnTutoChanged() override;
    void resized() override;
    void paint(juce::Graphics& ioGraphics) override;
    void buttonClicked(juce::Button* inButton) override;
    void textEditorTextChanged(juce::TextEditor& inEditor) override;
    void comboBoxChanged(juce::ComboBox* inBox) override;

    juce::Label& GetTitleLabel() { return mTitleLabel; }
    juce::TextEditor& GetTitleEditor() { return mTitleEditor; }
    juce::Label& GetPresetLabel() { return mPresetLabel; }
    juce::TextButton& GetPresetButton() { return mPresetButton; }
    juce::TextButton& GetAddButton() { return mAddButton; }
    juce::TextButton& GetComponentButton() { return mComponentButton; }
    juce::TextButton& GetZonesButton() { return mZonesButton; }
    juce::TextButton& GetSpellButton() { return mSpellButton; }
    juce::TextButton& GetSignalButton(int32_t inRow) { return *mSignalButtons.at(inRow); }
    juce::ComboBox& GetSlotBox(int32_t inRow) { return *mSlotBoxes.at(inRow); }
    juce::Component& GetTextContainer() { return mTextContainer; }
    juce::Component& GetWarningsContainer() { return mWarningsContainer; }

private:
    // The current step while a tutorial is open, else null.
    Debug::StepController* GetOpenStep() const;
    void RefreshSignalButtons();
    void CommitZones();
    void ClearSignalToggles(juce::Button* inExcept);
    void ClearContainer(juce::Component& ioContainer);

    TELookAndFeel mLookAndFeel;
    TutoEditorController* mController;
    juce::Label mTitleLabel{"Title Label", "Step Title "};
    juce::TextEditor mTitleEditor{"Title Editor"};
    juce::Label mPresetLabel{"Preset Label", ""};
    juce::TextButton mPresetButton{"Save current state as preloaded preset"};
    juce::Component mTextContainer;
    juce::Viewport mTextViewport;
    juce::TextButton mAddButton{"Add Text"};
    juce::Component mWarningsContainer;
    juce::Viewport mWarningsViewport;
    juce::Label mWarningsLabel{"Warnings Label", "Spell warnings:"};
    juce::TextButton mComponentButton{"Component Selection"};
    juce::TextButton mZonesButton{"Zones Editor"};
    juce::TextButton mSpellButton{"Check Spell"};
    std::map<int32_t, std::unique_ptr<juce::TextButton>> mSignalButtons;
    std::map<int32_t, std::unique_ptr<juce::ComboBox>> mSlotBoxes;
    int32_t mButtonWidth = 50;
    juce::Colour mBackground{0xFF27272Du};
    int32_t mBottomBarHeight = 30;
    int32_t mTitleWidth = 250;
    int32_t mRowHeight = 30;
    int32_t mWarningRowHeight = 16;
    int32_t mTextBlockHeight = 60;
    int32_t mSpacing = 5;
    int32_t mMargin = 10;
};
} // namespace Talvesk::JuceTalveskLib::TutoEditor
