#pragma once
// The host's side of our AAX layer: the objects an AAX host gives the plug-in. The description
// objects (collection, effect, component, property map) exist while a description is made; the
// controller, the automation delegate, the MIDI nodes and the view container belong to one
// instance. The host owns every one of them: the plug-in never deletes them.
#include "tandrel/src/aax/AAXTypes.h"

class AAX_IEffectParameters;
class AAX_IEffectGUI;
class AAX_ITransport;

// Where an AAX call that failed and a failed check are reported.
class AAX_IHostServices
{
public:
    // inFile: the source file's name; inNote: the failed condition; inFlags: 1 for a report the
    // host logs and goes on after.
    virtual AAX_Result HandleAssertFailure(const char* inFile, int32_t inLine, const char* inNote,
                                           int32_t inFlags) const = 0;

protected:
    ~AAX_IHostServices() = default;
};

class AAX_IPropertyMap
{
public:
    virtual AAX_CBoolean AddProperty(AAX_EProperty inProperty, AAX_CPropertyValue inValue) = 0;

protected:
    ~AAX_IPropertyMap() = default;
};

// The render callback: the algorithm contexts of one or more instances, first included, last
// excluded.
using AAX_CProcessProc = void (*)(void* const inInstancesBegin[], const void* inInstancesEnd);
// The instance-initialisation and background procedures a component may register (ours none).
using AAX_CInstanceInitProc = int32_t (*)(const void* inInstanceContext, int32_t inAction);
using AAX_CBackgroundProc = int32_t (*)();

// One algorithm component: the fields of its context, registered by index, and its procedure.
class AAX_IComponentDescriptor
{
public:
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex inField) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex inField) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex inField) = 0;
    virtual AAX_Result AddSampleRate(AAX_CFieldIndex inField) = 0;
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex inField, uint32_t inPacketSize,
                                     AAX_EDataInPortType inPortType) = 0;
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex inField, int32_t inDataSize,
                                      uint32_t inOptions) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex inField, AAX_EMIDINodeType inNodeType,
                                   const char* inNodeName, uint32_t inChannelMask) = 0;
    // Null when the host has none to give. The map belongs to the component.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    // outProcId (may be null) receives the id the host gives the procedure.
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc inProcessProc,
                                             AAX_IPropertyMap* inProperties,
                                             AAX_CInstanceInitProc inInstanceInitProc,
                                             AAX_CBackgroundProc inBackgroundProc,
                                             AAX_CProcPtrID* outProcId) = 0;

protected:
    ~AAX_IComponentDescriptor() = default;
};

// The factories an effect registers under procedure ids 0 (effect parameters) and 1 (GUI).
using AAX_CCreateEffectParametersProc = AAX_IEffectParameters* (*)();
using AAX_CCreateEffectGUIProc = AAX_IEffectGUI* (*)();
enum AAX_EProcPtrID : AAX_CProcPtrID
{
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1,
};

class AAX_IEffectDescriptor
{
public:
    // Null when the host has none to give. The component belongs to the effect.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddName(const char* inName) = 0;
    virtual AAX_Result AddCategory(uint32_t inCategory) = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* inComponent) = 0;
    virtual AAX_Result AddProcPtr(void* inProcPtr, AAX_CProcPtrID inProcId) = 0;

protected:
    ~AAX_IEffectDescriptor() = default;
};

// What the host collects of the module's effects when it asks for their descriptions.
class AAX_ICollection
{
public:
    // Null when the host has none to give. The descriptor belongs to the collection.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* inEffectId, AAX_IEffectDescriptor* inDescriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* inName) = 0;
    virtual AAX_Result AddPackageName(const char* inName) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t inVersion) = 0;

protected:
    ~AAX_ICollection() = default;
};

// Automation of one instance: a plug-in-side change goes to the host as touch, value request and
// release; the host answers a value request with UpdateParameterNormalizedValue.
class AAX_IAutomationDelegate
{
public:
    virtual AAX_Result TouchParameter(AAX_CParamID inParameterId) = 0;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID inParameterId,
                                           double inNormalizedValue) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID inParameterId) = 0;

protected:
    ~AAX_IAutomationDelegate() = default;
};

// The host's controller of one instance.
class AAX_IController
{
public:
    virtual AAX_Result GetSampleRate(float* outSampleRate) const = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* outStemFormat) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* outStemFormat) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t inNumSamples) = 0;
    // A packet for a data-in port of the instance's context; the host copies it and hands it to
    // the render callback from the next block on. Not on the render thread.
    virtual AAX_Result PostPacket(AAX_CFieldIndex inField, const void* inData, uint32_t inSize) = 0;
    // Null when the host automates nothing.
    virtual AAX_IAutomationDelegate* GetAutomationDelegate() = 0;

protected:
    ~AAX_IController() = default;
};

// The transport a transport node gives; ticks count 960000 to the quarter note.
class AAX_ITransport
{
public:
    virtual AAX_Result GetCurrentTempo(double* outBeatsPerMinute) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* outNumerator, int32_t* outDenominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* outIsPlaying) const = 0;
    virtual AAX_Result GetCurrentTickPosition(int64_t* outTicks) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* outSampleLocation) const = 0;
    virtual AAX_Result GetCustomTickPosition(int64_t* outTicks, int64_t inSampleLocation) const = 0;

protected:
    ~AAX_ITransport() = default;
};

// A MIDI node of a context: its packets of the block (input), a way out (output), the transport
// (transport node). Called on the render thread.
class AAX_IMIDINode
{
public:
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* inPacket) = 0;
    virtual AAX_ITransport* GetTransport() = 0;

protected:
    ~AAX_IMIDINode() = default;
};

// The window area the host gives an effect's GUI.
class AAX_IViewContainer
{
public:
    virtual int32_t GetType() = 0; // an AAX_EViewContainer_Type
    virtual void* GetPtr() = 0;    // the native view
    virtual AAX_Result GetModifiers(uint32_t* outModifiers) = 0;
    virtual AAX_Result SetViewSize(AAX_Point& inSize) = 0;
    virtual AAX_Result HandleParameterMouseDown(AAX_CParamID inParameterId,
                                                uint32_t inModifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag(AAX_CParamID inParameterId,
                                                uint32_t inModifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(AAX_CParamID inParameterId, uint32_t inModifiers) = 0;

protected:
    ~AAX_IViewContainer() = default;
};
