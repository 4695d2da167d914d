#pragma once
// Shared by the bundle tests of the authoring tools: a data folder of the test's own (the
// marker files are there or not, whatever the user has), the built bundle's editor, and the
// tools' windows found on the virtual X server by name.
#include "kelvane/tests/juce_host/JuceHostDesktop.h"
#include "kelvane/tests/juce_host/JuceHostEditorRig.h"
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace Talvesk::Test
{
class ToolsEditorFixture : public ::testing::Test
{
protected:
    // Waits are hang guards only: far beyond any delay of a loaded machine.
    static constexpr int kWindowGuardMs = 120000;

    void SetUp() override
    {
        ASSERT_TRUE(kScreenAtomsMade);
        ASSERT_TRUE(mScreen.IsOpen() && mScreen.HasXTest());
        ASSERT_TRUE(mDesktop.IsOpen());
        const char* before = std::getenv("TALVESK_PROGRAMDATA");
        mPreviousData = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TALVESK_PROGRAMDATA", mData.Path().c_str(), 1);
    }
    void TearDown() override
    {
        mEditor.reset();
        PumpMessages(200);
        if (mPreviousData)
            ::setenv("TALVESK_PROGRAMDATA", mPreviousData->c_str(), 1);
        else
            ::unsetenv("TALVESK_PROGRAMDATA");
    }
    void WriteMarker(const std::string& inName) { mData.WriteFile("Talvesk/" + inName, ""); }

    bool OpenEditor(const std::string& inBundle = BuildPaths::kKelvaneBundle)
    {
        mEditor = std::make_unique<HostedEditor>(inBundle);
        return mEditor->Instance() != nullptr && mEditor->Open(mScreen);
    }
    // The settled picture of inWindow (cut to the screen), written to "editor-shots/inFile".
    juce::Image Shot(juce::Rectangle<int> inWindow, const char* inFile)
    {
        PumpMessages(800);
        const juce::Image shot = SettledCapture(
            mScreen, inWindow.getIntersection(mScreen.ScreenBounds()), kWindowGuardMs);
        EXPECT_TRUE(WriteShot(shot, inFile));
        return shot;
    }
    // The screen box of the top-level window named inName once it shows; none within the guard.
    std::optional<juce::Rectangle<int>> WaitForWindow(const char* inName)
    {
        std::optional<juce::Rectangle<int>> box;
        PumpUntil([&] { return (box = mDesktop.ShownNamed(inName)).has_value(); },
                  kWindowGuardMs);
        return box;
    }

    ScreenConnection mScreen;
    Desktop mDesktop;
    TempDir mData;
    std::optional<std::string> mPreviousData;
    std::unique_ptr<HostedEditor> mEditor;
};
} // namespace Talvesk::Test
