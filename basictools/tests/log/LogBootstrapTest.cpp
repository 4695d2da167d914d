#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "basictools/log/CLog.h"
#include "basictools/log/LogBootstrap.h"
#include "basictools/resources/Resources.h"
#include "testsupport/src/TempDir.h"

namespace
{
using Talvesk::CLog;

int LevelOf(const std::string& inCategory)
{
    const auto levels = CLog::Get().GetCategoryLevels();
    const auto it = levels.find(inCategory);
    return it == levels.end() ? -1 : it->second;
}

class LineCollector : public CLog::Output
{
public:
    void ReceiveLine(const std::string& inLine) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(inLine);
    }
    bool Contains(const std::string& inText)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const std::string& line : mLines)
            if (line.find(inText) != std::string::npos)
                return true;
        return false;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

// A resources finder whose resources folder is a temporary folder; instances left counted by a
// failing test are released so that later tests start from zero.
class LogBootstrapTest : public ::testing::Test
{
protected:
    LogBootstrapTest()
        : mResources((mRoot.Path() / "programdata").string(),
                     (mRoot.Path() / "module/plugin.so").string())
    {
        mResources.SetResourcesFolder((mRoot.Path() / "resources").string());
    }
    void SetUp() override { ASSERT_EQ(Talvesk::GetLiveInstanceCount(), 0); }
    void TearDown() override
    {
        while (Talvesk::GetLiveInstanceCount() > 0)
            Talvesk::OnInstanceDestroyed();
        CLog::Get().SetOutput(nullptr);
        Talvesk::CSingleton<CLog>::Kill();
    }
    void WriteConf(const std::string& inText) { mRoot.WriteFile("resources/log.conf", inText); }

    Talvesk::Test::TempDir mRoot{"kv-logboot"};
    Talvesk::Resources mResources;
};

TEST_F(LogBootstrapTest, FirstInstanceReadsTheFileLaterOnesDoNotAndTheLastResets)
{
    WriteConf("bootcat debug\n");
    Talvesk::ConfigureLogOnFirstInstance(mResources);
    EXPECT_EQ(Talvesk::GetLiveInstanceCount(), 1);
    EXPECT_EQ(LevelOf("bootcat"), Talvesk::eLogDebug);

    // A second instance must not read the (changed) file again.
    WriteConf("bootcat error\n");
    Talvesk::ConfigureLogOnFirstInstance(mResources);
    EXPECT_EQ(Talvesk::GetLiveInstanceCount(), 2);
    EXPECT_EQ(LevelOf("bootcat"), Talvesk::eLogDebug);

    // Only the last instance resets the logger.
    Talvesk::OnInstanceDestroyed();
    EXPECT_EQ(LevelOf("bootcat"), Talvesk::eLogDebug);
    Talvesk::OnInstanceDestroyed();
    EXPECT_EQ(Talvesk::GetLiveInstanceCount(), 0);
    EXPECT_NE(LevelOf("bootcat"), Talvesk::eLogDebug);

    // The next first instance reads the file again.
    Talvesk::ConfigureLogOnFirstInstance(mResources);
    EXPECT_EQ(LevelOf("bootcat"), Talvesk::eLogError);
}

TEST_F(LogBootstrapTest, MissingFileIsReportedAndTheInstanceStillCounted)
{
    // Logging switched on beforehand (a file outside the resources folder), so that the report
    // of the missing file reaches the listener.
    const std::string active =
        mRoot
            .WriteFile("other/active.conf", "ExtendedFilename 0\nOutputFile " +
                                                (mRoot.Path() / "out.txt").string() + "\n")
            .string();
    {
        std::lock_guard<std::mutex> lock(CLog::Get().GetMutex());
        CLog::Get().Init(active, {}, true);
    }
    LineCollector collector;
    CLog::Get().SetOutput(&collector);
    Talvesk::ConfigureLogOnFirstInstance(mResources);
    EXPECT_TRUE(collector.Contains("File not found on"));
    EXPECT_TRUE(collector.Contains("resources/log.conf"));
    EXPECT_TRUE(collector.Contains("warning"));
    EXPECT_EQ(Talvesk::GetLiveInstanceCount(), 1);

    // A file that appears later is read by the next first instance, not by a second one.
    WriteConf("bootcat debug\n");
    Talvesk::ConfigureLogOnFirstInstance(mResources);
    EXPECT_NE(LevelOf("bootcat"), Talvesk::eLogDebug);
    CLog::Get().SetOutput(nullptr);
}

TEST_F(LogBootstrapTest, UnbalancedDestroyDoesNotStopTheNextFirstInstance)
{
    Talvesk::OnInstanceDestroyed();
    EXPECT_EQ(Talvesk::GetLiveInstanceCount(), 0);
    WriteConf("bootcat debug\n");
    Talvesk::ConfigureLogOnFirstInstance(mResources);
    EXPECT_EQ(LevelOf("bootcat"), Talvesk::eLogDebug);
}
} // namespace
