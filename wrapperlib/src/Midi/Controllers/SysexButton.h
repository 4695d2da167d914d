#pragma once
// A hardware button next to the controller's screen: it listens to one screen-button index,
// keeps an on/off state, turns presses, releases and 500 ms long presses into named signals,
// and offers slots that set its state and its "active" text and colour. Displaying a button
// never displays its children.
#include <cstdint>
#include <optional>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

namespace Talvesk::WrapperLib
{
class SysexShared;

class SysexButton : public SysexComponent
{
public:
    static constexpr int kLongPressTimer = 1;
    static constexpr int kLongPressMs = 500;

    SysexButton(std::string inName, std::optional<uint32_t> inIndex);

    bool HandleEvent(const HardwareEvent& inEvent) override;
    void timerCallback(int inTimerId) override;
    virtual void SetToggle(bool inOn, bool inNotify);
    // "index", "text-active", "color-active", "monostable", "action-on-long-press"; the builder
    // applies the common attributes afterwards.
    virtual void ReadAttributes(const rapidxml::xml_node<char>& inNode, SysexShared& ioShared);
    virtual void OnLongPress() { mLongPressFlag = true; }

    std::optional<uint32_t> GetIndex() const { return mIndex; }
    bool IsOn() const { return mOn; }
    const std::string& GetTextActive() const { return mTextActive; }
    std::optional<uint32_t> GetColourActive() const { return mColourActive; }
    void SetMonostable(bool inOn) { mMonostable = inOn; }
    bool IsMonostable() const { return mMonostable; }
    bool HasLongPressAction() const { return mLongPressAction; }

    // The screen-button event of this button's index: presses, releases, long presses.
    bool HandleScreenButton(const HardwareEvent& inEvent);

    JuceTalveskLib::DeclarativeUI::Signal<void()>& ToggleOnSignal() { return mToggleOn; }
    JuceTalveskLib::DeclarativeUI::Signal<void()>& ToggleOffSignal() { return mToggleOff; }

protected:
    bool mLongPressFlag = false;

private:
    std::optional<uint32_t> mIndex;
    std::string mTextActive;
    std::optional<uint32_t> mColourActive;
    bool mOn = false;
    bool mMonostable = false;
    bool mLongPressAction = false;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mToggleOn;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mToggleOff;
    JuceTalveskLib::DeclarativeUI::Signal<void(int)> mToggleStatus;
    JuceTalveskLib::DeclarativeUI::Signal<void(int)> mButtonPressed;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mButtonLongPressed;
};

// Attribute readers of the SysEx UI description: texts with string constants, integers as
// "${NAME}" (a numeric constant, rounded) or a number, unsigned integers as an arithmetic
// expression over the numeric constants.
namespace SysexAttributes
{
std::optional<std::string> Text(const rapidxml::xml_node<char>& inNode, const char* inName);
std::optional<std::string> Resolved(const rapidxml::xml_node<char>& inNode, const char* inName,
                                    const SysexShared& inShared);
std::optional<int64_t> Integer(const rapidxml::xml_node<char>& inNode, const char* inName,
                               const SysexShared& inShared);
std::optional<uint64_t> Unsigned(const rapidxml::xml_node<char>& inNode, const char* inName,
                                 const SysexShared& inShared);
} // namespace SysexAttributes
} // namespace Talvesk::WrapperLib
