#pragma once
// The AAX plug-in's host of the plug-in it carries: everything on the AAX side reaches the hosted
// plug-in through this interface, never directly. CFakeHostVST3 hosts the VST3 module,
// CFakeHostVST2 the VST2 form. The owner creates one with the module's path, reads its vendor,
// version and unique id, and either calls Init or deletes it; after Init it asks for the
// parameters, calls Setup, drives it, and at the end calls Quit before deleting it.
//
// Process runs on the render thread, everything else off it. Parameter indices are the hosted
// plug-in's zero-based indices (for a VST3 module also its parameter ids); values are normalised.
#include "tandrel/src/aax/AAXHostInterfaces.h"

#include <cstdint>
#include <string>

namespace Talvesk::Tandrel
{
class Tandrel_Parameters;
struct Tandrel_AlgContext;

class IFakeHost
{
public:
    explicit IFakeHost(Tandrel_Parameters& inOwner) : mOwner(inOwner) {}
    virtual ~IFakeHost() = default;
    IFakeHost(const IFakeHost&) = delete;
    IFakeHost& operator=(const IFakeHost&) = delete;

    // Brings the accepted plug-in to its working state.
    virtual void Init() = 0;
    // Prepares processing at the AAX controller's sample rate (44100 without controller).
    virtual void Setup() = 0;
    virtual void Quit() = 0;
    virtual std::string GetVendorString() = 0;
    virtual std::string GetVendorVersion() = 0;
    // The VST2 form's unique id; 0 for a VST3 module.
    virtual int32_t GetUniqueID() = 0;
    // -1 when no plug-in is loaded.
    virtual int32_t GetParameterCount() = 0;
    // False: the parameter is not published to the AAX host.
    virtual bool GetParameterInfo(int32_t inIndex, std::string& outName, float& outValue,
                                  bool& outAutomatable) = 0;
    // One block: transport, MIDI input, queued parameter changes, audio. Render thread.
    virtual void Process(Tandrel_AlgContext& ioContext) = 0;
    virtual void SetOfflineMode(bool /*inOffline*/) {}
    // A parameter change for the audio processing.
    virtual void AddInputChangeForProcessing(int32_t inIndex, double inValue) = 0;
    // A parameter change for the plug-in's controller side (its editor follows).
    virtual void SetParameterNormalized(int32_t inIndex, double inValue) = 0;
    virtual void CloseEditor() = 0;
    virtual void CreateGUI(AAX_IViewContainer* inContainer) = 0;
    // Leaves both untouched when there is no editor to ask.
    virtual void GetViewSize(float& outWidth, float& outHeight) = 0;
    virtual int32_t TimerWakeup() { return 0; }
    // The product chunk's record (AAX_SPlugInChunk): ioSize gets the record size the state needs
    // (0 when there is no state). With outData (the record's data area) ioSize comes in as the
    // record size the host reserved: a state that does not fit is not written and gives
    // AAX_ERROR_INCORRECT_CHUNK_SIZE.
    virtual AAX_Result GetState(int32_t& ioSize, char* outData) = 0;
    // Restores a record of inSize bytes whose data area is inData. A record whose content does not
    // fit its size is refused (AAX_ERROR_INCORRECT_CHUNK_SIZE) and nothing reaches the plug-in.
    virtual AAX_Result SetState(int32_t inSize, const char* inData) = 0;
    // 0 mono in and out, 1 stereo in and out, 2 mono in and stereo out.
    virtual int32_t GetChannelLayout() { return 1; }
    // The hosted plug-in's own bypass parameter, -1 when it has none; its decimal text.
    virtual int32_t GetBypassParameterIndex() { return -1; }
    virtual const std::string& GetBypassParameterID() { return mBypassParameterID; }

protected:
    Tandrel_Parameters& mOwner;
    std::string mBypassParameterID;
};
} // namespace Talvesk::Tandrel
