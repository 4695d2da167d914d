#include "jucetalvesklib/src/dialogs/OkCancelDialog.h"

#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/ValidateConfigName.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
namespace
{
constexpr int kFieldHeight = 25;
constexpr int kFieldMaxLength = 32;
constexpr int kDescriptionHeight = 50;
constexpr int kSidePadding = 20;

std::string OrDefault(const std::string& inText, const char* inDefault)
{
    return inText.empty() ? std::string(inDefault) : inText;
}
} // namespace

OkCancelDialog::OkCancelDialog(const std::string& inName, const juce::String& inDescription,
                               Callback inOkCallback, const std::string& inOkText,
                               const std::string& inCancelText, Callback inCheckboxCallback,
                               const std::string& inCheckboxText)
    : TalveskDialog(inName, 600, 130, nullptr, true)
{
    OkCancelDialog::SetDescription(inDescription);
    AddButton(juce::String::fromUTF8(OrDefault(inCheckboxText, "Don't show this again").c_str()),
              std::move(inCheckboxCallback));
    AddButton(juce::String::fromUTF8(OrDefault(inCancelText, "Cancel").c_str()),
              [](TalveskDialog*) { return true; });
    AddButton(juce::String::fromUTF8(OrDefault(inOkText, "Ok").c_str()), std::move(inOkCallback));
    GetButton(kCheckboxButton)->setVisible(false);
}

OkCancelDialog::~OkCancelDialog() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
OkCancelDialog::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const std::string title = shared.GetRequiredAttribute(
        DialogVocabulary::kOkCancelDialogWindowTitleAttributeName, node, nullptr, "");
    const auto* label = node->first_attribute(DialogVocabulary::kLabelAttributeName.data(),
                                              DialogVocabulary::kLabelAttributeName.size());
    const auto accept = [](TalveskDialog*) { return true; };
    auto dialog = std::make_unique<OkCancelDialog>(
        ioRequest.mTitle, label != nullptr ? juce::String::fromUTF8(label->value()) : juce::String(),
        accept, "", "", accept, "");
    dialog->SetTitle(title);
    return dialog;
}

void OkCancelDialog::SetDescription(const juce::String& inText, int)
{
    juce::Label& description = GetDescription();
    description.setText(inText, juce::dontSendNotification);
    if (inText.isEmpty())
        description.setBounds(description.getX(), description.getY(), 0, 0);
    else
        description.setBounds(kMarginW, kMarginH, getWidth() - 2 * kMarginW, kDescriptionHeight);
    LayoutChildren();
    SetSidePadding(kSidePadding);
}

void OkCancelDialog::ShowError(const juce::String& inText, bool inOkEnabled)
{
    GetButton(kOkButton)->setEnabled(inOkEnabled);
    TalveskDialog::ShowError(inText, inOkEnabled);
}

void OkCancelDialog::AddTextField(const std::string& inName, const std::string& inLabelText,
                                  const std::string& inInitialText)
{
    AddTextEditor(inName, inLabelText, inInitialText, kFieldHeight, kFieldMaxLength,
                  [](TalveskDialog*) { return true; });
}

bool OkCancelDialog::ValidateText(const std::string& inText)
{
    std::string message;
    const bool valid = ValidateConfigName(inText, GetEditLength(), message);
    if (!valid)
        ShowError(juce::String::fromUTF8(message.c_str()), false);
    return valid;
}

bool OkCancelDialog::ValidateTextFields()
{
    for (size_t i = 0; i < GetTextFieldCount(); ++i)
        if (!ValidateText(GetTextField(i)->getText().toStdString()))
            return false;
    return true;
}

void OkCancelDialog::textEditorTextChanged(juce::TextEditor& inEditor)
{
    if (inEditor.getText().isNotEmpty())
        GetButton(kOkButton)->setEnabled(true);
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& inEditor)
{
    Widgets::GuardUi("OkCancelDialog return key",
                     [&]
                     {
                         if (inEditor.getText().length() < 1)
                             return;
                         GetButton(kOkButton)->setEnabled(true);
                         GetButton(kOkButton)->triggerClick();
                     });
}

void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    Widgets::GuardUi("OkCancelDialog escape key",
                     [&] { GetButton(kCancelButton)->triggerClick(); });
}

void OkCancelDialog::buttonClicked(juce::Button* inButton)
{
    Widgets::GuardUi("OkCancelDialog button",
                     [&]
                     {
                         const int index = FindButton(inButton);
                         if (index < 0)
                             return;
                         if (index == kOkButton)
                         {
                             // The "Ok" callback reads every field through GetAttributeValue.
                             CollectValues();
                             if (!ValidateTextFields())
                                 return;
                         }
                         RunButton(index);
                     });
}

bool RegisterOkCancelDialogWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"okcanceldialog", {}, 0, &OkCancelDialog::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Dialogs
