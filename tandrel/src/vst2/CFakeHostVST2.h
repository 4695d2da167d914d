#pragma once
// The fake host of the VST2 form: the effect of the module's VST2 main function, driven through
// our VST2 host (tools/vst2host) with answers of its own to the effect's host calls: it names
// itself as the AAX wrapper, gives the effect's automation to the AAX parameters, its MIDI output
// to the AAX MIDI output node and its editor size to the view container. On request (category
// "bundle" at debug) it logs the effect's properties and processes a few silent blocks.
//
// The effect gets as many channels as it has: the AAX channels first, silence or a sink for the
// rest. Blocks longer than kMaxPiece samples are processed in pieces, each with its MIDI.
#include "tandrel/src/IFakeHost.h"

#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Vst2Host
{
class CVst2Plugin;
} // namespace Talvesk::Vst2Host

namespace Talvesk::Tandrel
{
struct Tandrel_AlgContext;

class CFakeHostVST2 final : public IFakeHost
{
public:
    static constexpr int32_t kMaxPiece = 4096;
    static constexpr int32_t kMaxChannels = 16;

    CFakeHostVST2(Tandrel_Parameters& inOwner, const std::string& inPath);
    ~CFakeHostVST2() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendorString() override;
    std::string GetVendorVersion() override;
    int32_t GetUniqueID() override;
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t inIndex, std::string& outName, float& outValue,
                          bool& outAutomatable) override;
    void Process(Tandrel_AlgContext& ioContext) override;
    void AddInputChangeForProcessing(int32_t inIndex, double inValue) override;
    // A VST2 effect has no controller side to tell: the change reaches it through the next call.
    void SetParameterNormalized(int32_t, double) override {}
    void CloseEditor() override;
    void CreateGUI(AAX_IViewContainer* inContainer) override;
    void GetViewSize(float& outWidth, float& outHeight) override;
    int32_t TimerWakeup() override;
    AAX_Result GetState(int32_t& ioSize, char* outData) override;
    AAX_Result SetState(int32_t inSize, const char* inData) override;

    // "V" and the version's bytes from the highest non-zero one down, in decimal, joined by ".";
    // empty for 0.
    static std::string FormatVendorVersion(Vst2::VstIntPtr inVersion);

private:
    bool Answer(std::int32_t inOpcode, std::int32_t inIndex, Vst2::VstIntPtr inValue, void* inPtr,
                float inOpt, Vst2::VstIntPtr& outResult);
    Vst2::VstIntPtr Dispatch(std::int32_t inOpcode, std::int32_t inIndex = 0,
                             Vst2::VstIntPtr inValue = 0, void* inPtr = nullptr,
                             float inOpt = 0.0f);
    void RunDiagnostics();
    void SendMidi(const Tandrel_AlgContext& inContext, int32_t inStart, int32_t inFrames);

    std::unique_ptr<Vst2Host::CVst2Plugin> mPlugin;
    Vst2::AEffect* mEffect = nullptr;
    Vst2::VstTimeInfo mTime{};
    // One event at a time; the record has room for two pointers.
    std::unique_ptr<Vst2::VstEvents> mEvents;
    std::unique_ptr<Vst2::VstMidiEvent> mMidiEvent;
    AAX_IViewContainer* mViewContainer = nullptr;
    bool mResizePending = true;
    // The context of the running Process, for the MIDI output; null between blocks.
    std::atomic<Tandrel_AlgContext*> mContext{nullptr};
    std::vector<float> mSilence;
    std::vector<float> mSink;
};
} // namespace Talvesk::Tandrel
