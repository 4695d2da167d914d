#include "jucetalvesklib/src/widgets/sliders/features/WithHighlightedRegion.h"

#include <cstring>

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Highlight = TestBar<WithHighlightedRegion>;

// Main 5, region 20 (8 bytes), edit 21.
const std::string kElement = "<s param='5'><multiple_params title='highlighted-region' param='20'/>"
                             "<multiple_params title='highlight-edit' param='21'/></s>";

std::vector<uint8_t> Bytes(float inMinimum, float inMaximum)
{
    std::vector<uint8_t> data(8);
    std::memcpy(data.data(), &inMinimum, 4);
    std::memcpy(data.data() + 4, &inMaximum, 4);
    return data;
}

std::pair<float, float> Floats(const std::vector<uint8_t>& inData)
{
    float values[2] = {0.0f, 0.0f};
    std::memcpy(values, inData.data(), std::min<size_t>(inData.size(), 8));
    return {values[0], values[1]};
}

class HighlightTest : public FeatureTest
{
protected:
    std::unique_ptr<Highlight> MakeHighlight(float inMain, std::pair<float, float> inRange,
                                             float inEdit = 1.0f, int32_t inDataSize = 8)
    {
        mGenerator.mSetup = [=](SliderParam& ioParam)
        {
            if (ioParam.mParamId == 5)
                ioParam.mValue = inMain;
            if (ioParam.mParamId == 20)
            {
                ioParam.mDataSize = inDataSize;
                ioParam.mData = Bytes(inRange.first, inRange.second);
                ioParam.mData.resize(static_cast<size_t>(inDataSize));
            }
            if (ioParam.mParamId == 21)
                ioParam.mValue = inEdit;
        };
        auto slider = Make<Highlight>(kElement);
        slider->UpdateViewFromModel(20);
        return slider;
    }
    SliderParam& Region()
    {
        // The newest slider's.
        for (auto it = mGenerator.mMade.rbegin(); it != mGenerator.mMade.rend(); ++it)
            if ((*it)->mParamId == 20)
                return *static_cast<SliderParam*>(*it);
        throw std::runtime_error("no region");
    }
};

TEST_F(HighlightTest, RegionParameterChecks)
{
    EXPECT_TRUE(StartsWith(CreationError<Highlight>("<s param='5'/>"),
                           "WithHighlightedRegion: Can't find highlighted-region parameter for "
                           "component fader1"));
    mGenerator.mSetup = [](SliderParam& ioParam)
    {
        if (ioParam.mParamId == 20)
        {
            ioParam.mDataSize = 4;
            ioParam.mData.assign(4, 0);
        }
    };
    EXPECT_TRUE(StartsWith(CreationError<Highlight>(kElement),
                           "WithHighlightedRegion: highlighted-region parameter must be a data of "
                           "size 8. (min value & max value)fader1"));
}

TEST_F(HighlightTest, EditsWriteTheTwoFloats)
{
    struct Case
    {
        float mMain;
        std::pair<float, float> mRange;
        int mMods;
        float mDragPixels;
        std::pair<float, float> mAfter;
    };
    // Dragging by 0.004 per pixel; upwards is positive.
    const Case cases[] = {
        {0.5f, {0.4f, 0.6f}, kLeft, 25.0f, {0.4f, 0.7f}},
        {0.5f, {0.4f, 0.6f}, kLeft | kShift, -25.0f, {0.3f, 0.6f}},
        // The maximum pushed below the minimum: the pair stays 0.05 apart, down to [0, 0.05].
        {0.5f, {0.4f, 0.6f}, kLeft, -50.0f, {0.35f, 0.4f}},
        {0.5f, {0.4f, 0.6f}, kLeft, -150.0f, {0.0f, 0.05f}},
        {0.5f, {0.4f, 0.6f}, kRight, 150.0f, {0.95f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        auto slider = MakeHighlight(c.mMain, c.mRange);
        const juce::Point<float> press(10.0f, 50.0f);
        slider->mouseDown(Event(*slider, press, press, c.mMods));
        const juce::Point<float> to(10.0f, 50.0f - c.mDragPixels);
        slider->mouseDrag(Event(*slider, to, press, c.mMods));
        const auto [minimum, maximum] = Floats(Region().mData);
        EXPECT_NEAR(minimum, c.mAfter.first, 1e-5f) << c.mDragPixels << " mods " << c.mMods;
        EXPECT_NEAR(maximum, c.mAfter.second, 1e-5f) << c.mDragPixels << " mods " << c.mMods;
        slider->mouseUp(Event(*slider, to, press, c.mMods));
        EXPECT_EQ(Region().mOpenGestures, 0);
    }
}

TEST_F(HighlightTest, DefaultRangesAndRemoval)
{
    auto slider = MakeHighlight(0.9f, {-1.0f, -1.0f});
    slider->AddDefaultHighlight();
    EXPECT_EQ(Floats(Region().mData), (std::pair<float, float>{0.9f, 1.0f}));

    auto clicked = MakeHighlight(0.9f, {0.1f, 0.2f});
    int32_t id = -1;
    const juce::Point<float> at(10.0f, 50.0f);
    EXPECT_TRUE(clicked->WithHighlightedRegion::HandleMouseEvent(kSliderMouseDoubleClick,
                                                                 Event(*clicked, at, at), id));
    EXPECT_EQ(Floats(Region().mData), (std::pair<float, float>{0.95f, 1.0f}));

    UI::SignalSlotEntry entry;
    ASSERT_TRUE(clicked->GetSignal("HasHighlight", entry));
    std::vector<int> emitted;
    boost::any_cast<UI::Signal<void(int)>*>(entry.mValue)->connect([&emitted](int inValue)
                                                                   { emitted.push_back(inValue); });
    clicked->UpdateViewFromModel(20);
    ASSERT_TRUE(clicked->GetSlot("RemoveHighlight", entry));
    boost::any_cast<const UI::SlotFunction<void()>&>(entry.mValue)();
    EXPECT_EQ(Floats(Region().mData), (std::pair<float, float>{-1.0f, -1.0f}));
    clicked->UpdateViewFromModel(20);
    // Shown since the slider was made: the removal alone is announced.
    EXPECT_EQ(emitted, (std::vector<int>{0}));

    // Not editing: the feature leaves the events to the slider.
    auto idle = MakeHighlight(0.5f, {0.4f, 0.6f}, 0.0f);
    id = -1;
    EXPECT_FALSE(idle->WithHighlightedRegion::HandleMouseEvent(kSliderMouseDown,
                                                               Event(*idle, at, at, kLeft), id));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
