/*
 * Draws the controller's screen buttons and binds some of them to a parameter. ReadAttributes
 * resolves style and icons, BuildMessage turns them with the on/off state into one message, and
 * DisplayImpl sends it. The controlled button adds a parameter listener and works in one of two
 * modes: either its toggle is the parameter's on/off state, or it shows the value as a second text
 * line and lets the browse encoder change it while it is on. Parameter changes return through
 * ParamChangedNotification, which refreshes the button.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3SysexButton.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
namespace
{
// The limit counts bytes, not characters, and applies to each of the two lines separately.
constexpr size_t kButtonTextBytes = 10;

// Names are compared as texts, so that a name whose hash matches a listed one stays unknown.
int ButtonStyle(const std::string& inName)
{
    // The position plus one is the style number that DisplayCode switches on, "active" giving 2,
    // so the order must match its cases. A missing or unknown name gives 0.
    static const char* const kStyles[] = {"folded", "active", "active-tab", "active-tab-colored",
                                          "on"};
    for (int i = 0; i < 5; ++i)
        if (inName == kStyles[i])
            return i + 1;
    return 0;
}

std::optional<uint8_t> ButtonIcon(const std::string& inName)
{
    static const std::pair<const char*, uint8_t> kIcons[] = {
        {"arrow-top", 1}, {"arrow-bottom", 2},     {"validate", 15},        {"delete", 16},
        {"favorite-empty", 17}, {"favorite-filled", 18}, {"search", 22}, {"edit", 24},
    };
    for (const auto& [name, icon] : kIcons)
        if (inName == name)
            return icon;
    return std::nullopt;
}

// Only styles 0 and 5 look at the icon. Style 0 with an icon gives 10 when off and 12 when on, but
// without one it gives 1 in both states. No case returns 0, which the Hidden handler of the
// controlled button sends instead.
uint8_t DisplayCode(int inStyle, bool inOn, bool inHasIcon)
{
    switch (inStyle)
    {
    case 1: return inOn ? 6 : 4;
    case 2: return inOn ? 3 : 2;
    case 3: return inOn ? 7 : 5;
    case 4: return inOn ? 6 : 5;
    case 5: return inHasIcon ? 11 : 3;
    default: return inHasIcon ? (inOn ? 12 : 10) : 1;
    }
}
} // namespace

// --- Drawn button ---------------------------------------------------------------------------

ZQ3SysexButton::ZQ3SysexButton(std::string inName, std::optional<uint32_t> inIndex)
    : SysexButton(std::move(inName), inIndex)
{
}

void ZQ3SysexButton::ReadAttributes(const rapidxml::xml_node<char>& inNode, SysexShared& ioShared)
{
    SysexButton::ReadAttributes(inNode, ioShared);
    // A missing attribute becomes an empty name, which matches no entry: style 0 and no icon.
    mStyle = ButtonStyle(SysexAttributes::Resolved(inNode, "style", ioShared).value_or(""));
    mIcon = ButtonIcon(SysexAttributes::Resolved(inNode, "icon", ioShared).value_or(""));
    mIconActive = ButtonIcon(SysexAttributes::Resolved(inNode, "icon-active", ioShared).value_or(""));
    // The fallback goes one way only: an active icon alone leaves mIcon empty, and the button then
    // counts as a text button.
    if (!mIconActive && mIcon)
        mIconActive = mIcon;
}

void ZQ3SysexButton::ReportIndex() const
{
    // Having no index is allowed and stays silent; only an index that cannot be drawn is logged.
    if (!GetIndex() || IsDrawable())
        return;
    // Its identifier would be another message (index 11 gives 12, a two-line screen): the
    // button keeps handling its events but is never drawn.
    TLOG("midi", eLogError,
         "Condition failed  => [ZQ3SysexButton] Index assignment must be within 1..8 (inclusive)\n"
         "in file : "
             << __FILE__ << ":" << __LINE__ << "\n(title=" << GetName() << ")");
}

void ZQ3SysexButton::OnAllComponentsBuilt(SysexShared& ioShared)
{
    SysexButton::OnAllComponentsBuilt(ioShared);
    ReportIndex();
}

std::string ZQ3SysexButton::GetButtonText(bool inPrimary) const
{
    // The plain button has no second line; ZQ3SysexButtonControlled overrides this to supply one.
    // An empty active text falls back to the normal text.
    if (!inPrimary)
        return {};
    if (IsOn() && !GetTextActive().empty())
        return GetTextActive();
    return GetText();
}

std::optional<ZQ3Format::Bytes> ZQ3SysexButton::BuildMessage() const
{
    // The dereference of GetIndex() below relies on this check.
    if (!IsDrawable())
        return std::nullopt;
    const bool on = IsOn();
    const std::optional<uint8_t> icon = on ? mIconActive : mIcon;
    // An on button uses only its active colour and does not fall back to the normal one; without
    // it, field 2 is 0 and field 4 is left out.
    std::optional<uint32_t> colour = on ? GetColourActive() : std::nullopt;
    if (!on)
        if (const auto own = GetColour())
            colour = own->getARGB();
    // The identifier is the index plus one, so button 3 is drawn with message 4.
    ZQ3Format::Message message(static_cast<uint16_t>(*GetIndex() + 1));
    // Uses mIcon and not the icon of the current state, so the choice between icon and text layout
    // stays the same when the button toggles.
    message.SetByte(0, DisplayCode(mStyle, on, mIcon.has_value()));
    message.SetByte(2, colour ? 1 : 0);
    if (icon)
        message.SetByte(3, *icon);
    if (colour)
        message.SetColour(4, *colour);
    if (!mIcon)
    {
        const std::string primary = GetButtonText(true).substr(0, kButtonTextBytes);
        const std::string secondary = GetButtonText(false).substr(0, kButtonTextBytes);
        // Field 1 is the number of non-empty lines, 0 to 2: "Cutoff" with no second line gives 1.
        // Setting it after fields 3 and 4 is harmless, since the message sorts its fields.
        message.SetByte(1, static_cast<uint8_t>((primary.empty() ? 0 : 1) +
                                                (secondary.empty() ? 0 : 1)));
        message.SetText(5, primary).SetText(6, secondary);
    }
    return message.Build();
}

void ZQ3SysexButton::DisplayImpl()
{
    if (const std::optional<ZQ3Format::Bytes> message = BuildMessage())
        SendSysex(*message);
}

// --- Parameter-bound button -----------------------------------------------------------------

namespace
{
uint32_t CheckedParamId(int64_t inParamId, const std::string& inName)
{
    // The ID arrives as 64 bits so that negative or oversized values can be rejected here, before
    // the narrowing cast would turn them into some other parameter's ID.
    if (inParamId < 0 || inParamId > static_cast<int64_t>(UINT32_MAX))
        THROW_EXCEPTION("ZQ3SysexButtonControlled - Unknown parameter for comp " << inName);
    return static_cast<uint32_t>(inParamId);
}
} // namespace

// The ID is checked in the initialiser list, so a bad one throws before the listener is registered
// and leaves nothing to undo. The name is copied into the base, not moved, because CheckedParamId
// still needs it for its message.
ZQ3SysexButtonControlled::ZQ3SysexButtonControlled(std::string inName, int64_t inParamId,
                                                   OutputHWManager& inManager)
    : ZQ3SysexButton(inName), mManager(inManager), mParamId(CheckedParamId(inParamId, inName))
{
    // Registers this object by reference, so the destructor must unregister it under the same ID.
    mManager.GetHost().GetParamManager().AddParamListener(static_cast<int32_t>(mParamId), *this);
    RegisterSignal<void(const std::string&, int)>("SendParamValueAndIndex",
                                                  &mSendParamValueAndIndex);
    RegisterSignal<void()>("ResetControl", &mResetControl);
    mShownConnection = ShownSignal().connect(
        [this]
        {
            GuardedCall(GetName(), "Shown",
                        [this]
                        {
                            // The value may have been announced long ago, so a button that appears
                            // already on announces it again. Buttons that control the state have
                            // no value text to announce.
                            if (!mControlsState && IsOn())
                                SendValueAndIndex();
                        });
        });
    mHiddenConnection = HiddenSignal().connect(
        [this]
        {
            GuardedCall(GetName(), "Hidden",
                        [this]
                        {
                            if (!IsBuilt() || !IsDrawable())
                                return;
                            // Display code 0 alone, with no text, icon or colour, replaces the
                            // button's drawing when it is hidden.
                            SendSysex(ZQ3Format::Message(static_cast<uint16_t>(*GetIndex() + 1))
                                          .SetByte(0, 0)
                                          .Build());
                            stopTimer(kRefreshTimer);
                        });
        });
}

ZQ3SysexButtonControlled::~ZQ3SysexButtonControlled()
{
    mManager.GetHost().GetParamManager().UnregisterController(static_cast<int32_t>(mParamId),
                                                              *this);
}

void ZQ3SysexButtonControlled::SendValueAndIndex()
{
    // Until OnAllComponentsBuilt fills mValueText there is nothing to announce. The index passed
    // on is the button's own, without the plus one used for messages.
    if (GetIndex() && !mValueText.empty())
        mSendParamValueAndIndex(mValueText, static_cast<int>(*GetIndex()));
}

std::string ZQ3SysexButtonControlled::DisplayTextOf(float inValue) const
{
    const ParameterDescriptor& descriptor =
        mManager.GetHost().GetParamManager().GetDescriptor(mParamId);
    return ParamDisplayText(descriptor, inValue, mShowUnit);
}

void ZQ3SysexButtonControlled::ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                              SysexShared& ioShared)
{
    ZQ3SysexButton::ReadAttributes(inNode, ioShared);
    // A missing attribute leaves the member as it was; any non-zero number turns the option on.
    if (const auto unit = SysexAttributes::Integer(inNode, "unit", ioShared))
        mShowUnit = *unit != 0;
    if (const auto state = SysexAttributes::Integer(inNode, "param-control-state", ioShared))
        mControlsState = *state != 0;
}

void ZQ3SysexButtonControlled::OnAllComponentsBuilt(SysexShared& ioShared)
{
    ZQ3SysexButton::OnAllComponentsBuilt(ioShared);
    // DisplayTextOf depends on mShowUnit, so the attributes must have been read by now. This first
    // text is also what later changes are compared with.
    mValueText = DisplayTextOf(mManager.GetHost().GetParamManager().GetParamFloatValue(mParamId));
}

std::string ZQ3SysexButtonControlled::GetButtonText(bool inPrimary) const
{
    if (inPrimary)
        return ZQ3SysexButton::GetButtonText(true);
    // An empty second line makes BuildMessage count and show the name alone.
    return mControlsState ? std::string() : mValueText;
}

void ZQ3SysexButtonControlled::SetToggle(bool inOn, bool inNotify)
{
    ZQ3SysexButton::SetToggle(inOn, inNotify);
    if (mControlsState)
    {
        IParamManager& params = mManager.GetHost().GetParamManager();
        // Writing only on a difference ends the loop with ParamChangedNotification, which calls
        // SetToggle again: once the parameter is 1 and inOn is true, nothing more is written. A
        // value of exactly 0.5 counts as off.
        if (inOn != (params.GetParamFloatValue(mParamId) > 0.5f))
            params.SetParamValue(ChangeSource::kProgram, mParamId, ParamValue(inOn ? 1.f : 0.f));
    }
    else if (inOn)
        SendValueAndIndex();
}

void ZQ3SysexButtonControlled::ParamChangedNotification(uint32_t inParamId,
                                                        const ParamValue& inValue,
                                                        uint32_t /*inChangeSource*/)
{
    if (inParamId != mParamId)
        return;
    GuardedCall(GetName(), "parameter change",
                [&]
                {
                    const float value = inValue.GetFloat();
                    if (mControlsState)
                    {
                        SetToggle(value > 0.5f, true);
                        return;
                    }
                    const std::string text = DisplayTextOf(value);
                    // Compares the displayed text and not the number, so a change too small to
                    // alter the text sends nothing.
                    if (text == mValueText)
                        return;
                    // Must be stored first, because both SendValueAndIndex and the redraw read
                    // mValueText.
                    mValueText = text;
                    SendValueAndIndex();
                    Display(false);
                });
}

