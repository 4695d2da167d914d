/*
 * Implements an editable text field: a box draws the background, border and idle text, while a
 * child juce::TextEditor does the typing. Text from slots, typing and key events meets in
 * DisplayText, which filters it by data type, stores it, updates the editor and reports a change.
 * Editing starts through the mouse, the focus or a slot, and ends by return, escape, a click
 * elsewhere or the loss of focus. mEditing holds that state, and a focus claim beside it records
 * whether the field should get the keyboard back. Settings come from one table of rows that serves
 * defaults, element reading and runtime attributes.
 */
#include "jucetalvesklib/src/widgets/TextBox.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/CodeBox.h"
#include "jucetalvesklib/src/widgets/FocusKeeper.h"
#include "jucetalvesklib/src/widgets/TextBoxControlled.h"

namespace Talvesk::JuceTalveskLib
{
namespace V = TextBoxComboboxVocabulary;
using DeclarativeUI::SShared;

namespace
{
// Transparent white marks a colour that was not given. The comparison is on the whole ARGB value,
// so 0x00000000, also invisible, still counts as a given colour.
constexpr juce::uint32 kUnset = 0x00FFFFFFu;
// This list names what is taken out, while the three after it name what may stay; Restrict and the
// constructor treat them accordingly.
constexpr const char* kFilenameRemoved = "\\/:*?\"<>|";
constexpr const char* kLimitedAllowed =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
constexpr const char* kDecAllowed = "0123456789";
// The x is allowed so that a prefix such as 0x1f can be typed; whether it stands in a meaningful
// place is decided later by ReadNumberText.
constexpr const char* kHexAllowed = "0123456789ABCDEFabcdefx";

// Drops what the data type does not allow and cuts to the maximum length (0: none), as typing
// into an empty editor would.
juce::String Restrict(const juce::String& inText, int32_t inDataType, int32_t inMaxLength)
{
    juce::String out;
    for (const juce::juce_wchar c : inText)
    {
        // A data type without a branch here keeps every character, so for plain text only the
        // length limit applies.
        bool keep = true;
        if (inDataType == TextBoxAttributes::kFilename)
            keep = !juce::String(kFilenameRemoved).containsChar(c);
        else if (inDataType == TextBoxAttributes::kLimitedString)
            keep = juce::String(kLimitedAllowed).containsChar(c);
        if (keep)
            out += c;
    }
    // The cut comes after the filtering, so removed characters use up no length: a filename
    // "a:b:c" with a limit of 3 is kept whole as "abc".
    if (inMaxLength > 0 && out.length() > inMaxLength)
        out = out.substring(0, inMaxLength);
    return out;
}

// Removes a set of characters; the filter of "filename" boxes.
class RemoveCharactersFilter : public juce::TextEditor::InputFilter
{
public:
    RemoveCharactersFilter(juce::String inRemoved, int inMaxLength)
        : mRemoved(std::move(inRemoved)), mMaxLength(inMaxLength)
    {
    }
    juce::String filterNewText(juce::TextEditor& inEditor, const juce::String& inText) override
    {
        juce::String text = inText;
        if (mRemoved.isNotEmpty())
            text = text.removeCharacters(mRemoved);
        // The selected text is about to be replaced and so counts as free room. With a limit of
        // 10, 8 characters present and 3 of them selected, 10 - (8 - 3) = 5 new characters fit.
        // jmax gives 0 when the editor already holds more than the limit.
        if (mMaxLength > 0)
            text = text.substring(0, juce::jmax(0, mMaxLength - (inEditor.getTotalNumChars() -
                                                               inEditor.getHighlightedRegion().getLength())));
        return text;
    }

private:
    juce::String mRemoved;
    int mMaxLength;
};
} // namespace

// The signals of the box. Those for return, escape, lost focus and editing stay null until
// CreateSignal is asked for them by name; mValidated exists from the constructor on.
struct TextBox::TextSignals
{
    std::unique_ptr<DeclarativeUI::Signal<void()>> mReturn, mEscape, mFocusLost;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mEditing;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mValidated;
};

// Ends editing when the mouse is released anywhere outside the box.
class TextBox::GlobalMouseHandler : public juce::MouseListener
{
public:
    // Registers with the desktop, since the box's own mouse callbacks do not tell of releases over
    // other components. The destructor must take the registration back, or the desktop would call
    // a deleted listener.
    explicit GlobalMouseHandler(TextBox& ioBox) : mBox(&ioBox)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(this);
    }
    ~GlobalMouseHandler() override
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mBox = nullptr;
    }
    void mouseUp(const juce::MouseEvent& inEvent) override
    {
        if (mBox != nullptr)
            mBox->OnMouseReleasedAnywhere(inEvent);
    }

private:
    TextBox* mBox;
};

// While the box is typed into, its editor claims the keyboard focus of its window: the toolkit
// gives the focus back to the field when the window regains the window system's focus, and the
// keeper gives it back when a component around the field takes it meanwhile.
class TextBox::FocusClaim
{
public:
    explicit FocusClaim(TextBox& ioBox) : mBox(ioBox), mKeeper(ioBox.mEditor, ioBox, false) {}
    ~FocusClaim() { Drop(); }

