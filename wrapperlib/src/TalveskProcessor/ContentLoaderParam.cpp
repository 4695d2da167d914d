// The "param" element: one parameter descriptor per element and block instance. The element's
// attributes are visited once and filed by name into fixed slots (a table built once per
// process), so that every rule below reads its slot instead of searching the element again.
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/DescriptionReading.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/AudioSampleArchive.h"

namespace Talvesk::WrapperLib
{
using namespace Description;

namespace
{
// A single list feeds both the enum and the name table, which keeps a slot and its text at the
// same index. A new attribute needs one line here and a new count in the assertion below. Names
// are compared exactly, including case and the mixture of dashes and underscores.
#define KV_PARAM_ATTRIBUTES(X)                                                                     \
    X(Name, "name")                                                                                \
    X(DisplayName, "display_name")                                                                 \
    X(ShortDisplayName, "short_display_name")                                                      \
    X(GroupName, "group_name")                                                                     \
    X(ParentGroupName, "parent_group_name")                                                        \
    X(TextDesc, "text_desc")                                                                       \
    X(ProcessorInstance, "processor_instance")                                                     \
    X(ProcessorParamName, "processor_paramname")                                                   \
    X(Unit, "unit")                                                                                \
    X(Resetable, "resetable")                                                                      \
    X(ResetValNorm, "resetvalnorm")                                                                \
    X(DefaultValNorm, "defaultvalnorm")                                                            \
    X(DefaultValNormEval, "defaultvalnormeval")                                                    \
    X(DefaultValMapped, "defaultvalmapped")                                                        \
    X(DefaultItem, "default_item")                                                                 \
    X(MidiAssignable, "midiassignable")                                                            \
    X(MidiPrefixName, "midiprefixname")                                                            \
    X(Mappable, "mappable")                                                                        \
    X(MappingParam, "mapping_param")                                                               \
    X(NbMapping, "nb_mapping")                                                                     \
    X(MappedSlot, "mapped_slot")                                                                   \
    X(MapAssignable, "map_assignable")                                                             \
    X(IsMappingParam, "is_mapping_param")                                                          \
    X(IsMappingAmountParam, "is_mapping_amount_param")                                             \
    X(IsMappingAmountEnvParam, "is_mapping_amount_env_param")                                      \
    X(IsMappingBaseValueParam, "is_mapping_basevalue_param")                                       \
    X(IsMappingTotalValueParam, "is_mapping_totalvalue_param")                                     \
    X(IsMappingMinValueParam, "is_mapping_minvalue_param")                                         \
    X(IsMappingMaxValueParam, "is_mapping_maxvalue_param")                                         \
    X(MappableParam, "mappable_param")                                                             \
    X(MappingIndex, "mapping_index")                                                               \
    X(IsMacroNameParam, "is_macro_name_param")                                                     \
    X(IgnoreOnLoad, "ignoreonload")                                                                \
    X(ResetOnLoad, "resetonload")                                                                  \
    X(NotSetModified, "notsetmodified")                                                            \
    X(SendAtEndLoading, "sendatendloading")                                                        \
    X(SingleId, "singleid")                                                                        \
    X(EngineListener, "enginelistener")                                                            \
    X(CanLoseMessage, "can-lose-message-from-processor")                                           \
    X(Stream, "stream")                                                                            \
    X(OptimizeSave, "optimizesave")                                                                \
    X(OptimizeLoad, "optimizeload")                                                                \
    X(OptimizeSaveLoad, "optimizesaveload")                                                        \
    X(HideOnMono, "hide-on-mono")                                                                  \
    X(DataSize, "datasize")                                                                        \
    X(VariableSize, "variablesize")                                                                \
    X(DataInitVal, "datainitval")                                                                  \
    X(DataInitType, "datainittype")                                                                \
    X(VstNoFlag, "vstnoflag")                                                                      \
    X(Bypass, "bypass")                                                                            \
    X(Automatable, "automatable")                                                                  \
    X(MidiCC, "midicc")                                                                            \
    X(IsMeterValue, "ismetervalue")                                                                \
    X(IsProgramChange, "isprogramchange")                                                          \
    X(SavedInState, "savedinstate")                                                                \
    X(SavedInPreset, "savedinpreset")                                                              \
    X(SavedInPrefFile, "savedinpreffile")                                                          \
    X(SavedInPresetIfUserChangeMacro, "savedinpresetifuserchangemacro")                            \
    X(TransmittedToProcessor, "transmittedtoprocessor")                                            \
    X(UpdatePresetChangeFromEngine, "updatepresetchangefromengine")                                \
    X(HistoryIgnoreFromUI, "historyignorefromUI")                                                  \
    X(HistoryIgnoreFromProcessor, "historyignorefromprocessor")                                    \
    X(IsFileIndexer, "is_file_indexer")                                                            \
    X(IndexerMaxPathsCount, "indexer_max_paths_count")                                             \
    X(IsAudioSampleObject, "is_audio_sample_object")                                               \
    X(DefaultSamplePath, "default_sample_path")                                                    \
    X(IsAudioSamplePath, "is_audio_sample_path")                                                   \
    X(RpnScaleFactor, "rpnscalefactor")                                                            \
    X(RealtimeMidi, "realtimemidi")                                                                \
    X(Mapping, "mapping")                                                                          \
    X(MappingMin, "mapping-min")                                                                   \
    X(MappingMax, "mapping-max")                                                                   \
    X(MappingPrecision, "mapping-precision")                                                       \
    X(MappingPrecisionFinetune, "mapping-precision-finetune")                                      \
    X(MappingFlipped, "mapping-flipped")                                                           \
    X(MappingTable, "mapping-table")                                                               \
    X(TransferTargetAttribute, "param-transfer-target")                                            \
    X(Preprocessor, "preprocessor")                                                                \
    X(SharedByPreAndProcessor, "shared_by_pre_and_processor")                                      \
    X(SendToPreproDuringTransition, "send_to_prepro_during_transition")                            \
    X(TriggerTransition, "trigger_transition")

// The enumerators are the ids above with a leading k, numbered from 0. kSlotCount is both the
// number of attributes and the mark for "no slot".
enum Slot : size_t
{
#define KV_SLOT(id, text) k##id,
    KV_PARAM_ATTRIBUTES(KV_SLOT)
#undef KV_SLOT
        kSlotCount
};
static_assert(kSlotCount == 81, "the param element knows 81 attribute names");

// Indexed by Slot; the look-up compares against these texts, and error messages quote them.
constexpr std::array<std::string_view, kSlotCount> kSlotNames = {
#define KV_NAME(id, text) text,
    KV_PARAM_ATTRIBUTES(KV_NAME)
#undef KV_NAME
};
#undef KV_PARAM_ATTRIBUTES

// Attribute names to slots by open addressing over a power-of-two table, hashed on the length
// and three characters: a look-up costs a few instructions and one name comparison. Built on
// first use; function-local statics are initialised once even when several threads arrive
// together.
class SlotIndex
{
public:
    SlotIndex()
    {
        // The fill has to come first: the array starts out zeroed, and zero is the valid slot
        // kName rather than an empty entry.
        mEntries.fill(kSlotCount);
        for (size_t i = 0; i < kSlotCount; ++i)
        {
            size_t at = Hash(kSlotNames[i]);
            // On a collision the next entry is tried, wrapping from 255 to 0. Find walks in the
            // same way, so both loops must step alike.
            while (mEntries[at] != kSlotCount)
                at = (at + 1) & kMask;
            mEntries[at] = static_cast<Slot>(i);
        }
    }

