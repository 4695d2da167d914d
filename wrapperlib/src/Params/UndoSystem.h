#pragma once
// The editing history of one plug-in instance: a list of named transactions of undoable changes
// and a current index moved by undo, redo and go-to.
//
// Recording: a change joins the last transaction while a transaction is open, while changes
// follow each other within 120 ms, or while a host edit gesture runs; otherwise it starts a new
// one. Changes of one parameter merge, and a transaction left without changes is removed once no
// gesture is open. Nothing is recorded while a go-to runs, within 120 ms after one replayed a
// transaction (the controller's echoes of the replay) or within 3 s after Clear.
//
// Replaying: a go-to skips every transaction that a preset load in its way makes moot (the
// reload restores their parameters) and replays the rest, one change after the other. A change
// that is not finished is called again on the next message-loop turn, at most kMaxRetryTurns
// times; a change that keeps failing or throws ends the go-to with a logged error, the index at
// the last finished transaction. Continuations are cancelled by Clear and by destruction.
//
// The history keeps at most kMaxHistoryBytes (as its changes estimate themselves): past that the
// oldest transactions are forgotten, the newest one always stays.
//
// Message thread only; nothing is locked.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/UndoableChange.h"

namespace Talvesk::WrapperLib
{
class UndoSystem : public IUndoSystem
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    // Turns a go-to waits for an unfinished change before it gives up.
    static constexpr int32_t kMaxRetryTurns = 500;
    // Memory the history may keep: a few dozen whole-preset steps.
    static constexpr size_t kMaxHistoryBytes = size_t{32} << 20;

    // inClock gives the time for every threshold (the steady clock when empty).
    explicit UndoSystem(Clock inClock = {});
    ~UndoSystem() override;

    // Records a change (or deletes it, when recording is off at this moment).
    void AddChange(std::unique_ptr<UndoableChange> inChange);

    // Host edit gestures, as the controller's begin and end of edit report them.
    void BeginGesture(uint32_t inParamId);
    void EndGesture(uint32_t inParamId);
    bool IsGestureOpen() const { return !mOpenGestures.empty(); }
    // Deletes the transactions without changes, unless a gesture is open.
    void RemoveEmptyTransactions();

    void PushLambdaChange(ChangeFunction inApply, ChangeFunction inRevert,
                          const std::string& inName) override;
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool inEnabled) override { mEnabled = inEnabled; }
    int32_t GetCurrentIndex() const override { return mCurrentIndex; }
    int32_t GetHistorySize() const override { return static_cast<int32_t>(mTransactions.size()); }
    std::string GetChangeName(int32_t inIndex) const override;
    void Undo() override;
    bool CanUndo() const override { return mCurrentIndex > 0; }
    void Redo() override;
    bool CanRedo() const override { return mCurrentIndex < GetHistorySize(); }
    bool IsApplying() const override { return mApplying; }
    void Clear() override;
    void GoToIndex(int32_t inIndex) override;
    void BeginTransaction(const std::string& inName, bool inReverseOrder) override;
    void EndTransaction(bool inKeepAppending) override;
    void SetNextChangeName(const std::string& inName) override;
    void HoldTransaction() override { mTransactionOpen = true; }
    void MarkChangeTime() override { mLastChangeTime = Now(); }
    bool IsTransactionOpen() const override { return mTransactionOpen; }
    bool HasAnnouncedName() const override;
    bool WouldStartNewTransaction() const override;
    void SetTransactionOrder(bool inReverseOrder) override;

    // The last value handed over for a parameter name (floats and data kept apart), which then
    // becomes inValue; nothing the first time. Lets a change start from the value last recorded
    // for the name rather than from one a silent write put in since.
    std::optional<ParamValue> ExchangeRememberedValue(const std::string& inName,
                                                      const ParamValue& inValue);

    // Number of changes in transaction inIndex (1-based, as GetChangeName); 0 outside.
    int32_t GetChangeCount(int32_t inIndex) const;
    // The memory the history keeps, as its changes estimate it.
    size_t GetHistoryBytes() const;

private:
    struct Transaction
    {
        std::vector<std::unique_ptr<UndoableChange>> mChanges;
        int32_t mApplied = 0;
        // Estimate of the changes' memory, refreshed by Add.
        size_t mBytes = 0;
        std::string mName;
        bool mReverseOrder = true;

        int32_t Size() const { return static_cast<int32_t>(mChanges.size()); }
        void Add(std::unique_ptr<UndoableChange> inChange);
        // Position of the preset change a replay starts from, -1 when there is none.
        int32_t FirstPresetChange() const;
        int32_t LastPresetChange() const;
        // The change that the next revert or apply step calls.
        UndoableChange& NextToRevert() const;
        UndoableChange& NextToApply() const { return *mChanges[static_cast<size_t>(mApplied)]; }
    };

    TimePoint Now() const;
    // Time since inSince in nanoseconds; very large when it never happened.
    double NanosecondsSince(const std::optional<TimePoint>& inSince, TimePoint inNow) const;
    bool PassesRecordingGate(TimePoint inNow) const;
    bool AppendsToLastTransaction(bool inRecent) const;
    // Forgets the oldest transactions while the history keeps more than kMaxHistoryBytes.
    void TrimToMemoryBound();

    void StartGoTo();
    // Replays towards the target until it is reached or a change asks to be called again.
    void ContinueGoTo();
    // True when the step finished; false when it must be called again.
    bool StepTowardsTarget();
    void PostContinuation();
    void EndGoTo();
    void AbandonGoTo(const std::string& inReason);
    void CancelContinuations();

    Clock mClock;
    int32_t mCurrentIndex = 0;
    int32_t mTargetIndex = 0;
    std::vector<Transaction> mTransactions;
    bool mApplying = false;
    bool mTransactionOpen = false;
    bool mOpenOrder = true;
    bool mStartNew = false;
    bool mEnabled = true;
    std::string mPendingName;
    std::set<uint32_t> mOpenGestures;
    std::map<std::string, ParamValue> mRememberedFloats;
    std::map<std::string, ParamValue> mRememberedData;
    bool mFirstChangeOfGesture = false;
    std::optional<TimePoint> mLastChangeTime;
    std::optional<TimePoint> mLastApplyTime;
    std::string mAnnouncedName;
    std::optional<TimePoint> mAnnouncedTime;
    bool mAnnounced = false;
    std::optional<TimePoint> mLastClearTime;

    // Posted continuations hold a weak reference: a reset token cancels them.
    std::shared_ptr<UndoSystem*> mContinuationToken;
    int32_t mRetryTurns = 0;
    // A change is being replayed: a Clear it causes waits until it has returned, so that the
    // running change is never deleted under itself.
    bool mRunningStep = false;
    bool mClearPending = false;
};
} // namespace Talvesk::WrapperLib
