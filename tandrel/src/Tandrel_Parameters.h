#pragma once
// The effect parameters of one instance, owner of its fake host. The constructor finds the hosted
// plug-in's bundle in fixed folders (never the working directory), loads it through the fake host
// of the configured format and keeps it only when it comes from the maker with the expected
// identity. The AAX parameters mirror the hosted ones plus the master bypass; the product chunk
// carries the hosted plug-in's state.
//
// The render callback reads the fake host and the chunk flag without a lock. A chunk restore, or
// a change of the hosted plug-in's processing set-up, holds the instance: it raises its flag and
// waits until a block running for this instance has returned, so the hosted plug-in never gets a
// state or a set-up call while it processes.
#include "tandrel/src/aax/AAX_CEffectParameters.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Talvesk::Tandrel
{
class IFakeHost;

class Tandrel_Parameters : public AAX_CEffectParameters
{
public:
    // Makes the fake host for a module path (empty when none was found), or null.
    using FakeHostMaker = std::function<IFakeHost*(Tandrel_Parameters&, const std::string&)>;

    // The effect-parameters factory the description registers.
    static AAX_IEffectParameters* Create();

    // The product's: the folders of SearchFolders() and the host of cWrapper_PlugInFormat.
    Tandrel_Parameters();
    // Another search and host maker (tests); identification and acceptance are the same.
    Tandrel_Parameters(const std::vector<std::string>& inSearchFolders,
                       const FakeHostMaker& inMakeHost);
    ~Tandrel_Parameters() override;

    // The folders searched for the bundle, in order: the module's own folder, ~/.vst3 and the
    // "vst3" folder of each common program-files folder.
    static std::vector<std::string> SearchFolders();

    AAX_Result Initialize(AAX_IController* inController) override;
    AAX_Result NotificationReceived(AAX_CTypeID inType, const void* inData,
                                    uint32_t inSize) override;
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID inParameterId, double inValue,
                                              AAX_EUpdateSource inSource) override;
    AAX_Result ResetFieldData(AAX_CFieldIndex inField, void* outData, uint32_t inDataSize) override;
    AAX_Result GetNumberOfChunks(int32_t* outNumChunks) const override;
    AAX_Result GetChunkIDFromIndex(int32_t inIndex, AAX_CTypeID* outChunkId) const override;
    AAX_Result GetChunkSize(AAX_CTypeID inChunkId, uint32_t* outSize) override;
    AAX_Result GetChunk(AAX_CTypeID inChunkId, AAX_SPlugInChunk* ioChunk) override;
    AAX_Result SetChunk(AAX_CTypeID inChunkId, const AAX_SPlugInChunk* inChunk) override;

    // Takes over changed parameter titles of the hosted plug-in.
    AAX_Result UpdateParametersInfo();

    // The fake host; null when no plug-in was accepted.
    IFakeHost* GetFakeHost() const { return mFakeHost.load(std::memory_order_acquire); }
    bool IsSettingChunk() const { return mIsSettingChunk.load(std::memory_order_seq_cst) != 0; }

    // Render thread: true when the instance may be processed now; then LeaveProcess follows.
    bool EnterProcess() noexcept;
    void LeaveProcess() noexcept;
    // Render thread: keeps the text of an exception thrown while processing for the next
    // LogProcessErrors (a second one before that is only counted).
    void KeepProcessError(const char* inText) noexcept;
    // Off the render thread: logs what KeepProcessError kept.
    void LogProcessErrors();

    // Holds the instance (see the top of this file) while it lives. Not on the render thread.
    class ScopedProcessingHold
    {
    public:
        explicit ScopedProcessingHold(Tandrel_Parameters& inOwner);
        ~ScopedProcessingHold();
        ScopedProcessingHold(const ScopedProcessingHold&) = delete;
        ScopedProcessingHold& operator=(const ScopedProcessingHold&) = delete;

    private:
        Tandrel_Parameters& mOwner;
    };

    // 0 while the hosted editor is in an edit gesture: the host's echo of the gesture's values is
    // not sent back to the plug-in.
    std::atomic<uint8_t> mForwardToPlugin{1};

protected:
    AAX_Result EffectInit() override;

private:
    void Construct(const std::vector<std::string>& inSearchFolders,
                   const FakeHostMaker& inMakeHost);
    void WaitForRunningProcess() const;
    // A mono input stem arranges the VST3 plug-in's buses to match, before its set-up activates it.
    void ArrangeStems();
    AAX_Result GetProductChunk(AAX_SPlugInChunk* ioChunk);

    std::atomic<IFakeHost*> mFakeHost{nullptr};
    std::mutex mSetChunkMutex;
    std::atomic<uint8_t> mIsSettingChunk{0};
    std::atomic<int32_t> mHolds{0};
    std::atomic<bool> mInProcess{false};

    enum ProcessErrorState : int32_t
    {
        kNoError = 0,
        kWriting = 1,
        kKept = 2
    };
    std::atomic<int32_t> mProcessErrorState{kNoError};
    char mProcessError[256] = {};
    std::atomic<uint32_t> mProcessErrorsDropped{0};
};
} // namespace Talvesk::Tandrel