bool ZQ3SysexButtonControlled::HandleEvent(const HardwareEvent& inEvent)
{
    // Only a visible, switched-on value button takes the encoder; in other cases the event goes on
    // to HandleScreenButton.
    if (IsEffectivelyVisible() && IsOn() && !mControlsState)
    {
        if (inEvent.mKind == HardwareEvent::kBrowseTurn)
        {
            IParamManager& params = mManager.GetHost().GetParamManager();
            const ParameterDescriptor& descriptor = params.GetDescriptor(mParamId);
            // Whole steps plus the fractional amount, on a scale of 127: one step with no fraction
            // adds about 0.008.
            float delta = (static_cast<float>(inEvent.mIndex) + inEvent.mAmount) / 127.f;
            const size_t items = descriptor.GetItemList().mNames.size();
            // For a parameter with a list, such a small delta might not reach the next item, so it
            // is raised to one item's share. With 4 items, one step moves 0.5 to 0.75. Faster
            // turns that already exceed a share keep their size, and a turn with index 0 keeps its
            // fine delta.
            if (items > 0 && inEvent.mIndex != 0)
            {
                const float step = 1.f / static_cast<float>(items);
                if (std::fabs(delta) < step)
                    delta = inEvent.mIndex > 0 ? step : -step;
            }
            // Turning past either end stops at 0 or 1 and does not wrap round.
            const float value = std::clamp(params.GetParamFloatValue(mParamId) + delta, 0.f, 1.f);
            params.SetParamValue(ChangeSource::kProgram, mParamId, ParamValue(value));
            return true;
        }
        if (inEvent.mKind == HardwareEvent::kBrowseClick)
        {
            // Only emits the signal; the parameter itself is not touched here, unlike in
            // OnLongPress.
            mResetControl();
            return true;
        }
    }
    return HandleScreenButton(inEvent);
}

void ZQ3SysexButtonControlled::OnLongPress()
{
    mLongPressFlag = true;
    IParamManager& params = mManager.GetHost().GetParamManager();
    const ParameterDescriptor& descriptor = params.GetDescriptor(mParamId);
    // Restores the default value in both modes. The button's text or toggle is not updated here
    // but in ParamChangedNotification.
    params.SetParamValue(ChangeSource::kProgram, mParamId,
                         ParamValue(descriptor.mDefaultValue.GetFloat()));
}

// --- Back button ----------------------------------------------------------------------------

bool ZQ3BackButton::HandleEvent(const HardwareEvent& inEvent)
{
    if (inEvent.mKind != HardwareEvent::kBackButton)
        return false;
    // The event's flag sets the state outright instead of flipping it, so a repeated event with
    // the same flag asks for the same state.
    SetToggle(inEvent.mFlag, true);
    return true;
}
} // namespace Talvesk::WrapperLib
