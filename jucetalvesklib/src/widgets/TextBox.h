#pragma once
// The text field of the GUI description: shows its text with its own drawable and edits it in
// an embedded toolkit editor, restricted by a data type ("dec" and "hex" entries are written
// back normalised), switching between an idle and an editing look, and reporting Return,
// Escape, focus loss and validated texts through signals and listener hooks.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
template <class T> struct AttributeRow;
}

// The box's settings. Those with an attribute row (TextBox::SettingRows) take their defaults
// from it.
struct TextBoxAttributes
{
    enum DataType : int32_t
    {
        kString = 0,
        kFilename = 1,
        kLimitedString = 2,
        kDec = 3,
        kHex = 4,
    };
    TextBoxAttributes();

    int32_t mDataType = kString;
    bool mEditable;
    bool mTextCursor;
    bool mShowScrollbar;
    int32_t mScrollbarWidth;
    bool mMultiline;
    bool mReturnStartsNewLine;
    bool mImmediateUpdate;
    juce::juce_wchar mPasswordChar = 0;
    int32_t mMaxLength;
    juce::Colour mHighlight;
    juce::Colour mHighlightedText;
    juce::Colour mFocusedBorder;
    std::string mEmptyText;
    bool mForceEmptyText;
    int32_t mDiscreteOffset;
    bool mJustifyEditor;
    bool mHideEditorWhenNotFocused;
    bool mNoEditOnSingleClick;
    bool mFitToText;
};

class TextBox : public DeclarativeUI::SmartComponent, public juce::TextEditor::Listener
{
public:
    using Node = rapidxml::xml_node<char>;

    TextBox(const std::string& inName, const TextBoxAttributes& inAttributes);
    ~TextBox() override;

    // The factory's creator for "textbox" without "param".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Throws CException naming the element.
    static TextBoxAttributes GetTextBoxAttribute(const Node& inNode, DeclarativeUI::SShared& ioShared);
    // The settings read from the element after "data-type" and "password-char", in reading
    // order, with their defaults; those in the table apply only a changed value.
    static const std::vector<DeclarativeUI::AttributeRow<TextBoxAttributes>>& SettingRows();

    virtual void SetTextBoxText(const std::string& inText);
    virtual void SetValidateOnFocusLost(bool inOn) { mValidateOnFocusLost = inOn; }
    virtual void NotifyTextValidated(bool inValidated);
    virtual void DisplayText(const std::string& inText);
    virtual void NotifyTextChanged();

    // The text the box stores for inText under the data type.
    std::string FilterInputText(const std::string& inText, int32_t inDataType) const;
    // The number at the start of inText as an unsigned 32-bit value (base 16 takes a "0x"
    // prefix), held at 4294967295 above it (logged as a warning); nothing when there is no
    // number (logged as an error), both on "gui".
    static std::optional<uint32_t> ReadNumberText(const std::string& inText, bool inHex);
    // Decimal digits, or "0x" and lower-case hexadecimal digits.
    static std::string WriteNumberText(uint32_t inValue, bool inHex);

    void SetEditing(bool inEditing);
    void SetEditable(bool inEditable);
    void CommitEditorText();
    void GrabFocusAndSelectAll();
    // The box inside inWithin being typed into, also while its window does not have the window
    // system's focus (it regains it with the window); null when none.
    static TextBox* FindTypedInto(const juce::Component& inWithin);
    // While the box is typed into: its editor takes the keyboard focus again, caret and text
    // as they were (the window must have the window system's focus).
    void TakeFocusBack();
    void EndEditing();
    void SetEmptyText(const std::string& inText);
    // A mouse release anywhere on the desktop: outside the box it ends editing, and the focus
    // loss that follows validates.
    void OnMouseReleasedAnywhere(const juce::MouseEvent& inEvent);

    bool IsEditing() const { return mEditing; }
    // Whether the editor's idle text is the shortened form of the box's text.
    bool IsShortened() const { return mShortened; }
    bool IsEditable() const { return mAttributes.mEditable; }
    juce::TextEditor& GetEditor() { return mEditor; }
    const TextBoxAttributes& GetTextBoxAttributes() const { return mAttributes; }

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel) override;
    void focusGained(FocusChangeType inCause) override;
    void focusOfChildComponentChanged(FocusChangeType inCause) override;
    void enablementChanged() override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;
    // "textbox": the component's table plus the box's settings.
    const DeclarativeUI::AttributesTable& GetAttributes() const override;

    void textEditorTextChanged(juce::TextEditor& inEditor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& inEditor) override;
    void textEditorFocusLost(juce::TextEditor& inEditor) override;

    // Switches other widgets set: editing starts with the whole text selected, and the box
    // taking the keyboard focus starts editing.
    bool mSelectAllWhenEditingStarts = true;
    bool mFocusOpensEditing = true;

protected:
    bool EditorHasFocus() const;
    bool IsUsable() const;
    // False while SetEditable commits the editor's text: that is no edit of the user's.
    bool IsUserEdit() const { return mUserEdit; }

private:
    class GlobalMouseHandler;
    class FocusClaim;
    struct TextSignals;
    void UpdateEditingColours(bool inEditing);
    // inText cut to the editor's width, ending in "..." when it was cut.
    juce::String ShortenToEditor(const juce::String& inText);
    // The press, drag or double click in the editor's own coordinates.
    juce::MouseEvent ForEditor(const juce::MouseEvent& inEvent);

    TextBoxAttributes mAttributes;
    juce::TextEditor mEditor;
    bool mEditing = false;
    bool mValidateOnFocusLost = false;
    bool mUserEdit = true;
    bool mShortened = false;
    // Set while an explicit grab gives the editor the focus: that is no regained focus.
    bool mGrabbing = false;
    // Set while the editor has a wheel turn: what it passes back up goes on to the parent.
    bool mWheelToEditor = false;
    juce::Colour mIdleBorder{0x00FFFFFFu};
    juce::Colour mIdleBackground{0x00000000u};
    std::unique_ptr<TextSignals> mTextSignals;
    std::unique_ptr<GlobalMouseHandler> mMouseHandler;
    std::unique_ptr<FocusClaim> mFocusClaim;
};

bool RegisterTextBoxWidgets();
} // namespace Talvesk::JuceTalveskLib
