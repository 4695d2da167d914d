#pragma once
// The general dialog: a description label, a row of push buttons and a column of labelled text
// fields, shown in a window of its own above the editor while a transparent panel covers its
// parent. It never runs a modal loop: Show(callback) returns at once and the callback gets the
// index of the button that closed it (-1 for Escape, the close button or Hide); the texts typed
// into the fields are collected in either case. A callback whose dialog died is dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Dialogs
{
class TalveskDialog : public DeclarativeUI::SmartComponent,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public juce::ComponentListener,
                      public juce::MessageListener
{
public:
    using Callback = std::function<bool(TalveskDialog*)>;
    using ResultCallback = std::function<void(int)>;
    static constexpr juce::uint32 kWindowColour = 0xFF27272Du;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonGap = 20;
    static constexpr int kMarginW = 10;
    static constexpr int kMarginH = 5;
    static constexpr int kButtonRowHeight = 32;

    // The window of the dialog.
    class TempDialog : public juce::DialogWindow
    {
    public:
        TempDialog(juce::Colour inBackground, TalveskDialog* inOwner);
        void paint(juce::Graphics& ioGraphics) override;
        void closeButtonPressed() override;
        bool escapeKeyPressed() override;
        TalveskDialog* GetOwner() const { return mOwner; }

    private:
        TalveskDialog* mOwner;
    };

    TalveskDialog(const std::string& inName, int inWidth, int inHeight,
                  juce::Component* inCentreComponent, bool inAlwaysOnTop);
    ~TalveskDialog() override;

    // "dialog". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void setVisible(bool inVisible) override;
    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    // Opens the dialog as its "modal" setting says; the result is not wanted.
    void Show() override;
    void Hide() override;

    virtual void SetDescription(const juce::String& inText, int inHeight = -1);
    virtual void ShowError(const juce::String& inText, bool inOkEnabled);
    virtual void OnTextEditorEvent(juce::TextEditor* inEditor);

    // Shows the dialog in a modal window; inDone gets the result once it closes.
    void Show(ResultCallback inDone);
    void ShowNonModal();
    void AddButton(const juce::String& inText, Callback inCallback);
    void AddTextEditor(const std::string& inName, const std::string& inLabelText,
                       const std::string& inInitialText, int inHeight, int inMaxLength,
                       Callback inCallback);
    // The collected text of a field; absent: logged, empty.
    std::string GetAttributeValue(const std::string& inName) const;
    void CollectValues();

    void textEditorTextChanged(juce::TextEditor& inEditor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& inEditor) override;
    void buttonClicked(juce::Button* inButton) override;
    void componentVisibilityChanged(juce::Component& inComponent) override;
    void handleMessage(const juce::Message& inMessage) override;

    const std::string& GetTitle() const { return mTitle; }
    // The size given at construction.
    int GetRequestedWidth() const { return mWidth; }
    int GetRequestedHeight() const { return mHeight; }
    void SetTitle(const std::string& inTitle) { mTitle = inTitle; }
    int GetEditLength() const { return mEditLength; }
    void SetEditLength(int inLength) { mEditLength = inLength; }
    int GetSidePadding() const { return mPaddingW; }
    void SetSidePadding(int inPadding) { mPaddingW = inPadding; }
    bool IsModal() const { return mModal; }
    void SetModal(bool inModal) { mModal = inModal; }
    size_t GetButtonCount() const { return mButtons.size(); }
    juce::TextButton* GetButton(size_t inIndex) const { return mButtons.at(inIndex).mButton.get(); }
    size_t GetTextFieldCount() const { return mTextFields.size(); }
    juce::TextEditor* GetTextField(size_t inIndex) const
    {
        return mTextFields.at(inIndex).mEditor.get();
    }
    juce::Label& GetDescription() { return mDescription; }
    TempDialog* GetWindow() const { return mWindow.get(); }
    DeclarativeUI::SmartComponent& GetPanel() { return mPanel; }
    bool IsOpen() const { return mWindow != nullptr; }

protected:
    // Ends the modal window with inResult (nothing without one).
    void EndModal(int inResult);
    int FindButton(const juce::Button* inButton) const;
    // The button's callback; true closes a modal dialog with its index.
    void RunButton(int inIndex);

private:
    struct ButtonEntry
    {
        std::unique_ptr<juce::TextButton> mButton;
        Callback mCallback;
    };
    struct FieldEntry
    {
        std::unique_ptr<juce::TextEditor> mEditor;
        Callback mCallback;
    };
    class CloseNonModalMessage : public juce::Message
    {
    };

    void OpenWindow(juce::Colour inBackground);
    void ShowPanel();
    void CloseWindow();

    std::string mTitle;
    int mWidth = 0;
    int mHeight = 0;
    int mPaddingW = 100;
    bool mModal = true;
    std::vector<ButtonEntry> mButtons;
    juce::Label mDescription{"DialogDescription", ""};
    int mEditLength = 128;
    std::vector<FieldEntry> mTextFields;
    std::vector<std::unique_ptr<juce::Label>> mFieldLabels;
    std::vector<juce::TextEditor*> mFieldOrder;
    juce::Component* mCentre = nullptr;
    std::unordered_map<std::string, std::string> mValues;
    std::unique_ptr<TempDialog> mWindow;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    DeclarativeUI::SmartComponent mPanel;
    bool mAlwaysOnTop = false;
    bool mModalRunning = false;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mClosePressed;
};

// Registers "dialog" with the widget factory; false when it was refused (logged).
bool RegisterDialogWidget();
} // namespace Talvesk::JuceTalveskLib::Dialogs
