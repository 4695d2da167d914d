#pragma once
// Neighbours of the MIDI output manager in its tests: ports that record every message (also
// across threads), a factory that opens them, a controller core that keeps parameters,
// listeners and what the manager told it, and helpers for definition files and exception
// texts.
#include "wrapperlib/src/Midi/IOutputMidiHost.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib::MidiTest
{
using Bytes = std::vector<uint8_t>;

// Every message written to the ports of one factory, in order, with the port index.
class PortLog
{
public:
    // Copies the raw bytes, so the log doesn't depend on the life of the message. Both lists grow
    // under one lock: entry i of mPorts belongs to entry i of mMessages.
    void Add(int32_t inPort, const juce::MidiMessage& inMessage)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mMessages.emplace_back(inMessage.getRawData(),
                               inMessage.getRawData() + inMessage.getRawDataSize());
        mPorts.push_back(inPort);
    }
    // Returns a copy made under the lock, so a caller can walk it while another thread goes on
    // adding. Messages and Ports called one after the other may show different moments.
    std::vector<Bytes> Messages() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mMessages;
    }
    // Cheap enough to poll while waiting for an output thread, as it copies no messages.
    size_t Count() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mMessages.size();
    }
    std::vector<int32_t> Ports() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mPorts;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        // Both lists are emptied together to keep their entries paired.
        mMessages.clear();
        mPorts.clear();
    }

private:
    // Mutable because the const readers have to lock it too.
    mutable std::mutex mMutex;
    std::vector<Bytes> mMessages;
    std::vector<int32_t> mPorts;
};

// A port on which everything succeeds. Sent messages reach the log; of the other calls only
// unlocks leave a trace.
class RecordingPort : public IMidiOutputPort
{
public:
    RecordingPort(std::shared_ptr<PortLog> inLog, int32_t inIndex)
        : mLog(std::move(inLog)), mIndex(inIndex)
    {
    }
    bool LockPort() override { return true; }
    bool UnlockPort() override
    {
        // A plain counter without a lock: read it when no other thread is using the port.
        ++mUnlocks;
        return true;
    }
    bool SendMessageNow(const juce::MidiMessage& inMessage) override
    {
        mLog->Add(mIndex, inMessage);
        return true;
    }
    bool SendMidiBuffer(const juce::MidiBuffer& inBuffer) override
    {
        // Each event of the buffer becomes a log entry of its own, in buffer order. An empty
        // buffer adds nothing and still returns true.
        for (const juce::MidiMessageMetadata event : inBuffer)
            SendMessageNow(event.getMessage());
        return true;
    }
    bool SendSoftDisconnect() override { return true; }
    bool CanSpeak() override { return true; }
    int32_t GetLockState() override { return 0; }

    int mUnlocks = 0;

private:
    std::shared_ptr<PortLog> mLog;
    int32_t mIndex;
};

class RecordingPortFactory : public IMidiOutputPortFactory
{
public:
    explicit RecordingPortFactory(std::shared_ptr<PortLog> inLog) : mLog(std::move(inLog)) {}
    // Opening by name gives no port, so ports come from OpenPortByIndex alone.
    std::unique_ptr<IMidiOutputPort> OpenPortByName(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t inIndex) override
    {
        // Noted before the refusal, so mOpened lists failed attempts as well.
        mOpened.push_back(inIndex);
        if (mRefuse)
            return nullptr;
        return std::make_unique<RecordingPort>(mLog, inIndex);
    }
    std::string GetOpenFailureMessage(const std::string& inName) override
    {
        return "refused " + inName;
    }

    bool mRefuse = false;
    std::vector<int32_t> mOpened;

private:
    std::shared_ptr<PortLog> mLog;
};

class FakeParam : public ParamInterface
{
public:
    FakeParam(uint32_t inId, std::string inName, size_t inItems, bool inDiscrete)
        : mId(inId), mName(std::move(inName)), mItems(inItems), mDiscrete(inDiscrete)
    {
    }
    const ParamValue& GetValue() const override { return mValue; }
    const std::string& GetName() const override { return mName; }
    uint32_t GetId() const override { return mId; }
    // A value that isn't a float, such as a text, reads as 0.
    float GetNormalizedValue() const override { return mValue.IsFloat() ? mValue.GetFloat() : 0.f; }
    bool IsDiscrete() const override { return mDiscrete; }
    size_t GetItemCount() const override { return mItems; }

    // Public so that the host's Change and the tests can set it directly.
    ParamValue mValue;

private:
    uint32_t mId;
    std::string mName;
    size_t mItems;
    bool mDiscrete;
};

