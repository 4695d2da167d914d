#pragma once
// The console's view of the controller core in the product. The standalone application's
// listener is not attached anywhere yet, so MIDI commands refuse as in any other host.
#include <functional>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "wrapperlib/src/GUI/DeveloperModes.h"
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
};
} // namespace Talvesk::WrapperLib
