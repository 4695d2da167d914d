#pragma once
// Element and attribute names of seven actions of the instrument's action description. The
// reader compares an action element's name with the action names; each action's creator reads
// the other names. Names compare whole and with case.
#include <array>
#include <string_view>

namespace Talvesk::ParameterActionKeys
{
// Action element names.
inline constexpr std::string_view kSamplesManagerAction = "samplesmanager";
inline constexpr std::string_view kXmlDataLoaderAction = "xml_data_loader";
inline constexpr std::string_view kPresetParametersLockAction = "preset_parameters_lock";
inline constexpr std::string_view kParamInfoModifierAction = "param_info_modifier";
inline constexpr std::string_view kParamReseterAction = "param_reseter";
inline constexpr std::string_view kParamReseterOnLoadAction = "param_reseter_onload";
inline constexpr std::string_view kParamLinkedAction = "param_linked";

namespace XMLDataLoader
{
inline constexpr std::string_view kSrcAttribute = "src";
inline constexpr std::string_view kDestAttribute = "dest";
// One per value of the source parameter, in value order.
inline constexpr std::string_view kChildNode = "child";
inline constexpr std::string_view kPathAttribute = "path";
} // namespace XMLDataLoader

namespace PresetParametersLock
{
inline constexpr std::string_view kLockAttribute = "lock";
inline constexpr std::string_view kParamNode = "param";
inline constexpr std::string_view kNameAttribute = "name";
} // namespace PresetParametersLock

namespace ParamInfoModifier
{
inline constexpr std::string_view kSrcAttribute = "src";
inline constexpr std::string_view kDestAttribute = "dest";
inline constexpr std::string_view kChildNode = "child";
inline constexpr std::string_view kNameAttribute = "name";
inline constexpr std::string_view kResetOnChangeAttribute = "reset_on_change";
// The destination's default, in its mapped unit or normalised; at most one of the two.
inline constexpr std::array<std::string_view, 2> kDefaultValueAttributes = {"defaultvalmapped",
                                                                            "defaultvalnorm"};
inline constexpr std::string_view kUnitAttribute = "unit";
} // namespace ParamInfoModifier

namespace ParamReseter
{
inline constexpr std::string_view kSrcAttribute = "src";
inline constexpr std::string_view kBypassParamAttribute = "bypass-param";
inline constexpr std::string_view kBypassOnUndoRedoAttribute = "bypass-on-undo-redo";
inline constexpr std::string_view kChildNode = "child";
// Resets that apply whatever the master's value.
inline constexpr std::string_view kAllNode = "all";
inline constexpr std::string_view kParamNode = "param";
inline constexpr std::string_view kNameAttribute = "name";
inline constexpr std::string_view kFirstAttribute = "first";
inline constexpr std::string_view kNbAttribute = "nb";
inline constexpr std::string_view kDefaultValNormAttribute = "defaultvalnorm";
inline constexpr std::string_view kDefaultValMappedAttribute = "defaultvalmapped";
inline constexpr std::string_view kDefaultItemAttribute = "default_item";
inline constexpr std::string_view kDataInitValAttribute = "datainitval";
inline constexpr std::string_view kDataInitTypeAttribute = "datainitype";
} // namespace ParamReseter

namespace ParamReseterOnLoad
{
inline constexpr std::string_view kParamAttribute = "param";
} // namespace ParamReseterOnLoad

namespace ParamLinked
{
inline constexpr std::string_view kSolvarraAttribute = "solvarra";
inline constexpr std::string_view kLinkAttribute = "link";
inline constexpr std::string_view kUnidirectionalAttribute = "unidirectional";
inline constexpr std::string_view kParamNode = "param";
inline constexpr std::string_view kNameAttribute = "name";
inline constexpr std::string_view kReverseAttribute = "reverse";
inline constexpr std::string_view kMasterAttribute = "master";
} // namespace ParamLinked
} // namespace Talvesk::ParameterActionKeys
