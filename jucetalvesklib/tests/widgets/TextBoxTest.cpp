// The text box: what each data type stores, the element's refusals, and the focus machine in a
// window (Return, Escape, Tab, a click elsewhere) with the order of its signals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::SignalProbe;
using ::Talvesk::Test::XmlSnippet;
using Log = std::vector<std::string>;

class TextBoxTest : public ::testing::Test
{
protected:
    TextBoxAttributes Read(const std::string& inXml)
    {
        XmlSnippet snippet(inXml);
        return TextBox::GetTextBoxAttribute(*snippet.Root(), mShared);
    }
    std::string Error(const std::string& inXml)
    {
        try
        {
            Read(inXml);
        }
        catch (const CException& e)
        {
            return e.what();
        }
        return "no error";
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SShared mShared;
};

TEST_F(TextBoxTest, EachDataTypeStoresItsOwnForm)
{
    struct Case
    {
        const char* mXml;
        const char* mIn;
        const char* mStored;
        const char* mLogged;
    };
    const Case cases[] = {
        {R"(<textbox data-type="dec"/>)", "007", "7", nullptr},
        {R"(<textbox data-type="dec"/>)", "12ab", "12", nullptr},
        {R"(<textbox data-type="dec"/>)", "4294967295", "4294967295", nullptr},
        {R"(<textbox data-type="dec"/>)", "4294967296", "4294967295",
         "the integer entered in textbox is too big : 4294967296."},
        {R"(<textbox data-type="dec"/>)", "abc", "", "the text entered in textbox is non decimal : abc"},
        {R"(<textbox data-type="hex"/>)", "1A", "0x1a", nullptr},
        {R"(<textbox data-type="hex"/>)", "0xFF", "0xff", nullptr},
        {R"(<textbox data-type="hex"/>)", "100000000", "0xffffffff",
         "the integer entered in textbox is too big : 100000000."},
        {R"(<textbox data-type="hex"/>)", "zz", "", "the text entered in textbox is non hexadecimal : zz"},
        {R"(<textbox data-type="filename"/>)", "a/b\\c:d*e?f\"g<h>i|j", "abcdefghij", nullptr},
        {R"(<textbox data-type="filename" max-length="8"/>)", "abcdefghij", "abcdefgh", nullptr},
        {R"(<textbox data-type="limited-string"/>)", "Ab_1#%(x)", "Ab_1(x)", nullptr},
        {R"(<textbox/>)", "any thing #", "any thing #", nullptr},
        {R"(<textbox max-length="3"/>)", "abcdef", "abc", nullptr},
        {R"(<textbox data-type="dec"/>)", "", "", nullptr},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log;
        TextBox box("t", Read(c.mXml));
        box.SetTextBoxText(c.mIn);
        EXPECT_EQ(box.GetText(), c.mStored) << c.mXml << " " << c.mIn;
        if (c.mLogged != nullptr)
        {
            EXPECT_EQ(log.Matching(c.mLogged).size(), 1u) << c.mLogged;
        }
    }
}

TEST_F(TextBoxTest, ElementRefusals)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<textbox data-type="int"/>)", "textbox: unknown data type 'int'"},
        {R"(<textbox password-char="ab"/>)", "textbox: password-char: must be only one unicode character."},
        {R"(<textbox password-char=""/>)", "textbox: password-char: must be only one unicode character."},
        {R"(<textbox highlight-color="#00FFFFFF"/>)",
         "Cannot use transparentwhite colour for attribute highlight-color on component textbox as "
         "it is the default value"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_NE(Error(xml).find(message), std::string::npos) << xml << " -> " << Error(xml);
    EXPECT_EQ(Read(R"(<textbox password-char="*"/>)").mPasswordChar, static_cast<juce::juce_wchar>('*'));
    EXPECT_EQ(Error(R"(<textbox data-type="hex" multiline="1" return-starts-new-line="1"/>)"), "no error");
}

TEST_F(TextBoxTest, LengthsAreWholeNumbersInTheIntRange)
{
    EXPECT_EQ(Read(R"(<textbox max-length="7.9" scrollbar-width="2 * 3"/>)").mMaxLength, 7);
    EXPECT_EQ(Read(R"(<textbox scrollbar-width="2 * 3"/>)").mScrollbarWidth, 6);
    EXPECT_EQ(Read(R"(<textbox max-length="2147483647"/>)").mMaxLength, 2147483647);
    EXPECT_NE(Error(R"(<textbox max-length="2147483648"/>)").find("attribute max-length too big"),
              std::string::npos);
    EXPECT_NE(Error(R"(<textbox scrollbar-width="4000000 * 1000000"/>)")
                  .find("attribute scrollbar-width too big"),
              std::string::npos);
}

