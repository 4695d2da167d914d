#pragma once
// Plays the tuning master for the voice, glide and frame tests: binds the loader to the fake
// tuning library built for the microtuning tests and reaches its controls through a second
// handle on the same loaded object. Unbinds (back to the platform folders) when destroyed.
#include "processorsdk/tests/engine/microtuning/FakeTuningControls.h"
#include "processorsdk/tools/engine/MicrotuningClient.h"
#include "processorsdk/tools/engine/MicrotuningLibrary.h"
#include "testsupport/BuildPaths.h"

namespace Talvesk::engine::Test
{
class FakeTuningMaster
{
public:
    // False when the fake could not be bound; the caller skips then.
    bool Bind()
    {
        SetMicrotuningLibraryFolderOverride(BuildPaths::kFakeTuningDir);
        if (!RebindMicrotuningLibrary())
            return false;
        if (!mControls.Open(GetMicrotuningLibraryPath()))
            return false;
        mControls.reset();
        mControls.setMaster(true);
        return true;
    }
    ~FakeTuningMaster()
    {
        mControls.Close();
        SetMicrotuningLibraryFolderOverride("");
        RebindMicrotuningLibrary();
    }

    void SetMaster(bool inPresent) { mControls.setMaster(inPresent); }
    // Single-channel table.
    void SetFrequency(int inNote, double inHz) { mControls.setFrequency(-1, inNote, inHz); }
    void SetFiltered(int inNote, bool inFiltered) { mControls.setFiltered(-1, inNote, inFiltered); }

private:
    FakeTuningControls mControls;
};
} // namespace Talvesk::engine::Test
