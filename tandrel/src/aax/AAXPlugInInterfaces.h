#pragma once
// The plug-in's side of our AAX layer: the objects the host creates through the factories an
// effect registers, and calls. The host owns what it created and deletes it through the virtual
// destructor; it calls everything here off the render thread.
#include "tandrel/src/aax/AAXTypes.h"

class AAX_IController;
class AAX_IViewContainer;

// One parameter as the host sees it.
class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;
    virtual const char* Identifier() const = 0;
    virtual const char* Name() const = 0;
    virtual void SetName(const char* inName) = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual void SetNormalizedValue(double inValue) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual bool Automatable() const = 0;
    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual AAX_EParameterType GetType() const = 0;
    // The value's display text into outText (inSize bytes, terminator included); false when
    // nothing was written.
    virtual bool GetValueString(char* outText, int32_t inSize) const = 0;
};

class AAX_IEffectParameters
{
public:
    virtual ~AAX_IEffectParameters() = default;

    virtual AAX_Result Initialize(AAX_IController* inController) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived(AAX_CTypeID inType, const void* inData,
                                            uint32_t inSize) = 0;

    virtual int32_t GetNumberOfParameters() const = 0;
    // Null outside 0 .. count - 1.
    virtual AAX_IParameter* GetParameterByIndex(int32_t inIndex) const = 0;
    virtual AAX_IParameter* GetParameterByID(AAX_CParamID inParameterId) const = 0;
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID inParameterId,
                                                   double* outValue) const = 0;
    // The host's answer to a value request (and its own automation): store the value.
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID inParameterId, double inValue,
                                                      AAX_EUpdateSource inSource) = 0;

    // Initialises a private-data block of a context before the instance is rendered.
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex inField, void* outData,
                                      uint32_t inDataSize) = 0;

    virtual AAX_Result GetNumberOfChunks(int32_t* outNumChunks) const = 0;
    virtual AAX_Result GetChunkIDFromIndex(int32_t inIndex, AAX_CTypeID* outChunkId) const = 0;
    // The bytes the host reserves for the chunk's record (AAX_SPlugInChunk).
    virtual AAX_Result GetChunkSize(AAX_CTypeID inChunkId, uint32_t* outSize) = 0;
    virtual AAX_Result GetChunk(AAX_CTypeID inChunkId, AAX_SPlugInChunk* ioChunk) = 0;
    virtual AAX_Result SetChunk(AAX_CTypeID inChunkId, const AAX_SPlugInChunk* inChunk) = 0;
};

class AAX_IEffectGUI
{
public:
    virtual ~AAX_IEffectGUI() = default;

    // inEffectParameters: the same instance's effect parameters.
    virtual AAX_Result Initialize(AAX_IEffectParameters* inEffectParameters) = 0;
    virtual AAX_Result Uninitialize() = 0;
    // The host's window area for the GUI; null when the host takes it away.
    virtual AAX_Result SetViewContainer(AAX_IViewContainer* inViewContainer) = 0;
    virtual AAX_Result GetViewSize(AAX_Point* outSize) const = 0;
    // Regularly on the GUI thread, with or without a view container.
    virtual AAX_Result TimerWakeup() = 0;
};
