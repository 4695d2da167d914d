/*
 * Keeps a linear list of steps and a cursor, mIndex, that counts how many of them are currently
 * applied. A push adds a step at the cursor, Undo moves the cursor down and runs that step's
 * revert, and Redo runs the next apply and moves the cursor up. The calls for transactions, naming
 * and jumping to an index are accepted without effect.
 */
#pragma once
// An undo history without timing or transactions: every pushed lambda pair is one step, Undo
// and Redo replay it at once while IsApplying answers true.
#include <string>
#include <vector>

#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::Test
{
class FakeUndoSystem : public WrapperLib::IUndoSystem
{
public:
    struct Step
    {
        ChangeFunction mApply;
        ChangeFunction mRevert;
        std::string mName;
    };

    void PushLambdaChange(ChangeFunction inApply, ChangeFunction inRevert,
                          const std::string& inName) override
    {
        // Drops the steps that were undone, so a push ends any redo. With three steps and mIndex
        // 1, two are cut and the new one becomes step 2. The apply function is stored here, not
        // run.
        mSteps.resize(static_cast<size_t>(mIndex));
        mSteps.push_back({std::move(inApply), std::move(inRevert), inName});
        ++mIndex;
    }
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int32_t GetCurrentIndex() const override { return mIndex; }
    int32_t GetHistorySize() const override { return static_cast<int32_t>(mSteps.size()); }
    std::string GetChangeName(int32_t inIndex) const override
    {
        // Index 0 is the state before any step, so index n is named by mSteps[n - 1]. An index
        // past the history throws from at().
        return inIndex == 0 ? "Initial State" : mSteps.at(static_cast<size_t>(inIndex - 1)).mName;
    }
    void Undo() override
    {
        if (!CanUndo())
            return;
        mApplying = true;
        // The cursor moves before the revert runs, so the lambda already sees the lower index.
        mSteps[static_cast<size_t>(--mIndex)].mRevert();
        mApplying = false;
    }
    bool CanUndo() const override { return mIndex > 0; }
    void Redo() override
    {
        if (!CanRedo())
            return;
        mApplying = true;
        mSteps[static_cast<size_t>(mIndex++)].mApply();
        mApplying = false;
    }
    bool CanRedo() const override { return mIndex < GetHistorySize(); }
    bool IsApplying() const override { return mApplying; }
    void Clear() override
    {
        mSteps.clear();
        mIndex = 0;
    }
    void GoToIndex(int32_t) override {}
    void BeginTransaction(const std::string&, bool) override {}
    void EndTransaction(bool) override {}
    void SetNextChangeName(const std::string&) override {}
    void HoldTransaction() override {}
    void MarkChangeTime() override {}
    bool IsTransactionOpen() const override { return false; }
    bool HasAnnouncedName() const override { return false; }
    bool WouldStartNewTransaction() const override { return true; }
    void SetTransactionOrder(bool) override {}

    std::vector<Step> mSteps;
    int32_t mIndex = 0;
    bool mApplying = false;
};
} // namespace Talvesk::Test
