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
#include <string>

#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::WrapperLib
{
class ScopedUndoTransaction
{
public:
    ScopedUndoTransaction(IUndoSystem* inUndo, const std::string& inName,
                          bool inReverseOrder = true, bool inKeepAppending = false);
    ~ScopedUndoTransaction();

    ScopedUndoTransaction(const ScopedUndoTransaction&) = delete;
    ScopedUndoTransaction& operator=(const ScopedUndoTransaction&) = delete;

private:
    IUndoSystem* mUndo;
    bool mKeepAppending;
};
} // namespace Talvesk::WrapperLib