    // May be called again while raised, as a press can do twice. The claim is tested before the
    // keeper is raised, so a box is listed once and a repeated call does not move it to the end of
    // the list.
    void Raise()
    {
        mBox.mEditor.setWantsKeyboardFocus(true);
        if (!mKeeper.IsRaised())
            Claiming().push_back(&mBox);
        mKeeper.Raise();
    }
    // The keeper's state is read before it is dropped, otherwise the box would stay in the list.
    // The destructor comes here too, so the shared list keeps no pointer to a destroyed box.
    void Drop()
    {
        mBox.mEditor.setWantsKeyboardFocus(false);
        if (mKeeper.IsRaised())
            std::erase(Claiming(), &mBox);
        mKeeper.Drop();
    }
    bool IsRaised() const { return mKeeper.IsRaised(); }
    bool TookFromField(const juce::Component* inFocused) const { return mKeeper.TookFrom(inFocused); }
    void GiveBack() { mKeeper.GiveBack(); }
    // The boxes whose claim is raised, the latest last. Message thread.
    static std::vector<TextBox*>& Claiming()
    {
        // One list for all boxes of the process, with no lock around it.
        static std::vector<TextBox*> boxes;
        return boxes;
    }

private:
    TextBox& mBox;
    FocusKeeper mKeeper;
};

// ---- reading the element ---------------------------------------------------------------------

TextBoxAttributes::TextBoxAttributes()
{
    // The data type and the password character have no row in the table; GetTextBoxAttribute reads
    // them by hand.
    DeclarativeUI::ResetRows(TextBox::SettingRows(), *this);
}

namespace
{
using DeclarativeUI::RowSource;

// A colour expression; the unset value cannot be given, since it means "none".
std::optional<juce::Colour> ReadSetColour(const TextBoxAttributes&, const RowSource& inSource,
                                          const std::string& inName)
{
    const std::optional<juce::Colour> colour = inSource.Colour(inName);
    if (colour && colour->getARGB() == kUnset)
        throw CException("Cannot use transparentwhite colour for attribute " + inName + " on component " +
                             inSource.GetElement() + " as it is the default value",
                         "Talvesk::JuceTalveskLib::TextBox::GetTextBoxAttribute", __LINE__);
    return colour;
}

// A table colour of the editor's: the unset value gives the editor's own back.
template <int kId> void ApplyEditorColour(TextBox& ioBox, const juce::Colour& inValue)
{
    if (inValue.getARGB() != kUnset)
        ioBox.GetEditor().setColour(kId, inValue);
    else
        ioBox.GetEditor().removeColour(kId);
}
} // namespace

// The same rows are used by the TextBoxAttributes constructor, by GetTextBoxAttribute and by
// GetAttributes, so a setting added here reaches all three. The table is built once and shared by
// all boxes: its functions must work on the box they are given and capture none.
const DeclarativeUI::AttributeRows<TextBoxAttributes>& TextBox::SettingRows()
{
    using A = TextBoxAttributes;
    using DeclarativeUI::BuildRow;
    using DeclarativeUI::Row;
    const juce::Colour unset(kUnset);
    // This condition looks at the value already read into the struct, whereas the next one asks
    // the element whether the attribute is given, so multiline="false" satisfies it as well.
    const auto editable = [](const A& inRead, const RowSource&) { return inRead.mEditable; };
    const auto multilineGiven = [](const A&, const RowSource& inSource)
    { return inSource.Has(V::kMultilineAttributeName); };
    static const DeclarativeUI::AttributeRows<A> rows = {
        // Its table entry reads whether the box is usable: declared with the table.
        BuildRow(V::kEditableAttributeName, &A::mEditable, false),
        BuildRow(V::kUseIbeamCursorAttributeName, &A::mTextCursor, false).When(editable),
        BuildRow(V::kFitToTextAttributeName, &A::mFitToText, false),
        Row(V::kShowScrollbarAttributeName, &A::mShowScrollbar, false)
            .OnlyWhenChanged<TextBox>([](TextBox& ioBox, const bool& inValue)
                                      { ioBox.mEditor.setScrollbarsShown(inValue); }),
        // Checked: a value outside the int range is refused instead of cut to an undefined one.
        BuildRow(V::kScrollbarWidthAttributeName, &A::mScrollbarWidth, int32_t{-1}),
        BuildRow(V::kMaxLengthAttributeName, &A::mMaxLength, int32_t{0}),
        Row(V::kMultilineAttributeName, &A::mMultiline, false)
            .OnlyWhenChanged<TextBox>(
                [](TextBox& ioBox, const bool& inValue)
                {
                    // LayoutChildren chooses the border and the indents by whether the box is
                    // multiline, so the layout has to run again after the switch.
                    ioBox.mEditor.setMultiLine(inValue);
                    ioBox.LayoutChildren();
                }),
        Row(V::kReturnStartsNewLineAttributeName, &A::mReturnStartsNewLine, false)
            .When(multilineGiven)
            .OnlyWhenChanged<TextBox>([](TextBox& ioBox, const bool& inValue)
                                      { ioBox.mEditor.setReturnKeyStartsNewLine(inValue); }),
        Row(V::kImmediateTextUpdateAttributeName, &A::mImmediateUpdate, true)
            .TableDefault(false)
            .OnlyWhenChanged(),
        Row(V::kHighlightColorAttributeName, &A::mHighlight, unset)
            .ReadBy(ReadSetColour)
            .OnlyWhenChanged<TextBox>(
                ApplyEditorColour<juce::TextEditor::highlightColourId>),
        Row(V::kHighlightedTextColorAttributeName, &A::mHighlightedText, unset)
            .ReadBy(ReadSetColour)
            .OnlyWhenChanged<TextBox>(
                ApplyEditorColour<juce::TextEditor::highlightedTextColourId>),
        Row(V::kFocusedBorderColorAttributeName, &A::mFocusedBorder, unset)
            .ReadBy(ReadSetColour)
            .OnlyWhenChanged<TextBox>(
                [](TextBox& ioBox, const juce::Colour&)
                {
                    // The colour is on screen only during editing. An idle box picks the new one
                    // up at its next UpdateEditingColours(true).
                    if (ioBox.mEditing)
                        ioBox.UpdateEditingColours(true);
                }),
        Row(V::kEmptyTextAttributeName, &A::mEmptyText, std::string())
            .OnlyWhenChanged<TextBox>([](TextBox& ioBox, const std::string& inValue)
                                      { ioBox.SetEmptyText(inValue); }),
        BuildRow(V::kDontEditOnSimpleClickAttributeName, &A::mNoEditOnSingleClick, false),
        // An offset, not a flag: a bool entry would turn 5 into 1 on every copy.
        Row(V::kDiscreteOffsetAttributeName, &A::mDiscreteOffset, int32_t{0}).OnlyWhenChanged(),
        BuildRow(V::kJustifyTextEditorAttributeName, &A::mJustifyEditor, false),
        BuildRow(V::kHideEditorIfNotFocusedAttributeName, &A::mHideEditorWhenNotFocused, false),
        BuildRow(V::kForceEmptyTextAttributeName, &A::mForceEmptyText, false),
    };
    return rows;
}

