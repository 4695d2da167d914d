#pragma once
// The item of the filter columns and a widget of its own ("editablebutton"): a button whose label
// can be edited in place (Return or leaving keeps the typed text, Escape restores it; either way
// the toggle state goes off, which tells the listeners editing is over), which can shorten a long
// label in its middle and carry a small delete cross.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
class EditableButton : public Button,
                       public DeclarativeUI::MouseEnterGroup,
                       public juce::TextEditor::Listener
{
public:
    // The characters a name typed into an editable button may hold.
    static constexpr const std::string_view& kNameCharacters = SharedNameConstants::kNameCharacters;
    static constexpr int32_t kNameMaxLength = 32;
    // The glyph drawn smaller on the cross.
    static constexpr const char* kSmallCrossGlyph = "\xEE\xA4\x85"; // U+E905

    EditableButton(const std::string& inName, bool inEditable);
    ~EditableButton() override;

    // "editable" and "respect-text-display" besides the button's toggle attributes.
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The label shown for inText with at most inMaxBytes bytes: its head, "..." and its last 4
    // bytes, cut at character boundaries; whole when it fits or when inMaxBytes is below 5.
    static std::string ShortenLabel(const std::string& inText, int32_t inMaxBytes);

    void SetEditable(bool inEditable);
    bool IsEditable() const { return mEditable; }
    void SetRespectTextDisplay(bool inOn) { mRespectTextDisplay = inOn; }
    void SetMaxDisplayLength(int32_t inLength) { mMaxDisplayLength = inLength; }
    int32_t GetMaxDisplayLength() const { return mMaxDisplayLength; }
    void SetInputRestriction(int32_t inMaxLength, const std::string& inAllowedCharacters);
    void SetIconSize(int32_t inSize) { mIconSize = inSize; }
    // The cross: a child that lets clicks through to the button.
    void AddDeleteButton(const std::string& inGlyph);
    void RemoveDeleteButton();
    Button* GetDeleteButton() const { return mDeleteButton.get(); }
    TextBox* GetTextEditor() const { return mTextEditor.get(); }
    bool IsEditing() const { return mTextEditor != nullptr && mTextEditor->isVisible(); }
    // Shown as under the mouse without it (a column's keyboard highlight).
    void SetHovered(bool inOn) { SetPressedOrHovered(inOn); }

    // The label as drawn (shortened or not).
    virtual std::string GetLabelText() const;

    void SetText(std::string_view inText) override;
    // The whole text while labels are shortened.
    const std::string& GetText() const override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void LayoutChildren() override;
    void OnGroupMouseEnter(const juce::MouseEvent& inEvent) override;
    void OnGroupMouseExit(const juce::MouseEvent& inEvent) override;
    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& inEditor) override;
    void textEditorFocusLost(juce::TextEditor& inEditor) override;

private:
    void CreateTextEditor();
    void EndEditing();
    int32_t TextAreaLeft() const;

    bool mEditable;
    bool mRespectTextDisplay = false;
    std::unique_ptr<TextBox> mTextEditor;
    std::unique_ptr<Button> mDeleteButton;
    int32_t mMaxDisplayLength = 0;
    std::string mFullText;
    bool mInSetText = false;
    int32_t mInputMaxLength = 0;
    std::string mInputAllowedCharacters;
    int32_t mIconSize = -1;
};

// Registers "editablebutton" with the widget factory; false when it was refused (logged).
bool RegisterEditableButtonWidget();
} // namespace Talvesk::JuceTalveskLib
