#pragma once
// The editing history of one plug-in instance as its users see it: the editor's undo and redo
// buttons, the history list, the hardware controllers and the preset manager. Message thread
// only.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace Talvesk::WrapperLib
{
class IUndoSystem
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After every change of the history or of the current index.
        virtual void OnUndoHistoryChanged() = 0;
    };

    // Returns false while the change is not finished: it is called again on a later turn.
    using ChangeFunction = std::function<bool()>;

    IUndoSystem() = default;
    IUndoSystem(const IUndoSystem&) = delete;
    IUndoSystem& operator=(const IUndoSystem&) = delete;
    virtual ~IUndoSystem() = default;

    // Records the pair like any other change.
    virtual void PushLambdaChange(ChangeFunction inApply, ChangeFunction inRevert,
                                  const std::string& inName) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool inEnabled) = 0;
    // Number of transactions applied; 0 is "Initial State".
    virtual int32_t GetCurrentIndex() const = 0;
    virtual int32_t GetHistorySize() const = 0;
    // "Initial State" for 0; else the transaction's name, or its changes' names joined by
    // " | ", or "<Empty Transaction>".
    virtual std::string GetChangeName(int32_t inIndex) const = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    // A go-to is running.
    virtual bool IsApplying() const = 0;
    // Deletes the whole history; changes of the next 3 s are not recorded.
    virtual void Clear() = 0;
    // Replays the history up or down to inIndex; ignored beyond the history or while a go-to
    // runs.
    virtual void GoToIndex(int32_t inIndex) = 0;
    // Changes recorded until EndTransaction form one transaction named inName; inReverseOrder
    // false undoes its changes from the first to the last.
    virtual void BeginTransaction(const std::string& inName, bool inReverseOrder) = 0;
    // inKeepAppending: the next change may still join the transaction just closed.
    virtual void EndTransaction(bool inKeepAppending) = 0;
    // A change recorded within the next 120 ms starts a transaction of that name.
    virtual void SetNextChangeName(const std::string& inName) = 0;
    // Keeps appending to the current transaction, without a name.
    virtual void HoldTransaction() = 0;
    // Counts as a recorded change for the 120 ms grouping.
    virtual void MarkChangeTime() = 0;
    virtual bool IsTransactionOpen() const = 0;
    virtual bool HasAnnouncedName() const = 0;
    // Whether a change recorded now would be recorded and start a new transaction.
    virtual bool WouldStartNewTransaction() const = 0;
    // The order of the transaction that the next change joins or starts.
    virtual void SetTransactionOrder(bool inReverseOrder) = 0;

    // Listeners are not owned; one registered twice is told once.
    void AddListener(Listener* inListener)
    {
        if (inListener)
            mListeners.insert(inListener);
    }
    void RemoveListener(Listener* inListener) { mListeners.erase(inListener); }

protected:
    // A listener may remove itself (or another) while being told.
    void NotifyListeners()
    {
        const std::set<Listener*> listeners = mListeners;
        for (Listener* listener : listeners)
            if (mListeners.count(listener) != 0)
                listener->OnUndoHistoryChanged();
    }

private:
    std::set<Listener*> mListeners;
};
} // namespace Talvesk::WrapperLib
