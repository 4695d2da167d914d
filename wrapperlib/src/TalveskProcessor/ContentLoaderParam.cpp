// The "param" element: one parameter descriptor per element and block instance. The element's
// attributes are visited once and filed by name into fixed slots (a hash table built once per
// process), so that every rule below reads its slot instead of searching the element again.
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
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

enum Slot : size_t
{
#define KV_SLOT(id, text) k##id,
    KV_PARAM_ATTRIBUTES(KV_SLOT)
#undef KV_SLOT
        kSlotCount
};
static_assert(kSlotCount == 81, "the param element knows 81 attribute names");

constexpr std::array<std::string_view, kSlotCount> kSlotNames = {
#define KV_NAME(id, text) text,
    KV_PARAM_ATTRIBUTES(KV_NAME)
#undef KV_NAME
};
#undef KV_PARAM_ATTRIBUTES

// Built on first use; function-local statics are initialised once even when several threads
// arrive together.
const std::unordered_map<std::string_view, Slot>& SlotTable()
{
    static const std::unordered_map<std::string_view, Slot> sTable = []
    {
        std::unordered_map<std::string_view, Slot> table;
        table.reserve(kSlotCount * 2);
        for (size_t i = 0; i < kSlotCount; ++i)
            table.emplace(kSlotNames[i], static_cast<Slot>(i));
        return table;
    }();
    return sTable;
}

// Data blocks of one parameter and of the whole read, bounded so that a size typed by mistake
// cannot exhaust memory.
constexpr int32_t kMaxDataSize = 1 << 20;
// Room of the audio sample path buffer.
constexpr uint64_t kAudioSamplePathSize = 260;

class ParamElementReader
{
public:
    ParamElementReader(const Node* inParam, ContentLoader::ParsingContext& ioContext)
        : mParam(inParam), mContext(ioContext)
    {
        const auto& table = SlotTable();
        for (const Attribute* a = inParam->first_attribute(); a != nullptr; a = a->next_attribute())
        {
            const auto found = table.find(NameOf(a));
            if (found != table.end())
                mSlots[found->second] = a;
        }
    }

    const Attribute* Get(Slot inSlot) const { return mSlots[inSlot]; }
    bool Has(Slot inSlot) const { return mSlots[inSlot] != nullptr; }
    std::string Text(Slot inSlot) const { return ValueOf(mSlots[inSlot]); }
    bool Bool(Slot inSlot) const { return xml_tools::GetBoolAttribute(mSlots[inSlot], mName); }
    bool ConstantBool(Slot inSlot) const
    {
        return xml_tools::GetBoolAttribute(mSlots[inSlot], mName,
                                           ExpressionVariables(mContext.mNumericConstants));
    }
    std::string Indexed(Slot inSlot, int32_t inOffset = 0) const
    {
        return ContentLoader::ExpandBlockIndex(Text(inSlot), mName, inOffset);
    }
    double Evaluate(Slot inSlot) const { return mContext.Evaluate(Text(inSlot)); }
    std::string What(Slot inSlot) const
    {
        return mName + ": attribute " + std::string(kSlotNames[inSlot]);
    }
    // Sets or clears inBit by the attribute's boolean, when present.
    void BoolBit(Slot inSlot, uint32_t& ioBits, uint32_t inBit, bool inConstant) const
    {
        if (!Has(inSlot))
            return;
        const bool value = inConstant ? ConstantBool(inSlot) : Bool(inSlot);
        ioBits = value ? (ioBits | inBit) : (ioBits & ~inBit);
    }

    void ReadMappingRoleFlag(Slot inSlot, ParameterDescriptor& ioDescriptor, uint32_t inRole) const
    {
        if (!Has(inSlot))
            return;
        const bool value = Bool(inSlot);
        ioDescriptor.mMappingFlags =
            value ? (ioDescriptor.mMappingFlags | inRole) : (ioDescriptor.mMappingFlags & ~inRole);
        if (value && (ioDescriptor.mMappingFlags & kMappingIsMappingParam) != 0)
            THROW_EXCEPTION("Param " << mName << " can't have is_mapping_param and "
                                     << kSlotNames[inSlot] << " at the same time.");
        if (!Has(kMappableParam))
            ThrowMissingAttribute("mappable_param");
        ioDescriptor.mMappableParam = Indexed(kMappableParam);
        if (!Has(kMappingIndex))
            ThrowMissingAttribute("mapping_index");
        ioDescriptor.mMappingIndex =
            TruncateToInt32(mContext.Evaluate(Indexed(kMappingIndex)), What(kMappingIndex));
    }

