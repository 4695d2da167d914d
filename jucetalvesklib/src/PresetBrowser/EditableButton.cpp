/*
 * Turns a button into a field that is edited in place. A click on an editable button lays a text
 * box over the text area, building it on first use, and fills it with the stored text. Return and
 * loss of focus store what was typed through SetText, while Escape leaves the stored text alone;
 * all three then go through EndEditing, which empties and hides the box, and switch the toggle
 * state off last. When a display length is set, the full text is held here and the base button
 * holds just the shortened label.
 */
#include "jucetalvesklib/src/PresetBrowser/EditableButton.h"

#include <utility>

#include "constants/FilterColumnVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// UTF-8 bytes after the first one of a character have the bit pattern 10xxxxxx, so 0xA9 passes and
// 'a' (0x61) or a lead byte such as 0xC3 does not.
bool IsContinuationByte(char inByte)
{
    return (static_cast<unsigned char>(inByte) & 0xC0u) == 0x80u;
}
} // namespace

EditableButton::EditableButton(const std::string& inName, bool inEditable)
    : Button(inName, false), MouseEnterGroup(static_cast<DeclarativeUI::SmartComponent&>(*this)),
      mEditable(inEditable)
{
}

EditableButton::~EditableButton()
{
    if (mTextEditor != nullptr)
    {
        // The listener goes first, so that nothing the editor does while it is taken out of the
        // button calls back into an object being destroyed.
        mTextEditor->GetEditor().removeListener(this);
        removeChildComponent(mTextEditor.get());
    }
    if (mDeleteButton != nullptr)
        removeChildComponent(mDeleteButton.get());
}

std::unique_ptr<DeclarativeUI::SmartComponent>
EditableButton::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const ToggleAttributes toggle = GetToggleAttribute(ioRequest.mNode, shared);
    const rapidxml::xml_node<char>* style = shared.GetStyleNode(&ioRequest.mNode);
    const DrawableXml::Reader read(&ioRequest.mNode, style, shared);
    auto button = std::make_unique<EditableButton>(ioRequest.mTitle, false);
    button->SetEditable(read.Bool(FilterColumnVocabulary::kEditableAttributeName).value_or(false));
    button->SetToggleAttributes(toggle);
    button->SetInactiveColour(juce::Colour(kUnset));
    // No text box exists yet, so the limits are just stored here; CreateTextEditor applies them
    // later.
    button->SetInputRestriction(kNameMaxLength, std::string(kNameCharacters));
    button->SetRespectTextDisplay(
        read.Bool(FilterColumnVocabulary::kRespectTextDisplayAttributeName).value_or(false));
    return button;
}

std::string EditableButton::ShortenLabel(const std::string& inText, int32_t inMaxBytes)
{
    // Fewer than 5 bytes leave no room for a head, the dots and the tail.
    if (inMaxBytes < 5 || inText.size() <= static_cast<size_t>(inMaxBytes))
        return inText;
    size_t head = static_cast<size_t>(inMaxBytes) - 4;
    // inText[head] is the first byte left out. While it is a continuation byte its character began
    // before the cut, so head moves back to that character's start and drops it whole instead of
    // leaving half of it.
    while (head > 0 && IsContinuationByte(inText[head]))
        --head;
    size_t tail = inText.size() - 4;
    // The tail moves the other way, forward to the next character start, so it can be shorter than
    // 4 bytes: if the last 4 bytes begin inside a character, the rest of that character is
    // skipped.
    while (tail < inText.size() && IsContinuationByte(inText[tail]))
        ++tail;
    return inText.substr(0, head) + "..." + inText.substr(tail);
}

void EditableButton::SetText(std::string_view inText)
{
    if (mMaxDisplayLength <= 0)
    {
        Button::SetText(inText);
        return;
    }
    mFullText = std::string(inText);
    // The base compares with GetText, which must give the label meanwhile.
    mInSetText = true;
    Button::SetText(ShortenLabel(mFullText, mMaxDisplayLength));
    mInSetText = false;
}

// Returns a reference into the button, which the next SetText changes; copy it to keep the old
// text.
const std::string& EditableButton::GetText() const
{
    return mMaxDisplayLength > 0 && !mInSetText ? mFullText : Button::GetText();
}

std::string EditableButton::GetLabelText() const
{
    return Button::GetText();
}

void EditableButton::SetInputRestriction(int32_t inMaxLength,
                                         const std::string& inAllowedCharacters)
{
    mInputMaxLength = inMaxLength;
    mInputAllowedCharacters = inAllowedCharacters;
    if (mTextEditor != nullptr)
        mTextEditor->GetEditor().setInputRestrictions(
            inMaxLength, juce::String::fromUTF8(inAllowedCharacters.c_str()));
}

