#pragma once
// Our own declarations of the AAX values and records the AAX plug-in exchanges with its host: the
// result codes, type ids, property ids, stem formats and the records of chunks, MIDI packets and
// view sizes. No AAX SDK exists on this platform; this layer declares exactly what our module
// calls and what an AAX host (our fake one in tools/aaxhost among them) answers, and nothing else.
// Records are read by offset on both sides of the module boundary: their layouts are fixed.
#include <cstddef>
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CProcPtrID = int32_t;
using AAX_CBoolean = uint8_t;
// Parameter ids are zero-terminated texts.
using AAX_CParamID = const char*;

enum AAX_EResult : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_CHUNK_ID = -20007,
    AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
};

// A four-character code: the first character in the most significant byte.
constexpr AAX_CTypeID AAX_FourCharCode(const char (&inCode)[5])
{
    return (static_cast<AAX_CTypeID>(static_cast<unsigned char>(inCode[0])) << 24) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(inCode[1])) << 16) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(inCode[2])) << 8) |
           static_cast<AAX_CTypeID>(static_cast<unsigned char>(inCode[3]));
}

// The standard controls chunk: every AAX parameter's value.
inline constexpr AAX_CTypeID AAX_ChunkID_ControlsState = AAX_FourCharCode("elck");
// The standard id of the master bypass parameter.
inline constexpr const char* AAX_MasterBypassID = "MasterBypassID";

// Notifications the host sends through NotificationReceived.
inline constexpr AAX_CTypeID AAX_eNotificationEvent_EnteringOfflineMode = AAX_FourCharCode("AXof");
inline constexpr AAX_CTypeID AAX_eNotificationEvent_ExitingOfflineMode = AAX_FourCharCode("AXox");
// Data: a 32-bit value, non-zero while an AudioSuite preview runs.
inline constexpr AAX_CTypeID AAX_eNotificationEvent_ASPreviewState = AAX_FourCharCode("ASPv");
// The parameter that follows the preview state, when an effect registers one.
inline constexpr const char* AAX_PreviewParameterID = "PreviewID";

// Plug-in categories of an effect descriptor.
inline constexpr uint32_t AAX_ePlugInCategory_SWGenerators = 0x800;

// Stem formats: the stem index in the upper 16 bits, the channel count in the lower.
enum AAX_EStemFormat : int32_t
{
    AAX_eStemFormat_None = 0,
    AAX_eStemFormat_Mono = 0x00000001,
    AAX_eStemFormat_Stereo = 0x00010002,
};

// Properties of an algorithm component. Hosts read the ids and stem formats; the other four are
// set to the values an instrument is described with and are named by their numbers.
enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_58 = 58,
    AAX_eProperty_60 = 60,
    AAX_eProperty_116 = 116,
    AAX_eProperty_151 = 151,
};

enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Transport = 3,
};

enum AAX_EDataInPortType : int32_t
{
    AAX_eDataInPortType_Buffered = 0,
    AAX_eDataInPortType_Unbuffered = 1,
};

inline constexpr uint32_t AAX_ePrivateDataOptions_DefaultOptions = 0;

// What a view container's native pointer is. The X window (the window id in the pointer's value)
// is this platform's; the others are those of hosts elsewhere.
enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NSView = 1,
    AAX_eViewContainer_Type_UIView = 2,
    AAX_eViewContainer_Type_HWND = 3,
    AAX_eViewContainer_Type_XWindow = 4,
};

// Who changed a parameter value.
enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Parameter = 1,
    AAX_eUpdateSource_Chunk = 2,
    AAX_eUpdateSource_Delay = 3,
};

enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1,
};

// A view size in pixels.
struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

// One MIDI message of a node's buffer: mLength bytes of mData are used.
struct AAX_CMidiPacket
{
    uint32_t mTimestamp; // sample offset in the block
    uint32_t mLength;
    uint8_t mData[4];
    AAX_CBoolean mIsImmediate;
};

// The packets a MIDI node holds for one block.
struct AAX_CMidiStream
{
    uint32_t mBufferSize; // packets in mBuffer
    AAX_CMidiPacket* mBuffer;
};

// A chunk as it travels between host and plug-in: a 56-byte header and the data. fSize counts the
// whole record, header included: GetChunkSize tells the host how many bytes to reserve, the host
// passes that reservation in fSize to GetChunk, which writes at most fSize - 56 bytes of data and
// sets fSize to what the chunk holds; SetChunk gets the record as it was saved.
struct AAX_SPlugInChunk
{
    int32_t fSize;
    int32_t fVersion;
    AAX_CTypeID fManufacturerID;
    AAX_CTypeID fProductID;
    AAX_CTypeID fPlugInID;
    AAX_CTypeID fChunkID;
    char fName[32];
    char fData[1]; // the data area: fSize - 56 bytes
};
inline constexpr int32_t AAX_ChunkHeaderSize = 56;

static_assert(offsetof(AAX_SPlugInChunk, fName) == 24 &&
              offsetof(AAX_SPlugInChunk, fData) == AAX_ChunkHeaderSize);
static_assert(sizeof(AAX_CMidiPacket) == 16);