TEST_F(TextBoxTest, ANewRecordAndALeftOutSettingHaveTheDefaults)
{
    for (const TextBoxAttributes& a : {TextBoxAttributes{}, Read(R"(<textbox/>)")})
    {
        EXPECT_EQ(a.mDataType, 0);
        EXPECT_FALSE(a.mEditable);
        EXPECT_FALSE(a.mTextCursor);
        EXPECT_FALSE(a.mShowScrollbar);
        EXPECT_EQ(a.mScrollbarWidth, -1);
        EXPECT_FALSE(a.mMultiline);
        EXPECT_FALSE(a.mReturnStartsNewLine);
        EXPECT_TRUE(a.mImmediateUpdate);
        EXPECT_EQ(a.mPasswordChar, 0);
        EXPECT_EQ(a.mMaxLength, 0);
        for (const juce::Colour colour : {a.mHighlight, a.mHighlightedText, a.mFocusedBorder})
            EXPECT_EQ(colour.getARGB(), 0x00FFFFFFu);
        EXPECT_EQ(a.mEmptyText, "");
        EXPECT_FALSE(a.mForceEmptyText);
        EXPECT_EQ(a.mDiscreteOffset, 0);
        EXPECT_FALSE(a.mJustifyEditor);
        EXPECT_FALSE(a.mHideEditorWhenNotFocused);
        EXPECT_FALSE(a.mNoEditOnSingleClick);
        EXPECT_FALSE(a.mFitToText);
    }
}

TEST_F(TextBoxTest, TheSettingsOutsideTheTableAreReadFromTheElement)
{
    const std::pair<const char*, std::function<bool(const TextBoxAttributes&)>> cases[] = {
        {R"(<textbox editable="1" use-ibeam-cursor="1"/>)",
         [](const TextBoxAttributes& a) { return a.mEditable && a.mTextCursor; }},
        // The cursor is read only for an editable box.
        {R"(<textbox use-ibeam-cursor="1"/>)", [](const TextBoxAttributes& a) { return !a.mTextCursor; }},
        {R"(<textbox editable="0" use-ibeam-cursor="1"/>)",
         [](const TextBoxAttributes& a) { return !a.mTextCursor; }},
        {R"(<textbox fit-to-text="true"/>)", [](const TextBoxAttributes& a) { return a.mFitToText; }},
        {R"(<textbox dont-edit-on-simple-click="1"/>)",
         [](const TextBoxAttributes& a) { return a.mNoEditOnSingleClick; }},
        {R"(<textbox justify-text-editor="1"/>)", [](const TextBoxAttributes& a) { return a.mJustifyEditor; }},
        {R"(<textbox hide-editor-if-not-focused="1"/>)",
         [](const TextBoxAttributes& a) { return a.mHideEditorWhenNotFocused; }},
        {R"(<textbox force-empty-text="1" empty-text="none"/>)",
         [](const TextBoxAttributes& a) { return a.mForceEmptyText && a.mEmptyText == "none"; }},
        {R"(<textbox data-type="hex" password-char="#"/>)",
         [](const TextBoxAttributes& a) { return a.mDataType == 4 && a.mPasswordChar == '#'; }},
        {R"(<textbox multiline="true" return-starts-new-line="true"/>)",
         [](const TextBoxAttributes& a) { return a.mMultiline && a.mReturnStartsNewLine; }},
    };
    for (const auto& [xml, holds] : cases)
        EXPECT_TRUE(holds(Read(xml))) << xml;
}

