/*
 * Checks that the value of one discrete parameter picks an entry from a list, and that this
 * entry's name, mapping, unit and default are applied to a second parameter. The fake controller
 * logs the calls it receives, and the tests compare that log, in order, with the attributes the
 * entry carries. Attributes an entry leaves out cause no call. Creation is tested apart, with
 * entries whose attributes are unknown, absent or contradictory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/actions/ParamInfoModifier.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;

constexpr uint32_t kMode = 1;
constexpr uint32_t kRate = 2;

class ParamInfoModifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four items against the three entries used in the main test, so that the top value points
        // past the end of the list.
        mController.AddFloatParam(kMode, 0.f, {"Hz", "Sync", "Free", "Extra"});
        mController.AddFloatParam(kRate, 0.5f);
    }

    ParamInfoModifier* Create(const std::string& inChildren)
    {
        ActionXml xml("<param_info_modifier src=\"Mode\" dest=\"Rate\">" + inChildren +
                      "</param_info_modifier>");
        return ParamInfoModifier::Create(
            xml.Root(), ::Talvesk::Test::MapResolver({{"Mode", kMode}, {"Rate", kRate}}),
            &mController, nullptr);
    }

    // Returns just the calls caused by this change, as "operation:text". The number is appended
    // for default values alone, since the other operations are compared by their text.
    std::vector<std::string> Select(float inValue)
    {
        // The log is not cleared here; remembering its length keeps earlier calls out of the
        // result.
        const size_t before = mController.GetControllerCalls().size();
        mController.SetParamValue(4, kMode, ParamValue(inValue));
        // The change is sent with source 4, and the entry is applied for it as well.
        std::vector<std::string> calls;
        const auto& all = mController.GetControllerCalls();
        for (size_t i = before; i < all.size(); ++i)
            calls.push_back(all[i].mOperation + ":" + all[i].mText +
                            (all[i].mOperation == "SetParamDefaultValue"
                                 ? std::to_string(all[i].mValue.GetFloat())
                                 : ""));
        return calls;
    }

    ::Talvesk::Test::FakeActionController mController;
};

TEST_F(ParamInfoModifierTest, SelectedEntryIsApplied)
{
    std::unique_ptr<ParamInfoModifier> modifier(Create(R"(
        <child name="Rate" mapping-min="20" mapping-max="20000" unit="Hz" defaultvalmapped="440"/>
        <child name="Sync" defaultvalnorm="0.25" reset_on_change="0"/>
        <child name=""/>)"));
    // 4 items: index = trunc(3 v).
    EXPECT_EQ(Select(0.f),
              (std::vector<std::string>{"SetParamName:Rate", "SetParamMapping:", "SetParamUnit:Hz",
                                        "SetParamDefaultValue:" +
                                            std::to_string((440.f - 20.f) / 19980.f)}));
    // The mapped default 440 became (440 - 20) / 19980, about 0.021, which fits a linear mapping
    // from 20 to 20000. Checking the top end confirms that the installed mapping has that range.
    const auto* mapping = mController.GetInstalledMapping(kRate);
    ASSERT_NE(mapping, nullptr);
    EXPECT_NEAR(mapping->ToValue(1.f), 20000.f, 0.01f);

    mController.ClearCalls();
    // trunc(3 x 0.5) = 1. This entry has neither mapping nor unit, so two calls are expected.
    EXPECT_EQ(Select(0.5f),
              (std::vector<std::string>{"SetParamName:Sync", "SetParamDefaultValue:0.250000"}));
    // The rate started at 0.5, so 0.25 shows that the value itself moved along with the default.
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kRate), 0.25f)
        << "reset_on_change, whatever its text";
    EXPECT_EQ(mController.GetWrites(kRate).back().mOrigin, 2u);

    // trunc(3 x 0.7) = 2. The empty name is still applied, as an empty text.
    EXPECT_EQ(Select(0.7f), (std::vector<std::string>{"SetParamName:"}));
    // Index 3 has no entry: the last one is used, nothing beyond the list is read.
    EXPECT_EQ(Select(1.f), (std::vector<std::string>{"SetParamName:"}));
}

TEST_F(ParamInfoModifierTest, CreationErrors)
{
    // The third case supplies a mapping so that giving both defaults is its sole fault; the fourth
    // drops the mapping, without which 1 cannot be converted to a normalized default.
    const struct
    {
        const char* mChildren;
        const char* mError;
    } cases[] = {
        {R"(<entry name="x"/>)", "[DISCRETE PARAM CONVERTER] Unknown node entry"},
        {R"(<child/>)", "Attribute (name) required not defined"},
        {R"(<child name="a" defaultvalnorm="0" defaultvalmapped="1" mapping-min="0" mapping-max="1"/>)",
         "Param a: can't have both defaultvalnorm and defaultvalmapped."},
        {R"(<child name="a" defaultvalmapped="1"/>)",
         "Param a: can't defaultvalmapped without a mapping."},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mChildren);
        ::Talvesk::Test::ExpectError([&] { delete Create(testCase.mChildren); }, testCase.mError);
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
