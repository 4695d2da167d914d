#pragma once
// The console's view of the controller core in the product. The standalone application's
// listener is not attached anywhere yet, so MIDI commands refuse as in any other host.
#include "wrapperlib/src/GUI/DeveloperModes.h"
#include "wrapperlib/src/Remote/RemoteConsoleHost.h"

namespace Talvesk::WrapperLib
{
// The standalone application's event that asks for the console.
constexpr int32_t kStandaloneEventCreateConsole = 2;

class ControllerConsoleHost : public IRemoteConsoleHost
{
public:
    explicit ControllerConsoleHost(IParamManager& inParams,
                                   JuceTalveskLib::IPresetManager* inPresets = nullptr)
        : mParams(inParams), mPresets(inPresets)
    {
    }
    bool HasStandaloneListener() const override { return false; }
    void NotifyStandalone(int32_t, const void*, size_t) override {}
    IParamManager* GetParamManager() override { return &mParams; }
    JuceTalveskLib::IPresetManager* GetPresetManager() override { return mPresets; }
    std::string GetLogFolder() override { return ::Talvesk::WrapperLib::GetLogFolder(); }

private:
    IParamManager& mParams;
    JuceTalveskLib::IPresetManager* mPresets;
};
} // namespace Talvesk::WrapperLib
