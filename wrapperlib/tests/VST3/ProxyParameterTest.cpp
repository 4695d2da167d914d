/*
 * Checks that a ProxyParam keeps several controller parameters at one value. The fixture builds
 * the proxy from a small XML element on a fake controller, writes one parameter from outside, and
 * compares the recorded writes in order. A write carries a change source, and the proxy's own code
 * on its copies is what stops them from being copied again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wrapperlib/src/VST3/ProxyParameter.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::ExpectError;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

constexpr uint32_t kHost = 20;
constexpr uint32_t kHost2 = 21;
constexpr uint32_t kViewA = 0x80000020u;
constexpr uint32_t kViewB = 0x80000021u;
constexpr uint32_t kOwn = ::Talvesk::Test::FakeActionController::kFirstChangeSource;

class ProxyParamTest : public ::testing::Test
{
protected:
    // ViewB alone starts at 0.2, so copying 0.5 has to write it and can leave the others.
    void SetUp() override
    {
        mController.AddFloatParam(kHost, 0.5f, {}, "Host");
        mController.AddFloatParam(kHost2, 0.5f, {}, "Host2");
        mController.AddFloatParam(kViewA, 0.5f, {}, "ViewA");
        mController.AddFloatParam(kViewB, 0.2f, {}, "ViewB");
    }

    // The order of the names is the order in which the copies are expected. Calls made while
    // building are cleared, so a case sees only later writes.
    std::unique_ptr<ProxyParam> Make(const std::vector<std::string>& inNames)
    {
        std::string text = "<proxy_param>";
        for (const std::string& name : inNames)
            text += "<multiple_params param=\"" + name + "\"/>";
        ActionXml xml(text + "</proxy_param>");
        std::unique_ptr<ProxyParam> proxy(ProxyParam::Create(
            xml.Root(),
            ::Talvesk::Test::MapResolver(
                {{"Host", kHost}, {"Host2", kHost2}, {"ViewA", kViewA}, {"ViewB", kViewB}}),
            &mController, &mShared));
        mController.ClearCalls();
        return proxy;
    }

    ::Talvesk::Test::FakeActionController mController;
    JuceTalveskLib::BasicShared mShared;
};

TEST_F(ProxyParamTest, CopiesAChangeToTheOthersOnceWithoutLooping)
{
    const auto proxy = Make({"Host", "ViewA", "ViewB"});
    EXPECT_EQ(proxy->GetChangeSource(), kOwn);

    mController.SetParamValue(0, kViewB, ParamValue(0.8f));
    // Each other parameter is set once; the echoes carry the proxy's code and change nothing.
    EXPECT_EQ(FloatWrites(mController),
              (std::vector<Write>{{kViewB, 0.8f, 0}, {kHost, 0.8f, kOwn}, {kViewA, 0.8f, kOwn}}));

    // A notification with the proxy's own code is ignored.
    mController.ClearCalls();
    // Host keeps the 0.1 and ViewA its 0.8: the proxy goes by the writer's code, not by whether
    // the values differ.
    mController.SetParamValue(kOwn, kHost, ParamValue(0.1f));
    EXPECT_EQ(FloatWrites(mController), (std::vector<Write>{{kHost, 0.1f, kOwn}}));
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kViewA), 0.8f);
}

TEST_F(ProxyParamTest, LeavesALinkedParameterThatAlreadyHoldsTheValue)
{
    const auto proxy = Make({"Host", "ViewA", "ViewB"});
    // ViewA already holds 0.5.
    mController.SetParamValue(2, kHost, ParamValue(0.5f));
    EXPECT_EQ(FloatWrites(mController),
              (std::vector<Write>{{kHost, 0.5f, 2}, {kViewB, 0.5f, kOwn}}));
}

TEST_F(ProxyParamTest, RefusesASecondHostVisibleParameterWhenItIsReached)
{
    const std::string error = "ParamForcer: Only one param should be vst(usualy the param used "
                              "by engine) , others should be internal ";
    // ViewA lies between the two host parameters, so the refusal comes after some names have been
    // accepted. A later write to Host must still produce no copies.
    ExpectError([&] { Make({"Host", "ViewA", "Host2"}); }, error);
    // The refused object registered nothing that survives it.
    mController.ClearCalls();
    mController.SetParamValue(0, kHost, ParamValue(0.9f));
    EXPECT_EQ(FloatWrites(mController), (std::vector<Write>{{kHost, 0.9f, 0}}));

    ExpectError([&] { Make({"Host", "Nope"}); }, "ParamForcer: unknown param Nope");
    // Internal parameters alone are fine.
    EXPECT_NO_THROW(Make({"ViewA", "ViewB"}));
}
} // namespace
} // namespace Talvesk::WrapperLib
