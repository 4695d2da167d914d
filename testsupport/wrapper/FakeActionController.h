#pragma once
// The controller as the parameter actions see it, for tests: the recording parameter manager
// plus the controller flags, the private change-source counter (from 13) and the descriptor
// setters, each of which is logged too. A preset manager of its own reports loads on demand
// and records which parameters marked the preset as modified.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "testsupport/wrapper/FakePresetBrowserController.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::Test
{
class FakeActionPresetManager : public JuceTalveskLib::IPresetManager
{
public:
    // A browser controller over folders that do not exist: some actions only need one.
    void InstallBrowserController()
    {
        const auto none = std::filesystem::temp_directory_path() / "kv-no-presets";
        SetPresetBrowserController(
            std::make_unique<FakePresetBrowserController>(*this, none, none));
    }
    struct Edit
    {
        uint32_t mParamId = 0;
        int32_t mPart = 0;
        int32_t mChild = 0;
    };

    bool IsPresetLoading() const override { return mLoading; }
    void SetLoading(bool inLoading) { mLoading = inLoading; }
    void NotifyPresetEdited(uint32_t inParamId, int32_t inPart, int32_t inChild) override
    {
        mEdits.push_back({inParamId, inPart, inChild});
    }
    const std::vector<Edit>& GetEdits() const { return mEdits; }
    bool HasListener(IListener* inListener) const { return mListeners.count(inListener) != 0; }
    // Calls every listener's operation for the event code (0 edited, 1 current, 2 changed).
    void SendEvent(int32_t inCode) { DeliverEvent(inCode); }

private:
    bool mLoading = false;
    std::vector<Edit> mEdits;
};

class FakeActionController : public FakeParamManager, public WrapperLib::IActionController
{
public:
    static constexpr uint32_t kFirstChangeSource = 13;

    // Without inWithPresetManager the controller reports no preset manager.
    explicit FakeActionController(bool inWithPresetManager = true);

    FakeActionPresetManager& GetFakePresetManager() { return mPresetManager; }
    void SetApplyingState(bool inOn) { mApplyingState = inOn; }
    void SetRebuilding(bool inOn) { mRebuilding = inOn; }
    void SetReadingMidiConfig(bool inOn) { mReadingMidiConfig = inOn; }
    void SetUndoSystem(WrapperLib::IUndoSystem* inUndo) { mUndo = inUndo; }

    // Convenience: a float parameter (optionally discrete with item names).
    WrapperLib::BaseParameter& AddFloatParam(uint32_t inParamId, float inDefault,
                                             const std::vector<std::string>& inItems = {},
                                             const std::string& inName = {});
    // A data parameter of inSize zero bytes.
    WrapperLib::BaseParameter& AddDataParam(uint32_t inParamId, uint64_t inSize,
                                            const std::string& inName = {});
    // The value that SetParamValue calls wrote, in order, for one parameter.
    std::vector<FakeParamManager::Call> GetWrites(uint32_t inParamId) const;

    WrapperLib::IParamManager& GetParamManager() override { return *this; }
    JuceTalveskLib::IPresetManager* GetPresetManager() override
    {
        return mWithPresetManager ? &mPresetManager : nullptr;
    }
    WrapperLib::IUndoSystem* GetUndoSystem() override { return mUndo; }
    uint32_t TakeChangeSource() override { return mNextChangeSource++; }
    bool IsApplyingState() const override { return mApplyingState; }
    bool IsAnySlotRebuilding() const override { return mRebuilding; }
    bool IsReadingMidiConfig() const override { return mReadingMidiConfig; }
    uint32_t GetSlotInstrument(uint32_t inSlot) const override
    {
        return GetInstrumentOfSlot(inSlot);
    }
    void SetParamName(uint32_t inParamId, const std::string& inName) override;
    void SetParamDefaultValue(uint32_t inParamId, float inNormalized) override;
    void SetParamMapping(uint32_t inParamId, const MappingTools::ValueMapping& inMapping) override;
    void SetParamUnit(uint32_t inParamId, const std::string& inUnit) override;
    void SetReverseLinkMaster(uint32_t inParamId, uint32_t inMasterId) override;

    // The descriptor setters record here (operation, id, text; the default as a float value).
    const std::vector<FakeParamManager::Call>& GetControllerCalls() const
    {
        return mControllerCalls;
    }
    const MappingTools::ValueMapping* GetInstalledMapping(uint32_t inParamId) const;

private:
    // Owns the item lists of the parameters added here; declared before the parameters' users.
    WrapperLib::InstrumentParamDesc mItemOwner;
    FakeActionPresetManager mPresetManager;
    bool mWithPresetManager = true;
    bool mApplyingState = false;
    bool mRebuilding = false;
    bool mReadingMidiConfig = false;
    WrapperLib::IUndoSystem* mUndo = nullptr;
    uint32_t mNextChangeSource = kFirstChangeSource;
    std::vector<FakeParamManager::Call> mControllerCalls;
    std::map<uint32_t, MappingTools::ValueMapping> mMappings;
};
} // namespace Talvesk::Test