    // kSlotCount for a name the element does not know.
    Slot Find(std::string_view inName) const
    {
        // Hash reads the first, middle and last characters, so an empty name must be turned away
        // before it.
        if (inName.empty())
            return kSlotCount;
        // The loop has no end condition of its own. It stops because the table is far from full,
        // so a probe reaches either the name or an empty entry.
        for (size_t at = Hash(inName);; at = (at + 1) & kMask)
        {
            const Slot slot = mEntries[at];
            // The empty mark must be tested first, since kSlotNames has no element at kSlotCount.
            if (slot == kSlotCount || kSlotNames[slot] == inName)
                return slot;
        }
    }

private:
    // Over three times the names, so that probes stay short and an empty entry is always met.
    static constexpr size_t kTableSize = 256;
    // Works as a cheap modulo just because the table size is a power of two; with 256 entries the
    // mask is 255.
    static constexpr size_t kMask = kTableSize - 1;
    static_assert(kTableSize >= 3 * kSlotCount);

    // For "unit" the sum is 4 * 31 + 117 * 7 + 105 * 13 + 116 = 2424, and masking with 255 leaves
    // entry 120. The cast to unsigned char keeps bytes above 127 from turning negative where char
    // is signed.
    static size_t Hash(std::string_view inName)
    {
        const auto at = [&](size_t inIndex) { return static_cast<unsigned char>(inName[inIndex]); };
        return (inName.size() * 31u + at(0) * 7u + at(inName.size() / 2) * 13u +
                at(inName.size() - 1)) &
               kMask;
    }

    std::array<Slot, kTableSize> mEntries{};
};

// The index is immutable once built, so the readers share it without a lock.
const SlotIndex& Slots()
{
    static const SlotIndex sIndex;
    return sIndex;
}

// Data blocks of one parameter and of the whole read, bounded so that a size typed by mistake
// cannot exhaust memory.
constexpr int32_t kMaxDataSize = 1 << 20;
// Room of the audio sample path buffer.
constexpr uint64_t kAudioSamplePathSize = 260;

// Gives the rules below constant-time access to the attributes of one element. It stores pointers
// into the parsed document and a reference to the context, so it must not outlive either, and it
// is meant to be used while a single parameter is being read.
class ParamElementReader
{
public:
    ParamElementReader(const Node* inParam, ContentLoader::ParsingContext& ioContext)
        : mParam(inParam), mContext(ioContext)
    {
        const SlotIndex& index = Slots();
        // Attributes with unknown names are passed over without an error. If a name occurs twice,
        // the later one overwrites the earlier.
        for (const Attribute* a = inParam->first_attribute(); a != nullptr; a = a->next_attribute())
        {
            const Slot slot = index.Find(NameOf(a));
            if (slot != kSlotCount)
                mSlots[slot] = a;
        }
    }

    const Attribute* Get(Slot inSlot) const { return mSlots[inSlot]; }
    bool Has(Slot inSlot) const { return mSlots[inSlot] != nullptr; }
    // Meant for attributes known to be present; the callers test Has first, or use View where
    // absence is acceptable.
    std::string Text(Slot inSlot) const { return ValueOf(mSlots[inSlot]); }
    // The value without a copy; empty for an absent attribute.
    std::string_view View(Slot inSlot) const
    {
        const Attribute* attribute = mSlots[inSlot];
        return attribute == nullptr
                   ? std::string_view()
                   : std::string_view(attribute->value(), attribute->value_size());
    }
    bool Bool(Slot inSlot) const { return xml_tools::GetBoolAttribute(mSlots[inSlot], mName); }
    // Unlike Bool, this lets the value refer to the numeric constants of the context. The saving,
    // history, realtime and transfer flags are read this way.
    bool ConstantBool(Slot inSlot) const
    {
        return xml_tools::GetBoolAttribute(mSlots[inSlot], mName,
                                           ExpressionVariables(mContext.mNumericConstants));
    }
    // Expands the block index with the help of the full parameter name, so it gives a meaningful
    // result once ReadName has set mName.
    std::string Indexed(Slot inSlot, int32_t inOffset = 0) const
    {
        return ContentLoader::ExpandBlockIndex(View(inSlot), mName, inOffset);
    }
    double Evaluate(Slot inSlot) const { return mContext.Evaluate(View(inSlot)); }
    std::string What(Slot inSlot) const
    {
        return std::string(mName) + ": attribute " + std::string(kSlotNames[inSlot]);
    }
    // inValue truncated to 32 bits; the error, naming the attribute, is only composed when it
    // is raised.
    int32_t Int32(Slot inSlot, double inValue) const
    {
        // The range is tested after truncation, so 2147483647.9 is still accepted. NaN fails both
        // comparisons and goes on to the call below, together with the numbers that are too large.
        const double truncated = std::trunc(inValue);
        if (truncated >= -2147483648.0 && truncated <= 2147483647.0)
            return static_cast<int32_t>(truncated);
        return TruncateToInt32(inValue, What(inSlot));
    }
    // Sets or clears inBit by the attribute's boolean, when present.
    void BoolBit(Slot inSlot, uint32_t& ioBits, uint32_t inBit, bool inConstant) const
    {
        // An absent attribute leaves the bit alone, which preserves both the descriptor's default
        // and what an earlier rule decided.
        if (!Has(inSlot))
            return;
        const bool value = inConstant ? ConstantBool(inSlot) : Bool(inSlot);
        ioBits = value ? (ioBits | inBit) : (ioBits & ~inBit);
    }

