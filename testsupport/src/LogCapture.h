#pragma once
// Switches this process's logger on (into a log file in a temporary folder, with the given
// category lines) and collects every line it writes; back to a fresh, silent logger on
// destruction. ProcessLogFixture is the same capture as a test fixture that configures it
// per test.
#include <gtest/gtest.h>

#include "basictools/log/CLog.h"
#include "testsupport/src/TempDir.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::Test
{
class LogCapture : public CLog::Output
{
public:
    // inCategories: category lines of the configuration. Without inSwitchOn the configuration
    // names no output file and the logger stays off.
    explicit LogCapture(const std::string& inCategories = {}, bool inSwitchOn = true)
        : mDir("kv-logcapture")
    {
        std::string conf = inCategories;
        if (inSwitchOn)
            conf =
                "ExtendedFilename 0\nOutputFile " + (mDir.Path() / "kv.log").string() + "\n" + conf;
        const std::string path = mDir.WriteFile("log.conf", conf).string();
        CLog& log = CLog::Get();
        {
            std::lock_guard<std::mutex> lock(log.GetMutex());
            log.Init(path, {}, true);
        }
        log.SetOutput(this);
    }
    ~LogCapture() override { CLog::Get().Reset(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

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

    // Fields of the lines written so far (column layout).
    std::vector<std::string> Messages() const { return Field(3); }
    std::vector<std::string> Categories() const { return Field(1); }
    std::vector<std::string> Levels() const { return Field(2); }

private:
    std::vector<std::string> Field(int inSeparator) const
    {
        std::vector<std::string> fields;
        for (const std::string& line : Lines())
        {
            // "| ms | Ttid | category | level | message\n": the field after separator n.
            std::size_t pos = 0;
            for (int i = 0; i <= inSeparator && pos != std::string::npos; ++i)
                pos = line.find(" | ", pos + 1);
            if (pos == std::string::npos)
                continue;
            std::string field = line.substr(pos + 3);
            if (inSeparator == 3)
                field.pop_back(); // the newline
            else
            {
                field = field.substr(0, field.find(" | "));
                while (!field.empty() && field.back() == ' ')
                    field.pop_back();
            }
            fields.push_back(field);
        }
        return fields;
    }

    Talvesk::Test::TempDir mDir;
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

class ProcessLogFixture : public ::testing::Test
{
protected:
    // Starts a fresh capture: lines collected so far are dropped.
    void Configure(const std::string& inCategories, bool inSwitchOn = true)
    {
        mLogCapture.reset();
        mLogCapture.emplace(inCategories, inSwitchOn);
    }
    void TearDown() override
    {
        mLogCapture.reset();
        CSingleton<CLog>::Kill();
    }

    std::vector<std::string> Messages() const
    {
        return mLogCapture ? mLogCapture->Messages() : None();
    }
    std::vector<std::string> Categories() const
    {
        return mLogCapture ? mLogCapture->Categories() : None();
    }
    std::vector<std::string> Levels() const { return mLogCapture ? mLogCapture->Levels() : None(); }

private:
    static std::vector<std::string> None() { return {}; }

    std::optional<LogCapture> mLogCapture;
};
} // namespace Talvesk::Test

// The name the first users of the capture know it by.
namespace Talvesk::Kelvane::TestSupport
{
using ::Talvesk::Test::LogCapture;
} // namespace Talvesk::Kelvane::TestSupport
