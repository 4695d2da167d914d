/*
 * Lets the user pick a channel from a menu or type a controller number, and passes the choice to
 * the callback given at construction. Both cells copy that callback to a local before calling it,
 * because the call may retire the cell and clear the member. An empty callback is what keeps a
 * retired cell quiet.
 */
#include "jucetalvesklib/src/Midi/MidiAssignmentCells.h"

#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TextBoxAttributes ControllerCellAttributes(bool inEditable)
{
    TextBoxAttributes attributes;
    attributes.mEditable = inEditable;
    attributes.mTextCursor = inEditable;
    return attributes;
}
} // namespace

MidiAssignementChannel::MidiAssignementChannel(const std::string& inName,
                                               std::function<void(int32_t)> inCommit)
    : SmartComponent(inName), mCommit(std::move(inCommit))
{
}

void MidiAssignementChannel::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    if (!isEnabled() || !mCommit)
        return;
    MenuModel menu;
    for (int32_t channel = 1; channel <= 16; ++channel)
        menu.AddItem(channel, std::to_string(channel));
    menu.mTarget = this;
    ModalUi::ShowMenu(menu, *this,
                      [this](int32_t inItem)
                      {
                          // A copy: the commit may retire this cell while it runs.
                          const std::function<void(int32_t)> commit = mCommit;
                          // Shown channels count from 1 and reported ones from 0, so item 10
                          // commits 9; a result outside 1 to 16 commits nothing.
                          if (inItem >= 1 && inItem <= 16 && commit)
                              commit(inItem - 1);
                      });
}

MidiAssignementCC::MidiAssignementCC(const std::string& inName, int32_t inController,
                                     bool inEditable,
                                     std::function<void(const std::string&)> inCommit)
    : TextBox(inName, ControllerCellAttributes(inEditable)), mCommit(std::move(inCommit)),
      mLastCommitted(std::to_string(inController))
{
    // Three digits allow 0 to 999, so the receiver has to limit the number.
    GetEditor().setInputRestrictions(3, "0123456789");
    SetTextBoxText(mLastCommitted);
}

void MidiAssignementCC::NotifyTextValidated(bool inValidated)
{
    TextBox::NotifyTextValidated(inValidated);
    if (!inValidated)
    {
        // Escape: the last committed number comes back.
        GetEditor().setText(juce::String(mLastCommitted), false);
        DisplayText(mLastCommitted);
        return;
    }
    // Stored before the commit runs, so a later Escape returns to this text.
    mLastCommitted = GetEditor().getText().toStdString();
    const std::function<void(const std::string&)> commit = mCommit;
    if (commit)
        commit(mLastCommitted);
}

void MidiAssignementCC::textEditorFocusLost(juce::TextEditor& inEditor)
{
    // Leaving the cell commits, every time.
    SetValidateOnFocusLost(mCommit != nullptr && IsEditable());
    // The base handler runs after the flag is set; a retired or read-only cell has it off and
    // commits nothing.
    TextBox::textEditorFocusLost(inEditor);
}
} // namespace Talvesk::JuceTalveskLib