    // Handles one is_mapping_..._param attribute. Its presence already makes mappable_param and
    // mapping_index mandatory, even if its value is false.
    void ReadMappingRoleFlag(Slot inSlot, ParameterDescriptor& ioDescriptor, uint32_t inRole) const
    {
        if (!Has(inSlot))
            return;
        const bool value = Bool(inSlot);
        ioDescriptor.mMappingFlags =
            value ? (ioDescriptor.mMappingFlags | inRole) : (ioDescriptor.mMappingFlags & ~inRole);
        // This relies on ReadMappingSlotParam having set or cleared the is_mapping_param bit
        // beforehand.
        if (value && (ioDescriptor.mMappingFlags & kMappingIsMappingParam) != 0)
            THROW_EXCEPTION("Param " << mName << " can't have is_mapping_param and "
                                     << kSlotNames[inSlot] << " at the same time.");
        if (!Has(kMappableParam))
            ThrowMissingAttribute("mappable_param");
        ioDescriptor.mMappableParam = Indexed(kMappableParam);
        if (!Has(kMappingIndex))
            ThrowMissingAttribute("mapping_index");
        // The block index is expanded in the text first and the result is then evaluated, so the
        // attribute may combine an index with arithmetic.
        ioDescriptor.mMappingIndex =
            Int32(kMappingIndex, mContext.Evaluate(Indexed(kMappingIndex)));
    }

