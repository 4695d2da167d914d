#pragma once
// Asks for a short text (the name of a new item, a new name) inside the editor: a message popup
// with a text box, "Ok" and "Cancel" ("text-input-popup"). Half a second after it opens, the box
// enters edit mode with the caret at the end.
#include <functional>
#include <memory>
#include <string>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"

namespace Talvesk::JuceTalveskLib
{
class TextBox;
}

namespace Talvesk::JuceTalveskLib::Dialogs
{
class TextInputPopup : public MessagePopupBase, private juce::Timer
{
public:
    static constexpr uint8_t kFlags = kDarkenParent;
    static constexpr int kEditDelayMs = 500;
    static constexpr const char* kTextEntryName = "TextInputPopup Text Entry";

    explicit TextInputPopup(const std::string& inName);
    ~TextInputPopup() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Throws CException without its text box.
    void UpdateAfterChildrenLoading() override;
    const std::string& GetTypeName() const override;
    void Show() override;
    void Hide() override;
    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnReturnKeyPressed(SmartComponent& inComponent) override;
    bool OnEscapeKeyPressed(SmartComponent& inComponent) override;

    // "Cancel" runs the callback (when not empty) and closes.
    void SetCancelCallback(std::function<void()> inCallback);
    TextBox* GetTextBox() const { return mTextBox; }
    bool IsEditTimerRunning() const { return isTimerRunning(); }

    // Receives the text; true accepts it and closes the popup.
    std::function<bool(const std::string&)> mAcceptCallback;

private:
    void timerCallback() override;

    TextBox* mTextBox = nullptr;
    std::function<void()> mCancelCallback;
};

// Registers "text-input-popup" with the widget factory; false when it was refused (logged).
bool RegisterTextInputPopupWidget();
} // namespace Talvesk::JuceTalveskLib::Dialogs
