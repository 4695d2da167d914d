// The GL knob drawn in a real context and read back: track, opening, end dots and value arc
// land where their rings say, at both ends of the range and for a bipolar knob at its middle.
#include <gtest/gtest.h>

#include <cmath>

#include "jucetalvesklib/src/widgets/opengl/OpenGLSlider.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/widgets/FakeTableControllerGenerator.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
constexpr int kOpenGLSliderGLSize = 128;
constexpr float kOpenGLSliderGLPi = 3.14159265358979f;

class OpenGLSliderGLTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mGL.IsReady()); }

    // The knob at value inValue over the whole window, read back top row first.
    juce::Image Render(float inValue, bool inBipolar)
    {
        return Render(inValue, inBipolar, [](OpenGLSlider&) {});
    }
    // The same after inPrepare has set up the knob (its learn state, say).
    template <typename Prepare>
    juce::Image Render(float inValue, bool inBipolar, Prepare inPrepare)
    {
        mGenerator.mParams[1] = {"Cutoff", {}, 0, inValue};
        OpenGLSlider knob("knob", SSliderAttribute(), &mGenerator, 1, juce::Colour(0xFF00C0FFu),
                          inBipolar);
        knob.setBounds(0, 0, kOpenGLSliderGLSize, kOpenGLSliderGLSize);
        inPrepare(knob);
        juce::Image frame;
        EXPECT_TRUE(mGL.RunOnGLThread([&] {
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, kOpenGLSliderGLSize, kOpenGLSliderGLSize);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glDisable(GL_BLEND);
            knob.RenderOpenGL();
            glLoadIdentity();
            frame = GLFixture::ReadPixels({0, 0, kOpenGLSliderGLSize, kOpenGLSliderGLSize});
            mLastOverlay = knob.GetLastOverlayColour().getARGB();
        }));
        return frame;
    }
    // The pixel at angle inAngle (y up) and radius inRadius from the knob's centre.
    static juce::uint32 At(const juce::Image& inFrame, float inAngle, float inRadius)
    {
        const float x = 64.0f + inRadius * std::cos(inAngle);
        const float y = 68.5f + inRadius * std::sin(inAngle);
        return inFrame.getPixelAt(static_cast<int>(x), kOpenGLSliderGLSize - 1 - static_cast<int>(y)).getARGB();
    }

    GLFixture mGL{kOpenGLSliderGLSize, kOpenGLSliderGLSize};
    ::Talvesk::Test::FakeTableControllerGenerator mGenerator;
    ::Talvesk::Test::FakeMidiAssignmentManager mMidi;
    juce::uint32 mLastOverlay = 0;
};

void ExpectNearColour(juce::uint32 inActual, juce::uint32 inExpected, const char* inWhat)
{
    const juce::Colour actual(inActual);
    const juce::Colour expected(inExpected);
    EXPECT_NEAR(actual.getRed(), expected.getRed(), 2) << inWhat;
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), 2) << inWhat;
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), 2) << inWhat;
    EXPECT_EQ(actual.getAlpha(), expected.getAlpha()) << inWhat;
}