TEST_F(TextBoxTest, TheTableReadsAndWritesEachSettingOfTheBox)
{
    using Value = DeclarativeUI::AttributeValue;
    using Type = DeclarativeUI::AttributeType;
    TextBox box("t", Read(R"(<textbox/>)"));
    box.setBounds(0, 0, 80, 20);
    box.setVisible(true);
    auto& repaints = ::Talvesk::Test::RepaintCounter::AttachTo(box);
    const DeclarativeUI::AttributesTable& table = box.GetAttributes();
    EXPECT_EQ(table.GetClassName(), "textbox");
    // The component's own entries come along.
    EXPECT_NE(table.FindAttribute("hover-text-color"), nullptr);

    juce::TextEditor& editor = box.GetEditor();
    const auto& attributes = box.GetTextBoxAttributes();
    struct Case
    {
        const char* mName;
        Type mType;
        Value mDefault;
        Value mValue;
        std::function<bool()> mApplied;
    };
    const Case cases[] = {
        {"editable", Type::Bool, false, true, [&] { return box.IsEditable() && editor.isEnabled(); }},
        {"show-scrollbar", Type::Bool, false, true, [&] { return editor.areScrollbarsShown(); }},
        {"highlight-color", Type::Colour, juce::Colour(0x00FFFFFFu), juce::Colour(0xFF102030u),
         [&] { return editor.findColour(juce::TextEditor::highlightColourId).getARGB() == 0xFF102030u; }},
        {"highlighted-text-color", Type::Colour, juce::Colour(0x00FFFFFFu), juce::Colour(0xFF405060u),
         [&] { return editor.findColour(juce::TextEditor::highlightedTextColourId).getARGB() == 0xFF405060u; }},
        {"focused-border-color", Type::Colour, juce::Colour(0x00FFFFFFu), juce::Colour(0xFF00FF00u),
         [&] { return attributes.mFocusedBorder.getARGB() == 0xFF00FF00u; }},
        {"multiline", Type::Bool, false, true, [&] { return editor.isMultiLine(); }},
        {"return-starts-new-line", Type::Bool, false, true, [&] { return editor.getReturnKeyStartsNewLine(); }},
        {"immediate-text-update", Type::Bool, false, false, [&] { return !attributes.mImmediateUpdate; }},
        {"empty-text", Type::String, std::string(), std::string("type here"),
         [&] { return editor.getTextToShowWhenEmpty() == "type here"; }},
        {"discrete-offset", Type::Int, 0, 5, [&] { return attributes.mDiscreteOffset == 5; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const DeclarativeUI::AttributeDescriptor& entry = table.GetAttribute(c.mName);
        EXPECT_EQ(entry.type, c.mType);
        EXPECT_TRUE(entry.defaultValue == c.mDefault);
        repaints.Reset();
        entry.setter(box, c.mValue);
        EXPECT_TRUE(c.mApplied());
        EXPECT_TRUE(entry.getter(box) == c.mValue);
        EXPECT_GT(repaints.GetRepaints(), 0);
        // The same value again changes nothing and paints nothing.
        repaints.Reset();
        entry.setter(box, c.mValue);
        EXPECT_EQ(repaints.GetRepaints(), 0);
    }

    // Editable reads as usable: a disabled box that does not react to the mouse is not.
    box.setEnabled(false);
    EXPECT_FALSE(table.GetAttribute("editable").getter(box).AsBool());
    box.setEnabled(true);
    // Made not editable through the table, the box keeps what was typed.
    editor.setText("typed", false);
    table.GetAttribute("editable").setter(box, false);
    EXPECT_FALSE(editor.isEnabled());
    EXPECT_EQ(box.GetText(), "typed");
    // Clearing a colour gives the editor's own back.
    table.GetAttribute("highlight-color").setter(box, juce::Colour(0x00FFFFFFu));
    EXPECT_FALSE(editor.isColourSpecified(juce::TextEditor::highlightColourId));

    EXPECT_EQ(table.FindAttribute("nb-char-max"), nullptr);
    EXPECT_THROW(table.GetAttribute("no-such-entry"), std::out_of_range);
}


// The shown text's changes reach the "TextChanged" signal and the listeners' text hook once
// each; the same text again reaches neither.
TEST_F(TextBoxTest, TextChangesAreSignalledAndHeardByTheListeners)
{
    TextBox box("t", Read(R"(<textbox editable="1"/>)"));
    box.setBounds(0, 0, 100, 20);
    box.UpdateAfterChildrenLoading();
    struct Heard : DeclarativeUI::ISmartComponentListener
    {
        Heard() : ISmartComponentListener("heard") {}
        void OnTextChanged(DeclarativeUI::SmartComponent&) override { ++mCount; }
        int mCount = 0;
    } heard;
    box.AddListener(&heard);
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(box, "TextChanged"));
    box.SetTextBoxText("one");
    box.SetTextBoxText("one");
    box.GetEditor().setText("two", false);
    box.CommitEditorText();
    EXPECT_EQ(probe.Events(), (Log{"TextChanged(one)", "TextChanged(two)"}));
    EXPECT_EQ(heard.mCount, 2);
    box.RemoveListener(&heard);
}

// With a text look that shortens long texts, the idle editor shows the text cut to its width
// with "..." in place of the last three characters kept; the box keeps the whole text, and a
// click gives the editor the whole text again.
TEST_F(TextBoxTest, ALongTextIsShownShortenedAndKeptWhole)
{
    struct Case
    {
        int mWidth;
        std::string mText;
        bool mShortened;
    };
    const Case cases[] = {
        {200, "short", false},
        {60, "a text far too long for sixty pixels", true},
        // Fewer than three characters left: "..." follows them.
        {9, "wide", true},
    };
    for (const Case& c : cases)
    {
        TextBox box("t", Read(R"(<textbox editable="1"/>)"));
        box.GetTextDrawable().SetEllipsize(true);
        box.setBounds(0, 0, c.mWidth, 20);
        box.GetTextDrawable().SetBounds({0.0f, 0.0f, static_cast<float>(c.mWidth), 20.0f});
        box.UpdateAfterChildrenLoading();
        box.SetTextBoxText(c.mText);
        // The longest start of the text whose width, rounded up, fits the editor.
        const juce::Font font = box.GetEditor().getFont();
        const juce::String whole(c.mText);
        int kept = whole.length();
        while (kept > 0 && std::ceil(font.getStringWidthFloat(whole.substring(0, kept))) >
                               static_cast<float>(box.GetEditor().getWidth()))
            --kept;
        const juce::String expected = !c.mShortened ? whole
                                      : kept < 3    ? whole.substring(0, kept) + "..."
                                                    : whole.substring(0, kept - 3) + "...";
        EXPECT_EQ(box.GetEditor().getText(), expected) << c.mWidth;
        EXPECT_EQ(box.IsShortened(), c.mShortened) << c.mWidth;
        EXPECT_EQ(box.GetText(), c.mText) << c.mWidth;
        // Committing the idle display stores nothing of its "..." form.
        box.CommitEditorText();
        EXPECT_EQ(box.GetText(), c.mText) << c.mWidth;
    }
}

// "fit-to-text" makes the box as wide as its text with a margin of 30 pixels; "justify-text-
// editor" gives the editor the text look's justification.
TEST_F(TextBoxTest, FitToTextAndJustifiedEditor)
{
    DeclarativeUI::SmartComponent parent("parent");
    parent.setBounds(0, 0, 400, 100);
    TextBox fitted("f", Read(R"(<textbox fit-to-text="1"/>)"));
    parent.addAndMakeVisible(fitted);
    fitted.setBounds(0, 0, 50, 20);
    fitted.UpdateAfterChildrenLoading();
    fitted.SetTextBoxText("a longer text");
    const juce::Font font = std::as_const(fitted).GetTextDrawable().GetFont();
    EXPECT_EQ(fitted.getWidth(),
              static_cast<int>(std::ceil(font.getStringWidthFloat(" a longer text "))) + 30);
    TextBox fixed("g", Read(R"(<textbox/>)"));
    fixed.setBounds(0, 0, 50, 20);
    fixed.UpdateAfterChildrenLoading();
    fixed.SetTextBoxText("a longer text");
    EXPECT_EQ(fixed.getWidth(), 50);

    struct Case
    {
        const char* mXml;
        int mJustification;
        int mEditor;
    };
    const Case cases[] = {
        {R"(<textbox justify-text-editor="1"/>)", juce::Justification::centredRight,
         juce::Justification::centredRight},
        {R"(<textbox justify-text-editor="1"/>)", -1, juce::Justification::centred},
        {R"(<textbox/>)", juce::Justification::centredRight, juce::Justification::topLeft},
    };
    for (const Case& c : cases)
    {
        TextBox box("j", Read(c.mXml));
        if (c.mJustification != -1)
            box.GetTextDrawable().SetJustification(c.mJustification);
        box.setBounds(0, 0, 100, 20);
        box.UpdateAfterChildrenLoading();
        EXPECT_EQ(box.GetEditor().getJustificationType().getFlags(), c.mEditor) << c.mXml;
    }
}

// A wheel turn over a box with scrollbars scrolls its editor when its text can scroll, and
// reaches the parent only when it cannot; a box without scrollbars passes every turn on.
TEST_F(TextBoxTest, TheWheelScrollsTheEditorOrGoesToTheParent)
{
    struct Parent : juce::Component
    {
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++mTurns; }
        int mTurns = 0;
    };
    struct Case
    {
        const char* mXml;
        int mLines;
        bool mEditorScrolls;
    };
    const Case cases[] = {
        {R"(<textbox multiline="1" show-scrollbar="1"/>)", 30, true},
        {R"(<textbox multiline="1" show-scrollbar="1"/>)", 1, false},
        {R"(<textbox multiline="1"/>)", 30, false},
    };
    for (const Case& c : cases)
    {
        Parent parent;
        parent.setBounds(0, 0, 200, 200);
        TextBox box("w", Read(c.mXml));
        parent.addAndMakeVisible(box);
        box.setBounds(0, 0, 100, 60);
        box.GetTextDrawable().SetBounds({0.0f, 0.0f, 100.0f, 60.0f});
        box.UpdateAfterChildrenLoading();
        std::string text;
        for (int i = 0; i < c.mLines; ++i)
            text += "line " + std::to_string(i) + "\n";
        box.SetTextBoxText(text);
        const int top = box.GetEditor().getCaretRectangleForCharIndex(0).getY();
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = -1.0f;
        ::Talvesk::Test::MouseSynth mouse(box);
        box.mouseWheelMove(mouse.Make({50.0f, 30.0f}, 0), wheel);
        const bool scrolled = box.GetEditor().getCaretRectangleForCharIndex(0).getY() < top;
        EXPECT_EQ(scrolled, c.mEditorScrolls) << c.mXml << " " << c.mLines;
        EXPECT_EQ(parent.mTurns, c.mEditorScrolls ? 0 : 1) << c.mXml << " " << c.mLines;
        parent.removeChildComponent(&box);
    }
}

