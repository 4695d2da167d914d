/*
 * Checks a slider whose three parameters are kept tied together as result = base + offset. A
 * change of the offset recomputes the result, while a change of the base or the result recomputes
 * the offset. The tests write values straight into the parameters and then call
 * UpdateViewFromModel with the id that changed, since that call triggers the recomputation.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithParamSum.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Sum = TestBar<WithParamSum>;

// Result 1 (the first parameter), base 2, offset 3.
std::string WithParamSumElement(const std::string& inAttributes)
{
    return "<s param='1' " + inAttributes +
           "><multiple_params title='sum-base' param='2'/>"
           "<multiple_params title='sum-offset' param='3'/></s>";
}

// Returns the last entry with this id, and throws if there is none, so a wrong id ends the test
// instead of yielding a null pointer.
SliderParam& Param(SliderGenerator& ioGenerator, int32_t inId)
{
    for (auto it = ioGenerator.mMade.rbegin(); it != ioGenerator.mMade.rend(); ++it)
        if ((*it)->mParamId == inId)
            return *static_cast<SliderParam*>(*it);
    throw std::runtime_error("no parameter");
}

TEST_F(FeatureTest, SumConstructionErrors)
{
    struct Case
    {
        std::string mElement;
        std::string mError;
    };
    // Both titles are needed, and one message covers either omission. An empty expected error
    // means that construction must succeed.
    const Case cases[] = {
        {"<s param='1'><multiple_params title='sum-base' param='2'/></s>",
         "(fader1) WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\""},
        {"<s param='1'><multiple_params title='sum-offset' param='3'/></s>",
         "(fader1) WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\""},
        {WithParamSumElement("sum-offset-type='upward'"), "(fader1) WithParamSum invalid offset type upward"},
        {WithParamSumElement("sum-offset-type=''"), ""},
        {WithParamSumElement("sum-offset-type='negative'"), ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreationError<Sum>(c.mElement);
        if (c.mError.empty())
        {
            EXPECT_EQ(error, "") << c.mElement;
        }
        else
        {
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mElement;
        }
    }
}

TEST_F(FeatureTest, SumKeepsResultEqualToBasePlusOffset)
{
    struct Case
    {
        std::string mType;
        float mBase;
        float mOffset;
        float mResult;
        // Then the base moves to mNewBase: the offset follows.
        float mNewBase;
        float mNewOffset;
    };
    // The default offset is bipolar: 0.3 + (2 * 0.75 - 1) = 0.8. Moving the base to 0.5 keeps the
    // 0.8, so the offset becomes (0.8 - 0.5 + 1) / 2 = 0.65. A positive offset is added as it is,
    // 0.3 + 0.2 = 0.5, and a negative one is subtracted, 0.5 - 0.2 = 0.3.
    const Case cases[] = {
        {"", 0.3f, 0.75f, 0.8f, 0.5f, 0.65f},
        {"sum-offset-type='bipolar'", 0.5f, 0.5f, 0.5f, 0.2f, 0.65f},
        {"sum-offset-type='positive'", 0.3f, 0.2f, 0.5f, 0.1f, 0.4f},
        {"sum-offset-type='negative'", 0.5f, 0.2f, 0.3f, 0.4f, 0.1f},
        // Clamped above 1; the offset is left as it was.
        {"", 0.8f, 0.9f, 1.0f, 0.8f, 0.9f},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Sum>(WithParamSumElement(c.mType));
        Param(mGenerator, 2).mValue = c.mBase;
        Param(mGenerator, 3).mValue = c.mOffset;
        slider->UpdateViewFromModel(3);
        EXPECT_NEAR(Param(mGenerator, 1).mValue, c.mResult, 1e-5f) << c.mType << " " << c.mBase;
        Param(mGenerator, 2).mValue = c.mNewBase;
        // The clamped case keeps its base. An update there would derive a new offset from the
        // clamped result instead of leaving 0.9.
        if (c.mNewBase != c.mBase)
            slider->UpdateViewFromModel(2);
        EXPECT_NEAR(Param(mGenerator, 3).mValue, c.mNewOffset, 1e-5f) << c.mType << " " << c.mBase;
    }
}

TEST_F(FeatureTest, SumFollowsAResultChange)
{
    auto slider = Make<Sum>(WithParamSumElement(""));
    Param(mGenerator, 2).mValue = 0.2f;
    Param(mGenerator, 1).mValue = 0.6f;
    slider->UpdateViewFromModel(1);
    // The bipolar offset that leads from 0.2 to 0.6 is (0.6 - 0.2 + 1) / 2 = 0.7.
    EXPECT_NEAR(Param(mGenerator, 3).mValue, 0.7f, 1e-5f);
    // Another parameter's change touches nothing.
    Param(mGenerator, 3).mValue = 0.1f;
    // The offset now disagrees with the result on purpose. An update for an id outside the three
    // must not bring them back into line.
    slider->UpdateViewFromModel(9);
    EXPECT_NEAR(Param(mGenerator, 1).mValue, 0.6f, 1e-5f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