// The knob shows its binding's learn state: the overlay is the unassigned (blue violet) or
// assigned (red) colour at alpha 128, the track is drawn halfway towards it, and the learn
// target gets a black frame; outside learn mode or disabled, nothing of it shows.
TEST_F(OpenGLSliderGLTest, TheLearnStateOfTheBindingTintsAndFramesTheKnob)
{
    const struct
    {
        const char* mWhat;
        bool mLearnOn;
        bool mTarget;
        int32_t mController; // -1: no assignment
        bool mEnabled;
        juce::uint32 mOverlay;
        juce::uint32 mTrack; // at radius 30 on the right
        bool mFramed;
    } cases[] = {
        {"not learning", false, true, -1, true, 0x00FFFFFFu, 0xFF252525u, false},
        {"learning, unassigned", true, false, -1, true, 0x808A2BE2u, 0xFF572883u, false},
        {"learning, assigned", true, false, 7, true, 0x80FF0000u, 0xFF921212u, false},
        {"target", true, true, -1, true, 0x808A2BE2u, 0xFF572883u, true},
        {"target, assigned", true, true, 7, true, 0x80FF0000u, 0xFF921212u, true},
        {"disabled", true, true, -1, false, 0x00FFFFFFu, 0xFF252525u, false},
    };
    for (const auto& c : cases)
    {
        const juce::Image frame = Render(1.0f, false, [&](OpenGLSlider& ioKnob) {
            ioKnob.InitMidiAssignables(&mMidi, &ioKnob);
            UI::MidiAssignable& hook = ioKnob.GetMidiAssignable(1);
            hook.mLearnable = true;
            hook.mMidiLearnOn = c.mLearnOn;
            hook.mLearnTarget = c.mTarget;
            if (c.mController >= 0)
                hook.SetAssignment(0, c.mController);
            ioKnob.setEnabled(c.mEnabled);
        });
        EXPECT_EQ(mLastOverlay, c.mOverlay) << c.mWhat;
        ExpectNearColour(At(frame, 0.0f, 30.0f), c.mTrack, c.mWhat);
        const juce::Colour edge = frame.getPixelAt(0, kOpenGLSliderGLSize / 2);
        if (c.mFramed)
            EXPECT_EQ(edge.getARGB(), 0xFF000000u) << c.mWhat;
        else
            EXPECT_EQ(edge.getAlpha(), 0) << c.mWhat;
    }
    ASSERT_TRUE(::Talvesk::Test::WritePicture(
        Render(0.5f, false,
               [](OpenGLSlider& ioKnob) {
                   ioKnob.InitMidiAssignables(nullptr, &ioKnob);
                   UI::MidiAssignable& hook = ioKnob.GetMidiAssignable(1);
                   hook.mLearnable = true;
                   hook.mMidiLearnOn = true;
                   hook.mLearnTarget = true;
               }),
        "opengl-knob-learning.png"));
}

TEST_F(OpenGLSliderGLTest, TheValueArcFollowsTheValueOverTheTrack)
{
    const juce::Image full = Render(1.0f, false);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(full, "opengl-knob-full.png"));
    const juce::Image empty = Render(0.0f, false);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(empty, "opengl-knob-empty.png"));
    const juce::uint32 disc = 0xFF00C0FFu;
    const juce::uint32 track = 0xff252525u;
    // At the bottom and on the right, radius 44 lies in the disc band of the value arc when it
    // is full, in the track when it is empty.
    for (const float angle : {3.0f * kOpenGLSliderGLPi / 2.0f, 0.0f, kOpenGLSliderGLPi})
    {
        EXPECT_EQ(At(full, angle, 44.0f), disc) << angle;
        EXPECT_EQ(At(empty, angle, 44.0f), track) << angle;
        // Inside the value band and in the hole: track, and nothing.
        EXPECT_EQ(At(full, angle, 30.0f), track) << angle;
        EXPECT_EQ(juce::Colour(At(full, angle, 15.0f)).getAlpha(), 0) << angle;
    }
    // The opening at the top, and the end dots beside it.
    EXPECT_EQ(At(full, kOpenGLSliderGLPi / 2.0f, 36.0f), 0xff373737u);
    EXPECT_EQ(full.getPixelAt(31, kOpenGLSliderGLSize - 1 - 117).getARGB(), disc);
    EXPECT_EQ(full.getPixelAt(96, kOpenGLSliderGLSize - 1 - 117).getARGB(), disc);
    // Outside the knob: nothing.
    EXPECT_EQ(full.getPixelAt(2, 2).getAlpha(), 0);
}

TEST_F(OpenGLSliderGLTest, ABipolarKnobAtItsMiddleShowsOnlyItsCentreDotAndPointer)
{
    const juce::Image middle = Render(0.5f, true);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(middle, "opengl-knob-bipolar.png"));
    // The pointer points down (3 pi / 2) across the band; beside it, the track.
    EXPECT_EQ(At(middle, 3.0f * kOpenGLSliderGLPi / 2.0f, 44.0f), 0xFF00C0FFu);
    EXPECT_EQ(At(middle, 3.0f * kOpenGLSliderGLPi / 2.0f + 0.3f, 44.0f), 0xff252525u);
    EXPECT_EQ(At(middle, 3.0f * kOpenGLSliderGLPi / 2.0f - 0.3f, 44.0f), 0xff252525u);
    // The centre dot at (64, 5).
    EXPECT_EQ(middle.getPixelAt(64, kOpenGLSliderGLSize - 1 - 5).getARGB(), 0xFF00C0FFu);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