// Reads the element's settings and throws a CException for an unknown data type or a password
// character that is not exactly one character. Only then are the table's rows applied to the
// result.
TextBoxAttributes TextBox::GetTextBoxAttribute(const Node& inNode, SShared& ioShared)
{
    const DeclarativeUI::RowSource read(&inNode, ioShared);
    const std::string& element = read.GetElement();
    TextBoxAttributes out;
    if (const auto* type = read.Find(V::kDataTypeAttributeName))
    {
        const std::string value(type->value(), type->value_size());
        const int32_t* code = V::kTextBoxDataTypes.Find(value);
        if (code == nullptr)
            throw CException(element + ": unknown data type '" + value + "'",
                             "Talvesk::JuceTalveskLib::TextBox::GetTextBoxAttribute", __LINE__);
        out.mDataType = *code;
    }
    if (read.Find(V::kPasswordCharAttributeName) != nullptr)
    {
        const juce::String password = juce::String::fromUTF8(
            read.Text(V::kPasswordCharAttributeName).value_or(std::string()).c_str());
        // An attribute that is present but empty has length 0 and is refused like one that is too
        // long. Only leaving the attribute out gives a box without a password character.
        if (password.toUTF16().length() != 1)
            throw CException(element + ": password-char: must be only one unicode character.",
                             "Talvesk::JuceTalveskLib::TextBox::GetTextBoxAttribute", __LINE__);
        out.mPasswordChar = password[0];
    }
    DeclarativeUI::ApplyRows(SettingRows(), read, out);
    return out;
}

std::unique_ptr<DeclarativeUI::SmartComponent> TextBox::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    SShared& shared = ioRequest.mBuilder.GetShared();
    // Two things lead to the controlled kind: the element name, or a "param" attribute on the
    // element or on its style node. A plain "textbox" can therefore become one through its style
    // alone.
    if (ioRequest.mElementName == "textbox-controlled" ||
        XMLUtils::FindAttribute("param", &ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode)) != nullptr)
        return TextBoxControlled::Create(ioRequest);
    return std::make_unique<TextBox>(ioRequest.mTitle, GetTextBoxAttribute(ioRequest.mNode, shared));
}

bool RegisterTextBoxWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    // Both element names lead to the same function, which tells them apart by the requested name.
    batch.Widget({"textbox", {"textbox-controlled"}, 0, &TextBox::Create});
    batch.Widget({"codebox", {}, 0, &CodeBox::Create});
    return batch.Accepted();
}

// ---- construction ----------------------------------------------------------------------------

