/*
 * Turns preset, parameter and popup state into two-line display messages. Attributes, slots and
 * events write into the lines, icons and layout flag that ZQ3Screen2L keeps; Display then leads to
 * DisplayImpl, which builds one message from them. The browse, parameter and keyboard pages only
 * prepare those fields and leave the sending to the base page, while ZQ3Popup builds its own
 * messages by type. Parameter pages need OnAllComponentsBuilt to run before they draw, because
 * their line colours are saved there.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3Screen2L.h"

#include <cstdlib>

#include "basictools/log/CLog.h"
#include "constants/MidiNoteNames.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "wrapperlib/src/Midi/Controllers/MidiControllerBrowser.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ZQ3Format::Icon;
using ZQ3Format::TextLine;

// An unknown name gives no icon, and ReadScreenAttributes stores that result, so such a name
// clears the icon.
std::optional<Icon> ScreenIcon(const std::string& inName)
{
    if (inName == "edit")
        return ZQ3Format::kIconEdit;
    if (inName == "delete")
        return ZQ3Format::kIconDelete;
    if (inName == "settings")
        return ZQ3Format::kIconSettings;
    return std::nullopt;
}

std::optional<std::string> AttributeText(const rapidxml::xml_node<char>& inNode, const char* inName,
                                         const SysexShared& inShared)
{
    const auto* attribute = inNode.first_attribute(inName);
    if (attribute == nullptr)
        return std::nullopt;
    // The size goes along because rapidxml can be told to leave values without a terminating zero.
    return inShared.ResolveConstants(std::string_view(attribute->value(), attribute->value_size()));
}

const char* const kSplitHint = "PRESS A KEY TO SET SPLIT POINT";
} // namespace

// Each display line holds a single line of text, so what follows the first break is dropped:
// "A\nB" gives "A". Without a break, find returns npos and substr keeps the whole text.
std::string FirstLine(const std::string& inText)
{
    return inText.substr(0, inText.find('\n'));
}

// --- Two-line screen ------------------------------------------------------------------------

ZQ3Screen2L::ZQ3Screen2L(std::string inName, OutputHWManager& inManager)
    : SysexScreen(std::move(inName), inManager)
{
    RegisterSlot<void(const std::string&, int)>(
        "SetLineText", [this](const std::string& inText, int inLine)
        {
            GuardedCall(GetName(), "SetLineText",
                        [&]
                        {
                            SetLineText(inLine, inText);
                            Display(true);
                        });
        });
    RegisterSlot<void(int)>("DisplaySplitShortcut", [this](int inHeld)
                            {
                                GuardedCall(GetName(), "DisplaySplitShortcut",
                                            [&] { OnSplitShortcut(inHeld); });
                            });
}

// A press shows the hint at once. The release clears the flag but leaves the drawn page alone
// until the timer redraws it, so the hint stays readable for kSplitShortcutDelayMs. A second
// release during that wait finds the flag already false and redraws straight away.
void ZQ3Screen2L::OnSplitShortcut(int inHeld)
{
    // A pending redraw belongs to the previous release; left running, it would redraw the page
    // again in the middle of a new press.
    if (isTimerRunning(kSplitShortcutTimer))
        stopTimer(kSplitShortcutTimer);
    if (mSplitShortcutShown && inHeld <= 0)
    {
        mSplitShortcutShown = false;
        startTimer(kSplitShortcutTimer, kSplitShortcutDelayMs);
        return;
    }
    mSplitShortcutShown = inHeld > 0;
    UpdateScreenContent(true);
}

void ZQ3Screen2L::timerCallback(int inTimerId)
{
    if (inTimerId == kSplitShortcutTimer)
    {
        // JUCE timers repeat until stopped, so this makes the delay run once.
        stopTimer(kSplitShortcutTimer);
        GuardedCall(GetName(), "split shortcut timer", [this] { UpdateScreenContent(true); });
    }
    SysexScreen::timerCallback(inTimerId);
}

void ZQ3Screen2L::ReadScreenAttributes(const rapidxml::xml_node<char>& inNode,
                                       const SysexShared& inShared)
{
    // An absent attribute leaves the member as it was; only one that is present overwrites it.
    if (const auto text = AttributeText(inNode, "text-l1", inShared))
        mLines[0].mText = FirstLine(*text);
    if (const auto text = AttributeText(inNode, "text-l2", inShared))
        mLines[1].mText = FirstLine(*text);
    for (int line = 0; line < 2; ++line)
        if (const auto* attribute = inNode.first_attribute(line == 0 ? "color-l1" : "color-l2"))
        {
            const juce::Colour colour = JuceTalveskLib::AColour::EvaluateColour(
                std::string(attribute->value(), attribute->value_size()), inShared);
            mLines[static_cast<size_t>(line)].mColour = colour.getARGB();
            mLines[static_cast<size_t>(line)].mHasColour = true;
        }
    if (const auto name = AttributeText(inNode, "icon-left", inShared))
        mLeftIcon = ScreenIcon(*name);
    if (const auto name = AttributeText(inNode, "icon-right", inShared))
        mRightIcon = ScreenIcon(*name);
}

void ZQ3Screen2L::SetLineText(int inLine, const std::string& inText)
{
    if (inLine != 0 && inLine != 1)
    {
        TLOG("controllers", eLogError,
             "Cannot change line text at index=" << inLine << " on ZQ3Screen2L " << GetName());
        return;
    }
    // Stores only; nothing is sent until the caller displays the page.
    mLines[static_cast<size_t>(inLine)].mText = FirstLine(inText);
}

void ZQ3Screen2L::SetLineColour(int inLine, uint32_t inColour, bool inHasColour)
{
    if (inLine != 0 && inLine != 1)
    {
        TLOG("controllers", eLogError,
             "Cannot change line color at index=" << inLine << " on ZQ3Screen2L " << GetName());
        return;
    }
    mLines[static_cast<size_t>(inLine)].mColour = inColour;
    mLines[static_cast<size_t>(inLine)].mHasColour = inHasColour;
}

TextLine ZQ3Screen2L::GetLine(int inLine) const
{
    if (inLine != 0 && inLine != 1)
    {
        TLOG("controllers", eLogError,
             "GetLine with wrong index " << inLine << " on ZQ3Screen2L " << GetName());
        return {};
    }
    return mLines[static_cast<size_t>(inLine)];
}

ZQ3Format::Bytes ZQ3Screen2L::BuildMessage() const
{
    // The left icon decides first: with a right icon it gives the two-icon message, alone the
    // left-icon one. Only without it does the parameter layout count, and a right icon alone
    // changes nothing.
    const uint16_t identifier = mLeftIcon && mRightIcon ? ZQ3Format::kMsgTwoIcons
                                : mLeftIcon             ? ZQ3Format::kMsgLeftIcon
                                : mParameterLayout      ? ZQ3Format::kMsgParamLines
                                                        : ZQ3Format::kMsgTwoLines;
    ZQ3Format::Message message(identifier);
    // Fields 0 and 3 start the two lines, and the icon bytes begin at 6. The selected icon in
    // field 8 goes out only when both icons are present.
    ZQ3Format::AddLine(message, 0, mLines[0]);
    ZQ3Format::AddLine(message, 3, mLines[1]);
    if (mLeftIcon)
        message.SetByte(6, static_cast<uint8_t>(*mLeftIcon));
    if (mLeftIcon && mRightIcon)
        message.SetByte(7, static_cast<uint8_t>(*mRightIcon))
            .SetByte(8, static_cast<uint8_t>(mSelectedIcon));
    return message.Build();
}

void ZQ3Screen2L::DisplayImpl()
{
    SendSysex(BuildMessage());
}

// --- Browsed presets ------------------------------------------------------------------------

ZQ3BrowsePresetsScreen::ZQ3BrowsePresetsScreen(std::string inName, OutputHWManager& inManager)
    : ZQ3Screen2L(std::move(inName), inManager)
{
    // A newly shown preset can change the name, the icons and the second line, so all are worked
    // out again; the presets screen notification below refreshes the name line only.
    mPresetShown = GetBrowser().PresetShown().connect(
        [this]
        {
            GuardedCall(GetName(), "preset shown",
                        [this]
                        {
                            UpdateLines();
                            Display(false);
                        });
        });
    mPresetsScreen = GetBrowser().PresetsScreenNotification().connect(
        [this]
        {
            GuardedCall(GetName(), "presets screen",
                        [this]
                        {
                            UpdatePresetNameLine();
                            Display(false);
                        });
        });
    RegisterSlot<void(int)>("SetSelectedIcon", [this](int inIcon)
                            {
                                GuardedCall(GetName(), "SetSelectedIcon",
                                            [&]
                                            {
                                                SetSelectedIcon(inIcon >= 0 && inIcon <= 2
                                                                    ? static_cast<uint16_t>(inIcon)
                                                                    : 0);
                                                Display(false);
                                            });
                            });
}

void ZQ3BrowsePresetsScreen::UpdateScreenContent(bool inDisplay)
{
    UpdateLines();
    if (inDisplay)
        Display(false);
}

void ZQ3BrowsePresetsScreen::UpdatePresetNameLine()
{
    OutputHWManager& manager = GetManager();
    std::string text = manager.GetPresetDisplayName(manager.GetShownPreset());
    // The star marks a modified copy, but only when the shown preset is the loaded one; while
    // another is being browsed the name stays bare.
    if (!manager.IsShownPresetDifferent() && manager.IsPresetModifiedCopy())
        text += "*";
    SetLineText(0, text);
}

void ZQ3BrowsePresetsScreen::UpdateLines()
{
    UpdatePresetNameLine();
    OutputHWManager& manager = GetManager();
    const JuceTalveskLib::PresetData& shown = manager.GetShownPreset();
    const JuceTalveskLib::PresetData* loaded = manager.GetHost().GetCurrentPreset();
    // Gives 0 for no preset or a missing part, so the uses below need no checks of their own.
    const auto part = [](const JuceTalveskLib::PresetData* inPreset, size_t inIndex) -> uint32_t
    {
        return inPreset != nullptr && inIndex < inPreset->mPartIds.size()
                   ? inPreset->mPartIds[inIndex].mInstrumentId
                   : 0;
    };
    uint32_t first = 0;
    uint32_t second = 0;
    // While another preset is browsed, it takes the icon of the target part and the loaded preset
    // keeps the other. With loaded parts 10 and 20 and a shown instrument 30, target 1 gives 30
    // and 20, target 2 gives 10 and 30, and target 0 gives 30 and the shown preset's own second
    // part, or 0 if it has none.
    if (manager.IsShownPresetDifferent())
    {
        // An id of 60 sends the lookup to the preset's parts; any other id is used directly.
        first = shown.mId.mInstrumentId == 60 ? part(&shown, 0) : shown.mId.mInstrumentId;
        const int32_t target = manager.GetHost().QueryTargetPart();
        if (target == 1)
            second = part(loaded, 1);
        else if (target != 0)
        {
            // The shown instrument has to move to second before first is overwritten.
            second = first;
            first = part(loaded, 0);
        }
        else
            second = part(&shown, 1);
    }
    else if (loaded != nullptr)
    {
        first = loaded->mId.mInstrumentId;
        if (first == 60)
        {
            first = part(loaded, 0);
            second = part(loaded, 1);
        }
    }
    const std::optional<ZQ3Format::Icon> left = ZQ3Format::InstrumentIcon(first);
    const std::optional<ZQ3Format::Icon> right = ZQ3Format::InstrumentIcon(second);
    // BuildMessage sends the selected icon only with two icons, so during a hotswap a missing
    // right icon is filled with the left one.
    if (!mHotswapSlot || right)
        SetIcons(left, right);
    else
        SetIcons(left, left);
    // During a hotswap the second line is left as it was set elsewhere. Otherwise the split hint
    // comes first, then the subtype, and the type only when the subtype is empty.
    if (!mHotswapSlot)
        SetLineText(1, IsSplitShortcutShown() ? std::string(kSplitHint)
                       : shown.mId.mSubtype.empty() ? shown.mId.mType
                                                    : shown.mId.mSubtype);
}

bool ZQ3BrowsePresetsScreen::HandleEvent(const HardwareEvent& inEvent)
{
    OutputHWManager& manager = GetManager();
    if (inEvent.mKind == HardwareEvent::kBrowseTurn)
    {
        manager.BrowsePresetRelative(inEvent.mIndex, false);
        return true;
    }
    if (inEvent.mKind == HardwareEvent::kBrowseClick)
    {
        // mFlag is true on the press, so the action waits for the release. A hotswap validates the
        // preset; otherwise the manager is asked for a step of 0 with its second argument true,
        // where a turn passes false.
        if (!inEvent.mFlag)
        {
            if (mHotswapSlot)
                manager.OnValidatePresetButton(false);
            else
                manager.BrowsePresetRelative(0, true);
        }
        return true;
    }
    return false;
}

// --- Parameter pages ------------------------------------------------------------------------

ZQ3ParamControlScreen::ZQ3ParamControlScreen(std::string inName, OutputHWManager& inManager)
    : ZQ3Screen2L(std::move(inName), inManager)
{
    RegisterSlot<void(int)>(
        "SetActiveControl", [this](int inIndex)
        {
            GuardedCall(GetName(), "SetActiveControl",
                        [&]
                        {
                            // The casts fold two tests into one: -1 becomes 4294967295 and fails
                            // the comparison with the control count, like any index that is too
                            // large.
                            if (static_cast<unsigned>(inIndex) <
                                static_cast<unsigned>(GetControlCount()))
                            {
                                SetActiveControl(inIndex);
                                UpdateScreenContent(true);
                                return;
                            }
                            TLOG("controllers", eLogError,
                                 "[SYXML] ZQ3 Param Control Screen "
                                     << GetName()
                                     << " - Trying to update the active control with a non "
                                        "existing value "
                                     << inIndex);
                        });
        });
    RegisterSlot<void(int, int)>(
        "SetControlActiveParam", [this](int inControl, int inParam)
        {
            GuardedCall(GetName(), "SetControlActiveParam",
                        [&]
                        {
                            if (static_cast<unsigned>(inControl) <
                                    static_cast<unsigned>(GetControlCount()) &&
                                static_cast<unsigned>(inParam) <
                                    static_cast<unsigned>(GetParamCount()))
                            {
                                SetControlActiveParam(inControl, inParam);
                                UpdateScreenContent(true);
                                return;
                            }
                            TLOG("controllers", eLogError,
                                 "[SYXML] ZQ3 Param Control Screen "
                                     << GetName()
                                     << " - Trying to set an active parameter that does not "
                                        "exists "
                                     << inParam << " for control " << inControl);
                        });
        });
    RegisterSlot<void(const std::string&, int, int)>(
        "SetParamValue", [this](const std::string& inText, int inControl, int inParam)
        {
            GuardedCall(GetName(), "SetParamValue",
                        [&]
                        {
                            // inParam counts from 0 here, while an active parameter counts from 1
                            // because 0 means none: inParam 0 reaches a control whose active
                            // parameter is 1. Values of parameters that are not active are
                            // dropped.
                            if (GetControlActiveParam(inControl) == inParam + 1)
                                SetControlValueText(inControl, inText);
                        });
        });
}

void ZQ3ParamControlScreen::OnAllComponentsBuilt(SysexShared& ioShared)
{
    ZQ3Screen2L::OnAllComponentsBuilt(ioShared);
    // Taken after the base class has finished, these copies keep the lines' initial colours.
    // ShowParameterLines and ShowTitleLines blank one line's colour each and need the copies to
    // bring it back.
    mSavedLine1 = GetLine(0);
    mSavedLine2 = GetLine(1);
}

bool ZQ3ParamControlScreen::HandleEvent(const HardwareEvent& inEvent)
{
    // An idle control has no parameter to turn, so encoder events are swallowed here; with an
    // active parameter they are reported as unhandled.
    if ((inEvent.mKind == HardwareEvent::kBrowseTurn ||
         inEvent.mKind == HardwareEvent::kBrowseClick) &&
        IsControlIdle(GetActiveControl()))
        return true;
    // Only the press leaves the page; the release falls through as unhandled.
    if (inEvent.mKind == HardwareEvent::kBackButton && inEvent.mFlag && mBackLeavesPage)
    {
        GetBrowser().NavigationHook1();
        return true;
    }
    return false;
}

void ZQ3ParamControlScreen::ShowParameterLines(const std::string& inValue,
                                               const std::string& inName)
{
    // Without this a left icon would win in BuildMessage and the parameter layout set below would
    // not be used.
    SetIcons(std::nullopt, GetRightIcon());
    // The value goes out without a colour of its own and the name takes the second line's saved
    // one; ShowTitleLines colours the first line instead.
    SetLineColour(0, 0, false);
    SetLineColour(1, mSavedLine2.mColour, mSavedLine2.mHasColour);
    SetLineText(0, inValue);
    SetLineText(1, inName);
    SetParameterLayout(true);
}

void ZQ3ParamControlScreen::ShowTitleLines(ZQ3Format::Icon inIcon, const std::string& inTitle,
                                           const std::string& inSubtitle)
{
    SetIcons(inIcon, GetRightIcon());
    SetLineText(0, inTitle);
    SetLineText(1, inSubtitle);
    SetLineColour(0, mSavedLine1.mColour, mSavedLine1.mHasColour);
    SetLineColour(1, 0, false);
    SetParameterLayout(false);
}

// --- Keyboard settings ----------------------------------------------------------------------

void ZQ3KeyboardSettingsScreen::SetActiveControl(int inIndex)
{
    if (inIndex >= 0 && inIndex < 2)
        mActiveControl = inIndex;
}

int ZQ3KeyboardSettingsScreen::GetControlActiveParam(int inIndex) const
{
    return inIndex >= 0 && inIndex < 2 ? mActiveParams[static_cast<size_t>(inIndex)] : 5;
}

void ZQ3KeyboardSettingsScreen::SetControlActiveParam(int inIndex, int inParam)
{
    if (inIndex >= 0 && inIndex < 2 && inParam >= 0 && inParam < 5)
        mActiveParams[static_cast<size_t>(inIndex)] = inParam;
}

bool ZQ3KeyboardSettingsScreen::IsControlIdle(int inIndex) const
{
    return inIndex >= 0 && inIndex < 2 && mActiveParams[static_cast<size_t>(inIndex)] == 0;
}

std::string ZQ3KeyboardSettingsScreen::GetControlValueText(int inIndex) const
{
    return inIndex >= 0 && inIndex < 2 ? mValueTexts[static_cast<size_t>(inIndex)] : std::string();
}

void ZQ3KeyboardSettingsScreen::SetControlValueText(int inIndex, const std::string& inText)
{
    // An unchanged text returns early and sends no message. A text for the inactive control is
    // kept until UpdateScreenContent draws that control.
    if (inIndex < 0 || inIndex >= 2 || mValueTexts[static_cast<size_t>(inIndex)] == inText)
        return;
    mValueTexts[static_cast<size_t>(inIndex)] = inText;
    if (inIndex == mActiveControl)
        SetLineText(0, inText);
    Display(false);
}

std::string ZQ3KeyboardSettingsScreen::GetParamName(int /*inIndex*/, int inParam) const
{
    static const char* const kNames[] = {"LOW KEY", "HIGH KEY", "TRANSPOSE", "OCTAVE"};
    // Both controls share these names, so the control index is ignored.
    return inParam >= 1 && inParam <= 4 ? kNames[inParam - 1] : "";
}