// A window with the box and a focusable neighbour.
class TextBoxFocusTest : public TextBoxTest
{
protected:
    void Open(const std::string& inXml = R"(<textbox data-type="dec" editable="1"/>)")
    {
        mProbe = std::make_unique<SignalProbe>();
        if (mWindow.isOnDesktop())
            mWindow.removeFromDesktop();
        mWindow.removeAllChildren();
        mBox = std::make_unique<TextBox>("t", Read(inXml));
        mWindow.setBounds(0, 0, 200, 100);
        mBox->setBounds(10, 10, 100, 20);
        mNeighbour.setBounds(10, 50, 100, 20);
        mNeighbour.setWantsKeyboardFocus(true);
        mWindow.addAndMakeVisible(*mBox);
        mWindow.addAndMakeVisible(mNeighbour);
        mWindow.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mWindow.setVisible(true);
        mWindow.toFront(true);
        ::Talvesk::Test::PumpMessages(100);
        mBox->UpdateAfterChildrenLoading();
        mBox->SetTextBoxText("7");
        for (const char* name : {"CurrentlyEditing"})
            ASSERT_TRUE(mProbe->Watch<void(int)>(*mBox, name));
        for (const char* name : {"ReturnKeyPressed", "EscapeKeyPressed", "TextEditorFocusLost"})
            ASSERT_TRUE(mProbe->Watch<void()>(*mBox, name));
        ASSERT_TRUE(mProbe->Watch<void(const std::string&)>(*mBox, "TextValidatedSuccessfully"));
    }
    void TearDown() override
    {
        if (mWindow.isOnDesktop())
            mWindow.removeFromDesktop();
    }
    // A click, then the whole text selected (as with Ctrl+A) and replaced by inText.
    void StartTyping(const std::string& inText)
    {
        ::Talvesk::Test::MouseSynth mouse(*mBox);
        mouse.Click(mouse.Centre());
        ASSERT_TRUE(mBox->IsEditing());
        ASSERT_TRUE(mBox->GetEditor().hasKeyboardFocus(true));
        ASSERT_TRUE(mBox->GetEditor().isCaretVisible());
        mBox->GetEditor().selectAll();
        mBox->GetEditor().insertTextAtCaret(inText);
        ::Talvesk::Test::PumpMessages(30);
    }
    // The editor reports keys and focus changes through posted messages: waits (up to 5 s)
    // until the box heard of the focus loss or left editing.
    template <typename F> void PumpUntil(F&& inDone)
    {
        for (int i = 0; i < 250 && !inDone(); ++i)
            ::Talvesk::Test::PumpMessages(20);
    }
    bool Heard(const std::string& inEvent) const
    {
        const Log& events = mProbe->Events();
        return std::find(events.begin(), events.end(), inEvent) != events.end();
    }
    // As the toolkit dispatches a key: an unused Tab moves the focus on.
    void Key(int inKey)
    {
        juce::TextEditor& editor = mBox->GetEditor();
        if (!editor.keyPressed(juce::KeyPress(inKey)) && inKey == juce::KeyPress::tabKey)
            editor.moveKeyboardFocusToSibling(true);
        PumpUntil([&] { return !mBox->IsEditing(); });
        if (inKey == juce::KeyPress::tabKey)
            PumpUntil([&] { return Heard("TextEditorFocusLost"); });
    }

