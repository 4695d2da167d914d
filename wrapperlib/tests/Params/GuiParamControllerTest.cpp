/*
 * Checks which parameter changes reach a GuiParamController and by which of its two callbacks. A
 * fake manager hands each controller a change source and passes on every edit, and a recording
 * subclass keeps what arrives, so a test can tell an ignored edit from a silent or an ordinary
 * one. The manager is new for each test, which is why change sources start again at 0.
 */
#include "wrapperlib/src/Params/GuiParamController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testsupport/wrapper/FakeParamManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
class RecordingController : public GuiParamController
{
public:
    using GuiParamController::GuiParamController;

    // Value and change source of each ordinary change, in order of arrival; silent ones are kept
    // apart, so a change sent to the wrong callback shows up.
    std::vector<std::pair<float, uint32_t>> mChanges;
    std::vector<float> mSilentChanges;

protected:
    void OnParamChange(const ParamValue& inValue, uint32_t inChangeSource) override
    {
        mChanges.emplace_back(inValue.GetFloat(), inChangeSource);
    }
    void OnSilentParamChange(const ParamValue& inValue) override
    {
        mSilentChanges.push_back(inValue.GetFloat());
    }
};

class GuiParamControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.AddParam(12, ParameterDescriptor());
        mManager.AddParam(13, ParameterDescriptor());
    }
    ::Talvesk::Test::FakeParamManager mManager;
};

TEST_F(GuiParamControllerTest, IgnoresItsOwnEchoAndRoutesSilentUpdates)
{
    RecordingController first(mManager, 12);
    RecordingController second(mManager, 12);
    EXPECT_EQ(first.GetChangeSource(), 0u);
    EXPECT_EQ(second.GetChangeSource(), 1u);
    ASSERT_EQ(mManager.GetCalls("AddParamListener").size(), 2u);
    EXPECT_EQ(mManager.GetCalls("AddParamListener")[0].mParamId, 12u);

    // An edit made with the first controller's source reaches only the second one.
    mManager.SetParamValue(first.GetChangeSource(), 12, ParamValue(0.25f));
    EXPECT_TRUE(first.mChanges.empty());
    ASSERT_EQ(second.mChanges.size(), 1u);
    EXPECT_EQ(second.mChanges[0], std::make_pair(0.25f, 0u));

    // Source 6 is neither controller's own and arrives at both, but through the silent callback
    // only.
    mManager.SetParamValue(6, 12, ParamValue(0.5f));
    EXPECT_EQ(first.mSilentChanges, std::vector<float>{0.5f});
    EXPECT_EQ(first.mChanges.size(), 0u);
    EXPECT_EQ(second.mSilentChanges, std::vector<float>{0.5f});

    mManager.SetParamValue(4, 12, ParamValue(0.75f));
    ASSERT_EQ(first.mChanges.size(), 1u);
    EXPECT_EQ(first.mChanges[0], std::make_pair(0.75f, 4u));

    // Other parameters never reach it, even delivered directly.
    mManager.SetParamValue(4, 13, ParamValue(0.1f));
    // Skips the manager's routing, so the controller itself has to compare the id: it is bound to
    // 12 and drops 13.
    first.ParamChangedNotification(13, ParamValue(0.1f), 4);
    EXPECT_EQ(first.mChanges.size(), 1u);
}

TEST_F(GuiParamControllerTest, DestructionUnregistersFromTheManager)
{
    auto controller = std::make_unique<RecordingController>(mManager, 12);
    EXPECT_TRUE(mManager.GetNotifier().HasListener(12, controller.get(), false));
    // After this the manager must no longer hold the pointer, or the edit of parameter 12 below
    // would call into a destroyed object.
    controller.reset();
    const auto calls = mManager.GetCalls("UnregisterController");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mParamId, 12u);
    mManager.SetParamValue(4, 12, ParamValue(0.3f));

    // A controller for no parameter registers nothing, but still gets a change source.
    RecordingController none(mManager, -1);
    // The destroyed controller had taken source 0, and its number is not handed out again.
    EXPECT_EQ(none.GetChangeSource(), 1u);
    mManager.SetParamValue(4, 12, ParamValue(0.4f));
    EXPECT_TRUE(none.mChanges.empty());
}
} // namespace
} // namespace Talvesk::WrapperLib
