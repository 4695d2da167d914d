#pragma once
// The tools window over a small pack in a temporary presets root, a real preset database and a
// manager whose authoring modes, export folder preference and parameter list the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerWindow.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
struct WindowManager : ToolsManager
{
    bool IsValidatorMode() const override { return mValidator; }
    void SetTextPreference(const std::string& inKey, const std::string& inValue, int) override
    {
        mTexts[inKey] = inValue;
    }
    std::vector<uint32_t> GetParamIdsOfPart(uint32_t inPart) override
    {
        mPartsAsked.push_back(inPart);
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < mParamNames.size(); ++i)
            ids.push_back(i);
        return ids;
    }
    std::string GetParamText(uint32_t inId) override
    {
        return inId < mParamNames.size() ? mParamNames[inId] : std::string();
    }
    bool mValidator = false;
    std::vector<std::string> mParamNames;
    std::vector<uint32_t> mPartsAsked;
};

class WindowFixture : public ::testing::Test
{
protected:
    ~WindowFixture() override
    {
        mWindow.reset();
        mManager.SetPresetBrowserController(nullptr);
    }
    fs::path Root() const { return mFolder.Path() / "Presets"; }
    fs::path ExportFolder() const { return mFolder.Path() / "Exports"; }
    fs::path PresetPath(const PresetDataId& inId) const
    {
        return Root() / "Kelvane V" / (inId.mIsFactory ? "Factory" : "User") / inId.mPack /
               inId.mName;
    }
    fs::path Write(PresetData inPreset)
    {
        const fs::path path = PresetPath(inPreset.mId);
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path.string(), inPreset)) << path;
        return path;
    }
    // The database over the files written so far, then the window (display 1600 x 900).
    void Open(bool inSoundDesign = true, bool inValidator = false)
    {
        fs::create_directories(Root());
        fs::create_directories(ExportFolder());
        mManager.mSoundDesign = inSoundDesign;
        mManager.mValidator = inValidator;
        mManager.mTexts[SoundDesignerModeController::kExportFolderPreference] =
            ExportFolder().string();
        mManager.SetPresetsRootFolder(Root().string());
        auto browser = std::make_unique<DatabaseTest::TestBrowserController>(
            (Root() / "db.db3").string(), mManager);
        browser->Init(false);
        mBrowser = browser.get();
        mManager.SetPresetBrowserController(std::move(browser));
        mWindow = std::make_unique<SoundDesignerWindow>(mManager, false, 1600.f, 900.f);
        mWindow->BuildContent();
        mWindow->GetContent().setSize(600, 800);
    }
    PresetData ReadBack(const fs::path& inPath) const
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(inPath.string(), preset, kReadMigrate)) << inPath;
        return preset;
    }
    SoundDesignerModeController& Tools() { return mWindow->GetController(); }
    // Pumps until the info bar's tick reported the finished background task.
    void WaitForTask()
    {
        // The window's info bar may report it first.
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

    ::Talvesk::Test::TempDir mFolder{"kv-tools-window"};
    WindowManager mManager;
    DatabaseTest::TestBrowserController* mBrowser = nullptr;
    ::Talvesk::Test::ScriptedMenu mMenu;
    ::Talvesk::Test::ScriptedFileChooser mChooser;
    std::unique_ptr<SoundDesignerWindow> mWindow;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