    const Node* mParam;
    // Because this is a reference, the const methods of the reader can still evaluate and charge
    // through the context.
    ContentLoader::ParsingContext& mContext;
    // The descriptor's full name (it outlives the reader and keeps its name once read).
    std::string_view mName;

private:
    // The braces set every pointer to null, and null is what Has takes as "absent".
    std::array<const Attribute*, kSlotCount> mSlots{};
};

// Builds the default bytes of a data parameter in a buffer that starts as zeros, so without
// datainitval the default is datasize zero bytes. inType decides how datainitval is read: one
// repeated float, one repeated byte, or a comma-separated list of bytes.
void ReadDataValue(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                   const std::string& inType)
{
    const std::string_view name = inReader.mName;
    const double sizeValue = inReader.Evaluate(kDataSize);
    const int32_t size = inReader.Int32(kDataSize, sizeValue);
    // Tested before the buffer is allocated; a negative size would turn into a huge one in the
    // cast to size_t.
    if (size < 0 || size > kMaxDataSize)
        THROW_EXCEPTION(name << ": datasize " << size << " invalid, it must be between 0 and "
                             << kMaxDataSize << ".");
    // Data is charged at one item per 64 bytes, rounded down: 1000 bytes count as 15, and fewer
    // than 64 bytes count as nothing.
    inReader.mContext.ChargeItems(static_cast<uint64_t>(size) / 64, name);
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    if (inReader.Has(kDataInitVal))
    {
        const std::string init = inReader.Text(kDataInitVal);
        if (inType == "float")
        {
            // The float is repeated over the whole block, so a datasize of 16 holds four copies
            // and a size of 10 would leave two bytes over.
            if (size % 4 != 0)
                THROW_EXCEPTION(
                    name << ": When using datainitval, the datasize should be a multiple of " << 4);
            const float value = static_cast<float>(LeadingDouble(init));
            // Copied with memcpy because the buffer is an array of bytes, not of floats. The bytes
            // are in the order of the machine that runs this.
            for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
                std::memcpy(bytes.data() + i, &value, sizeof(value));
        }
        else if (inType == "byte")
        {
            const int32_t value = LeadingInt32(init, inReader.What(kDataInitVal));
            // Tested before the cast to uint8_t, which would otherwise silently wrap 256 to 0.
            if (value < 0 || value > 255)
                THROW_EXCEPTION(name << ": byte datainitval must be between 0 and 255.");
            std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(value));
        }
        else if (inType == "bytes")
        {
            const std::vector<std::string> pieces = SplitString(init, ",", false);
            // The counts must match exactly, which also keeps the writes to bytes[i] below within
            // the buffer. A datasize of 3 needs a text such as "1,2,3".
            if (pieces.size() != bytes.size())
                THROW_EXCEPTION(name
                                << ": you need to provide as many values as there are bytes in "
                                   "the data. Expected `"
                                << size << "` but found `" << pieces.size() << "`");
            for (size_t i = 0; i < pieces.size(); ++i)
            {
                const int32_t value = LeadingInt32(pieces[i], inReader.What(kDataInitVal));
                if (value < 0 || value > 255)
                    THROW_EXCEPTION(name << ": bytes datainitval must be between 0 and 255.");
                bytes[i] = static_cast<uint8_t>(value);
            }
        }
        else
            THROW_EXCEPTION(name << ": unknown value `" << inType
                                 << "` for attribute `datainittype`");
    }
    ioDescriptor.mDefaultValue.SetData(bytes.data(), bytes.size());
}

bool HasChildNamed(const Node* inNode, std::string_view inName)
{
    return FirstChild(inNode, inName) != nullptr;
}

// Translates the host-related attributes into mHostFlags. Conflicts are counted first, then the
// attributes are applied in a fixed order in which a later assignment replaces an earlier one.
// Internal parameters end up without host flags.
void ApplyHostFlags(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                    bool inHostVisible)
{
    const std::string_view name = inReader.mName;
    // These five count by being present, whatever their value: bypass="0" next to midicc="1" is
    // already a conflict.
    int count = 0;
    for (Slot slot : {kIsProgramChange, kIsMeterValue, kMidiCC, kBypass, kVstNoFlag})
        count += inReader.Has(slot) ? 1 : 0;
    // An automatable attribute takes part in the conflict just when its text starts with the
    // number 1. So automatable="0" may accompany one of the others, for example ismetervalue.
    if (inReader.Has(kAutomatable))
    {
        const std::string text = inReader.Text(kAutomatable);
        char* end = nullptr;
        const long long leading = std::strtoll(text.c_str(), &end, 10);
        // Comparing end with the start of the text tells "no number at all" apart from a number
        // that was read.
        if (end != text.c_str() && leading == 1)
            ++count;
    }
    if (count > 1)
        THROW_EXCEPTION(
            "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are "
            "exclusive.");
    if (!inHostVisible)
    {
        // A lone automatable="0" does not count and is therefore tolerated on an internal
        // parameter.
        if (count > 0)
            THROW_EXCEPTION("Internal parameter " << name << " can't have vst flags.");
        ioDescriptor.mHostFlags = kHostNoFlag;
        return;
    }
    if (inReader.Has(kVstNoFlag))
    {
        // The attribute exists to switch something on, so a text other than "1" is reported as
        // useless rather than ignored. The same holds for bypass.
        if (inReader.View(kVstNoFlag) != "1")
            THROW_EXCEPTION("Useless parameters vstnoflag");
        ioDescriptor.mHostFlags = kHostNoFlag;
    }
    if (inReader.Has(kBypass))
    {
        if (inReader.View(kBypass) != "1")
            THROW_EXCEPTION("Useless parameters bypass");
        ioDescriptor.mHostFlags = kHostBypass;
    }
    if (inReader.Has(kAutomatable))
    {
        // Here the attribute is evaluated as an expression, while the count above looked at its
        // leading digits.
        const int32_t value =
            inReader.Int32(kAutomatable, inReader.Evaluate(kAutomatable));
        // A non-zero value changes nothing and just earns a notice. Zero makes the parameter
        // read-only, except in Studio One, where the automatable bit is cleared and the remaining
        // flags are kept.
        if (value != 0)
            TLOG("description", eLogNotice, "Useless parameters CanAutomate for param " << name);
        else if (GetDescriptionHostKind() == DescriptionHostKind::kStudioOne)
            ioDescriptor.mHostFlags &= ~static_cast<uint32_t>(kHostAutomatable);
        else
            ioDescriptor.mHostFlags = kHostReadOnly;
    }
    if (inReader.Has(kMidiCC))
    {
        // Looser than vstnoflag and bypass: just the exact text "0" is refused, and other values
        // set the flag. The meter value below follows the same rule.
        if (inReader.View(kMidiCC) == "0")
            THROW_EXCEPTION("Useless parameters IsMidiCCHelper");
        ioDescriptor.mHostFlags = kHostMidiCCHelper;
    }
    if (inReader.Has(kIsMeterValue))
    {
        if (inReader.View(kIsMeterValue) == "0")
            THROW_EXCEPTION("Useless parameters metervalue");
        ioDescriptor.SetMeterValue();
    }
    // A false value is accepted here and leaves the flags as they are, although the attribute
    // still counted as one of the exclusive ones.
    if (inReader.Has(kIsProgramChange) && inReader.Bool(kIsProgramChange))
        ioDescriptor.mHostFlags = kHostProgramChange;
}
// The element's own name, a view into the document.
std::string_view ReadName(ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                          const ContentLoader::SectionScope& inScope)
{
    if (!inReader.Has(kName))
        ThrowMissingAttribute("name");
    // This view points into the document, not into the descriptor, so it stays valid when the name
    // is composed below and can be returned for the display name.
    const std::string_view ownName = inReader.View(kName);
    // If either part is empty the other one is the whole name, with no underscore added.
    if (inScope.mNamePrefix.empty() || ownName.empty())
        ioDescriptor.mName = inScope.mNamePrefix.empty() ? ownName : inScope.mNamePrefix;
    else
    {
        std::string& name = ioDescriptor.mName;
        name.reserve(inScope.mNamePrefix.size() + 1 + ownName.size());
        name = inScope.mNamePrefix;
        // With the prefix "Osc1" and the own name "Volume", the result is "Osc1_Volume" if the
        // scope asks for an underscore and "Osc1Volume" if not.
        if (inScope.mUnderscore)
            name += '_';
        name += ownName;
    }
    // The view refers to the storage of ioDescriptor.mName, so it is set after the name is
    // complete. Changing mName or moving the descriptor while the reader is in use would leave it
    // dangling.
    inReader.mName = ioDescriptor.mName;
    return ownName;
}

// Without a display_name the element's own name is used, not the prefixed one, since the scope's
// display prefix is added separately.
void ReadDisplayNames(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                      const ContentLoader::SectionScope& inScope, std::string_view inOwnName)
{
    if (inReader.Has(kDisplayName))
        ioDescriptor.mDisplayName = inReader.Indexed(kDisplayName);
    else
        ioDescriptor.mDisplayName = inOwnName;
    // The parts are joined with a space: the prefix "Osc 1" and the name "Volume" give "Osc 1
    // Volume". The short display name below gets no prefix.
    if (!inScope.mDisplayPrefix.empty())
        ioDescriptor.mDisplayName = ioDescriptor.mDisplayName.empty()
                                        ? inScope.mDisplayPrefix
                                        : inScope.mDisplayPrefix + " " + ioDescriptor.mDisplayName;
    if (inReader.Has(kShortDisplayName))
        ioDescriptor.mShortDisplayName = inReader.Indexed(kShortDisplayName);
}

void ReadGroupsAndDescription(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                              const ContentLoader::SectionScope& inScope)
{
    if (inReader.Has(kParentGroupName))
        ioDescriptor.mParentGroupName = inReader.View(kParentGroupName);
    if (inReader.Has(kGroupName))
        ioDescriptor.mGroupName = inReader.View(kGroupName);
    // An empty attribute is treated like an absent one: in both cases the group of the enclosing
    // scope is used.
    if (ioDescriptor.mParentGroupName.empty())
        ioDescriptor.mParentGroupName = inScope.mGroup;
    if (ioDescriptor.mGroupName.empty())
        ioDescriptor.mGroupName = inScope.mSubgroup;
    if (inReader.Has(kTextDesc))
        ioDescriptor.mTextDesc = inReader.View(kTextDesc);
}

// The attribute takes precedence over the section's default processor. One of the two is required
// even for a parameter that is not transmitted, because this runs before the routing is known.
void ReadProcessor(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                   const std::string& inDefaultProcessor)
{
    std::string_view processor = inDefaultProcessor;
    if (inReader.Has(kProcessorInstance))
        processor = inReader.View(kProcessorInstance);
    else if (processor.empty())
        ThrowMissingAttribute("processor_instance");
    const ProcessorDescriptor& found =
        ProcessorDescriptors::GetInstance()->GetDescriptorByName(processor);
    // An unknown processor is recognised by the empty instance name in the descriptor that the
    // look-up returns.
    if (found.mProcessorInstanceName.empty())
        THROW_EXCEPTION("Processor name not defined " << processor);
    ioDescriptor.mProcessorId = found.mProcessorId;
}

// Decides where the parameter is sent and under which name. The steps narrow mTarget one after the
// other, so their order matters; the value kind, the item lists and the sample rules rely on the
// result afterwards.
void ReadRouting(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                 const ContentLoader::SectionScope& inScope)
{
    const std::string& name = ioDescriptor.mName;
    if (inReader.Has(kTransmittedToProcessor) && !inReader.Bool(kTransmittedToProcessor))
        ioDescriptor.mTarget = kTargetNotTransmitted;
    else
    {
        // Without a processor_paramname the processor sees the full name, including the section
        // prefix.
        if (!inReader.Has(kProcessorParamName))
            ioDescriptor.mProcessorParamName = name;
        else
        {
            const std::string p = inReader.Text(kProcessorParamName);
            // Puts a prefix in front of the processor name in the way ReadName does it: "osc" and
            // "vol" give "osc_vol" with an underscore, and an empty name gives the prefix alone.
            const auto join = [&](const std::string& inPrefix)
            {
                if (p.empty())
                    return inPrefix;
                return inPrefix + (inScope.mUnderscore ? "_" : "") + p;
            };
            // The scope's processor prefix comes first, then its ordinary name prefix unless
            // mNoPrefix forbids it, and otherwise the name is used as written.
            if (!inScope.mProcessorNamePrefix.empty())
                ioDescriptor.mProcessorParamName = join(inScope.mProcessorNamePrefix);
            else if (!inScope.mNoPrefix && !inScope.mNamePrefix.empty())
                ioDescriptor.mProcessorParamName = join(inScope.mNamePrefix);
            else
                ioDescriptor.mProcessorParamName = p;
        }
        if (inReader.Has(kUpdatePresetChangeFromEngine))
            ioDescriptor.mUpdatePresetChangeFromEngine =
                inReader.Bool(kUpdatePresetChangeFromEngine);
    }
    if (inReader.Has(kPreprocessor))
    {
        // The attribute is refused on an untransmitted parameter by its mere presence, so
        // preprocessor="0" fails there as well.
        if (ioDescriptor.mTarget == kTargetNotTransmitted)
            THROW_EXCEPTION(
                name << ": `preprocessor` param MUST have transmittedtoprocessor=\"1\"");
        if (inReader.Bool(kPreprocessor))
            ioDescriptor.mTarget = kTargetPreProcessor;
    }
    if (inReader.Has(kSharedByPreAndProcessor))
    {
        if (ioDescriptor.mTarget == kTargetNotTransmitted)
            THROW_EXCEPTION(
                name
                << ": `shared_by_pre_and_processor` param MUST have transmittedtoprocessor=\"1\"");
        if (inReader.Bool(kSharedByPreAndProcessor))
        {
            // This conflict can be seen because the preprocessor attribute was handled just before
            // and has already changed the target.
            if (ioDescriptor.mTarget == kTargetPreProcessor)
                THROW_EXCEPTION(name
                                << ": `shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` "
                                   "are exclusive");
            ioDescriptor.mTarget = kTargetSharedPreAndProcessor;
        }
    }
    if (inReader.Has(kSendToPreproDuringTransition))
    {
        // Judges the target that results from the two blocks above, not the attributes themselves.
        if (ioDescriptor.mTarget != kTargetPreProcessor &&
            ioDescriptor.mTarget != kTargetSharedPreAndProcessor)
            THROW_EXCEPTION(name << ": `send_to_prepro_during_transition=\"1\"` requires to have "
                                    "`preprocessor=\"1\"` or `shared_by_pre_and_processor=\"1\"`");
        ioDescriptor.mSendToPreproDuringTransition = true;
    }
    if (inReader.Has(kTriggerTransition))
    {
        if (ioDescriptor.mTarget == kTargetNotTransmitted)
            THROW_EXCEPTION(
                name
                << ": `trigger_transition=\"1\"` requires to be sent to processor or preprocessor");
        ioDescriptor.mTriggerTransition = true;
    }
}

// Chooses between text, raw data, a discrete list and a plain float, in that order. A "string"
// type wins over datasize, and both keep item children from being read. It needs mTarget from
// ReadRouting.
void ReadValueKind(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                   bool inHostVisible)
{
    const std::string& name = ioDescriptor.mName;
    // The type defaults to "float", which matters when there is a datasize; a parameter without
    // data, items or a string type stays an ordinary float.
    const std::string type = inReader.Has(kDataInitType) ? inReader.Text(kDataInitType) : "float";
    bool dataValue = false;
    if (type == "string")
    {
        if (inHostVisible)
            THROW_EXCEPTION("Param Data not allowed in vst params " << name);
        const std::string init =
            inReader.Has(kDataInitVal) ? inReader.Text(kDataInitVal) : std::string();
        // The size is the length of the text, so no terminating zero is passed on.
        ioDescriptor.mDefaultValue.SetData(init.data(), init.size());
        dataValue = true;
    }
    else if (inReader.Has(kDataSize))
    {
        if (inHostVisible)
            THROW_EXCEPTION("Param Data not allowed in vst params " << name);
        ReadDataValue(inReader, ioDescriptor, type);
        // Direct "item" or "item_list" children are what make the parameter discrete; the
        // conditions between them are resolved later, inside ReadItemList.
        dataValue = true;
    }
    else if (HasChildNamed(inReader.mParam, "item") || HasChildNamed(inReader.mParam, "item_list"))
        ContentLoader::ReadItemList(inReader.mParam, inReader.mContext, ioDescriptor);
    // The attribute has an effect on string and datasize parameters alone. On a float or discrete
    // parameter it is not looked at.
    if (dataValue && inReader.Has(kVariableSize) && inReader.Bool(kVariableSize))
    {
        if (ioDescriptor.mTarget != kTargetNotTransmitted)
            THROW_EXCEPTION(name << ": variablesize param MUST have transmittedtoprocessor=\"0\"");
        ioDescriptor.mFlags |= kParamVariableSize;
    }
}

void ReadSingleId(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    // This is the one caller that expands the block index with an offset of -1; the others leave
    // it at 0. The expanded text must then be a plain integer, as it is not evaluated as an
    // expression.
    if (inReader.Has(kSingleId))
        ioDescriptor.mSingleId = StrictInt32(inReader.Indexed(kSingleId, -1));
}

// Settles the midi-assignable bit. For host-visible parameters, or internal ones in a section that
// allows it, the attribute decides; without it the descriptor's initial bit is kept or cleared
// according to inMidiAssignableByDefault.
void ReadMidi(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
              bool inHostVisible, bool inAllowAssignableInternal, bool inMidiAssignableByDefault)
{
    const std::string& name = ioDescriptor.mName;
    if (inHostVisible || inAllowAssignableInternal)
    {
        if (inReader.Has(kMidiAssignable))
            inReader.BoolBit(kMidiAssignable, ioDescriptor.mFlags, kParamMidiAssignable, false);
        else if (!inMidiAssignableByDefault)
            ioDescriptor.mFlags &= ~kParamMidiAssignable;
    }
    else
    {
        // On an internal parameter the presence of the attribute is the error, so
        // midiassignable="0" is refused too.
        if (inReader.Has(kMidiAssignable))
            THROW_EXCEPTION("An internal parameter cannot be midiassignable : " << name);
        ioDescriptor.mFlags &= ~kParamMidiAssignable;
    }
    if (inReader.Has(kMidiPrefixName))
        ioDescriptor.mMidiPrefixName = inReader.Text(kMidiPrefixName);
}

// Reads the side of macro mapping that can be a target. The accompanying attributes are looked at
// just when "mappable" is present, and mapping_param is then mandatory even if mappable is false.
void ReadMacroMappingSource(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    if (inReader.Has(kMappable))
    {
        inReader.BoolBit(kMappable, ioDescriptor.mMappingFlags, kMappingMappable, false);
        if (!inReader.Has(kMappingParam))
            ThrowMissingAttribute("mapping_param");
        ioDescriptor.mMappingParam = inReader.Indexed(kMappingParam);
        if (inReader.Has(kNbMapping))
            ioDescriptor.mNbMapping =
                TruncateToCount(inReader.Evaluate(kNbMapping), ContentLoader::kMaxSectionParameters,
                                inReader.What(kNbMapping));
        if (inReader.Has(kMappedSlot))
            ioDescriptor.mMappedSlot = StrictInt32(inReader.Indexed(kMappedSlot));
        // Assignable is the default for an element with "mappable"; map_assignable serves to
        // switch it off.
        if (inReader.Has(kMapAssignable))
            inReader.BoolBit(kMapAssignable, ioDescriptor.mMappingFlags, kMappingAssignable, false);
        else
            ioDescriptor.mMappingFlags |= kMappingAssignable;
    }
}

// Must run before ReadMappingRoles, whose conflict check looks at the bit set or cleared here. As
// with the roles, mappable_param is mandatory as soon as the attribute is present.
void ReadMappingSlotParam(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    if (inReader.Has(kIsMappingParam))
    {
        if (inReader.Bool(kIsMappingParam))
            ioDescriptor.SetMappingFlag(kMappingIsMappingParam);
        else
            ioDescriptor.mMappingFlags &= ~static_cast<uint32_t>(kMappingIsMappingParam);
        if (!inReader.Has(kMappableParam))
            ThrowMissingAttribute("mappable_param");
        ioDescriptor.mMappableParam = inReader.Indexed(kMappableParam);
    }
}

// One element may carry several of these roles. They all read the same mappable_param and
// mapping_index, so repeated calls store the same values again.
void ReadMappingRoles(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    inReader.ReadMappingRoleFlag(kIsMappingAmountParam, ioDescriptor, kMappingIsAmountParam);
    inReader.ReadMappingRoleFlag(kIsMappingAmountEnvParam, ioDescriptor, kMappingIsAmountEnvParam);
    inReader.ReadMappingRoleFlag(kIsMappingBaseValueParam, ioDescriptor, kMappingIsBaseValueParam);
    inReader.ReadMappingRoleFlag(kIsMappingTotalValueParam, ioDescriptor,
                                 kMappingIsTotalValueParam);
    inReader.ReadMappingRoleFlag(kIsMappingMinValueParam, ioDescriptor, kMappingIsMinValueParam);
    inReader.ReadMappingRoleFlag(kIsMappingMaxValueParam, ioDescriptor, kMappingIsMaxValueParam);
}

// Runs after the mapping roles, whose bits it checks, and after ReadValueKind, which decides
// whether the default is a float or data. A macro name is text and therefore needs a data
// parameter.
void ReadMacroName(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    const std::string& name = ioDescriptor.mName;
    if (inReader.Has(kIsMacroNameParam))
    {
        inReader.BoolBit(kIsMacroNameParam, ioDescriptor.mMappingFlags, kMappingIsMacroNameParam,
                         false);
        if ((ioDescriptor.mMappingFlags & kMappingIsMacroNameParam) != 0 &&
            (ioDescriptor.mMappingFlags & (kMappingIsMappingParam | kMappingIsAmountParam)) != 0)
            THROW_EXCEPTION("Param " << name
                                     << " can't have is_macro_name_param and is_mapping_param or "
                                        "is_mapping_amount_param at the same time.");
        if (ioDescriptor.mDefaultValue.IsFloat())
            THROW_EXCEPTION("Parameter with is_macro_name_param must be a data parameter. "
                            "(requires attribute datasize)");
    }
}

// Passes the mapping slots on under the element's name. Absent attributes stay null, and that is
// how BuildValueMapping tells what was written.
void ReadValueMapping(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    ContentLoader::MappingAttributes mapping;
    mapping.mElementName = std::string(NameOf(inReader.mParam));
    mapping.mMapping = inReader.Get(kMapping);
    mapping.mMin = inReader.Get(kMappingMin);
    mapping.mMax = inReader.Get(kMappingMax);
    mapping.mPrecision = inReader.Get(kMappingPrecision);
    mapping.mPrecisionFinetune = inReader.Get(kMappingPrecisionFinetune);
    mapping.mFlipped = inReader.Get(kMappingFlipped);
    mapping.mTable = inReader.Get(kMappingTable);
    ContentLoader::ReadValueMappings(inReader.mParam, mapping, ioDescriptor, inReader.mContext);
}

// Reads an explicit default, which replaces the one from default_item. Without one of the three
// attributes both the default and the reset value stay as they are.
void ReadDefaultValue(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    const std::string& name = ioDescriptor.mName;
    const bool norm = inReader.Has(kDefaultValNorm);
    const bool normEval = inReader.Has(kDefaultValNormEval);
    const bool mapped = inReader.Has(kDefaultValMapped);
    if (norm && normEval)
        THROW_EXCEPTION("Param " << name
                                 << ": can't have both defaultvalnorm and defaultvalnormeval.");
    // The second message also covers defaultvalnormeval, so at most one of the three attributes
    // can be present beyond this point.
    if ((norm || normEval) && mapped)
        THROW_EXCEPTION("Param " << name
                                 << ": can't have both defaultvalnorm and defaultvalmapped.");
    if (norm || normEval || mapped)
    {
        float value = 0.f;
        // The two plain forms are read as literal numbers, while defaultvalnormeval is an
        // expression. A mapped default is given in the parameter's own range and converted through
        // mMapping, which is why ReadValueMapping must have run.
        if (norm)
            value = static_cast<float>(LeadingDouble(inReader.Text(kDefaultValNorm)));
        else if (normEval)
            value = static_cast<float>(inReader.Evaluate(kDefaultValNormEval));
        else
            value = ioDescriptor.mMapping.ToNormalized(
                static_cast<float>(LeadingDouble(inReader.Text(kDefaultValMapped))));
        ioDescriptor.mDefaultValue.SetFloat(value);
        ioDescriptor.mResetValue = value;
    }
}

// Runs after ReadDefaultValue, which would otherwise overwrite an explicit resetvalnorm with the
// default.
void ReadReset(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    if (inReader.Has(kResetable))
        ioDescriptor.mResetable = inReader.Bool(kResetable);
    if (inReader.Has(kResetValNorm))
        ioDescriptor.mResetValue = static_cast<float>(LeadingDouble(inReader.Text(kResetValNorm)));
}

void ReadUnit(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    if (inReader.Has(kUnit))
    {
        ioDescriptor.mUnit = inReader.Text(kUnit);
        // "noUnit" is a spelled-out way of having none and is stored as an empty text.
        if (ioDescriptor.mUnit == "noUnit")
            ioDescriptor.mUnit.clear();
    }
}

// Goes from the broad attributes to the narrow ones, so a specific attribute has the last word.
// With savedinpreffile="1" and savedinstate="1" the preset bit stays cleared, but the state bit is
// set again.
void ReadSavingFlags(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    if (inReader.Has(kSavedInPrefFile))
    {
        if (inReader.ConstantBool(kSavedInPrefFile))
        {
            ioDescriptor.mFlags |= kParamSavedInPrefFile | kParamNotSetModified;
            // Storing in the preference file takes the parameter out of state and preset. A false
            // value clears just its own bit and does not bring these back.
            ioDescriptor.mFlags &= ~(kParamSavedInState | kParamSavedInPreset);
        }
        else
            ioDescriptor.mFlags &= ~kParamSavedInPrefFile;
    }
    // Handled after savedinpreffile, so notsetmodified="0" can take back the bit that the block
    // above has set.
    if (inReader.Has(kNotSetModified))
    {
        if (inReader.ConstantBool(kNotSetModified))
        {
            ioDescriptor.mFlags |= kParamNotSetModified;
            ioDescriptor.mFlags &= ~(kParamSavedInState | kParamSavedInPreset);
        }
        else
            ioDescriptor.mFlags &= ~kParamNotSetModified;
    }
    inReader.BoolBit(kSavedInState, ioDescriptor.mFlags, kParamSavedInState, true);
    inReader.BoolBit(kSavedInPreset, ioDescriptor.mFlags, kParamSavedInPreset, true);
    inReader.BoolBit(kSavedInPresetIfUserChangeMacro, ioDescriptor.mFlags,
                     kParamSavedInPresetIfUserChangeMacro, true);
    inReader.BoolBit(kHistoryIgnoreFromUI, ioDescriptor.mFlags, kParamHistoryIgnoreFromUI, true);
    inReader.BoolBit(kHistoryIgnoreFromProcessor, ioDescriptor.mFlags,
                     kParamHistoryIgnoreFromProcessor, true);
}

// The ignoreonload bit written here is checked by ReadOptimisedSavingAndLoading, so this has to
// come first.
void ReadLoadingAndEngineFlags(const ParamElementReader& inReader,
                               ParameterDescriptor& ioDescriptor)
{
    inReader.BoolBit(kIgnoreOnLoad, ioDescriptor.mFlags, kParamIgnoreOnLoad, false);
    inReader.BoolBit(kResetOnLoad, ioDescriptor.mFlags, kParamResetOnLoad, false);
    if (inReader.Has(kEngineListener))
        ioDescriptor.mEngineListener = inReader.Bool(kEngineListener);
    if (inReader.Has(kCanLoseMessage))
        ioDescriptor.mCanLoseMessageFromProcessor = inReader.Bool(kCanLoseMessage);
}

// optimizesaveload is a shorthand that sets or clears both bits at once and therefore excludes the
// two single attributes, whatever their values.
void ReadOptimisedSavingAndLoading(const ParamElementReader& inReader,
                                   ParameterDescriptor& ioDescriptor)
{
    const std::string& name = ioDescriptor.mName;
    // Called wherever loading is to be optimised. It tests the final bit rather than the
    // attribute, so ignoreonload="0" does no harm.
    const auto refuseIgnoreOnLoad = [&]()
    {
        if ((ioDescriptor.mFlags & kParamIgnoreOnLoad) != 0)
            THROW_EXCEPTION(name << ": Can't have optimizeload and ignoreonload on a parameter.");
    };
    if (inReader.Has(kOptimizeSaveLoad))
    {
        if (inReader.Has(kOptimizeSave))
            THROW_EXCEPTION(name << ": Can't have optimizesave if optimizesaveload is present.");
        if (inReader.Has(kOptimizeLoad))
            THROW_EXCEPTION(name << ": Can't have optimizeload if optimizesaveload is present.");
        refuseIgnoreOnLoad();
        inReader.BoolBit(kOptimizeSaveLoad, ioDescriptor.mFlags,
                         kParamOptimizeSave | kParamOptimizeLoad, false);
    }
    else
    {
        inReader.BoolBit(kOptimizeSave, ioDescriptor.mFlags, kParamOptimizeSave, false);
        if (inReader.Has(kOptimizeLoad))
        {
            refuseIgnoreOnLoad();
            inReader.BoolBit(kOptimizeLoad, ioDescriptor.mFlags, kParamOptimizeLoad, false);
        }
    }
}

void ReadStreamAndMono(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    if (inReader.Has(kStream))
    {
        // The presence of the attribute marks the parameter as a stream, and its value is the
        // index, so stream="0" means the stream with index 0.
        ioDescriptor.mIsStream = true;
        ioDescriptor.mStreamIndex = StrictInt32(inReader.Text(kStream));
    }
    inReader.BoolBit(kHideOnMono, ioDescriptor.mFlags, kParamHideOnMono, false);
}

// Runs late because both branches replace whatever default was set before. If both attributes are
// true, the sample object wins and the path branch is not entered.
void ReadSamples(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    const std::string& name = ioDescriptor.mName;
    if (inReader.Has(kIsAudioSampleObject) && inReader.Bool(kIsAudioSampleObject))
    {
        const ISamplesManager::AudioSample sample =
            inReader.Has(kDefaultSamplePath)
                ? ISamplesManager::AudioSample(inReader.Text(kDefaultSamplePath), 0)
                : ISamplesManager::AudioSample("", -1);
        const std::string bytes = SerializeAudioSample(sample);
        // A sample object becomes variable in size without needing a variablesize attribute, since
        // its serialised form depends on the sample.
        ioDescriptor.mFlags |= kParamAudioSampleObject | kParamVariableSize;
        // The same rule as for variablesize: data whose size can change must not be sent to the
        // processor. ReadValueKind cannot have checked it, as the flag is set just now.
        if (ioDescriptor.mTarget != kTargetNotTransmitted)
            THROW_EXCEPTION(name << ": audio sample object param MUST have "
                                    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
        ioDescriptor.mDefaultValue.SetData(bytes.data(), bytes.size());
    }
    else if (inReader.Has(kIsAudioSamplePath) && inReader.Bool(kIsAudioSamplePath))
    {
        if (inReader.Has(kDefaultSamplePath))
            THROW_EXCEPTION(
                name << ": default_sample_path must be on the audio_sample_object, not on "
                        "the audio_sample_path.");
        ioDescriptor.mFlags |= kParamAudioSamplePath;
        // No initial bytes are given here, just the fixed size of the path buffer.
        ioDescriptor.mDefaultValue.SetData(nullptr, kAudioSamplePathSize);
    }
}

void ReadRpnAndTransfer(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor)
{
    if (inReader.Has(kRpnScaleFactor))
    {
        const float factor = static_cast<float>(LeadingDouble(inReader.Text(kRpnScaleFactor)));
        // Zero is ignored, so the factor the descriptor started with stays in place.
        if (factor != 0.f)
            ioDescriptor.mRpnScaleFactor = factor;
    }
    // These two flags accept numeric constants, like the saving flags.
    inReader.BoolBit(kRealtimeMidi, ioDescriptor.mFlags, kParamRealtimeMidi, true);
    inReader.BoolBit(kTransferTargetAttribute, ioDescriptor.mFlags, kParamTransferTarget, true);
}
} // namespace

// Reads one element into one descriptor by running the rules in a fixed order; an exception in one
// of them abandons the whole parameter. Several rules depend on what earlier ones have stored, so
// a new rule belongs after those it reads from and before those that read its result.
ParameterDescriptor ContentLoader::ReadParam(const Node* inParam, ParsingContext& ioContext,
                                             bool inHostVisible, const SectionScope& inScope,
                                             const std::string& inDefaultProcessor,
                                             bool inAllowAssignableInternal,
                                             bool inMidiAssignableByDefault)
{
    // Stays in place while the reader is at work, because the reader's mName is a view of this
    // object's name.
    ParameterDescriptor d;
    ParamElementReader r(inParam, ioContext);

    const std::string_view ownName = ReadName(r, d, inScope);
    ReadDisplayNames(r, d, inScope, ownName);
    ReadGroupsAndDescription(r, d, inScope);
    ReadProcessor(r, d, inDefaultProcessor);
    // Routing comes before the value kind, which needs mTarget to decide whether item values are
    // required and whether a variable size is allowed.
    ReadRouting(r, d, inScope);
    ReadValueKind(r, d, inHostVisible);
    ReadSingleId(r, d);
    ReadMidi(r, d, inHostVisible, inAllowAssignableInternal, inMidiAssignableByDefault);
    ReadMacroMappingSource(r, d);
    ReadMappingSlotParam(r, d);
    ReadMappingRoles(r, d);
    ReadMacroName(r, d);
    // The mapping must be ready before the next call, which uses it to normalise defaultvalmapped.
    ReadValueMapping(r, d);
    ReadDefaultValue(r, d);
    ReadReset(r, d);
    ApplyHostFlags(r, d, inHostVisible);
    ReadUnit(r, d);
    ReadSavingFlags(r, d);
    ReadLoadingAndEngineFlags(r, d);
    ReadOptimisedSavingAndLoading(r, d);
    ReadStreamAndMono(r, d);
    // After ReadValueKind and ReadDefaultValue, so that the sample data is the default that
    // remains.
    ReadSamples(r, d);
    ReadRpnAndTransfer(r, d);
    return d;
}
} // namespace Talvesk::WrapperLib
