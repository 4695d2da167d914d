/*
 * Checks the feedback parameter that a slider shows next to its main one. Samples come either from
 * the parameter's value or from its block of bytes, go into a history of limited length, and are
 * summed up as minimum, maximum, mean and positions. A further parameter, the assigned one, can
 * switch the feedback off and hide the slider. The tests change a fake parameter and then call
 * UpdateViewFromModel with its id, because the slider takes in the change on that call.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithFeedback.h"

#include <cstring>

#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Feedback = TestBar<WithFeedback>;
using FaderFeedback = TestBar<WithFader, WithFeedback>;

// Main 5, feedback 7, assigned 8.
std::string WithFeedbackElement(const std::string& inAttributes)
{
    return "<s param='5' " + inAttributes +
           "><multiple_params title='feedback' param='7'/>"
           "<multiple_params title='assigned' param='8'/></s>";
}

// Searches from the newest parameter back, so when several sliders were made in one test the id
// finds the latest slider's parameter. It returns null if no parameter has the id; the callers use
// the result without a check, so the id must be one of the element's.
SliderParam* Find(SliderGenerator& ioGenerator, int32_t inId)
{
    for (auto it = ioGenerator.mMade.rbegin(); it != ioGenerator.mMade.rend(); ++it)
        if ((*it)->mParamId == inId)
            return static_cast<SliderParam*>(*it);
    return nullptr;
}

TEST_F(FeatureTest, FeedbackConstructionErrors)
{
    mGenerator.mSetup = [](SliderParam& ioParam)
    {
        // Only the feedback parameter gets a data block, 8 bytes long, which the sizes and offsets
        // below are measured against.
        if (ioParam.mParamId == 7)
        {
            ioParam.mDataSize = 8;
            ioParam.mData.assign(8, 0);
        }
    };
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    // Six bytes do not divide into floats of 4 but are fine as single bytes. An offset of 4 plus 8
    // bytes makes 12 and overruns the block of 8, while 4 plus 4 fits exactly.
    const Case cases[] = {
        {"feedback-data-type='double'", "fader1: feedback-data-type unknown: double"},
        {"feedback-data-size='6'",
         "fader1: feedback-data-size must be a multiple of 4 for float data-type. Got 6 bytes."},
        {"feedback-data-type='byte' feedback-data-size='6'", ""},
        {"feedback-data-offset='4' feedback-data-size='8'",
         "fader1: bad data size. Param has size 8, feedback-data-offset is 4, feedback-data-size "
         "is 8(total: 12)."},
        {"feedback-data-offset='4' feedback-data-size='4'", ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreationError<Feedback>(WithFeedbackElement(c.mAttributes));
        if (c.mError.empty())
        {
            EXPECT_EQ(error, "") << c.mAttributes;
        }
        else
        {
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mAttributes;
        }
    }
    auto slider = Make<Feedback>(WithFeedbackElement("feedback-data-offset='4'"));
    EXPECT_EQ(slider->mHistorySize, 4u);
    // With no size given, the data runs from the offset to the end of the block: 8 - 4 = 4.
    EXPECT_EQ(slider->mDataSize, 4u);
}

TEST_F(FeatureTest, FeedbackStatisticsOfAHistory)
{
    struct Case
    {
        std::vector<float> mHistory;
        size_t mSize;
        size_t mWindow;
        bool mReverse;
        FeedbackRange mRange;
    };
    // Positions count from the newest end: three samples in a size of 4 fill slots 2 to 4, so the
    // first sits at 2/4 = 0.5 and the last at 1. Of equal extremes the later wins, so the second
    // 0.1 gives 3/4 = 0.75. Reverse turns each value into 1 minus itself after the extremes are
    // picked, so the minimum comes out as 0.8. The window limits the mean to the newest samples; 0
    // or more than there are means all of them.
    const Case cases[] = {
        {{0.2f, 0.8f, 0.8f}, 4, 0, false, {0.2f, 0.8f, 0.6f, 0.5f, 1.0f}},
        {{0.2f, 0.8f, 0.8f}, 4, 0, true, {0.8f, 0.2f, 0.4f, 0.5f, 1.0f}},
        {{0.2f, 0.8f, 0.8f}, 4, 2, false, {0.2f, 0.8f, 0.8f, 0.5f, 1.0f}},
        {{0.2f, 0.8f, 0.8f}, 4, 5, false, {0.2f, 0.8f, 0.6f, 0.5f, 1.0f}},
        {{0.5f, 0.1f, 0.1f, 0.9f}, 4, 0, false, {0.1f, 0.9f, 0.4f, 0.75f, 1.0f}},
        {{}, 4, 0, false, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const FeedbackRange r = WithFeedback::ComputeRange(c.mHistory, c.mSize, c.mWindow, c.mReverse);
        EXPECT_NEAR(r.mMinimum, c.mRange.mMinimum, 1e-6f) << c.mHistory.size() << c.mReverse;
        EXPECT_NEAR(r.mMaximum, c.mRange.mMaximum, 1e-6f) << c.mHistory.size() << c.mReverse;
        EXPECT_NEAR(r.mMean, c.mRange.mMean, 1e-6f) << c.mWindow << c.mReverse;
        EXPECT_NEAR(r.mMinimumPosition, c.mRange.mMinimumPosition, 1e-6f) << c.mHistory.size();
        EXPECT_NEAR(r.mMaximumPosition, c.mRange.mMaximumPosition, 1e-6f) << c.mHistory.size();
    }
}

TEST_F(FeatureTest, FeedbackHistoryFollowsTheParameter)
{
    auto slider = Make<Feedback>(WithFeedbackElement("feedback-history-size='3'"));
    SliderParam& feedback = *Find(mGenerator, 7);
    for (const float v : {0.1f, 0.2f, 0.8f, 0.8f})
    {
        feedback.mValue = v;
        slider->UpdateViewFromModel(7);
    }
    // The history holds three samples, so the fourth update pushes out 0.1, the oldest.
    EXPECT_EQ(slider->GetHistory(), (std::vector<float>{0.2f, 0.8f, 0.8f}));
    EXPECT_NEAR(slider->GetRange().mMean, 0.6f, 1e-6f);

    // Switched off, the history and statistics start again.
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider->GetSlot("ShowHideFeedback", entry));
    boost::any_cast<const UI::SlotFunction<void(int)>&>(entry.mValue)(0);
    EXPECT_FALSE(slider->IsFeedbackActive());
    EXPECT_TRUE(slider->GetHistory().empty());
    // A mean of -1 marks that there are no statistics, unlike the 0 that ComputeRange gives for an
    // empty history.
    EXPECT_FLOAT_EQ(slider->GetRange().mMean, -1.0f);
    // An update that arrives while the feedback is off must not be recorded.
    slider->UpdateViewFromModel(7);
    EXPECT_TRUE(slider->GetHistory().empty());
}

TEST_F(FeatureTest, FeedbackDataWindowKeepsTheNewestSamples)
{
    mGenerator.mSetup = [](SliderParam& ioParam)
    {
        if (ioParam.mParamId == 7)
        {
            ioParam.mDataSize = 3;
            ioParam.mData = {0, 51, 255};
        }
    };
    auto slider = Make<Feedback>(WithFeedbackElement("feedback-data-type='byte' feedback-history-size='4'"));
    slider->UpdateViewFromModel(7);
    slider->UpdateViewFromModel(7);
    // Each byte is divided by 255, so one update adds 0, 0.2 and 1. Two updates make six samples,
    // and the newest four remain.
    EXPECT_EQ(slider->GetHistory(), (std::vector<float>{1.0f, 0.0f, 0.2f, 1.0f}));
}

TEST_F(FeatureTest, FeedbackFollowsTheAssignedParameter)
{
    struct Case
    {
        float mAssigned;
        bool mActive;
        bool mVisible;
    };
    // The parameter counts as assigned only above 0.5; exactly 0.5 is still off.
    const Case cases[] = {{1.0f, true, true}, {0.51f, true, true}, {0.5f, false, false},
                          {0.0f, false, false}};
    for (const Case& c : cases)
    {
        auto slider = Make<Feedback>(WithFeedbackElement("hide-slider-if-not-assigned='1' "
                                             "feedback-hide-main-param='1'"));
        // A JUCE component starts out invisible, so it is shown first; otherwise a hidden slider
        // would prove nothing.
        slider->setVisible(true);
        Find(mGenerator, 8)->mValue = c.mAssigned;
        slider->UpdateViewFromModel(8);
        EXPECT_EQ(slider->IsFeedbackActive(), c.mActive) << c.mAssigned;
        EXPECT_EQ(slider->isVisible(), c.mVisible) << c.mAssigned;
        if (!c.mActive)
        {
            EXPECT_EQ(slider->GetViewDisplayState(), kViewDisplayNormal);
            // Assigning again must undo both effects: the slider returns, and the main parameter
            // gives way to the secondary view.
            Find(mGenerator, 8)->mValue = 1.0f;
            slider->UpdateViewFromModel(8);
            EXPECT_TRUE(slider->isVisible());
            EXPECT_EQ(slider->GetViewDisplayState(), kViewDisplaySecondary);
        }
    }
}

TEST_F(FeatureTest, FeedbackColourSlotKeepsTheStateOnBadText)
{
    auto slider = Make<FaderFeedback>(WithFeedbackElement("fader-size='10'"));
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider->GetSlot("SetFeedbackColor", entry));
    const auto& set = boost::any_cast<const UI::SlotFunction<void(const std::string&)>&>(entry.mValue);
    set("ff0000ff");
    // Both features have a member mColour, so the name must be qualified to say which one is
    // meant.
    EXPECT_EQ(slider->WithFeedback::mColour.getARGB(), 0xff0000ffu);
    EXPECT_NO_THROW(set("blue"));
    EXPECT_EQ(slider->WithFeedback::mColour.getARGB(), 0xff0000ffu);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
