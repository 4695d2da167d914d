#pragma once
// The ZQ3's buttons under the screen: a button drawn with a style, an icon, a colour and up to
// two short texts; one bound to a plug-in parameter (a switch, or a value the encoder edits
// while the button is on); and the back button, on while the hardware back button is held.
#include <cstdint>
#include <optional>
#include <string>

#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Format.h"
#include "wrapperlib/src/Midi/Controllers/SysexButton.h"
#include "wrapperlib/src/Params/IParamListener.h"

namespace Talvesk::WrapperLib
{
class OutputHWManager;

class ZQ3SysexButton : public SysexButton
{
public:
    // The hardware has eight buttons under the screen; message identifiers 1 to 8.
    static constexpr uint32_t kButtonCount = 8;

    ZQ3SysexButton(std::string inName, std::optional<uint32_t> inIndex = std::nullopt);

    void OnAllComponentsBuilt(SysexShared& ioShared) override;
    // Adds "style", "icon" and "icon-active".
    void ReadAttributes(const rapidxml::xml_node<char>& inNode, SysexShared& ioShared) override;
    // Primary: the active text while on (when it has one), else the component's text.
    virtual std::string GetButtonText(bool inPrimary) const;

    int GetStyle() const { return mStyle; }
    // The button message as DisplayImpl sends it; none for a button that is not drawn.
    std::optional<ZQ3Format::Bytes> BuildMessage() const;
    // An index the hardware has a button for.
    bool IsDrawable() const { return GetIndex() && *GetIndex() < kButtonCount; }

protected:
    void DisplayImpl() override;
    void ReportIndex() const;

private:
    int mStyle = 0;
    std::optional<uint8_t> mIcon;
    std::optional<uint8_t> mIconActive;
};

class ZQ3SysexButtonControlled : public ZQ3SysexButton, public IParamListener
{
public:
    // Throws "ZQ3SysexButtonControlled - Unknown parameter for comp <name>" for id -1.
    ZQ3SysexButtonControlled(std::string inName, int64_t inParamId, OutputHWManager& inManager);
    ~ZQ3SysexButtonControlled() override;

    void OnAllComponentsBuilt(SysexShared& ioShared) override;
    bool HandleEvent(const HardwareEvent& inEvent) override;
    void SetToggle(bool inOn, bool inNotify) override;
    // Adds "unit" and "param-control-state".
    void ReadAttributes(const rapidxml::xml_node<char>& inNode, SysexShared& ioShared) override;
    void OnLongPress() override;
    std::string GetButtonText(bool inPrimary) const override;
    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

    const std::string& GetValueText() const { return mValueText; }
    bool ControlsState() const { return mControlsState; }

private:
    std::string DisplayTextOf(float inValue) const;
    void SendValueAndIndex();

    OutputHWManager& mManager;
    uint32_t mParamId;
    std::string mValueText;
    bool mShowUnit = false;
    bool mControlsState = false;
    JuceTalveskLib::DeclarativeUI::Signal<void(const std::string&, int)> mSendParamValueAndIndex;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mResetControl;
    boost::signals2::scoped_connection mShownConnection;
    boost::signals2::scoped_connection mHiddenConnection;
};

class ZQ3BackButton : public SysexButton
{
public:
    using SysexButton::SysexButton;
    bool HandleEvent(const HardwareEvent& inEvent) override;
};
} // namespace Talvesk::WrapperLib
