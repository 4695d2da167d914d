#pragma once
// MIDI output ports shared with other plug-in instances and applications through the maker's
// MIDI output library, which arbitrates who may speak on a port. The library is loaded at run
// time by name from the shared-libraries folder and reached through nine entry points; without
// it the factory cannot be built (the caller falls back to direct ports).
#include "basictools/modules/SharedLibrary.h"
#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Talvesk
{
class Resources;
}

namespace Talvesk::WrapperLib
{
class SingleMidiOutputPort;

class SingleMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    // Receives the hardware controller mode (0, 1 or 2) the library reports for a port.
    using StateListener = std::function<void(int32_t)>;
    // Called by the library, on its own thread, with the port as user data.
    using StateCallback = void (*)(void* inUserData, int32_t inMode);

    static constexpr const char* kLibraryName = "quorlis";

    // Loads the library and binds its entry points. Throws std::runtime_error when the library
    // or an entry point is missing. inResources (tests) replaces the process's resources finder.
    explicit SingleMidiOutputPortFactory(StateListener inListener,
                                         const std::string& inLibraryName = kLibraryName,
                                         const Resources* inResources = nullptr);
    // The factory, or null when no shared folder holds the library (nothing thrown, which the
    // start of every instance would pay for); throws as above when the library is found but
    // cannot be used.
    static std::unique_ptr<SingleMidiOutputPortFactory>
    CreateIfPresent(StateListener inListener, const std::string& inLibraryName = kLibraryName,
                    const Resources* inResources = nullptr);
    ~SingleMidiOutputPortFactory() override;
    SingleMidiOutputPortFactory(const SingleMidiOutputPortFactory&) = delete;
    SingleMidiOutputPortFactory& operator=(const SingleMidiOutputPortFactory&) = delete;

    // Ports are opened by number only: always null.
    std::unique_ptr<IMidiOutputPort> OpenPortByName(const std::string& inName) override;
    // The port, open; null (logged) when the library refuses it. The factory must outlive it.
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t inPort) override;
    std::string GetOpenFailureMessage(const std::string& inPortName) override;

private:
    friend class SingleMidiOutputPort;
    SingleMidiOutputPortFactory(StateListener inListener, const std::string& inLibraryName,
                                const std::string& inPath);
    static std::string FindLibrary(const std::string& inLibraryName,
                                   const Resources* inResources);
    static void OnStateChanged(void* inUserData, int32_t inMode);
    void ReleaseEntryPoints();

    StateListener mListener;
    int32_t (*mOpenPort)(int32_t, StateCallback, void*) = nullptr;
    bool (*mIsPortOpened)(int32_t) = nullptr;
    bool (*mClosePort)(int32_t, int32_t) = nullptr;
    bool (*mSendDataNowToPort)(int32_t, int32_t, const uint8_t*, int32_t) = nullptr;
    bool (*mSendSoftDisconnect)(int32_t, int32_t) = nullptr;
    bool (*mCanSpeak)(int32_t, int32_t) = nullptr;
    int32_t (*mGetLockState)(int32_t, int32_t) = nullptr;
    bool (*mLockPort)(int32_t, int32_t) = nullptr;
    bool (*mUnlockPort)(int32_t, int32_t) = nullptr;
    SharedLibrary mLibrary;
    std::string mLibraryName;
};
} // namespace Talvesk::WrapperLib
