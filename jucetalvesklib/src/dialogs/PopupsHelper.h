#pragma once
// A mixin of the views that raise the shared popups: once the GUI is loaded it finds the shared
// message, text-input and progress-bar popups by name, and it shows informational messages.
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::JuceTalveskLib::Dialogs
{
class MessagePopup;
class TextInputPopup;
class ProgressBarPopup;

class PopupsHelper
{
public:
    virtual ~PopupsHelper() = default;
    // Called by the owner from its InitAfterAllGUILoaded; a popup that is absent or of another
    // type stays null.
    virtual void Init(DeclarativeUI::SShared& inContext);
    // An "Info" popup with one "Ok"; nothing without a message popup.
    void ShowInfoPopup(const std::string& inTitle, const std::string& inMessage);

    MessagePopup* mMessagePopup = nullptr;
    TextInputPopup* mTextInputPopup = nullptr;
    ProgressBarPopup* mProgressBarPopup = nullptr;
    std::string mNamePrefix;
};
} // namespace Talvesk::JuceTalveskLib::Dialogs
