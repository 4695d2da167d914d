/*
 * Holds a float or a run of bytes in one small value, keeping bytes in an inline buffer or an
 * owned heap block. SetData chooses the storage for bytes, and FromData and data copies go through
 * it, while moves hand the block over through TakeFrom. The kind says which union member is live,
 * so a change of storage sets kind, payload and size together.
 */
#include "wrapperlib/src/Params/ParamValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "basictools/math/mapping/CurveInterpolate.h"

namespace Talvesk::WrapperLib
{
ParamValue::ParamValue(ParamValue&& ioOther) noexcept : ParamValue()
{
    TakeFrom(ioOther);
}

ParamValue& ParamValue::operator=(const ParamValue& inOther)
{
    if (this == &inOther)
        return *this;
    if (inOther.IsFloat())
        SetFloat(inOther.mPayload.mFloat);
    else
        SetData(inOther.GetBytes(), inOther.mSize);
    return *this;
}

ParamValue& ParamValue::operator=(ParamValue&& ioOther) noexcept
{
    // Without this check a self-move would free the block and then take over the emptied value.
    if (this != &ioOther)
    {
        FreeHeap();
        TakeFrom(ioOther);
    }
    return *this;
}

ParamValue ParamValue::FromData(const void* inData, uint64_t inSize)
{
    ParamValue value;
    value.SetData(inData, inSize);
    return value;
}

// Overwrites this value without freeing, so it must hold no heap block when called. Resetting the
// source to float 0 leaves the block with one owner.
void ParamValue::TakeFrom(ParamValue& ioOther) noexcept
{
    mKind = ioOther.mKind;
    mPayload = ioOther.mPayload;
    mSize = ioOther.mSize;
    ioOther.mKind = kFloat;
    ioOther.mPayload.mFloat = 0.f;
    ioOther.mSize = 4;
}

void ParamValue::FreeHeap() noexcept
{
    if (mKind == kHeapData)
    {
        delete[] mPayload.mHeap.mData;
        mKind = kFloat;
        mPayload.mFloat = 0.f;
        mSize = 4;
    }
}

float ParamValue::DataAsFloat() const
{
    TLOG("internal", eLogError, "GetFloat called on a ParamValue containing data.");
    return 0.f;
}

void ParamValue::SetData(const void* inData, uint64_t inSize)
{
    if (inSize > std::numeric_limits<uint32_t>::max())
        throw std::length_error("parameter data too long");
    if (inSize <= kInlineCapacity)
    {
        // Copy first: inData may point into this value's own heap block.
        uint8_t bytes[kInlineCapacity] = {};
        if (inData != nullptr && inSize > 0)
            std::memcpy(bytes, inData, static_cast<size_t>(inSize));
        FreeHeap();
        mKind = kInlineData;
        // All 16 bytes are copied, so those past inSize are zero if SetDataSize lengthens the data
        // later.
        std::memcpy(mPayload.mInline, bytes, kInlineCapacity);
        mSize = static_cast<uint32_t>(inSize);
        return;
    }
    uint8_t* block = nullptr;
    // With a capacity of 100, lengths 50 to 100 keep the block and 49 gets a new one. The limit
    // checked above keeps 2 * inSize from overflowing.
    const bool reuse = mKind == kHeapData && inSize <= mPayload.mHeap.mCapacity &&
                       2 * inSize >= mPayload.mHeap.mCapacity;
    if (reuse)
    {
        block = mPayload.mHeap.mData;
        if (inData == nullptr)
            std::memset(block, 0, static_cast<size_t>(inSize));
        else if (inData != block)
            std::memmove(block, inData, static_cast<size_t>(inSize));
    }
    else
    {
        // Allocating and copying come before FreeHeap: a failed allocation leaves the value
        // unchanged, and inData may still point into the old block.
        block = new uint8_t[static_cast<size_t>(inSize)]();
        if (inData != nullptr)
            std::memcpy(block, inData, static_cast<size_t>(inSize));
        FreeHeap();
        mKind = kHeapData;
        mPayload.mHeap.mData = block;
        mPayload.mHeap.mCapacity = inSize;
    }
    mSize = static_cast<uint32_t>(inSize);
}

bool ParamValue::SetDataSize(uint64_t inSize) noexcept
{
    const uint64_t capacity = mKind == kHeapData     ? mPayload.mHeap.mCapacity
                              : mKind == kInlineData ? kInlineCapacity
                                                     : 0;
    if (inSize > capacity)
        return false;
    mSize = static_cast<uint32_t>(inSize);
    return true;
}

// For floats and inline data the pointer leads into the object itself, so it does not follow the
// value through a move.
const uint8_t* ParamValue::GetBytes() const noexcept
{
    switch (mKind)
    {
    case kHeapData:
        return mPayload.mHeap.mData;
    case kInlineData:
        return mPayload.mInline;
    case kFloat:
    default:
        return reinterpret_cast<const uint8_t*>(&mPayload.mFloat);
    }
}

void ParamValue::GetData(const void*& outData, uint32_t& outSize) const noexcept
{
    outData = GetBytes();
    outSize = mSize;
}

// Compares content, not storage: ten bytes in a heap block shortened by SetDataSize equal the same
// ten bytes held inline.
bool ParamValue::DataEquals(const ParamValue& inOther) const noexcept
{
    if (IsFloat() || inOther.IsFloat())
        return IsFloat() && inOther.IsFloat() && mPayload.mFloat == inOther.mPayload.mFloat;
    return mSize == inOther.mSize &&
           std::memcmp(GetBytes(), inOther.GetBytes(), static_cast<size_t>(mSize)) == 0;
}

float CurveInterpolate(float inX0, float inY0, float inX1, float inY1, float inX, float inCurvature)
{
    return MappingTools::CurveInterpolate(inX0, inY0, inX1, inY1, inX, inCurvature);
}
} // namespace Talvesk::WrapperLib
