// The combo box face: attributes, the room the arrow takes from the text, the shortened text and
// the arrow's place and colour.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/ComboboxFace.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::SignalProbe;
using ::Talvesk::Test::XmlSnippet;

// A face that can be created without a combo box around it. Hover gives the tests the pressed or
// hovered state without mouse events.
class Face : public ComboboxView
{
public:
    using ComboboxView::ComboboxView;
    void DrawLearnOverlay(juce::Graphics&) override {}
    void Hover(bool inOn) { SetPressedOrHovered(inOn); }
};

// The tests read the face's geometry and colours directly, without painting it.
class ComboboxFaceTest : public ::testing::Test
{
protected:
    // A face of 100 by 20 with the element's attributes read and its text area at inTextX.
    Face& Make(const std::string& inXml, float inTextX = 0.0f)
    {
        mFace = std::make_unique<Face>("face");
        // The bounds and the text area are set before the element is read, because the arrow's
        // default size and the room it takes from the text are worked out from them.
        mFace->setBounds(0, 0, 100, 20);
        mFace->GetTextDrawable().SetBounds({inTextX, 0.0f, 100.0f - inTextX, 20.0f});
        XmlSnippet xml(inXml);
        mFace->InitViewFromXML(*xml.Root(), mShared);
        mFace->UpdateAfterChildrenLoading();
        return *mFace;
    }
    // The text's rectangle after the arrow has taken its room.
    juce::Rectangle<float> TextArea() const { return mFace->GetTextDrawable().GetBounds(); }

    // Declared first so that JUCE outlives the face.
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SShared mShared;
    std::unique_ptr<Face> mFace;
};

TEST_F(ComboboxFaceTest, TheArrowTakesItsRoomFromTheText)
{
    struct Case
    {
        const char* mXml;
        float mTextX;
        juce::Rectangle<float> mText;
        int mArrowX;
        int mArrowWidth;
    };
    // The arrow is as wide as the face is high, 20, unless drop-down-size is given. The text loses
    // that width plus the offset: with size 12 and offset 3 it keeps 100 - 15 = 85, and the arrow
    // covers 85 to 97 with the offset left free at the edge. On the left, offset 2 puts the arrow
    // at 2 and the text at 22. A text that starts at 5 keeps its start and still ends at 80.
    const Case cases[] = {
        // No arrow: the text keeps its width whatever else is given.
        {R"(<c drop-down-color="FFFF0000" drop-down-size="12"/>)", 0.0f, {0, 0, 100, 20}, 0, 0},
        {R"(<c display-drop-down="0" drop-down-size="12"/>)", 0.0f, {0, 0, 100, 20}, 0, 0},
        {R"(<c display-drop-down="1" custom-dropdown-icon="v"/>)", 0.0f, {0, 0, 80, 20}, 80, 20},
        {R"(<c display-drop-down="1" custom-dropdown-icon="v"/>)", 5.0f, {5, 0, 75, 20}, 80, 20},
        {R"(<c display-drop-down="1" custom-dropdown-icon="v" drop-down-size="12" dropdown-icon-offset-x="3"/>)",
         0.0f, {0, 0, 85, 20}, 85, 12},
        {R"(<c display-drop-down="1" custom-dropdown-icon="v" dropdown-icon-offset-x="4"/>)", 0.0f,
         {0, 0, 76, 20}, 76, 20},
        {R"(<c display-drop-down="1" custom-dropdown-icon="v" drop-down-on-left="1"/>)", 0.0f,
         {20, 0, 80, 20}, 0, 20},
        {R"(<c display-drop-down="1" custom-dropdown-icon="v" drop-down-on-left="1" dropdown-icon-offset-x="2"/>)",
         0.0f, {22, 0, 78, 20}, 2, 20},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log;
        Face& face = Make(c.mXml, c.mTextX);
        EXPECT_EQ(TextArea(), c.mText) << c.mXml;
        const juce::Rectangle<int> arrow = face.GetDropDownArea();
        EXPECT_EQ(arrow.getX(), c.mArrowX) << c.mXml;
        EXPECT_EQ(arrow.getWidth(), c.mArrowWidth) << c.mXml;
        // Laying out again at every text change keeps the same room.
        face.SetDisplayedText("one");
        face.SetDisplayedText("two");
        // The room has to be taken from the original text area each time; taken from the already
        // reduced one, 80 would shrink to 60 at the next layout.
        face.LayoutChildren();
        EXPECT_EQ(TextArea(), c.mText) << c.mXml << " after relayout";
    }
}

