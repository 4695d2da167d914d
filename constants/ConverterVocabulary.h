#pragma once
// GUI-description names of the discrete converters, the linked parameter dispatcher, the
// parameter copier, the exclusive combobox value and the linked view.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Talvesk::ConverterVocabulary
{
// DiscreteSignalConverter
extern const std::string_view kTypeAttributeName;
extern const std::string_view kChildName;
extern const std::string_view kIgnoreAttributeName;
extern const std::string_view kConvertSlotName;     // (int)
extern const std::string_view kConvertVoidSlotName; // ()
extern const std::string_view kChangeChildValueSlotName;
extern const std::string_view kSetDisabledSlotName; // (int)
// DiscreteConstantConverter
extern const std::string_view kConstantAttributeName;
// DiscreteParamConverter
extern const std::string_view kSetParamValueSlotName;         // (int)
extern const std::string_view kConvertAndSignalParamSlotName; // ()
// UIBuilder
extern const std::string_view kSignalOnParamChangedAttributeName;
// LinkedComponentParamDispatcher
extern const std::string_view kUpdateModeAttributeName;
extern const std::string_view kParamPrefixAttributeName;
extern const std::string_view kParamSuffixAttributeName;
extern const std::string_view kParamsCountAttributeName;
extern const std::string_view kAbsoluteLinkAttributeName;
extern const std::string_view kKeepDiffAttributeName;
extern const std::string_view kLcpdUpdateparamSignalName;                    // (int, float)
extern const std::string_view kLinkedComponentParamDispatcherStatusSlotName; // (int, int)
extern const std::string_view kLcpdParamChangedSlotName;                     // (int, float)
// ParamCopier
extern const std::string_view kSelectorsCountAttributeName;
extern const std::string_view kJumpAttributeName;
extern const std::string_view kIsDataAttributeName;
extern const std::string_view kResetAttributeName;
extern const std::string_view kPasteInSelectedAttributeName;
extern const std::string_view kNotEmptyAttributeName;
extern const std::string_view kTransactionNameAttributeName;
extern const std::string_view kCopySignalSignalName;       // (int)
extern const std::string_view kPasteSignalSignalName;      // (int)
extern const std::string_view kCopySignalVoidSignalName;   // ()
extern const std::string_view kPasteSignalVoidSignalName;  // ()
extern const std::string_view kCopySlotName;               // ()
extern const std::string_view kCopyAsResetSlotName;        // ()
extern const std::string_view kPasteSlotName;              // ()
extern const std::string_view kPasteFirstSlotName;         // ()
extern const std::string_view kPasteLastSlotName;          // ()
extern const std::string_view kCopyAtIndexSlotName;        // (int)
extern const std::string_view kCopyAtIndexAsResetSlotName; // (int)
extern const std::string_view kPasteAtIndexSlotName;       // (int)
// ExclusiveComboboxValue
extern const std::string_view kNonExclValuesAttributeName;
// ViewLinked
extern const std::string_view kStartAsUnlinkedAttributeName;
extern const std::string_view kLinkAffinityAttributeName;
extern const std::string_view kRstOnUnlinkAttributeName;
extern const std::string_view kIgnoreUpdatesConditionAttributeName;
extern const std::string_view kIsLinkedAlreadySignalName;      // (int)
extern const std::string_view kCheckLinkSlotName;              // (int, int)
extern const std::string_view kToggleLinkedViewActiveSlotName; // (int)

// Value types of the discrete converters, by type number.
extern const std::string_view kStringName;
extern const std::string_view kColorName;
extern const std::string_view kIntName;
extern const std::string_view kDoubleName;
extern const std::string_view kStringIntName;
extern const std::string_view kIntIntName;
extern const std::string_view kIntIntIntName;
extern const std::string_view kDoubleDoubleName;
extern const std::string_view kGradientName;
// Value attributes of a converter's child nodes.
extern const std::string_view kStringAttributeName;
extern const std::string_view kColorAttributeName;
extern const std::string_view kIntAttributeName;
extern const std::string_view kDoubleAttributeName;
extern const std::string_view kInt1AttributeName;
extern const std::string_view kInt2AttributeName;
extern const std::string_view kInt3AttributeName;
extern const std::string_view kDouble1AttributeName;
extern const std::string_view kDouble2AttributeName;
extern const std::string_view kGradientAttributeName;
// The "changed" signal of each value type, created on first request.
extern const std::string_view kStringChangedSignalName;       // (string)
extern const std::string_view kColorChangedSignalName;        // (string)
extern const std::string_view kIntChangedSignalName;          // (int)
extern const std::string_view kDoubleChangedSignalName;       // (double)
extern const std::string_view kStringIntChangedSignalName;    // (string, int)
extern const std::string_view kIntIntChangedSignalName;       // (int, int)
extern const std::string_view kIntIntIntChangedSignalName;    // (int, int, int)
extern const std::string_view kDoubleDoubleChangedSignalName; // (double, double)
extern const std::string_view kGradientChangedSignalName;     // (string)

struct ConverterValueType
{
    std::string_view mTypeName;
    // The first mValueAttributeCount entries are used.
    std::array<std::string_view, 3> mValueAttributes;
    std::size_t mValueAttributeCount;
    std::string_view mChangedSignal;
    // Only string, color and int register "ChangeChildValue".
    bool mHasChangeChildValueSlot;
};
// Indexed by type number.
extern const std::array<ConverterValueType, 9> kConverterValueTypes;
// Type number of a "type" value, none for a name outside the nine.
std::optional<int32_t> FindConverterValueType(std::string_view inTypeName);
// "update-mode" value that selects updates by signal.
extern const std::string_view kSignalUpdateModeName;
// "link-affinity" values; the position is the affinity.
extern const std::array<std::string_view, 3> kLinkAffinityNames;
} // namespace Talvesk::ConverterVocabulary
