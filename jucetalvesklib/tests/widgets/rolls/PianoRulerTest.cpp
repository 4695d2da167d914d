#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRuler.h"
#include "testsupport/widgets/FakeZoomableComponent.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::MouseSynth;
using ::Talvesk::Test::XmlSnippet;

constexpr juce::uint32 kBorder = 0xFF00FF00u;
constexpr juce::uint32 kPianoRulerText = 0xFFFF0000u;

// 128 notes of 4 px on a 40 x 512 ruler; a zoomable area whose content is declared 100 px high.
class PianoRulerTest : public ::testing::Test
{
protected:
    PianoRulerTest()
    {
        mRuler.setSize(40, 512);
        mRuler.GetBorder().SetColour(juce::Colour(kBorder));
        mRuler.GetTextDrawable().SetTextColour(juce::Colour(kPianoRulerText));
        mZoomable.setSize(200, 400);
        XmlSnippet content("<smartcomponent title='roll' x='0' y='0' w='200' h='100'/>");
        mContent = &::Talvesk::Test::BuildChild(mZoomable, content.Root(), mShared);
        mZoomable.SetContentComponentName("roll");
        mRuler.SetZoomable(&mZoomable);
    }
    void Init(const std::string& inAttributes)
    {
        XmlSnippet node("<pianoruler " + inAttributes + "/>");
        mRuler.InitFromXML(node.Root(), nullptr, mShared);
    }
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, mRuler.getWidth(), mRuler.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics graphics(image);
        mRuler.Draw(graphics);
        return image;
    }
    static juce::uint32 Pixel(const juce::Image& inImage, int inX, int inY)
    {
        return inImage.getPixelAt(inX, inY).getARGB();
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    UI::SShared mShared;
    PianoRuler mRuler{"ruler"};
    ::Talvesk::Test::FakeZoomableComponent mZoomable{"zoom"};
    UI::SmartComponent* mContent = nullptr;
};

TEST_F(PianoRulerTest, KeysAndOctaveLabelsOfTheDefaultRange)
{
    const juce::Image image = Paint();
    // Row 0 is note 127 (G, white), row 1 note 126 (F#, black); the labels are the left half.
    EXPECT_EQ(Pixel(image, 30, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(image, 30, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(image, 10, 5), 0x00000000u);
    EXPECT_EQ(PianoRuler::NoteName(120), "C8");
    EXPECT_EQ(PianoRuler::NoteName(0), "C-2");
    EXPECT_EQ(PianoRuler::NoteName(61), "C#3");
    // Middle C is in octave 3; notes outside the MIDI range have no name.
    EXPECT_EQ(PianoRuler::NoteName(60), "C3");
    EXPECT_EQ(PianoRuler::NoteName(127), "G8");
    EXPECT_EQ(PianoRuler::NoteName(128), "");
    EXPECT_EQ(PianoRuler::NoteName(-1), "");
    // The C boundaries carry a full-width line: C3 (note 60) is the lower edge of row 67.
    EXPECT_EQ(Pixel(image, 2, 272), kBorder);
    // An F's lower boundary (E-F) only over the keys: note 65's edge is row 62's bottom.
    EXPECT_EQ(Pixel(image, 30, 252), kBorder);
    EXPECT_NE(Pixel(image, 2, 252), kBorder);
}

TEST_F(PianoRulerTest, TheHoveredLabelHidesTheOverlappingOctaveLabel)
{
    mRuler.SetHoveredNote(61);
    const juce::Image image = Paint();
    // Note 61's lower edge at int((0 - 61 + 128) x 4 + 0.5) = 268 gets the full-width line.
    EXPECT_EQ(Pixel(image, 2, 268), kBorder);
    // C3 just below would overlap the label: only its half-width line remains.
    EXPECT_NE(Pixel(image, 2, 272), kBorder);
    EXPECT_EQ(Pixel(image, 30, 272), kBorder);
    // The label's pixels are the text colour at alpha 204 at most.
    int alpha = 0;
    for (int y = 250; y < 268; ++y)
        for (int x = 0; x < 20; ++x)
            if (image.getPixelAt(x, y).getRed() > 0 && image.getPixelAt(x, y).getGreen() == 0)
                alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
    EXPECT_GT(alpha, 0);
    EXPECT_LE(alpha, 204);
    mRuler.SetHoveredNote(-1);
    EXPECT_EQ(Pixel(Paint(), 2, 272), kBorder);
}

TEST_F(PianoRulerTest, DragsScrollOrZoomTheNoteArea)
{
    MouseSynth mouse(mRuler);
    mouse.Down({20.0f, 100.0f});
    mouse.Drag({23.0f, 93.0f});
    // Ten pixels right with less vertical movement zooms in by 1 % per pixel.
    mouse.Drag({33.0f, 95.0f});
    ASSERT_EQ(mZoomable.mCalls.size(), 2u);
    EXPECT_EQ(mZoomable.mCalls[0], "scroll 1 -7");
    EXPECT_FLOAT_EQ(mZoomable.mFactors.at(0), 1.1f);
    EXPECT_EQ(mZoomable.mCalls[1], "zoom 1 1.1 (33,88)");
    // The content may not grow past its declared height x zoom x max-zoom (100 x 1 x 4).
    mContent->setBounds(0, 0, 200, 380);
    mouse.Drag({53.0f, 95.0f});
    EXPECT_FLOAT_EQ(mZoomable.mFactors.at(1), 400.0f / 380.0f);
    // With no content height there is nothing to scale.
    mContent->setBounds(0, 0, 200, 0);
    mouse.Drag({73.0f, 95.0f});
    EXPECT_EQ(mZoomable.mCalls.size(), 3u);
}

TEST_F(PianoRulerTest, AttributesAndTheirRefusals)
{
    Init("minimum-midi-note='36' nb-notes='24' max-zoom='2.5' black-keys-color='FF112233' zoomable-comp='zoom'");
    EXPECT_EQ(mRuler.GetLowestNote(), 36);
    EXPECT_EQ(mRuler.GetNoteCount(), 24);
    EXPECT_FLOAT_EQ(mRuler.GetMaxZoom(), 2.5f);
    EXPECT_EQ(mRuler.GetZoomableName(), "zoom");
    // Row 0 is note 59 (B, white), row 1 note 58 (A#, black).
    const juce::Image image = Paint();
    const int keyH = 512 / 24;
    EXPECT_EQ(Pixel(image, 30, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(image, 30, keyH + 4), 0xFF112233u);
    for (const char* count : {"0", "-3"})
        EXPECT_THAT([&] { Init(std::string("nb-notes='") + count + "'"); },
                    ::testing::ThrowsMessage<CException>(::testing::HasSubstr("nb-notes must be at least 1")));

    UI::SmartComponent plain("plain");
    mShared.mComponents["plain"] = &plain;
    mShared.mComponents["zoom"] = &mZoomable;
    Init("zoomable-comp='plain'");
    EXPECT_THAT([&] { mRuler.InitAfterAllGUILoaded(mShared); },
                ::testing::ThrowsMessage<CException>(::testing::HasSubstr("Mandatory component plain has wrong type.")));
    Init("zoomable-comp='zoom'");
    EXPECT_NO_THROW(mRuler.InitAfterAllGUILoaded(mShared));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
