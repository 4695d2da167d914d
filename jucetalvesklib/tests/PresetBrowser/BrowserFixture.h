#pragma once
// A real preset database populated from generated preset files, a browser controller on it and
// recording stand-ins of its views, toolbar, playlists and hardware manager; and the generated
// records read back from their files, from which the tests compute what the queries must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/BrowserFakes.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace fs = std::filesystem;

struct Manager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
};

// The controller with its status timer recorded, not run.
class Controller : public PresetBrowserController
{
public:
    Controller(const std::string& inDatabasePath, IPresetManager& inManager,
               const std::vector<std::string>& inInstruments)
        : PresetBrowserController(inDatabasePath, inInstruments, inManager,
                                  ::Talvesk::Test::SystemSqliteApi())
    {
    }
    ~Controller() override { StopPopulationAndWait(); }

protected:
    void StartStatusTimer(int32_t) override {}
    void StopStatusTimer() override {}
};

// A preset as the generator wrote it, read back from its file.
struct Record
{
    PresetDataId mId;
    std::string mPath;
    bool mHidden = false;
};

inline const std::vector<std::string>& ColumnViewNames()
{
    return ::Talvesk::Test::BrowserColumnViewNames();
}

class BrowserFixture : public ::testing::Test
{
protected:
    fs::path Root() const { return mFolder.Path() / "Presets"; }
    std::string DatabasePath() const { return (Root() / "db.db3").string(); }

    // inCount generated presets (and their hidden playlist copies and junk files).
    void Generate(size_t inCount, uint32_t inSeed = 7)
    {
        ::Talvesk::Test::PresetLibraryOptions options;
        options.mCount = inCount;
        options.mSeed = inSeed;
        const auto library = ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
        for (const auto& preset : library.mPresets)
            AddRecord(preset.mPath, preset.mInPlaylistTree);
    }
    // One more preset file at "<root>/<instrument folder>/<Factory|User>/<bank>/<name>".
    void WritePreset(PresetData inPreset, const std::string& inInstrumentFolder = "Kelvane V")
    {
        const fs::path path = Root() / inInstrumentFolder /
                              (inPreset.mId.mIsFactory ? "Factory" : "User") / inPreset.mId.mPack /
                              inPreset.mId.mName;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(path.string(), inPreset)) << path;
        AddRecord(path.string(), false);
    }
    // A preset of the product's instrument by "Designer".
    void WriteBankPreset(const std::string& inName, const std::string& inBank, bool inFactory,
                         const std::string& inType, const std::string& inSubtype = {},
                         const std::string& inComment = {})
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, inBank);
        preset.mId.mInstrumentId = 68;
        preset.mId.mIsFactory = inFactory;
        preset.mId.mType = inType;
        preset.mId.mSubtype = inSubtype;
        preset.mId.mSoundDesigner = "Designer";
        preset.mId.mComment = inComment;
        WritePreset(preset);
    }
    void AddRecord(const std::string& inPath, bool inHidden)
    {
        Record record;
        PresetData data;
        ASSERT_TRUE(
            PresetData::ReadPresetFile(inPath, data, kReadCheckAgainstFileSystem | kReadMigrate))
            << inPath;
        record.mId = data.mId;
        // The database names a preset without designer after its file.
        if (record.mId.mSoundDesigner.empty())
            record.mId.mSoundDesigner = fs::path(inPath).filename().string();
        record.mPath = MakeComparablePath(inPath, true);
        record.mHidden = inHidden;
        mRecords.push_back(record);
    }
    // The controller on the populated database.
    Controller& Open(const std::vector<std::string>& inInstruments = {"Kelvane V"})
    {
        fs::create_directories(Root());
        mManager.SetPresetsRootFolder(Root().string());
        mController.reset();
        mController = std::make_unique<Controller>(DatabasePath(), mManager, inInstruments);
        mController->Init(false);
        return *mController;
    }
    // The browser view bound and shown: the columns are filled.
    void AttachView()
    {
        if (mViews.empty())
            for (const std::string& name : ColumnViewNames())
                mViews[name] = &mView.AddColumnView(name);
        mController->setBrowserComponent(&mView);
        mController->SetToolbar(&mToolbar);
        mController->SetBrowserShown(true);
    }

    // The visible records of instrument 68 that pass inKeep, as sorted paths.
    std::vector<std::string> Expected(const std::function<bool(const Record&)>& inKeep,
                                      uint32_t inInstrument = 68) const
    {
        std::vector<std::string> paths;
        for (const Record& record : mRecords)
            if (!record.mHidden && record.mId.mInstrumentId == inInstrument && inKeep(record))
                paths.push_back(record.mPath);
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    std::vector<std::string> ResultPaths() const
    {
        std::vector<std::string> paths;
        for (const PresetRow& row : mController->GetModel().GetResults())
            paths.push_back(row.mFilePath);
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    const Record* FindRecord(const std::string& inPath) const
    {
        for (const Record& record : mRecords)
            if (record.mPath == inPath)
                return &record;
        return nullptr;
    }
    static bool HasCharacteristic(const Record& inRecord, const std::string& inName)
    {
        for (const auto& [type, names] : inRecord.mId.mCharacteristics)
            if (std::find(names.begin(), names.end(), inName) != names.end())
                return true;
        return false;
    }

    ::Talvesk::Test::TempDir mFolder{"kv-browser"};
    Manager mManager;
    ::Talvesk::Test::FakeBrowserView mView;
    ::Talvesk::Test::FakeToolbar mToolbar;
    std::map<std::string, ::Talvesk::Test::FakeColumnView*> mViews;
    std::vector<Record> mRecords;
    std::unique_ptr<Controller> mController;
};
} // namespace Talvesk::JuceTalveskLib::BrowserTest
