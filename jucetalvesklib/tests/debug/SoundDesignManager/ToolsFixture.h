#pragma once
// A small pack of preset files under a temporary presets root, a real preset database on it
// through the system's SQLite, the browser controller owned by a recording preset manager, and
// the tools controller over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/MessagePump.h"
#include "testsupport/db/BrowserFakes.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace fs = std::filesystem;

struct ToolsManager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
    bool GetTextPreference(const std::string& inKey, std::string& outValue, int) override
    {
        const auto found = mTexts.find(inKey);
        if (found == mTexts.end())
            return false;
        outValue = found->second;
        return true;
    }
    // The instrument: a load takes the record (or fails), its state is that record with one
    // parameter the instrument added.
    bool LoadPreset(const PresetData& inPreset, const PresetLoadRequest&) override
    {
        mLoadedNames.push_back(inPreset.mId.mName);
        if (!mLoadOk)
            return false;
        mInstrumentState = inPreset;
        mInstrumentState.mParamValues["_Slot1_MacroDepth"] = 0.25f;
        return true;
    }
    using RecordingPresetManager::GetCurrentState;
    PresetData GetCurrentState(uint32_t) override { return mInstrumentState; }
    // The instrument's macro check: with mMacroCheckWorks the loaded preset's macro bounds are
    // brought into 0..1; whether one moved.
    bool FixMacros() override
    {
        bool changed = false;
        for (auto& [name, value] : mInstrumentState.mParamValues)
            if (mMacroCheckWorks && name.rfind("Macro", 0) == 0 &&
                (name.find("_MinValue") != std::string::npos ||
                 name.find("_MaxValue") != std::string::npos) &&
                (value < 0.f || value > 1.f))
            {
                value = std::clamp(value, 0.f, 1.f);
                changed = true;
            }
        return changed;
    }
    bool LoadMacroPage(uint32_t inPart, std::optional<uint32_t>) override
    {
        mMacroPages.push_back(inPart);
        return true;
    }

    // The files every record's bundle entry carries.
    void ConvertPresetWithActions(PresetData&, std::vector<FileToExport>& ioFiles, bool) override
    {
        if (mOnCollectFiles)
            mOnCollectFiles();
        ioFiles.insert(ioFiles.end(), mFilesToExport.begin(), mFilesToExport.end());
    }

    std::vector<FileToExport> mFilesToExport;
    std::function<void()> mOnCollectFiles;

    bool IsValidatorMode() const override { return mValidator; }
    void SetTextPreference(const std::string& inKey, const std::string& inValue, int) override
    {
        mTexts[inKey] = inValue;
    }
    // The instrument's parameters: ids 0 to n - 1 stored under the names of mParamNames.
    std::vector<uint32_t> GetParamIdsOfPart(uint32_t inPart) override
    {
        mPartsAsked.push_back(inPart);
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < mParamNames.size(); ++i)
            ids.push_back(i);
        return ids;
    }
    // As the product's parameter wrapper: the name presets store a value under, and a display
    // name that differs from it.
    std::string GetParamSecondText(uint32_t inId) override
    {
        return inId < mParamNames.size() ? mParamNames[inId] : std::string();
    }
    std::string GetParamText(uint32_t inId) override
    {
        return inId < mParamNames.size() ? mParamNames[inId] + " (shown)" : std::string();
    }

    std::map<std::string, std::string> mTexts;
    bool mValidator = false;
    std::vector<std::string> mParamNames;
    std::vector<uint32_t> mPartsAsked;
    bool mLoadOk = true;
    bool mMacroCheckWorks = true;
    std::vector<std::string> mLoadedNames;
    PresetData mInstrumentState;
    std::vector<uint32_t> mMacroPages;
};

struct RecordingObserver : ObserverSoundDesigner
{
    void OnPackChanged() override { ++mPackChanges; }
    void OnTaskEnded(const int32_t& inTab) override { mTaskEnds.push_back(inTab); }
    int32_t mPackChanges = 0;
    std::vector<int32_t> mTaskEnds;
};

// The controller with hooks into its per-preset check and its message-loop pause.
class Tools : public SoundDesignerModeController
{
public:
    using SoundDesignerModeController::SoundDesignerModeController;
    // The running validation calls the hook below.
    ~Tools() override { StopAndWait(); }
    void CheckPresetForProduct(IssueReport&, IssueReport&, const PresetData& inPreset) override
    {
        mChecked.push_back(inPreset.mId.mName);
        if (mOnCheck)
            mOnCheck();
    }
    std::vector<std::string> mChecked;
    std::function<void()> mOnCheck;
    int32_t mPauses = 0;
    std::function<void()> mOnPause;

protected:
    void RunMessageLoopFor(int32_t) override
    {
        ++mPauses;
        if (mOnPause)
            mOnPause();
    }
};

// A factory preset of this product that passes every check of the validator.
inline PresetData CleanPreset(const std::string& inName, const std::string& inPack)
{
    PresetData preset;
    preset.mId = PresetDataId(inName, inPack);
    preset.mId.mInstrumentId = 68;
    preset.mId.mIsFactory = true;
    preset.mId.mType = "Lead";
    preset.mId.mSubtype = "Solo Lead";
    preset.mId.mSoundDesigner = "Talvesk";
    preset.mId.mCharacteristics = {{"Styles", {"Warm"}}};
    preset.mId.mComment = "A warm and bright lead sound.";
    return preset;
}

inline std::string ReadText(const fs::path& inPath)
{
    std::ifstream file(inPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ToolsFixture : public ::testing::Test
{
protected:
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
    // The database populated from the files written so far, and the tools over it.
    void Open()
    {
        fs::create_directories(Root());
        fs::create_directories(ExportFolder());
        mManager.mSoundDesign = true;
        mManager.mTexts[SoundDesignerModeController::kExportFolderPreference] =
            ExportFolder().string();
        mManager.SetPresetsRootFolder(Root().string());
        auto browser = std::make_unique<DatabaseTest::TestBrowserController>(
            (Root() / "db.db3").string(), mManager);
        browser->Init(false);
        mBrowser = browser.get();
        mManager.SetPresetBrowserController(std::move(browser));
        mTools = std::make_unique<Tools>(mManager, 68);
        mTools->AddObserver(&mObserver);
    }
    PresetData ReadBack(const fs::path& inPath) const
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(inPath.string(), preset, kReadMigrate)) << inPath;
        return preset;
    }
    // Runs inTask on the worker and pumps the message loop until the info bar would see it end.
    void RunInBackground(std::function<void()> inTask)
    {
        mTools->RunTask(std::move(inTask), true);
        ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return mTools->ReportFinishedTask(); }));
    }

    ::Talvesk::Test::TempDir mFolder{"kv-tools"};
    ToolsManager mManager;
    DatabaseTest::TestBrowserController* mBrowser = nullptr;
    RecordingObserver mObserver;
    std::unique_ptr<Tools> mTools;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
