/*
 * Exercises a slider bar that carries a highlighted minimum-to-maximum range besides its main
 * value. Prepare installs a hook that fills in the fake parameters, and Make then builds the
 * slider from an XML string, so values have to be prepared before the slider is made. The tests
 * send mouse events or change parameters by hand, then read the outcome from the region
 * parameter's bytes, its gesture log, the emitted signal or the painted pixels. The range travels
 * as two floats in one data parameter, and a pair of -1 stands for no highlight.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithHighlightedRegion.h"

#include <array>
#include <cstring>
#include <map>

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Highlight = TestBar<WithHighlightedRegion>;
using Range = WithHighlightedRegion::Range;

// These ids tie the markup to the fake parameters: the same number appears in the element string,
// in the value maps given to Prepare and in ById. They have to stay distinct, since the lookups go
// by id alone.
constexpr int32_t kMain = 5;
constexpr int32_t kRegion = 7;
constexpr int32_t kOn = 8;
constexpr int32_t kEdit = 9;
constexpr int32_t kHover = 10;

// Packs the range with the minimum in the first four bytes and the maximum in the next four, in
// the machine's own byte order. Tests compare whole vectors with the result, so that equality is
// bit for bit, without tolerance.
std::vector<uint8_t> Bytes(Range inRange)
{
    const std::array<float, 2> values{inRange.mMin, inRange.mMax};
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), values.data(), 8);
    return bytes;
}

// Reverse of Bytes. The vector needs at least eight bytes, because the copied length is fixed and
// the vector's size is not looked at; bytes past the eighth are ignored.
Range FromBytes(const std::vector<uint8_t>& inBytes)
{
    std::array<float, 2> values{};
    std::memcpy(values.data(), inBytes.data(), 8);
    return {values[0], values[1]};
}

// The element with the region parameter and the flag parameters named in inFlags.
std::string WithHighlightedRegionElement(const std::vector<int32_t>& inFlags, const std::string& inAttributes = "")
{
    std::string element = "<s param='5' " + inAttributes +
                          "><multiple_params title='highlighted-region' param='7'/>";
    const std::map<int32_t, std::string> titles = {
        {kOn, "highlight-on"}, {kEdit, "highlight-edit"}, {kHover, "highlight-hover"}};
    // at() throws for an id without a title, so only the three flag ids can be passed. An empty
    // list gives a slider with a region and no flags.
    for (const int32_t id : inFlags)
        element += "<multiple_params title='" + titles.at(id) + "' param='" +
                   std::to_string(id) + "'/>";
    return element + "</s>";
}

class HighlightTest : public FeatureTest
{
protected:
    // Values of the parameters by id; the region holds its range as 8 bytes.
    void Prepare(Range inRange, std::map<int32_t, float> inValues = {}, int32_t inDataSize = 8)
    {
        // Captures by value, because the hook runs after the arguments of Prepare are gone. Ids
        // missing from inValues keep the value the rig gave them.
        mGenerator.mSetup = [inRange, inValues, inDataSize](SliderParam& ioParam)
        {
            if (ioParam.mParamId == kRegion)
            {
                ioParam.mDataSize = inDataSize;
                ioParam.mData = Bytes(inRange);
                // Keeps the length of the data in step with the announced size: 4 cuts the maximum
                // off, 16 adds eight zero bytes, 0 leaves nothing and 8 changes nothing.
                ioParam.mData.resize(static_cast<size_t>(inDataSize));
            }
            if (const auto found = inValues.find(ioParam.mParamId); found != inValues.end())
                ioParam.mValue = found->second;
        };
    }
    // Searches from the newest parameter back, because the generator keeps those of sliders made
    // in earlier loop passes and the ids repeat. An unknown id throws, which ends the test with a
    // message instead of a null access.
    SliderParam& ById(int32_t inId)
    {
        for (auto it = mGenerator.mMade.rbegin(); it != mGenerator.mMade.rend(); ++it)
            if ((*it)->mParamId == inId)
                return static_cast<SliderParam&>(**it);
        throw std::runtime_error("no parameter " + std::to_string(inId));
    }
    // Both flags are set to 1, above the 0.5 limit, so the region is shown and takes the mouse.
    std::unique_ptr<Highlight> MakeEditable(Range inRange, float inMain = 0.5f)
    {
        Prepare(inRange, {{kMain, inMain}, {kOn, 1.0f}, {kEdit, 1.0f}});
        auto slider = Make<Highlight>(WithHighlightedRegionElement({kOn, kEdit}));
        slider->SetPointerWarp(mWarp);
        return slider;
    }
    // A fixture member, so it outlives the sliders that tests hold as local variables.
    RecordingWarp mWarp;
};

TEST_F(HighlightTest, RegionParameterMustBeEightBytesOfData)
{
    struct Case
    {
        std::string mElement;
        int32_t mDataSize;
        std::string mError;
    };
    const std::string sizeError = "WithHighlightedRegion: highlighted-region parameter must be a "
                                  "data of size 8. (min value & max value)fader1";
    // The first element has no region parameter at all, so the lookup error appears although the
    // size given is 8. Sizes on both sides of 8 show that the check wants the exact size, not a
    // minimum or a maximum.
    const Case cases[] = {
        {"<s param='5'/>", 8,
         "WithHighlightedRegion: Can't find highlighted-region parameter for component fader1"},
        {WithHighlightedRegionElement({}), 0, sizeError},
        {WithHighlightedRegionElement({}), 4, sizeError},
        {WithHighlightedRegionElement({}), 16, sizeError},
        {WithHighlightedRegionElement({}), 8, ""},
    };
    for (const Case& c : cases)
    {
        Prepare({0.2f, 0.4f}, {}, c.mDataSize);
        const std::string error = CreationError<Highlight>(c.mElement);
        // An empty prefix would match any error, so success needs a comparison of its own.
        if (c.mError.empty())
            EXPECT_EQ(error, "");
        else
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mDataSize;
    }
}

// A flag counts as set strictly above 0.5: 0.51 is on and 0.5 is off. Without a highlight-on
// parameter the region shows by default, and hover can show it while highlight-on is off. Editing
// needs a shown region as well, so kEdit at 1 with kOn at 0 gives false for both.
TEST_F(HighlightTest, FlagParametersShowAndEnableTheRegion)
{
    struct Case
    {
        std::map<int32_t, float> mFlags;
        std::string mAttributes;
        bool mOn;
        bool mEditing;
    };
    const Case cases[] = {
        {{}, "", true, false},
        {{{kOn, 0.51f}}, "", true, false},
        {{{kOn, 0.5f}}, "", false, false},
        {{{kOn, 0.5f}, {kHover, 0.51f}}, "", true, false},
        {{{kOn, 0.5f}, {kHover, 0.5f}}, "", false, false},
        {{{kOn, 1.0f}, {kEdit, 0.51f}}, "", true, true},
        {{{kOn, 1.0f}, {kEdit, 0.5f}}, "", true, false},
        {{{kOn, 0.0f}, {kEdit, 1.0f}}, "", false, false},
        {{{kEdit, 1.0f}}, "", true, true},
        // Positions: a reversed slider mirrors its flags too.
        {{{kOn, 0.2f}, {kEdit, 0.2f}}, "reverse='1'", true, true},
        {{{kOn, 0.8f}}, "reverse='1'", false, false},
    };
    for (const Case& c : cases)
    {
        Prepare({0.2f, 0.4f}, c.mFlags);
        std::vector<int32_t> flags;
        for (const auto& [id, value] : c.mFlags)
            flags.push_back(id);
        auto slider = Make<Highlight>(WithHighlightedRegionElement(flags, c.mAttributes));
        EXPECT_EQ(slider->IsHighlightOn(), c.mOn) << flags.size() << c.mAttributes;
        EXPECT_EQ(slider->IsEditing(), c.mEditing) << flags.size() << c.mAttributes;
        // Only an editable region takes the press.
        const juce::MouseEvent press = Event(*slider, {10.0f, 50.0f}, {10.0f, 50.0f}, kLeft);
        int32_t id = kMain;
        // The qualified name asks the feature's own handler, so the answer is not mixed with that
        // of the bar around it.
        EXPECT_EQ(slider->WithHighlightedRegion::HandleMouseEvent(kSliderMouseDown, press, id),
                  c.mEditing);
        if (c.mEditing)
            slider->mouseUp(press);
    }
}

TEST_F(HighlightTest, DraggingAnEndKeepsTheEndsApart)
{
    struct Case
    {
        Range mStart;
        int mMods;
        float mPixelsUp;
        Range mExpected;
    };
    const Case cases[] = {
        {{0.3f, 0.6f}, kLeft, 25.0f, {0.3f, 0.7f}},
        {{0.3f, 0.6f}, kLeft, -70.0f, {0.27f, 0.32f}},
        {{0.1f, 0.3f}, kLeft, -70.0f, {0.0f, 0.05f}},
        {{0.1f, 0.3f}, kLeft, -200.0f, {0.0f, 0.05f}},
        {{0.3f, 0.6f}, kLeft | kShift, 25.0f, {0.4f, 0.6f}},
        {{0.3f, 0.6f}, kLeft | kShift, 75.0f, {0.6f, 0.65f}},
        {{0.3f, 0.8f}, kRight, 150.0f, {0.9f, 0.95f}},
        {{0.3f, 0.8f}, kRight, 165.0f, {0.95f, 1.0f}},
        {{0.3f, 0.8f}, kLeft | kShift, 300.0f, {0.95f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        auto slider = MakeEditable(c.mStart);
        SliderParam& region = ById(kRegion);
        SliderParam& main = ById(kMain);
        const juce::Point<float> at(10.0f, 50.0f);
        // Screen y grows downwards, so moving up subtracts. 300 pixels up ends at y -250, outside
        // the bar, and the drag still counts.
        const juce::Point<float> to(10.0f, 50.0f - c.mPixelsUp);
        slider->mouseDown(Event(*slider, at, at, c.mMods));
        EXPECT_EQ(region.mOpenGestures, 1);
        slider->mouseDrag(Event(*slider, to, at, c.mMods));
        slider->mouseUp(Event(*slider, to, at, c.mMods));
        const Range written = FromBytes(region.mData);
        EXPECT_NEAR(written.mMin, c.mExpected.mMin, 1e-4f) << c.mPixelsUp << " mods " << c.mMods;
        EXPECT_NEAR(written.mMax, c.mExpected.mMax, 1e-4f) << c.mPixelsUp << " mods " << c.mMods;
        // Ends the test here when nothing was logged, because back() on an empty container is
        // undefined.
        ASSERT_FALSE(region.mLog.empty());
        EXPECT_EQ(region.mLog.back(), "end");
        EXPECT_EQ(region.mOpenGestures, 0);
        EXPECT_TRUE(main.mLog.empty()) << "the main parameter moved";
        EXPECT_FLOAT_EQ(main.mValue, 0.5f);
    }
}

// A new modifier selects the other end, so measuring starts afresh at that event. The step to y 10
// only sets the reference and moves nothing; the next 25 pixels, to y -15, raise the minimum by
// 0.1 to 0.4. Counted from the press, the 65 pixels would have made 0.26.
TEST_F(HighlightTest, ChangingTheModifierMidDragRestartsTheReference)
{
    auto slider = MakeEditable({0.3f, 0.6f});
    SliderParam& region = ById(kRegion);
    const juce::Point<float> at(10.0f, 50.0f);
    slider->mouseDown(Event(*slider, at, at, kLeft));
    slider->mouseDrag(Event(*slider, {10.0f, 25.0f}, at, kLeft));
    Range r = FromBytes(region.mData);
    EXPECT_NEAR(r.mMax, 0.7f, 1e-4f);
    // Shift now edits the minimum from where the pointer is.
    slider->mouseDrag(Event(*slider, {10.0f, 10.0f}, at, kLeft | kShift));
    r = FromBytes(region.mData);
    EXPECT_NEAR(r.mMin, 0.3f, 1e-4f);
    EXPECT_NEAR(r.mMax, 0.7f, 1e-4f);
    slider->mouseDrag(Event(*slider, {10.0f, -15.0f}, at, kLeft | kShift));
    r = FromBytes(region.mData);
    EXPECT_NEAR(r.mMin, 0.4f, 1e-4f);
    EXPECT_NEAR(r.mMax, 0.7f, 1e-4f);
    slider->mouseUp(Event(*slider, {10.0f, -15.0f}, at, kLeft | kShift));
    EXPECT_EQ(region.mOpenGestures, 0);
}

// Both ways aim at a range 0.25 wide that starts at the main position, and differ when it does not
// fit below 1. At 0.8 a double click gives the narrowest range at the top, 0.95 to 1, while the
// default highlight keeps its start and is cut to 0.8 to 1. At 0.97 the cut range would be
// narrower than 0.05, so its start falls back to 0.95.
TEST_F(HighlightTest, DoubleClickAndDefaultHighlightPlaceARangeAtThePosition)
{
    struct Case
    {
        float mPosition;
        Range mDoubleClick;
        Range mDefault;
    };
    const Case cases[] = {
        {0.5f, {0.5f, 0.75f}, {0.5f, 0.75f}},
        {0.74f, {0.74f, 0.99f}, {0.74f, 0.99f}},
        {0.8f, {0.95f, 1.0f}, {0.8f, 1.0f}},
        {0.9f, {0.95f, 1.0f}, {0.9f, 1.0f}},
        {0.97f, {0.95f, 1.0f}, {0.95f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        auto slider = MakeEditable({0.1f, 0.2f}, c.mPosition);
        const juce::Point<float> at(10.0f, 50.0f);
        slider->mouseDoubleClick(Event(*slider, at, at, kLeft, {}, 2));
        Range r = FromBytes(ById(kRegion).mData);
        EXPECT_NEAR(r.mMin, c.mDoubleClick.mMin, 1e-5f) << c.mPosition;
        EXPECT_NEAR(r.mMax, c.mDoubleClick.mMax, 1e-5f) << c.mPosition;
        // The double click belongs to the region: the main parameter is not reset.
        EXPECT_FLOAT_EQ(ById(kMain).mValue, c.mPosition);

        // A default highlight only where there is none.
        slider->AddDefaultHighlight();
        EXPECT_EQ(ById(kRegion).mData, Bytes(r)) << c.mPosition;
        slider->RemoveHighlight();
        // -1 lies outside the 0 to 1 scale, so the removed state can't be mistaken for a real
        // range.
        EXPECT_EQ(ById(kRegion).mData, Bytes({-1.0f, -1.0f}));
        slider->AddDefaultHighlight();
        r = FromBytes(ById(kRegion).mData);
        EXPECT_NEAR(r.mMin, c.mDefault.mMin, 1e-5f) << c.mPosition;
        EXPECT_NEAR(r.mMax, c.mDefault.mMax, 1e-5f) << c.mPosition;
        EXPECT_EQ(slider->GetHighlightParamId(), kRegion);
    }
}

// The signal carries 1 while a range exists and hover is above 0, otherwise 0, and is sent when
// that answer changes. Its limit is lower than the 0.5 that decides about showing the region: a
// hover of 0.1 is enough. kOn stays 0 throughout, so the signal does not wait for that flag.
TEST_F(HighlightTest, HasHighlightFollowsHoverAndRemoval)
{
    Prepare({0.2f, 0.4f}, {{kOn, 0.0f}, {kHover, 0.0f}});
    auto slider = Make<Highlight>(WithHighlightedRegionElement({kOn, kHover}));
    std::vector<int> emitted;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider->GetSignal("HasHighlight", entry));
    // any_cast throws when the stored type differs, so the signature is tested too. A signal is
    // held as a pointer, the slot further down as a function object.
    boost::any_cast<UI::Signal<void(int)>*>(entry.mValue)->connect([&emitted](int inOn)
                                                                    { emitted.push_back(inOn); });
    SliderParam& hover = ById(kHover);
    SliderParam& region = ById(kRegion);

    // Any hover above 0 announces the range; an unrelated parameter changes nothing.
    hover.mValue = 0.1f;
    slider->UpdateViewFromModel(kMain);
    EXPECT_TRUE(emitted.empty());
    slider->UpdateViewFromModel(kHover);
    EXPECT_EQ(emitted, std::vector<int>({1}));
    // The same hover again: the answer is still 1, so nothing is emitted.
    slider->UpdateViewFromModel(kHover);
    EXPECT_EQ(emitted, std::vector<int>({1}));

    ASSERT_TRUE(slider->GetSlot("RemoveHighlight", entry));
    boost::any_cast<UI::SlotFunction<void()>>(entry.mValue)();
    EXPECT_EQ(region.mData, Bytes({-1.0f, -1.0f}));
    ASSERT_FALSE(region.mLog.empty());
    EXPECT_EQ(region.mLog.back(), "data notify");
    slider->UpdateViewFromModel(kRegion);
    EXPECT_EQ(emitted, std::vector<int>({1, 0}));

    // A range written elsewhere is read back into the cache.
    region.mData = Bytes({0.6f, 0.7f});
    slider->UpdateViewFromModel(kRegion);
    EXPECT_EQ(slider->GetCachedRange(), (Range{0.6f, 0.7f}));
    EXPECT_EQ(emitted, std::vector<int>({1, 0, 1}));
    hover.mValue = 0.0f;
    slider->UpdateViewFromModel(kHover);
    EXPECT_EQ(emitted, std::vector<int>({1, 0, 1, 0}));
}

// One strongly red pixel anywhere counts as painted, since the highlight colour is set to red. The
// cases that expect none also show that nothing else in the picture exceeds 200 in the red
// channel.
TEST_F(HighlightTest, DrawsOnlyAShownRange)
{
    struct Case
    {
        Range mRange;
        std::map<int32_t, float> mFlags;
        bool mPainted;
        // The region parameter announced a change since the slider was made; a saved range
        // shows as the editor opens, before any change.
        bool mNotified = true;
    };
    const Case cases[] = {
        {{0.2f, 0.6f}, {}, true},
        {{-1.0f, -1.0f}, {}, false},
        {{0.2f, 0.6f}, {{kOn, 0.0f}}, false},
        {{0.2f, 0.6f}, {{kOn, 1.0f}}, true},
        {{0.2f, 0.6f}, {}, true, false},
    };
    for (const Case& c : cases)
    {
        Prepare(c.mRange, c.mFlags);
        std::vector<int32_t> flags;
        for (const auto& [id, value] : c.mFlags)
            flags.push_back(id);
        auto slider = Make<Highlight>(WithHighlightedRegionElement(flags, "highlight-color='ffff0000'"));
        if (c.mNotified)
            slider->UpdateViewFromModel(kRegion);
        slider->SetViewDisplayState(kViewDisplayHidden);
        const juce::Image image = Paint(*slider);
        bool anyRed = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                anyRed = anyRed || image.getPixelAt(x, y).getRed() > 200;
        EXPECT_EQ(anyRed, c.mPainted) << c.mRange.mMin << " flags " << flags.size();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
