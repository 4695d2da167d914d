/*
 * Checks the order of steps in an editor rebuild, and that the busy mark is handled properly on
 * success, failure and exception, with a host that records each call.
 */
#include "wrapperlib/src/GUI/EditorRebuild.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
// The flags choose which step fails, and mSteps keeps the calls in order. DropBrowserView throws
// before it records, so a failed drop leaves no entry.
class RecordingRebuildHost : public IEditorRebuildHost
{
public:
    bool CanRebuild() const override { return mCanRebuild; }
    bool IsAnySlotBusy() const override { return mBusy; }
    void SetAllSlotsBusy(bool inBusy) override
    {
        mBusy = inBusy;
        mSteps.push_back(inBusy ? "busy" : "free");
    }
    void DropBrowserView() override
    {
        if (!mHasBrowser)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        mSteps.push_back("drop view");
    }
    bool RebuildGui() override
    {
        mSteps.push_back("build");
        return mBuilds;
    }
    void RefreshHardwareBrowser() override { mSteps.push_back("hardware"); }
    void AdoptNewRoot() override { mSteps.push_back("root"); }

    bool mCanRebuild = true;
    bool mBusy = false;
    bool mHasBrowser = true;
    bool mBuilds = true;
    std::vector<std::string> mSteps;
};
} // namespace

TEST(EditorRebuild, MarksEverySlotBusyForTheRebuildOnly)
{
    RecordingRebuildHost host;
    EXPECT_TRUE(RebuildEditor(host));
    EXPECT_EQ(host.mSteps,
              (std::vector<std::string>{"busy", "drop view", "build", "hardware", "root", "free"}));
    host.mSteps.clear();
    // A failed build is reported as false, yet the mark must still come off.
    host.mBuilds = false;
    EXPECT_FALSE(RebuildEditor(host));
    EXPECT_FALSE(host.mBusy);

    // A mark someone else set stays theirs.
    host.mSteps.clear();
    // With the mark already set no "busy" step is recorded, and the rebuild does not clear it at
    // the end.
    host.mBusy = true;
    RebuildEditor(host);
    EXPECT_TRUE(host.mBusy);
    EXPECT_EQ(host.mSteps.front(), "drop view");

    host.mSteps.clear();
    host.mBusy = false;
    // A refused rebuild touches nothing, not even the mark.
    host.mCanRebuild = false;
    EXPECT_FALSE(RebuildEditor(host));
    EXPECT_TRUE(host.mSteps.empty());
}

TEST(EditorRebuild, AThrowStillClearsTheMark)
{
    RecordingRebuildHost host;
    host.mHasBrowser = false;
    EXPECT_THROW(RebuildEditor(host), std::runtime_error);
    EXPECT_FALSE(host.mBusy);
    // The exception reaches the caller, and "free" follows directly on "busy" because the later
    // steps were never run.
    EXPECT_EQ(host.mSteps, (std::vector<std::string>{"busy", "free"}));
}
} // namespace Talvesk::WrapperLib
