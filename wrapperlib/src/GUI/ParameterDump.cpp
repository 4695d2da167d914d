/*
 * Gathers parameter records into one list and writes them as text. CollectParamDump merges the two
 * sources, and DumpParameters truncates the target, passes each record to WriteParamDumpRecord and
 * tests the stream once at the end, because a failed stream stays failed.
 */
#include "wrapperlib/src/GUI/ParameterDump.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"

#include <fstream>
#include <iomanip>
#include <sstream>

namespace Talvesk::WrapperLib
{
std::vector<ParamDumpRecord> CollectParamDump(const std::vector<ParamDumpRecord>& inVisible,
                                              const std::vector<ParamDumpRecord>& inInternal,
                                              bool inIncludeMidiCcHelpers)
{
    std::vector<ParamDumpRecord> records;
    for (const ParamDumpRecord& record : inVisible)
        if (inIncludeMidiCcHelpers || record.mName.find("MIDI CC helper ") == std::string::npos)
            records.push_back(record);
    for (ParamDumpRecord record : inInternal)
    {
        // The OR is done unsigned and cast back, so the id turns negative: 5 becomes 0x80000005
        // and prints as -2147483643.
        record.mId = static_cast<int32_t>(static_cast<uint32_t>(record.mId) | 0x80000000u);
        records.push_back(std::move(record));
    }
    return records;
}

void WriteParamDumpRecord(std::ostream& outStream, const ParamDumpRecord& inRecord)
{
    // A local stream keeps the left alignment out of the caller's stream. A width is a minimum, so
    // a longer name pushes the later columns right.
    std::ostringstream line;
    line << std::left << std::setw(20) << ("Param: " + inRecord.mName) << std::setw(20)
         << (" - Id:" + std::to_string(inRecord.mId));
    // Joined into one string first, since setw pads just the next item written.
    std::ostringstream value;
    value << " - Val: " << inRecord.mValue;
    line << std::setw(20) << value.str() << "\n";
    for (const std::string& item : inRecord.mItems)
        line << " ---- " << item << "\n";
    outStream << line.str();
}

bool DumpParameters(const std::string& inPath, const std::vector<ParamDumpRecord>& inRecords)
{
    std::ofstream file(inPath, std::ios::binary | std::ios::trunc);
    TLOG("gui", eLogNotice, "Parameters Infos");
    if (!file.is_open())
    {
        TLOG("gui", eLogError, "Parameters Infos failed: cannot write " << inPath);
        return false;
    }
    for (const ParamDumpRecord& record : inRecords)
        WriteParamDumpRecord(file, record);
    // Flushed before the test, so that an error in still buffered data also counts as a failure.
    file.flush();
    if (!file)
    {
        TLOG("gui", eLogError, "Parameters Infos failed: cannot write " << inPath);
        return false;
    }
    TLOG("gui", eLogNotice, "Parameters Infos Done");
    return true;
}

std::string GetParamDumpPath()
{
    return Platform::GetKnownFolder(Platform::EKnownFolder::Desktop) + "/param.txt";
}
} // namespace Talvesk::WrapperLib