TEST_F(ComboboxFaceTest, DesignPixelsAreZoomed)
{
    // This test does not use Make because the zoom must be known before the element is read.
    RenderContext context;
    context.mZoom = 2.0f;
    mFace = std::make_unique<Face>("face");
    mFace->SetRenderContext(&context);
    mFace->setBounds(0, 0, 100, 20);
    mFace->GetTextDrawable().SetBounds({0.0f, 0.0f, 100.0f, 20.0f});
    XmlSnippet xml(R"(<c display-drop-down="1" custom-dropdown-icon="v" drop-down-size="12"
        dropdown-icon-offset-x="3" dropdown-icon-offset-y="2" drop-down-font="DejaVu Sans"/>)");
    mFace->InitViewFromXML(*xml.Root(), mShared);
    mFace->UpdateAfterChildrenLoading();
    // Room 2 x (3 + 12) = 30; the arrow box is 24 wide, 6 from the right edge, 4 from the top.
    EXPECT_EQ(TextArea(), juce::Rectangle<float>(0, 0, 70, 20));
    // The vertical offset moves the box down and leaves its height at 20.
    EXPECT_EQ(mFace->GetDropDownArea(), juce::Rectangle<int>(70, 4, 24, 20));
    // The face belongs to the fixture and outlives the local context, so its pointer is cleared
    // before the context goes.
    mFace->SetRenderContext(nullptr);
}

TEST_F(ComboboxFaceTest, AFaceWithoutDescriptionShowsItsWholeTextWithoutArrow)
{
    // No element is read here, so these are the values a face has straight after construction.
    Face face("bare");
    face.setBounds(0, 0, 40, 10);
    face.SetDisplayedText("A long item text");
    EXPECT_EQ(face.GetText(), "A long item text");
    EXPECT_FALSE(face.IsDropDownDisplayed());
    EXPECT_TRUE(face.IsTextDisplayed());
    EXPECT_TRUE(face.GetDropDownArea().isEmpty());
    EXPECT_EQ(face.GetDropDownIcon(), "");
    // A negative size stands for "not given".
    EXPECT_FLOAT_EQ(face.GetDropDownSize(), -1.0f);

    ComboboxIconItem item("Saw");
    EXPECT_EQ(item.getName(), "Saw");
    EXPECT_FALSE(item.IsSelected());
}

TEST_F(ComboboxFaceTest, TheDropDownAttributesAreStoredEvenWhenTheArrowIsOff)
{
    ::Talvesk::Test::LogCapture log;
    Face& face = Make(R"(<c display-drop-down="0" drop-down-size="12" drop-down-color="FF00FF00"
        dropdown-icon-offset-y="3" drop-down-hover-color="FF0000FF"/>)");
    EXPECT_FALSE(face.IsDropDownDisplayed());
    EXPECT_FLOAT_EQ(face.GetDropDownSize(), 12.0f);
    EXPECT_EQ(face.GetDropDownColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(face.GetDropDownOffsetY(), 3);
    // The element sets a hover colour, and the face asks for repaints on mouse activity although
    // no arrow is shown.
    EXPECT_TRUE(face.GetRepaintsOnMouseActivity());
    EXPECT_EQ(face.GetDropDownIcon(), "\xEE\xA4\x88");
    // Only a displayed arrow asks for the ellipsis.
    EXPECT_FALSE(face.GetTextDrawable().GetOwnEllipsize().has_value());
    // Make destroys the first face, so the reference taken above is dead and the next check goes
    // through mFace.
    Make(R"(<c display-drop-down="1"/>)");
    EXPECT_EQ(mFace->GetTextDrawable().GetOwnEllipsize(), std::optional<bool>(true));
    // The icon font is not installed here: the arrow falls back to the default font, logged.
    EXPECT_FALSE(log.Matching("drop-down font Talvesk.ttf not loaded").empty());
}

// The limit counts bytes of UTF-8, and a character that would be split at the limit is dropped
// entirely.
TEST_F(ComboboxFaceTest, TheTextIsCutToWholeCharacters)
{
    struct Case
    {
        const char* mXml;
        const char* mItem;
        const char* mShown;
    };
    // For "Größe", limit 3 would end inside the two-byte character and falls back to "Gr", while
    // limit 4 includes it. A negative limit cuts nothing, 0 leaves no text, and 8 is exactly the
    // length of "Sawtooth".
    const Case cases[] = {
        {R"(<c nb-char-max="3"/>)", "Sawtooth", "Saw"},
        {R"(<c nb-char-max="-1"/>)", "Sawtooth", "Sawtooth"},
        {R"(<c nb-char-max="8"/>)", "Sawtooth", "Sawtooth"},
        {R"(<c nb-char-max="0"/>)", "Saw", ""},
        // "Größe": the third byte starts the two bytes of the o with umlaut.
        {R"(<c nb-char-max="3"/>)", "Gr\xC3\xB6\xC3\x9F" "e", "Gr"},
        {R"(<c nb-char-max="4"/>)", "Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6"},
        {R"(<c/>)", "Sawtooth", "Sawtooth"},
    };
    for (const Case& c : cases)
    {
        Face& face = Make(c.mXml);
        // Connected after Make, so signals sent while the face was being set up are not recorded.
        SignalProbe probe;
        ASSERT_TRUE(probe.Watch<void(const std::string&)>(face, "TextChanged"));
        face.SetDisplayedText(c.mItem);
        EXPECT_EQ(face.GetText(), c.mShown) << c.mXml << " " << c.mItem;
        // Guards the call to back() below, which is undefined on an empty list.
        ASSERT_FALSE(probe.Events().empty());
        // Listeners get the shortened text, not the full item.
        EXPECT_EQ(probe.Events().back(), "TextChanged(" + std::string(c.mShown) + ")");
    }
}

TEST_F(ComboboxFaceTest, ADefaultTextStaysWhileTheSignalCarriesTheItem)
{
    Face& face = Make(R"(<c default-text="Choose" nb-char-max="4"/>)");
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(face, "TextChanged"));
    face.SetDisplayedText("Square");
    EXPECT_EQ(face.GetText(), "Choose");
    // The face keeps "Choose", but the signal carries the item, cut to four bytes like a displayed
    // text.
    EXPECT_EQ(probe.Events().back(), "TextChanged(Squa)");

    // With "text-displayed" off the face text is left as it was.
    Face& hidden = Make(R"(<c text-displayed="0"/>)");
    hidden.SetText("before");
    hidden.SetDisplayedText("Square");
    EXPECT_EQ(hidden.GetText(), "before");
}

