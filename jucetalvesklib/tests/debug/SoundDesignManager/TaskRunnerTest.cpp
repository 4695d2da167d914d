// The tools' task runner: run state and start form to the state after, the status and whether
// the task ran; failures inside tasks and observers; cancel between presets; and the status
// read by another thread while a validation writes it.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
struct Transition
{
    int32_t mStateBefore;
    bool mBackground;
    int32_t mStateAfter;
    bool mRan;
    std::string mStatus;
    int32_t mKind;
    // Observers told, counting the info bar's tick for a background task.
    size_t mTaskEnds;
};

class TaskRunnerTest : public ToolsFixture, public ::testing::WithParamInterface<Transition>
{
};

TEST_P(TaskRunnerTest, StateAndStartFormGiveTheStateAfterTheStatusAndWhetherTheTaskRan)
{
    const Transition& row = GetParam();
    Open();
    mTools->SetStatus(kStatusDone, "before");
    mTools->SetRunState(row.mStateBefore);
    std::atomic<bool> ran{false};
    mTools->RunTask([&] { ran = true; }, row.mBackground);
    if (row.mBackground && row.mRan)
    {
        ASSERT_TRUE(
            ::Talvesk::Test::PumpUntil([&] { return mTools->GetRunState() == kRunFinished; }));
        EXPECT_TRUE(mTools->ReportFinishedTask());
    }
    // A refused start leaves nothing running behind.
    EXPECT_FALSE(mTools->IsTaskActive());
    EXPECT_EQ(ran.load(), row.mRan);
    EXPECT_EQ(mTools->GetRunState(), row.mStateAfter);
    EXPECT_EQ(mTools->GetStatusText(), row.mStatus);
    EXPECT_EQ(mTools->GetStatusKind(), row.mKind);
    EXPECT_EQ(mObserver.mTaskEnds.size(), row.mTaskEnds);
}

const char* const kBusy = "A task is running. Wait or cancel it";

INSTANTIATE_TEST_SUITE_P(
    Table, TaskRunnerTest,
    ::testing::Values(
        // Background: from idle it runs and ends finished, then the tick makes it idle.
        Transition{kRunIdle, true, kRunIdle, true, "before", kStatusDone, 1},
        // A cancel request left while nothing runs does not block later starts.
        Transition{kRunCancelRequested, true, kRunIdle, true, "before", kStatusDone, 1},
        Transition{kRunRunning, true, kRunRunning, false, kBusy, kStatusNotice, 0},
        // A finished task waits for the info bar: nothing starts, nothing is shown.
        Transition{kRunFinished, true, kRunFinished, false, "before", kStatusDone, 0},
        // Directly: the task runs, the observers hear of it and the state ends idle.
        Transition{kRunIdle, false, kRunIdle, true, "before", kStatusDone, 1},
        Transition{kRunCancelRequested, false, kRunIdle, true, "before", kStatusDone, 1},
        Transition{kRunRunning, false, kRunRunning, false, kBusy, kStatusNotice, 0},
        Transition{kRunFinished, false, kRunIdle, true, "before", kStatusDone, 1}));

class TaskRunnerFlowTest : public ToolsFixture
{
};

TEST_F(TaskRunnerFlowTest, ABackgroundStartAfterADirectRunIsAccepted)
{
    Open();
    int32_t runs = 0;
    mTools->RunTask([&] { ++runs; }, false);
    RunInBackground([&] { ++runs; });
    RunInBackground([&] { ++runs; });
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);
    EXPECT_EQ(mObserver.mTaskEnds.size(), 3u);
}

TEST_F(TaskRunnerFlowTest, ASecondBackgroundTaskWhileOneRunsIsRefused)
{
    Open();
    std::atomic<bool> release{false};
    std::atomic<int32_t> runs{0};
    mTools->RunTask(
        [&]
        {
            ++runs;
            while (!release)
                std::this_thread::yield();
        },
        true);
    mTools->RunTask([&] { ++runs; }, true);
    EXPECT_EQ(mTools->GetStatusText(), "A task is running. Wait or cancel it");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusNotice);
    release = true;
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return mTools->ReportFinishedTask(); }));
    EXPECT_EQ(runs.load(), 1);
    // The tick reports a finished task once.
    EXPECT_FALSE(mTools->ReportFinishedTask());
    EXPECT_EQ(mObserver.mTaskEnds.size(), 1u);
}

TEST_F(TaskRunnerFlowTest, FailuresInTasksAndObserversBecomeAFailureStatus)
{
    Open();
    struct Throwing : ObserverSoundDesigner
    {
        void OnPackChanged() override { throw std::runtime_error("no pack view"); }
        void OnTaskEnded(const int32_t&) override { throw std::runtime_error("no list"); }
    } throwing;
    RunInBackground([] { throw std::runtime_error("disk gone"); });
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    EXPECT_NE(mTools->GetStatusText().find("disk gone"), std::string::npos);
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);

    mTools->RunTask([] { throw std::logic_error("bad step"); }, false);
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    EXPECT_NE(mTools->GetStatusText().find("bad step"), std::string::npos);
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);

    mTools->AddObserver(&throwing);
    mTools->RunTask([] {}, false);
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    EXPECT_NE(mTools->GetStatusText().find("no list"), std::string::npos);
    // The observer before the throwing one still heard of every task.
    EXPECT_EQ(mObserver.mTaskEnds.size(), 3u);
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);
}

