/*
 * Opens an undo transaction in the constructor and ends it in the destructor, so that the changes
 * recorded in between form one undo step.
 */
#include "wrapperlib/src/Params/ScopedUndoTransaction.h"

#include <exception>

#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
ScopedUndoTransaction::ScopedUndoTransaction(IUndoSystem* inUndo, const std::string& inName,
                                             bool inReverseOrder, bool inKeepAppending)
    : mUndo(inUndo), mKeepAppending(inKeepAppending)
{
    if (mUndo != nullptr)
        mUndo->BeginTransaction(inName, inReverseOrder);
}

ScopedUndoTransaction::~ScopedUndoTransaction()
{
    if (mUndo == nullptr)
        return;
    // A destructor may run while an exception unwinds: a second one must not escape.
    try
    {
        // With mKeepAppending true, a change that follows closely can still join the step that
        // ends here.
        mUndo->EndTransaction(mKeepAppending);
    }
    catch (const std::exception& error)
    {
        PARAMS_LOG_AT("undo", eLogError, "ending a transaction failed: " << error.what());
    }
    catch (...)
    {
        PARAMS_LOG_AT("undo", eLogError, "ending a transaction failed");
    }
}
} // namespace Talvesk::WrapperLib
