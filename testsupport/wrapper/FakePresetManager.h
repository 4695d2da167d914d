#pragma once
// A preset manager for undo tests: the undo steps' calls, done for real on files below a
// temporary folder, with a log of what happened. A preset's name is its text value
// "PresetName" (part n: "PartName<n>"); its float values are parameter values by name, written
// through the parameter manager with origin 4 when the preset is loaded.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/UndoPresetTarget.h"

namespace Talvesk::Test
{
class FakePresetManager : public JuceTalveskLib::IPresetManager,
                          public WrapperLib::IUndoPresetTarget
{
public:
    using PresetData = JuceTalveskLib::PresetData;

    // The temporary preset folder is inPresetsRoot / "tmp".
    FakePresetManager(WrapperLib::IParamManager& inParams, std::filesystem::path inPresetsRoot);

    // Which parameter a preset value of that name sets.
    void MapParam(const std::string& inName, uint32_t inParamId) { mParamIds[inName] = inParamId; }
    // Without a browser controller, loading throws as the real manager does.
    void SetHasBrowserController(bool inHas) { mHasBrowserController = inHas; }
    // The next exports fail (nothing is written).
    void SetExportFails(bool inFails) { mExportFails = inFails; }

    static PresetData MakePreset(const std::string& inName,
                                 const std::map<std::string, float>& inValues);

    struct Load
    {
        std::string mPresetName;
        bool mFileExisted = false;
        bool mLoadingFromUndo = false;
    };
    const std::vector<Load>& GetLoads() const { return mLoads; }
    int32_t GetModifiedNotifications() const { return mModifiedNotifications; }
    bool IsLoadingFromUndo() const { return mLoadingFromUndo; }
    std::filesystem::path GetTempFolder() const { return mPresetsRoot / "tmp"; }

    void MarkModifiedAndNotify() override { ++mModifiedNotifications; }
    bool ExportPresetToTempFile(std::string& outPath, const PresetData& inPreset) override;
    void SetLoadingFromUndo(bool inLoading) override { mLoadingFromUndo = inLoading; }
    bool LoadPresetFileNow(const std::string& inPath) override;
    bool RemoveTempFolder() override;
    std::string GetPresetName(const PresetData& inPreset, int32_t inPart) const override;

private:
    WrapperLib::IParamManager& mParams;
    std::filesystem::path mPresetsRoot;
    std::map<std::string, uint32_t> mParamIds;
    bool mHasBrowserController = true;
    bool mExportFails = false;
    bool mLoadingFromUndo = false;
    int32_t mModifiedNotifications = 0;
    std::vector<Load> mLoads;
};
} // namespace Talvesk::Test
