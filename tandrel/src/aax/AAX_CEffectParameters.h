#pragma once
// The base of an effect's parameters object: the parameter manager, the packet dispatcher that
// posts parameter values to the context's data-in ports, the controls chunk with its parser, the
// change counter, and the plug-in-side automation calls (touch, value request, release) that go
// to the host's automation delegate. An effect derives from it, adds its parameters in EffectInit
// and overrides what it does differently.
#include "tandrel/src/aax/AAXHostInterfaces.h"
#include "tandrel/src/aax/AAXPlugInInterfaces.h"
#include "tandrel/src/aax/AAX_CChunkDataParser.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The effect's parameters, in the order they were added. Filled in EffectInit; read afterwards
// from any thread.
class AAX_CParameterManager
{
public:
    // Takes the parameter; one with an id already present is refused (false).
    bool AddParameter(std::unique_ptr<AAX_IParameter> inParameter);
    int32_t NumParameters() const { return static_cast<int32_t>(mParameters.size()); }
    AAX_IParameter* GetParameter(int32_t inIndex) const;
    AAX_IParameter* GetParameterByID(AAX_CParamID inParameterId) const;

private:
    std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
    std::map<std::string, AAX_IParameter*, std::less<>> mById;
};

// Posts a parameter's value as a 4-byte packet to the data-in port registered for it: the value
// rounded to its step (0 or 1 for a two-step switch).
class AAX_CPacketDispatcher
{
public:
    void Initialize(AAX_IController* inController, const AAX_CParameterManager* inParameters);
    void RegisterPacket(const std::string& inParameterId, AAX_CFieldIndex inPort);
    // Posts the packets of the parameter; AAX_SUCCESS when it has none or without controller.
    AAX_Result SetDirty(AAX_CParamID inParameterId);

private:
    AAX_IController* mController = nullptr;
    const AAX_CParameterManager* mParameters = nullptr;
    std::map<std::string, AAX_CFieldIndex, std::less<>> mPorts;
};

class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    // Keeps the controller and its automation delegate, then EffectInit.
    AAX_Result Initialize(AAX_IController* inController) override;
    AAX_Result Uninitialize() override;
    // 'ASPv' sets the "PreviewID" parameter when the effect has one; everything else is ignored.
    AAX_Result NotificationReceived(AAX_CTypeID inType, const void* inData,
                                    uint32_t inSize) override;

    int32_t GetNumberOfParameters() const override;
    AAX_IParameter* GetParameterByIndex(int32_t inIndex) const override;
    AAX_IParameter* GetParameterByID(AAX_CParamID inParameterId) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID inParameterId,
                                           double* outValue) const override;
    // Stores the value, posts its packets and counts a change; AAX_ERROR_INVALID_PARAMETER_ID
    // for an id the effect does not have.
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID inParameterId, double inValue,
                                              AAX_EUpdateSource inSource) override;

    // Zeroes the block.
    AAX_Result ResetFieldData(AAX_CFieldIndex inField, void* outData, uint32_t inDataSize) override;

    // The controls chunk only.
    AAX_Result GetNumberOfChunks(int32_t* outNumChunks) const override;
    AAX_Result GetChunkIDFromIndex(int32_t inIndex, AAX_CTypeID* outChunkId) const override;
    AAX_Result GetChunkSize(AAX_CTypeID inChunkId, uint32_t* outSize) override;
    AAX_Result GetChunk(AAX_CTypeID inChunkId, AAX_SPlugInChunk* ioChunk) override;
    AAX_Result SetChunk(AAX_CTypeID inChunkId, const AAX_SPlugInChunk* inChunk) override;

    // A change made on the plug-in's side, through the host: gesture start, value, gesture end.
    // Without an automation delegate the value is stored at once.
    AAX_Result TouchParameter(AAX_CParamID inParameterId);
    AAX_Result SetParameterNormalizedValue(AAX_CParamID inParameterId, double inValue);
    AAX_Result ReleaseParameter(AAX_CParamID inParameterId);

    AAX_IController* Controller() const { return mController; }
    // Values the effect changed since it was created.
    int32_t GetNumPlugInChanges() const
    {
        return mNumPlugInChanges.load(std::memory_order_relaxed);
    }

protected:
    // Adds the parameters; called by Initialize.
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

    // The controls chunk: measured by GetChunkSize, written by GetChunk only at the size measured.
    AAX_Result GetControlsChunkSize(uint32_t* outSize);
    AAX_Result GetControlsChunk(AAX_SPlugInChunk* ioChunk);
    AAX_Result SetControlsChunk(const AAX_SPlugInChunk* inChunk);

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;

private:
    void BuildChunkData();

    AAX_IController* mController = nullptr;
    AAX_IAutomationDelegate* mAutomation = nullptr;
    std::atomic<int32_t> mNumPlugInChanges{0};
    std::mutex mChunkMutex; // the parser and the measured size
    AAX_CChunkDataParser mChunkParser;
    int32_t mChunkSize = 0;
};