// Switching off in the middle of an edit also closes the text box, but leaves the toggle state as
// it is, unlike the three listener callbacks.
void EditableButton::SetEditable(bool inEditable)
{
    if (mTextEditor != nullptr)
    {
        if (!inEditable)
        {
            // The commit comes before EndEditing, which empties the editor.
            mTextEditor->CommitEditorText();
            mTextEditor->SetEditing(false);
        }
        mTextEditor->setEnabled(inEditable);
        if (!inEditable && mTextEditor->isVisible())
            EndEditing();
    }
    mEditable = inEditable;
}

int32_t EditableButton::TextAreaLeft() const
{
    // A text rectangle that starts left of the button counts as starting at 0, so the text box
    // never gets a negative x or a width beyond the button's.
    return std::max(static_cast<int32_t>(GetTextRectangle().getX()), 0);
}

void EditableButton::CreateTextEditor()
{
    mTextEditor =
        std::make_unique<TextBox>(getName().toStdString() + "_textEditor", TextBoxAttributes());
    // The box starts hidden, which IsEditing reads as not editing, until mouseUp shows it.
    mTextEditor->setEnabled(false);
    mTextEditor->setVisible(false);
    juce::TextEditor& editor = mTextEditor->GetEditor();
    editor.setFont(GetTextDrawable().GetFont());
    const juce::Colour text = std::as_const(*this).GetTextDrawable().GetTextColour();
    // Without an inactive text colour of its own the button highlights in the normal text colour,
    // rather than handing the unset marker to the editor as a colour.
    const juce::Colour offText =
        GetInactiveTextColour() == juce::Colour(kUnset) ? text : GetInactiveTextColour();
    editor.setColour(juce::TextEditor::highlightColourId, offText);
    editor.setColour(juce::TextEditor::highlightedTextColourId, text.contrasting(0.8f));
    editor.setColour(juce::TextEditor::backgroundColourId, GetInactiveColour());
    editor.setColour(juce::TextEditor::textColourId, text);
    // Restrictions set before the box existed take effect here; a maximum length of 0 means no
    // length limit to JUCE.
    editor.setInputRestrictions(mInputMaxLength,
                                juce::String::fromUTF8(mInputAllowedCharacters.c_str()));
    mTextEditor->SetEditable(mEditable);
    addChildComponent(mTextEditor.get());
    editor.addListener(this);
    LayoutChildren();
}

void EditableButton::mouseUp(const juce::MouseEvent& inEvent)
{
    Button::mouseUp(inEvent);
    if (!mEditable)
        return;
    Widgets::GuardUi("EditableButton edit",
                     [&]
                     {
                         // The drawn label is hidden so that it does not show behind the text box;
                         // EndEditing switches it on again under the same condition.
                         if (!mRespectTextDisplay)
                             SetTextDisplay(false);
                         if (mTextEditor == nullptr)
                             CreateTextEditor();
                         // JUCE gives the keyboard focus to a child that is enabled and showing,
                         // so both calls must precede GrabFocusAndSelectAll.
                         mTextEditor->setEnabled(true);
                         mTextEditor->setVisible(true);
                         const int32_t left = TextAreaLeft();
                         mTextEditor->setBounds(left, 0, getWidth() - left, getHeight());
                         // GetText gives the whole text even when the label is shortened, so the
                         // user does not edit, and then store, a name with dots in it.
                         mTextEditor->SetTextBoxText(GetText());
                         mTextEditor->SetEditing(true);
                         // The box is kept between edits, and the button's text colour may have
                         // changed since it was created.
                         mTextEditor->GetEditor().setColour(juce::TextEditor::textColourId,
                                                            std::as_const(*this).GetTextDrawable().GetTextColour());
                         mTextEditor->GrabFocusAndSelectAll();
                         repaint();
                     });
}

void EditableButton::EndEditing()
{
    if (mRespectTextDisplay)
    {
        // The base call clears the drawn label alone and leaves mFullText as it is.
        if (!GetTextDisplay())
            Button::SetText("");
    }
    else
        SetTextDisplay(true);
    if (mTextEditor != nullptr)
    {
        mTextEditor->setEnabled(false);
        mTextEditor->setVisible(false);
        // Passing false keeps JUCE from reporting this clearing to the editor's listeners as a
        // text change.
        mTextEditor->GetEditor().setText("", false);
        mTextEditor->SetEditing(false);
    }
    LayoutChildren();
    repaint();
}

