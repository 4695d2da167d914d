/*
 * Links the plug-in with its standalone host in both directions. Setting a host sends it the MIDI
 * port options and then the values kept until now; events from the host arrive as raw bytes in
 * OnStandaloneEvent, are checked against their size and become calls or normalized parameter
 * writes on mLinkHost. Malformed device names and transport data change nothing.
 */
#include "wrapperlib/src/VST3/StandaloneHostLink.h"

#include <cmath>
#include <cstring>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "wrapperlib/src/Midi/OutputMidiController.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kStandaloneLog = "standalone";
constexpr const char* kMidiControllerParam = "MIDI Controller";
constexpr const char* kTempoParam = "StandaloneTempo";
constexpr const char* kExternalSyncParam = "StandaloneTempoExternalSync";
// A float tempo, then the external-sync byte.
constexpr size_t kTransportSize = sizeof(float) + 1;
} // namespace

std::optional<std::string> ReadStandaloneDeviceName(const void* inData, size_t inSize)
{
    if (inData == nullptr || inSize == 0)
        return std::nullopt;
    const auto* text = static_cast<const char*>(inData);
    // The search is bounded by inSize, so an unterminated name is not read past its end. A leading
    // zero byte gives an empty string, which callers can tell from no value.
    const void* end = std::memchr(text, '\0', inSize);
    if (end == nullptr)
        return std::nullopt;
    return std::string(text, static_cast<const char*>(end));
}

void StandaloneHostLink::SetHost(IStandaloneHost* inHost)
{
    StandaloneHostNotifier::SetHost(inHost);
    mLinkHost.OnHostChanged(inHost);
    if (inHost == nullptr)
        return;
    SendPortProperties();
    if (!GetKeptValueList().empty() && GetHost() != nullptr)
    {
        // Copied before the list is cleared, so the values survive for sending. Clearing first
        // also means that anything kept during the sending is not wiped afterwards.
        const std::vector<uint32_t> values = GetKeptValueList();
        ClearKeptValueList();
        SendValueList(values);
    }
}

void StandaloneHostLink::ClearHost()
{
    StandaloneHostNotifier::ClearHost();
    mLinkHost.OnHostChanged(nullptr);
}

void StandaloneHostLink::SendPortProperties()
{
    const OutputMidiStandaloneOptions* options = mLinkHost.GetStandaloneOptions();
    if (options == nullptr)
        return;
    // Exclusions go out before the requests that open ports, so the host has them by then.
    for (const std::string& name : options->mExcludedMidiInputs)
        ExcludeMidiInput(name);
    for (const std::string& name : options->mExcludedMidiOutputs)
        ExcludeMidiOutput(name);
    if (options->mEnableMidiOutput)
        SetMidiOutputEnabled(1);
    // One call carries both directions, so it is made when either flag is set and passes 0 for the
    // other.
    if (options->mOpenAllInputs || options->mOpenAllOutputs)
        SetOpenAllPorts(options->mOpenAllInputs ? 1 : 0, options->mOpenAllOutputs ? 1 : 0);
    if (!options->mOpenAllInputs)
    {
        if (options->mMidiInputs.empty())
        {
            // With no inputs listed, the controller's own ports are opened instead. If both names
            // are equal, the port is opened once.
            const auto [first, second] = mLinkHost.GetControllerPortNames();
            if (!first.empty())
                OpenMidiInput(first);
            if (!second.empty() && second != first)
                OpenMidiInput(second);
        }
        else
        {
            for (const std::string& name : options->mMidiInputs)
                OpenMidiInput(name);
        }
    }
    // Outputs have no such fallback: an empty list opens none.
    if (!options->mOpenAllOutputs)
        for (const std::string& name : options->mMidiOutputs)
            OpenMidiOutput(name);
}