    const Node* mParam;
    ContentLoader::ParsingContext& mContext;
    std::string mName;

private:
    std::array<const Attribute*, kSlotCount> mSlots{};
};

void ReadDataValue(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                   const std::string& inType)
{
    const std::string& name = inReader.mName;
    const double sizeValue = inReader.Evaluate(kDataSize);
    const int32_t size = TruncateToInt32(sizeValue, inReader.What(kDataSize));
    if (size < 0 || size > kMaxDataSize)
        THROW_EXCEPTION(name << ": datasize " << size << " invalid, it must be between 0 and "
                             << kMaxDataSize << ".");
    inReader.mContext.ChargeItems(static_cast<uint64_t>(size) / 64, name);
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    if (inReader.Has(kDataInitVal))
    {
        const std::string init = inReader.Text(kDataInitVal);
        if (inType == "float")
        {
            if (size % 4 != 0)
                THROW_EXCEPTION(
                    name << ": When using datainitval, the datasize should be a multiple of " << 4);
            const float value = static_cast<float>(LeadingDouble(init));
            for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
                std::memcpy(bytes.data() + i, &value, sizeof(value));
        }
        else if (inType == "byte")
        {
            const int32_t value = LeadingInt32(init, inReader.What(kDataInitVal));
            if (value < 0 || value > 255)
                THROW_EXCEPTION(name << ": byte datainitval must be between 0 and 255.");
            std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(value));
        }
        else if (inType == "bytes")
        {
            const std::vector<std::string> pieces = SplitString(init, ",", false);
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

void ApplyHostFlags(const ParamElementReader& inReader, ParameterDescriptor& ioDescriptor,
                    bool inHostVisible)
{
    const std::string& name = inReader.mName;
    int count = 0;
    for (Slot slot : {kIsProgramChange, kIsMeterValue, kMidiCC, kBypass, kVstNoFlag})
        count += inReader.Has(slot) ? 1 : 0;
    if (inReader.Has(kAutomatable))
    {
        const std::string text = inReader.Text(kAutomatable);
        char* end = nullptr;
        const long long leading = std::strtoll(text.c_str(), &end, 10);
        if (end != text.c_str() && leading == 1)
            ++count;
    }
    if (count > 1)
        THROW_EXCEPTION(
            "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are "
            "exclusive.");
    if (!inHostVisible)
    {
        if (count > 0)
            THROW_EXCEPTION("Internal parameter " << name << " can't have vst flags.");
        ioDescriptor.mHostFlags = kHostNoFlag;
        return;
    }
    if (inReader.Has(kVstNoFlag))
    {
        if (inReader.Text(kVstNoFlag) != "1")
            THROW_EXCEPTION("Useless parameters vstnoflag");
        ioDescriptor.mHostFlags = kHostNoFlag;
    }
    if (inReader.Has(kBypass))
    {
        if (inReader.Text(kBypass) != "1")
            THROW_EXCEPTION("Useless parameters bypass");
        ioDescriptor.mHostFlags = kHostBypass;
    }
    if (inReader.Has(kAutomatable))
    {
        const int32_t value =
            TruncateToInt32(inReader.Evaluate(kAutomatable), inReader.What(kAutomatable));
        if (value != 0)
            TLOG("description", eLogNotice, "Useless parameters CanAutomate for param " << name);
        else if (GetDescriptionHostKind() == DescriptionHostKind::kStudioOne)
            ioDescriptor.mHostFlags &= ~static_cast<uint32_t>(kHostAutomatable);
        else
            ioDescriptor.mHostFlags = kHostReadOnly;
    }
    if (inReader.Has(kMidiCC))
    {
        if (inReader.Text(kMidiCC) == "0")
            THROW_EXCEPTION("Useless parameters IsMidiCCHelper");
        ioDescriptor.mHostFlags = kHostMidiCCHelper;
    }
    if (inReader.Has(kIsMeterValue))
    {
        if (inReader.Text(kIsMeterValue) == "0")
            THROW_EXCEPTION("Useless parameters metervalue");
        ioDescriptor.SetMeterValue();
    }
    if (inReader.Has(kIsProgramChange) && inReader.Bool(kIsProgramChange))
        ioDescriptor.mHostFlags = kHostProgramChange;
}
} // namespace

ParameterDescriptor ContentLoader::ReadParam(const Node* inParam, ParsingContext& ioContext,
                                             bool inHostVisible, const SectionScope& inScope,
                                             const std::string& inDefaultProcessor,
                                             bool inAllowAssignableInternal,
                                             bool inMidiAssignableByDefault)
{
    ParameterDescriptor d;
    ParamElementReader r(inParam, ioContext);

    // 3. Name.
    if (!r.Has(kName))
        ThrowMissingAttribute("name");
    const std::string ownName = r.Text(kName);
    if (inScope.mNamePrefix.empty())
        d.mName = ownName;
    else if (ownName.empty())
        d.mName = inScope.mNamePrefix;
    else
        d.mName = inScope.mNamePrefix + (inScope.mUnderscore ? "_" : "") + ownName;
    r.mName = d.mName;
    const std::string& N = d.mName;

    // 4. Display names.
    d.mDisplayName = r.Has(kDisplayName) ? r.Indexed(kDisplayName) : ownName;
    if (!inScope.mDisplayPrefix.empty())
        d.mDisplayName = d.mDisplayName.empty() ? inScope.mDisplayPrefix
                                                : inScope.mDisplayPrefix + " " + d.mDisplayName;
    if (r.Has(kShortDisplayName))
        d.mShortDisplayName = r.Indexed(kShortDisplayName);

    // 5. Groups and description.
    if (r.Has(kParentGroupName))
        d.mParentGroupName = r.Text(kParentGroupName);
    if (r.Has(kGroupName))
        d.mGroupName = r.Text(kGroupName);
    if (d.mParentGroupName.empty())
        d.mParentGroupName = inScope.mGroup;
    if (d.mGroupName.empty())
        d.mGroupName = inScope.mSubgroup;
    if (r.Has(kTextDesc))
        d.mTextDesc = r.Text(kTextDesc);

    // 6. Processor.
    std::string processor = inDefaultProcessor;
    if (r.Has(kProcessorInstance))
        processor = r.Text(kProcessorInstance);
    else if (processor.empty())
        ThrowMissingAttribute("processor_instance");
    const ProcessorDescriptor& found =
        ProcessorDescriptors::GetInstance()->GetDescriptorByName(processor);
    if (found.mProcessorInstanceName.empty())
        THROW_EXCEPTION("Processor name not defined " << processor);
    d.mProcessorId = found.mProcessorId;

    // 7. Routing.
    if (r.Has(kTransmittedToProcessor) && !r.Bool(kTransmittedToProcessor))
        d.mTarget = kTargetNotTransmitted;
    else
    {
        if (!r.Has(kProcessorParamName))
            d.mProcessorParamName = N;
        else
        {
            const std::string p = r.Text(kProcessorParamName);
            const auto join = [&](const std::string& inPrefix)
            {
                if (p.empty())
                    return inPrefix;
                return inPrefix + (inScope.mUnderscore ? "_" : "") + p;
            };
            if (!inScope.mProcessorNamePrefix.empty())
                d.mProcessorParamName = join(inScope.mProcessorNamePrefix);
            else if (!inScope.mNoPrefix && !inScope.mNamePrefix.empty())
                d.mProcessorParamName = join(inScope.mNamePrefix);
            else
                d.mProcessorParamName = p;
        }
        if (r.Has(kUpdatePresetChangeFromEngine))
            d.mUpdatePresetChangeFromEngine = r.Bool(kUpdatePresetChangeFromEngine);
    }
    if (r.Has(kPreprocessor))
    {
        if (d.mTarget == kTargetNotTransmitted)
            THROW_EXCEPTION(N << ": `preprocessor` param MUST have transmittedtoprocessor=\"1\"");
        if (r.Bool(kPreprocessor))
            d.mTarget = kTargetPreProcessor;
    }
    if (r.Has(kSharedByPreAndProcessor))
    {
        if (d.mTarget == kTargetNotTransmitted)
            THROW_EXCEPTION(
                N
                << ": `shared_by_pre_and_processor` param MUST have transmittedtoprocessor=\"1\"");
        if (r.Bool(kSharedByPreAndProcessor))
        {
            if (d.mTarget == kTargetPreProcessor)
                THROW_EXCEPTION(N << ": `shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` "
                                     "are exclusive");
            d.mTarget = kTargetSharedPreAndProcessor;
        }
    }
    if (r.Has(kSendToPreproDuringTransition))
    {
        if (d.mTarget != kTargetPreProcessor && d.mTarget != kTargetSharedPreAndProcessor)
            THROW_EXCEPTION(N << ": `send_to_prepro_during_transition=\"1\"` requires to have "
                                 "`preprocessor=\"1\"` or `shared_by_pre_and_processor=\"1\"`");
        d.mSendToPreproDuringTransition = true;
    }
    if (r.Has(kTriggerTransition))
    {
        if (d.mTarget == kTargetNotTransmitted)
            THROW_EXCEPTION(
                N
                << ": `trigger_transition=\"1\"` requires to be sent to processor or preprocessor");
        d.mTriggerTransition = true;
    }

    // 8. Value kind.
    const std::string type = r.Has(kDataInitType) ? r.Text(kDataInitType) : "float";
    bool dataValue = false;
    if (type == "string")
    {
        if (inHostVisible)
            THROW_EXCEPTION("Param Data not allowed in vst params " << N);
        const std::string init = r.Has(kDataInitVal) ? r.Text(kDataInitVal) : std::string();
        d.mDefaultValue.SetData(init.data(), init.size());
        dataValue = true;
    }
    else if (r.Has(kDataSize))
    {
        if (inHostVisible)
            THROW_EXCEPTION("Param Data not allowed in vst params " << N);
        ReadDataValue(r, d, type);
        dataValue = true;
    }
    else if (HasChildNamed(inParam, "item") || HasChildNamed(inParam, "item_list"))
        ReadItemList(inParam, ioContext, d);
    if (dataValue && r.Has(kVariableSize) && r.Bool(kVariableSize))
    {
        if (d.mTarget != kTargetNotTransmitted)
            THROW_EXCEPTION(N << ": variablesize param MUST have transmittedtoprocessor=\"0\"");
        d.mFlags |= kParamVariableSize;
    }

    // 9. Single id.
    if (r.Has(kSingleId))
        d.mSingleId = StrictInt32(r.Indexed(kSingleId, -1));

    // 10. MIDI.
    if (inHostVisible || inAllowAssignableInternal)
    {
        if (r.Has(kMidiAssignable))
            r.BoolBit(kMidiAssignable, d.mFlags, kParamMidiAssignable, false);
        else if (!inMidiAssignableByDefault)
            d.mFlags &= ~kParamMidiAssignable;
    }
    else
    {
        if (r.Has(kMidiAssignable))
            THROW_EXCEPTION("An internal parameter cannot be midiassignable : " << N);
        d.mFlags &= ~kParamMidiAssignable;
    }
    if (r.Has(kMidiPrefixName))
        d.mMidiPrefixName = r.Text(kMidiPrefixName);

    // 11. Macro mapping source.
    if (r.Has(kMappable))
    {
        r.BoolBit(kMappable, d.mMappingFlags, kMappingMappable, false);
        if (!r.Has(kMappingParam))
            ThrowMissingAttribute("mapping_param");
        d.mMappingParam = r.Indexed(kMappingParam);
        if (r.Has(kNbMapping))
            d.mNbMapping =
                TruncateToCount(r.Evaluate(kNbMapping), kMaxSectionParameters, r.What(kNbMapping));
        if (r.Has(kMappedSlot))
            d.mMappedSlot = StrictInt32(r.Indexed(kMappedSlot));
        if (r.Has(kMapAssignable))
            r.BoolBit(kMapAssignable, d.mMappingFlags, kMappingAssignable, false);
        else
            d.mMappingFlags |= kMappingAssignable;
    }

    // 12. Mapping slot parameter.
    if (r.Has(kIsMappingParam))
    {
        if (r.Bool(kIsMappingParam))
            d.SetMappingFlag(kMappingIsMappingParam);
        else
            d.mMappingFlags &= ~static_cast<uint32_t>(kMappingIsMappingParam);
        if (!r.Has(kMappableParam))
            ThrowMissingAttribute("mappable_param");
        d.mMappableParam = r.Indexed(kMappableParam);
    }

    // 13. Mapping roles.
    r.ReadMappingRoleFlag(kIsMappingAmountParam, d, kMappingIsAmountParam);
    r.ReadMappingRoleFlag(kIsMappingAmountEnvParam, d, kMappingIsAmountEnvParam);
    r.ReadMappingRoleFlag(kIsMappingBaseValueParam, d, kMappingIsBaseValueParam);
    r.ReadMappingRoleFlag(kIsMappingTotalValueParam, d, kMappingIsTotalValueParam);
    r.ReadMappingRoleFlag(kIsMappingMinValueParam, d, kMappingIsMinValueParam);
    r.ReadMappingRoleFlag(kIsMappingMaxValueParam, d, kMappingIsMaxValueParam);

    // 14. Macro name.
    if (r.Has(kIsMacroNameParam))
    {
        r.BoolBit(kIsMacroNameParam, d.mMappingFlags, kMappingIsMacroNameParam, false);
        if ((d.mMappingFlags & kMappingIsMacroNameParam) != 0 &&
            (d.mMappingFlags & (kMappingIsMappingParam | kMappingIsAmountParam)) != 0)
            THROW_EXCEPTION("Param " << N
                                     << " can't have is_macro_name_param and is_mapping_param or "
                                        "is_mapping_amount_param at the same time.");
        if (d.mDefaultValue.IsFloat())
            THROW_EXCEPTION("Parameter with is_macro_name_param must be a data parameter. "
                            "(requires attribute datasize)");
    }

    // 15. Value mapping.
    MappingAttributes mapping;
    mapping.mElementName = std::string(NameOf(inParam));
    mapping.mMapping = r.Get(kMapping);
    mapping.mMin = r.Get(kMappingMin);
    mapping.mMax = r.Get(kMappingMax);
    mapping.mPrecision = r.Get(kMappingPrecision);
    mapping.mPrecisionFinetune = r.Get(kMappingPrecisionFinetune);
    mapping.mFlipped = r.Get(kMappingFlipped);
    mapping.mTable = r.Get(kMappingTable);
    ReadValueMappings(inParam, mapping, d, ioContext);

    // 16. Default value.
    const bool norm = r.Has(kDefaultValNorm);
    const bool normEval = r.Has(kDefaultValNormEval);
    const bool mapped = r.Has(kDefaultValMapped);
    if (norm && normEval)
        THROW_EXCEPTION("Param " << N
                                 << ": can't have both defaultvalnorm and defaultvalnormeval.");
    if ((norm || normEval) && mapped)
        THROW_EXCEPTION("Param " << N << ": can't have both defaultvalnorm and defaultvalmapped.");
    if (norm || normEval || mapped)
    {
        float value = 0.f;
        if (norm)
            value = static_cast<float>(LeadingDouble(r.Text(kDefaultValNorm)));
        else if (normEval)
            value = static_cast<float>(r.Evaluate(kDefaultValNormEval));
        else
            value = d.mMapping.ToNormalized(
                static_cast<float>(LeadingDouble(r.Text(kDefaultValMapped))));
        d.mDefaultValue.SetFloat(value);
        d.mResetValue = value;
    }

    // 17. Reset.
    if (r.Has(kResetable))
        d.mResetable = r.Bool(kResetable);
    if (r.Has(kResetValNorm))
        d.mResetValue = static_cast<float>(LeadingDouble(r.Text(kResetValNorm)));

    // 18. Host flags.
    ApplyHostFlags(r, d, inHostVisible);

    // 19. Unit.
    if (r.Has(kUnit))
    {
        d.mUnit = r.Text(kUnit);
        if (d.mUnit == "noUnit")
            d.mUnit.clear();
    }

    // 20. Saving flags.
    if (r.Has(kSavedInPrefFile))
    {
        if (r.ConstantBool(kSavedInPrefFile))
        {
            d.mFlags |= kParamSavedInPrefFile | kParamNotSetModified;
            d.mFlags &= ~(kParamSavedInState | kParamSavedInPreset);
        }
        else
            d.mFlags &= ~kParamSavedInPrefFile;
    }
    if (r.Has(kNotSetModified))
    {
        if (r.ConstantBool(kNotSetModified))
        {
            d.mFlags |= kParamNotSetModified;
            d.mFlags &= ~(kParamSavedInState | kParamSavedInPreset);
        }
        else
            d.mFlags &= ~kParamNotSetModified;
    }
    r.BoolBit(kSavedInState, d.mFlags, kParamSavedInState, true);
    r.BoolBit(kSavedInPreset, d.mFlags, kParamSavedInPreset, true);
    r.BoolBit(kSavedInPresetIfUserChangeMacro, d.mFlags, kParamSavedInPresetIfUserChangeMacro,
              true);
    r.BoolBit(kHistoryIgnoreFromUI, d.mFlags, kParamHistoryIgnoreFromUI, true);
    r.BoolBit(kHistoryIgnoreFromProcessor, d.mFlags, kParamHistoryIgnoreFromProcessor, true);

    // 21. Loading and engine flags.
    r.BoolBit(kIgnoreOnLoad, d.mFlags, kParamIgnoreOnLoad, false);
    r.BoolBit(kResetOnLoad, d.mFlags, kParamResetOnLoad, false);
    if (r.Has(kEngineListener))
        d.mEngineListener = r.Bool(kEngineListener);
    if (r.Has(kCanLoseMessage))
        d.mCanLoseMessageFromProcessor = r.Bool(kCanLoseMessage);

    // 22. Optimised saving and loading.
    const auto refuseIgnoreOnLoad = [&]()
    {
        if ((d.mFlags & kParamIgnoreOnLoad) != 0)
            THROW_EXCEPTION(N << ": Can't have optimizeload and ignoreonload on a parameter.");
    };
    if (r.Has(kOptimizeSaveLoad))
    {
        if (r.Has(kOptimizeSave))
            THROW_EXCEPTION(N << ": Can't have optimizesave if optimizesaveload is present.");
        if (r.Has(kOptimizeLoad))
            THROW_EXCEPTION(N << ": Can't have optimizeload if optimizesaveload is present.");
        refuseIgnoreOnLoad();
        r.BoolBit(kOptimizeSaveLoad, d.mFlags, kParamOptimizeSave | kParamOptimizeLoad, false);
    }
    else
    {
        r.BoolBit(kOptimizeSave, d.mFlags, kParamOptimizeSave, false);
        if (r.Has(kOptimizeLoad))
        {
            refuseIgnoreOnLoad();
            r.BoolBit(kOptimizeLoad, d.mFlags, kParamOptimizeLoad, false);
        }
    }

    // 23. Stream and mono.
    if (r.Has(kStream))
    {
        d.mIsStream = true;
        d.mStreamIndex = StrictInt32(r.Text(kStream));
    }
    r.BoolBit(kHideOnMono, d.mFlags, kParamHideOnMono, false);

    // 24. Samples.
    if (r.Has(kIsAudioSampleObject) && r.Bool(kIsAudioSampleObject))
    {
        const ISamplesManager::AudioSample sample =
            r.Has(kDefaultSamplePath) ? ISamplesManager::AudioSample(r.Text(kDefaultSamplePath), 0)
                                      : ISamplesManager::AudioSample("", -1);
        const std::string bytes = SerializeAudioSample(sample);
        d.mFlags |= kParamAudioSampleObject | kParamVariableSize;
        if (d.mTarget != kTargetNotTransmitted)
            THROW_EXCEPTION(N << ": audio sample object param MUST have "
                                 "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
        d.mDefaultValue.SetData(bytes.data(), bytes.size());
    }
    else if (r.Has(kIsAudioSamplePath) && r.Bool(kIsAudioSamplePath))
    {
        if (r.Has(kDefaultSamplePath))
            THROW_EXCEPTION(N << ": default_sample_path must be on the audio_sample_object, not on "
                                 "the audio_sample_path.");
        d.mFlags |= kParamAudioSamplePath;
        d.mDefaultValue.SetData(nullptr, kAudioSamplePathSize);
    }

    // 25. RPN and transfer.
    if (r.Has(kRpnScaleFactor))
    {
        const float factor = static_cast<float>(LeadingDouble(r.Text(kRpnScaleFactor)));
        if (factor != 0.f)
            d.mRpnScaleFactor = factor;
    }
    r.BoolBit(kRealtimeMidi, d.mFlags, kParamRealtimeMidi, true);
    r.BoolBit(kTransferTargetAttribute, d.mFlags, kParamTransferTarget, true);
    return d;
}
} // namespace Talvesk::WrapperLib