void ZQ3KeyboardSettingsScreen::UpdateScreenContent(bool inDisplay)
{
    const int control = mActiveControl;
    if (control > 1)
        return;
    const bool twoParts = IsTwoPartMulti(GetManager().GetShownPreset());
    const int param = mActiveParams[static_cast<size_t>(control)];
    // The split hint can only appear in the subtitle, so a control with an active parameter keeps
    // showing its value while the shortcut is held.
    if (param != 0)
        ShowParameterLines(mValueTexts[static_cast<size_t>(control)], GetParamName(control, param));
    else
        ShowTitleLines(ZQ3Format::kIconSettings, "KEYBOARD SETTINGS",
                       IsSplitShortcutShown() ? kSplitHint
                       : twoParts             ? "EDITING PART " + std::to_string(control + 1)
                                              : std::string("EDITING PRESET"));
    if (inDisplay)
        Display(false);
}

// --- Popups ---------------------------------------------------------------------------------

ZQ3Popup::ZQ3Popup(std::string inName, OutputHWManager& inManager)
    : ZQ3Screen2L(std::move(inName), inManager), mValueColour(GetBrowser().GetModeColor(0))
{
    // Pairs with the SetNeedsDisplay calls in DisplayPopup and HandleEvent, which come before
    // Display.
    SetDisplayOnlyWhenNeeded(true);
    RegisterSlot<void(const std::string&)>(
        "SetParamValueColor", [this](const std::string& inText)
        {
            char* end = nullptr;
            const unsigned long value = std::strtoul(inText.c_str(), &end, 16);
            // strtoul must consume the whole text: "FF8800" is accepted, while "#FF8800" stops at
            // the first character and gives the fallback colour. The colour is only stored and
            // shows with the next display.
            const bool hex = !inText.empty() && end != nullptr && *end == '\0';
            mValueColour = hex ? static_cast<uint32_t>(value) : kFallbackValueColour;
        });
    RegisterSlot<void()>("DisplayPopup", [this]
                         {
                             GuardedCall(GetName(), "DisplayPopup",
                                         [this]
                                         {
                                             SetNeedsDisplay();
                                             Display(true);
                                         });
                         });
}

