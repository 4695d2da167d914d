// The A/B comparison over fake parameters and a small undo history: switches restore every
// value and data block (larger ones too), undo and redo flip "ABView", undo recording comes
// back on after a switch that fails, and the compared set leaves out bypass and meter values.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "jucetalvesklib/src/actions/ABComparison.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib::ABComparisonTests
{
namespace
{
namespace UI = DeclarativeUI;

constexpr int32_t kCutoff = 1;
constexpr int32_t kDrive = 2;
constexpr int32_t kWave = 3;
constexpr int32_t kView = 9;
// Larger than the 5120 bytes a fixed buffer would hold.
constexpr int32_t kWaveSize = 6000;

// A parameter whose writes can be made to fail and whose bypass and stored flags can be set by the
// test.
class Param : public ::Talvesk::Test::FakeParameterController
{
public:
    using FakeParameterController::FakeParameterController;
    // The throw comes before the base class is called, so a refused write changes no value.
    void SetValueFromGui(float inValue, bool inNotify) override
    {
        if (mThrows)
            throw std::runtime_error("parameter gone");
        FakeParameterController::SetValueFromGui(inValue, inNotify);
    }
    bool IsBypass() const override { return mBypass; }
    bool IsStoredValue() const override { return mStored; }
    bool mThrows = false;
    bool mBypass = false;
    bool mStored = true;
};

// One controller per id, shared by every binding through the generator's record.
class Generator : public UI::IParameterControllerGenerator
{
public:
    // The map keeps a plain pointer and deletes nothing. Creating the same id again replaces the
    // entry, so At then reaches the newer controller.
    UI::IParameterController* CreateController(int32_t inId, UI::SmartComponent*,
                                               UI::IViewControlled*) override
    {
        auto* param = new Param(inId, &mCalls);
        param->mDefault = 0.5f;
        if (inId == kWave)
        {
            // Only this parameter carries a data block; the others are plain values.
            param->mDataSize = kWaveSize;
            param->mData.assign(kWaveSize, 0);
        }
        // Ids 4 and 5 are the two that QualifyingIds has to drop.
        param->mBypass = inId == 4;
        param->mStored = inId != 5;
        mParams[inId] = param;
        return param;
    }
    void RebindController(UI::IParameterController*, int32_t) override {}
    Param& At(int32_t inId) { return *mParams.at(inId); }
    // Counts writes instead of comparing values, so a needless write of an equal value is noticed
    // as well.
    size_t ValueWrites(int32_t inId) const
    {
        size_t count = 0;
        for (const auto& call : mCalls)
            count += call.mWhat == "value" && call.mParamId == inId;
        return count;
    }
    // Every Param is handed the address of this vector, so the generator must stay in place while
    // they are in use.
    std::vector<::Talvesk::Test::ControllerCall> mCalls;
    std::map<int32_t, Param*> mParams;
};

// Ignores changes pushed while recording is off or while a change is being replayed, so that undo
// and redo add no entries of their own.
class RecordingUndo : public ::Talvesk::Test::FakeUndoSystem
{
public:
    void PushLambdaChange(ChangeFunction inApply, ChangeFunction inRevert,
                          const std::string& inName) override
    {
        if (mEnabled && !mApplying)
            FakeUndoSystem::PushLambdaChange(std::move(inApply), std::move(inRevert), inName);
    }
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool inEnabled) override { mEnabled = inEnabled; }
    bool mEnabled = true;
};

class ABComparisonTest : public ::testing::Test
{
protected:
    // Leaves version A (0.1, 0.2, wave 1) stored by onAllGUILoaded and version B (0.7, 0.2, wave
    // 2) live. Drive is the same in both on purpose. At works here because building mAB has
    // already created the controllers.
    ABComparisonTest()
        : mAB("ab", &mGenerator, {kCutoff, kDrive, kWave, kView}, [this] { return &mUndo; })
    {
        Set(kCutoff, 0.1f);
        Set(kDrive, 0.2f);
        SetWave(1);
        mAB.onAllGUILoaded();
        // Version B, edited after the load.
        Set(kCutoff, 0.7f);
        Set(kDrive, 0.2f);
        SetWave(2);
    }
    // Writes the field directly instead of calling SetValueFromGui, so the setup does not count
    // among the writes, then tells mAB about the new value.
    void Set(int32_t inId, float inValue)
    {
        mGenerator.At(inId).mValue = inValue;
        mAB.UpdateViewFromModel(inId);
    }
    // The last byte differs from the rest, for example 101 after 5999 ones, so a copy that is cut
    // short cannot pass as equal.
    void SetWave(uint8_t inFill)
    {
        mGenerator.At(kWave).mData.assign(kWaveSize, inFill);
        mGenerator.At(kWave).mData.back() = static_cast<uint8_t>(inFill + 100);
        mAB.UpdateViewFromModel(kWave);
    }
    // Must build the same pattern as SetWave.
    std::vector<uint8_t> Wave(uint8_t inFill) const
    {
        std::vector<uint8_t> wave(kWaveSize, inFill);
        wave.back() = static_cast<uint8_t>(inFill + 100);
        return wave;
    }

    // mAB is declared last, so it is built after the generator and the undo system it uses and
    // destroyed before them.
    Generator mGenerator;
    RecordingUndo mUndo;
    ABComparison mAB;
};

TEST_F(ABComparisonTest, TwoSwitchesRestoreEveryValueAndOnlyDifferingOnesAreSet)
{
    mAB.SwitchStates();
    EXPECT_FLOAT_EQ(mGenerator.At(kCutoff).mValue, 0.1f);
    EXPECT_FLOAT_EQ(mGenerator.At(kDrive).mValue, 0.2f);
    EXPECT_EQ(mGenerator.At(kWave).mData, Wave(1)) << "all 6000 bytes";
    EXPECT_EQ(mGenerator.ValueWrites(kDrive), 0u) << "equal in both versions";

    mAB.SwitchStates();
    EXPECT_FLOAT_EQ(mGenerator.At(kCutoff).mValue, 0.7f);
    EXPECT_EQ(mGenerator.At(kWave).mData, Wave(2));
    EXPECT_EQ(mGenerator.ValueWrites(kView), 0u) << "the action never sets ABView itself";
}

TEST_F(ABComparisonTest, UndoAndRedoOfASwitchSwitchAgainAndFlipTheView)
{
    mAB.SwitchStates();
    mGenerator.At(kView).mValue = 1.0f; // the GUI's button
    ASSERT_EQ(mUndo.GetHistorySize(), 1);
    EXPECT_EQ(mUndo.GetChangeName(1), "Switch A / B");
    EXPECT_TRUE(mUndo.IsEnabled());

    // Undo performs the switch a second time: cutoff returns to 0.7 and the view goes from 1 to 0.
    // Redo takes both back again.
    mUndo.Undo();
    EXPECT_FLOAT_EQ(mGenerator.At(kCutoff).mValue, 0.7f);
    EXPECT_EQ(mGenerator.At(kWave).mData, Wave(2));
    EXPECT_FLOAT_EQ(mGenerator.At(kView).mValue, 0.0f);
    mUndo.Redo();
    EXPECT_FLOAT_EQ(mGenerator.At(kCutoff).mValue, 0.1f);
    EXPECT_FLOAT_EQ(mGenerator.At(kView).mValue, 1.0f);
    EXPECT_EQ(mUndo.GetHistorySize(), 1) << "replays record nothing";
}

TEST_F(ABComparisonTest, RecordingIsBackOnAfterAFailedSwitchAndStaysOffWhenItWasOff)
{
    mGenerator.At(kCutoff).mThrows = true;
    // The exception from the parameter must not leave SwitchStates, and recording has to be on
    // again afterwards.
    EXPECT_NO_THROW(mAB.SwitchStates());
    EXPECT_TRUE(mUndo.IsEnabled());

    mGenerator.At(kCutoff).mThrows = false;
    // A switch restores the recording state it found instead of simply turning it on.
    mUndo.SetEnabled(false);
    mAB.SwitchStates();
    EXPECT_FALSE(mUndo.IsEnabled());
    EXPECT_EQ(mUndo.GetHistorySize(), 1) << "only the first switch was recorded";
}

TEST_F(ABComparisonTest, UndoingADuplicateBringsBackTheStoredVersion)
{
    mAB.DuplicateState();
    EXPECT_FLOAT_EQ(mAB.GetStoredValues().at(kCutoff), 0.7f);
    EXPECT_EQ(mAB.GetStoredData().at(kWave), Wave(2));
    ASSERT_EQ(mUndo.GetChangeName(1), "Duplicate A / B");
    mUndo.Undo();
    EXPECT_FLOAT_EQ(mAB.GetStoredValues().at(kCutoff), 0.1f);
    EXPECT_EQ(mAB.GetStoredData().at(kWave), Wave(1));
    EXPECT_FLOAT_EQ(mAB.GetLiveValues().at(kCutoff), 0.7f) << "the live version stays";
    mAB.SwitchStates();
    EXPECT_FLOAT_EQ(mGenerator.At(kCutoff).mValue, 0.1f);
}

// Both limits are inclusive, one for ids counted from 0 and one for ids counted from 0x80000000.
// The first range gives 0 to 6 without 4 and 5. The second holds two ids that are negative as
// int32_t, hence the casts.
TEST(ABComparisonIds, BypassAndUnstoredParametersAreLeftOut)
{
    Generator generator;
    EXPECT_EQ(ABComparison::QualifyingIds(generator, 6, 0x80000001),
              (std::vector<int32_t>{0, 1, 2, 3, 6, static_cast<int32_t>(0x80000000u),
                                    static_cast<int32_t>(0x80000001u)}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::ABComparisonTests