TextBox::TextBox(const std::string& inName, const TextBoxAttributes& inAttributes)
    : SmartComponent(inName), mAttributes(inAttributes), mEditor(inName + " TextEditor"),
      mTextSignals(std::make_unique<TextSignals>())
{
    // Made here and not on request, because NotifyTextValidated calls it without testing the
    // pointer.
    mTextSignals->mValidated = std::make_unique<DeclarativeUI::Signal<void(const std::string&)>>();
    RegisterSignal(V::kTextValidatedSuccessfullySignalName, mTextSignals->mValidated.get());
    mMouseHandler = std::make_unique<GlobalMouseHandler>(*this);
    // Has to exist before the SetEditing(false) at the end of this constructor, which drops the
    // claim through this pointer.
    mFocusClaim = std::make_unique<FocusClaim>(*this);
    mIdleBackground = std::as_const(*this).GetBackground().GetColour();

    addAndMakeVisible(mEditor);
    mEditor.setPopupMenuEnabled(false);
    mEditor.addListener(this);
    // Mouse events go to the box, not the editor. The box first decides whether editing may start
    // and then hands presses and drags on itself.
    mEditor.setInterceptsMouseClicks(false, false);
    // The focus claim switches this on when raised and off when dropped, so an idle editor does
    // not take the keyboard.
    mEditor.setWantsKeyboardFocus(false);
    // The box selects the whole text itself where editing starts; a press forwarded to the
    // editor always places the caret, however the editor came by the focus.
    mEditor.setSelectAllWhenFocused(false);
    // The caret exists only while the editor has the keyboard focus: a caret's blink timer runs
    // whether it shows or not, for every box of a kept editor, open or closed.
    mEditor.setCaretVisible(false);
    // From here on the editor's enabled state and mEditable go together; SetEditable changes both.
    mEditor.setEnabled(mAttributes.mEditable);

    const int maxLength = mAttributes.mMaxLength;
    switch (mAttributes.mDataType)
    {
    case TextBoxAttributes::kFilename:
        // A filter class is needed because setInputRestrictions can only name allowed characters,
        // not forbidden ones. The true hands the filter over to the editor, which deletes it.
        mEditor.setInputFilter(new RemoveCharactersFilter(kFilenameRemoved, maxLength), true);
        break;
    case TextBoxAttributes::kLimitedString:
        mEditor.setInputRestrictions(maxLength, kLimitedAllowed);
        break;
    case TextBoxAttributes::kDec:
        // For the two number types this limits only which characters can be typed. Their form and
        // range are settled when the text is stored, in FilterInputText.
        mEditor.setInputRestrictions(maxLength, kDecAllowed);
        break;
    case TextBoxAttributes::kHex:
        mEditor.setInputRestrictions(maxLength, kHexAllowed);
        break;
    default:
        mEditor.setInputRestrictions(maxLength);
        break;
    }
    if (mAttributes.mPasswordChar != 0)
        mEditor.setPasswordCharacter(mAttributes.mPasswordChar);
    // The box paints the background and the border, so the editor's own must not cover them.
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                         juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        mEditor.setColour(id, juce::Colours::transparentBlack);
    mEditor.setScrollbarsShown(mAttributes.mShowScrollbar);
    if (mAttributes.mScrollbarWidth > 0)
        mEditor.setScrollBarThickness(mAttributes.mScrollbarWidth);
    SetBackgroundColour(juce::Colour(0xFF000000u));
    GetTextDrawable().SetTextColour(juce::Colour(0xFFFFFFFFu));
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    SetBorderColour(juce::Colour(0xFFFFFFFFu));
    // enablementChanged paints a usable box with this colour, so it has to match the background
    // set above until UpdateAfterChildrenLoading records the final one.
    mIdleBackground = juce::Colour(0xFF000000u);
    if (mAttributes.mHighlight.getARGB() != kUnset)
        mEditor.setColour(juce::TextEditor::highlightColourId, mAttributes.mHighlight);
    if (mAttributes.mHighlightedText.getARGB() != kUnset)
        mEditor.setColour(juce::TextEditor::highlightedTextColourId, mAttributes.mHighlightedText);
    mEditor.setMultiLine(mAttributes.mMultiline);
    mEditor.setReturnKeyStartsNewLine(mAttributes.mReturnStartsNewLine);
    // Brings the box into its idle state. The editor is still empty at this point, so it stays
    // visible even with mHideEditorWhenNotFocused.
    SetEditing(false);
    if (mAttributes.mTextCursor)
        setMouseCursor(juce::MouseCursor::IBeamCursor);
}

TextBox::~TextBox()
{
    // The claim goes first, while the editor it switches off is still whole. Its pointer is null
    // from here on, which focusOfChildComponentChanged tests before using it.
    mFocusClaim.reset();
    mMouseHandler.reset();
    mEditor.removeListener(this);
}

// ---- text ------------------------------------------------------------------------------------

std::string TextBox::FilterInputText(const std::string& inText, int32_t inDataType) const
{
    if (inText.empty())
        return {};
    // Text types are cut and filtered; number types are parsed and written anew. A decimal "007"
    // is stored as "7" and a hexadecimal "FF" as "0xff". The maximum length is used only on the
    // text path.
    if (inDataType != TextBoxAttributes::kDec && inDataType != TextBoxAttributes::kHex)
        return Restrict(juce::String::fromUTF8(inText.c_str()), inDataType, mAttributes.mMaxLength)
            .toStdString();
    const bool hex = inDataType == TextBoxAttributes::kHex;
    const std::optional<uint32_t> value = ReadNumberText(inText, hex);
    // A text without a leading number becomes the empty string, not 0.
    return value ? WriteNumberText(*value, hex) : std::string();
}

std::string TextBox::WriteNumberText(uint32_t inValue, bool inHex)
{
    if (!inHex)
        return std::to_string(inValue);
    // The longest result is "0xffffffff", 10 characters and the terminator, which fits.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%x", static_cast<unsigned>(inValue));
    return buffer;
}

