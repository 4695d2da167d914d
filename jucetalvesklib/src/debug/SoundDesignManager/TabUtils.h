/*
 * Declares a JUCE component that listens to its own buttons and combo boxes. The inputs live in
 * the child widgets themselves, which the getters hand out by reference, so a caller can fill a
 * field and then trigger its button. One flag, mSetMode, is kept beside the widgets and tells
 * whether the parameter row reads or writes. The controller is held by reference and must outlive
 * the tab.
 */
#pragma once
// The Utilities tab: one row per batch tool over the presets of the chosen pack (name affix,
// capitals, instrument identifier, macro reset and rename, parameter filter and setting, the
// instrument check, the designer filter). It collects the inputs at the click and hands the
// controller's operation to its task runner.
#include <memory>
#include <optional>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/SDLookAndFeel.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/TypeaheadEditor.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
class TabUtils : public juce::Component,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener
{
public:
    static constexpr juce::uint32 kBackground = 0xFF27272D;
    static constexpr int kLineThickness = 2;
    // There is no minus sign in this set, so a value such as -1 cannot be typed where it applies,
    // while 0.75 can.
    static constexpr const char* kFilterCharacters = "0123456789.";
    static constexpr int kFilterLength = 10;

    explicit TabUtils(SoundDesignerModeController& inController);
    ~TabUtils() override;

    void paint(juce::Graphics& ioGraphics) override;
    void resized() override;
    void buttonClicked(juce::Button* inButton) override;
    // Both choosers and buttons report through one callback per kind, so the pointer passed in is
    // what tells the rows apart.
    void comboBoxChanged(juce::ComboBox* inBox) override;

    // The comparison code of a filter operator ("==" 0, "<=" 1, ">=" 2, "<" 3, ">" 4, "!=" 5).
    static std::optional<int32_t> ComparisonCode(const std::string& inOperator);
    // Filter mode accepts digits and dots, at most ten; set mode anything.
    bool IsSetMode() const { return mSetMode; }

    juce::TextEditor& GetAffixText() { return mAffixText; }
    juce::ComboBox& GetPositionChooser() { return mPosition; }
    juce::ComboBox& GetActionChooser() { return mAction; }
    juce::TextButton& GetAffixButton() { return mAffixOk; }
    juce::TextButton& GetCapitalizeButton() { return mCapitalize; }
    juce::ComboBox& GetInstrumentChooser() { return mInstrument; }
    juce::TextButton& GetInstrumentButton() { return mInstrumentSet; }
    // The index is not checked and must be 0 to 4. Index 0 is the button captioned "All", and
    // indices 1 to 4 carry the captions "1" to "4".
    juce::TextButton& GetResetButton(int inIndex) { return mReset[inIndex]; }
    juce::TextButton& GetRenameButton(int inIndex) { return mRename[inIndex]; }
    juce::TextButton& GetReformatButton() { return mReformat; }
    juce::TextButton& GetCheckButton() { return mCheck; }
    // Dereferences mParameter, so it may be called only once that pointer has been filled.
    TypeaheadEditor& GetParameterEditor() { return *mParameter; }
    juce::ComboBox& GetOperatorChooser() { return mOperator; }
    juce::TextEditor& GetValueText() { return mValue; }
    juce::TextButton& GetParameterButton() { return mParameterGo; }
    juce::TextButton& GetResetListButton() { return mResetList; }
    juce::ComboBox& GetDesignerChooser() { return mDesigner; }

private:
    void ApplyOperatorMode();
    void StartParameterAction();
    // The optional keeps "no particular macro" apart from macro number 0, which a plain integer
    // could not do.
    void ResetMacrosNow(std::optional<uint32_t> inMacro);
    void Check();
    void RefreshResultList();

    SoundDesignerModeController& mController;
    // Declared before the widgets, and members are destroyed in reverse order, so the look
    // outlives any widget below that refers to it.
    SDLookAndFeel mLook;
    juce::Label mAffixLabel{{}, "Add/Remove affix"};
    juce::TextEditor mAffixText;
    juce::ComboBox mPosition;
    juce::ComboBox mAction;
    juce::TextButton mAffixOk{"OK"};
    juce::Label mNamesLabel{{}, "Format Name"};
    juce::TextButton mCapitalize{"AAA -> Aaa"};
    juce::Label mInstrumentLabel{{}, "Set Instrument ID"};
    juce::ComboBox mInstrument;
    juce::TextButton mInstrumentSet{"SET"};
    juce::Label mResetLabel{{}, "Reset Macros"};
    juce::TextButton mReset[5]{juce::TextButton{"All"}, juce::TextButton{"1"},
                               juce::TextButton{"2"}, juce::TextButton{"3"}, juce::TextButton{"4"}};
    juce::Label mRenameLabel{{}, "Rename Macros"};
    juce::TextButton mRename[5]{juce::TextButton{"All"}, juce::TextButton{"1"},
                                juce::TextButton{"2"}, juce::TextButton{"3"},
                                juce::TextButton{"4"}};
    juce::TextButton mReformat{"Reformat All"};
    juce::Label mParameterLabel{{}, "Get/Set Parameter"};
    juce::TextButton mCheck{"Check"};
    std::unique_ptr<TypeaheadEditor> mParameter;
    juce::ComboBox mOperator;
    juce::TextEditor mValue;
    // The initial caption "GET" agrees with mSetMode starting as false; the two have to change
    // together.
    juce::TextButton mParameterGo{"GET"};
    juce::TextButton mResetList{"Reset RL"};
    juce::Label mDesignerLabel{{}, "Designers"};
    juce::ComboBox mDesigner;
    bool mSetMode = false;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