void StandaloneHostLink::OnStandaloneEvent(int32_t inEvent, const void* inData, size_t inSize)
{
    switch (inEvent)
    {
    case kStandaloneDeviceAppeared:
    case kStandaloneDeviceGone:
    {
        const std::optional<std::string> name = ReadStandaloneDeviceName(inData, inSize);
        if (!name)
        {
            // An event with no bytes is dropped silently; only data that cannot be read as a name
            // is logged.
            if (inSize != 0)
                TLOG(kStandaloneLog, eLogError,
                     "Standalone event " << inEvent << ": device name without terminator");
            return;
        }
        if (name->empty())
            return;
        if (inEvent == kStandaloneDeviceAppeared)
            OnDeviceAppeared(*name);
        else
            mLinkHost.HandleDeviceGone(*name);
        return;
    }
    case kStandaloneCreateConsole:
        mLinkHost.ReplaceConsole();
        return;
    case kStandaloneTransport:
        OnTransport(inData, inSize);
        return;
    case kStandaloneFocusFirstStart:
        mLinkHost.FocusFirstStartPopup();
        return;
    default:
        return;
    }
}

void StandaloneHostLink::OnDeviceAppeared(const std::string& inDevice)
{
    if (!mLinkHost.SelectControllerForDevice(inDevice))
        return;
    const std::string current = mLinkHost.GetCurrentControllerName();
    if (current.empty())
    {
        mLinkHost.SetNormalized(kMidiControllerParam, 0.f);
        return;
    }
    const std::vector<std::string> items = mLinkHost.GetItemNames(kMidiControllerParam);
    // If the current controller is not among the items, the loop ends without a write and the
    // parameter keeps its value.
    for (size_t index = 0; index < items.size(); ++index)
        if (items[index] == current)
        {
            // Spreads the item positions evenly over 0 to 1: index 3 of five items gives 3 / 4 =
            // 0.75. A single item is handled apart because it would divide by zero.
            const float value = items.size() == 1 ? 0.f
                                                  : static_cast<float>(index) /
                                                        static_cast<float>(items.size() - 1);
            mLinkHost.SetNormalized(kMidiControllerParam, value);
            return;
        }
}

void StandaloneHostLink::OnTransport(const void* inData, size_t inSize)
{
    // Longer data is accepted and the extra bytes are ignored.
    if (inData == nullptr || inSize < kTransportSize)
    {
        TLOG(kStandaloneLog, eLogError,
             "Standalone transport event with " << inSize << " bytes, " << kTransportSize
                                                << " expected");
        return;
    }
    float tempo = 0.f;
    // Copied bytewise because inData need not be aligned for a float.
    std::memcpy(&tempo, inData, sizeof(tempo));
    const bool externalSync = static_cast<const uint8_t*>(inData)[sizeof(float)] != 0;
    // An infinite or NaN tempo is skipped, but the sync flag below is still applied.
    if (std::isfinite(tempo))
    {
        const std::optional<float> mapped = mLinkHost.PlainToNormalized(kTempoParam, tempo);
        const std::optional<float> current = mLinkHost.GetNormalized(kTempoParam);
        // Compared in normalized form, so a repeated tempo causes no new parameter write. Nothing
        // is written either if the mapping or the current value is unavailable.
        if (mapped && current && *mapped != *current)
            mLinkHost.SetNormalized(kTempoParam, *mapped);
    }
    else
    {
        TLOG(kStandaloneLog, eLogWarning, "Standalone transport event: tempo is no number");
    }
    const float sync = externalSync ? 1.f : 0.f;
    const std::optional<float> currentSync = mLinkHost.GetNormalized(kExternalSyncParam);
    if (currentSync && *currentSync != sync)
        mLinkHost.SetNormalized(kExternalSyncParam, sync);
}
bool FocusFirstStartPopupIn(JuceTalveskLib::DeclarativeUI::SmartComponent& ioRoot)
{
    // A popup that exists but is not on screen counts as not found, since JUCE can give keyboard
    // focus only to a component that is showing.
    juce::Component* popup = ioRoot.GetChild("First Start MessagePopup", true);
    if (popup == nullptr || !popup->isShowing())
        return false;
    popup->grabKeyboardFocus();
    return true;
}
} // namespace Talvesk::WrapperLib
