#pragma once
// The common part of the in-editor message popups: it finds the popup's title, icon, message,
// separator, up to three buttons and an optional check box among its children by name, resets
// them to a kind (Save, Delete, Error, Warning, Info), runs a button's action on a click (a true
// result of a closing button hides the popup) and grows the popup to fit a long message.
// Callers set the parts directly, or through the IMessagePopup face the widgets use.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"

namespace Talvesk::JuceTalveskLib
{
class IButton;
}

namespace Talvesk::JuceTalveskLib::Dialogs
{
class MessagePopupBase : public Widgets::ATopLevelComponent, public Widgets::IMessagePopup
{
public:
    using SmartComponent = DeclarativeUI::SmartComponent;
    struct ButtonEntry
    {
        IButton* mButton = nullptr;
        std::function<bool()> mAction;
        bool mCloses = true;
    };
    static constexpr int32_t kButtonCount = 3;

    MessagePopupBase(const std::string& inName, uint8_t inFlags);
    ~MessagePopupBase() override;

    // The class's type name; the popup's name must contain it.
    virtual const std::string& GetTypeName() const = 0;
    // Finds the parts after loading. Throws CException for a name without the type name or a
    // missing title or message.
    virtual void Init();

    // The title of a kind and its icon character (UTF-8).
    static const char* TitleOfKind(int32_t inKind);
    static const char* IconOfKind(int32_t inKind);

    // Runs the action of the clicked button, then the check-box action when it applies; hides
    // the popup when the button closes and its action said so.
    void OnButtonClicked(SmartComponent* inClicked);
    void FitToMessage(const juce::String& inText);
    // The height of the text laid out over the message's width in its font.
    virtual float MeasureTextHeight(const juce::String& inText) const;

    // IMessagePopup.
    void SetType(int32_t inKind) override;
    void SetTitleText(const std::string& inText) override;
    std::string GetTitleText() const override;
    bool HasMessageText() const override { return mMessage != nullptr; }
    void SetMessageTextVisible(bool inVisible) override;
    void SetMessageText(const std::string& inText) override;
    void FitToMessage(const std::string& inText) override;
    bool HasRow(int32_t inRow) const override;
    void SetRowText(int32_t inRow, const std::string& inText) override;
    void SetRowVisible(int32_t inRow, bool inVisible) override;
    void SetRowCallback(int32_t inRow, RowCallback inCallback, bool inCloses) override;
    void Show() override { ATopLevelComponent::Show(); }
    void Hide() override { ATopLevelComponent::Hide(); }

    // Nothing while FitToMessage moves the parts; else the top-level layout, then the height
    // beside the message is recorded.
    void LayoutChildren() override;
    // Clicks act on the three buttons only: a click beside the popup never closes it.
    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&) override;

    // A button's text and shown state.
    static void SetButtonText(IButton& ioButton, const std::string& inText);
    static void ShowButton(IButton& ioButton, bool inShown);

    SmartComponent* mTitle = nullptr;
    SmartComponent* mTitleIcon = nullptr;
    SmartComponent* mMessage = nullptr;
    SmartComponent* mSeparator = nullptr;
    std::array<ButtonEntry, kButtonCount> mButtons;
    bool mCheckBoxActive = false;
    SmartComponent* mCheckBoxContainer = nullptr;
    IButton* mCheckBox = nullptr;
    SmartComponent* mCheckBoxText = nullptr;
    std::function<bool()> mCheckBoxAction;
    std::vector<int32_t> mCheckBoxButtons;
    bool mResizing = false;
    int32_t mExtraHeight = 0;
    bool mAutoResize = true;

protected:
    IButton* FindButton(const std::string& inName);
};
} // namespace Talvesk::JuceTalveskLib::Dialogs
