// The bound text box: what it writes into data and discrete parameters, what it refuses, the
// gesture every way out of editing closes; and the code box's colour runs.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/widgets/CodeBox.h"
#include "jucetalvesklib/src/widgets/TextBoxControlled.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::SignalProbe;
using ::Talvesk::Test::XmlSnippet;
using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

// Runs bound text boxes against fake parameters and compares text going in with bytes, normalised
// values, log lines and signals coming out. A test states the parameter it wants through Make,
// which stores that in mNext; the generator copies it into the controller it creates for the box.
// From there text travels from box to controller through SetTextBoxText or the editor callbacks,
// and back through UpdateViewFromModel. The open gesture count sits in the fixture, so it can
// still be read when a box is gone. The last test needs no parameter and checks how code text is
// split into coloured runs.
constexpr int32_t kParam = 12;

class TextBoxControlledTest : public ::testing::Test
{
protected:
    TextBoxAttributes Read(const std::string& inXml)
    {
        // The parsed element ends with this call, so the returned attributes have to hold whatever
        // the box needs later.
        XmlSnippet snippet(inXml);
        return TextBox::GetTextBoxAttribute(*snippet.Root(), mShared);
    }
    // A box over a parameter that the generator prepares before the box reads it.
    std::unique_ptr<TextBoxControlled> Make(const std::string& inXml, int32_t inDataSize,
                                            int32_t inItems = 0, float inValue = 0.0f,
                                            Bytes inData = {})
    {
        // Filled in the order of Next's fields, and before the box is built: the generator reads
        // mNext while creating the controller, so a later change would not reach this box.
        mNext = {inDataSize, inItems, inValue, std::move(inData)};
        return std::make_unique<TextBoxControlled>("t", Read(inXml), &mGenerator, kParam);
    }
    // The controller made last, so it belongs to the newest box. Needs a Make first, since back()
    // on an empty list is undefined.
    FakeParameterController& Param() { return *mGenerator.mMade.back(); }

    // Counts the gestures open across controllers, so that a deleted one still reports.
    class CountingController : public FakeParameterController
    {
    public:
        CountingController(int32_t inId, std::vector<::Talvesk::Test::ControllerCall>* ioCalls, int32_t& ioOpen)
            : FakeParameterController(inId, ioCalls), mOpenCount(ioOpen)
        {
        }
        bool BeginGesture() override
        {
            ++mOpenCount;
            return FakeParameterController::BeginGesture();
        }
        bool EndGesture() override
        {
            --mOpenCount;
            return FakeParameterController::EndGesture();
        }

    private:
        // Refers to the fixture's counter. Begin adds one and End takes one away, so an unclosed
        // gesture leaves 1 and a second close leaves -1.
        int32_t& mOpenCount;
    };
    // Sets up each controller as it is made.
    class Generator : public FakeControllerGenerator
    {
    public:
        explicit Generator(TextBoxControlledTest& inTest) : mTest(inTest) {}
        UI::IParameterController* CreateController(int32_t inId, UI::SmartComponent*,
                                                   UI::IViewControlled*) override
        {
            auto* made = new CountingController(inId, &mCalls, mTest.mOpenGestures);
            mMade.push_back(made);
            made->mMadeList = &mMade;
            made->mDataSize = mTest.mNext.mDataSize;
            made->mData = mTest.mNext.mData;
            // Comes after the copy, so the requested size decides: short data is padded with zeros
            // and long data is cut. {2, 1} with a size of 8 becomes 2, 1 and six zeros; a size of
            // 0 leaves no data.
            made->mData.resize(static_cast<size_t>(mTest.mNext.mDataSize), 0);
            for (int32_t i = 0; i < mTest.mNext.mItems; ++i)
                made->mItems.push_back("item " + std::to_string(i));
            made->mValue = mTest.mNext.mValue;
            return made;
        }

    private:
        TextBoxControlledTest& mTest;
    };
    // What the next controller starts with. A data size above 0 stands for a data parameter, an
    // item count above 0 for a discrete one; with both at 0 the box refuses the parameter.
    struct Next
    {
        int32_t mDataSize = 0;
        int32_t mItems = 0;
        float mValue = 0.0f;
        Bytes mData;
    };

