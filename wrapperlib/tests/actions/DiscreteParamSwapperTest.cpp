/*
 * Exercises a DiscreteParamSwapper, which ties one target parameter to the proxy parameter that a
 * selector picks. A new selection copies the target's value into the chosen proxy; after that, a
 * write to either of the two is passed on to the other. The tests write with source 3 and expect
 * the swapper's own writes under kOwn, so the log tells cause from reaction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

// This bit marks a parameter as internal. Ids without it, here kTarget and kHostProxy, count as
// visible to the host.
constexpr uint32_t kInternal = 0x80000000u;
constexpr uint32_t kDiscreteParamSwapperSelector = kInternal | 1;
constexpr uint32_t kTarget = 2; // host-visible: accepted
constexpr uint32_t kProxy0 = kInternal | 10;
constexpr uint32_t kProxy1 = kInternal | 11;
constexpr uint32_t kProxy2 = kInternal | 12;
// As a proxy it would be a second host-visible parameter beside kTarget, which creation refuses.
constexpr uint32_t kHostProxy = 13;
constexpr uint32_t kOwn = ::Talvesk::Test::FakeActionController::kFirstChangeSource;

constexpr const char* kThreeProxies =
    R"(<discrete_param_swapper selector_param="Sel" target_param="Tgt">
    <proxy_param title="P0"/><proxy_param title="P1"/><proxy_param title="P2"/></discrete_param_swapper>)";

class DiscreteParamSwapperTest : public ::testing::Test
{
protected:
    // The selector has three items, so valid XML names three proxies. The target starts at 0.4 and
    // the proxies at 0, which makes the copy on selection visible in the log.
    void SetUp() override
    {
        mController.AddFloatParam(kDiscreteParamSwapperSelector, 0.f, {"a", "b", "c"});
        mController.AddFloatParam(kTarget, 0.4f);
        for (uint32_t id : {kProxy0, kProxy1, kProxy2, kHostProxy})
            mController.AddFloatParam(id, 0.f);
    }

    // Names missing from this table, such as "X", resolve to kUnknownParamId and lead to the
    // creation errors. The caller owns the result.
    DiscreteParamSwapper* Create(const std::string& inXml)
    {
        ActionXml xml(inXml);
        return DiscreteParamSwapper::Create(xml.Root(), "swap",
                                            ::Talvesk::Test::MapResolver({{"Sel", kDiscreteParamSwapperSelector},
                                                                          {"Tgt", kTarget},
                                                                          {"P0", kProxy0},
                                                                          {"P1", kProxy1},
                                                                          {"P2", kProxy2},
                                                                          {"H", kHostProxy}}),
                                            &mController, nullptr);
    }

    ::Talvesk::Test::FakeActionController mController;
};

TEST_F(DiscreteParamSwapperTest, SelectedProxyAndTargetFollowEachOther)
{
    std::unique_ptr<DiscreteParamSwapper> swapper(Create(kThreeProxies));
    // Drops whatever was logged during creation, so that the list below starts with the selector
    // write.
    mController.ClearCalls();
    mController.SetParamValue(3, kDiscreteParamSwapperSelector, ParamValue(0.5f));
    EXPECT_EQ(swapper->GetCurrentIndex(), 1u);
    mController.SetParamValue(3, kTarget, ParamValue(0.6f));
    mController.SetParamValue(3, kProxy1, ParamValue(0.7f));
    mController.SetParamValue(3, kProxy0, ParamValue(0.1f));
    mController.SetParamValue(3, kProxy2, ParamValue(0.2f));
    // One reaction at most follows each write. If the swapper answered its own writes as well,
    // target and proxy would echo each other and the list would be longer.
    const std::vector<Write> expected = {
        {kDiscreteParamSwapperSelector, 0.5f, 3}, {kProxy1, 0.4f, kOwn}, // the target's value moves into proxy 1
        {kTarget, 0.6f, 3},   {kProxy1, 0.6f, kOwn}, //
        {kProxy1, 0.7f, 3},   {kTarget, 0.7f, kOwn}, //
        {kProxy0, 0.1f, 3},   {kProxy2, 0.2f, 3},    // other proxies change nothing
    };
    EXPECT_EQ(FloatWrites(mController), expected);

    // Full scale picks the last of the three items, index 2, and not one past the end.
    mController.SetParamValue(3, kDiscreteParamSwapperSelector, ParamValue(1.f));
    EXPECT_EQ(swapper->GetCurrentIndex(), 2u);
}

TEST_F(DiscreteParamSwapperTest, CreationErrors)
{
    // Several rows have more than one fault, which fixes the order of the checks. The unknown
    // selector and target rows have no proxies at all, and the unknown proxy row has one for three
    // items, yet none of them expects the count error. Names are thus resolved before proxies are
    // counted.
    const struct
    {
        const char* mLabel;
        const char* mXml;
        const char* mError;
    } cases[] = {
        {"unknown selector", R"(<d selector_param="X" target_param="Tgt"/>)",
         "[DISCRETE PARAM SWAPPER] Selector: Unknown Param ID: X"},
        {"unknown target", R"(<d selector_param="Sel" target_param="X"/>)",
         "[DISCRETE PARAM SWAPPER] Target: Unknown Param ID: ("},
        {"unknown proxy",
         R"(<d selector_param="Sel" target_param="Tgt"><proxy_param title="X"/></d>)",
         "[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined"},
        {"count mismatch",
         R"(<d selector_param="Sel" target_param="Tgt"><proxy_param title="P0"/><proxy_param title="P1"/></d>)",
         "You should specify as much proxy_param (2) as items number in selector_param (3)"},
        {"host proxy",
         R"(<d selector_param="Sel" target_param="Tgt"><proxy_param title="P0"/><proxy_param title="H"/><proxy_param title="P2"/></d>)",
         "ParamForcer (swap) : Only one param should be vst"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mLabel);
        ::Talvesk::Test::ExpectError([&] { delete Create(testCase.mXml); }, testCase.mError);
    }
    // A failed creation leaves no listener behind.
    mController.ClearCalls();
    // The selector is still at 0, so proxy 0 would be the selected one. A swapper left over from
    // the last rows would pass this write on to the target, and the log would hold two writes.
    mController.SetParamValue(3, kProxy0, ParamValue(0.3f));
    EXPECT_EQ(FloatWrites(mController).size(), 1u);
}
} // namespace
} // namespace Talvesk::WrapperLib
