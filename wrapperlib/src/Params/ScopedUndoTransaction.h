#pragma once
// Groups the changes of one user action into one undo step and closes the step whatever way the
// action leaves its scope, a thrown exception included, so that no later change lands in a
// transaction nobody ends:
//
//     {
//         ScopedUndoTransaction transaction(presetManager.GetUndoSystem(), "Paste");
//         handler(from, to); // may throw
//     }
//
// A null undo system makes the guard do nothing. Message thread only, like the history.
// Header only: the UI library sees this header and IUndoSystem.h, not the framework library.
#include <exception>
#include <string>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::WrapperLib
{
class ScopedUndoTransaction
{
public:
    ScopedUndoTransaction(IUndoSystem* inUndo, const std::string& inName,
                          bool inReverseOrder = true, bool inKeepAppending = false)
        : mUndo(inUndo), mKeepAppending(inKeepAppending)
    {
        if (mUndo != nullptr)
            mUndo->BeginTransaction(inName, inReverseOrder);
    }

    ~ScopedUndoTransaction()
    {
        if (mUndo == nullptr)
            return;
        // A destructor may run while an exception unwinds: a second one must not escape.
        try
        {
            mUndo->EndTransaction(mKeepAppending);
        }
        catch (const std::exception& error)
        {
            TLOG_AT("undo", eLogError, "ending a transaction failed: " << error.what());
        }
        catch (...)
        {
            TLOG_AT("undo", eLogError, "ending a transaction failed");
        }
    }

    ScopedUndoTransaction(const ScopedUndoTransaction&) = delete;
    ScopedUndoTransaction& operator=(const ScopedUndoTransaction&) = delete;

private:
    IUndoSystem* mUndo;
    bool mKeepAppending;
};
} // namespace Talvesk::WrapperLib