// Reads a number after leading white space and stops at the first character that is no digit:
// "12ab" gives 12 in decimal. A sign is no digit, so "-5" gives no value.
std::optional<uint32_t> TextBox::ReadNumberText(const std::string& inText, bool inHex)
{
    size_t at = 0;
    while (at < inText.size() && std::isspace(static_cast<unsigned char>(inText[at])) != 0)
        ++at;
    // The prefix is skipped only when a hex digit follows. For "0x" alone the 0 is read as the
    // number and the x ends it, which gives 0. The size test comes first, so the third character
    // is read only if there is one.
    if (inHex && inText.size() > at + 2 && inText[at] == '0' &&
        (inText[at + 1] == 'x' || inText[at + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(inText[at + 2])) != 0)
        at += 2;
    uint64_t value = 0;
    bool digits = false;
    bool tooBig = false;
    for (; at < inText.size(); ++at)
    {
        const auto c = static_cast<unsigned char>(inText[at]);
        int digit = -1;
        if (std::isdigit(c) != 0)
            digit = c - '0';
        else if (inHex && std::isxdigit(c) != 0)
            digit = std::tolower(c) - 'a' + 10;
        if (digit < 0)
            break;
        digits = true;
        // The value is at most 0xFFFFFFFF before each step, so multiplying by 16 and adding a
        // digit cannot overflow 64 bits.
        value = value * (inHex ? 16u : 10u) + static_cast<uint64_t>(digit);
        // Cutting inside the loop keeps that bound for any number of digits. "4294967296" reaches
        // 429496729 after nine digits, then 4294967296, and is cut to 4294967295; further digits
        // exceed the limit again and are cut again.
        if (value > 0xFFFFFFFFull)
        {
            tooBig = true;
            value = 0xFFFFFFFFull;
        }
    }
    // Zero digits is an error and gives no value, while a number that is too large is only logged
    // and returned as 4294967295.
    if (!digits)
    {
        TLOG("gui", eLogError,
             "the text entered in textbox is non " << (inHex ? "hexa" : "") << "decimal : " << inText);
        return std::nullopt;
    }
    if (tooBig)
        TLOG("gui", eLogWarning, "the integer entered in textbox is too big : " << inText << ".");
    return static_cast<uint32_t>(value);
}

// The one place where text is stored and shown. The old text is kept to tell whether the stored
// text really changed: with "7" stored in a decimal box, "007" is filtered to "7" again and nobody
// is notified, though an editor with the focus still shows "007".
void TextBox::DisplayText(const std::string& inText)
{
    const std::string old = GetText();
    if (inText != old)
        ADrawable::SetText(FilterInputText(inText, mAttributes.mDataType));
    // While the user types, the editor keeps what was typed; otherwise it shows what was stored,
    // shortened to its width when the text look shortens long texts.
    mShortened = false;
    juce::String shown;
    if (mAttributes.mEditable && EditorHasFocus())
        shown = juce::String::fromUTF8(inText.c_str());
    else
    {
        shown = juce::String::fromUTF8(GetText().c_str());
        if (std::as_const(*this).GetTextDrawable().GetEllipsize())
            shown = ShortenToEditor(shown);
    }
    // The false holds back the editor's change callback, which could lead through
    // textEditorTextChanged and CommitEditorText back into this method.
    if (mEditor.getText() != shown)
        mEditor.setText(shown, false);
    // An idle box draws its text itself and hides the editor. With no text the editor stays
    // visible, since it is the editor that shows the empty text.
    if (mAttributes.mHideEditorWhenNotFocused && !mEditing)
    {
        mEditor.setVisible(GetText().empty());
        SetTextDisplay(!GetText().empty());
    }
    // Reported only after both the stored text and the editor are up to date, so a listener that
    // asks for either gets the new state.
    if (GetText() != old)
    {
        repaint();
        NotifyTextChanged();
        EmitTextChanged();
    }
    if (mAttributes.mFitToText)
        FitWidthToText(GetText(), 30);
}

// Cuts a text to the editor's width and marks it as shortened, so that CommitEditorText does not
// take the result for an edit.
juce::String TextBox::ShortenToEditor(const juce::String& inText)
{
    const juce::Font font = mEditor.getFont();
    const auto width = static_cast<float>(mEditor.getWidth());
    juce::String text = inText;
    // Characters are dropped from the end until the rest fits. If "Hello wo" is what fits of
    // "Hello world", its last three characters then make way for the dots: "Hello...". With an
    // editor of width 0 nothing fits and only the dots remain.
    while (text.isNotEmpty() && std::ceil(font.getStringWidthFloat(text)) > width)
        text = text.dropLastCharacters(1);
    // Equal lengths mean that nothing was dropped. mShortened then stays false, as DisplayText set
    // it before the call.
    if (text.length() == inText.length())
        return text;
    mShortened = true;
    return text.length() < 3 ? text + "..." : text.dropLastCharacters(3) + "...";
}

void TextBox::SetTextBoxText(const std::string& inText)
{
    DisplayText(inText);
    // Shows the beginning of a long text instead of its end; the false moves the caret without
    // selecting.
    mEditor.moveCaretToStartOfLine(false);
}

void TextBox::CommitEditorText()
{
    // A shortened idle display is no edit: committing it would store its "..." form.
    DisplayText(mShortened ? GetText() : mEditor.getText().toStdString());
}

void TextBox::NotifyTextChanged()
{
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& inListener)
                    { inListener.OnTextChanged(*this); });
}

// Listeners hear of both outcomes, the signal only of accepted text. Return, and a focus loss
// after a click elsewhere, report true; escape reports false.
void TextBox::NotifyTextValidated(bool inValidated)
{
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& inListener)
                    { inListener.OnTextEdited(*this, inValidated); });
    if (inValidated)
        (*mTextSignals->mValidated)(GetText());
}

void TextBox::SetEmptyText(const std::string& inText)
{
    // Kept as well as passed on, because UpdateAfterChildrenLoading sets it again once the text
    // colour is known.
    mAttributes.mEmptyText = inText;
    // The text colour at an alpha of 178 out of 255, about 70 percent, sets the empty text apart
    // from real input.
    mEditor.setTextToShowWhenEmpty(juce::String::fromUTF8(inText.c_str()),
                                   std::as_const(*this).GetTextDrawable().GetTextColour().withAlpha(static_cast<juce::uint8>(178)));
}

// ---- editing ---------------------------------------------------------------------------------

void TextBox::OnMouseReleasedAnywhere(const juce::MouseEvent& inEvent)
{
    // A drag that selected text is no click elsewhere.
    if (inEvent.mouseWasDraggedSinceMouseDown() && !mEditor.getHighlightedRegion().isEmpty())
        return;
    // The false leaves child components out of the test. The editor lets the mouse through, so a
    // pointer over it still counts as over the box.
    if (isMouseOver(false))
        return;
    if (EditorHasFocus() || mEditing)
    {
        // Makes the next focus loss count as a validation: textEditorFocusLost reports it once and
        // clears the flag.
        SetValidateOnFocusLost(true);
        SetEditing(false);
    }
}

bool TextBox::EditorHasFocus() const
{
    return mEditor.hasKeyboardFocus(true);
}

bool TextBox::IsUsable() const
{
    // A box disabled in the toolkit can still be usable if it reacts to the mouse when disabled;
    // one that is not editable never is.
    return mAttributes.mEditable && (isEnabled() || GetReactToMouseWhenDisabled());
}