bool ZQ3Popup::HandleEvent(const HardwareEvent& inEvent)
{
    // Each popup type takes only its own kind of event. Others return false before the page is
    // marked for display, so they do not bring the popup up.
    if (mType == kParamValue && inEvent.mKind == HardwareEvent::kParamChange)
    {
        mAbsolute = inEvent.mFlag;
        // The event's texts are views that need only last for the dispatch, so they are copied for
        // DisplayImpl, which can also run later through DisplayPopup.
        mParamName = std::string(inEvent.mName);
        mValueText = std::string(inEvent.mText);
        mValue = inEvent.mByte;
    }
    else if (mType == kSplitPoint && inEvent.mKind == HardwareEvent::kSplitPoint)
    {
        mSplitNote = inEvent.mByte;
        SetLineText(1, inEvent.mFlag ? "ON" : "OFF");
    }
    else if (mType == kTransposition && inEvent.mKind == HardwareEvent::kPartTransposition)
    {
        mPart = inEvent.mIndex;
        mPartValueText = std::string(inEvent.mText);
        mIsTransposition = inEvent.mFlag;
        mPartValue = inEvent.mValue;
    }
    else
        return false;
    SetNeedsDisplay();
    Display(true);
    return true;
}

void ZQ3Popup::DisplayImpl()
{
    using ZQ3Format::Message;
    switch (mType)
    {
    case kParamValue:
    {
        Message message(mAbsolute ? ZQ3Format::kMsgParamPopupAbsolute : ZQ3Format::kMsgParamPopup);
        message.SetText(0, FirstLine(mValueText))
            .SetText(1, FirstLine(mParamName))
            .SetByte(2, mValue)
            .SetByte(3, 1)
            .SetColour(4, mValueColour);
        SendSysex(message.Build());
        return;
    }
    case kSplitPoint:
    {
        TextLine first = GetLine(0);
        first.mText = FirstLine(first.mText + " " +
                                std::string(MidiNoteNames::GetMidiNoteName(mSplitNote)));
        Message message(ZQ3Format::kMsgPopupTwoLines);
        ZQ3Format::AddLine(message, 0, first);
        ZQ3Format::AddLine(message, 3, GetLine(1));
        SendSysex(message.Build());
        return;
    }
    case kTransposition:
    {
        TextLine first = GetLine(0);
        first.mText = FirstLine("Part " + std::to_string(mPart) +
                                (mIsTransposition ? " - Transp" : " - Oct"));
        TextLine second = GetLine(1);
        second.mText = FirstLine(mPartValueText);
        // The value takes the colour of its part, overriding any colour the line had.
        second.mColour = GetBrowser().GetModeColor(mPart);
        second.mHasColour = true;
        Message message(ZQ3Format::kMsgPartPopup);
        ZQ3Format::AddLine(message, 0, first);
        ZQ3Format::AddLine(message, 3, second);
        // Only the sign counts: -2 gives the below-zero icon, 0 the zero icon and 3 the above-zero
        // one.
        message.SetByte(6, mPartValue < 0    ? ZQ3Format::kIconBelowZero
                           : mPartValue == 0 ? ZQ3Format::kIconZero
                                             : ZQ3Format::kIconAboveZero);
        SendSysex(message.Build());
        return;
    }
    default:
    {
        Message message(ZQ3Format::kMsgPopupTwoLines);
        ZQ3Format::AddLine(message, 0, GetLine(0));
        ZQ3Format::AddLine(message, 3, GetLine(1));
        SendSysex(message.Build());
        return;
    }
    }
}
} // namespace Talvesk::WrapperLib