// The controller core as the manager sees it.
class FakeOutputMidiHost : public IOutputMidiHost
{
public:
    FakeParam& AddParam(int32_t inId, const std::string& inName, size_t inItems = 0,
                        bool inDiscrete = false)
    {
        auto param =
            std::make_unique<FakeParam>(static_cast<uint32_t>(inId), inName, inItems, inDiscrete);
        // The reference is taken before the pointer moves into the map. The object itself stays
        // where it is, so the result remains good until the same id is added again, which destroys
        // the earlier parameter.
        FakeParam& result = *param;
        mParams[inId] = std::move(param);
        return result;
    }
    int32_t Resolve(const std::string& inName) const
    {
        // The map is ordered by id, so of two parameters with the same name the lower id wins. -1
        // means no match.
        for (const auto& [id, param] : mParams)
            if (param->GetName() == inName)
                return id;
        return -1;
    }
    OutputMidiManager::ParamNameResolver Resolver() const
    {
        // Holds a pointer to this host, which must outlive the resolver.
        return [this](const std::string& inName) { return Resolve(inName); };
    }

    const ParamInterface* FindParam(int32_t inParamId) override
    {
        const auto found = mParams.find(inParamId);
        return found == mParams.end() ? nullptr : found->second.get();
    }
    bool AddParamListener(int32_t inParamId, IParamListener& inListener) override
    {
        if (mParams.count(inParamId) == 0)
            return false;
        // One listener per parameter: a second registration replaces the first. An unknown id is
        // refused above.
        mListeners[inParamId] = &inListener;
        return true;
    }
    void RemoveParamListener(int32_t inParamId, IParamListener&) override
    {
        // Removes whatever listener the id has, without comparing it with the one passed in.
        mListeners.erase(inParamId);
    }
    int32_t GetAutomatedParamId() override { return mAutomated; }
    std::string GetRememberedControllerName() override { return mRemembered; }
    void RememberControllerName(const std::string& inName) override { mRemembered = inName; }
    void SetHardwareControllerMode(int32_t inMode) override { mModes.push_back(inMode); }
    void QueueMissingFilesNotice() override { ++mNotices; }
    void LeaveActivePlaylist() override
    {
        // Counted before the throw, so a failed attempt shows up too. SetBrowserControllerName
        // differs: it records the name only when it succeeds.
        ++mPlaylistLeaves;
        if (mBrowserMissing)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    void SetBrowserControllerName(const std::string& inName) override
    {
        if (mBrowserMissing)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        mBrowserNames.push_back(inName);
    }

    // A host change of a parameter, as the controller delivers it to its listeners.
    void Change(int32_t inParamId, float inValue, uint32_t inOrigin)
    {
        // Stored before the callback, so a listener that reads the parameter sees the new value.
        // An id that was never added makes at() throw.
        mParams.at(inParamId)->mValue = ParamValue(inValue);
        if (const auto found = mListeners.find(inParamId); found != mListeners.end())
            found->second->ParamChangedNotification(static_cast<uint32_t>(inParamId),
                                                    ParamValue(inValue), inOrigin);
    }

    std::map<int32_t, std::unique_ptr<FakeParam>> mParams;
    // Not owned: a listener has to be removed before it is destroyed, or Change would call a dead
    // object.
    std::map<int32_t, IParamListener*> mListeners;
    int32_t mAutomated = -1;
    std::string mRemembered;
    std::vector<int32_t> mModes;
    int mNotices = 0;
    int mPlaylistLeaves = 0;
    // Set by a test to make both browser calls throw.
    bool mBrowserMissing = false;
    std::vector<std::string> mBrowserNames;
};

// A manager over recording ports and a fake controller core, with the devices a test names.
struct ManagerRig
{
    explicit ManagerRig(std::vector<std::string> inDevices = {"Port A", "Port B"})
        : mLog(std::make_shared<PortLog>()), mDevices(std::move(inDevices))
    {
        auto host = std::make_unique<FakeOutputMidiHost>();
        // Taken before the host moves into the manager, which owns it from then on.
        mHost = host.get();
        OutputMidiManager::Options options;
        // The callbacks capture this, so a rig must stay at its address. mFactory is null until
        // the manager asks for a factory and then points to the latest one.
        options.mMakeSharedPortFactory = [this](OutputMidiManager::StateListener)
        {
            auto factory = std::make_unique<RecordingPortFactory>(mLog);
            mFactory = factory.get();
            return factory;
        };
        options.mListOutputDevices = [this] { return mDevices; };
        // Time stands still until a test changes mNow.
        options.mClock = [this] { return mNow; };
        mManager = std::make_unique<OutputMidiManager>(std::move(host), std::move(options));
    }

    std::shared_ptr<PortLog> mLog;
    std::vector<std::string> mDevices;
    int64_t mNow = 1'000'000'000;
    FakeOutputMidiHost* mHost = nullptr;
    RecordingPortFactory* mFactory = nullptr;
    // Declared last and so destroyed first, while the log, device list and clock its callbacks
    // read still exist.
    std::unique_ptr<OutputMidiManager> mManager;
};

// The message of a CException without its "(file:line)" suffix.
inline std::string MessageOf(const std::exception& inError)
{
    // Cuts only a bracket at the very end that closes with a colon and digits: "Bad
    // (x)(Foo.cpp:12)" becomes "Bad (x)". A text without one comes back unchanged.
    return std::regex_replace(std::string(inError.what()), std::regex(R"(\([^()]*:[0-9]+\)$)"), "");
}
} // namespace Talvesk::WrapperLib::MidiTest
