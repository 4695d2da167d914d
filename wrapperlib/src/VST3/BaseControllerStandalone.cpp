// The controller's side of the standalone application's link: the adapter that answers the
// link's questions from the controller core, the interface the application queries, and the
// console's way to the application's MIDI.
#include "wrapperlib/src/VST3/BaseControllerStandalone.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/ControllerPortNames.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

// DEF_CLASS_IID defines the static iid that the interface class only declares. The program needs
// exactly one such definition, so it belongs in a source file and not in a header.
DEF_CLASS_IID(IStandaloneLink)

namespace
{
constexpr const char* kLinkLog = "standalone";
} // namespace

// Each answer is fetched from the controller at the time of the call and nothing is cached here.
// The output manager may be absent, so every method that uses it tests the pointer and falls back
// to null, empty strings, false or no action.
class BaseController::StandaloneSide::Adapter : public IStandaloneLinkHost
{
public:
    explicit Adapter(BaseController& inController) : mController(inController) {}

    const OutputMidiStandaloneOptions* GetStandaloneOptions() override
    {
        const OutputMidiManager* output = mController.GetOutputMidiManager();
        // This hands out the address of the manager's own options, not a copy, so the caller must
        // not free it.
        return output ? &output->GetStandaloneOptions() : nullptr;
    }
    std::pair<std::string, std::string> GetControllerPortNames() override
    {
        const OutputMidiManager* output = mController.GetOutputMidiManager();
        return output ? ControllerPortNames(*output) : std::pair<std::string, std::string>{};
    }
    bool SelectControllerForDevice(const std::string& inDevice) override
    {
        OutputMidiManager* output = mController.GetOutputMidiManager();
        return output && output->SelectControllerForInputDevice(inDevice);
    }
    std::string GetCurrentControllerName() override
    {
        const OutputMidiManager* output = mController.GetOutputMidiManager();
        return output ? output->GetCurrentControllerName() : std::string();
    }
    void HandleDeviceGone(const std::string& inDevice) override
    {
        OutputMidiManager* output = mController.GetOutputMidiManager();
        if (!output)
            return;
        for (const OutputMidiController& definition : output->GetControllers())
        {
            const auto matches = [&](const std::vector<std::string>& inNames)
            {
                for (const std::string& name : inNames)
                    if (definition.Matches(name, inDevice))
                        return true;
                return false;
            };
            // A device belongs to a definition if it fits one of its input names or one of its
            // output names. With two input names and one output name, up to three comparisons are
            // made, and the output name is tried only after both inputs failed.
            if (!matches(definition.mInputNames) && !matches(definition.mOutputNames))
                continue;
            TLOG(kLinkLog, eLogInfo,
                 "MIDI device " << inDevice << " of " << definition.mName << " disappeared");
            // The current controller lets its port go; another one's is not open.
            if (definition.mName == output->GetCurrentControllerName())
                output->SetMidiOutput(definition, {}, {}, -1);
            // The first fitting definition ends the walk, so one lost device gives at most one log
            // line and one released port.
            return;
        }
    }
    std::vector<std::string> GetItemNames(const std::string& inParamName) override
    {
        const std::optional<uint32_t> id = Find(inParamName);
        // An unknown parameter gives an empty list, the same answer as a parameter whose item list
        // has no names.
        if (!id)
            return {};
        return mController.GetDescriptor(*id).GetItemList().mNames;
    }
    std::optional<float> GetNormalized(const std::string& inParamName) override
    {
        const std::optional<uint32_t> id = Find(inParamName);
        // No value means the name is unknown. That keeps it apart from 0.0, which is an ordinary
        // normalized value.
        if (!id)
            return std::nullopt;
        return mController.GetParamFloatValue(*id);
    }
    std::optional<float> PlainToNormalized(const std::string& inParamName, float inPlain) override
    {
        const std::optional<uint32_t> id = Find(inParamName);
        if (!id)
            return std::nullopt;
        // Only converts; the parameter keeps its current value. The controller works in double
        // here, so the result is narrowed to float.
        return static_cast<float>(mController.plainParamToNormalized(*id, inPlain));
    }
    void SetNormalized(const std::string& inParamName, float inValue) override
    {
        // An unknown name is ignored without a report. A known one is set with host automation as
        // its source, so the controller handles the change as if a host had sent it.
        if (const std::optional<uint32_t> id = Find(inParamName))
            mController.SetParamValue(ChangeSource::kHostAutomation, *id, ParamValue(inValue));
    }
    void ReplaceConsole() override { mController.ReplaceRemoteController(); }
    void FocusFirstStartPopup() override { mController.FocusFirstStartPopup(); }
    void OnHostChanged(IStandaloneHost* inHost) override
    {
        mController.ShareStandaloneHostWithView(inHost);
    }

private:
    // All by-name parameter methods resolve their name here, and only against slot 0. Without
    // mHosts there is nothing to search and every name counts as unknown. The static_cast is
    // unchecked, so it relies on mHosts always pointing to a HostAdapters object.
    std::optional<uint32_t> Find(const std::string& inName) const
    {
        if (!mController.mHosts)
            return std::nullopt;
        return static_cast<const HostAdapters&>(*mController.mHosts).FindSlot0ParamId(inName);
    }

    BaseController& mController;
};

