/*
 * Reads typed attributes from XML nodes and runs a toggle button on a controller's screen. The
 * readers return nothing for an absent attribute, so a caller can keep its default, and the
 * numeric ones throw on a malformed value. A button takes its index, active text and colour from
 * its node and then answers only the screen-button events with that index. A press starts the
 * long-press timer and a release normally toggles the state. Hardware events and the "Press" slot
 * both change the state through SetToggle, which emits the signals and redraws.
 */
#include "wrapperlib/src/Midi/Controllers/SysexButton.h"

#include <cmath>
#include <sstream>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"

namespace Talvesk::WrapperLib
{
namespace SysexAttributes
{
// An attribute that is present but empty gives an empty string, not nullopt; callers rely on that
// difference to choose between a value and a default.
std::optional<std::string> Text(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

std::optional<std::string> Resolved(const rapidxml::xml_node<char>& inNode, const char* inName,
                                    const SysexShared& inShared)
{
    std::optional<std::string> text = Text(inNode, inName);
    if (text)
        text = inShared.ResolveConstants(*text);
    return text;
}

// Accepts either a plain whole number or exactly one "${NAME}" constant; unlike Unsigned it
// evaluates no expressions.
std::optional<int64_t> Integer(const rapidxml::xml_node<char>& inNode, const char* inName,
                               const SysexShared& inShared)
{
    const std::optional<std::string> text = Text(inNode, inName);
    if (!text)
        return std::nullopt;
    const std::string node(inNode.name(), inNode.name_size());
    // With "${WIDTH}", 8 characters long, substr(2, 5) gives "WIDTH". The size test leaves "${}"
    // to the number parser, which refuses it.
    if (text->size() > 3 && text->rfind("${", 0) == 0 && text->back() == '}')
    {
        const auto it = inShared.mDoubleConstants.find(text->substr(2, text->size() - 3));
        if (it == inShared.mDoubleConstants.end())
            THROW_EXCEPTION(node << ": constant not found in " << inName << ": " << *text);
        // The negated comparison also refuses NaN, so the conversion below always gets a value
        // that fits an int64_t. A constant of 2.6 becomes 3.
        if (!(std::fabs(it->second) < 9.0e15))
            THROW_EXCEPTION(node << ": " << inName << " out of range: " << *text);
        return static_cast<int64_t>(std::round(it->second));
    }
    std::istringstream stream(*text);
    long long parsed = 0;
    // The eof test refuses trailing characters, so "12" passes while "12x" and "12 " throw. Empty
    // or overflowing text already fails in the extraction.
    if (!(stream >> parsed) || !stream.eof())
        THROW_EXCEPTION(node << ": " << inName << " is not a number: " << *text);
    return parsed;
}

std::optional<uint64_t> Unsigned(const rapidxml::xml_node<char>& inNode, const char* inName,
                                 const SysexShared& inShared)
{
    const std::optional<std::string> text = Text(inNode, inName);
    if (!text)
        return std::nullopt;
    // Constants are replaced in the text first, and the result is then evaluated with the same
    // constants offered as variables, so an index may be a formula such as "2+1".
    const double value = ArithmeticExpression::Evaluate(
        inShared.ResolveConstants(*text), ExpressionVariables(inShared.mDoubleConstants));
    // Refused rather than converted: a negative, fractional or huge index is no index.
    if (!(value >= 0.0 && value < 9.0e15) || std::trunc(value) != value)
        THROW_EXCEPTION(std::string(inNode.name(), inNode.name_size())
                        << ": " << inName << " is not an unsigned integer: " << *text);
    return static_cast<uint64_t>(value);
}
} // namespace SysexAttributes

SysexButton::SysexButton(std::string inName, std::optional<uint32_t> inIndex)
    : SysexComponent(std::move(inName)), mIndex(inIndex)
{
    SetDisplayChildren(false);
    RegisterSignal<void()>("ToggleOn", &mToggleOn);
    RegisterSignal<void()>("ToggleOff", &mToggleOff);
    RegisterSignal<void(int)>("ToggleStatus", &mToggleStatus);
    RegisterSignal<void(int)>("ButtonPressed", &mButtonPressed);
    RegisterSignal<void()>("ButtonLongPressed", &mButtonLongPressed);
    RegisterSlot<void(int, int)>("Press", [this](int inOn, int inNotify)
                                 {
                                     GuardedCall(GetName(), "Press",
                                                 [&] { SetToggle(inOn > 0, inNotify > 0); });
                                 });
    RegisterSlot<void(const std::string&)>("SetTextActive", [this](const std::string& inText)
                                           {
                                               GuardedCall(GetName(), "SetTextActive",
                                                           [&]
                                                           {
                                                               mTextActive = inText;
                                                               Display(true);
                                                           });
                                           });
    RegisterSlot<void(const std::string&)>(
        "SetColorActive", [this](const std::string& inText)
        {
            GuardedCall(GetName(), "SetColorActive",
                        [&]
                        {
                            // Empty text removes the active colour. Otherwise parsing comes before
                            // the assignment, so a colour that throws leaves the previous one in
                            // place.
                            if (inText.empty())
                                mColourActive.reset();
                            else
                                mColourActive =
                                    JuceTalveskLib::AColour::ParseColourStringOrThrow(inText)
                                        .getARGB();
                        });
        });
}

// Absent index, monostable and long-press attributes leave the members as they were. The active
// text and colour instead fall back to the button's normal ones as they stand now, so those must
// be set before this runs.
void SysexButton::ReadAttributes(const rapidxml::xml_node<char>& inNode, SysexShared& ioShared)
{
    if (const std::optional<uint64_t> index = SysexAttributes::Unsigned(inNode, "index", ioShared))
    {
        // Checked before the cast, which would otherwise wrap 4294967296 to index 0.
        if (*index > UINT32_MAX)
            THROW_EXCEPTION(GetName() << ": index out of range: " << *index);
        mIndex = static_cast<uint32_t>(*index);
    }
    if (const auto text = SysexAttributes::Resolved(inNode, "text-active", ioShared))
        mTextActive = *text;
    else
        mTextActive = GetText();
    if (const auto colour = SysexAttributes::Text(inNode, "color-active"))
        mColourActive = JuceTalveskLib::AColour::EvaluateColour(*colour, ioShared).getARGB();
    else if (const auto own = GetColour())
        mColourActive = own->getARGB();
    else
        mColourActive.reset();
    if (const auto monostable = SysexAttributes::Integer(inNode, "monostable", ioShared))
        mMonostable = *monostable != 0;
    if (const auto action = SysexAttributes::Integer(inNode, "action-on-long-press", ioShared))
        mLongPressAction = *action != 0;
}

bool SysexButton::HandleEvent(const HardwareEvent& inEvent)
{
    return HandleScreenButton(inEvent);
}

bool SysexButton::HandleScreenButton(const HardwareEvent& inEvent)
{
    // A button without an index matches nothing. The sign is tested before the cast because -1
    // would turn into 4294967295, itself a permitted index.
    if (inEvent.mKind != HardwareEvent::kScreenButton || !mIndex ||
        inEvent.mIndex < 0 || static_cast<uint32_t>(inEvent.mIndex) != *mIndex)
        return false;
    // Must be read before the flag is cleared below. A release toggles unless the long-press flag
    // and the long-press action are both set.
    const bool consumed = mLongPressFlag && mLongPressAction;
    if (!inEvent.mFlag && !consumed)
    {
        if (mMonostable)
        {
            // A monostable button that was off sends on and then off within one release, so
            // listeners get both signals and it ends up off.
            SetToggle(true, true);
            SetToggle(false, true);
        }
        else
            SetToggle(!mOn, true);
    }
    mButtonPressed(inEvent.mFlag ? 1 : 0);
    mLongPressFlag = false;
    // Each press starts the timer and the release stops it if it is still running, so a short
    // press never reaches the long-press handling.
    if (inEvent.mFlag)
        startTimer(kLongPressTimer, kLongPressMs);
    else if (isTimerRunning(kLongPressTimer))
        stopTimer(kLongPressTimer);
    return true;
}

void SysexButton::timerCallback(int inTimerId)
{
    if (inTimerId == kLongPressTimer)
    {
        // Stopped before the handlers run, so one hold reports a single long press even if a
        // handler fails.
        stopTimer(kLongPressTimer);
        GuardedCall(GetName(), "long press",
                    [this]
                    {
                        OnLongPress();
                        mButtonLongPressed();
                    });
    }
    SysexComponent::timerCallback(inTimerId);
}

void SysexButton::SetToggle(bool inOn, bool inNotify)
{
    // Setting the state it already has sends no signal and redraws nothing, which also ends a
    // listener's call back with the same value.
    if (inOn == mOn)
        return;
    // Changed before the signals go out, so listeners that query the button see the new state.
    // Without inNotify the state still changes and is redrawn, but silently.
    mOn = inOn;
    if (inNotify)
    {
        mToggleStatus(mOn ? 1 : 0);
        if (mOn)
            mToggleOn();
        else
            mToggleOff();
    }
    TLOG("controllers", eLogInfo, "SysexButton " << GetName() << (mOn ? " on" : " off"));
    Display(true);
}
} // namespace Talvesk::WrapperLib
