/*
 * Keeps an effect's parameters, sends their values to the algorithm's input ports and saves or
 * restores them as a chunk. A change made in the plug-in enters by SetParameterNormalizedValue and
 * goes to the automation delegate when there is one, otherwise straight to
 * UpdateParameterNormalizedValue, which stores the value and has the dispatcher post it. A loaded
 * chunk takes that second way. Initialize supplies the controller, the delegate and the parameter
 * list these steps rely on. The chunk methods share the parser and the measured size under
 * mChunkMutex, and GetChunkSize has to come before GetChunk.
 */
#include "tandrel/src/aax/AAX_CEffectParameters.h"

#include "tandrel/src/aax/AAXHostServices.h"

#include <cmath>
#include <cstring>

// Ownership goes to mParameters while mById keeps a plain pointer to the same object. Growing the
// vector moves the unique_ptr, not the parameter, so the pointers in the map stay valid.
bool AAX_CParameterManager::AddParameter(std::unique_ptr<AAX_IParameter> inParameter)
{
    if (!inParameter || mById.count(inParameter->Identifier()) != 0)
        return false;
    // The map entry is made first because inParameter is empty after the move below.
    mById.emplace(inParameter->Identifier(), inParameter.get());
    mParameters.push_back(std::move(inParameter));
    return true;
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t inIndex) const
{
    if (inIndex < 0 || inIndex >= NumParameters())
        return nullptr;
    return mParameters[static_cast<size_t>(inIndex)].get();
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID inParameterId) const
{
    // A string_view may not be built from a null pointer. The map's std::less<> lets find take the
    // view without making a std::string.
    if (!inParameterId)
        return nullptr;
    const auto found = mById.find(std::string_view(inParameterId));
    return found == mById.end() ? nullptr : found->second;
}

void AAX_CPacketDispatcher::Initialize(AAX_IController* inController,
                                       const AAX_CParameterManager* inParameters)
{
    mController = inController;
    mParameters = inParameters;
}

void AAX_CPacketDispatcher::RegisterPacket(const std::string& inParameterId, AAX_CFieldIndex inPort)
{
    mPorts[inParameterId] = inPort;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(AAX_CParamID inParameterId)
{
    if (!inParameterId || !mController || !mParameters)
        return AAX_SUCCESS;
    // The port is looked up before the parameter, so an id without a port succeeds even when no
    // parameter has it.
    const auto port = mPorts.find(std::string_view(inParameterId));
    if (port == mPorts.end())
        return AAX_SUCCESS;
    const AAX_IParameter* parameter = mParameters->GetParameterByID(inParameterId);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    const uint32_t steps = parameter->GetNumberOfSteps();
    // Steps count positions, so the highest index is one less: with 5 steps, 0.5 * 4 gives 2. A
    // count of 0 or 1 uses a scale of 1, and 0.7 is then posted as 1.
    const double scale = steps > 1 ? static_cast<double>(steps - 1) : 1.0;
    const int32_t value =
        static_cast<int32_t>(std::lround(parameter->GetNormalizedValue() * scale));
    return mController->PostPacket(port->second, &value, sizeof(value));
}

AAX_CEffectParameters::AAX_CEffectParameters()
{
    AAX::AddLiveObject();
}

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    AAX::RemoveLiveObject();
}

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* inController)
{
    // All three are in place before EffectInit, so an override can already use Controller() and
    // the dispatcher. Its result becomes the result of Initialize.
    mController = inController;
    mAutomation = inController ? inController->GetAutomationDelegate() : nullptr;
    mPacketDispatcher.Initialize(inController, &mParameterManager);
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // The dispatcher is detached first; from here SetDirty returns AAX_SUCCESS without posting.
    // Registered ports and parameters are kept.
    mPacketDispatcher.Initialize(nullptr, &mParameterManager);
    mAutomation = nullptr;
    mController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID inType, const void* inData,
                                                       uint32_t inSize)
{
    if (inType == AAX_eNotificationEvent_ASPreviewState && inData && inSize >= sizeof(int32_t) &&
        mParameterManager.GetParameterByID(AAX_PreviewParameterID))
    {
        // The size test above promises four readable bytes, and memcpy avoids relying on inData
        // being aligned for an int32_t. State values other than 0 become 1.0.
        int32_t state = 0;
        std::memcpy(&state, inData, sizeof(state));
        SetParameterNormalizedValue(AAX_PreviewParameterID, state != 0 ? 1.0 : 0.0);
    }
    return AAX_SUCCESS;
}

int32_t AAX_CEffectParameters::GetNumberOfParameters() const
{
    return mParameterManager.NumParameters();
}

AAX_IParameter* AAX_CEffectParameters::GetParameterByIndex(int32_t inIndex) const
{
    return mParameterManager.GetParameter(inIndex);
}