    juce::Component mWindow;
    juce::Component mNeighbour;
    std::unique_ptr<TextBox> mBox;
    std::unique_ptr<SignalProbe> mProbe;
};

// One case: it reads the keyboard focus, so it runs on an X server of its own (see
// cmake/xvfb/xvfb-exec.sh), and its steps share the one window.
TEST_F(TextBoxFocusTest, ReturnEscapeTabAndAClickElsewhere)
{
    Open();
    // No caret (its blink timer would run for every box of a kept editor) until typing starts.
    EXPECT_FALSE(mBox->GetEditor().isCaretVisible());
    StartTyping("007");
    Key(juce::KeyPress::returnKey);
    EXPECT_EQ(mBox->GetText(), "7");
    EXPECT_FALSE(mBox->IsEditing());
    EXPECT_EQ(mProbe->Events(), (Log{"CurrentlyEditing(1)", "CurrentlyEditing(0)", "ReturnKeyPressed",
                                    "TextValidatedSuccessfully(7)"}));

    // Tab moves the focus on: the focus loss ends editing and commits, without validating.
    StartTyping("12");
    mProbe->Clear();
    Key(juce::KeyPress::tabKey);
    EXPECT_FALSE(mBox->IsEditing());
    EXPECT_EQ(mBox->GetText(), "12");
    EXPECT_EQ(mProbe->Events(), (Log{"CurrentlyEditing(0)", "TextEditorFocusLost"}));
    EXPECT_FALSE(mBox->GetEditor().isCaretVisible());

    // A release elsewhere, then the neighbour takes the focus: the focus loss validates.
    StartTyping("3");
    mProbe->Clear();
    ::Talvesk::Test::MouseSynth elsewhere(mNeighbour);
    mBox->OnMouseReleasedAnywhere(elsewhere.Make({5.0f, 5.0f}, 0));
    mNeighbour.grabKeyboardFocus();
    PumpUntil([&] { return Heard("TextEditorFocusLost"); });
    EXPECT_FALSE(mBox->IsEditing());
    EXPECT_EQ(mProbe->Events(), (Log{"CurrentlyEditing(0)", "TextValidatedSuccessfully(3)",
                                    "TextEditorFocusLost"}));
    EXPECT_FALSE(mBox->GetEditor().isCaretVisible());

    // Escape restores the last committed text and does not validate.
    Open(R"(<textbox data-type="dec" editable="1" immediate-text-update="0"/>)");
    StartTyping("55");
    Key(juce::KeyPress::escapeKey);
    EXPECT_EQ(mBox->GetText(), "7");
    EXPECT_EQ(mBox->GetEditor().getText(), "7");
    EXPECT_EQ(mProbe->Events(), (Log{"CurrentlyEditing(1)", "CurrentlyEditing(0)", "EscapeKeyPressed"}));
}
// The window loses the window system's focus and regains it while the box is typed into, as a
// host or window manager moves it as the click that opened the box arrives: the typing goes on in
// the box, with its caret. The window may learn of the loss and the return (the toolkit gives
// the focus back to the component that had it last) or only of the return, after a focus it had
// forgotten (the toolkit gives the focus to that one).
TEST_F(TextBoxFocusTest, TypingGoesOnInTheBoxWhenTheWindowLosesAndRegainsTheFocus)
{
    Open();
    juce::ComponentPeer* peer = mWindow.getPeer();
    ASSERT_NE(peer, nullptr);
    StartTyping("4");
    // The window system's own late report that the new window has the focus may give it back to
    // the box before the box hears of the loss: the loss is made again.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        mProbe->Clear();
        peer->handleFocusLoss();
        PumpUntil([&] { return Heard("TextEditorFocusLost"); });
        if (!mBox->IsEditing())
            break;
    }
    EXPECT_FALSE(mBox->IsEditing());
    mProbe->Clear();
    peer->handleFocusGain();
    ::Talvesk::Test::PumpMessages(30);
    EXPECT_TRUE(mBox->GetEditor().hasKeyboardFocus(true));
    EXPECT_TRUE(mBox->IsEditing());
    EXPECT_TRUE(mBox->GetEditor().isCaretVisible());
    EXPECT_EQ(mProbe->Events(), (Log{"CurrentlyEditing(1)"}));

    // A panel around the box had the focus when the window lost it, and the box opened
    // meanwhile: the window gives the focus back to the panel, and the box hears nothing of it.
    Key(juce::KeyPress::returnKey);
    juce::Component panel;
    panel.setWantsKeyboardFocus(true);
    panel.setBounds(mWindow.getLocalBounds());
    mWindow.addAndMakeVisible(panel);
    panel.addAndMakeVisible(*mBox);
    panel.grabKeyboardFocus();
    peer->handleFocusLoss();
    StartTyping("5");
    peer->handleFocusGain();
    PumpUntil([&] { return mBox->GetEditor().hasKeyboardFocus(true); });
    EXPECT_TRUE(mBox->GetEditor().hasKeyboardFocus(true));
    EXPECT_TRUE(mBox->IsEditing());
    mWindow.addAndMakeVisible(*mBox);

    // Return ends the typing: the window's return no longer brings the box back.
    Key(juce::KeyPress::returnKey);
    mNeighbour.grabKeyboardFocus();
    peer->handleFocusLoss();
    peer->handleFocusGain();
    ::Talvesk::Test::PumpMessages(30);
    EXPECT_TRUE(mNeighbour.hasKeyboardFocus(false));
    EXPECT_FALSE(mBox->IsEditing());
}

