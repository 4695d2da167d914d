#pragma once
// Switches this process's logger on (into a log file in a temporary folder) and collects every
// line it writes; back to a fresh, silent logger on destruction.
#include "basictools/log/CLog.h"
#include "testsupport/src/TempDir.h"

#include <mutex>
#include <string>
#include <vector>

namespace Talvesk::Test
{
class LogCapture : public CLog::Output
{
public:
    LogCapture() : mDir("kv-logcapture")
    {
        const auto conf =
            mDir.WriteFile("log.conf", "OutputFile " + (mDir.Path() / "kv.log").string() +
                                           "\nExtendedFilename 0\n");
        CLog& log = CLog::Get();
        {
            std::lock_guard<std::mutex> lock(log.GetMutex());
            log.Init(conf.string(), "", true);
        }
        log.SetOutput(this);
    }
    ~LogCapture() override { CLog::Get().Reset(); }

    void ReceiveLine(const std::string& inLine) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(inLine);
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

    // Lines whose text contains inText.
    std::vector<std::string> Matching(const std::string& inText) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines())
            if (line.find(inText) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    Talvesk::Test::TempDir mDir;
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};
} // namespace Talvesk::Test

// The name the first users of the capture know it by.
namespace Talvesk::Kelvane::TestSupport
{
using ::Talvesk::Test::LogCapture;
} // namespace Talvesk::Kelvane::TestSupport
