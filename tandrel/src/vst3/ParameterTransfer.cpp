/*
 * A bounded queue in which each cell's sequence number says whose turn it is. For position p a
 * cell holds p while free and p + 1 once filled; the reader then sets p + capacity, which frees it
 * for the next lap. Masking a position gives its cell, hence the power-of-two capacity.
 */
#include "tandrel/src/vst3/ParameterTransfer.h"

namespace Talvesk::Tandrel
{
void ParameterTransfer::SetMaxChanges(int32_t inCount)
{
    mCells.reset();
    mCapacity = 0;
    mWrite.store(0, std::memory_order_relaxed);
    mRead.store(0, std::memory_order_relaxed);
    if (inCount <= 0)
        return;
    // At least two cells: with one, the filled mark p + 1 would equal the next position's free
    // mark, and a writer would overwrite an unread entry.
    size_t capacity = 2;
    while (capacity < static_cast<size_t>(inCount))
        capacity *= 2;
    mCells = std::make_unique<Cell[]>(capacity);
    for (size_t i = 0; i < capacity; ++i)
        mCells[i].mSequence.store(i, std::memory_order_relaxed);
    mCapacity = capacity;
}

bool ParameterTransfer::AddChange(Steinberg::Vst::ParamID inId, double inValue,
                                  int32_t inSampleOffset)
{
    if (mCapacity == 0)
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    size_t position = mWrite.load(std::memory_order_relaxed);
    for (;;)
    {
        Cell& cell = mCells[position & (mCapacity - 1)];
        const size_t sequence = cell.mSequence.load(std::memory_order_acquire);
        const auto difference =
            static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0)
        {
            if (mWrite.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.mId = inId;
                cell.mValue = inValue;
                cell.mSampleOffset = inSampleOffset;
                cell.mSequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            // The cell still holds last lap's entry: with capacity 4, position 4 meets sequence 1
            // in cell 0, a difference of -3.
            mDropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        else
            position = mWrite.load(std::memory_order_relaxed);
    }
}

bool ParameterTransfer::GetNextChange(Steinberg::Vst::ParamID& outId, double& outValue,
                                      int32_t& outSampleOffset)
{
    if (mCapacity == 0)
        return false;
    const size_t position = mRead.load(std::memory_order_relaxed);
    Cell& cell = mCells[position & (mCapacity - 1)];
    // A cell claimed but not yet published also ends the read, even when later cells are filled,
    // so entries leave in the order claimed.
    if (cell.mSequence.load(std::memory_order_acquire) != position + 1)
        return false;
    outId = cell.mId;
    outValue = cell.mValue;
    outSampleOffset = cell.mSampleOffset;
    cell.mSequence.store(position + mCapacity, std::memory_order_release);
    mRead.store(position + 1, std::memory_order_relaxed);
    return true;
}

void ParameterTransfer::RemoveChanges()
{
    Steinberg::Vst::ParamID id = 0;
    double value = 0.0;
    int32_t offset = 0;
    while (GetNextChange(id, value, offset))
    {
    }
}
} // namespace Talvesk::Tandrel
