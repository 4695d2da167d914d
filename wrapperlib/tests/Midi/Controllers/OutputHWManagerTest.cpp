#include <gtest/gtest.h>

#include <string>

#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint32_t kDisplay = 0x80000009u;

std::string DisplayBytes(::Talvesk::Test::FakeParamManager& ioParams)
{
    const ParamValue& value = ioParams.GetParamInterface(kDisplay).GetValue();
    return std::string(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize());
}

TEST(OutputHWManager, WritesTheDisplayTextCutToTheParameterSize)
{
    ::Talvesk::Test::FakeParamManager params;
    ParameterDescriptor display;
    display.mName = "Hardware Display";
    display.mDefaultValue = ParamValue::FromData(nullptr, 8);
    params.AddParam(kDisplay, display);
    OutputHWManager manager(params, kDisplay);

    manager.SetDisplayText("Warm Pad Deluxe");
    EXPECT_EQ(manager.GetDisplayText(), "Warm Pad Deluxe");
    EXPECT_EQ(DisplayBytes(params), "Warm Pad");
    manager.SetDisplayText("Bass");
    EXPECT_EQ(DisplayBytes(params), std::string("Bass\0\0\0\0", 8));

    // Without the parameter the text is only kept.
    OutputHWManager without(params, 0xFFFFFFFFu);
    without.SetDisplayText("Lead");
    EXPECT_EQ(without.GetDisplayText(), "Lead");
    EXPECT_EQ(DisplayBytes(params), std::string("Bass\0\0\0\0", 8));
    EXPECT_FALSE(without.IsAttached());
}
} // namespace
} // namespace Talvesk::WrapperLib
