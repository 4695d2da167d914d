/*
 * Checks the draggable handle of a slider from construction to painting. The first tests cover the
 * attributes: which combinations are refused with an error, and which defaults follow from others.
 * The next ones send mouse events and watch the parameter's value and its count of open gestures,
 * which must be back at zero after the release. The rest paint the bar into an image and probe
 * single pixels, or call slots and getters directly. Many of them rest the parameter at 0.5 so
 * that the handle's rows are known in advance.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Fader = TestBar<WithFader>;

// Opaque green in ARGB order, the same colour that the attribute text ff00ff00 gives.
constexpr juce::uint32 kGreen = 0xff00ff00u;

TEST_F(FeatureTest, FaderConstructionErrors)
{
    struct Case
    {
        std::string mElement;
        std::string mError;
    };
    // A size of 0 counts as no size at all. The hover and disabled images need a normal image even
    // when a size is given, and the two text options exclude each other. The last row has an empty
    // error, so it must build.
    const Case cases[] = {
        {"<s param='5'/>", "Fader fader1 needs a fader-image or a fader-size"},
        {"<s param='5' fader-size='0'/>", "Fader fader1 needs a fader-image or a fader-size"},
        {"<s param='5' fader-size='10' fader-shape='triangle'/>",
         "fader1: Fader shape triangle doesn't exist."},
        {"<s param='5' fader-size='10' fader-image-hover='h.png'/>",
         "Fader fader1 needs a fader-image to have a fader-image-hover"},
        {"<s param='5' fader-size='10' fader-image-disabled='d.png'/>",
         "Fader fader1 needs a fader-image to have a fader-image-disabled"},
        {"<s param='5' fader-image='no-such-fader.png'/>",
         "Fader image no-such-fader.png doesn't exist."},
        {"<s param='5' fader-size='10' fader-with-text='1' fader-with-static-text='1'/>",
         "fader1: cannot have both fader-display-text and fader-display-static-text."},
        {"<s param='5' fader-size='10' fader-shape='moustache-box' fader-with-text='1'/>", ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreationError<Fader>(c.mElement);
        if (c.mError.empty())
        {
            EXPECT_EQ(error, "") << c.mElement;
        }
        else
        {
            // Only the start is compared, so a message may go on after the expected text.
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mElement;
        }
    }
}

TEST_F(FeatureTest, FaderReadsGlowReleasePositionAndArrows)
{
    struct Case
    {
        std::string mAttributes;
        bool mGlow;
        float mGlowSize;
        DragReleasePosition mRelease;
    };
    // Giving a glow size turns the glow on unless fader-glow='0' says otherwise, and the size is
    // kept even then. Turning the glow on without a size uses 17. An automatic reset moves the
    // release position to the middle without drag-release-pos being set.
    const Case cases[] = {
        {"", false, 17.0f, DragReleasePosition::Value},
        {"fader-glow-size='5'", true, 5.0f, DragReleasePosition::Value},
        {"fader-glow-size='5' fader-glow='0'", false, 5.0f, DragReleasePosition::Value},
        {"fader-glow='1'", true, 17.0f, DragReleasePosition::Value},
        {"automatic-reset-ms='100'", false, 17.0f, DragReleasePosition::Middle},
        {"drag-release-pos='click'", false, 17.0f, DragReleasePosition::Click},
    };
    for (const Case& c : cases)
    {
        auto fader = Make<Fader>("<s param='5' fader-size='10' " + c.mAttributes + "/>");
        EXPECT_EQ(fader->mGlow, c.mGlow) << c.mAttributes;
        EXPECT_FLOAT_EQ(fader->mGlowSize, c.mGlowSize) << c.mAttributes;
        EXPECT_EQ(fader->mDragReleasePosition, c.mRelease) << c.mAttributes;
    }

    auto fader = Make<Fader>("<s param='5' fader-size='10' fader-display-arrows='1'/>");
    EXPECT_FLOAT_EQ(fader->mArrowsSize, 15.0f);
    EXPECT_EQ(fader->mNextArrowIcon, "\xef\x81\xb7");
    EXPECT_EQ(fader->mPreviousArrowIcon, "\xef\x81\xb8");
    const UI::AttributesTable& table = fader->GetAttributes();
    // The attribute table reports -1 as the default, while the fader built without that attribute
    // works with 15. The two must not be taken for the same number.
    EXPECT_FLOAT_EQ(static_cast<float>(table.GetAttribute("fader-arrows-size").defaultValue.AsDouble()),
                    -1.0f);
    EXPECT_EQ(table.GetAttribute("type").getter(*fader).AsString(), "featuretest");
    // Drawing arrows from a missing or present font never stops the paint.
    fader->mArrowsFont = "no-such-font.ttf";
    EXPECT_NO_THROW(Paint(*fader));
}

TEST_F(FeatureTest, FaderHitTestTakesOnlyTheHandle)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    // A bar 20 x 100 with a handle 10 long at 0.5: rows 45 to 54.
    auto coloured = Make<Fader>("<s param='5' fader-size='10' enable-hit-test='1' "
                                "fader-color='ff00ff00'/>");
    auto invisible = Make<Fader>("<s param='5' fader-size='10' enable-hit-test='1'/>");
    auto open = Make<Fader>("<s param='5' fader-size='10'/>");
    struct Case
    {
        int mY;
        bool mColoured;
    };
    // Rows 44 and 55 are the first ones outside the handle on either side, so the pairs 44/45 and
    // 54/55 pin both edges.
    const Case cases[] = {{44, false}, {45, true}, {50, true}, {54, true}, {55, false}, {90, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(coloured->hitTest(10, c.mY), c.mColoured) << c.mY;
        // With neither a colour nor an image there is no visible handle, so the hit test refuses
        // even the rows where it would be.
        EXPECT_FALSE(invisible->hitTest(10, c.mY)) << c.mY;
        // Without enable-hit-test the whole bar takes the mouse, whatever the handle looks like.
        EXPECT_TRUE(open->hitTest(10, c.mY)) << c.mY;
    }
}

TEST_F(FeatureTest, FaderJumpsOutsideTheHandleAndEndsItsOwnGesture)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    struct Case
    {
        std::string mAttributes;
        float mPressY;
        float mValueAfterPress;
        bool mJumped;
        // MIDI learn on: the press picks the fader for learning.
        bool mLearning = false;
    };
    // A jump takes the value from the mouse along the full height: row 10 of 100 gives 1 - 0.1 =
    // 0.9, and row 100 gives 0. Row 50 is on the handle, so nothing jumps there. The last row
    // repeats the first press with learning on and must leave the value alone.
    const Case cases[] = {
        {"", 10.0f, 0.9f, true},
        {"", 50.0f, 0.5f, false},
        {"jump-to-mouse='0'", 10.0f, 0.5f, false},
        {"", 100.0f, 0.0f, true},
        {"", 10.0f, 0.5f, false, true},
    };
    ::Talvesk::Test::FakeMidiAssignmentManager midi;
    for (const Case& c : cases)
    {
        auto fader = Make<Fader>("<s param='5' fader-size='10' " + c.mAttributes + "/>");
        // The newest parameter belongs to the fader just made.
        SliderParam& param = mGenerator.Param(mGenerator.mMade.size() - 1);
        // The assignables must be set up before they can be fetched by parameter id below. The
        // manager is declared outside the loop, so it outlives each fader that holds its address.
        fader->InitMidiAssignables(&midi, fader.get());
        // The parameter is learnable in every row, so the learning flag alone makes the
        // difference.
        fader->GetMidiAssignable(5).mLearnable = true;
        fader->GetMidiAssignable(5).mMidiLearnOn = c.mLearning;
        const juce::Point<float> at(10.0f, c.mPressY);
        fader->mouseDown(Event(*fader, at, at, kLeft));
        EXPECT_NEAR(param.mValue, c.mValueAfterPress, 1e-4f) << c.mPressY << c.mAttributes << c.mLearning;
        // A jump opens a gesture of its own on the press, and HasOpenJump tells that the release
        // still has to end it.
        EXPECT_EQ(fader->HasOpenJump(), c.mJumped) << c.mPressY << c.mAttributes << c.mLearning;
        fader->mouseUp(Event(*fader, at, at, kLeft));
        // Zero means that every begin was matched by an end, with or without a jump.
        EXPECT_EQ(param.mOpenGestures, 0) << c.mPressY << c.mAttributes;
        EXPECT_FALSE(fader->HasOpenJump());
    }
}

TEST_F(FeatureTest, FaderDragSensitivityOfDiscreteVerticalFaders)
{
    struct Case
    {
        std::string mAttributes;
        size_t mItems;
        int mMods;
        float mSensitivity;
    };
    // The fine value 0.005 needs all of these together: at least two items, a plain left press, a
    // vertical bar and no follow-mouse. Each other row breaks one condition and gets 1000. One
    // item is not enough, since there is no second one to drag to.
    const Case cases[] = {
        {"", 8, kLeft, 0.005f},
        {"", 8, kLeft | kCtrl, 1000.0f},
        {"", 8, kRight, 1000.0f},
        {"", 0, kLeft, 1000.0f},
        {"", 1, kLeft, 1000.0f},
        {"", 2, kLeft, 0.005f},
        {"horizontal='1'", 8, kLeft, 1000.0f},
        {"follow-mouse='1'", 8, kLeft, 1000.0f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        { ioParam.mItems.assign(c.mItems, std::string("item")); };
        auto fader = Make<Fader>("<s param='5' fader-size='10' " + c.mAttributes + "/>");
        const juce::Point<float> at(5.0f, 5.0f);
        EXPECT_FLOAT_EQ(fader->GetDragSensitivity(Event(*fader, at, at, c.mMods), 5),
                        c.mSensitivity)
            << c.mItems << " " << c.mAttributes;
    }
}

TEST_F(FeatureTest, FaderColourSlotsKeepTheStateOnBadText)
{
    auto fader = Make<Fader>("<s param='5' fader-size='10'/>");
    using Slot = UI::SlotFunction<void(const std::string&)>;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(fader->GetSlot("SetFaderColor", entry));
    // This reference points into entry, so setColour must not be called once the next GetSlot has
    // refilled the entry.
    const auto& setColour = boost::any_cast<const Slot&>(entry.mValue);
    setColour("ff00ff00");
    EXPECT_EQ(fader->mColour.getARGB(), kGreen);
    // Empty text, a word that is not hexadecimal, too many digits and a prefix without digits must
    // all leave the green set above in place.
    for (const char* bad : {"", "green", "ff00ff00ff", "0x"})
    {
        EXPECT_NO_THROW(setColour(bad)) << bad;
        EXPECT_EQ(fader->mColour.getARGB(), kGreen) << bad;
    }
    ASSERT_TRUE(fader->GetSlot("SetFaderImage", entry));
    // A missing image is an error when it comes from the attribute at construction, but here the
    // slot must take it without throwing.
    EXPECT_NO_THROW(boost::any_cast<const Slot&>(entry.mValue)("no-such-fader.png"));
}

TEST_F(FeatureTest, FaderDrawsItsCapOnlyWithAColour)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto coloured = Make<Fader>("<s param='5' fader-size='10' fader-color='ff00ff00'/>");
    coloured->SetViewDisplayState(kViewDisplayHidden);
    const juce::Image image = Paint(*coloured);
    EXPECT_EQ(image.getPixelAt(10, 50).getARGB(), kGreen);
    // Row 20 is off the handle, so the cap must not spill over the rest of the bar.
    EXPECT_EQ(image.getPixelAt(10, 20).getAlpha(), 0);

    auto invisible = Make<Fader>("<s param='5' fader-size='10'/>");
    invisible->SetViewDisplayState(kViewDisplayHidden);
    EXPECT_EQ(Paint(*invisible).getPixelAt(10, 50).getAlpha(), 0);
}

// The handle's text is the slider's value text or its own text, in its text look's font and
// colour; an empty own text draws nothing. A 100 x 40 bar with a green handle 30 high.
TEST_F(FeatureTest, FaderTextTakesTheSlidersTextAndLook)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    struct Case
    {
        std::string mAttributes;
        std::string mText;
        bool mTextShown;
    };
    // The static text shows what SetText was given, so an empty one shows nothing. The third row
    // also sets an empty text, but fader-with-text draws the value's text instead.
    const Case cases[] = {
        {"fader-with-static-text='1'", "WW", true},
        {"fader-with-static-text='1'", "", false},
        {"fader-with-text='1'", "", true},
    };
    for (const Case& c : cases)
    {
        auto fader = Make<Fader>("<s param='5' fader-size='30' fader-color='ff00ff00' " + c.mAttributes + "/>",
                                 100, 40);
        fader->SetViewDisplayState(kViewDisplayHidden);
        fader->SetText(c.mText);
        // Red is chosen because it shares no channel with the green handle, so each red pixel must
        // come from the text.
        fader->GetTextDrawable().SetTextColour(juce::Colour(0xFFFF0000u));
        const juce::Image image = Paint(*fader);
        int red = 0;
        int blue = 0;
        // The handle covers rows 5 to 34 of the 40; the scan stays one pixel inside it on each
        // side, so edges and empty background are not counted.
        for (int y = 6; y < 34; ++y)
            for (int x = 1; x < 99; ++x)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                // The threshold is about half of 255, so partly covered pixels at the edges of the
                // letters count too.
                red += pixel.getRed() > 120 ? 1 : 0;
                blue += pixel.getBlue() > 60 ? 1 : 0;
            }
        EXPECT_EQ(red > 0, c.mTextShown) << c.mAttributes << " '" << c.mText << "'";
        // Red over the green handle has no blue: no text in another colour (white has).
        EXPECT_EQ(blue, 0) << c.mAttributes << " '" << c.mText << "'";
    }
}

TEST_F(FeatureTest, FaderPopupFollowsTheHandleWhenTracking)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto tracking = Make<Fader>("<s param='5' fader-size='10' fader-tooltip-tracking='1' "
                                "fader-padding-width='3'/>");
    // The bar is 20 wide, so the padding of 3 puts the right edge at 17; 50 is the middle of the
    // handle.
    EXPECT_EQ(tracking->GetPopupPosition(), juce::Point<int>(17, 50));
    auto plain = Make<Fader>("<s param='5' fader-size='10'/>");
    // Without tracking both coordinates are INT_MAX, which no point on the bar can have.
    EXPECT_EQ(plain->GetPopupPosition(), juce::Point<int>(INT_MAX, INT_MAX));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
