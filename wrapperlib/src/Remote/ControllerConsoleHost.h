#pragma once
// The console's view of the controller core in the product. The standalone application's
// listener is not attached anywhere yet, so MIDI commands refuse as in any other host.
#include <algorithm>
#include <functional>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "wrapperlib/src/GUI/DeveloperModes.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Remote/RemoteConsoleHost.h"

namespace Talvesk::WrapperLib
{
// The standalone application's event that asks for the console.
constexpr int32_t kStandaloneEventCreateConsole = 2;

class ControllerConsoleHost : public IRemoteConsoleHost
{
public:
    // The editor as it is at each command: its main UI builder and root view, null without.
    struct EditorAccess
    {
        std::function<JuceTalveskLib::DeclarativeUI::UIBuilder*()> mUIBuilder;
        std::function<JuceTalveskLib::DeclarativeUI::ViewComp*()> mRootView;
    };

    explicit ControllerConsoleHost(IParamManager& inParams,
                                   JuceTalveskLib::IPresetManager* inPresets = nullptr,
                                   EditorAccess inEditor = {})
        : mParams(inParams), mPresets(inPresets), mEditor(std::move(inEditor))
    {
    }
    // The instance's recorder the perf command drives; none: the command refuses.
    void SetPerfRecorder(IConsolePerfRecorder* inRecorder) { mPerfRecorder = inRecorder; }
    IConsolePerfRecorder* GetPerfRecorder() override { return mPerfRecorder; }
    // The mapping manager the show_macro command reads; none: no mappings.
    void SetMappings(const ParamMappingMgr* inMappings) { mMappings = inMappings; }
    std::vector<uint32_t> GetMappedParamIds() override
    {
        std::vector<uint32_t> ids;
        if (!mMappings)
            return ids;
        const auto add = [&ids](int32_t inId)
        {
            if (inId >= 0 && std::find(ids.begin(), ids.end(), static_cast<uint32_t>(inId)) == ids.end())
                ids.push_back(static_cast<uint32_t>(inId));
        };
        for (uint32_t slot = 0; slot < ParamMappingMgr::kSlotCount; ++slot)
            for (const auto& [name, family] : mMappings->GetSlotMappings(slot).mFamilies)
            {
                for (int32_t id : family.mMappingParamIds)
                    add(id);
                for (int32_t id : family.mTargets)
                    add(id);
            }
        return ids;
    }
    bool GetNthMappedParam(uint32_t inParamId, uint64_t inN, uint32_t& outId) override
    {
        int32_t target = -1;
        if (!mMappings ||
            !mMappings->GetNthMappingIndexOfParam(static_cast<int32_t>(inParamId), target, inN) ||
            target < 0)
            return false;
        outId = static_cast<uint32_t>(target);
        return true;
    }
    bool HasUIBuilder() override { return Builder() != nullptr; }
    JuceTalveskLib::DeclarativeUI::SmartComponent* FindComponent(const std::string& inName) override
    {
        JuceTalveskLib::DeclarativeUI::UIBuilder* builder = Builder();
        return builder ? builder->FindComponentByName(inName) : nullptr;
    }
    JuceTalveskLib::DeclarativeUI::Slots* GetSlotTarget(const std::string& inName) override
    {
        JuceTalveskLib::DeclarativeUI::UIBuilder* builder = Builder();
        return builder ? builder->GetShared().GetSlotTarget(inName) : nullptr;
    }
    JuceTalveskLib::DeclarativeUI::ViewComp* GetRootView() override
    {
        return mEditor.mRootView ? mEditor.mRootView() : nullptr;
    }
    bool HasStandaloneListener() const override { return false; }
    void NotifyStandalone(int32_t, const void*, size_t) override {}
    IParamManager* GetParamManager() override { return &mParams; }
    JuceTalveskLib::IPresetManager* GetPresetManager() override { return mPresets; }
    std::string GetLogFolder() override { return ::Talvesk::WrapperLib::GetLogFolder(); }

private:
    JuceTalveskLib::DeclarativeUI::UIBuilder* Builder()
    {
        return mEditor.mUIBuilder ? mEditor.mUIBuilder() : nullptr;
    }

    IParamManager& mParams;
    JuceTalveskLib::IPresetManager* mPresets;
    EditorAccess mEditor;
    const ParamMappingMgr* mMappings = nullptr;
    IConsolePerfRecorder* mPerfRecorder = nullptr;
};
} // namespace Talvesk::WrapperLib
