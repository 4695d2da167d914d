#pragma once
// The static description of one parameter of one instrument, filled from a "param" element of
// the instrument description by the content loader and then read by everything else. Held by
// value in the instrument's tables; copies share the item list, which the table owns.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/VersionedParamInfo.h"

namespace Talvesk::WrapperLib
{
class InstrumentParamDesc;

// Bits of ParameterDescriptor::mFlags: storage, loading and history behaviour.
enum ParamFlag : uint32_t
{
    kParamSavedInState = 1u << 0,
    kParamSavedInPreset = 1u << 1,
    kParamSavedInPrefFile = 1u << 2,
    kParamNotSetModified = 1u << 3,
    kParamIgnoreOnLoad = 1u << 4,
    kParamNeverUndoable = 1u << 5,
    kParamAudioSampleObject = 1u << 6,
    kParamAudioSamplePath = 1u << 7,
    kParamResetOnLoad = 1u << 8,
    kParamVariableSize = 1u << 9,
    kParamOptimizeSave = 1u << 10,
    kParamOptimizeLoad = 1u << 11,
    kParamHideOnMono = 1u << 12,
    kParamHistoryIgnoreFromUI = 1u << 13,
    kParamHistoryIgnoreFromProcessor = 1u << 14,
    kParamSavedInPresetIfUserChangeMacro = 1u << 15,
    kParamMidiAssignable = 1u << 16,
    kParamRealtimeMidi = 1u << 17,
    kParamTransferTarget = 1u << 18,
};
inline constexpr uint32_t kDefaultParamFlags =
    kParamSavedInState | kParamSavedInPreset | kParamMidiAssignable; // 0x10003

// Bits of ParameterDescriptor::mMappingFlags: roles for macro and hardware mapping.
enum ParamMappingFlag : uint32_t
{
    kMappingMappable = 1u << 0,
    kMappingAssignable = 1u << 1,
    kMappingIsMappingParam = 1u << 2,
    kMappingIsAmountParam = 1u << 3,
    kMappingIsAmountEnvParam = 1u << 4,
    kMappingIsBaseValueParam = 1u << 5,
    kMappingIsTotalValueParam = 1u << 6,
    kMappingIsMinValueParam = 1u << 7,
    kMappingIsMaxValueParam = 1u << 8,
    kMappingIsMacroNameParam = 1u << 9,
};

// Values of ParameterDescriptor::mHostFlags. The bits follow the host interface's parameter
// flags (1 automatable, 2 read-only, 0x8000 program change, 0x10000 bypass); 0x400 and 0x800 are
// our own marks for MIDI controller helpers and meters.
enum ParamHostFlags : uint32_t
{
    kHostNoFlag = 0,
    kHostAutomatable = 1,
    kHostReadOnly = 2,
    kHostMidiCCHelper = 0x400,
    kHostMeterValue = 0x802,
    kHostProgramChange = 0x8000,
    kHostBypass = 0x10001,
};

// Values of ParameterDescriptor::mTarget: where changes are transmitted.
enum ParamTarget : int32_t
{
    kTargetProcessor = 0,
    kTargetPreProcessor = 1,
    kTargetSharedPreAndProcessor = 2,
    kTargetNotTransmitted = 3,
};

class ParameterDescriptor
{
public:
    // Every default of the description: float default and reset value 0.5, host flags 1, flags
    // 0x10003, linear mapping 0..1, identifiers -1, target 0, no item list.
    ParameterDescriptor();

    // The item list, or the shared empty list when none is attached.
    const ParamItemList& GetItemList() const;
    // Creates an empty item list owned by inTable, attaches it and returns it.
    ParamItemList& AttachNewItemList(InstrumentParamDesc& inTable);

    // Flag setters that carry the description's side effects: "savedinpreffile" clears bits 0
    // and 1 and sets bit 3; "notsetmodified" clears bits 0 and 1; "is_audio_sample_object" also
    // sets bit 9; "is_audio_sample_path" makes the default 260 zero bytes. Other bits are set
    // as they are.
    void SetFlag(uint32_t inFlag);
    // "is_mapping_param" also sets flag bits 0 and 1 and makes the default the 4 bytes
    // FF FF FF FF (no destination); other roles are set as they are.
    void SetMappingFlag(uint32_t inMappingFlag);
    // "ismetervalue": read-only meter for the host, flag bit 3 set and bits 0 and 1 cleared.
    void SetMeterValue();

    bool HasFlag(uint32_t inFlag) const { return (mFlags & inFlag) != 0; }

    std::string mMidiPrefixName;
    uint32_t mMappingFlags = 0;
    std::string mMappingParam;
    uint64_t mNbMapping = 1;
    int32_t mMappedSlot = -1;
    int32_t mMappingIndex = -1;
    std::string mMappableParam;
    int32_t mReverseLinkParamId = -1;
    bool mIsDiscrete = false;
    bool mIsMidiChannelParam = false;
    float mRpnScaleFactor = 1.f;
    ParamItemList* mItemList = nullptr;
    std::vector<VersionedParamInfo> mVersionedInfos;
    ParamValue mDefaultValue;
    bool mResetable = false;
    float mResetValue = 0.5f;
    uint32_t mHostFlags = kHostAutomatable;
    std::string mName;
    std::string mDisplayName;
    std::string mShortDisplayName;
    std::string mUnit;
    std::string mTextDesc;
    std::string mParentGroupName;
    std::string mGroupName;
    MappingTools::ValueMapping mMapping;
    int32_t mSingleId = -1;
    uint32_t mFlags = kDefaultParamFlags;
    bool mEngineListener = false;
    bool mCanLoseMessageFromProcessor = false;
    bool mIsStream = false;
    int32_t mStreamIndex = -1;
    int32_t mProcessorId = -1;
    std::string mProcessorParamName;
    int32_t mEngineParamId = -1;
    std::optional<uint32_t> mSecondEngineParamId;
    int32_t mTarget = kTargetProcessor;
    bool mSendToPreproDuringTransition = false;
    bool mTriggerTransition = false;
    bool mUpdatePresetChangeFromEngine = false;
};
} // namespace Talvesk::WrapperLib
