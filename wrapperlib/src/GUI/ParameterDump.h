#pragma once
// The developer's parameter dump ("param.txt" on the desktop): one line per parameter with its
// name, id and value in columns of 20, then its item names.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
struct ParamDumpRecord
{
    std::string mName;
    int32_t mId = 0; // internal parameters carry bit 31
    float mValue = 0.0f;
    std::vector<std::string> mItems;
};

// The host-visible records (helpers dropped unless inIncludeMidiCcHelpers) followed by the
// internal ones, whose ids get bit 31.
std::vector<ParamDumpRecord> CollectParamDump(const std::vector<ParamDumpRecord>& inVisible,
                                              const std::vector<ParamDumpRecord>& inInternal,
                                              bool inIncludeMidiCcHelpers);
void WriteParamDumpRecord(std::ostream& outStream, const ParamDumpRecord& inRecord);
// Writes the records to inPath. A file that cannot be written is reported (logged, false) and
// never announced as done.
bool DumpParameters(const std::string& inPath, const std::vector<ParamDumpRecord>& inRecords);
// "<desktop>/param.txt".
std::string GetParamDumpPath();
} // namespace Talvesk::WrapperLib
