/*
 * Records changes as undo steps and replays them in either direction. AddChange passes each change
 * through a time gate, then joins it to the newest transaction or starts another; mCurrentIndex
 * counts the transactions now applied, so 0 is the initial state. GoToIndex sets a target,
 * StartGoTo skips work that a preset load makes needless, and ContinueGoTo steps on, posting
 * itself to the message loop while a change is unfinished. mApplying stays true for the whole
 * replay, which blocks recording, trimming and a second replay.
 */
#include "wrapperlib/src/Params/UndoSystem.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/UndoableChanges.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <exception>
#include <limits>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kUndoSystemCategory = "parameters";
// 120 ms: the gap within which changes join one step, the life of an announced name, and the pause
// in recording after a replay step.
constexpr double kGroupingNs = 120000000.0;
// For 3 s after a Clear, changes are not recorded.
constexpr double kAfterClearNs = 3000000000.0;
} // namespace

void UndoSystem::Transaction::Add(std::unique_ptr<UndoableChange> inChange)
{
    bool merged = false;
    for (size_t i = mChanges.size(); i-- > 0;)
    {
        if (!mChanges[i]->MergeWith(*inChange))
            continue;
        merged = true;
        if (mChanges[i]->IsNeutral())
            mChanges.erase(mChanges.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    if (!merged)
        mChanges.push_back(std::move(inChange));
    // Changes arrive already carried out, so the whole transaction counts as applied. The bytes
    // are summed again because a merge can change the size of an entry.
    mApplied = Size();
    mBytes = 0;
    for (const auto& change : mChanges)
        mBytes += change->GetMemorySize();
}

int32_t UndoSystem::Transaction::FirstPresetChange() const
{
    for (int32_t i = 0; i < Size(); ++i)
        if (mChanges[static_cast<size_t>(i)]->IsPresetChange())
            return i;
    return -1;
}

int32_t UndoSystem::Transaction::LastPresetChange() const
{
    for (int32_t i = Size() - 1; i >= 0; --i)
        if (mChanges[static_cast<size_t>(i)]->IsPresetChange())
            return i;
    return -1;
}

UndoableChange& UndoSystem::Transaction::NextToRevert() const
{
    // Reverse order undoes from the last applied change back; forward order from the first.
    const int32_t position = mReverseOrder ? mApplied - 1 : Size() - mApplied;
    // Needs mApplied to be at least 1. With three changes, mApplied runs 3, 2, 1 and gives
    // positions 2, 1, 0 in reverse order but 0, 1, 2 in forward order.
    return *mChanges[static_cast<size_t>(position)];
}

UndoSystem::UndoSystem(Clock inClock)
    : mClock(std::move(inClock)), mContinuationToken(std::make_shared<UndoSystem*>(this))
{
}

UndoSystem::~UndoSystem()
{
    mContinuationToken.reset();
}

UndoSystem::TimePoint UndoSystem::Now() const
{
    return mClock ? mClock() : std::chrono::steady_clock::now();
}

double UndoSystem::NanosecondsSince(const std::optional<TimePoint>& inSince, TimePoint inNow) const
{
    // Infinity for an event that has not happened passes the minimum-wait tests and fails the
    // tests for a recent change.
    if (!inSince)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(inNow - *inSince).count());
}

bool UndoSystem::PassesRecordingGate(TimePoint inNow) const
{
    // After a replay step, a change at 119 ms is dropped and one at 120 ms is recorded, so changes
    // set off by the replay that arrive just after it do not become steps.
    return !mApplying && NanosecondsSince(mLastApplyTime, inNow) >= kGroupingNs && mEnabled &&
           NanosecondsSince(mLastClearTime, inNow) >= kAfterClearNs;
}

bool UndoSystem::AppendsToLastTransaction(bool inRecent) const
{
    if (mCurrentIndex == 0 || mCurrentIndex != GetHistorySize() || mStartNew)
        return false;
    // A gesture that has already recorded a change keeps its later ones in the same step, even
    // after a pause of more than 120 ms.
    return mTransactionOpen || inRecent || (!mOpenGestures.empty() && !mFirstChangeOfGesture);
}

void UndoSystem::AddChange(std::unique_ptr<UndoableChange> inChange)
{
    if (!inChange)
        return;
    const TimePoint now = Now();
    if (!PassesRecordingGate(now))
        return;
    // Must be worked out before mLastChangeTime is overwritten, or every change would look recent.
    const bool recent = NanosecondsSince(mLastChangeTime, now) < kGroupingNs;
    mLastChangeTime = now;
    // An announced name that is still in time forces a new step and names it; a late one is
    // discarded. Either way it serves one change.
    if (mAnnounced && NanosecondsSince(mAnnouncedTime, now) < kGroupingNs)
    {
        mStartNew = true;
        mPendingName = mAnnouncedName;
    }
    mAnnounced = false;

    if (AppendsToLastTransaction(recent))
        mTransactions[static_cast<size_t>(mCurrentIndex - 1)].Add(std::move(inChange));
    else
    {
        // Drops the redo steps: at index 3 of 5, steps 4 and 5 go and the new transaction becomes
        // step 4.
        mTransactions.resize(static_cast<size_t>(mCurrentIndex));
        Transaction& transaction = mTransactions.emplace_back();
        transaction.mName = mPendingName;
        transaction.mReverseOrder = mTransactionOpen ? mOpenOrder : true;
        transaction.Add(std::move(inChange));
        mCurrentIndex = GetHistorySize();
        mStartNew = false;
        mPendingName.clear();
    }
    mFirstChangeOfGesture = false;
    RemoveEmptyTransactions();
    TrimToMemoryBound();
    NotifyListeners();
}

size_t UndoSystem::GetHistoryBytes() const
{
    size_t bytes = 0;
    for (const Transaction& transaction : mTransactions)
        bytes += transaction.mBytes;
    return bytes;
}

void UndoSystem::TrimToMemoryBound()
{
    // A replay holds positions in the list; it never shrinks under it.
    if (mApplying)
        return;
    size_t bytes = GetHistoryBytes();
    size_t forget = 0;
    // The newest step stays even when it alone exceeds the limit. With steps of 10, 20 and 80 and
    // a limit of 90, the total goes 110, 100, 80 and two steps are forgotten.
    while (bytes > kMaxHistoryBytes && forget + 1 < mTransactions.size())
        bytes -= mTransactions[forget++].mBytes;
    if (forget == 0)
        return;
    mTransactions.erase(mTransactions.begin(),
                        mTransactions.begin() + static_cast<std::ptrdiff_t>(forget));
    mCurrentIndex = std::max<int32_t>(mCurrentIndex - static_cast<int32_t>(forget), 0);
    TLOG(kUndoSystemCategory, eLogInfo,
         "undo history: " << forget << " oldest steps forgotten to stay within "
                          << (kMaxHistoryBytes >> 20) << " MB");
}

std::optional<ParamValue> UndoSystem::ExchangeRememberedValue(const std::string& inName,
                                                              const ParamValue& inValue)
{
    auto& memory = inValue.IsFloat() ? mRememberedFloats : mRememberedData;
    const auto [it, added] = memory.try_emplace(inName, inValue);
    if (added)
        return std::nullopt;
    std::optional<ParamValue> previous = it->second;
    it->second = inValue;
    return previous;
}

void UndoSystem::BeginGesture(uint32_t inParamId)
{
    if (mOpenGestures.empty())
        mFirstChangeOfGesture = true;
    mOpenGestures.insert(inParamId);
}

void UndoSystem::EndGesture(uint32_t inParamId)
{
    mOpenGestures.erase(inParamId);
    // If the gesture recorded something, its end counts as the time of the last change, so a
    // change within 120 ms of the release can still join the step.
    if (!mFirstChangeOfGesture)
        mLastChangeTime = Now();
    RemoveEmptyTransactions();
}

// A merge that cancels out can empty a step. While a gesture is open such a step stays in place,
// so that the rest of the gesture can refill it.
void UndoSystem::RemoveEmptyTransactions()
{
    // A replay holds positions in the list; it never shrinks under it.
    if (!mOpenGestures.empty() || mApplying)
        return;
    bool removed = false;
    for (size_t i = mTransactions.size(); i-- > 0;)
    {
        if (!mTransactions[i].mChanges.empty())
            continue;
        if (static_cast<int32_t>(i) < mCurrentIndex)
            --mCurrentIndex;
        mTransactions.erase(mTransactions.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    if (removed)
        NotifyListeners();
}

void UndoSystem::PushLambdaChange(ChangeFunction inApply, ChangeFunction inRevert,
                                  const std::string& inName)
{
    AddChange(
        std::make_unique<LambdaUndoableChange>(inName, std::move(inApply), std::move(inRevert)));
}

std::string UndoSystem::GetChangeName(int32_t inIndex) const
{
    if (inIndex == 0)
        return "Initial State";
    if (inIndex < 0 || inIndex > GetHistorySize())
        return {};
    const Transaction& transaction = mTransactions[static_cast<size_t>(inIndex - 1)];
    if (!transaction.mName.empty())
        return transaction.mName;
    if (transaction.mChanges.empty())
        return "<Empty Transaction>";
    std::string name;
    for (const auto& change : transaction.mChanges)
    {
        if (!name.empty())
            name += " | ";
        name += change->GetName();
    }
    return name;
}

int32_t UndoSystem::GetChangeCount(int32_t inIndex) const
{
    if (inIndex < 1 || inIndex > GetHistorySize())
        return 0;
    return mTransactions[static_cast<size_t>(inIndex - 1)].Size();
}

void UndoSystem::Undo()
{
    if (CanUndo())
        GoToIndex(mCurrentIndex - 1);
}

void UndoSystem::Redo()
{
    if (CanRedo())
        GoToIndex(mCurrentIndex + 1);
}

void UndoSystem::Clear()
{
    // A clear called from inside Apply or Revert would destroy the change that is running, so it
    // waits until ContinueGoTo regains control.
    if (mRunningStep)
    {
        mClearPending = true;
        return;
    }
    // A replay waiting for the message loop is dropped here, as its positions would point into an
    // emptied list.
    CancelContinuations();
    mApplying = true;
    mTransactions.clear();
    mCurrentIndex = 0;
    mTargetIndex = 0;
    mLastClearTime = Now();
    mApplying = false;
    NotifyListeners();
}

void UndoSystem::GoToIndex(int32_t inIndex)
{
    if (inIndex < 0 || inIndex > GetHistorySize() || mApplying)
        return;
    mTargetIndex = inIndex;
    mApplying = true;
    mRetryTurns = 0;
    StartGoTo();
    ContinueGoTo();
}

void UndoSystem::StartGoTo()
{
    if (mTargetIndex < mCurrentIndex)
    {
        // The lowest preset load on the way down: reverting it restores everything above it.
        for (int32_t i = mTargetIndex; i < mCurrentIndex; ++i)
        {
            Transaction& transaction = mTransactions[static_cast<size_t>(i)];
            const int32_t preset = transaction.mReverseOrder ? transaction.FirstPresetChange()
                                                             : transaction.LastPresetChange();
            if (preset < 0)
                continue;
            // Makes NextToRevert start at the preset load that would be reverted last. For
            // position 1 of five changes, reverse order gets 2 and forward order gets 4, and both
            // lead back to position 1.
            transaction.mApplied =
                transaction.mReverseOrder ? preset + 1 : transaction.Size() - preset;
            for (int32_t above = i + 1; above < mCurrentIndex; ++above)
                mTransactions[static_cast<size_t>(above)].mApplied = 0;
            mCurrentIndex = i + 1;
            return;
        }
    }
    else if (mTargetIndex > mCurrentIndex)
    {
        // The highest preset load on the way up: everything below it is replaced by it.
        for (int32_t i = mTargetIndex - 1; i >= mCurrentIndex; --i)
        {
            Transaction& transaction = mTransactions[static_cast<size_t>(i)];
            const int32_t preset = transaction.LastPresetChange();
            if (preset < 0)
                continue;
            transaction.mApplied = preset;
            // Going from step 1 to 5 with the highest preset load in step 4, steps 2 and 3 are
            // marked as applied without running, and the replay begins in step 4.
            for (int32_t below = mCurrentIndex; below < i; ++below)
            {
                Transaction& skipped = mTransactions[static_cast<size_t>(below)];
                skipped.mApplied = skipped.Size();
            }
            mCurrentIndex = i;
            return;
        }
    }
}

// Moves across one transaction towards the target, which must differ from the current index. False
// means a change is not finished; mApplied keeps the place, so the next call tries that same
// change again.
bool UndoSystem::StepTowardsTarget()
{
    if (mTargetIndex < mCurrentIndex)
    {
        Transaction& transaction = mTransactions[static_cast<size_t>(mCurrentIndex - 1)];
        while (transaction.mApplied > 0)
        {
            if (!transaction.NextToRevert().Revert())
            {
                mLastApplyTime = Now();
                return false;
            }
            --transaction.mApplied;
            // Progress resets the count, so the limit applies to each change and not to the whole
            // replay.
            mRetryTurns = 0;
        }
        mLastApplyTime = Now();
        --mCurrentIndex;
        return true;
    }
    Transaction& transaction = mTransactions[static_cast<size_t>(mCurrentIndex)];
    while (transaction.mApplied < transaction.Size())
    {
        if (!transaction.NextToApply().Apply())
        {
            mLastApplyTime = Now();
            return false;
        }
        ++transaction.mApplied;
        mRetryTurns = 0;
    }
    mLastApplyTime = Now();
    ++mCurrentIndex;
    return true;
}

void UndoSystem::ContinueGoTo()
{
    while (mCurrentIndex != mTargetIndex)
    {
        bool finished = false;
        std::optional<std::string> failure;
        mRunningStep = true;
        try
        {
            finished = StepTowardsTarget();
        }
        catch (const std::exception& exception)
        {
            failure = exception.what();
        }
        catch (...)
        {
            failure = "unknown exception";
        }
        mRunningStep = false;
        // A clear asked for during the step goes first, since it discards the rest of the replay;
        // a failure is then just logged.
        if (mClearPending)
        {
            if (failure)
                TLOG(kUndoSystemCategory, eLogError,
                     "a change failed before the clear: " << *failure);
            mClearPending = false;
            Clear();
            return;
        }
        if (failure)
        {
            AbandonGoTo("a change failed: " + *failure);
            return;
        }
        if (!finished)
        {
            if (++mRetryTurns > kMaxRetryTurns)
            {
                AbandonGoTo("a change was still not finished after " +
                            std::to_string(kMaxRetryTurns) + " message-loop turns");
                return;
            }
            PostContinuation();
            return;
        }
    }
    EndGoTo();
}

void UndoSystem::PostContinuation()
{
    // The callback holds the token weakly: once the system is destroyed or CancelContinuations has
    // replaced the token, lock fails and nothing runs.
    const std::weak_ptr<UndoSystem*> token = mContinuationToken;
    const bool posted = juce::MessageManager::callAsync(
        [token]
        {
            if (const auto system = token.lock())
                (*system)->ContinueGoTo();
        });
    // mApplying would otherwise stay true, and recording and later moves would be refused until a
    // Clear.
    if (!posted)
        AbandonGoTo("there is no message loop to continue on");
}

void UndoSystem::EndGoTo()
{
    mApplying = false;
    NotifyListeners();
}

void UndoSystem::AbandonGoTo(const std::string& inReason)
{
    TLOG(kUndoSystemCategory, eLogError,
         "[Undo] Going to step " << mTargetIndex << " stopped at step " << mCurrentIndex << ": "
                                 << inReason);
    CancelContinuations();
    // The place reached becomes the target. A partly replayed transaction keeps its mApplied, so a
    // later move can continue from there.
    mTargetIndex = mCurrentIndex;
    mRetryTurns = 0;
    EndGoTo();
}

void UndoSystem::CancelContinuations()
{
    mContinuationToken = std::make_shared<UndoSystem*>(this);
}

void UndoSystem::BeginTransaction(const std::string& inName, bool inReverseOrder)
{
    // This is a flag and not a counter, so transactions do not nest: the first EndTransaction
    // closes. Nothing enters the list until a change is recorded.
    mTransactionOpen = true;
    mStartNew = true;
    mOpenOrder = inReverseOrder;
    mPendingName = inName;
    mAnnounced = false;
}

void UndoSystem::EndTransaction(bool inKeepAppending)
{
    mTransactionOpen = false;
    // With inKeepAppending, a change within 120 ms can still join the finished step.
    mStartNew = !inKeepAppending;
    mPendingName.clear();
}

void UndoSystem::SetNextChangeName(const std::string& inName)
{
    if (mTransactionOpen)
        return;
    mAnnouncedName = inName;
    mAnnouncedTime = Now();
    mAnnounced = true;
}

bool UndoSystem::HasAnnouncedName() const
{
    return mAnnounced && NanosecondsSince(mAnnouncedTime, Now()) < kGroupingNs;
}

bool UndoSystem::WouldStartNewTransaction() const
{
    const TimePoint now = Now();
    if (!PassesRecordingGate(now))
        return false;
    return !AppendsToLastTransaction(NanosecondsSince(mLastChangeTime, now) < kGroupingNs);
}

void UndoSystem::SetTransactionOrder(bool inReverseOrder)
{
    // Skipped while the gate is shut, because a change that is dropped must not alter the order of
    // a step recorded earlier.
    if (!PassesRecordingGate(Now()))
        return;
    if (mStartNew)
        mOpenOrder = inReverseOrder;
    else if (!mTransactions.empty())
        mTransactions.back().mReverseOrder = inReverseOrder;
}
} // namespace Talvesk::WrapperLib
