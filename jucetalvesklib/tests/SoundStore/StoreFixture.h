#pragma once
// A sound store controller on a real preset database in a fresh application-data folder, its
// timers recorded, every SQL statement optionally recorded, and writers of staged packs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"
#include "testsupport/db/BrowserFakes.h"
#include "testsupport/db/SystemSqlite.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace fs = std::filesystem;
using DatabaseTest::QueryRows;
using DatabaseTest::Rows;

// Every statement text the database hands SQLite while recording is on.
struct StatementLog
{
    static StatementLog& Get()
    {
        static StatementLog sLog;
        return sLog;
    }
    bool mRecording = false;
    std::vector<std::string> mStatements;
};

inline const PresetDatabaseSchema::SqliteApi& CountingSqliteApi()
{
    static const PresetDatabaseSchema::SqliteApi sApi = []
    {
        PresetDatabaseSchema::SqliteApi api = ::Talvesk::Test::SystemSqliteApi();
        static decltype(api.mExec) sExec = api.mExec;
        static decltype(api.mPrepareV2) sPrepare = api.mPrepareV2;
        api.mExec = [](sqlite3* inDb, const char* inSql,
                       int (*inCallback)(void*, int, char**, char**), void* inContext,
                       char** outError)
        {
            if (StatementLog::Get().mRecording)
                StatementLog::Get().mStatements.emplace_back(inSql);
            return sExec(inDb, inSql, inCallback, inContext, outError);
        };
        api.mPrepareV2 = [](sqlite3* inDb, const char* inSql, int inBytes,
                            sqlite3_stmt** outStatement, const char** outTail)
        {
            if (StatementLog::Get().mRecording)
                StatementLog::Get().mStatements.emplace_back(
                    inBytes < 0 ? std::string(inSql)
                                : std::string(inSql, static_cast<size_t>(inBytes)));
            return sPrepare(inDb, inSql, inBytes, outStatement, outTail);
        };
        return api;
    }();
    return sApi;
}

struct Manager : DatabaseTest::WithMessageManager, ::Talvesk::Test::RecordingPresetManager
{
    void SetAudioStreamerUrl(const std::string& inUrl) override { mUrls.push_back(inUrl); }
    bool ExportPartToTempFile(std::string& outPath, uint32_t) override
    {
        outPath = mTemporaryCopy;
        return !outPath.empty();
    }
    std::vector<std::string> mUrls;
    std::string mTemporaryCopy;
};

class TestStore : public SoundStoreController
{
public:
    TestStore(const std::string& inPath, IPresetManager& inManager)
        : SoundStoreController(inPath, {"Kelvane V"}, inManager, CountingSqliteApi())
    {
    }
    ~TestStore() override { StopPopulationAndWait(); }

    using SoundStoreController::ReplaceStagingFolder;
    std::map<int, int> mRunningTimers;

protected:
    void StartStatusTimer(int32_t) override {}
    void StopStatusTimer() override {}
    void StartStoreTimer(int inId, int inMs) override { mRunningTimers[inId] = inMs; }
    void StopStoreTimer(int inId) override { mRunningTimers.erase(inId); }
};

inline StoreProduct Product(int32_t inId, const std::string& inName, std::optional<int64_t> inHash)
{
    StoreProduct product;
    product.product_id = inId;
    product.name = inName;
    product.icons_folder = "icons_" + std::to_string(inId);
    product.price = "10,00 €";
    product.base_price = "10,00 €";
    product.baseline = "Baseline " + inName;
    product.description = "About " + inName;
    product.preset_count = 2;
    product.issued_on = boost::gregorian::date(2024, 1, static_cast<unsigned short>(1 + inId % 28));
    product.preview_names = {inName + " one", inName + " two"};
    product.preset_names = {inName + " one", inName + " two", inName + " three"};
    product.genres = {{"Electronic", {"Techno", "House"}}};
    product.demo_songs = {{"Song " + inName, "song.mp3", "", "https://example.test/" + inName}};
    product.hash = inHash;
    return product;
}

class StoreFixture : public ::testing::Test
{
protected:
    StoreFixture()
    {
        const char* old = std::getenv("TALVESK_PROGRAMDATA");
        mOldData = old ? old : "";
        setenv("TALVESK_PROGRAMDATA", Data().c_str(), 1);
        fs::create_directories(Root());
    }
    ~StoreFixture() override
    {
        mStore.reset();
        setenv("TALVESK_PROGRAMDATA", mOldData.c_str(), 1);
        StatementLog::Get().mRecording = false;
        StatementLog::Get().mStatements.clear();
    }

    fs::path Data() const { return mFolder.Path() / "data"; }
    fs::path Root() const { return Data() / "Talvesk" / "Presets"; }
    fs::path Samples() const { return Data() / "Talvesk" / "Samples"; }

    TestStore& Open()
    {
        mManager.SetPresetsRootFolder(Root().string());
        mStore = std::make_unique<TestStore>((Root() / "db.db3").string(), mManager);
        mStore->Init(false);
        mStore->SetSamplesFolder(Samples().string());
        return *mStore;
    }
    // The fixture's store, or the one handed to the preset manager.
    TestStore& Live() { return mStore ? *mStore : *mHeldStore; }
    Database& Db() { return Live().GetModel().GetDatabase(); }
    Rows Query(const std::string& inSql) { return QueryRows(Db(), inSql); }

    // A preset file of pack inPack below inFolder / "Kelvane V" / "Factory" / inPack.
    static void WritePackPreset(const fs::path& inPresetsFolder, const std::string& inPack,
                                const std::string& inName,
                                const std::string& inInstrument = "Kelvane V")
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, inPack);
        preset.mId.mInstrumentId = 68;
        preset.mId.mIsFactory = true;
        preset.mId.mType = "Bass";
        preset.mId.mSoundDesigner = "Designer";
        preset.mId.mComment = "Comment of " + inName;
        const fs::path path = inPresetsFolder / inInstrument / "Factory" / inPack / inName;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(path.string(), preset)) << path;
    }
    // A staged pack: presets, its side file, and optionally samples and shared files.
    void Stage(const std::string& inPack, bool inPreview, const std::vector<std::string>& inPresets,
               bool inSamples = false, bool inShared = false)
    {
        const fs::path pack = fs::path(Live().GetStagingFolder()) / inPack;
        fs::create_directories(pack / "Presets");
        for (const std::string& name : inPresets)
            WritePackPreset(pack / "Presets", inPack, name);
        std::ofstream(pack / "Presets" / (inPack + ".json"))
            << (inPreview ? R"({"version":"1.0","is_preview":true})" : R"({"version":"1.0"})");
        if (inSamples)
        {
            fs::create_directories(pack / "Samples" / inPack);
            std::ofstream(pack / "Samples" / inPack / "kick.wav") << "RIFF";
        }
        if (inShared)
        {
            fs::create_directories(pack / "Shared" / inPack);
            std::ofstream(pack / "Shared" / inPack / "image.png") << "PNG";
        }
    }

    ::Talvesk::Test::TempDir mFolder{"kv-store"};
    std::string mOldData;
    Manager mManager;
    std::unique_ptr<TestStore> mStore;
    TestStore* mHeldStore = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::StoreTest
