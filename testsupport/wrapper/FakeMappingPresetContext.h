#pragma once
// The preset side of the mapping manager for tests: a current preset record the test fills,
// an optional undo system, browser hooks that answer as this product's browser controller does
// (select declines, slot shown true, current slot false) and a log of what was asked.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Macros/IMappingPresetContext.h"

namespace Talvesk::Test
{
class FakeMappingPresetContext : public WrapperLib::IMappingPresetContext
{
public:
    const JuceTalveskLib::PresetData* GetCurrentPreset() const override { return &mPreset; }
    bool HasRuntimeSelectionMarker() const override { return mSelectionMarker; }
    uint8_t GetRuntimePartByte(uint32_t inIndex) const override
    {
        return inIndex < 2 ? mPartBytes[inIndex] : 0;
    }
    bool IsBusyLoading() const override { return mBusy; }
    WrapperLib::IUndoSystem* GetUndoSystem() override { return mUndo; }
    void NotifyPresetEdited(int32_t inParamId, int32_t inSlot, int32_t inSingleId) override;
    void SetCurrentPart(int32_t inPart) override { mCurrentParts.push_back(inPart); }
    void SetValueMirror(uint32_t inParamId, float inValue) override
    {
        mMirror[inParamId] = inValue;
    }
    bool BrowserSelectIndexOnSlot(uint32_t inSlot, uint32_t inIndex) override;
    bool BrowserSlotShown(uint32_t inSlot) override;
    bool BrowserCurrentSlot(uint32_t inSlot) override;
    void RefreshHardwarePartSelection() override { ++mHardwareRefreshes; }

    JuceTalveskLib::PresetData mPreset;
    bool mSelectionMarker = false;
    uint8_t mPartBytes[2] = {0, 0};
    bool mBusy = false;
    bool mHasBrowser = true;
    WrapperLib::IUndoSystem* mUndo = nullptr;
    std::vector<std::string> mBrowserCalls;
    std::vector<int32_t> mEditedParams;
    std::vector<int32_t> mCurrentParts;
    std::map<uint32_t, float> mMirror;
    int mHardwareRefreshes = 0;

private:
    void RequireBrowser() const;
};
} // namespace Talvesk::Test