    // Declared first, so JUCE is running before the other members are built and stops after they
    // are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UI::SShared mShared;
    Next mNext;
    int32_t mOpenGestures = 0;
    // Declared after mNext and mOpenGestures, which its controllers use, so it is destroyed before
    // them. The constructor just keeps the reference to the fixture, which is still being built at
    // that point.
    Generator mGenerator{*this};
};

TEST_F(TextBoxControlledTest, DataParametersTakeTextOrFourLittleEndianBytes)
{
    struct Case
    {
        const char* mXml;
        int32_t mSize;
        const char* mEntered;
        Bytes mWritten;
        const char* mShown;
    };
    // 258 is 0x102, so its low byte 2 comes first, then 1. An 8-byte parameter gets zeros after
    // the four number bytes, and a 2-byte one takes the low two. 4294967296 is one past the 32-bit
    // range and is held at 4294967295. Plain text is cut or zero-padded to the parameter's size,
    // yet the box goes on showing all of "abcdef" when four characters were stored.
    const Case cases[] = {
        {R"(<textbox data-type="dec"/>)", 8, "258", {2, 1, 0, 0, 0, 0, 0, 0}, "258"},
        {R"(<textbox data-type="hex"/>)", 8, "102", {2, 1, 0, 0, 0, 0, 0, 0}, "0x102"},
        {R"(<textbox data-type="dec"/>)", 4, "4294967296", {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {R"(<textbox data-type="dec"/>)", 2, "258", {2, 1}, "258"},
        {R"(<textbox/>)", 4, "abcdef", {'a', 'b', 'c', 'd'}, "abcdef"},
        {R"(<textbox/>)", 6, "ab", {'a', 'b', 0, 0, 0, 0}, "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mXml) + " " + c.mEntered);
        auto box = Make(c.mXml, c.mSize);
        // Drops whatever creation logged, so the comparison below sees the calls of this one text.
        Param().mLog.clear();
        box->SetTextBoxText(c.mEntered);
        EXPECT_EQ(Param().mData, c.mWritten);
        EXPECT_EQ(box->GetText(), c.mShown);
        // A text set from outside is one closed gesture.
        EXPECT_EQ(Param().mLog, (Log{"begin", "data notify", "end"}));
    }
}

TEST_F(TextBoxControlledTest, DataParametersAreShownAsTheirTypeReadsThem)
{
    // A number is read from the first four bytes at most: the two 9s are ignored, and a single
    // byte 7 is enough. Plain text ends at the first zero byte.
    const std::tuple<const char*, Bytes, const char*> cases[] = {
        {R"(<textbox data-type="dec"/>)", {2, 1, 0, 0, 9, 9}, "258"},
        {R"(<textbox data-type="hex"/>)", {0xFF, 0xFF, 0xFF, 0xFF}, "0xffffffff"},
        {R"(<textbox data-type="dec"/>)", {7}, "7"},
        {R"(<textbox/>)", {'h', 'i', 0, 0}, "hi"},
    };
    for (const auto& [xml, data, shown] : cases)
    {
        auto box = Make(xml, static_cast<int32_t>(data.size()), 0, 0.0f, data);
        EXPECT_EQ(box->GetText(), shown) << xml;
        EXPECT_EQ(box->GetEditor().getText().toStdString(), shown) << xml;
    }
}

TEST_F(TextBoxControlledTest, ANumberBoxWritesZeroBytesForTextThatIsNoNumber)
{
    const struct
    {
        const char* mXml;
        const char* mEntered;
        const char* mLogged;
    } cases[] = {
        {R"(<textbox data-type="dec"/>)", "abc",
         "the text entered in textbox is non decimal : abc"},
        {R"(<textbox data-type="hex"/>)", "xyz",
         "the text entered in textbox is non hexadecimal : xyz"},
        {R"(<textbox data-type="dec"/>)", "", "the text entered in textbox is non decimal : "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mXml) + " [" + c.mEntered + "]");
        ::Talvesk::Test::LogCapture log;
        // Starts from 2, 1, which reads as 258, so the zeros expected below must have been written
        // and cannot be left over from the start.
        auto box = Make(c.mXml, 8, 0, 0.0f, {2, 1});
        Param().mLog.clear();
        box->SetTextBoxText(c.mEntered);
        EXPECT_EQ(Param().mData, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
        // Refused text still makes one complete, notified gesture. An empty text counts as no
        // number here, whereas on a discrete parameter it writes nothing.
        EXPECT_EQ(Param().mLog, (Log{"begin", "data notify", "end"}));
        EXPECT_FALSE(log.Matching(c.mLogged).empty());
    }
}

TEST_F(TextBoxControlledTest, DiscreteParametersTakeTheIndexPlusTheOffset)
{
    struct Case
    {
        const char* mXml;
        const char* mEntered;
        const char* mWritten; // the controller's log line, or null for no write
    };
    // 16 values, shown one up.
    const char* hex = R"(<textbox data-type="hex" discrete-offset="1"/>)";
    const char* dec = R"(<textbox data-type="dec" discrete-offset="1"/>)";
    // The offset is taken off, the index is held within 0 to 15, and index / 15 is written. "0x10"
    // is 16, so index 15 and value 1; "2" is index 1, so 1 / 15 = 0.0666667. "0x20" gives 31, held
    // at 15, and "0" gives -1, held at 0: these corrected writes carry "notify", the in-range ones
    // do not. Nine digits are still corrected this way, but the ten-digit number and the empty
    // text write nothing.
    const Case cases[] = {
        {hex, "0x10", "value 1"},
        {hex, "0x20", "value 1 notify"},
        {hex, "0x1", "value 0"},
        {dec, "0", "value 0 notify"},
        {dec, "16", "value 1"},
        {dec, "17", "value 1 notify"},
        {dec, "2", "value 0.0666667"},
        {dec, "123456789", "value 1 notify"},
        {dec, "1234567890", nullptr},
        {dec, "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mXml) + " '" + c.mEntered + "'");
        // Index 3 of 16: 3 / 15 reads back as trunc(16 x 0.2) = 3.
        auto box = Make(c.mXml, 0, 16, 0.2f);
        // Index 3 plus the offset 1 is 4, with the prefix for hex. Wrapping one side in
        // std::string compares the characters and not the pointers.
        EXPECT_EQ(box->GetText(), std::string(c.mXml) == hex ? "0x4" : "4");
        Param().mLog.clear();
        box->SetTextBoxText(c.mEntered);
        // Without a write there is no gesture either, and the box goes back to the text of the
        // unchanged value.
        if (c.mWritten == nullptr)
        {
            EXPECT_TRUE(Param().mLog.empty());
            EXPECT_EQ(box->GetText(), "4");
        }
        else
            EXPECT_EQ(Param().mLog, (Log{"begin", c.mWritten, "end"}));
    }
    // The clamped write was notified: the view then shows what was written.
    auto box = Make(hex, 0, 16, 0.2f);
    box->SetTextBoxText("0x20");
    // "0x20" was written as value 1, which reads back as the last index, 15; plus the offset that
    // is 16, or 0x10.
    box->UpdateViewFromModel(kParam);
    EXPECT_EQ(box->GetText(), "0x10");
}

TEST_F(TextBoxControlledTest, CreationRefusesParametersItCannotShow)
{
    // Gives back the refusal's text, or "no error" when the box could be built. An exception of
    // another type is not caught here and fails the test.
    const auto error = [&](const char* inXml, int32_t inDataSize, int32_t inItems)
    {
        try
        {
            Make(inXml, inDataSize, inItems);
        }
        catch (const CException& e)
        {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Looks for the sentence inside the message, so text around it may change without failing the
    // test.
    EXPECT_NE(error(R"(<textbox data-type="dec"/>)", 0, 0).find("t: TextBox parameter must be data or discrete."),
              std::string::npos);
    EXPECT_NE(error(R"(<textbox/>)", 0, 4).find(
                  "t: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\"."),
              std::string::npos);
    // The hex type is accepted over either kind of parameter: four items without data, then four
    // bytes without items.
    EXPECT_EQ(error(R"(<textbox data-type="hex"/>)", 0, 4), "no error");
    EXPECT_EQ(error(R"(<textbox data-type="hex"/>)", 4, 0), "no error");
}

TEST_F(TextBoxControlledTest, EveryWayOutOfEditingEndsTheGestureTheEditOpened)
{
    enum Exit
    {
        kReturn,
        kEscape,
        kFocusLost,
        kClickElsewhere,
        kTextFromOutside,
        kDestroyed,
    };
    for (const Exit exit : {kReturn, kEscape, kFocusLost, kClickElsewhere, kTextFromOutside, kDestroyed})
    {
        SCOPED_TRACE(exit);
        auto box = Make(R"(<textbox data-type="dec" editable="1"/>)", 4);
        // Taken while the box exists, and read after the switch only if it still does.
        FakeParameterController& param = Param();
        SignalProbe probe;
        ASSERT_TRUE(probe.Watch<void(const std::string&)>(*box, "TextValidatedSuccessfully"));
        juce::TextEditor& editor = box->GetEditor();
        // Two keystrokes with immediate update: two writes in one gesture.
        editor.setText("5", false);
        // setText with false sends no change message, so the callback is called by hand, once per
        // simulated keystroke.
        box->textEditorTextChanged(editor);
        editor.setText("57", false);
        box->textEditorTextChanged(editor);
        ASSERT_TRUE(box->IsGestureOpen());
        // One "begin" and no "end": the second write joined the gesture that the first one opened.
        ASSERT_EQ(param.mLog, (Log{"begin", "data notify", "data notify"}));
        switch (exit)
        {
        case kReturn:
            box->textEditorReturnKeyPressed(editor);
            EXPECT_EQ(probe.Events(), Log{"TextValidatedSuccessfully(57)"});
            break;
        case kEscape:
            box->textEditorEscapeKeyPressed(editor);
            EXPECT_TRUE(probe.Events().empty());
            break;
        // A plain focus loss ends the gesture without validating. The next case makes the same
        // call with validation on focus loss switched on, and the signal then comes.
        case kFocusLost:
            box->textEditorFocusLost(editor);
            EXPECT_TRUE(probe.Events().empty());
            break;
        case kClickElsewhere:
            box->SetValidateOnFocusLost(true);
            box->textEditorFocusLost(editor);
            EXPECT_EQ(probe.Events(), Log{"TextValidatedSuccessfully(57)"});
            break;
        case kTextFromOutside:
            box->SetTextBoxText("9");
            // The outside text has already closed the gesture, so the focus loss that follows must
            // not close it again.
            box->textEditorFocusLost(editor);
            break;
        case kDestroyed:
            box.reset();
            break;
        }
        // Catches a gesture left open (1) as well as one closed twice (-1). For the destroyed box
        // this is the sole check, as its log is no longer read.
        EXPECT_EQ(mOpenGestures, 0);
        if (box)
        {
            EXPECT_EQ(param.mLog.back(), "end");
            EXPECT_FALSE(box->IsGestureOpen());
        }
    }
}

TEST_F(TextBoxControlledTest, TextUpdatedCarriesTheShownTextOnEveryModelUpdate)
{
    // Eight values shown one up: value 0 is index 0, shown as 1, and value 1 is index 7, shown as
    // 8.
    auto box = Make(R"(<textbox data-type="dec" discrete-offset="1"/>)", 0, 8, 0.0f);
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(*box, "TextUpdated"));
    box->UpdateViewFromModel(kParam);
    // Changes the fake's value directly, so the box learns of it through the update call that
    // follows.
    Param().mValue = 1.0f;
    box->UpdateViewFromModel(kParam);
    EXPECT_EQ(probe.Events(), (Log{"TextUpdated(1)", "TextUpdated(8)"}));
}

TEST_F(TextBoxControlledTest, TheBoundAndCodeBoxesCarryTheTextBoxTableUnderTheirOwnNames)
{
    auto box = Make(R"(<textbox data-type="dec" discrete-offset="1"/>)", 0, 16, 0.2f);
    CodeBox code("code", TextBoxAttributes{});
    const std::pair<const UI::AttributesTable*, const char*> tables[] = {
        {&box->GetAttributes(), "textboxcontrolled"},
        {&code.GetAttributes(), "codebox"},
    };
    for (const auto& [table, name] : tables)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(table->GetClassName(), name);
        for (const char* entry : {"editable", "show-scrollbar", "highlight-color", "highlighted-text-color",
                                  "focused-border-color", "multiline", "return-starts-new-line",
                                  "immediate-text-update", "empty-text", "discrete-offset", "hover-text-color"})
            EXPECT_NE(table->FindAttribute(entry), nullptr) << entry;
        // The two lookups differ on an unknown name: GetAttribute throws, while FindAttribute
        // returns a pointer that has to be checked for null.
        EXPECT_THROW(table->GetAttribute("no-such-entry"), std::out_of_range);
    }
    // Index 3 shown one up; written through the table, the offset moves what the box shows.
    EXPECT_EQ(box->GetText(), "4");
    // With the offset at 3, index 3 is shown as 6. The parameter's value stays as it was.
    box->GetAttributes().GetAttribute("discrete-offset").setter(*box, UI::AttributeValue(3));
    box->UpdateViewFromModel(kParam);
    EXPECT_EQ(box->GetText(), "6");
    code.GetAttributes().GetAttribute("empty-text").setter(code, UI::AttributeValue(std::string("markup")));
    EXPECT_EQ(code.GetEditor().getTextToShowWhenEmpty(), "markup");
}

TEST(CodeBoxTest, QuotedStringsDelimitersAndTheRestGetTheirColours)
{
    using Run = std::pair<std::string, juce::uint32>;
    constexpr juce::uint32 blue = 0xFFADD8E6u;
    constexpr juce::uint32 orange = 0xFFFF8C00u;
    constexpr juce::uint32 grey = 0xFF808080u;
    // The quotes belong to the orange run, and a space inside them stays orange. Outside quotes a
    // space is no delimiter, so "knob title" is one blue run, while "/" and ">" side by side form
    // one grey run. A quote that is never closed colours the text to its end, and an empty text
    // has no runs.
    const std::pair<const char*, std::vector<Run>> cases[] = {
        {R"(<knob title="Cut off"/>)",
         {{"<", grey}, {"knob title", blue}, {"=", grey}, {"\"Cut off\"", orange}, {"/>", grey}}},
        {R"(a="b)", {{"a", blue}, {"=", grey}, {"\"b", orange}}},
        {"plain text", {{"plain text", blue}}},
        {R"("x"y)", {{"\"x\"", orange}, {"y", blue}}},
        {"", {}},
    };
    const std::set<char> delimiters{'<', '>', '/', '='};
    // Neighbouring runs of one colour read as one.
    for (const auto& [text, expected] : cases)
    {
        const juce::AttributedString runs = CodeBox::ColourRuns(text, delimiters);
        std::vector<Run> got;
        for (int i = 0; i < runs.getNumAttributes(); ++i)
        {
            const auto& run = runs.getAttribute(i);
            // The range holds start and end positions, not a length, which is what substring
            // expects.
            got.emplace_back(runs.getText().substring(run.range.getStart(), run.range.getEnd()).toStdString(),
                             run.colour.getARGB());
        }
        EXPECT_EQ(got, expected) << text;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    UI::SShared shared;
    XmlSnippet snippet(R"(<codebox multiline="1"/>)");
    CodeBox box("code", TextBox::GetTextBoxAttribute(*snippet.Root(), shared));
    // The element names no delimiters, so this is the set a box has by default.
    EXPECT_EQ(box.GetDelimiters(), delimiters);
    box.SetCodeText(R"(<a b="c"/>)");
    EXPECT_EQ(box.GetText(), R"(<a b="c"/>)");
    EXPECT_EQ(box.GetEditor().getText().toStdString(), R"(<a b="c"/>)");
    // The five runs are "<", "a b", "=", the quoted "c" with its quotes, and "/>".
    EXPECT_EQ(box.GetCodeRuns().getNumAttributes(), 5);
    EXPECT_EQ(box.GetEditor().findColour(juce::TextEditor::textColourId).getARGB(), blue);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
