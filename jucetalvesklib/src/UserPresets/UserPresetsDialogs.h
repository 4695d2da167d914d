#pragma once
// The user-preset views' popups on the editor's shared message and text-input popups. A
// callback that reaches a view which has gone is dropped: the views hand callbacks that check
// their own liveness.
#include "jucetalvesklib/src/UserPresets/UserPresetsPopups.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
class PopupsHelper;
}

namespace Talvesk::JuceTalveskLib::UserPresets
{
class UserPresetsDialogs : public IUserPresetsPopups
{
public:
    // inPopups: the view's popup lookups, filled once the GUI is built.
    explicit UserPresetsDialogs(Dialogs::PopupsHelper& inPopups) : mPopups(inPopups) {}
    void ShowTextPrompt(TextPromptRequest inRequest) override;
    void ShowInfoPopup(const std::string& inTitle, const std::string& inText) override;
    void ShowMessage(MessagePopupRequest inRequest) override;
    void HideMessage() override;

private:
    Dialogs::PopupsHelper& mPopups;
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