// A part of the controller, counted with it.
class BaseController::StandaloneSide::Part final : public IStandaloneLink
{
public:
    Part(BaseController& inController, StandaloneHostLink& inLink)
        : mController(inController), mLink(inLink)
    {
    }
    tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid, void** outObj) override
    {
        // The part answers with whatever the controller supports, so a caller can get from this
        // interface to the controller's others.
        return mController.queryInterface(inIid, outObj);
    }
    // There is no count of its own: a caller that holds this interface keeps the whole controller
    // alive. The controller owns the part through its StandaloneSide, so the last release can
    // destroy this object too, and no member may be touched after it.
    Steinberg::uint32 PLUGIN_API addRef() override { return mController.addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return mController.release(); }

    tresult PLUGIN_API attachStandaloneHost(IStandaloneHost* inHost) override
    {
        return OnMessageThread("attachStandaloneHost",
                               [this, inHost]
                               {
                                   // A null host is the way to detach.
                                   if (inHost == nullptr)
                                       mLink.ClearHost();
                                   else
                                       mLink.SetHost(inHost);
                               });
    }
    tresult PLUGIN_API notifyStandaloneEvent(Steinberg::int32 inEvent, const void* inData,
                                             Steinberg::uint32 inSize) override
    {
        // The lambda carries the raw pointer and size, not a copy of the bytes, so inData must
        // stay valid until the work has run.
        return OnMessageThread("notifyStandaloneEvent", [this, inEvent, inData, inSize]
                               { mLink.OnStandaloneEvent(inEvent, inData, inSize); });
    }

private:
    // Runs inWork through the controller's message thread hook and turns the outcome into a
    // tresult. Success needs both flags: the hook must report true, and inWork must have returned
    // normally. A std::exception is logged and becomes kResultFalse, so it does not travel through
    // the interface to the application.
    tresult OnMessageThread(const char* inCall, const std::function<void()>& inWork)
    {
        bool ran = false;
        const bool taken = BaseController::RunOnMessageThreadHook(
            [&]
            {
                try
                {
                    inWork();
                    // Set after the work, so a throw leaves it false.
                    ran = true;
                }
                catch (const std::exception& inError)
                {
                    TLOG(kLinkLog, eLogError, inCall << ": " << inError.what());
                }
            },
            kHopTimeoutMs);
        return taken && ran ? kResultOk : kResultFalse;
    }

    static constexpr int32_t kHopTimeoutMs = 10000;
    BaseController& mController;
    StandaloneHostLink& mLink;
};

BaseController::StandaloneSide::StandaloneSide(BaseController& inController)
    : mAdapter(std::make_unique<Adapter>(inController)), mLink(*mAdapter),
      mPart(std::make_unique<Part>(inController, mLink))
{
}

// Defaulted here because the unique_ptr members need the complete Adapter and Part, which the
// header only declares.
BaseController::StandaloneSide::~StandaloneSide() = default;

IStandaloneLink& BaseController::StandaloneSide::GetInterface()
{
    return *mPart;
}

void BaseController::AdapterDeleter::operator()(StandaloneSide* inSide) const
{
    // The delete needs the full definition of StandaloneSide, so it is kept in this source file,
    // where that type is complete.
    delete inSide;
}

void BaseController::CreateStandaloneSide()
{
    mStandalone.reset(new StandaloneSide(*this));
}

StandaloneHostLink* BaseController::GetStandaloneLink()
{
    // Null until CreateStandaloneSide has run, so callers have to test the result.
    return mStandalone ? &mStandalone->mLink : nullptr;
}

IStandaloneLink* BaseController::GetStandaloneLinkInterface()
{
    // Outside the standalone application this stays null even when the link exists. No reference
    // is added for the caller, who must call addRef to keep the pointer.
    return mStandalone && IsStandaloneHost() ? &mStandalone->GetInterface() : nullptr;
}

// Calls the link directly on the caller's thread, whereas Part::notifyStandaloneEvent goes through
// the message thread hook and catches exceptions. Without a standalone side the event is dropped.
void BaseController::OnStandaloneHostEvent(int32_t inEvent, const void* inData, size_t inSize)
{
    if (mStandalone)
        mStandalone->mLink.OnStandaloneEvent(inEvent, inData, inSize);
}

void BaseController::ReplaceRemoteController()
{
    if (!mHosts)
        return;
    // One socket has one owner: the old console's server stops before the new one starts.
    mHosts->mRemote.reset();
    // The separate reset above matters: in a plain assignment the right side is evaluated first,
    // so the new console would be created while the old one still existed.
    mHosts->mRemote = CreateRemoteController();
}

bool StandaloneConsoleHost::HasStandaloneListener() const
{
    const StandaloneHostLink* link = mController.GetStandaloneLink();
    // A link alone is not enough, since it exists before a host is attached and after it is
    // detached.
    return link && link->GetHost() != nullptr;
}

// Does nothing without a link or an attached host. Notify takes no size, so the length is not
// passed on.
void StandaloneConsoleHost::NotifyStandalone(int32_t inCode, const void* inData, size_t)
{
    StandaloneHostLink* link = mController.GetStandaloneLink();
    if (IStandaloneHost* host = link ? link->GetHost() : nullptr)
        host->Notify(inCode, inData);
}
} // namespace Talvesk::WrapperLib
