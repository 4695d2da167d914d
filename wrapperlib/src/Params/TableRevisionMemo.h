#pragma once
// What is worked out from an instrument's parameter table once per table and revision in the
// process, not by every instance: a table's revision is unique in the process and changes with
// its descriptors, so a result made at one revision holds for every later instance until the
// table changes. Any thread. Held as a function-local static, one per kind of result.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::WrapperLib
{
template <class T> class TableRevisionMemo
{
public:
    // inMake(inTable) makes the result when there is none for the table's current revision.
    template <class Make>
    std::shared_ptr<const T> Get(const InstrumentParamDesc& inTable, const Make& inMake)
    {
        const uint64_t revision = inTable.GetRevision();
        const std::lock_guard lock(mMutex);
        auto entry = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& inEntry)
                                  { return inEntry.mTable == &inTable; });
        if (entry == mEntries.end())
            entry = mEntries.insert(mEntries.end(), Entry{&inTable, 0, nullptr});
        if (!entry->mResult || entry->mRevision != revision)
        {
            entry->mResult = std::make_shared<const T>(inMake(inTable));
            entry->mRevision = revision;
        }
        return entry->mResult;
    }

private:
    struct Entry
    {
        const InstrumentParamDesc* mTable;
        uint64_t mRevision;
        std::shared_ptr<const T> mResult;
    };
    std::mutex mMutex;
    std::vector<Entry> mEntries;
};
} // namespace Talvesk::WrapperLib
