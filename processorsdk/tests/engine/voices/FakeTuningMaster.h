#pragma once
// Plays the tuning master for the voice, glide and frame tests: binds the loader to the fake
// tuning library built for the microtuning tests and reaches its controls through a second
// handle on the same loaded object. Unbinds (back to the platform folders) when destroyed.
#include "basictools/platform/Platform.h"
#include "processorsdk/tools/engine/MicrotuningClient.h"
#include "processorsdk/tools/engine/MicrotuningLibrary.h"

#include <string>

namespace Talvesk::engine::Test
{
class FakeTuningMaster
{
public:
    // False when the fake could not be bound; the caller skips then.
    bool Bind()
    {
        SetMicrotuningLibraryFolderOverride(KV_TEST_FAKE_TUNING_DIR);
        if (!RebindMicrotuningLibrary())
            return false;
        std::string error;
        mHandle = Platform::OpenLibrary(GetMicrotuningLibraryPath(), error);
        if (mHandle == nullptr)
            return false;
        mReset = Find<void (*)()>("FakeTuning_Reset");
        mSetMaster = Find<void (*)(bool)>("FakeTuning_SetMaster");
        mSetFrequency = Find<void (*)(int, int, double)>("FakeTuning_SetFrequency");
        mSetFiltered = Find<void (*)(int, int, bool)>("FakeTuning_SetFiltered");
        if (mReset == nullptr || mSetMaster == nullptr || mSetFrequency == nullptr ||
            mSetFiltered == nullptr)
            return false;
        mReset();
        mSetMaster(true);
        return true;
    }
    ~FakeTuningMaster()
    {
        if (mHandle != nullptr)
        {
            mReset();
            Platform::CloseLibrary(mHandle);
        }
        SetMicrotuningLibraryFolderOverride("");
        RebindMicrotuningLibrary();
    }

    void SetMaster(bool inPresent) { mSetMaster(inPresent); }
    // Single-channel table.
    void SetFrequency(int inNote, double inHz) { mSetFrequency(-1, inNote, inHz); }
    void SetFiltered(int inNote, bool inFiltered) { mSetFiltered(-1, inNote, inFiltered); }

private:
    template <typename F> F Find(const char* inName)
    {
        std::string error;
        return reinterpret_cast<F>(Platform::FindSymbol(mHandle, inName, error));
    }

    void* mHandle = nullptr;
    void (*mReset)() = nullptr;
    void (*mSetMaster)(bool) = nullptr;
    void (*mSetFrequency)(int, int, double) = nullptr;
    void (*mSetFiltered)(int, int, bool) = nullptr;
};
} // namespace Talvesk::engine::Test
