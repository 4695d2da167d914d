#pragma once
// The records of the MIDI output's controller definitions: one controller (its ports, options
// and the actions it runs when it is taken into use, when it is left, when a parameter changes
// and when one of its controls moves) and one action (the message kind and protocol version it
// is sent as, and what it sends).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::WrapperLib
{
// Bits of OutputMidiController::mFlags, as the "flags" element names them.
enum OutputMidiControllerFlags : uint32_t
{
    kControllerDisplayValues = 1,
    kControllerCanSelectFilteringMode = 2,
    kControllerFixBrowsingParams = 4,
    kControllerLockInCategory = 8,
    kControllerAddBackButtonInCategory = 16,
    kControllerSelectFirstPresetOnCategoryChange = 32,
    kControllerDontDisplayLikeAnimation = 64,
    kControllerIncludeAllTypeSubtype = 128,
    kControllerIncludeAllTypeSubtypeOnlyOnController = 256,
    kControllerSingleInstanceLink = 512,
};

// The bit a "flags" attribute name stands for; 0 for a name that is none of them.
uint32_t OutputMidiControllerFlagBit(std::string_view inName);

enum class MidiForwardMode : int32_t
{
    kNone = 0,
    kAll = 1,
    kParts = 2,
};

// The action kinds; the value is the position of the "type" name in the definition format.
enum class OutputMidiActionType : int64_t
{
    kSetValue = 0,
    kSetLed = 1,
    kSetLedColor = 2,
    kLcd = 3,
    kSendCurrentValues = 4,
    kRpn = 5,
    kNrpn = 6,
    kSetValueWide = 7,
    kSetLedColorString = 8,
    kConnect = 9,
    kSetProperty = 10,
    kSoftConnect = 11,
};
inline constexpr int64_t kOutputMidiActionTypeCount = 12;
inline constexpr int32_t kOutputMidiMaxVersion = 3;

// The "type" name of a kind ("set_value", ...); empty outside the table.
std::string_view OutputMidiActionTypeName(OutputMidiActionType inType);

struct OutputMidiAction
{
    OutputMidiActionType mType = OutputMidiActionType::kSetValue;
    int32_t mVersion = 0;
    int32_t mParamId = -1; // -1 for init, close and control actions (until a control is bound)
    int32_t mControl = -1;
    int32_t mSubCommandId = -1;
    int32_t mItemId = -1;
    std::vector<int32_t> mItemIds; // 0: all other items off
    std::vector<std::string> mValues;
    int32_t mOnValue = -1;
    int32_t mDiscreteCount = 0;
    bool mTransmitFromCc = false;
    bool mTransmitFromRpn = false;
    bool mTransmitFromOther = true;
    // Steady-clock nanoseconds of the last change from an incoming control change that was
    // not sent back (the echo window); 0 when none.
    int64_t mLastCcChangeTime = 0;
    bool mOnlyIfChanged = false;
    bool mAsync = false;
    uint8_t mIndex = 0;
    bool mUseMultipleItems = false;
    // A field that does not fit a 7-bit data byte was reported for this action.
    mutable bool mUnfitReported = false;
};

struct OutputMidiController
{
    std::string mName;
    std::vector<std::string> mOutputNames;
    std::vector<std::string> mInputNames; // as long as mOutputNames
    // By parameter id and by control number, both in ascending order.
    std::map<int32_t, OutputMidiAction> mParamActions;
    std::map<int32_t, OutputMidiAction> mControlActions;
    std::vector<OutputMidiAction> mInitActions;
    std::vector<OutputMidiAction> mCloseActions;
    bool mOpenOutput = true;
    bool mSynth = false;
    int32_t mMidiForward = 0;
    bool mSubstr = false;
    int32_t mPatchIdSetValues = 0;
    int32_t mPatchIdGlobal = 0;
    uint32_t mFlags = 0;
    bool mSleepBetweenMessages = true;

    bool HasFlag(uint32_t inFlag) const { return (mFlags & inFlag) != 0; }
    // Whether a port name of this definition stands for that device: equal, or with mSubstr
    // contained in it (an empty name is contained in nothing).
    bool Matches(const std::string& inName, const std::string& inDevice) const
    {
        return inDevice == inName ||
               (mSubstr && !inName.empty() && inDevice.find(inName) != std::string::npos);
    }
};

struct OutputMidiStandaloneOptions
{
    bool mOpenAllInputs = false;
    bool mOpenAllOutputs = false;
    bool mEnableMidiOutput = false;
    std::vector<std::string> mMidiInputs;
    std::vector<std::string> mMidiOutputs;
    std::vector<std::string> mExcludedMidiInputs;
    std::vector<std::string> mExcludedMidiOutputs;
};
} // namespace Talvesk::WrapperLib