void TextBox::UpdateEditingColours(bool inEditing)
{
    if (inEditing)
    {
        if (mAttributes.mFocusedBorder.getARGB() != kUnset)
            SetBorderColour(mAttributes.mFocusedBorder);
        // The caret follows the focused border colour and falls back to the text colour when none
        // was given.
        mEditor.setColour(juce::CaretComponent::caretColourId,
                          mAttributes.mFocusedBorder.getARGB() != kUnset
                              ? mAttributes.mFocusedBorder
                              : GetTextDrawable().GetTextColour());
    }
    else if (mIdleBorder.getARGB() != kUnset)
        SetBorderColour(mIdleBorder);
    repaint();
}

void TextBox::SetEditing(bool inEditing)
{
    // Compared before mEditing is overwritten, as the signal at the end depends on it.
    const bool changed = inEditing != mEditing;
    mEditing = inEditing;
    UpdateEditingColours(inEditing);
    if (mAttributes.mHideEditorWhenNotFocused)
    {
        const bool shown = inEditing || mEditor.getText().isEmpty();
        mEditor.setVisible(shown);
        SetTextDisplay(!shown);
        // Hiding the editor takes the focus from it, but an empty one stays visible and has to be
        // told to let go.
        if (!inEditing && shown)
            mEditor.giveAwayKeyboardFocus();
    }
    // The claim is raised only by GrabFocusAndSelectAll, so without mSelectAllWhenEditingStarts
    // editing begins here without one. Ending drops it in either case.
    if (inEditing && mSelectAllWhenEditingStarts)
        GrabFocusAndSelectAll();
    else if (!inEditing)
        mFocusClaim->Drop();
    // A repeated start sends 1 again, whereas ending a box that is not being edited sends nothing.
    if (changed || inEditing)
        SmartComponent::Emit(mTextSignals->mEditing, inEditing ? 1 : 0);
}

void TextBox::SetEditable(bool inEditable)
{
    mUserEdit = false;
    if (!inEditable)
    {
        // What was typed is stored and editing closed while the box is still editable; the flag
        // and the editor are switched off afterwards.
        CommitEditorText();
        SetEditing(false);
    }
    mUserEdit = true;
    mEditor.setEnabled(inEditable);
    mAttributes.mEditable = inEditable;
    // Called directly, because mEditable is no toolkit state, and last, because the background is
    // chosen through IsUsable, which reads the new flag.
    enablementChanged();
}

void TextBox::GrabFocusAndSelectAll()
{
    // JUCE gives the keyboard focus only to components that are showing, so a hidden box must
    // neither raise its claim nor show a caret.
    if (!isShowing())
        return;
    mEditor.setCaretVisible(true);
    // Comes before the grab, since the claim is what lets the editor want the focus at all.
    mFocusClaim->Raise();
    // The grab calls focusOfChildComponentChanged before it returns. The flag keeps that method
    // from starting editing and sending its signal a second time.
    mGrabbing = true;
    mEditor.grabKeyboardFocus();
    mGrabbing = false;
    mEditor.selectAll();
}

// Gives the box inside inWithin, at any depth, whose claim was raised last and which is showing,
// or null if there is none. The focus itself is not asked, so a box is found even while its window
// is inactive.
TextBox* TextBox::FindTypedInto(const juce::Component& inWithin)
{
    const std::vector<TextBox*>& boxes = FocusClaim::Claiming();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (inWithin.isParentOf(*it) && (*it)->isShowing())
            return *it;
    return nullptr;
}

void TextBox::TakeFocusBack()
{
    // Without a raised claim nobody was typing here, and with the focus already in the editor
    // there is nothing to fetch.
    if (mFocusClaim->IsRaised() && isShowing() && !EditorHasFocus())
        mFocusClaim->GiveBack();
}

void TextBox::EndEditing()
{
    // Only an editor with the focus can hold typed text that still has to be stored; otherwise
    // just the caret moves.
    if (EditorHasFocus())
    {
        CommitEditorText();
        SetEditing(false);
    }
    else
        mEditor.moveCaretToEnd();
}

juce::MouseEvent TextBox::ForEditor(const juce::MouseEvent& inEvent)
{
    return inEvent.getEventRelativeTo(&mEditor);
}

void TextBox::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    if (!IsUsable())
        return;
    GrabFocusAndSelectAll();
    // The editor now holds the focus: it shows the whole text, not its shortened form.
    if (std::as_const(*this).GetTextDrawable().GetEllipsize())
        DisplayText(GetText());
    // On a first single click that must not edit, SetEditing(false) drops the claim raised a few
    // lines above. Both branches run before the press is handed on: SetEditing(true) may select
    // everything again, which would undo a caret already placed.
    if (mAttributes.mNoEditOnSingleClick && !mEditing)
        SetEditing(false);
    else
        SetEditing(true);
    // The editor places the caret where the press is.
    mEditor.mouseDown(ForEditor(inEvent));
    repaint();
}

void TextBox::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    // A drag extends the selection begun by the press, so it is passed on only while the editor
    // accepts input and shows its caret.
    if (IsUsable() && !mEditor.isReadOnly() && mEditor.isCaretVisible() && mEditor.isEnabled())
        mEditor.mouseDrag(ForEditor(inEvent));
}

void TextBox::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDoubleClick(inEvent);
    if (!IsUsable())
        return;
    // Sets the state directly, so a double click opens the box even when mNoEditOnSingleClick kept
    // the first press from doing so.
    mEditing = true;
    UpdateEditingColours(true);
    if (mAttributes.mHideEditorWhenNotFocused)
    {
        mEditor.setVisible(true);
        SetTextDisplay(false);
    }
    if (mSelectAllWhenEditingStarts)
        GrabFocusAndSelectAll();
    Emit(mTextSignals->mEditing, 1);
    // Selects from the start of the caret's line to the end of the text, which in a single-line
    // box is the whole text.
    mEditor.moveCaretToStartOfLine(false);
    mEditor.moveCaretToEnd(true);
    repaint();
}

