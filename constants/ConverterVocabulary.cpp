#include "constants/ConverterVocabulary.h"

namespace Talvesk::ConverterVocabulary
{
constexpr std::string_view kTypeAttributeName = "type";
constexpr std::string_view kChildName = "child";
constexpr std::string_view kIgnoreAttributeName = "ignore";
constexpr std::string_view kConvertSlotName = "Convert";
constexpr std::string_view kConvertVoidSlotName = "ConvertVoid";
constexpr std::string_view kChangeChildValueSlotName = "ChangeChildValue";
constexpr std::string_view kSetDisabledSlotName = "SetDisabled";
constexpr std::string_view kConstantAttributeName = "constant";
constexpr std::string_view kSetParamValueSlotName = "SetParamValue";
constexpr std::string_view kConvertAndSignalParamSlotName = "ConvertAndSignalParam";
constexpr std::string_view kSignalOnParamChangedAttributeName = "signal_on_param_changed";
constexpr std::string_view kUpdateModeAttributeName = "update-mode";
constexpr std::string_view kParamPrefixAttributeName = "param_prefix";
constexpr std::string_view kParamSuffixAttributeName = "param_suffix";
constexpr std::string_view kParamsCountAttributeName = "params_count";
constexpr std::string_view kAbsoluteLinkAttributeName = "absolute_link";
constexpr std::string_view kKeepDiffAttributeName = "keep_diff";
constexpr std::string_view kLcpdUpdateparamSignalName = "lcpd_updateparam";
constexpr std::string_view kLinkedComponentParamDispatcherStatusSlotName =
    "LinkedComponentParamDispatcherStatus";
constexpr std::string_view kLcpdParamChangedSlotName = "lcpdParamChanged";
constexpr std::string_view kSelectorsCountAttributeName = "selectors_count";
constexpr std::string_view kJumpAttributeName = "jump";
constexpr std::string_view kIsDataAttributeName = "is_data";
constexpr std::string_view kResetAttributeName = "reset";
constexpr std::string_view kPasteInSelectedAttributeName = "paste-in-selected";
constexpr std::string_view kNotEmptyAttributeName = "not-empty";
constexpr std::string_view kTransactionNameAttributeName = "transaction_name";
constexpr std::string_view kCopySignalSignalName = "CopySignal";
constexpr std::string_view kPasteSignalSignalName = "PasteSignal";
constexpr std::string_view kCopySignalVoidSignalName = "CopySignalVoid";
constexpr std::string_view kPasteSignalVoidSignalName = "PasteSignalVoid";
constexpr std::string_view kCopySlotName = "Copy";
constexpr std::string_view kCopyAsResetSlotName = "CopyAsReset";
constexpr std::string_view kPasteSlotName = "Paste";
constexpr std::string_view kPasteFirstSlotName = "PasteFirst";
constexpr std::string_view kPasteLastSlotName = "PasteLast";
constexpr std::string_view kCopyAtIndexSlotName = "CopyAtIndex";
constexpr std::string_view kCopyAtIndexAsResetSlotName = "CopyAtIndexAsReset";
constexpr std::string_view kPasteAtIndexSlotName = "PasteAtIndex";
constexpr std::string_view kNonExclValuesAttributeName = "non-excl-values";
constexpr std::string_view kStartAsUnlinkedAttributeName = "start-as-unlinked";
constexpr std::string_view kLinkAffinityAttributeName = "link-affinity";
constexpr std::string_view kRstOnUnlinkAttributeName = "rst-on-unlink";
constexpr std::string_view kIgnoreUpdatesConditionAttributeName = "ignore-updates-condition";
constexpr std::string_view kIsLinkedAlreadySignalName = "IsLinkedAlready";
constexpr std::string_view kCheckLinkSlotName = "CheckLink";
constexpr std::string_view kToggleLinkedViewActiveSlotName = "ToggleLinkedViewActive";

constexpr std::string_view kStringName = "string";
constexpr std::string_view kColorName = "color";
constexpr std::string_view kIntName = "int";
constexpr std::string_view kDoubleName = "double";
constexpr std::string_view kStringIntName = "string_int";
constexpr std::string_view kIntIntName = "int_int";
constexpr std::string_view kIntIntIntName = "int_int_int";
constexpr std::string_view kDoubleDoubleName = "double_double";
constexpr std::string_view kGradientName = "gradient";
constexpr std::string_view kStringAttributeName = "string";
constexpr std::string_view kColorAttributeName = "color";
constexpr std::string_view kIntAttributeName = "int";
constexpr std::string_view kDoubleAttributeName = "double";
constexpr std::string_view kInt1AttributeName = "int1";
constexpr std::string_view kInt2AttributeName = "int2";
constexpr std::string_view kInt3AttributeName = "int3";
constexpr std::string_view kDouble1AttributeName = "double1";
constexpr std::string_view kDouble2AttributeName = "double2";
constexpr std::string_view kGradientAttributeName = "gradient";
constexpr std::string_view kStringChangedSignalName = "StringChanged";
constexpr std::string_view kColorChangedSignalName = "ColorChanged";
constexpr std::string_view kIntChangedSignalName = "IntChanged";
constexpr std::string_view kDoubleChangedSignalName = "DoubleChanged";
constexpr std::string_view kStringIntChangedSignalName = "StringIntChanged";
constexpr std::string_view kIntIntChangedSignalName = "IntIntChanged";
constexpr std::string_view kIntIntIntChangedSignalName = "IntIntIntChanged";
constexpr std::string_view kDoubleDoubleChangedSignalName = "DoubleDoubleChanged";
constexpr std::string_view kGradientChangedSignalName = "GradientChanged";

constexpr std::array<ConverterValueType, 9> kConverterValueTypes{{
    {kStringName, {kStringAttributeName}, 1, kStringChangedSignalName, true},
    {kColorName, {kColorAttributeName}, 1, kColorChangedSignalName, true},
    {kIntName, {kIntAttributeName}, 1, kIntChangedSignalName, true},
    {kDoubleName, {kDoubleAttributeName}, 1, kDoubleChangedSignalName, false},
    {kStringIntName,
     {kStringAttributeName, kIntAttributeName},
     2,
     kStringIntChangedSignalName,
     false},
    {kIntIntName, {kInt1AttributeName, kInt2AttributeName}, 2, kIntIntChangedSignalName, false},
    {kIntIntIntName,
     {kInt1AttributeName, kInt2AttributeName, kInt3AttributeName},
     3,
     kIntIntIntChangedSignalName,
     false},
    {kDoubleDoubleName,
     {kDouble1AttributeName, kDouble2AttributeName},
     2,
     kDoubleDoubleChangedSignalName,
     false},
    {kGradientName, {kGradientAttributeName}, 1, kGradientChangedSignalName, false},
}};

std::optional<int32_t> FindConverterValueType(std::string_view inTypeName)
{
    for (std::size_t i = 0; i < kConverterValueTypes.size(); ++i)
        if (kConverterValueTypes[i].mTypeName == inTypeName)
            return static_cast<int32_t>(i);
    return std::nullopt;
}
constexpr std::string_view kSignalUpdateModeName = "signal";
constexpr std::array<std::string_view, 3> kLinkAffinityNames{"min", "max", "reset"};
} // namespace Talvesk::ConverterVocabulary
