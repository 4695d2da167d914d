/*
 * Builds a ParamForcer from a small XML element and lets a fake controller play the host around
 * it. Outside changes go in through SetParamValue, the forcer answers through the same controller,
 * and the tests compare the recorded writes in order, with the change source telling the two sides
 * apart. Parsing errors are caught while the forcer is being created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/src/CommaDecimalLocale.h"
#include "wrapperlib/src/VST3/ParamForcer.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::ExpectError;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

// The default element names the first two; the third is the control that must stay untouched by
// the forcer.
constexpr uint32_t kFirst = 0x80000010u;
constexpr uint32_t kSecond = 0x80000011u;
constexpr uint32_t kOther = 0x80000012u;
// The number the fake gives out first. It belongs to the forcer as long as a test's first source
// request comes from its one forcer.
constexpr uint32_t kOwn = ::Talvesk::Test::FakeActionController::kFirstChangeSource;

class ParamForcerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start values matter: Second already stands at the 0.4 that a later test forces.
        mController.AddFloatParam(kFirst, 0.2f, {}, "First");
        mController.AddFloatParam(kSecond, 0.4f, {}, "Second");
        mController.AddFloatParam(kOther, 0.6f, {}, "Other");
    }

    // The caller owns the forcer and must let it go before the fixture, whose controller and
    // shared state it was given by pointer.
    std::unique_ptr<ParamForcer>
    Make(const std::string& inVal,
         const std::string& inParams = "<multiple_params param=\"First\"/>"
                                       "<multiple_params param=\"Second\"/>")
    {
        ActionXml xml("<param_forcer " + inVal + ">" + inParams + "</param_forcer>");
        std::unique_ptr<ParamForcer> forcer(
            ParamForcer::Create(xml.Root(),
                                ::Talvesk::Test::MapResolver(
                                    {{"First", kFirst}, {"Second", kSecond}, {"Other", kOther}}),
                                &mController, &mShared));
        // Drops whatever creation recorded, so that the write lists hold just what happens
        // afterwards.
        mController.ClearCalls();
        return forcer;
    }

    ::Talvesk::Test::FakeActionController mController;
    JuceTalveskLib::BasicShared mShared;
};

TEST_F(ParamForcerTest, ReadsTheValueAsTheCLibraryDoes)
{
    struct Case
    {
        const char* mText;
        float mExpected;
    };
    // Leading blanks are skipped and reading stops at the first character that does not fit: "
    // 0.5xyz" gives 0.5. Text without a number gives 0, which lies in the range and is therefore
    // accepted.
    const Case cases[] = {{"1", 1.f}, {"0", 0.f}, {"0.25", 0.25f}, {"abc", 0.f}, {" 0.5xyz", 0.5f}};
    for (const Case& c : cases)
    {
        const auto forcer = Make(std::string("val=\"") + c.mText + "\"");
        EXPECT_FLOAT_EQ(forcer->GetValue(), c.mExpected) << c.mText;
    }
    // The process locale's decimal comma does not change the reading.
    ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    if (comma.IsActive())
    {
        EXPECT_FLOAT_EQ(Make("val=\"0.75\"")->GetValue(), 0.75f);
    }
}

TEST_F(ParamForcerTest, RefusesBadElements)
{
    struct Case
    {
        std::string mVal;
        std::string mParams;
        std::string mError;
    };
    // NaN fails both comparisons of 0 <= x <= 1, so it is refused like a number out of range. An
    // empty mVal leaves the attribute out altogether.
    const std::vector<Case> cases = {
        {"val=\"1.0001\"", "",
         "ParamForcer: val attribute's value must be 0 <= x <= 1, but is 1.0001"},
        {"val=\"-0.5\"", "", "ParamForcer: val attribute's value must be 0 <= x <= 1, but is -0.5"},
        {"val=\"nan\"", "", "ParamForcer: val attribute's value must be 0 <= x <= 1, but is nan"},
        {"", "", "ParamForcer: you must specify a val "},
        {"val=\"0.5\"", "<multiple_params param=\"Missing\"/>",
         "ParamForcer: unknown param Missing"},
    };
    for (const Case& c : cases)
        ExpectError([&] { Make(c.mVal, c.mParams); }, c.mError);
}

TEST_F(ParamForcerTest, AnswersEveryOutsideChangeWithTheForcedValueAndIgnoresItsOwn)
{
    const auto forcer = Make("val=\"0.75\"");
    EXPECT_EQ(forcer->GetParamIds(), (std::vector<uint32_t>{kFirst, kSecond}));
    EXPECT_EQ(forcer->GetChangeSource(), kOwn);

    mController.SetParamValue(0, kFirst, ParamValue(0.1f));
    // Even a change to the forced value itself is answered.
    mController.SetParamValue(2, kSecond, ParamValue(0.75f));
    mController.SetParamValue(0, kOther, ParamValue(0.9f));
    // Each outside write to a forced parameter is followed at once by one answer. The answers draw
    // no further ones, or the list would not end at five.
    EXPECT_EQ(FloatWrites(mController), (std::vector<Write>{{kFirst, 0.1f, 0},
                                                            {kFirst, 0.75f, kOwn},
                                                            {kSecond, 0.75f, 2},
                                                            {kSecond, 0.75f, kOwn},
                                                            {kOther, 0.9f, 0}}));
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kFirst), 0.75f);
    EXPECT_EQ(mController.GetRefusedDeepEdits(), 0);
}

TEST_F(ParamForcerTest, AppliesTheForcedValueOnlyWhereItDiffers)
{
    // Second is at 0.4 already, so one write to First is enough, and the second call finds nothing
    // left to change.
    const auto forcer = Make("val=\"0.4\"");
    EXPECT_TRUE(forcer->ApplyForcedValues());
    EXPECT_EQ(FloatWrites(mController), (std::vector<Write>{{kFirst, 0.4f, kOwn}}));
    mController.ClearCalls();
    EXPECT_FALSE(forcer->ApplyForcedValues());
    EXPECT_TRUE(FloatWrites(mController).empty());
}

TEST_F(ParamForcerTest, DestroyedForcerNoLongerListens)
{
    Make("val=\"0.75\"").reset();
    mController.SetParamValue(0, kFirst, ParamValue(0.1f));
    EXPECT_EQ(FloatWrites(mController), (std::vector<Write>{{kFirst, 0.1f, 0}}));
}
} // namespace
} // namespace Talvesk::WrapperLib
