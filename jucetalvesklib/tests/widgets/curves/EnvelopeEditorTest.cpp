/*
 * Drives an EnvelopeEditor with synthetic mouse events and checks what it writes to fake
 * parameters, how it maps envelope units to pixels and what it draws. Make fills the fakes from a
 * value list whose index serves as parameter id, so a test can work out where a handle lies, press
 * there through At and read the result from the generator's call list. The fixture's tests build
 * the editor directly and see a refusal as an exception. The last test goes through the XML
 * builder, where a refusal is a false result with an error text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/curves/EnvelopeEditor.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

// L0, T1, L1, T2, L2, T3, L3, T4, L4, shown release, mode.
const std::vector<float> kValues = {0.1f, 0.2f, 0.9f, 0.3f, 0.6f, 0.1f, 0.5f, 0.4f, 0.2f, 0.7f, 0.0f};

class EnvelopeEditorTest : public ::testing::Test
{
protected:
    // 429 x 106 px: a pointer at (x, y) is at (x / 100 - 0.05, 1.03 - y / 100) in envelope units.
    EnvelopeEditor& Make(std::vector<float> inValues = kValues, SEnvelopeEditorAttributes inAttributes = {})
    {
        // Without this, writes recorded for one case of a loop would be counted in the next.
        mGenerator.mCalls.clear();
        // The list is captured by value because the callback stays in mGenerator after Make has
        // returned. The ids handed over below run from 0 to size - 1, so at() has an entry for
        // each of them.
        mGenerator.mOnCreate = [inValues](FakeParameterController& ioParam)
        { ioParam.mValue = inValues.at(static_cast<size_t>(ioParam.mParamId)); };
        std::vector<int32_t> ids;
        for (size_t i = 0; i < inValues.size(); ++i)
            ids.push_back(static_cast<int32_t>(i));
        mEditor = std::make_unique<EnvelopeEditor>("E", inAttributes, &mGenerator, ids);
        // The drag cases rely on this size: 100 px are one envelope unit both ways, so an offset
        // of 10 px means 0.1.
        mEditor->setSize(429, 106);
        return *mEditor;
    }
    // Looks up by creation order, which equals the id as long as the controllers are made in the
    // order of the id list.
    FakeParameterController& Param(size_t inPosition) { return *mGenerator.mMade.at(inPosition); }
    // The pointer position of an envelope point.
    static juce::Point<float> At(float inU, float inV) { return {(inU + 0.05f) * 100.0f, (1.03f - inV) * 100.0f}; }

    // Members are destroyed in reverse order: the editor goes first, then the generator it was
    // given a pointer to, and JUCE last. Keep this order when adding members.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::unique_ptr<EnvelopeEditor> mEditor;
};

TEST_F(EnvelopeEditorTest, FewerThanElevenParametersAreRefused)
{
    // Leaves out the mode at position 10, so the list is one short.
    std::vector<float> ten(kValues.begin(), kValues.end() - 1);
    EXPECT_THAT([&] { Make(ten); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr("needs 11 parameters, got 10")));
    EXPECT_NO_THROW(Make());
}

TEST_F(EnvelopeEditorTest, AbscissasAddTheStagesAndTheModeChoosesTheRelease)
{
    EnvelopeEditor& editor = Make();
    // Running sums of the durations: 0.2, then + 0.3 = 0.5, then + 0.1 = 0.6. The step from 0.6 to
    // 0.8 belongs to no parameter; it is a fixed width of 0.2 before the release. The last step
    // adds T4, 0.4, because the mode is 0.
    const float expected[] = {0.0f, 0.2f, 0.5f, 0.6f, 0.8f, 1.2f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(editor.GetAbscissa(i), expected[i], 1e-6f) << i;
    // A mode of 1 shows the release of position 9.
    Param(10).mValue = 1.0f;
    // Writing mValue on the fake does not go through the editor, so it has to be told. The
    // argument is -1 instead of a parameter position, and the release is still picked up.
    editor.UpdateViewFromModel(-1);
    EXPECT_NEAR(editor.GetAbscissa(5), 0.8f + 0.7f, 1e-6f);
    // Pixels: x = truncate((a + 0.05) / 4.29 * 428 + 0.5), y = truncate((1.03 - v) / 1.06 * 105 + 0.5).
    EXPECT_EQ(editor.ToPixel({0.0f, 1.0f}), juce::Point<int>(5, 3));
    EXPECT_EQ(editor.ToPixel({4.24f, 0.0f}), juce::Point<int>(428, 102));
    editor.LayoutChildren();
    EXPECT_EQ(editor.GetHandleSize(), 5);
}

TEST_F(EnvelopeEditorTest, DragsMoveDurationAndLevelOfTheGrabbedHandle)
{
    // One press and drag. mOffset is in pixels with y pointing down, so a negative y raises the
    // level. mWritten lists the expected parameter positions and values in the order they are
    // written.
    struct Case
    {
        const char* mWhat;
        juce::Point<float> mPress;
        juce::Point<float> mOffset;
        int mModifiers;
        SEnvelopeEditorAttributes mAttributes;
        std::vector<std::pair<size_t, float>> mWritten;
    };
    SEnvelopeEditorAttributes locked;
    // The locked P5 case still expects a write to position 8, but with the old level 0.2: locking
    // keeps the value and does not drop the write.
    locked.mEndLevelLocked = true;
    const Case cases[] = {
        // Right and up by 0.1: T2 0.3 -> 0.4, L2 0.6 -> 0.7.
        {"P2", At(0.5f, 0.6f), {10.0f, -10.0f}, MouseSynth::kLeft, {}, {{3, 0.4f}, {4, 0.7f}}},
        // Ctrl moves a fifth as fast.
        {"P2 fine", At(0.5f, 0.6f), {10.0f, -10.0f}, MouseSynth::kLeft | juce::ModifierKeys::ctrlModifier, {},
         {{3, 0.32f}, {4, 0.62f}}},
        // Durations and levels stop at 0 and 1.
        {"P1 clamped", At(0.2f, 0.9f), {-100.0f, -100.0f}, MouseSynth::kLeft, {}, {{1, 0.0f}, {2, 1.0f}}},
        // P0 has no duration: a horizontal move writes only its level.
        {"P0", At(0.0f, 0.1f), {50.0f, -5.0f}, MouseSynth::kLeft, {}, {{0, 0.15f}}},
        {"P5", At(1.2f, 0.2f), {10.0f, -10.0f}, MouseSynth::kLeft, {}, {{7, 0.5f}, {8, 0.3f}}},
        {"P5 locked", At(1.2f, 0.2f), {10.0f, -10.0f}, MouseSynth::kLeft, locked, {{7, 0.5f}, {8, 0.2f}}},
    };
    for (const Case& c : cases)
    {
        EnvelopeEditor& editor = Make(kValues, c.mAttributes);
        MouseSynth mouse(editor);
        mouse.Down(c.mPress, c.mModifiers);
        mouse.Drag(c.mPress + c.mOffset, c.mModifiers);
        std::vector<std::pair<size_t, float>> written;
        // The list reaches back to before the editor was built, so a value written by construction
        // or by the press alone would also show up here and break the count.
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
            {
                written.emplace_back(static_cast<size_t>(call.mParamId), call.mValue);
                EXPECT_FALSE(call.mFlag) << c.mWhat;
            }
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(written.size(), c.mWritten.size()) << c.mWhat;
        for (size_t i = 0; i < written.size(); ++i)
        {
            EXPECT_EQ(written[i].first, c.mWritten[i].first) << c.mWhat;
            // The tolerance covers small rounding in the pixel mapping, yet is a tenth of the
            // smallest expected change, 0.02 in the fine case.
            EXPECT_NEAR(written[i].second, c.mWritten[i].second, 2e-3f) << c.mWhat;
        }
        // The gesture spans exactly the handle's parameters, and ends with the release.
        for (const auto& [position, value] : c.mWritten)
            EXPECT_EQ(Param(position).mOpenGestures, 1) << c.mWhat << " " << position;
        mouse.Up(c.mPress + c.mOffset, c.mModifiers);
        for (const auto& [position, value] : c.mWritten)
            EXPECT_EQ(Param(position).mOpenGestures, 0) << c.mWhat << " " << position;
        EXPECT_EQ(editor.GetGrabbedHandle(), -1);
    }
}

TEST_F(EnvelopeEditorTest, DraggingAStageMovesTheLaterHandlesAlongWithIt)
{
    EnvelopeEditor& editor = Make();
    MouseSynth mouse(editor);
    mouse.Down(At(0.5f, 0.6f));
    mouse.Drag(At(0.5f, 0.6f) + juce::Point<float>(10.0f, 0.0f));
    // T2 grows from 0.3 to 0.4, so handle 3 moves from 0.6 to 0.7 and handle 5 from 1.2 to 1.3,
    // although their own durations are unchanged.
    EXPECT_NEAR(editor.GetAbscissa(3), 0.7f, 2e-3f);
    EXPECT_NEAR(editor.GetAbscissa(5), 1.3f, 2e-3f);
}

TEST_F(EnvelopeEditorTest, PressesFarFromEveryHandleOrWhileDisabledGrabNothing)
{
    EnvelopeEditor& editor = Make();
    MouseSynth mouse(editor);
    // Within 0.1 envelope units of P0 grabs, beyond it not.
    mouse.Down(At(0.09f, 0.1f));
    // Grabbed handles are numbered from 1, so P0 reports 1 and P2 reports 3, while -1 means none.
    // GetAbscissa counts from 0.
    EXPECT_EQ(editor.GetGrabbedHandle(), 1);
    mouse.Up(At(0.09f, 0.1f));
    // 0.22 is 0.12 above the level 0.1 of P0, just outside the grab distance.
    mouse.Down(At(0.0f, 0.22f));
    EXPECT_EQ(editor.GetGrabbedHandle(), -1);
    mouse.Drag(At(0.0f, 0.5f));
    mouse.Up(At(0.0f, 0.5f));
    editor.setEnabled(false);
    mouse.Down(At(0.5f, 0.6f));
    EXPECT_EQ(editor.GetGrabbedHandle(), -1);
    // The same press as before now grabs P2, which shows that the disabled state alone blocked it.
    editor.SetReactToMouseWhenDisabled(true);
    mouse.Down(At(0.5f, 0.6f));
    EXPECT_EQ(editor.GetGrabbedHandle(), 3);
    mouse.Up(At(0.5f, 0.6f));
    // Covers the drag without a grabbed handle and also the grabs released without a drag: a press
    // by itself must not write a value.
    for (const auto& call : mGenerator.mCalls)
        EXPECT_NE(call.mWhat, "value");
}

TEST_F(EnvelopeEditorTest, DrawnLineAndHandlesFollowTheValues)
{
    SEnvelopeEditorAttributes red;
    red.mLineColour = juce::Colour(0xffff0000);
    EnvelopeEditor& drawn = Make(kValues, red);
    drawn.LayoutChildren();
    juce::Image image(juce::Image::ARGB, 429, 106, true);
    {
        // The inner scope ends the Graphics before the pixels are read back from the image.
        juce::Graphics graphics(image);
        drawn.Draw(graphics);
    }
    // The handle P1 at (0.2, 0.9): its centre is filled, far above the line nothing is.
    const juce::Point<int> p1 = drawn.ToPixel({0.2f, 0.9f});
    EXPECT_GT(image.getPixelAt(p1.x, p1.y).getAlpha(), 100);
    EXPECT_GT(image.getPixelAt(p1.x, p1.y).getRed(), 200);
    EXPECT_EQ(image.getPixelAt(300, 2).getAlpha(), 0);
}

TEST(EnvelopeEditorBuildTest, ReadsItsAttributesAndRefusesAShortParameterList)
{
    // This test has no fixture, so it has to set up JUCE itself before any widget is built.
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    const auto params = [](int inCount)
    {
        std::string text;
        for (int i = 0; i < inCount; ++i)
            text += "<multiple_params param=\"P" + std::to_string(i) + "\" title=\"t" + std::to_string(i) + "\"/>";
        return text;
    };
    {
        DeclarativeUI::UIBuilderRig rig;
        for (int i = 0; i < 11; ++i)
            rig.mGenerator.mParams[i + 1] = {"P" + std::to_string(i), {}, 0, 0.5f};
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<envelopeeditor title=\"E\" x=\"0\" y=\"0\" w=\"100\" h=\"50\" mouse-precision=\"-2\" "
            "y5-locked=\"1\">" + params(11) + "</envelopeeditor>"))))
            << rig.mBuilder->GetLastError();
        EXPECT_NE(dynamic_cast<EnvelopeEditor*>(rig.Find("E")), nullptr);
    }
    DeclarativeUI::UIBuilderRig rig;
    for (int i = 0; i < 11; ++i)
        rig.mGenerator.mParams[i + 1] = {"P" + std::to_string(i), {}, 0, 0.5f};
    // All eleven parameters exist in the rig, but the XML names just P0 to P8. The refusal
    // therefore comes from the length of the list and not from an unknown name.
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<envelopeeditor title=\"E\" x=\"0\" y=\"0\" w=\"100\" h=\"50\">" + params(9) + "</envelopeeditor>"))));
    EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr("needs 11 parameters, got 9"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