void TextBox::mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel)
{
    // A box with scrollbars gives the turn to its editor first; what the editor does not use
    // comes back here and goes on to the parent, so one turn scrolls one thing.
    if (mAttributes.mShowScrollbar && !mWheelToEditor)
    {
        // Without this flag a turn that the editor hands back to its parent would be sent to the
        // editor again, without end.
        mWheelToEditor = true;
        mEditor.mouseWheelMove(ForEditor(inEvent), inWheel);
        mWheelToEditor = false;
        return;
    }
    juce::Component::mouseWheelMove(inEvent, inWheel);
}

void TextBox::focusGained(FocusChangeType inCause)
{
    // The box received the focus itself, for instance by tabbing, and hands it on to its editor.
    if (mFocusOpensEditing && IsUsable())
    {
        if (mAttributes.mHideEditorWhenNotFocused && !(mEditor.isVisible() && EditorHasFocus()))
        {
            // The editor must be visible before GrabFocusAndSelectAll, since a hidden component
            // cannot take the focus.
            mEditing = true;
            Emit(mTextSignals->mEditing, 1);
            mEditor.setVisible(true);
            SetTextDisplay(false);
        }
        GrabFocusAndSelectAll();
    }
    SmartComponent::focusGained(inCause);
}

void TextBox::focusOfChildComponentChanged(FocusChangeType inCause)
{
    SmartComponent::focusOfChildComponentChanged(inCause);
    // The editor gives the focus away as it goes, after the box's own parts.
    if (mFocusClaim == nullptr)
        return;
    // The focus has left the editor. Either the claim fetches it back at once, or the colours turn
    // idle; mEditing is left to textEditorFocusLost.
    if (!EditorHasFocus())
    {
        // At once: the keys that come next are the field's.
        if (inCause == focusChangedDirectly && mFocusClaim->TookFromField(getCurrentlyFocusedComponent()))
        {
            mFocusClaim->GiveBack();
            return;
        }
        // Setting the caret to the position it already has removes the selection without moving
        // the caret. That happens only when another component of the application has the focus.
        UpdateEditingColours(false);
        // Another component has the keys; a window that only lost the window system's focus
        // keeps the field as it was.
        if (getCurrentlyFocusedComponent() != nullptr)
            mEditor.setCaretPosition(mEditor.getCaretPosition());
        return;
    }
    if (!IsUsable())
        return;
    UpdateEditingColours(true);
    // The window gave the focus back to the field it had left: typing goes on there.
    if (mEditing || mGrabbing)
        return;
    // Nothing is selected here, unlike in GrabFocusAndSelectAll, so the caret and the selection
    // stay as the user left them.
    mEditor.setCaretVisible(true);
    mEditing = true;
    Emit(mTextSignals->mEditing, 1);
}

void TextBox::enablementChanged()
{
    // Chosen by IsUsable and not by the toolkit's enabled state alone, so a box that is merely not
    // editable gets the disabled background too.
    SetBackgroundColour(IsUsable() ? mIdleBackground : GetDisabledDrawable().GetBackground().GetColour());
    SmartComponent::enablementChanged();
    repaint();
}

void TextBox::UpdateAfterChildrenLoading()
{
    // The text drawable lends its bounds, colour and font to the editor, which shows the text in
    // its place.
    SetTextDisplay(false);
    mEditor.setBounds(GetTextDrawable().GetBounds().toNearestInt());
    // This recolours the text already in the editor; the colour set next is the editor's general
    // text colour.
    mEditor.applyColourToAllText(std::as_const(*this).GetTextDrawable().GetTextColour());
    mEditor.setColour(juce::TextEditor::textColourId, std::as_const(*this).GetTextDrawable().GetTextColour());
    mEditor.applyFontToAllText(GetTextDrawable().GetFont());
    if (mAttributes.mJustifyEditor)
    {
        const juce::Justification justification(std::as_const(*this).GetTextDrawable().GetJustification());
        if (mEditor.getJustificationType() != justification)
        {
            mEditor.setJustification(justification);
            repaint();
        }
    }
    if (!mAttributes.mEmptyText.empty())
        SetEmptyText(mAttributes.mEmptyText);
    // The element's own colours are in place by now. They are recorded before enablementChanged,
    // which would otherwise paint the black set in the constructor.
    mIdleBorder = std::as_const(*this).GetBorder().GetColour();
    mIdleBackground = std::as_const(*this).GetBackground().GetColour();
    enablementChanged();
}

void TextBox::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mEditor.setBounds(GetTextDrawable().GetBounds().toNearestInt());
    const auto font = GetTextDrawable().GetFont();
    if (!mAttributes.mMultiline)
    {
        mEditor.setBorder(juce::BorderSize<int>(0));
        // Centres the single line vertically: an editor 24 high with a font 14 high gets a top
        // indent of (24 - 14) / 2 = 5. A font taller than the editor makes it negative, so the
        // line overlaps evenly at top and bottom.
        mEditor.setIndents(4, static_cast<int>((static_cast<float>(mEditor.getHeight()) - font.getHeight()) / 2.0f));
    }
    // A wrapped text follows the editor's size too.
    mEditor.applyFontToAllText(font);
    // A shortened idle text is cut anew to the new width.
    if (std::as_const(*this).GetTextDrawable().GetEllipsize() && !EditorHasFocus())
        DisplayText(GetText());
}

