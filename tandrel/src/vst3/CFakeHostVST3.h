#pragma once
// The fake host of a VST3 module: it loads the module, takes its factory and audio class, leaves
// component, controller and processing to the VST3 loader, keeps the hosted state in the product
// chunk, and opens the hosted editor in the AAX view container. The editor reports mouse events on
// its parameter controls through IAAXHost, which this host offers it.
#include "tandrel/src/IFakeHost.h"
#include "tandrel/src/vst3/ParameterTransfer.h"

#include "wrapperlib/src/VST3/IAAXHost.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/gui/iplugview.h>

#include <memory>
#include <string>

namespace Talvesk::Vst3Host
{
class CHostModule;
} // namespace Talvesk::Vst3Host

namespace Talvesk::Tandrel
{
class CPlugFrame;
class CVST3Loader;

class CFakeHostVST3 final : public IFakeHost, public IAAXHost
{
public:
    static constexpr size_t kMidiParameterQueueSize = 128;

    // Loads the module at inPath (a bundle or its binary; empty: nothing to load).
    CFakeHostVST3(Tandrel_Parameters& inOwner, const std::string& inPath);
    ~CFakeHostVST3() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendorString() override { return mVendor; }
    std::string GetVendorVersion() override { return mVersion; }
    int32_t GetUniqueID() override { return 0; }
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t inIndex, std::string& outName, float& outValue,
                          bool& outAutomatable) override;
    void Process(Tandrel_AlgContext& ioContext) override;
    void SetOfflineMode(bool inOffline) override;
    void AddInputChangeForProcessing(int32_t inIndex, double inValue) override;
    void SetParameterNormalized(int32_t inIndex, double inValue) override;
    void CloseEditor() override;
    void CreateGUI(AAX_IViewContainer* inContainer) override;
    void GetViewSize(float& outWidth, float& outHeight) override;
    int32_t TimerWakeup() override;
    AAX_Result GetState(int32_t& ioSize, char* outData) override;
    AAX_Result SetState(int32_t inSize, const char* inData) override;
    int32_t GetChannelLayout() override;
    int32_t GetBypassParameterIndex() override;
    const std::string& GetBypassParameterID() override;

    // IAAXHost: a mouse event on a parameter control of the hosted editor.
    void HandleParameterMouseEvent(int32_t inParamIndex, int32_t inEvent) override;

    // See CVST3Loader::ArrangeMonoInput.
    void ArrangeMonoInput(bool inStereoOutput);
    // Render thread: a value that MIDI set, for the controller at the next TimerWakeup.
    void PushMidiParameter(Steinberg::Vst::ParamID inId, double inValue);
    CVST3Loader* Loader() const { return mVst3Loader.get(); }
    bool HasView() const { return mView != nullptr; }

private:
    struct MidiParameter
    {
        Steinberg::Vst::ParamID mId = 0;
        double mValue = 0.0;
    };

    std::unique_ptr<Vst3Host::CHostModule> mModule;
    std::unique_ptr<CVST3Loader> mVst3Loader;
    Steinberg::TUID mClassId = {};
    bool mHasClass = false;
    std::string mVendor;
    std::string mVersion;
    bool mOffline = false;
    CPlugFrame* mPlugFrame = nullptr;
    Steinberg::IPlugView* mView = nullptr;
    AAX_IViewContainer* mViewContainer = nullptr;
    SpscRing<MidiParameter, kMidiParameterQueueSize> mMidiParameters;
};
} // namespace Talvesk::Tandrel
