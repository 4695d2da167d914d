#pragma once
// The tools window's toolbar: the pack chooser, refilled from the database each time it opens,
// and the validation button.
#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/SDLookAndFeel.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
class ComboBoxSoundDesigner : public juce::ComboBox
{
public:
    explicit ComboBoxSoundDesigner(SoundDesignerModeController& inController)
        : mController(inController)
    {
    }
    // The pack names (ids 1 to n), a separator, "Full Result List" and "From Selection".
    void Refill();
    void showPopup() override;

private:
    SoundDesignerModeController& mController;
};

class ToolbarSoundDesigner : public juce::Component,
                             public juce::Button::Listener,
                             public juce::ComboBox::Listener
{
public:
    explicit ToolbarSoundDesigner(SoundDesignerModeController& inController);
    ~ToolbarSoundDesigner() override;

    void resized() override;
    void paint(juce::Graphics& ioGraphics) override;
    void buttonClicked(juce::Button* inButton) override;
    void comboBoxChanged(juce::ComboBox* inBox) override;

    ComboBoxSoundDesigner& GetPackChooser() { return mPackChooser; }
    juce::TextButton& GetValidateButton() { return mValidate; }

private:
    // On the Validation tab only: the validation, in the background.
    void StartValidation();

    SoundDesignerModeController& mController;
    SDLookAndFeel mLook;
    ComboBoxSoundDesigner mPackChooser;
    juce::TextButton mValidate{"Refresh Validation"};
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