AAX_IParameter* AAX_CEffectParameters::GetParameterByID(AAX_CParamID inParameterId) const
{
    return mParameterManager.GetParameterByID(inParameterId);
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID inParameterId,
                                                              double* outValue) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(inParameterId);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!outValue)
        return AAX_ERROR_NULL_OBJECT;
    *outValue = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID inParameterId,
                                                                 double inValue,
                                                                 AAX_EUpdateSource /*inSource*/)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(inParameterId);
    if (!parameter)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // Compared with the value read back after the store: sending 1.5 to an AAX_CParameter already
    // at 1.0 posts a packet but counts no change.
    const double before = parameter->GetNormalizedValue();
    parameter->SetNormalizedValue(inValue);
    // SetDirty reads the value from the parameter, so it must follow the store. A failed post
    // leaves the new value in place.
    const AAX_Result result = mPacketDispatcher.SetDirty(inParameterId);
    if (parameter->GetNormalizedValue() != before)
        mNumPlugInChanges.fetch_add(1, std::memory_order_relaxed);
    return result;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* outData,
                                                 uint32_t inDataSize)
{
    if (outData)
        std::memset(outData, 0, inDataSize);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* outNumChunks) const
{
    if (!outNumChunks)
        return AAX_ERROR_NULL_OBJECT;
    *outNumChunks = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t inIndex,
                                                      AAX_CTypeID* outChunkId) const
{
    if (!outChunkId)
        return AAX_ERROR_NULL_OBJECT;
    if (inIndex != 0)
    {
        *outChunkId = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *outChunkId = AAX_ChunkID_ControlsState;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID inChunkId, uint32_t* outSize)
{
    if (inChunkId == AAX_ChunkID_ControlsState)
        return GetControlsChunkSize(outSize);
    if (outSize)
        *outSize = 0;
    return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID inChunkId, AAX_SPlugInChunk* ioChunk)
{
    if (inChunkId == AAX_ChunkID_ControlsState)
        return GetControlsChunk(ioChunk);
    return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID inChunkId, const AAX_SPlugInChunk* inChunk)
{
    if (inChunkId == AAX_ChunkID_ControlsState)
        return SetControlsChunk(inChunk);
    return AAX_ERROR_INVALID_CHUNK_ID;
}

void AAX_CEffectParameters::BuildChunkData()
{
    // Callers hold mChunkMutex. Entries are added afresh in index order from the current values,
    // so measuring and writing each take their own snapshot.
    mChunkParser.Clear();
    for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        mChunkParser.AddDouble(parameter->Identifier(), parameter->GetNormalizedValue());
    }
}

AAX_Result AAX_CEffectParameters::GetControlsChunkSize(uint32_t* outSize)
{
    if (!outSize)
        return AAX_ERROR_NULL_OBJECT;
    std::lock_guard<std::mutex> lock(mChunkMutex);
    BuildChunkData();
    mChunkSize = mChunkParser.GetChunkDataSize();
    if (mChunkSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    *outSize = static_cast<uint32_t>(mChunkSize);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetControlsChunk(AAX_SPlugInChunk* ioChunk)
{
    if (!ioChunk)
        return AAX_ERROR_NULL_OBJECT;
    std::lock_guard<std::mutex> lock(mChunkMutex);
    BuildChunkData();
    // mChunkSize is 0 until a size has been measured, so GetChunk without an earlier GetChunkSize
    // fails here before anything is written to the caller's chunk.
    if (mChunkParser.GetChunkDataSize() != mChunkSize || mChunkSize == 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    ioChunk->fVersion = mChunkParser.GetChunkVersion();
    // Clearing the field and copying one byte less than it holds leaves a terminator at the end.
    std::memset(ioChunk->fName, 0, sizeof(ioChunk->fName));
    std::strncpy(ioChunk->fName, "Complete Controls State", sizeof(ioChunk->fName) - 1);
    return mChunkParser.WriteChunk(ioChunk);
}

AAX_Result AAX_CEffectParameters::SetControlsChunk(const AAX_SPlugInChunk* inChunk)
{
    if (!inChunk)
        return AAX_ERROR_NULL_OBJECT;
    // The entries are copied so that the lock is released before the updates. These call the
    // controller, and a std::mutex must not be locked again by the thread that holds it, should a
    // chunk method be called from there.
    std::vector<std::pair<std::string, double>> entries;
    {
        std::lock_guard<std::mutex> lock(mChunkMutex);
        if (!mChunkParser.LoadChunk(inChunk))
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        entries = mChunkParser.Entries();
    }
    // Ids the effect no longer has (a project of another version) are passed over.
    for (const auto& [id, value] : entries)
        if (mParameterManager.GetParameterByID(id.c_str()) && std::isfinite(value))
            UpdateParameterNormalizedValue(id.c_str(), value, AAX_eUpdateSource_Chunk);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID inParameterId)
{
    return mAutomation ? mAutomation->TouchParameter(inParameterId) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID inParameterId,
                                                              double inValue)
{
    if (!mParameterManager.GetParameterByID(inParameterId))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // With a delegate nothing is stored here, so a read straight afterwards may still give the old
    // value.
    if (mAutomation)
        return mAutomation->PostSetValueRequest(inParameterId, inValue);
    return UpdateParameterNormalizedValue(inParameterId, inValue, AAX_eUpdateSource_Parameter);
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID inParameterId)
{
    return mAutomation ? mAutomation->ReleaseParameter(inParameterId) : AAX_SUCCESS;
}
