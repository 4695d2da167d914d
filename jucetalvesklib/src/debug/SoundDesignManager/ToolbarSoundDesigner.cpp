/*
 * Fills the pack chooser, passes the chosen pack to the controller and starts the validation from
 * either the chooser or the button. Both paths meet in StartValidation, which acts on one tab only
 * and leaves the work to the controller's task runner. Exceptions from the controller while
 * listing or loading packs are caught here, logged and shown as a failure status.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/ToolbarSoundDesigner.h"

#include "basictools/log/CLog.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
void ComboBoxSoundDesigner::Refill()
{
    // Clearing without notification keeps comboBoxChanged from loading a pack merely because the
    // list opens.
    clear(juce::dontSendNotification);
    // Ids start at 1 because a JUCE combo box reserves 0 for "nothing selected". Empty names use
    // up no id: "A", "", "B" give A 1 and B 2, then 3 and 4 for the fixed entries. If the names
    // cannot be fetched, the fixed entries still appear, as 1 and 2.
    int id = 1;
    try
    {
        for (const std::string& name : mController.GetPackNames())
            if (!name.empty())
                addItem(juce::String::fromUTF8(name.c_str()), id++);
    }
    catch (const std::exception& error)
    {
        TLOG_AT("preset", eLogError, "No pack names for the tools: " << error.what());
        mController.SetStatus(kStatusFailure, error.what());
        mController.ShowStatus();
    }
    addSeparator();
    addItem(SoundDesignerModeController::kFullResultList, id);
    addItem(SoundDesignerModeController::kFromSelection, id + 1);
}

void ComboBoxSoundDesigner::showPopup()
{
    // The list is current each time it opens.
    Refill();
    juce::ComboBox::showPopup();
}

ToolbarSoundDesigner::ToolbarSoundDesigner(SoundDesignerModeController& inController)
    : mController(inController), mPackChooser(inController)
{
    mPackChooser.setTextWhenNothingSelected("Select Bank");
    mPackChooser.setJustificationType(juce::Justification::centred);
    mPackChooser.addListener(this);
    addAndMakeVisible(mPackChooser);
    mValidate.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
    mValidate.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF0000FF));
    mValidate.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
    mValidate.setLookAndFeel(&mLook);
    mValidate.addListener(this);
    addAndMakeVisible(mValidate);
}

ToolbarSoundDesigner::~ToolbarSoundDesigner()
{
    mPackChooser.removeListener(this);
    mValidate.removeListener(this);
    // The button refers to mLook without owning it, so the reference is dropped before the members
    // are destroyed.
    mValidate.setLookAndFeel(nullptr);
}

void ToolbarSoundDesigner::resized()
{
    const int half = getWidth() / 2;
    mPackChooser.setBounds(0, 0, half, getHeight());
    mValidate.setBounds(half, 0, half, getHeight());
}

void ToolbarSoundDesigner::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(juce::Colours::transparentBlack);
}

void ToolbarSoundDesigner::StartValidation()
{
    if (mController.GetCurrentTab() == kTabValidation)
        mController.RunTask([this] { mController.ValidatePack(); }, true);
}

void ToolbarSoundDesigner::buttonClicked(juce::Button* inButton)
{
    if (inButton == &mValidate)
        StartValidation();
}

void ToolbarSoundDesigner::comboBoxChanged(juce::ComboBox* inBox)
{
    if (inBox != &mPackChooser)
        return;
    // A click must not end in an exception: it becomes the status.
    try
    {
        // The text is passed on, not the id, so the two fixed entries reach LoadPack by their
        // captions. If loading throws, the validation below is skipped.
        mController.LoadPack(mPackChooser.getText().toStdString());
        StartValidation();
    }
    catch (const std::exception& error)
    {
        TLOG_AT("preset", eLogError, "The pack could not be loaded: " << error.what());
        mController.SetStatus(kStatusFailure, error.what());
        mController.ShowStatus();
    }
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
