#pragma once
// The dialog that asks for a confirmation or a name: a description, optional text fields and
// the buttons "Don't show this again" (hidden unless the owner shows it), "Cancel" and "Ok", in
// that order (the order is the result). "Ok" is accepted only when every field passes the name
// check; a failure shows in red in the description and disables "Ok" until a field changes.
#include <memory>
#include <string>

#include "jucetalvesklib/src/dialogs/TalveskDialog.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
class OkCancelDialog : public TalveskDialog
{
public:
    static constexpr int kCheckboxButton = 0;
    static constexpr int kCancelButton = 1;
    static constexpr int kOkButton = 2;

    OkCancelDialog(const std::string& inName, const juce::String& inDescription,
                   Callback inOkCallback, const std::string& inOkText,
                   const std::string& inCancelText, Callback inCheckboxCallback,
                   const std::string& inCheckboxText);
    ~OkCancelDialog() override;

    // "okcanceldialog". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void SetDescription(const juce::String& inText, int inHeight = -1) override;
    void ShowError(const juce::String& inText, bool inOkEnabled) override;
    virtual void AddTextField(const std::string& inName, const std::string& inLabelText,
                              const std::string& inInitialText);

    bool ValidateText(const std::string& inText);
    bool ValidateTextFields();

    void textEditorTextChanged(juce::TextEditor& inEditor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& inEditor) override;
    void buttonClicked(juce::Button* inButton) override;
};

// Registers "okcanceldialog" with the widget factory; false when it was refused (logged).
bool RegisterOkCancelDialogWidget();
} // namespace Talvesk::JuceTalveskLib::Dialogs
