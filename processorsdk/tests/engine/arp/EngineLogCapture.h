#pragma once
// Collects the lines the process logger writes while alive, with "audio_engine" switched on
// down to the notice level; the logger returns to its fresh state afterwards.
#include "basictools/log/CLog.h"
#include "testsupport/src/TempDir.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace Talvesk::engine::test
{
class EngineLogCapture : public CLog::Output
{
public:
    EngineLogCapture()
    {
        const auto conf =
            mDir.WriteFile("log.conf", "OutputFile " + (mDir.Path() / "engine.log").string() +
                                           "\nExtendedFilename 0\naudio_engine notice\n");
        CLog::Get().Init(conf.string(), "", true);
        CLog::Get().SetOutput(this);
    }
    ~EngineLogCapture() override { CLog::Get().Reset(); }
    EngineLogCapture(const EngineLogCapture&) = delete;
    EngineLogCapture& operator=(const EngineLogCapture&) = delete;

    void ReceiveLine(const std::string& inLine) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(inLine);
    }
    // Lines that contain inText.
    size_t Count(const std::string& inText)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<size_t>(std::count_if(
            mLines.begin(), mLines.end(),
            [&](const std::string& inLine) { return inLine.find(inText) != std::string::npos; }));
    }

private:
    ::Talvesk::Test::TempDir mDir{"kv-engine-log"};
    std::mutex mMutex;
    std::vector<std::string> mLines;
};
} // namespace Talvesk::engine::test
