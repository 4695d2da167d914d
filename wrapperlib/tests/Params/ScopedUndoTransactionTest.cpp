/*
 * Checks a scope guard that begins an undo transaction when constructed and ends it when
 * destroyed. A recording undo system turns each begin and end into a text, so the tests compare
 * the exact calls and their order. The cases are a normal exit, an exit by exception, a null undo
 * system and an end that itself throws.
 */
#include "wrapperlib/src/Params/ScopedUndoTransaction.h"

#include "testsupport/wrapper/TransactionRecordingUndoSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using Calls = std::vector<std::string>;

TEST(ScopedUndoTransactionTest, EndsTheTransactionOnEveryWayOutOfItsScope)
{
    ::Talvesk::Test::TransactionRecordingUndoSystem undo;
    {
        // Without further arguments the guard asks for reverse order and for a closing end; the
        // second guard passes false and true and gets "forward" and "keep".
        ScopedUndoTransaction transaction(&undo, "Paste");
        EXPECT_TRUE(undo.IsTransactionOpen());
    }
    EXPECT_FALSE(undo.IsTransactionOpen());
    EXPECT_EQ(undo.mCalls, (Calls{"begin Paste reverse", "end close"}));

    undo.mCalls.clear();
    EXPECT_THROW(
        {
            ScopedUndoTransaction transaction(&undo, "Throws", false, true);
            throw std::runtime_error("handler failed");
        },
        std::runtime_error);
    EXPECT_FALSE(undo.IsTransactionOpen()) << "an exception leaves no transaction open";
    EXPECT_EQ(undo.mCalls, (Calls{"begin Throws forward", "end keep"}));
}

TEST(ScopedUndoTransactionTest, WithoutAnUndoSystemDoesNothing)
{
    EXPECT_NO_THROW({ ScopedUndoTransaction transaction(nullptr, "Nothing"); });
}

// Records the end like its base and then throws, so a test can see that the end was attempted
// although it failed.
class ThrowingEnd : public ::Talvesk::Test::TransactionRecordingUndoSystem
{
public:
    void EndTransaction(bool inKeepAppending) override
    {
        TransactionRecordingUndoSystem::EndTransaction(inKeepAppending);
        throw std::runtime_error("history broken");
    }
};

TEST(ScopedUndoTransactionTest, AFailingEndDoesNotEscapeTheGuard)
{
    // A second exception leaving a destructor during unwinding would call std::terminate, so the
    // std::logic_error arriving here shows that the guard held the other one back.
    ThrowingEnd undo;
    // Unwinding the first exception must not meet a second one from the guard.
    EXPECT_THROW(
        {
            ScopedUndoTransaction transaction(&undo, "T");
            throw std::logic_error("first");
        },
        std::logic_error);
    EXPECT_EQ(undo.mCalls, (Calls{"begin T reverse", "end close"}));
}
} // namespace
} // namespace Talvesk::WrapperLib
