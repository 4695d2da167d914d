/*
 * Checks how TextSlider turns a parameter into text, turns typed text back into a value, moves
 * between its idle, armed and editing states, and draws its span bar. TextSliderTest::Make builds
 * an 80 x 20 slider from an XML element and a parameter description, and the tests read the result
 * from the slider or from the generator's parameter. TextSliderEntryTest adds a host and a sibling
 * component, and drives typing by calling the mouse, key and focus handlers itself, in the order
 * press, key, then return or close.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/TextSlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::PumpMessages;
using ::Talvesk::Test::XmlSnippet;
using PlainText = SliderComposer<TextSlider, NoFeature, WithNoFeature>;

// Describes the parameter a slider is built on. An empty mItems makes it continuous and a filled
// one makes it discrete; an empty mUnit means that the parameter brings no unit of its own.
struct ParamSetup
{
    float mValue = 0.0f;
    std::vector<std::string> mItems;
    std::string mUnit;
};

class TextSliderTest : public ::testing::Test
{
protected:
    // The slider keeps using mGenerator, so it must be destroyed before the fixture. A later call
    // replaces mSetup, which is why the tests finish with one slider before they build the next.
    std::unique_ptr<PlainText> Make(const std::string& inElement, const ParamSetup& inParam)
    {
        // The description is copied into the lambda because callers pass temporaries such as
        // {0.3f, items}, while mSetup stays in the generator after this call.
        mGenerator.mSetup = [inParam](SliderParam& ioParam)
        {
            ioParam.mValue = inParam.mValue;
            ioParam.mItems = inParam.mItems;
            ioParam.mUnit = inParam.mUnit;
        };
        XmlSnippet element(inElement);
        ISliderAttribute attributes;
        // The general slider attributes are constructor arguments, so they have to be read from
        // the element before the slider exists. InitViewFromXML then reads the same element again
        // for the view's own attributes.
        ISlider::GetISliderAttribute(element.Root(), mShared, attributes);
        auto slider = std::make_unique<PlainText>("text", attributes, &mGenerator,
                                                  std::vector<int32_t>{5});
        slider->setSize(80, 20);
        slider->InitViewFromXML(element.Root(), mShared);
        slider->UpdateAfterChildrenLoading();
        // Refreshes the view for parameter 5 once the element has been read, so that GetText
        // reflects both the value and the attributes.
        slider->UpdateViewFromModel(5);
        return slider;
    }
    // A press at the middle held for inHeldMs, released where it was pressed.
    static juce::MouseEvent Press(juce::Component& inComponent, int inHeldMs)
    {
        // The times are fixed numbers, so the length of the press is exactly inHeldMs and does not
        // depend on how fast the test runs. JUCE takes it as the event time less the mouse-down
        // time.
        const juce::Time down(1000000);
        const juce::Time up(1000000 + inHeldMs);
        const juce::Point<float> at(40.0f, 10.0f);
        // The current and the pressed position are the same, the click count is 1 and the dragged
        // flag is false, so this reads as a plain click and not as a drag.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys(kLeft), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                &inComponent, &inComponent, up, at, down, 1, false);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    SliderGenerator mGenerator;
    UI::SShared mShared;
};

TEST_F(TextSliderTest, DisplayTextRules)
{
    struct Case
    {
        std::string mElement;
        ParamSetup mParam;
        std::string mText;
    };
    // With no attributes the text has three decimals. A mapping of 0 to 10 turns 0.3 into 3.000,
    // or into 3 with precision 0. A fixed text is split at its first semicolon, so '0.5;a;b' gives
    // a;b and '0.5;' gives an empty text. With reverse, value 0.25 stands at position 0.75, and
    // that position is what the fixed text is matched against. When no unit is known, no space is
    // left at the end.
    const Case cases[] = {
        {"<textslider/>", {0.5f}, "0.500"},
        {"<textslider precision-displayed='0' mapping-min='0' mapping-max='10'/>", {0.3f}, "3"},
        {"<textslider precision-displayed='2'/>", {0.25f}, "0.25"},
        {"<textslider mapping-min='0' mapping-max='10'/>", {0.3f}, "3.000"},
        // Without the mapping the position itself, with no unit.
        {"<textslider mapping-min='0' mapping-max='10' display-mapping='false' display-unit='true' unit='Hz'/>",
         {0.3f},
         "0.300"},
        {"<textslider display-unit='true' unit='Hz'/>", {0.5f}, "0.500 Hz"},
        {"<textslider display-unit='true'/>", {0.5f, {}, "dB"}, "0.500 dB"},
        {"<textslider display-unit='true'/>", {0.5f}, "0.500"},
        // Fixed texts match the position exactly.
        {"<textslider text-for-value='0.5;Half'/>", {0.5f}, "Half"},
        {"<textslider text-for-value='0.5;Half'/>", {0.25f}, "0.250"},
        {"<textslider text-for-value='0.5;a;b'/>", {0.5f}, "a;b"},
        {"<textslider text-for-value='0.5;'/>", {0.5f}, ""},
        {"<textslider reverse='true' text-for-value='0.75;Three'/>", {0.25f}, "Three"},
        {"<textslider text-prefix='F '/>", {0.5f}, "F 0.500"},
        // Discrete parameters show the item text.
        {"<textslider/>", {0.75f, {"Saw", "Square"}}, "Square"},
        {"<textslider display-unit='true' unit='st'/>", {0.1f, {"Saw", "Square"}}, "Saw st"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make(c.mElement, c.mParam)->GetText(), c.mText) << c.mElement;

    // Two things are checked at once: the inner catch compares the message, and EXPECT_THROW
    // checks that a CException comes out. The word text in the message is the name Make gives the
    // slider.
    EXPECT_THROW(
        {
            try
            {
                Make("<textslider text-for-value='0.5'/>", {});
            }
            catch (const CException& inError)
            {
                EXPECT_NE(std::string(inError.what())
                              .find("text-for-value attribute malformed in text. Should be "
                                    "'value_in_float;text'."),
                          std::string::npos)
                    << inError.what();
                // Passes the exception on; without this EXPECT_THROW would see none and fail.
                throw;
            }
        },
        CException);
}

TEST_F(TextSliderTest, ItemTextOrderAndTypedValues)
{
    // One parameter with its item texts, the order and kind the slider must detect in them, and
    // what a typed text must do to the value.
    struct Case
    {
        std::vector<std::string> mItems;
        ItemTextOrder mOrder;
        bool mNumeric;
        std::string mTyped;
        std::optional<float> mPosition; // none: refused, value kept
    };
    // Item i of n stands at position i / (n - 1). In an ordered list the nearest item is taken: 3
    // lies midway between 2 and 4, and the later item wins, index 2 of 4, so 2/3 in both
    // directions. Numbers past an end take the end item. A list without a strict order, duplicates
    // included, needs an exact match, so 3 is refused among 1, 4, 2. Texts that are not numbers
    // are chosen by index, clamped to the list: 7 gives the last of a, b, c. A single item is
    // position 0.
    const Case cases[] = {
        {{"1", "2", "4", "8"}, ItemTextOrder::Ascending, true, "3", 2.0f / 3.0f},
        {{"1", "2", "4", "8"}, ItemTextOrder::Ascending, true, "9", 1.0f},
        {{"1", "2", "4", "8"}, ItemTextOrder::Ascending, true, "0", 0.0f},
        {{"8", "4", "2", "1"}, ItemTextOrder::Descending, true, "3", 2.0f / 3.0f},
        {{"8", "4", "2", "1"}, ItemTextOrder::Descending, true, "0", 1.0f},
        {{"1", "4", "2"}, ItemTextOrder::None, true, "3", std::nullopt},
        {{"1", "4", "2"}, ItemTextOrder::None, true, "4", 0.5f},
        {{"1", "1", "2"}, ItemTextOrder::None, true, "2", 1.0f},
        {{"a", "b", "c"}, ItemTextOrder::Ascending, false, "2", 1.0f},
        {{"a", "b", "c"}, ItemTextOrder::Ascending, false, "-5", 0.0f},
        {{"a", "b", "c"}, ItemTextOrder::Ascending, false, "7", 1.0f},
        {{"7"}, ItemTextOrder::Ascending, true, "3", 0.0f},
        // Text that holds no number is refused.
        {{"a", "b", "c"}, ItemTextOrder::Ascending, false, "-", std::nullopt},
        {{"a", "b", "c"}, ItemTextOrder::Ascending, false, ".", std::nullopt},
    };
    for (const Case& c : cases)
    {
        auto slider = Make("<textslider/>", {0.3f, c.mItems});
        EXPECT_EQ(slider->GetItemTextOrder(), c.mOrder) << c.mItems.front();
        EXPECT_EQ(slider->HasNumericItemTexts(), c.mNumeric) << c.mItems.front();
        // The text is put straight into the editor, without a change message, so ApplyTypedValue
        // is tested apart from the keyboard handling.
        slider->GetEditor().setText(c.mTyped, false);
        EXPECT_EQ(slider->ApplyTypedValue(), c.mPosition.has_value()) << c.mTyped;
        // A refused text must leave the starting value of 0.3, which is also what tells a refusal
        // from a position of 0.
        EXPECT_NEAR(mGenerator.Param().mValue, c.mPosition.value_or(0.3f), 1e-6f)
            << c.mItems.front() << " typed " << c.mTyped;
    }

    // Continuous: the slider's mapping reads the number; a lone sign keeps the value.
    const std::pair<std::string, std::optional<float>> continuous[] = {
        {"2.5", 0.25f}, {"-.5", 0.0f}, {"10", 1.0f}, {"-", std::nullopt}, {".", std::nullopt},
    };
    for (const auto& [typed, position] : continuous)
    {
        auto slider = Make("<textslider mapping-min='-1' mapping-max='10'/>", {0.3f});
        slider->GetEditor().setText(typed, false);
        EXPECT_EQ(slider->ApplyTypedValue(), position.has_value()) << typed;
        // The mapping spans 11 units from -1, so 2.5 gives (2.5 + 1) / 11, about 0.318, and -.5
        // gives 0.5 / 11, about 0.045. For these two the number in the table just marks the text
        // as accepted; the position compared is worked out here.
        const float expected = typed == "2.5" ? 3.5f / 11.0f : typed == "-.5" ? 0.5f / 11.0f
                                                                              : position.value_or(0.3f);
        EXPECT_NEAR(mGenerator.Param().mValue, expected, 1e-5f) << typed;
    }
}

// Adds what typing needs: a parent for the slider and a second component that can be pressed
// instead of it.
class TextSliderEntryTest : public TextSliderTest
{
protected:
    // The host stays off the desktop, so that no window-manager focus change reaches the
    // slider; the slider's own focus handlers are called where a case needs them.
    void SetUp() override { mHost.setSize(200, 100); }
    // Puts a new slider into the host and returns a reference to it, valid until mSlider is reset
    // or Open is called again. The sibling lies at x = 100, beside the 80 px wide slider.
    PlainText& Open(const std::string& inElement, float inValue = 0.3f)
    {
        mSlider = Make(inElement, {inValue});
        mHost.addAndMakeVisible(*mSlider);
        mHost.addAndMakeVisible(mOther);
        mOther.setBounds(100, 0, 50, 50);
        mOther.setWantsKeyboardFocus(true);
        return *mSlider;
    }
    void Arm()
    {
        // The handler takes the id by reference, so a variable is needed. The press lasts 10 ms,
        // well below what opens the editor by itself, so it can only arm the slider.
        int32_t id = 5;
        mSlider->HandleMouseEvent(kSliderMouseDown, Press(*mSlider, 10), id);
    }
    void Type(juce::juce_wchar inCharacter)
    {
        // The key goes straight to the slider's handler, so no keyboard focus is needed. Pumping
        // afterwards lets posted messages run before the test looks at the state.
        mSlider->keyPressed(juce::KeyPress(static_cast<int>(inCharacter), {}, inCharacter));
        PumpMessages(20);
    }

    // Members are destroyed in reverse order: the slider goes first, then the sibling and the
    // host, and after them the base fixture with the generator and JUCE itself.
    juce::Component mHost;
    juce::Component mOther;
    std::unique_ptr<PlainText> mSlider;
};

TEST_F(TextSliderEntryTest, PressArmsTypingOpensReturnApplies)
{
    PlainText& slider = Open("<textslider mapping-min='0' mapping-max='10'/>");
    EXPECT_EQ(slider.GetEntryState(), TextEntryState::Idle);
    // The hidden editor has no caret, whose blink timer would run all the while.
    EXPECT_FALSE(slider.GetEditor().isCaretVisible());
    Arm();
    EXPECT_EQ(slider.GetEntryState(), TextEntryState::Armed);
    Type('5');
    ASSERT_EQ(slider.GetEntryState(), TextEntryState::Editing);
    // The key that opened the editor is not lost: it is already the first character of the text.
    EXPECT_EQ(slider.GetEditor().getText(), "5");
    EXPECT_TRUE(slider.GetEditor().isVisible());
    EXPECT_TRUE(slider.GetEditor().isCaretVisible());
    slider.textEditorReturnKeyPressed(slider.GetEditor());
    EXPECT_EQ(slider.GetEntryState(), TextEntryState::Idle);
    EXPECT_FALSE(slider.GetEditor().isVisible());
    EXPECT_FALSE(slider.GetEditor().isCaretVisible());
    // The typed 5 is read through the mapping of 0 to 10, hence 0.5.
    EXPECT_NEAR(mGenerator.Param().mValue, 0.5f, 1e-6f);

    // A refused text keeps the editor open and the value.
    Arm();
    EXPECT_EQ(slider.GetEntryState(), TextEntryState::Armed);
    // A lone minus is enough to open the editor, since a negative number may follow, but it is no
    // number yet, so return is refused.
    Type('-');
    EXPECT_EQ(slider.GetEditor().getText(), "-");
    ASSERT_EQ(slider.GetEntryState(), TextEntryState::Editing);
    slider.textEditorReturnKeyPressed(slider.GetEditor());
    EXPECT_EQ(slider.GetEntryState(), TextEntryState::Editing);
    EXPECT_NEAR(mGenerator.Param().mValue, 0.5f, 1e-6f);
}

TEST_F(TextSliderEntryTest, EscapeFocusLossAndOtherKeysCloseWithoutApplying)
{
    // One way to leave text entry: the action, and the state the slider must be in before it.
    struct Case
    {
        const char* mName;
        std::function<void(PlainText&)> mClose;
        TextEntryState mFrom;
    };
    // The press elsewhere is delivered to the slider's own mouseDown with the sibling as the
    // event's component, which is how the slider can tell it from a press on itself. In the armed
    // state a letter must disarm rather than open the editor, as 5 and - do above.
    const Case cases[] = {
        {"escape", [](PlainText& s) { s.textEditorEscapeKeyPressed(s.GetEditor()); },
         TextEntryState::Editing},
        {"focus lost", [](PlainText& s) { s.textEditorFocusLost(s.GetEditor()); },
         TextEntryState::Editing},
        {"press elsewhere",
         [this](PlainText& s) { s.mouseDown(Press(mOther, 10)); },
         TextEntryState::Editing},
        {"letter while armed",
         [](PlainText& s) { s.keyPressed(juce::KeyPress('a', {}, 'a')); }, TextEntryState::Armed},
        {"slider focus lost", [](PlainText& s) { s.focusLost(juce::Component::focusChangedDirectly); },
         TextEntryState::Armed},
    };
    for (const Case& c : cases)
    {
        PlainText& slider = Open("<textslider mapping-min='0' mapping-max='10'/>");
        Arm();
        // If the typed 7 were applied the value would become 0.7, so a value still at 0.3
        // afterwards proves that closing discards the text.
        if (c.mFrom == TextEntryState::Editing)
            Type('7');
        ASSERT_EQ(slider.GetEntryState(), c.mFrom) << c.mName;
        c.mClose(slider);
        EXPECT_EQ(slider.GetEntryState(), TextEntryState::Idle) << c.mName;
        EXPECT_NEAR(mGenerator.Param().mValue, 0.3f, 1e-6f) << c.mName;
        // The slider is taken out of the host and destroyed so that the next case starts with a
        // new one. The reference named slider is invalid after the reset.
        mHost.removeChildComponent(mSlider.get());
        mSlider.reset();
    }
}

TEST_F(TextSliderEntryTest, LongPressOpensTheEditorOnlyWhenAsked)
{
    struct Case
    {
        std::string mElement;
        int mHeldMs;
        TextEntryState mAfter;
    };
    // The two rows at 134 and 133 ms fix the limit: a press must last longer than 133 ms. Without
    // the attribute even 500 ms just arms the slider, and with kbd-editable off the press does not
    // arm it at all, whatever the other attribute says.
    const Case cases[] = {
        {"<textslider show-text-editor-on-click='true'/>", 134, TextEntryState::Editing},
        {"<textslider show-text-editor-on-click='true'/>", 133, TextEntryState::Armed},
        {"<textslider/>", 500, TextEntryState::Armed},
        {"<textslider show-text-editor-on-click='true' kbd-editable='false'/>", 500,
         TextEntryState::Idle},
    };
    for (const Case& c : cases)
    {
        PlainText& slider = Open(c.mElement);
        // One event serves for both calls, since its length comes from the two times stored in it
        // and not from the time between mouseDown and mouseUp.
        const juce::MouseEvent press = Press(slider, c.mHeldMs);
        slider.mouseDown(press);
        slider.mouseUp(press);
        EXPECT_EQ(slider.GetEntryState(), c.mAfter) << c.mElement << " held " << c.mHeldMs;
        mHost.removeChildComponent(mSlider.get());
        mSlider.reset();
        // Lets messages that are still waiting run now, with the slider already gone, and not in
        // the middle of the next case.
        PumpMessages(5);
    }
}

TEST_F(TextSliderTest, SpanBarGrowsFromTheCentreAlongTheBottom)
{
    auto slider = Make("<textslider span-height='0.25'/>", {});
    struct Case
    {
        float mExtent;
        float mLeft;
        float mWidth;
    };
    // W 80, H 20: c = 40, bar height 5 at top 20 - 5 - 1.
    const Case cases[] = {{0.5f, 40.0f, 19.5f}, {-0.5f, 20.5f, 19.5f}, {0.0f, 40.0f, 0.0f}};
    for (const Case& c : cases)
    {
        const juce::Rectangle<float> bar = slider->GetSpanBarBounds(0.25f, c.mExtent);
        EXPECT_FLOAT_EQ(bar.getX(), c.mLeft) << c.mExtent;
        EXPECT_FLOAT_EQ(bar.getWidth(), c.mWidth) << c.mExtent;
        EXPECT_FLOAT_EQ(bar.getY(), 14.0f);
        EXPECT_FLOAT_EQ(bar.getHeight(), 5.0f);
    }
    // The field is set directly on the finished slider, so the same object gives both the square
    // and the rounded bounds.
    slider->mRoundedSpan = true;
    // r = 20 x 0.25 x 0.5 = 2.5, g = 35: d = 34 x 0.5.
    const juce::Rectangle<float> rounded = slider->GetSpanBarBounds(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(rounded.getX(), 37.5f);
    EXPECT_FLOAT_EQ(rounded.getWidth(), 22.0f);

    juce::Image image(juce::Image::ARGB, 80, 20, true);
    juce::Graphics g(image);
    // Back to square ends, so that the pixels below can be worked out from the first set of
    // bounds.
    slider->mRoundedSpan = false;
    slider->DrawValueSpan(g, 0.0f, 0.5f, juce::Colours::red, juce::Colours::transparentBlack,
                          true);
    // The main half covers x 40 to 59.5 and rows 14 to 19, which holds this pixel.
    EXPECT_EQ(image.getPixelAt(50, 17).getARGB(), 0xffff0000u);
    // The mirrored half is half as high: rows 16.5 .. 19 left of the centre.
    EXPECT_EQ(image.getPixelAt(30, 18).getARGB(), 0xffff0000u);
    // Row 15 would be inside a bar of full height, so an empty pixel here shows that the mirrored
    // half is the lower one.
    EXPECT_EQ(image.getPixelAt(30, 15).getARGB(), 0u);
    EXPECT_EQ(image.getPixelAt(50, 5).getARGB(), 0u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
