// The parameters every instrument has besides the ones its description declares: program
// changes, browsing and remote control, MPE inputs and MIDI CC helpers on the host side; MIDI,
// hardware, host and polyphony settings on the internal side. Other parts of the system find
// them by these fixed names, and their order fixes their ids.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/strings/PathUtils.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/ParametersParsingHelper.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/HostDetection.h"

namespace Talvesk::WrapperLib
{
namespace
{
using LogCategories::kDescriptionCategory;

uint32_t Bits(std::initializer_list<uint32_t> inBits)
{
    uint32_t bits = 0;
    for (uint32_t bit : inBits)
        bits |= bit;
    return bits;
}

constexpr uint32_t kState = kParamSavedInState;
constexpr uint32_t kPreset = kParamSavedInPreset;
constexpr uint32_t kPrefFile = kParamSavedInPrefFile;
constexpr uint32_t kNotModified = kParamNotSetModified;
constexpr uint32_t kIgnoreLoad = kParamIgnoreOnLoad;
constexpr uint32_t kMidi = kParamMidiAssignable;

struct BrowsingRow
{
    const char* mName;
    const char* mDisplayName; // null: the name
    bool mMidiAssignable;
};

constexpr BrowsingRow kBrowsingRows[] = {
    {"Select Preset Timeout", nullptr, false},
    {"Browse Preset", "Navigate through presets", true},
    {"Validate Preset", "Select Preset", true},
    {"Browse Filter", "Navigate through filters", true},
    {"Validate Filter", "Add/Remove selected filter", true},
    {"Select Multi Filter", nullptr, false},
    {"Clear Filters", nullptr, false},
    {"Active Filter Preset", nullptr, false},
    {"Active Filter Category", nullptr, false},
    {"Browse Back", nullptr, false},
    {"SendValuesToMIDIController", "Send Values to MIDI Controller", false},
    {"Previous Preset", nullptr, true},
    {"Next Preset", nullptr, true},
    {"HW Controller Shift", "Controller Shift", false},
    {"Select MeltrixMk2 Filter", nullptr, false},
    {"Oct Minus", "Octave Down", false},
    {"Oct Plus", "Octave Up", false},
    {"HardwareSaveControl", "Saves the current preset", true},
    {"HardwareUndoControl", "Undo the last action", true},
    {"HardwareRedoControl", "Redo the last action", true},
    {"HardwareDisplayControl1", "Controller Display 1", false},
    {"HardwareDisplayControl2", "Controller Display 2", false},
    {"HardwareDisplayControl3", "Controller Display 3", false},
    {"HardwareDisplayControl4", "Controller Display 4", false},
    {"HardwareDisplayControl5", "Controller Display 5", false},
    {"HardwareDisplayControl6", "Controller Display 6", false},
    {"HardwareDisplayControl7", "Controller Display 7", false},
    {"HardwareDisplayControl8", "Controller Display 8", false},
    {"HardwareBackControl", "Controller Back", false},
};
// Rows up to this one default to 0.5, the later ones to 0.
constexpr size_t kLastHalfDefaultBrowsingRow = 10;

// The items of "PluginHostType": the display names of the host kinds, in kind order.
std::vector<std::string> DescriptionHostNames()
{
    std::vector<std::string> names;
    // Kind 0 is named after the path it is given; this one is the name it stands for.
    names.push_back(GetHostName(kHostKindUnknown, "Unknown Host"));
    // Starts at 1 because kind 0 is already in front. That keeps item index and host kind equal:
    // kind 3 is item 3.
    for (int kind = 1; kind < kHostKindCount; ++kind)
        names.push_back(GetHostName(kind, {}));
    return names;
}

// The base of the parameters made here: a name, host flags and storage flags, with nothing sent to
// a processor. SetMainTarget turns transmission on for the rows that need it.
ParameterDescriptor MakeRow(std::string inName, uint32_t inHostFlags, uint32_t inBits)
{
    ParameterDescriptor descriptor;
    descriptor.mName = std::move(inName);
    descriptor.mHostFlags = inHostFlags;
    descriptor.mFlags = inBits;
    descriptor.mTarget = kTargetNotTransmitted;
    return descriptor;
}

// Routes the parameter to the main processor under its own name. It copies mName and replaces the
// target that MakeRow set, so it has to run after MakeRow.
void SetMainTarget(ParameterDescriptor& ioDescriptor, const ProcessorDescriptor& inMain)
{
    ioDescriptor.mTarget = kTargetProcessor;
    ioDescriptor.mProcessorId = inMain.mProcessorId;
    ioDescriptor.mProcessorParamName = ioDescriptor.mName;
}

// Gives the parameter a new item list, created through ioTable, and makes it discrete. With
// inWithValues the index of an item is also its engine value, so {"None", "1", "2"} yields 0, 1,
// 2.
void SetItems(ParameterDescriptor& ioDescriptor, InstrumentParamDesc& ioTable,
              const std::vector<std::string>& inNames, bool inWithValues)
{
    ParamItemList& list = ioDescriptor.AttachNewItemList(ioTable);
    list.mNames = inNames;
    if (inWithValues)
        for (size_t i = 0; i < inNames.size(); ++i)
            list.mEngineValues.push_back(static_cast<int32_t>(i));
    ioDescriptor.mIsDiscrete = true;
}

// Builds labels for inFrom to inTo, both included, after an optional first label. With a first
// label and inFrom 1 the index equals the number shown: NumberNames("All", 1, 16) has 17 entries
// and "5" is at index 5. Without one, 0 to 127 gives 128 entries that match in the same way.
std::vector<std::string> NumberNames(const char* inFirst, int inFrom, int inTo)
{
    std::vector<std::string> names;
    if (inFirst != nullptr)
        names.emplace_back(inFirst);
    for (int i = inFrom; i <= inTo; ++i)
        names.push_back(std::to_string(i));
    return names;
}

void SetDataDefault(ParameterDescriptor& ioDescriptor, size_t inSize, bool inAllBitsSet)
{
    std::vector<uint8_t> bytes(inSize, inAllBitsSet ? 0xff : 0x00);
    ioDescriptor.mDefaultValue.SetData(bytes.data(), bytes.size());
}

// Finds the processor that main-target parameters are sent to. A descriptor with an empty instance
// name counts as not found and throws.
const ProcessorDescriptor& RequireMainProcessor(const std::string& inName)
{
    const ProcessorDescriptor& main =
        ProcessorDescriptors::GetInstance()->GetDescriptorByName(inName);
    if (main.mProcessorInstanceName.empty())
        THROW_EXCEPTION("No main processor !");
    return main;
}
} // namespace

// Fills one program change parameter for a zero-based channel and returns the descriptor it was
// given, so that the call can stand inside AddParameter. The assignment replaces the whole
// descriptor, and anything set on it earlier is lost. Channel 0 is named "VST_ProgramChange_0" and
// titled "Program Change Ch 1".
ParameterDescriptor& ContentLoader::MakeProgramChangeParameter(ParameterDescriptor& ioDescriptor,
                                                               ParametersParsingHelper& ioHelper,
                                                               int32_t inChannel)
{
    ioDescriptor =
        MakeRow("VST_ProgramChange_" + std::to_string(inChannel), kHostProgramChange, kIgnoreLoad);
    // Hosts show titles: the channel as musicians count it.
    ioDescriptor.mDisplayName = "Program Change Ch " + std::to_string(inChannel + 1);
    ioDescriptor.mDefaultValue.SetFloat(0.f);
    SetItems(ioDescriptor, *ioHelper.mParamTable, NumberNames(nullptr, 0, 127), false);
    return ioDescriptor;
}

// Adds the host-side parameters in a fixed sequence: 16 program changes, 29 browsing rows, 49 MPE
// inputs, then 2080 MIDI CC helpers on a main load. The optional block comes last, so leaving it
// out moves none of the others. A missing main processor is reported by exception, not by the
// result.
bool ContentLoader::InitVstReservedParameters(ParametersParsingHelper& ioHelper, bool inMainLoad)
{
    InstrumentParamDesc& table = *ioHelper.mParamTable;
    for (int32_t channel = 0; channel < 16; ++channel)
    {
        ParameterDescriptor descriptor;
        ioHelper.AddParameter(MakeProgramChangeParameter(descriptor, ioHelper, channel));
    }

    const bool calder = RemoveExtension(GetFileName(GetPath())) == "Calder";
    for (size_t i = 0; i < std::size(kBrowsingRows); ++i)
    {
        const BrowsingRow& row = kBrowsingRows[i];
        std::string name = row.mName;
        std::string display = row.mDisplayName != nullptr ? row.mDisplayName : row.mName;
        bool midi = row.mMidiAssignable;
        // For this instrument the two rows are renamed and lose their MIDI assignment instead of
        // being dropped. They still take up places 11 and 12, so the rows behind them and the MPE
        // inputs keep their positions.
        if (calder && (name == "Previous Preset" || name == "Next Preset"))
        {
            name = name == "Previous Preset" ? "Unused" : "Unused2";
            display = "SendValuesToMIDIController";
            midi = false;
        }
        ParameterDescriptor descriptor =
            MakeRow(name, kHostReadOnly, midi ? kIgnoreLoad | kMidi : kIgnoreLoad);
        descriptor.mDisplayName = display;
        descriptor.mDefaultValue.SetFloat(i <= kLastHalfDefaultBrowsingRow ? 0.5f : 0.f);
        ioHelper.AddParameter(std::move(descriptor));
    }

    const ProcessorDescriptor& main = RequireMainProcessor(ioHelper.mDefaultProcessorName);
    // One MPE input: its mapped range runs from mMin to 1, and it is registered for the pair of
    // mChannel and mController. An mChannel of -1 marks an input that isn't tied to one channel.
    struct MpeRow
    {
        std::string mName;
        std::string mDisplayName;
        float mMin;
        int32_t mChannel;
        int32_t mController;
    };
    // Three groups of 16 channels and one global row, ordered by kind and not by channel:
    // "MPE_Aftertouch_0" follows "MPE_PitchBend_15". Pitch bend and aftertouch have no MIDI CC
    // number, so they go by 129 and 128, above the CC range of 0 to 127.
    std::vector<MpeRow> mpe;
    const auto channel = [](int32_t inChannel) { return " Ch " + std::to_string(inChannel + 1); };
    for (int32_t c = 0; c < 16; ++c)
        mpe.push_back(
            {"MPE_PitchBend_" + std::to_string(c), "MPE Pitch Bend" + channel(c), -1.f, c, 129});
    for (int32_t c = 0; c < 16; ++c)
        mpe.push_back(
            {"MPE_Aftertouch_" + std::to_string(c), "MPE Aftertouch" + channel(c), 0.f, c, 128});
    for (int32_t c = 0; c < 16; ++c)
        mpe.push_back(
            {"MPE_Brightness_" + std::to_string(c), "MPE Brightness" + channel(c), 0.f, c, 74});
    mpe.push_back({"MPE_GlobalBrightness", "MPE Global Brightness", 0.f, -1, 74});
    for (const MpeRow& row : mpe)
    {
        ParameterDescriptor descriptor = MakeRow(row.mName, kHostMidiCCHelper, kIgnoreLoad);
        descriptor.mDisplayName = row.mDisplayName;
        SetMainTarget(descriptor, main);
        descriptor.mDefaultValue.SetFloat(0.5f);
        descriptor.mMapping.SetRange(row.mMin, 1.f);
        ioHelper.AddParameter(std::move(descriptor));
        // The name comes from the row because the descriptor has just been moved from.
        table.RegisterMpeControllerParam(row.mName, row.mChannel, row.mController);
    }
    // These two are registered by name for no particular channel, without a parameter being added
    // for them here.
    table.RegisterMpeControllerParam("VST3_PitchBend", -1, 129);
    table.RegisterMpeControllerParam("VST3_AfterTouch", -1, 128);

    if (inMainLoad)
    {
        // Has to come before the loop, so that the index it notes is the one "MIDI CC helper 0
        // [1]" is about to get.
        ioHelper.SetFirstMidiCcHelperIndex();
        // The bracketed number is the outer loop, so helpers that share it lie together. 2080
        // helpers in 16 groups make 130 per group, numbered 0 to 129, and "MIDI CC helper 74 [2]"
        // sits at offset 130 + 74 = 204 from the first. Swapping the loops would change those
        // offsets.
        for (int k = 1; k <= 16; ++k)
            for (int n = 0; n < static_cast<int>(kMidiHelperControllerCount); ++n)
            {
                // Built in one allocation: there are 2080 of them.
                std::string name;
                // The longest name, "MIDI CC helper 129 [16]", has 23 characters, so appending
                // doesn't outgrow the 32.
                name.reserve(32);
                name.append("MIDI CC helper ")
                    .append(std::to_string(n))
                    .append(" [")
                    .append(std::to_string(k))
                    .append("]");
                ParameterDescriptor descriptor = MakeRow(std::move(name), kHostMidiCCHelper, 0);
                // Live controller input: a host default must lie in 0..1, and 0 is no input.
                descriptor.mDefaultValue.SetFloat(0.f);
                descriptor.mResetValue = 0.f;
                ioHelper.AddParameter(std::move(descriptor));
            }
    }
    return true;
}

// Works in two steps: the rows are first collected as data, then one loop turns them into
// descriptors in push_back order. The description's own parameters must be in the table by then,
// since kOnce rows look there for their name.
bool ContentLoader::AddAutomaticInternalParameters(ParametersParsingHelper& ioHelper)
{
    InstrumentParamDesc& table = *ioHelper.mParamTable;
    const ProcessorDescriptor& main = RequireMainProcessor(ioHelper.mDefaultProcessorName);
    enum class Condition
    {
        kAlways,
        // Skipped (with a warning) when the document defines the name itself.
        kOnce,
    };
    // The members must stay in this order: the rows use designated initializers, which have to
    // follow the order of declaration. What a row leaves out keeps the default given here:
    // automatable, not sent to a processor, saved nowhere, a float default of 0 and no items.
    struct InternalRow
    {
        std::string mName;
        const char* mDisplayName = nullptr;
        uint32_t mHostFlags = kHostAutomatable;
        bool mMainTarget = false;
        uint32_t mBits = 0;
        float mDefault = 0.f;
        // A data default of this many bytes instead of the float.
        size_t mDataSize = 0;
        bool mDataAllBitsSet = false;
        std::vector<std::string> mItems;
        bool mItemValues = false;
        const char* mTextDesc = nullptr;
        Condition mCondition = Condition::kAlways;
        // Sets the processor-side name but leaves the target as not transmitted, unlike
        // mMainTarget, which sets target, processor id and name together.
        bool mProcessorParamName = false;
        uint32_t mMappingFlags = 0;
    };
    const std::vector<std::string> offOn = {"Off", "On"};
    const std::vector<std::string> channels = NumberNames("All", 1, 16);
    std::vector<InternalRow> rows;
    rows.push_back({.mName = "CPU", .mBits = kNotModified, .mCondition = Condition::kOnce});
    rows.push_back({.mName = "MIDI Channel",
                    .mBits = Bits({kState, kPrefFile, kNotModified}),
                    .mItems = channels,
                    .mTextDesc = "Defines the instrument input MIDI channel",
                    .mCondition = Condition::kOnce});
    rows.push_back({.mName = "MIDI Assign",
                    .mBits = kNotModified | kIgnoreLoad,
                    .mItems = offOn,
                    .mTextDesc = "Enables the MIDI learn mode",
                    .mCondition = Condition::kOnce});
    rows.push_back({.mName = "ParamIdMidiAssignmentChanged",
                    .mBits = kNotModified | kIgnoreLoad,
                    .mDataSize = 24,
                    .mCondition = Condition::kOnce});
    rows.push_back({.mName = "CurrentParamIdSelectedForMidiCCAssignment",
                    .mBits = kNotModified | kIgnoreLoad,
                    .mDefault = -1.f,
                    .mCondition = Condition::kOnce});
    // Adds 40 rows, "__Mapped__0" to "__Mapped__19" and then "__HW_Mapped__0" to
    // "__HW_Mapped__19". They sit in the middle of the sequence, so "MIDI Controller" and the rows
    // after it come 40 places later when mSolvarraParams is set.
    if (mSolvarraParams)
        for (const char* prefix : {"__Mapped__", "__HW_Mapped__"})
            for (int i = 0; i < 20; ++i)
                rows.push_back({.mName = prefix + std::to_string(i),
                                .mBits = kState | kPreset,
                                .mDataSize = 4,
                                .mDataAllBitsSet = true,
                                .mMappingFlags = kMappingIsMappingParam});
    // An empty name list is replaced by the single item "None", because the loop below skips
    // SetItems for empty lists and the parameter would then not be made discrete.
    rows.push_back(
        {.mName = "MIDI Controller",
         .mHostFlags = kHostReadOnly,
         .mBits = kIgnoreLoad,
         .mDefault = 0.5f,
         .mItems = mControllerNames.empty() ? std::vector<std::string>{"None"} : mControllerNames,
         .mTextDesc = "Sets the MIDI Controller type for the MIDI mapping"});
    rows.push_back({.mName = "MidiControllerName",
                    .mHostFlags = kHostReadOnly,
                    .mBits = kState | kNotModified,
                    .mDataSize = 32});
    rows.push_back({.mName = "Hardware Display", .mBits = kNotModified, .mDataSize = 1024});
    rows.push_back({.mName = "Preview Mode", .mBits = kNotModified});
    rows.push_back({.mName = "Hardware MeltrixMk2 Filter Display",
                    .mBits = kNotModified,
                    .mItems = {"Off", "Btn1", "Btn2", "Btn3", "Btn4", "Btn5", "Btn6", "Btn7",
                               "Btn8", "Btn9"}});
    rows.push_back({.mName = "Hardware MeltrixMk2 Filter Mode",
                    .mBits = kNotModified,
                    .mItems = {"Category", "Preset"}});
    rows.push_back({.mName = "MIDITakeOverMode",
                    .mDisplayName = "Fader Pick-Up Mode",
                    .mBits = kPrefFile | kNotModified,
                    .mDefault = 1.f,
                    .mItems = {"None", "Hook", "Scale"}});
    rows.push_back(
        {.mName = "GUI Visible", .mMainTarget = true, .mBits = kNotModified, .mItems = offOn});
    rows.push_back({.mName = "PluginHostType",
                    .mBits = kNotModified,
                    .mItems = DescriptionHostNames(),
                    .mProcessorParamName = true});
    // 513 items with engine values 0 to 512: "None" stands for 0 and item 64 carries the value 64.
    // "PolyBudget" works the same way up to 1000.
    rows.push_back({.mName = "PolyLimiter",
                    .mMainTarget = true,
                    .mBits = kNotModified,
                    .mItems = NumberNames("None", 1, 512),
                    .mItemValues = true});
    rows.push_back({.mName = "PolyBudget",
                    .mMainTarget = true,
                    .mBits = kNotModified,
                    .mItems = NumberNames("None", 1, 1000),
                    .mItemValues = true});
    rows.push_back({.mName = "PolyMaxAllowedCPU", .mMainTarget = true, .mBits = kNotModified});
    rows.push_back({.mName = "HardwareMappingChanged", .mBits = kPreset, .mItems = offOn});
    rows.push_back({.mName = "EnableAccessibility",
                    .mBits = kNotModified | kIgnoreLoad,
                    .mItems = offOn,
                    .mProcessorParamName = true});
    rows.push_back({.mName = "HardwareReceiveSoftConnect",
                    .mDisplayName = "Hardware Receive Soft Connect",
                    .mHostFlags = kHostReadOnly,
                    .mBits = kNotModified | kIgnoreLoad,
                    .mDefault = 1.f,
                    .mItems = offOn});
    rows.push_back({.mName = "HardwareSendSoftConnect",
                    .mDisplayName = "Hardware Send Soft Connect",
                    .mHostFlags = kHostReadOnly,
                    .mBits = kNotModified | kIgnoreLoad,
                    .mDefault = 1.f,
                    .mItems = offOn});
    rows.push_back({.mName = "WarnSafetyClip", .mBits = kNotModified});
    rows.push_back({.mName = "GlobalInputMidiChannel",
                    .mBits = Bits({kState, kPrefFile, kNotModified}),
                    .mItems = channels,
                    .mTextDesc = "Defines the global input MIDI channel"});

    for (const InternalRow& row : rows)
    {
        // For a kOnce row the definition in the description wins and the built-in one is dropped.
        // kAlways rows are added without this lookup.
        if (row.mCondition == Condition::kOnce && table.GetParamIdFromName(row.mName).second)
        {
            TLOG(kDescriptionCategory, eLogWarning,
                 "Internal parameter "
                     << row.mName
                     << " is automatically added on the ContentLoader - please remove it from "
                        "the param xml file");
            continue;
        }
        ParameterDescriptor d = MakeRow(row.mName, row.mHostFlags, row.mBits);
        if (row.mDisplayName != nullptr)
            d.mDisplayName = row.mDisplayName;
        if (row.mMainTarget)
            SetMainTarget(d, main);
        if (row.mProcessorParamName)
            d.mProcessorParamName = d.mName;
        if (row.mDataSize != 0)
            SetDataDefault(d, row.mDataSize, row.mDataAllBitsSet);
        else
            d.mDefaultValue.SetFloat(row.mDefault);
        if (!row.mItems.empty())
            SetItems(d, table, row.mItems, row.mItemValues);
        if (row.mTextDesc != nullptr)
            d.mTextDesc = row.mTextDesc;
        d.mMappingFlags = row.mMappingFlags;
        ioHelper.AddParameter(std::move(d));
    }
    return true;
}

// Checks a loaded description and adjusts flags on the way. It returns false when the instrument
// has no table, a note sequence is broken, or a main load lacks one of the two VST3 controls.
// Flags changed before a failed check stay changed.
bool CheckTalveskMandatoryParameterDescriptors(const ContentLoader& inLoader)
{
    InstrumentParamDesc* table = InstrumentParamDescArray::Get().Find(inLoader.GetInstrumentId());
    if (table == nullptr)
        return false;
    // Clears the state and preset flags and sets ignore-on-load. Other flags, such as
    // kParamSavedInPrefFile, stay as they were. An id without a descriptor throws.
    const auto makeUnsaved = [&](uint32_t inId)
    {
        ParameterDescriptor* descriptor = table->GetMutableDescriptor(inId);
        if (descriptor == nullptr)
            THROW_EXCEPTION("GetDescriptorForTalveskMandatoryParameter");
        descriptor->mFlags &= ~(kParamSavedInState | kParamSavedInPreset);
        descriptor->mFlags |= kParamIgnoreOnLoad;
    };
    if (const auto [id, found] = table->GetParamIdFromName("PresetLoading"); found)
        makeUnsaved(id);
    // A sequence is optional as a whole: without inBase + "1" the check passes. Once that name
    // exists, 128 names must lie at consecutive ids in counting order, so "KeyboardNote60" has to
    // be at first + 59. The error is also logged when the names exist but are spread out or in
    // another order.
    const auto checkSequence = [&](const std::string& inBase, const char* inMessage)
    {
        const auto [first, found] = table->GetParamIdFromName(inBase + "1");
        if (!found)
            return true;
        for (uint32_t i = 1; i <= 128; ++i)
            if (table->GetDescriptor(first + i - 1).mName != inBase + std::to_string(i))
            {
                TLOG(kDescriptionCategory, eLogError, inMessage);
                return false;
            }
        return true;
    };
    if (!checkSequence("KeyboardNote",
                       "[XML] One parameter KeyboardNote is defined - 128 need to be "
                       "defined to handle the keyboard gui automatically"))
        return false;
    if (!checkSequence("NoteColor", "[XML] One parameter NoteColor is defined - 128 need to be "
                                    "defined to handle the note colors automatically"))
        return false;
    // The two controls below are demanded of a main load; other loads end here with success.
    if (!inLoader.IsMainLoad())
        return true;
    for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"})
    {
        const auto [id, found] = table->GetParamIdFromName(name);
        if (!found)
        {
            TLOG(kDescriptionCategory, eLogError, "[XML] Cannot find mandatory parameter " << name);
            return false;
        }
        makeUnsaved(id);
    }
    return true;
}
} // namespace Talvesk::WrapperLib