void EditableButton::textEditorReturnKeyPressed(juce::TextEditor& inEditor)
{
    if (mTextEditor == nullptr)
        return;
    mTextEditor->textEditorReturnKeyPressed(inEditor);
    // The text must be taken before EndEditing, which empties this same editor. The toggle state
    // comes last, so whoever reacts to it finds the text stored and the box hidden.
    SetText(inEditor.getText().toStdString());
    EndEditing();
    SetToggleState(false);
}

void EditableButton::textEditorEscapeKeyPressed(juce::TextEditor& inEditor)
{
    if (mTextEditor == nullptr || !mTextEditor->isVisible())
        return;
    // No SetText here: typed characters live in the editor alone until Return or loss of focus, so
    // dropping them is enough to keep the old text.
    mTextEditor->textEditorEscapeKeyPressed(inEditor);
    EndEditing();
    SetToggleState(false);
}

void EditableButton::textEditorFocusLost(juce::TextEditor& inEditor)
{
    // Hiding the box can itself cost it the focus, so this call may come after EndEditing has
    // emptied the editor. Without the visibility test that empty text would replace the stored
    // one.
    if (mTextEditor == nullptr || !mTextEditor->isVisible())
        return;
    mTextEditor->textEditorFocusLost(inEditor);
    SetText(inEditor.getText().toStdString());
    EndEditing();
    SetToggleState(false);
}

void EditableButton::AddDeleteButton(const std::string& inGlyph)
{
    // A second call changes nothing, not even the glyph; call RemoveDeleteButton first to change
    // it.
    if (mDeleteButton != nullptr)
        return;
    mDeleteButton = std::make_unique<Button>(getName().toStdString() + " delete", false);
    mDeleteButton->setInterceptsMouseClicks(false, false);
    IconAttributes icon;
    icon.mHasIcon = true;
    icon.mFontName = "Talvesk.ttf";
    icon.mText = inGlyph;
    // The ratio shrinks as the button widens: 0.01 at a width of 200, or 0.006 for the small
    // cross. A button without a width yet gets 0 instead of a division by zero. The ratio is set
    // once here; LayoutChildren changes just the bounds.
    const float ratio = getWidth() > 0 ? 2.0f / static_cast<float>(getWidth()) : 0.0f;
    icon.mSizeRatio = ratio * (inGlyph == kSmallCrossGlyph ? 0.6f : 1.0f);
    mDeleteButton->SetIconAttributes(icon);
    mDeleteButton->SetTextColour(std::as_const(*this).GetTextDrawable().GetTextColour().getARGB());
    mDeleteButton->SetInactiveColour(juce::Colour(kUnset));
    addAndMakeVisible(mDeleteButton.get());
    LayoutChildren();
}

void EditableButton::RemoveDeleteButton()
{
    if (mDeleteButton == nullptr)
        return;
    removeChildComponent(mDeleteButton.get());
    mDeleteButton.reset();
}

void EditableButton::LayoutChildren()
{
    Button::LayoutChildren();
    const int32_t height = getHeight();
    // An icon size of -1 means three quarters of the height. In a button of 200 by 40 that is 30,
    // with an edge of 5, so the cross lands at x = 200 - 36 - 5 = 159 and y = 6.
    const int32_t size = mIconSize == -1 ? height * 3 / 4 : mIconSize;
    const int32_t edge = std::max((height - size) / 2, 0);
    if (mTextEditor != nullptr)
    {
        const int32_t left = TextAreaLeft();
        mTextEditor->setBounds(left, 0, getWidth() - left, height);
    }
    if (mDeleteButton != nullptr)
        mDeleteButton->setBounds(getWidth() -
                                     static_cast<int32_t>(static_cast<float>(size) * 1.2f) - edge,
                                 edge + 1, size, size);
    repaint();
}

void EditableButton::OnGroupMouseEnter(const juce::MouseEvent& inEvent)
{
    if (mDeleteButton != nullptr)
        repaint();
    Button::mouseEnter(inEvent);
}

void EditableButton::OnGroupMouseExit(const juce::MouseEvent& inEvent)
{
    if (mDeleteButton != nullptr)
        ApplyToggleTextColours(GetToggleState());
    ApplyToggleTextColours(GetToggleState());
    repaint();
    Button::mouseExit(inEvent);
}

void EditableButton::mouseExit(const juce::MouseEvent& inEvent)
{
    if (mDeleteButton != nullptr && mDeleteButton->isMouseOver(true))
    {
        ApplyToggleTextColours(GetToggleState());
        repaint();
    }
    Button::mouseExit(inEvent);
}

bool RegisterEditableButtonWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"editablebutton", {}, 0, &EditableButton::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