// ---- editor listener -------------------------------------------------------------------------

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    // Without immediate update the typed text stays in the editor alone until return, a focus
    // loss, EndEditing or SetEditable(false) commits it.
    if (mAttributes.mImmediateUpdate)
        CommitEditorText();
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // Where return starts a new line the key belongs to the text, so it neither commits nor
    // validates.
    if (!mEditor.isEnabled() || !isEnabled() || mEditor.getReturnKeyStartsNewLine())
        return;
    // Turns the empty text from a mere hint into the real content, before the commit below stores
    // it.
    if (mAttributes.mForceEmptyText && mEditor.isEmpty())
        mEditor.setText(juce::String::fromUTF8(mAttributes.mEmptyText.c_str()), true);
    // The text is stored and editing closed before anyone is told, so receivers of the signals
    // read the final text.
    CommitEditorText();
    SetEditing(false);
    Emit(mTextSignals->mReturn);
    NotifyTextValidated(true);
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener& inListener)
                    { inListener.OnReturnKeyPressed(*this); });
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!mEditor.isEnabled() || !isEnabled())
        return;
    // Puts the stored text back into the editor. With immediate update each change has already
    // been stored, so what was typed remains.
    mEditor.setText(juce::String::fromUTF8(GetText().c_str()), false);
    NotifyTextChanged();
    SetEditing(false);
    Emit(mTextSignals->mEscape);
    NotifyTextValidated(false);
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Told after the change: the field may hold the focus again by now.
    const bool ours = focused == this || focused == &mEditor;
    if (!EditorHasFocus())
        mEditor.setCaretVisible(false);
    // Only the window lost the focus (nothing of the toolkit holds it now): the field takes it
    // again with the window. Another component taking it ends that.
    if (focused != nullptr && !ours && !mFocusClaim->TookFromField(focused))
        mFocusClaim->Drop();
    if (!ours)
    {
        // Also reached when only the window lost the focus: mEditing turns false while the claim
        // stays raised, so focusOfChildComponentChanged opens editing again once the window
        // returns the focus.
        const bool was = mEditing;
        mEditing = false;
        UpdateEditingColours(false);
        if (was)
            Emit(mTextSignals->mEditing, 0);
    }
    if (mAttributes.mForceEmptyText && mEditor.isEmpty())
        mEditor.setText(juce::String::fromUTF8(mAttributes.mEmptyText.c_str()), false);
    // After mEditing is cleared, so that DisplayText can already switch to the idle look and hide
    // the editor if the box is set up that way.
    CommitEditorText();
    if (mValidateOnFocusLost)
    {
        NotifyTextValidated(true);
        mValidateOnFocusLost = false;
    }
    Emit(mTextSignals->mFocusLost);
}

// ---- attributes ------------------------------------------------------------------------------

const DeclarativeUI::AttributesTable& TextBox::GetAttributes() const
{
    // Built at the first call and shared by all boxes. The captured this serves only to fetch the
    // base table; the accessors work on the holder passed to them.
    static const DeclarativeUI::AttributesTable table = [this]
    {
        using DeclarativeUI::AttributesHolder;
        using Value = DeclarativeUI::AttributeValue;
        DeclarativeUI::AttributesTable t("textbox", SmartComponent::GetAttributes());
        t.AddAttribute(
            std::string(V::kEditableAttributeName), DeclarativeUI::AttributeType::Bool, false,
            [](const AttributesHolder& inHolder)
            { return Value(dynamic_cast<const TextBox&>(inHolder).IsUsable()); },
            [](AttributesHolder& ioHolder, const Value& inValue)
            {
                TextBox& box = dynamic_cast<TextBox&>(ioHolder);
                // Compares with the flag itself although the getter reports IsUsable, so setting
                // true on an editable but disabled box does nothing.
                if (box.mAttributes.mEditable != inValue.AsBool())
                    box.SetEditable(inValue.AsBool());
            });
        DeclarativeUI::AddPartRows<TextBox>(SettingRows(), t, &TextBox::mAttributes,
                                            [](TextBox& ioBox) { ioBox.repaint(); });
        return t;
    }();
    return table;
}

// ---- signals and slots -----------------------------------------------------------------------

bool TextBox::CreateSignal(const std::string& inName)
{
    TextSignals& s = *mTextSignals;
    // Creates the signal only if the name matches. The chain below stops at the first match and
    // leaves unknown names to the base class.
    const auto make = [&](std::string_view inSignalName, auto& ioSignal)
    { return CreateNamedSignal(inName, inSignalName, ioSignal); };
    return make(V::kReturnKeyPressedSignalName, s.mReturn) ||
           make(V::kEscapeKeyPressedSignalName, s.mEscape) ||
           make(V::kTextEditorFocusLostSignalName, s.mFocusLost) ||
           make(V::kCurrentlyEditingSignalName, s.mEditing) || SmartComponent::CreateSignal(inName);
}

bool TextBox::CreateSlot(const std::string& inName)
{
    if (inName == V::kSetTextBoxTextSlotName)
    {
        RegisterSlot<void(const std::string&)>(
            inName, DeclarativeUI::SlotFunction<void(const std::string&)>(
                        [this](const std::string& inText) { SetTextBoxText(inText); }));
        return true;
    }
    if (inName == V::kSetEditableSlotName || inName == V::kOpenEditorSlotName)
    {
        // Both slots share one function. Which one it serves is decided at registration and
        // captured by value, since the name is not at hand when the slot is called.
        const bool editable = inName == V::kSetEditableSlotName;
        RegisterSlot<void(int)>(inName, DeclarativeUI::SlotFunction<void(int)>(
                                            [this, editable](int inValue)
                                            {
                                                if (editable)
                                                    SetEditable(inValue != 0);
                                                else
                                                    SetEditing(inValue != 0);
                                            }));
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}
} // namespace Talvesk::JuceTalveskLib
