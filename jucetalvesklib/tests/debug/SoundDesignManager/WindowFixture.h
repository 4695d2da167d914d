#pragma once
// The tools window over the tools fixture's small pack and database, with the manager's
// authoring modes set by the test and scripted menus and file choosers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerWindow.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
class WindowFixture : public ToolsFixture
{
protected:
    ~WindowFixture() override
    {
        mWindow.reset();
        mManager.SetPresetBrowserController(nullptr);
    }
    // The database over the files written so far, then the window (display 1600 x 900) in
    // place of the fixture's bare controller.
    void Open(bool inSoundDesign = true, bool inValidator = false)
    {
        ToolsFixture::Open();
        mTools.reset();
        mManager.mSoundDesign = inSoundDesign;
        mManager.mValidator = inValidator;
        mWindow = std::make_unique<SoundDesignerWindow>(mManager, false, 1600.f, 900.f);
        mWindow->BuildContent();
        mWindow->GetContent().setSize(600, 800);
    }
    SoundDesignerModeController& Tools() { return mWindow->GetController(); }
    // Pumps until the finished background task was reported; the window's info bar may report
    // it first.
    void WaitForTask()
    {
        ASSERT_TRUE(::Talvesk::Test::PumpUntil(
            [&]
            {
                Tools().ReportFinishedTask();
                const int32_t state = Tools().GetRunState();
                return !Tools().IsTaskActive() && state != kRunRunning && state != kRunFinished;
            }));
    }
    void Validate(const std::string& inPack)
    {
        ASSERT_TRUE(Tools().LoadPack(inPack));
        Tools().RunTask([this] { Tools().ValidatePack(); }, true);
        WaitForTask();
    }

    ::Talvesk::Test::ScriptedMenu mMenu;
    ::Talvesk::Test::ScriptedFileChooser mChooser;
    std::unique_ptr<SoundDesignerWindow> mWindow;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
