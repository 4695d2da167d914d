#pragma once
// The value every parameter carries: one float (the normalised value of an ordinary parameter)
// or a block of bytes (sample paths, mapping slots, ...). It is copied on every notification and
// queue hop, so a float and data of up to 16 bytes live inline and never allocate; longer data
// sits in a heap block that is reused while it is at most twice the new length. Moves never
// allocate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "basictools/math/mapping/ValueMapping.h"

namespace Talvesk::WrapperLib
{
class ParamValue
{
public:
    enum Kind : uint32_t
    {
        kFloat = 1,
        kHeapData = 2,
        kInlineData = 3,
    };
    static constexpr uint64_t kInlineCapacity = 16;

    // The float 0. The float paths are inline: an instance builds, copies and reads thousands
    // of float values as it starts, data values are rare.
    ParamValue() noexcept { mPayload.mFloat = 0.f; }
    explicit ParamValue(float inValue) noexcept { mPayload.mFloat = inValue; }
    ParamValue(const ParamValue& inOther) : ParamValue()
    {
        if (inOther.mKind == kFloat)
            mPayload.mFloat = inOther.mPayload.mFloat;
        else
            SetData(inOther.GetBytes(), inOther.mSize);
    }
    ParamValue(ParamValue&& ioOther) noexcept;
    ParamValue& operator=(const ParamValue& inOther);
    ParamValue& operator=(ParamValue&& ioOther) noexcept;
    ~ParamValue()
    {
        if (mKind == kHeapData)
            FreeHeap();
    }

    // A data value holding a copy of inSize bytes (zeros when inData is null).
    static ParamValue FromData(const void* inData, uint64_t inSize);

    void SetFloat(float inValue) noexcept
    {
        if (mKind == kHeapData)
            FreeHeap();
        mKind = kFloat;
        mPayload.mFloat = inValue;
        mSize = 4;
    }
    // The float of a float value; a data value logs an error and gives 0.
    float GetFloat() const { return mKind == kFloat ? mPayload.mFloat : DataAsFloat(); }
    // Stores inSize bytes (zeros when inData is null). A held heap block is reused when
    // inSize <= capacity <= 2 * inSize; otherwise a block of exactly inSize bytes replaces it.
    // Throws std::length_error, the value unchanged, past 4 GiB - 1 bytes.
    void SetData(const void* inData, uint64_t inSize);
    // Sets the length of held data within the bytes already held (16 inline, else the heap
    // block's capacity), keeping the buffer: never allocates or frees. False, and nothing
    // changed, for a float or a length beyond the buffer.
    bool SetDataSize(uint64_t inSize) noexcept;
    // The value's bytes: the data, or the 4 bytes of the float.
    void GetData(const void*& outData, uint32_t& outSize) const noexcept;

    Kind GetKind() const noexcept { return mKind; }
    bool IsFloat() const noexcept { return mKind == kFloat; }
    bool IsData() const noexcept { return mKind != kFloat; }
    // 4 for a float, the data length otherwise.
    uint64_t GetSize() const noexcept { return mSize; }
    // Bytes of the heap block; 0 for a float or inline data.
    uint64_t GetCapacity() const noexcept
    {
        return mKind == kHeapData ? mPayload.mHeap.mCapacity : 0;
    }
    const uint8_t* GetBytes() const noexcept;

    // Floats equal as floats; data equal in size and bytes; a float never equals data.
    bool operator==(const ParamValue& inOther) const noexcept
    {
        if (mKind == kFloat && inOther.mKind == kFloat)
            return mPayload.mFloat == inOther.mPayload.mFloat;
        return DataEquals(inOther);
    }
    bool operator!=(const ParamValue& inOther) const noexcept { return !(*this == inOther); }

private:
    void FreeHeap() noexcept;
    // GetFloat of a data value.
    float DataAsFloat() const;
    // operator== when either side is data.
    bool DataEquals(const ParamValue& inOther) const noexcept;
    void TakeFrom(ParamValue& ioOther) noexcept;

    struct HeapBlock
    {
        uint8_t* mData;
        uint64_t mCapacity;
    };
    union Payload
    {
        float mFloat;
        HeapBlock mHeap;
        uint8_t mInline[kInlineCapacity];
    };

    // The length beside the kind: every parameter object and queued change holds a value.
    Kind mKind = kFloat;
    uint32_t mSize = 4;
    Payload mPayload;
};

// Decimal text of a parameter value, independent of the process locale (see ValueMapping.h).
using MappingTools::FormatParamValue;

// The value at inX on a segment from (inX0, inY0) to (inX1, inY1) bent by inCurvature: 0 is a
// straight line (extrapolating outside the segment), other values stay between inY0 and inY1,
// and a magnitude of 1000 or more is a step.
float CurveInterpolate(float inX0, float inY0, float inX1, float inY1, float inX,
                       float inCurvature);
} // namespace Talvesk::WrapperLib
