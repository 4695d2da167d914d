// The voice modulator on a hand-stepped clock: single mode picks the voice from the value,
// multi mode lights a voice at exactly 1.0 and keeps it lit while activity repeats, and the
// guards (no voices, ids below the base, hidden).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "jucetalvesklib/src/widgets/patching/VoiceModulator.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const juce::Colour kIdle(0xFF202020u);
const juce::Colour kActive(0xFFFFC000u);

class VoiceModulatorTest : public ::testing::Test
{
protected:
    VoiceModulator& Make(std::vector<int32_t> inIds, bool inMulti, int inChildren = 8)
    {
        mModulator = std::make_unique<VoiceModulator>("Voices", &mGenerator, inIds, inMulti, kActive, mClock);
        mModulator->setBounds(0, 0, 160, 20);
        for (int i = 0; i < inChildren; ++i)
        {
            auto* child = new DeclarativeUI::SmartComponent("Voice " + std::to_string(i));
            child->GetForeground().SetColour(kIdle);
            mModulator->addAndMakeVisible(child);
            mModulator->AddChild(child);
        }
        mModulator->UpdateAfterChildrenLoading();
        mModulator->addToDesktop(0);
        mModulator->setVisible(true);
        return *mModulator;
    }
    void Change(int32_t inId, float inValue)
    {
        for (auto* made : mGenerator.mMade)
            if (made->mParamId == inId)
                made->mValue = inValue;
        mModulator->UpdateViewFromModel(inId);
    }
    std::vector<int> Lit() const
    {
        std::vector<int> lit;
        for (int i = 0; i < 8; ++i)
            if (mModulator->IsLit(i))
                lit.push_back(i);
        return lit;
    }
    juce::Colour ColourOf(int inChild) const
    {
        return mModulator->GetChildAt(static_cast<size_t>(inChild))->GetForeground().GetColour();
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    ::Talvesk::Test::ManualClock mClock;
    std::unique_ptr<VoiceModulator> mModulator;
};

TEST_F(VoiceModulatorTest, OneParameterPicksTheVoiceFromItsValue)
{
    Make({5}, false);
    struct Case
    {
        float mValue;
        int mVoice;
    };
    // (8 - 1) x value, halves away from zero.
    const Case cases[] = {{1.0f, 7}, {0.5f, 4}, {0.0f, 0}, {0.2f, 1}, {0.3f, 2}};
    for (const Case& c : cases)
    {
        Change(5, c.mValue);
        EXPECT_EQ(Lit(), (std::vector<int>{c.mVoice})) << c.mValue;
        EXPECT_EQ(ColourOf(c.mVoice), kActive);
    }
    // Each newer light turned the older off, with its colour back.
    EXPECT_EQ(ColourOf(7), kIdle);
    mClock.Step(299.0);
    EXPECT_EQ(Lit(), (std::vector<int>{2}));
    mClock.Step(1.0);
    EXPECT_EQ(Lit(), std::vector<int>());
    EXPECT_EQ(ColourOf(2), kIdle);
}

TEST_F(VoiceModulatorTest, OneParameterPerVoiceLightsAtFullActivity)
{
    Make({10, 11, 12, 13, 14, 15, 16, 17}, true);
    Change(13, 0.99f);
    EXPECT_EQ(Lit(), std::vector<int>());
    Change(13, 1.0f);
    Change(15, 1.0f);
    EXPECT_EQ(Lit(), (std::vector<int>{3, 5}));
    // Activity of the last lit voice keeps the light on.
    mClock.Step(200.0);
    Change(15, 0.5f);
    mClock.Step(200.0);
    EXPECT_EQ(Lit(), (std::vector<int>{3, 5}));
    // Another lit voice going quiet goes dark at once.
    Change(13, 0.2f);
    EXPECT_EQ(Lit(), (std::vector<int>{5}));
    mClock.Step(100.0);
    EXPECT_EQ(Lit(), std::vector<int>());
}

TEST_F(VoiceModulatorTest, NoVoicesHiddenOrForeignIdsLightNothing)
{
    Make({5}, false, 0);
    Change(5, 1.0f);
    EXPECT_FALSE(mModulator->IsTimerRunning());

    // A bound id below the first (the base) belongs to no voice.
    Make({10, 11, 3}, true);
    Change(3, 1.0f);
    EXPECT_EQ(Lit(), std::vector<int>());
    mModulator->setVisible(false);
    Change(11, 1.0f);
    EXPECT_EQ(Lit(), std::vector<int>());
    mModulator->setVisible(true);
    Change(11, 1.0f);
    EXPECT_EQ(Lit(), (std::vector<int>{1}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
