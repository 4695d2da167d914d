#pragma once
// A message popup answered by choosing or typing an entry in a browser combobox (for example
// the pack to save a preset into): "Ok" or Return passes the combobox's text, or the default
// text when it is empty, to the owner's callback.
#include <functional>
#include <memory>
#include <string>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"

namespace Talvesk::JuceTalveskLib
{
class BrowserCombobox;
}

namespace Talvesk::JuceTalveskLib::Dialogs
{
class BrowserComboboxMessagePopup : public MessagePopupBase, private juce::Timer
{
public:
    static constexpr uint8_t kFlags = kCloseOnEscape | kDarkenParent | kCenterOnOpening;
    static constexpr int kEditDelayMs = 500;
    static constexpr const char* kComboboxName = "BrowserComboboxMessagePopup Save Pack Selector";
    static constexpr const char* kAllowedCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    static constexpr int kMaxLength = 32;

    explicit BrowserComboboxMessagePopup(const std::string& inName);
    ~BrowserComboboxMessagePopup() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    bool keyPressed(const juce::KeyPress& inKey) override;
    // Throws CException without its combobox.
    void UpdateAfterChildrenLoading() override;
    const std::string& GetTypeName() const override;
    void Show() override;
    void Hide() override;
    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnReturnKeyPressed(SmartComponent& inComponent) override;

    BrowserCombobox* GetCombobox() const { return mCombobox; }
    bool IsEditTimerRunning() const { return isTimerRunning(); }

    std::string mDefaultText;
    std::function<void(const std::string&)> mAcceptCallback;

private:
    void timerCallback() override;
    void Accept();

    BrowserCombobox* mCombobox = nullptr;
};

// Registers "combobox-popup" (also read as "browsercombobox-message-popup") with the widget
// factory; false when it was refused (logged).
bool RegisterBrowserComboboxPopupWidget();
} // namespace Talvesk::JuceTalveskLib::Dialogs
