#pragma once
// The fake tuning library's test controls, reached through a second handle on the same loaded
// object (the library built from fixtures/FakeTuningLibrary.cpp).
#include "basictools/platform/Platform.h"

#include <string>

namespace Talvesk::engine::Test
{
struct FakeTuningControls
{
    void (*reset)() = nullptr;
    void (*setMaster)(bool) = nullptr;
    void (*setFrequency)(int, int, double) = nullptr;
    void (*setChannelTuned)(int, bool) = nullptr;
    void (*setFiltered)(int, int, bool) = nullptr;
    int (*registeredClients)() = nullptr;
    int (*deregisterCalls)() = nullptr;
    void* handle = nullptr;

    FakeTuningControls() = default;
    FakeTuningControls(const FakeTuningControls&) = delete;
    FakeTuningControls& operator=(const FakeTuningControls&) = delete;
    ~FakeTuningControls() { Close(); }

    // False when the library or one of its controls is missing.
    bool Open(const std::string& inPath)
    {
        std::string error;
        handle = Platform::OpenLibrary(inPath, error);
        if (handle == nullptr)
            return false;
        reset = Find<void (*)()>("FakeTuning_Reset");
        setMaster = Find<void (*)(bool)>("FakeTuning_SetMaster");
        setFrequency = Find<void (*)(int, int, double)>("FakeTuning_SetFrequency");
        setChannelTuned = Find<void (*)(int, bool)>("FakeTuning_SetChannelTuned");
        setFiltered = Find<void (*)(int, int, bool)>("FakeTuning_SetFiltered");
        registeredClients = Find<int (*)()>("FakeTuning_RegisteredClients");
        deregisterCalls = Find<int (*)()>("FakeTuning_DeregisterCalls");
        return reset && setMaster && setFrequency && setChannelTuned && setFiltered &&
               registeredClients && deregisterCalls;
    }

    // Resets the fake and lets go of the second handle.
    void Close()
    {
        if (handle == nullptr)
            return;
        if (reset != nullptr)
            reset();
        Platform::CloseLibrary(handle);
        handle = nullptr;
    }

    template <typename F> F Find(const char* inName)
    {
        std::string error;
        return reinterpret_cast<F>(Platform::FindSymbol(handle, inName, error));
    }
};
} // namespace Talvesk::engine::Test
