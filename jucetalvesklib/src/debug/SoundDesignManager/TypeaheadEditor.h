#pragma once
// A one-line field naming a parameter of the instrument: while the designer types, a popup
// lists the instrument's parameter names that contain the text (case-insensitive), and a pick
// fills the field. The names are fetched at every press on the field once the tools' instrument
// check has passed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
class TypeaheadPopupMenu : public juce::Component, public juce::ListBoxModel
{
public:
    static constexpr int kRowHeight = 22;

    explicit TypeaheadPopupMenu(std::string inIgnored);
    ~TypeaheadPopupMenu() override;

    void SetPickCallback(std::function<void(const std::string&)> inPick)
    {
        mPick = std::move(inPick);
    }
    void SetItems(std::vector<std::string> inItems);
    const std::vector<std::string>& GetItems() const { return mItems; }
    juce::ListBox& GetList() { return mList; }

    int getNumRows() override { return static_cast<int>(mItems.size()); }
    void paintListBoxItem(int inRow, juce::Graphics& ioGraphics, int inWidth, int inHeight,
                          bool inSelected) override;
    void listBoxItemClicked(int inRow, const juce::MouseEvent& inEvent) override;
    void returnKeyPressed(int inLastRowSelected) override;
    void resized() override;

private:
    std::function<void(const std::string&)> mPick;
    juce::ListBox mList;
    std::vector<std::string> mItems;
    std::string mIgnored;
};

class TypeaheadEditor : public juce::Component,
                        public juce::TextEditor::Listener,
                        public juce::KeyListener,
                        public juce::Timer,
                        public ObserverSoundDesigner
{
public:
    static constexpr const char* kCheckMessage =
        "Press Check ! The instrument must be the same for all presets";
    static constexpr int kMaxRows = 15;

    explicit TypeaheadEditor(SoundDesignerModeController& inController);
    ~TypeaheadEditor() override;

    void SetPart(int32_t inPart) { mPart = inPart; }
    int32_t GetPart() const { return mPart; }
    std::string GetText() const { return mText.getText().toStdString(); }
    juce::TextEditor& GetTextField() { return mText; }
    TypeaheadPopupMenu* GetPopup() const { return mPopup.get(); }
    const std::vector<std::string>& GetMatches() const { return mMatches; }
    const std::vector<std::string>& GetNames() const { return mNames; }
    // The names from the preset manager once the check passed, else the check message alone.
    void FetchNames();
    // The matches of the field's text, shown in the popup (closed when none matches).
    void Filter();
    // Deletes the popup, stops the timer and the global mouse listening.
    void Close();

    void resized() override;
    void textEditorTextChanged(juce::TextEditor& ioEditor) override;
    using juce::Component::keyPressed;
    bool keyPressed(const juce::KeyPress& inKey, juce::Component* inOrigin) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void focusLost(juce::Component::FocusChangeType inCause) override;
    void focusOfChildComponentChanged(juce::Component::FocusChangeType inCause) override;
    void timerCallback() override;

    void OnTaskEnded(const int32_t& inCurrentTab) override;

protected:
    // Whether the desktop's foreground window is one of this process.
    virtual bool IsForegroundApplication() const;

private:
    // The focus has left the editor: the popup goes unless the focus went to it.
    void DropPopupUnlessFocused();

    std::vector<std::string> mMatches;
    std::unique_ptr<TypeaheadPopupMenu> mPopup;
    std::vector<std::string> mNames;
    juce::TextEditor mText;
    SoundDesignerModeController& mController;
    std::string mCheckMessage = kCheckMessage;
    int32_t mPart = 1;
    bool mGlobalListening = false;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