TEST_F(TaskRunnerFlowTest, ATaskWithoutBrowserControllerEndsWithAFailureStatus)
{
    ToolsManager bare;
    bare.mTexts[SoundDesignerModeController::kExportFolderPreference] = mFolder.Path().string();
    Tools tools(bare, 68);
    for (const auto& operation :
         std::vector<std::function<void()>>{[&] { tools.ValidatePack(); },
                                            [&] { tools.ExportToInApp(); }})
    {
        tools.SetStatus(kStatusDone, "");
        tools.RunTask(operation, false);
        EXPECT_EQ(tools.GetStatusKind(), kStatusFailure);
        EXPECT_NE(
            tools.GetStatusText().find("The preset Browser Controller hasn't been created yet"),
            std::string::npos)
            << tools.GetStatusText();
        EXPECT_EQ(tools.GetRunState(), kRunIdle);
    }
}

// --- Validation through the runner --------------------------------------------------------------

class ValidationRunTest : public ToolsFixture
{
protected:
    void WritePack(size_t inCount)
    {
        for (size_t i = 0; i < inCount; ++i)
        {
            PresetData preset = CleanPreset("Lead " + std::string(1, char('A' + i)), "Night Pack");
            // Each preset carries one issue: a comment without its full stop.
            preset.mId.mComment = "A warm and bright lead sound";
            Write(preset);
        }
    }
};

TEST_F(ValidationRunTest, CancelStopsBetweenPresetsAfterTheCurrentOneCompletes)
{
    WritePack(4);
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    mTools->mOnCheck = [&]
    {
        if (mTools->mChecked.size() == 2)
            mTools->RequestCancel();
    };
    RunInBackground([&] { mTools->ValidatePack(); });
    EXPECT_EQ(mTools->mChecked.size(), 2u);
    EXPECT_EQ(mTools->GetStatusText(), "Validation cancelled");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusNotice);
    EXPECT_DOUBLE_EQ(mTools->GetProgress(), 1.0);
    // Both presets checked before the cancel are in the report, no other.
    ASSERT_EQ(mTools->GetWarningReport().count(1), 1u);
    EXPECT_EQ(mTools->GetWarningReport().at(1).size(), 2u);
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);
}

TEST_F(ValidationRunTest, AValidationRunsWhileAnotherThreadReadsStatusAndProgress)
{
    WritePack(6);
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    std::atomic<bool> stop{false};
    std::atomic<size_t> reads{0};
    double lastProgress = 0.0;
    bool consistent = true;
    std::thread reader(
        [&]
        {
            // At least one read, however soon the validation ends.
            do
            {
                const std::string text = mTools->GetStatusText();
                const int32_t kind = mTools->GetStatusKind();
                const double progress = mTools->GetProgress();
                const int32_t state = *mTools->GetRunStateValue();
                consistent = consistent && progress >= lastProgress - 1e-12;
                lastProgress = progress;
                // A whole text, never a torn one.
                if (text.find("Night Pack") == std::string::npos)
                    consistent = false;
                if (kind < kStatusFailure || kind > kStatusHelp || state < kRunIdle ||
                    state > kRunFinished)
                    consistent = false;
                ++reads;
            } while (!stop);
        });
    RunInBackground([&] { mTools->ValidatePack(); });
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0u);
    EXPECT_TRUE(consistent);
    EXPECT_EQ(mTools->GetStatusText(), "Night Pack is not valid");
    EXPECT_DOUBLE_EQ(mTools->GetProgress(), 1.0);
    EXPECT_EQ(mTools->mChecked.size(), 6u);
}

TEST_F(ValidationRunTest, ClosingTheToolsDuringAValidationStopsAndJoinsTheWorker)
{
    WritePack(3);
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    std::atomic<bool> entered{false};
    mTools->mOnCheck = [&] { entered = true; };
    mTools->RunTask([&] { mTools->ValidatePack(); }, true);
    // The worker waits for the message thread, which is about to destroy the controller.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return entered.load(); }));
    mTools.reset();
    SUCCEED();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
TEST_F(TaskRunnerFlowTest, TheSourceAndTheReportsDoNotChangeUnderARunningTask)
{
    Write(CleanPreset("Warm Lead", "Night Pack"));
    Write(CleanPreset("Dark Bass", "Day Pack"));
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    std::atomic<bool> release{false};
    mTools->RunTask(
        [&]
        {
            while (!release)
                std::this_thread::yield();
        },
        true);
    EXPECT_FALSE(mTools->LoadPack("Day Pack"));
    EXPECT_EQ(mTools->GetPackLabel(), "Night Pack");
    ValidationIssue issue;
    issue.mPreset = CleanPreset("Warm Lead", "Night Pack");
    EXPECT_FALSE(mTools->SaveFixedPreset(issue, true));
    EXPECT_EQ(mTools->GetStatusText(), "A task is running. Wait or cancel it");
    release = true;
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return mTools->ReportFinishedTask(); }));
    EXPECT_TRUE(mTools->LoadPack("Day Pack"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
TEST_F(TaskRunnerFlowTest, AnObserverMayStartTheNextTaskWhenOneEnded)
{
    Open();
    struct Chaining : ObserverSoundDesigner
    {
        void OnTaskEnded(const int32_t&) override
        {
            if (mStarts++ == 0)
                mTools->RunTask([this] { ++mRuns; }, true);
        }
        SoundDesignerModeController* mTools = nullptr;
        int32_t mStarts = 0;
        std::atomic<int32_t> mRuns{0};
    } chaining;
    chaining.mTools = mTools.get();
    mTools->AddObserver(&chaining);
    RunInBackground([] {});
    // The chained task was accepted and reports in turn.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return mTools->ReportFinishedTask(); }));
    EXPECT_EQ(chaining.mRuns.load(), 1);
    EXPECT_EQ(chaining.mStarts, 2);
    EXPECT_EQ(mTools->GetRunState(), kRunIdle);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
