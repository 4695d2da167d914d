#pragma once
// A parameter-bound button whose click takes effect only once the user confirms it in the shared
// message popup: the press opens a warning with the button's information text, "Ok" replays the
// stored press and its release as a direct click would run, "Cancel" only closes the popup.
#include <memory>
#include <optional>
#include <string>

#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class IMessagePopup;

class ConfirmationButton : public ButtonControlled
{
public:
    ConfirmationButton(const std::string& inName, bool inToggle,
                       DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~ConfirmationButton() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;

    void SetInfoText(const std::string& inText) { mInfoText = inText; }
    const std::string& GetInfoText() const { return mInfoText; }
    // Binds the popup directly (the description's "MessagePopup" at load time).
    void SetPopup(IMessagePopup* inPopup) { mPopup = inPopup; }

private:
    bool Confirm();

    IMessagePopup* mPopup = nullptr;
    std::string mInfoText;
    std::unique_ptr<juce::MouseEvent> mStoredPress;
};

// Registers "confirmationbutton" with the widget factory; false when it was refused (logged).
bool RegisterConfirmationButtonWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