TEST_F(ComboboxFaceTest, AResponsiveArrowFollowsTheTextUpToItsPlace)
{
    Face& face = Make(R"(<c display-drop-down="1" custom-dropdown-icon="v" responsive-drop-down="1"/>)");
    // Left-justified, so that the right edge of the text moves with its length and the arrow can
    // follow it.
    face.GetTextDrawable().SetJustification(juce::Justification::centredLeft);
    face.SetDisplayedText("A");
    const TextDrawable& text = face.GetTextDrawable();
    const float right = text.GetTextBounds("A", text.GetEllipsize()).getRight();
    // The arrow stands half of 20 pixels after the end of the text, cut to a whole pixel. The text
    // is measured with the face's own ellipsis setting so that both sides use the same width.
    EXPECT_EQ(face.GetDropDownArea().getX(), static_cast<int>(right + 0.5f * 20.0f));
    EXPECT_LT(face.GetDropDownArea().getX(), 80);
    face.SetDisplayedText("A rather long item text that fills the face");
    // A long text cannot push the arrow past 100 - 20 = 80, its place when it is not responsive.
    EXPECT_EQ(face.GetDropDownArea().getX(), 80);

    try
    {
        // A responsive arrow gets its place from the text, so an offset is refused instead of
        // being ignored. The exception comes out of Make while the element is read or laid out.
        Make(R"(<c display-drop-down="1" responsive-drop-down="1" dropdown-icon-offset-x="2"/>)");
        FAIL() << "no error";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("Incompatible attributes ('dropdown-icon-offset-x' and "
                                             "'responsive-drop-down') on component face"),
                  std::string::npos);
    }
}

TEST_F(ComboboxFaceTest, ArrowAndHoverColours)
{
    Face& face = Make(R"(<c display-drop-down="1" custom-dropdown-icon="v"/>)");
    face.GetTextDrawable().SetTextColour(juce::Colour(0xFF123456u));
    // Without a colour of its own the arrow takes the text colour.
    EXPECT_EQ(face.GetDropDownDrawColour().getARGB(), 0xFF123456u);
    face.SetDropDownColour(juce::Colour(0xFFAA0000u));
    EXPECT_EQ(face.GetDropDownDrawColour().getARGB(), 0xFFAA0000u);
    // Hovered: the hover colour only when one is set.
    face.Hover(true);
    EXPECT_EQ(face.GetDropDownDrawColour().getARGB(), 0xFFAA0000u);
    // Set while the face is hovered, and it takes effect at once because the drawing colour is
    // worked out on each call.
    face.SetDropDownHoverColour(juce::Colour(0xFF00AA00u));
    EXPECT_EQ(face.GetDropDownDrawColour().getARGB(), 0xFF00AA00u);
    face.Hover(false);
    // Leaving the hover state brings back the arrow's own colour, not the text colour.
    EXPECT_EQ(face.GetDropDownDrawColour().getARGB(), 0xFFAA0000u);

    // "text-color-hover" applies while the hover look shares the base text colour.
    XmlSnippet xml(R"(<c text-color-hover="FF00FF00"/>)");
    face.InitFromXML(xml.Root(), nullptr, mShared);
    EXPECT_EQ(face.GetHoverDrawable().GetTextDrawable().GetTextColour().getARGB(), 0xFF00FF00u);
    EXPECT_TRUE(face.GetRepaintsOnMouseActivity());
    XmlSnippet again(R"(<c text-color-hover="FF0000FF"/>)");
    face.InitFromXML(again.Root(), nullptr, mShared);
    // The first element gave the hover text its own green, so it no longer shares the base colour
    // and the blue of the second element is not applied.
    EXPECT_EQ(face.GetHoverDrawable().GetTextDrawable().GetTextColour().getARGB(), 0xFF00FF00u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
