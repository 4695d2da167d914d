#include "wrapperlib/src/Params/InternalParam.h"

#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
ParameterDescriptor BlockDescriptor(const std::string& inName)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inName;
    return descriptor;
}

// Parameters built in one block live until each is destroyed, in whatever order, before or after
// the block (run under a memory checker, an early free or a leak shows). The place after the
// last is taken by one built on its own, and a copy is a parameter of its own.
TEST(InternalParamTest, ParametersBuiltInABlockLiveOnTheirOwn)
{
    ParameterNotifier notifier;
    const ParameterDescriptor descriptor = BlockDescriptor("Mode");
    for (const bool blockGoesFirst : {true, false})
    {
        SCOPED_TRACE(blockGoesFirst);
        std::vector<std::unique_ptr<InternalParam>> params;
        std::unique_ptr<InternalParam> copy;
        {
            InternalParam::Block block(2);
            for (const float value : {0.25f, 0.5f, 0.75f})
            {
                params.push_back(block.Make(static_cast<uint32_t>(params.size() + 1), descriptor,
                                            value, notifier));
                params.back()->SetValue(ParamValue(value), 0, BaseParameter::kNeverNotify);
            }
            copy = std::make_unique<InternalParam>(*params[0]);
            if (!blockGoesFirst)
                params.erase(params.begin(), params.begin() + 2);
        }
        for (const auto& param : params)
            EXPECT_FLOAT_EQ(param->GetValue().GetFloat(), 0.25f * static_cast<float>(param->GetId()));
        // Out of order: the middle one, the one on its own, then the first.
        if (blockGoesFirst)
        {
            params.erase(params.begin() + 1);
            params.erase(params.begin() + 1);
            ASSERT_EQ(params.size(), 1u);
            params[0]->SetValue(ParamValue(0.125f), 0, BaseParameter::kNeverNotify);
            EXPECT_FLOAT_EQ(params[0]->GetValue().GetFloat(), 0.125f);
        }
        params.clear();
        EXPECT_EQ(copy->GetId(), 1u);
        EXPECT_FLOAT_EQ(copy->GetValue().GetFloat(), 0.25f);
    }
    // An empty block builds each parameter on its own.
    InternalParam::Block none(0);
    const std::unique_ptr<InternalParam> alone = none.Make(9u, descriptor, 1.0f, notifier);
    EXPECT_EQ(alone->GetId(), 9u);
}
} // namespace
} // namespace Talvesk::WrapperLib
