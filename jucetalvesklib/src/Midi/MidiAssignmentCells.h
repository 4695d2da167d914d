#pragma once
// The editable cells of a MIDI assignment row: the channel cell (a menu of the 16 channels) and
// the controller cell (a number typed in a text box; Return or focus loss commits, Escape puts
// the last committed number back). A cell only reports the user's choice; the list's rows make
// the change. A cell the list has replaced is retired: it reports nothing more.
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Talvesk::JuceTalveskLib
{
class MidiAssignementChannel : public DeclarativeUI::SmartComponent
{
public:
    // inCommit receives the chosen channel, 0-15.
    MidiAssignementChannel(const std::string& inName, std::function<void(int32_t)> inCommit);

    void Retire() { mCommit = nullptr; }
    // While enabled, a release shows the channels "1" to "16".
    void mouseUp(const juce::MouseEvent& inEvent) override;

private:
    std::function<void(int32_t)> mCommit;
};

class MidiAssignementCC : public TextBox
{
public:
    // inCommit receives the committed text (the rows read and clamp it).
    MidiAssignementCC(const std::string& inName, int32_t inController, bool inEditable,
                      std::function<void(const std::string&)> inCommit);

    void Retire() { mCommit = nullptr; }
    const std::string& GetLastCommittedText() const { return mLastCommitted; }

    void NotifyTextValidated(bool inValidated) override;
    void textEditorFocusLost(juce::TextEditor& inEditor) override;

private:
    std::function<void(const std::string&)> mCommit;
    std::string mLastCommitted;
};
} // namespace Talvesk::JuceTalveskLib
