// The two chunks: the AAX controls chunk (the AAX parameters' values) and the product chunk (the
// hosted plug-in's own state, stored without looking inside). A restore holds the instance: the
// render callback skips it until the restore has ended, and the restore starts only once a block
// running for it has returned.
#include "tandrel/src/IFakeHost.h"
#include "tandrel/src/TandrelIdentity.h"
#include "tandrel/src/Tandrel_Parameters.h"

#include "basictools/log/CLog.h"

#include <mutex>

namespace Talvesk::Tandrel
{
namespace
{
constexpr const char* kCategory = "parameters";
constexpr int32_t kNumChunks = 2;

void LogChunk(const char* inOperation, const char* inWhen, AAX_CTypeID inId,
              const AAX_SPlugInChunk& inChunk)
{
    TLOG(kCategory, eLogInfo, inOperation << inWhen << inId << " size = " << inChunk.fSize);
}
} // namespace

AAX_Result Tandrel_Parameters::GetNumberOfChunks(int32_t* outNumChunks) const
{
    if (!outNumChunks)
        return AAX_ERROR_NULL_OBJECT;
    *outNumChunks = kNumChunks;
    return AAX_SUCCESS;
}

AAX_Result Tandrel_Parameters::GetChunkIDFromIndex(int32_t inIndex, AAX_CTypeID* outChunkId) const
{
    if (!outChunkId)
        return AAX_ERROR_NULL_OBJECT;
    switch (inIndex)
    {
    case 0:
        *outChunkId = AAX_ChunkID_ControlsState;
        return AAX_SUCCESS;
    case 1:
        *outChunkId = cWrapper_ProductID;
        return AAX_SUCCESS;
    default:
        *outChunkId = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
}

AAX_Result Tandrel_Parameters::GetChunkSize(AAX_CTypeID inChunkId, uint32_t* outSize)
{
    if (!outSize)
        return AAX_ERROR_NULL_OBJECT;
    if (inChunkId == cWrapper_ProductID)
    {
        // Without a plug-in there is no state to keep: a size of 0.
        int32_t size = 0;
        if (IFakeHost* host = GetFakeHost())
        {
            const AAX_Result result = host->GetState(size, nullptr);
            if (result != AAX_SUCCESS)
                return result;
        }
        *outSize = static_cast<uint32_t>(size > 0 ? size : 0);
        return AAX_SUCCESS;
    }
    return AAX_CEffectParameters::GetChunkSize(inChunkId, outSize);
}

AAX_Result Tandrel_Parameters::GetChunk(AAX_CTypeID inChunkId, AAX_SPlugInChunk* ioChunk)
{
    if (!ioChunk)
        return AAX_ERROR_NULL_OBJECT;
    LogChunk("Tandrel_Parameters::GetChunk", " IN ", inChunkId, *ioChunk);
    if (inChunkId == cWrapper_ProductID)
        return GetProductChunk(ioChunk);
    return AAX_CEffectParameters::GetChunk(inChunkId, ioChunk);
}

AAX_Result Tandrel_Parameters::GetProductChunk(AAX_SPlugInChunk* ioChunk)
{
    IFakeHost* host = GetFakeHost();
    if (!host)
        return AAX_SUCCESS;
    if (ioChunk->fSize < AAX_ChunkHeaderSize)
    {
        TLOG(kCategory, eLogError,
             "Tandrel_Parameters::GetChunk: a record of " << ioChunk->fSize
                                                          << " bytes holds no data");
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    int32_t size = ioChunk->fSize;
    const AAX_Result result = host->GetState(size, ioChunk->fData);
    if (result != AAX_SUCCESS)
        return result;
    ioChunk->fSize = size;
    LogChunk("Tandrel_Parameters::GetChunk", " OUT ", cWrapper_ProductID, *ioChunk);
    return AAX_SUCCESS;
}

AAX_Result Tandrel_Parameters::SetChunk(AAX_CTypeID inChunkId, const AAX_SPlugInChunk* inChunk)
{
    if (!inChunk)
        return AAX_ERROR_NULL_OBJECT;
    // One restore at a time: the flag is the instance's, not the call's.
    std::lock_guard<std::mutex> restore(mSetChunkMutex);
    mIsSettingChunk.store(1, std::memory_order_seq_cst);
    WaitForRunningProcess();
    LogChunk("Tandrel_Parameters::SetChunk", " IN ", inChunkId, *inChunk);
    AAX_Result result = AAX_SUCCESS;
    if (inChunkId == cWrapper_ProductID)
    {
        if (IFakeHost* host = GetFakeHost())
        {
            result = host->SetState(inChunk->fSize, inChunk->fData);
            LogChunk("Tandrel_Parameters::SetChunk", " OUT ", inChunkId, *inChunk);
        }
    }
    else
        result = AAX_CEffectParameters::SetChunk(inChunkId, inChunk);
    // Lowered after every chunk: an instance restored from the controls chunk alone plays on.
    mIsSettingChunk.store(0, std::memory_order_seq_cst);
    return result;
}
} // namespace Talvesk::Tandrel
