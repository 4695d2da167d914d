#pragma once
// The controller's end of the link with the maker's standalone application. The application
// attaches its IStandaloneHost; the link then tells it which MIDI ports to open, and it sends
// the controller five numbered events back. Every property the controller sends while no host
// is attached is parked in the notifier and goes out at attach, with or without an editor.
//
// The link reaches the controller core only through IStandaloneLinkHost, so that its rules are
// tested on their own; the controller's adapter answers in the product.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;
}

namespace Talvesk::WrapperLib
{
struct OutputMidiStandaloneOptions;

// The application's notifications to the plug-in. The data is valid during the call only;
// inSize is its byte count.
class IStandaloneHostListener
{
public:
    virtual ~IStandaloneHostListener() = default;
    virtual void OnStandaloneEvent(int32_t inEvent, const void* inData, size_t inSize) = 0;
};

// The application's events.
enum StandaloneEvent : int32_t
{
    kStandaloneDeviceAppeared = 0,
    kStandaloneDeviceGone = 1,
    kStandaloneCreateConsole = 2,
    kStandaloneTransport = 3,
    kStandaloneFocusFirstStart = 4,
};

class IStandaloneLinkHost
{
public:
    virtual ~IStandaloneLinkHost() = default;
    // The current MIDI output configuration's standalone options; null without an output
    // manager.
    virtual const OutputMidiStandaloneOptions* GetStandaloneOptions() = 0;
    // The hardware controller's two port names (explicit device names, else its definition's
    // first input and output names); empty texts when unknown.
    virtual std::pair<std::string, std::string> GetControllerPortNames() = 0;
    // Makes the definition matching the device current; false when none matches.
    virtual bool SelectControllerForDevice(const std::string& inDevice) = 0;
    virtual std::string GetCurrentControllerName() = 0;
    // The disconnection handling of the definition matching the device, if one does.
    virtual void HandleDeviceGone(const std::string& inDevice) = 0;
    // The item names of a list parameter of the main slot; empty when unknown.
    virtual std::vector<std::string> GetItemNames(const std::string& inParamName) = 0;
    // The normalised value of a main-slot parameter; nullopt when it does not exist.
    virtual std::optional<float> GetNormalized(const std::string& inParamName) = 0;
    // A plain value through the parameter's own mapping into 0..1; nullopt when unknown.
    virtual std::optional<float> PlainToNormalized(const std::string& inParamName,
                                                   float inPlain) = 0;
    // Sets a main-slot parameter with the host-automation change source (0).
    virtual void SetNormalized(const std::string& inParamName, float inValue) = 0;
    // Replaces the text command console (the old one goes first).
    virtual void ReplaceConsole() = 0;
    // Gives the keyboard focus to the editor's "First Start MessagePopup" when it shows.
    virtual void FocusFirstStartPopup() = 0;
    // The attached host changed (null: detached); the open editor's own notifier follows it.
    virtual void OnHostChanged(IStandaloneHost* /*inHost*/) {}
};

class StandaloneHostLink : public StandaloneHostNotifier, public IStandaloneHostListener
{
public:
    explicit StandaloneHostLink(IStandaloneLinkHost& inHost) : mLinkHost(inHost) {}

    // The notifier's attach (parked properties first), then the MIDI port properties.
    void SetHost(IStandaloneHost* inHost) override;
    void ClearHost() override;

    void OnStandaloneEvent(int32_t inEvent, const void* inData, size_t inSize) override;

private:
    void SendPortProperties();
    void OnDeviceAppeared(const std::string& inDevice);
    void OnTransport(const void* inData, size_t inSize);

    IStandaloneLinkHost& mLinkHost;
};

// The device name of an event's data: zero-terminated within inSize bytes; nullopt for
// missing, short or unterminated data.
std::optional<std::string> ReadStandaloneDeviceName(const void* inData, size_t inSize);
// Event 4 in an open editor: its "First Start MessagePopup", when it shows, takes the keyboard
// focus. True when there was one showing.
bool FocusFirstStartPopupIn(JuceTalveskLib::DeclarativeUI::SmartComponent& ioRoot);
} // namespace Talvesk::WrapperLib
