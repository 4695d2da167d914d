// A host restoring saved states over and over (a project reloaded, a DAW's own undo walking
// through states): a restore is not an edit the user can undo, so nothing of it stays in the
// undo history, and the controller keeps no copy of the states it applied.
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/src/ResidentMemory.h"

#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
using namespace Steinberg;

using ::Talvesk::Test::ResidentMiB;

// The undo history as the message thread sees it.
std::pair<int32_t, size_t> UndoHistory(KelvaneController& inController)
{
    std::pair<int32_t, size_t> history{-1, 0};
    EXPECT_TRUE(WrapperLib::ControllerMessageThread::CallOnMessageThread(
        [&]
        {
            history = {inController.GetUndo().GetHistorySize(),
                       inController.GetUndo().GetHistoryBytes()};
        }));
    return history;
}

TEST(ControllerStateRestoreTest, ThousandsOfHostRestoresLeaveNoUndoStepsBehind)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller);

    // Sixteen valid states that differ in the first parameter's value.
    std::vector<std::string> chunks;
    for (int i = 0; i < 16; ++i)
    {
        controller->SetParamValue(2, 0, WrapperLib::ParamValue(static_cast<float>(i) / 16.0f));
        RecordingStream saved;
        ASSERT_EQ(controller->getState(&saved), kResultOk) << i;
        ASSERT_FALSE(saved.mData.empty());
        chunks.push_back(saved.mData);
    }
    ASSERT_NE(chunks.front(), chunks.back());

    // The sanitizers make each restore ten times slower: a tenth of them there.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr int kRestores = 200;
#else
    constexpr int kRestores = 2000;
#endif
    std::vector<double> resident;
    for (int i = 0; i < kRestores; ++i)
    {
        const std::string& chunk = chunks[static_cast<size_t>(i) % chunks.size()];
        auto* stream = new MemoryStream(const_cast<char*>(chunk.data()),
                                        static_cast<TSize>(chunk.size()));
        ASSERT_EQ(controller->setState(stream), kResultOk) << i;
        stream->release();
        if (i % (kRestores / 4) == kRestores / 4 - 1)
            resident.push_back(ResidentMiB());
    }
    // The last state applied is the one the controller holds.
    EXPECT_NEAR(controller->getParamNormalized(0),
                static_cast<double>((kRestores - 1) % 16) / 16.0, 1e-6);
    const auto [steps, bytes] = UndoHistory(*controller);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(bytes, 0u);

    std::string line;
    for (const double mib : resident)
        line += std::to_string(static_cast<int>(mib + 0.5)) + " ";
    RecordProperty("resident_mib_per_quarter_of_the_restores", line);
    std::printf("resident MiB after each quarter of the restores: %s\n", line.c_str());
    EXPECT_EQ(controller->terminate(), kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane
