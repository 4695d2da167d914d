/*
 * Loads the shared library, resolves its functions into member pointers and opens ports that call
 * through them. Both ways of building the factory look up a path first and end in the private
 * constructor, which either binds every entry point or throws. OpenPortByIndex hands the library
 * the new port's address, and state reports come back through OnStateChanged to the one listener
 * that the factory's ports share. The pointers are usable only while the library is loaded, so
 * they are cleared before it is unloaded.
 */
#include "wrapperlib/src/Midi/SingleMidiOutputPortFactory.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "wrapperlib/src/Midi/SingleMidiOutputPort.h"

#include <stdexcept>

namespace Talvesk::WrapperLib
{
namespace
{
// Function is deduced from the member that receives the pointer, so calls use the signature
// declared there; the lookup itself goes by name alone.
template <typename Function>
void Bind(const SharedLibrary& inLibrary, const char* inName, Function& outFunction)
{
    outFunction = inLibrary.GetFunction<Function>(inName);
    if (outFunction == nullptr)
        throw std::runtime_error(std::string("Could not locate the function ") + inName + "\n");
}
} // namespace

std::string SingleMidiOutputPortFactory::FindLibrary(const std::string& inLibraryName,
                                                     const Resources* inResources)
{
    return inResources ? FindDynamicLibraryPathIfAny(inLibraryName, *inResources)
                       : FindDynamicLibraryPathIfAny(inLibraryName);
}

std::unique_ptr<SingleMidiOutputPortFactory>
SingleMidiOutputPortFactory::CreateIfPresent(StateListener inListener,
                                             const std::string& inLibraryName,
                                             const Resources* inResources)
{
    std::string path = FindLibrary(inLibraryName, inResources);
    if (path.empty())
        return nullptr;
    // std::make_unique could not reach the private constructor. Passing the path already found
    // saves a second search.
    return std::unique_ptr<SingleMidiOutputPortFactory>(
        new SingleMidiOutputPortFactory(std::move(inListener), inLibraryName, path));
}

SingleMidiOutputPortFactory::SingleMidiOutputPortFactory(StateListener inListener,
                                                         const std::string& inLibraryName,
                                                         const Resources* inResources)
    : SingleMidiOutputPortFactory(std::move(inListener), inLibraryName,
                                  FindLibrary(inLibraryName, inResources))
{
}

SingleMidiOutputPortFactory::SingleMidiOutputPortFactory(StateListener inListener,
                                                         const std::string& inLibraryName,
                                                         const std::string& inPath)
    : mListener(std::move(inListener)), mLibraryName(inLibraryName)
{
    if (inPath.empty() || !mLibrary.LoadLib(inPath))
        throw std::runtime_error("Cannot locate the Quorlis shared lib");
    TLOG("midi", eLogDebug, "Quorlis file loaded succesfully !\n");

    // A constructor that throws gets no destructor call, so after a missing entry point the
    // cleanup has to happen here before the exception goes on to the caller.
    try
    {
        Bind(mLibrary, "SingleMidiOutput_OpenPort", mOpenPort);
        Bind(mLibrary, "SingleMidiOutput_IsPortOpened", mIsPortOpened);
        Bind(mLibrary, "SingleMidiOutput_ClosePort", mClosePort);
        Bind(mLibrary, "SingleMidiOutput_SendDataNowToPort", mSendDataNowToPort);
        Bind(mLibrary, "SingleMidiOutput_SendSoftDisconnect", mSendSoftDisconnect);
        Bind(mLibrary, "SingleMidiOutput_CanSpeak", mCanSpeak);
        Bind(mLibrary, "SingleMidiOutput_GetLockState", mGetLockState);
        Bind(mLibrary, "SingleMidiOutput_LockPort", mLockPort);
        Bind(mLibrary, "SingleMidiOutput_UnlockPort", mUnlockPort);
    }
    catch (...)
    {
        ReleaseEntryPoints();
        mLibrary.Unload();
        throw;
    }
}

SingleMidiOutputPortFactory::~SingleMidiOutputPortFactory()
{
    ReleaseEntryPoints();
    mLibrary.Unload();
}

void SingleMidiOutputPortFactory::ReleaseEntryPoints()
{
    mOpenPort = nullptr;
    mIsPortOpened = nullptr;
    mClosePort = nullptr;
    mSendDataNowToPort = nullptr;
    mSendSoftDisconnect = nullptr;
    mCanSpeak = nullptr;
    mGetLockState = nullptr;
    mLockPort = nullptr;
    mUnlockPort = nullptr;
}

std::unique_ptr<IMidiOutputPort> SingleMidiOutputPortFactory::OpenPortByName(const std::string&)
{
    return nullptr;
}

std::unique_ptr<IMidiOutputPort> SingleMidiOutputPortFactory::OpenPortByIndex(int32_t inPort)
{
    try
    {
        // The port must exist before the open call because its address is the user data; returning
        // the unique_ptr does not move the port itself.
        auto port = std::make_unique<SingleMidiOutputPort>(inPort, *this);
        port->mHandle = mOpenPort(inPort, &SingleMidiOutputPortFactory::OnStateChanged, port.get());
        // A handle of 0 counts as open. If port 2 gets handle -1, the throw destroys the port,
        // whose destructor then skips closing, and the catch below logs the text before null is
        // returned.
        if (port->mHandle < 0)
            throw std::runtime_error("Can't open output midi port " + std::to_string(inPort));
        return port;
    }
    catch (const std::exception& inError)
    {
        TLOG("midi", eLogError, inError.what());
    }
    catch (...)
    {
        TLOG("midi", eLogError, "Can't open output midi port " << inPort);
    }
    return nullptr;
}

std::string SingleMidiOutputPortFactory::GetOpenFailureMessage(const std::string& inPortName)
{
    return "To enjoy full controller integration with feedback, please disable the MIDI Port "
           "called " +
           inPortName + " in the DAW's MIDI Out preferences, then click Retry.";
}

void SingleMidiOutputPortFactory::OnStateChanged(void* inUserData, int32_t inMode)
{
    auto* port = static_cast<SingleMidiOutputPort*>(inUserData);
    // Uses only the factory reference, set in the port's constructor, so a report arriving before
    // the handle is stored works too. An empty listener is skipped because calling an empty
    // std::function throws.
    if (port != nullptr && port->GetFactory().mListener)
        port->GetFactory().mListener(inMode);
}
} // namespace Talvesk::WrapperLib
