#pragma once
// The plain fake history that also records its Begin/EndTransaction calls, for code whose
// contract is the grouping of its changes (and that it never leaves a transaction open).
#include <string>
#include <vector>

#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::Test
{
class TransactionRecordingUndoSystem : public FakeUndoSystem
{
public:
    // "begin <name> reverse|forward" or "end keep|close", in call order.
    std::vector<std::string> mCalls;
    int mOpen = 0;

    void BeginTransaction(const std::string& inName, bool inReverseOrder) override
    {
        mCalls.push_back("begin " + inName + (inReverseOrder ? " reverse" : " forward"));
        ++mOpen;
    }
    void EndTransaction(bool inKeepAppending) override
    {
        mCalls.push_back(inKeepAppending ? "end keep" : "end close");
        if (mOpen > 0)
            --mOpen;
    }
    bool IsTransactionOpen() const override { return mOpen > 0; }
};
} // namespace Talvesk::Test