// A click places the caret where it is, a drag selects from there, a double click selects the
// line; the focus going to another component clears the selection; the box taking the focus
// itself (Tab into it) starts editing.
TEST_F(TextBoxFocusTest, TheMouseAndTheFocusEditAsInAField)
{
    Open(R"(<textbox editable="1"/>)");
    mBox->SetTextBoxText("abcdef");
    juce::TextEditor& editor = mBox->GetEditor();
    // Just inside the editor's left indent, and past the text's end.
    const juce::Point<float> start(static_cast<float>(editor.getX()) + 5.0f, 10.0f);
    const juce::Point<float> end(static_cast<float>(editor.getRight()) - 2.0f, 10.0f);
    ::Talvesk::Test::MouseSynth mouse(*mBox);
    mouse.Click(end);
    ASSERT_TRUE(mBox->IsEditing());
    EXPECT_EQ(editor.getCaretPosition(), 6);
    EXPECT_TRUE(editor.getHighlightedRegion().isEmpty());
    mouse.Click(start);
    EXPECT_EQ(editor.getCaretPosition(), 0);
    EXPECT_TRUE(editor.getHighlightedRegion().isEmpty());
    editor.insertTextAtCaret("x");
    PumpUntil([&] { return mBox->GetText() == "xabcdef"; });
    EXPECT_EQ(mBox->GetText(), "xabcdef");

    mouse.Down(start);
    mouse.Drag(end);
    mouse.Up(end);
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 7));

    mouse.Click(start);
    mouse.DoubleClick(start);
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 7));
    EXPECT_TRUE(mBox->IsEditing());

    mNeighbour.grabKeyboardFocus();
    PumpUntil([&] { return Heard("TextEditorFocusLost"); });
    EXPECT_TRUE(editor.getHighlightedRegion().isEmpty());
    EXPECT_FALSE(mBox->IsEditing());

    mProbe->Clear();
    mBox->setWantsKeyboardFocus(true);
    mBox->grabKeyboardFocus();
    ::Talvesk::Test::PumpMessages(30);
    EXPECT_TRUE(editor.hasKeyboardFocus(true));
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 7));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
