#pragma once
// Configures the process logger from a temporary "log.conf" (lines to a temporary file) and
// collects the lines it writes; Kill at the end returns it to its default state.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "basictools/log/CLog.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::Test
{
class ProcessLogFixture : public ::testing::Test
{
protected:
    class Collector : public CLog::Output
    {
    public:
        void ReceiveLine(const std::string& inLine) override
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mLines.push_back(inLine);
        }
        std::vector<std::string> Take()
        {
            std::lock_guard<std::mutex> lock(mMutex);
            return std::exchange(mLines, {});
        }

    private:
        std::mutex mMutex;
        std::vector<std::string> mLines;
    };

    // inCategories: category lines of the configuration. Lines collected so far are dropped.
    void Configure(const std::string& inCategories, bool inSwitchOn = true)
    {
        std::string conf = inCategories;
        if (inSwitchOn)
            conf = "ExtendedFilename 0\nOutputFile " + (mDir.Path() / "process.txt").string() +
                   "\n" + conf;
        const std::string path = mDir.WriteFile("log.conf", conf).string();
        CLog& log = CLog::Get();
        {
            std::lock_guard<std::mutex> lock(log.GetMutex());
            log.Init(path, {}, true);
        }
        log.SetOutput(&mCollector);
        mCollector.Take();
        mTaken.clear();
    }
    void TearDown() override { CSingleton<CLog>::Kill(); }

    // Fields of the lines written since Configure (column layout).
    std::vector<std::string> Messages() { return Field(3); }
    std::vector<std::string> Categories() { return Field(1); }
    std::vector<std::string> Levels() { return Field(2); }

private:
    std::vector<std::string> Field(int inSeparator)
    {
        for (std::string& line : mCollector.Take())
            mTaken.push_back(std::move(line));
        std::vector<std::string> fields;
        for (const std::string& line : mTaken)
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

    TempDir mDir;
    Collector mCollector;
    std::vector<std::string> mTaken;
};
} // namespace Talvesk::Test
