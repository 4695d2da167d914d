#pragma once
// A hardware controller manager over fake parameters and a recording host, with a browser
// holder under which SysEx UI components are built, and the messages that reach
// "Hardware Display" as byte vectors.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/OutputMidiController.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib::SysexTest
{
inline constexpr uint32_t kRigDisplay = 0x80000009u;

struct SysexWorld
{
    ::Talvesk::Test::FakeParamManager mParams;
    std::map<std::string, uint32_t> mIds;
    OutputMidiController mController;
    JuceTalveskLib::PresetData mCurrent;
    int32_t mTarget = 0;
    int32_t mControlledPart = 0;
    bool mModified = false;
    std::vector<std::string> mPlaylists;
    std::map<int32_t, std::vector<std::string>> mFilterValues;
    std::map<std::string, std::vector<std::string>> mSubtypes;
    bool mResetFilterNavigation = false;
    // What browsing reaches; none: browsing shows nothing.
    std::optional<JuceTalveskLib::PresetData> mBrowsed;
    bool mNoBrowserController = false;
    // Run when the manager opens a filter category (inside a state change of the browser).
    std::function<void()> mOnFilterCategory;
    // The description file the resources hold, by relative path.
    std::map<std::string, std::string> mResourceFiles;
    // What the manager asked of its host, in order.
    std::vector<std::string> mRequests;

    SysexWorld()
    {
        ParameterDescriptor display;
        display.mName = "Hardware Display";
        display.mDefaultValue = ParamValue::FromData(nullptr, 256);
        mParams.AddParam(kRigDisplay, display);
        mIds["Hardware Display"] = kRigDisplay;
    }
    // The messages written to "Hardware Display", in order.
    std::vector<std::vector<uint8_t>> Sent() const
    {
        std::vector<std::vector<uint8_t>> sent;
        for (const auto& call : mParams.GetCalls("SetParamValue"))
            if (call.mParamId == kRigDisplay)
            {
                const auto* bytes = reinterpret_cast<const uint8_t*>(call.mValue.GetBytes());
                sent.emplace_back(bytes, bytes + call.mValue.GetSize());
            }
        return sent;
    }
    void Record(std::string inRequest) { mRequests.push_back(std::move(inRequest)); }
};

class SysexHost : public IHardwareHost
{
public:
    explicit SysexHost(SysexWorld& inWorld) : mWorld(inWorld) {}
    IParamManager& GetParamManager() override { return mWorld.mParams; }
    std::optional<uint32_t> FindParamId(const std::string& inName) const override
    {
        const auto it = mWorld.mIds.find(inName);
        return it == mWorld.mIds.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }
    std::optional<uint32_t> GetDisplayParamId() const override
    {
        return FindParamId("Hardware Display");
    }
    const OutputMidiController* GetCurrentController() const override
    {
        return &mWorld.mController;
    }
    IMidiOutputPort* GetOutputPort() override { return nullptr; }
    IUndoSystem* GetUndoSystem() override { return nullptr; }
    bool IsStandaloneHost() const override { return false; }
    const JuceTalveskLib::PresetData* GetCurrentPreset() const override { return &mWorld.mCurrent; }
    bool IsPresetModified() const override { return mWorld.mModified; }
    bool CanSaveCurrentPreset() const override { return true; }
    bool HasPendingSaveChanges() const override { return false; }
    int32_t GetControlledPart() const override { return mWorld.mControlledPart; }
    std::optional<MappedControl> GetMappedControl(uint32_t) const override { return std::nullopt; }

    int32_t QueryTargetPart() override { return mWorld.mTarget; }
    void LikeBrowsedPreset() override { mWorld.Record("LikeBrowsedPreset"); }
    std::optional<JuceTalveskLib::PresetData> BrowsePresetAt(int32_t inSteps) override
    {
        mWorld.Record("BrowsePresetAt " + std::to_string(inSteps));
        if (mWorld.mNoBrowserController)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        return mWorld.mBrowsed;
    }
    void OnValidateFilterButton(bool inPressed) override
    {
        mWorld.Record("OnValidateFilterButton " + std::to_string(inPressed));
    }
    void OnBrowseFilter(int32_t inSteps, float, int32_t inMode) override
    {
        mWorld.Record("OnBrowseFilter " + std::to_string(inSteps) + " " + std::to_string(inMode));
    }
    bool ResetFilterNavigation() override
    {
        mWorld.Record("ResetFilterNavigation");
        return mWorld.mResetFilterNavigation;
    }
    void SelectMappingSlot(int32_t inSlot) override
    {
        mWorld.Record("SelectMappingSlot " + std::to_string(inSlot));
    }
    void RemoveSlotOnCurrentPreset(int32_t inSlot) override
    {
        mWorld.Record("RemoveSlotOnCurrentPreset " + std::to_string(inSlot));
    }
    void ResetMappingSlotSelection() override { mWorld.Record("ResetMappingSlotSelection"); }
    void SetFilterCategory(int32_t inCategory) override
    {
        mWorld.Record("SetFilterCategory " + std::to_string(inCategory));
        if (mWorld.mOnFilterCategory)
            mWorld.mOnFilterCategory();
    }
    void SetCurrentPresetFavourite(bool inOn) override
    {
        mWorld.Record("SetCurrentPresetFavourite " + std::to_string(inOn));
    }
    void LoadFirstResult() override { mWorld.Record("LoadFirstResult"); }
    void LoadPartPreset(const std::string& inPath) override
    {
        mWorld.Record("LoadPartPreset " + inPath);
    }
    std::string GetCurrentPartPresetPath() override { return "part.preset"; }
    void SetSplitPointMode(bool inOn) override
    {
        mWorld.Record("SetSplitPointMode " + std::to_string(inOn));
    }
    std::vector<std::string> GetPlaylistNames() override { return mWorld.mPlaylists; }
    std::optional<std::vector<std::string>> GetFilterValues(int32_t inMode,
                                                            const std::string& inType) override
    {
        if (inMode == 1)
        {
            const auto it = mWorld.mSubtypes.find(inType);
            return it == mWorld.mSubtypes.end() ? std::vector<std::string>{} : it->second;
        }
        const auto it = mWorld.mFilterValues.find(inMode);
        if (it == mWorld.mFilterValues.end())
            return std::nullopt;
        return it->second;
    }
    void RefreshPresetList() override { mWorld.Record("RefreshPresetList"); }
    void LoadBrowsedPreset() override { mWorld.Record("LoadBrowsedPreset"); }
    std::optional<std::string> FindResourceFile(const std::string& inRelativePath) override
    {
        const auto it = mWorld.mResourceFiles.find(inRelativePath);
        return it == mWorld.mResourceFiles.end() ? std::nullopt
                                                 : std::optional<std::string>(it->second);
    }

private:
    SysexWorld& mWorld;
};

// Timers that expire only when the test says so.
class SysexRigTimers : public IHardwareTimers
{
public:
    void Start(int32_t inId, int32_t inPeriodMs) override { mRunning[inId] = inPeriodMs; }
    void Stop(int32_t inId) override { mRunning.erase(inId); }
    bool IsRunning(int32_t inId) const override { return mRunning.count(inId) != 0; }
    std::map<int32_t, int32_t> mRunning;
};

// A named slot of a component, as a connection would call it.
template <typename Sig>
JuceTalveskLib::DeclarativeUI::SlotFunction<Sig> NamedSlot(JuceTalveskLib::DeclarativeUI::Slots& inComponent,
                                                           const char* inName)
{
    JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
    EXPECT_TRUE(inComponent.GetSlot(inName, entry)) << inName;
    return boost::any_cast<JuceTalveskLib::DeclarativeUI::SlotFunction<Sig>>(entry.mValue);
}

struct SysexRig
{
    explicit SysexRig(const std::string& inController = "Meltrix mk3")
    {
        mWorld.mController.mName = inController;
        mManager = std::make_unique<OutputHWManager>(std::make_unique<SysexHost>(mWorld),
                                                     std::make_unique<SysexRigTimers>());
    }
    // Builds a component under the holder and marks it built.
    template <typename T, typename... Args> T& Add(Args&&... inArgs)
    {
        return AddUnder<T>(*mHolder, std::forward<Args>(inArgs)...);
    }
    // The same under another component (screens go under the controller browser, whose
    // subtree's messages it sends).
    template <typename T, typename... Args> T& AddUnder(SysexComponent& ioParent, Args&&... inArgs)
    {
        auto component = std::make_unique<T>(std::forward<Args>(inArgs)...);
        T& added = static_cast<T&>(*ioParent.AddChild(std::move(component)));
        added.OnChildrenBuilt();
        return added;
    }
    void Built() { mHolder->OnChildrenBuilt(); }
    void ClearSent() { mWorld.mParams.ClearCalls(); }

    // The components start the toolkit's timers, whose thread starts from a message posted to
    // the message manager: without one the message is lost and no timer of the process ever runs
    // again. Held for the rig's life and outliving every component of it, the toolkit deletes
    // its message manager and timer thread again, so the next case finds none, as it found them.
    const juce::ScopedJuceInitialiser_GUI mToolkit;
    SysexWorld mWorld;
    std::unique_ptr<OutputHWManager> mManager;
    std::unique_ptr<SysexComponent> mHolder = std::make_unique<SysexComponent>("holder");
};
} // namespace Talvesk::WrapperLib::SysexTest
