#pragma once
// Names of the wrapper's parameter and macro code: the slot prefix of parameter names, the
// user preference file and its elements, and the parameter selector widget of the macro panel.
#include <string_view>

#include "basictools/catalogue/InstrumentCatalogue.h"

namespace Talvesk::ParameterSelectorKeys
{
// "_Slot", the slot number, "_" and the parameter's name: a parameter of a part of a multi
// preset.
inline constexpr const std::string_view& kSlotPrefix = Talvesk::kSlotPrefix;

// Appended to the folder part of a base path to make a preference file's path. The file's
// root element is "rootnode"; its children are the elements below.
inline constexpr std::string_view kPreferencesFileSuffix = "/tmp/plugin.pref.xml";

namespace Preferences
{
// A parameter preference: a name and a number value or a data block.
inline constexpr std::string_view kParamNode = "param";
// A numeric GUI preference, and a text one.
inline constexpr std::string_view kGuiNode = "gui";
inline constexpr std::string_view kGuiStringNode = "guiStr";
inline constexpr std::string_view kNameAttribute = "name";
inline constexpr std::string_view kValueAttribute = "value";
inline constexpr std::string_view kDataAttribute = "data";
} // namespace Preferences

// The GUI description element that the wrapper's widget factory makes a parameter selector of.
inline constexpr std::string_view kParamSelectorElement = "param-selector";

namespace ParamSelector
{
inline constexpr std::string_view kShowPopupAttribute = "show-popup";
inline constexpr std::string_view kMappingIndexAttribute = "mapping-index";
inline constexpr std::string_view kIndirectionAttribute = "indirection";
inline constexpr std::string_view kShowPrefixAttribute = "show-prefix";
inline constexpr std::string_view kArrowColorAttribute = "arrow-color";

// Signals of one integer, registered in this order, and the slot of no argument.
inline constexpr std::string_view kSetParamDefinedSignal = "SetParamDefined";
inline constexpr std::string_view kSetAssociatedMacroDefinedSignal = "SetAssociatedMacroDefined";
inline constexpr std::string_view kSetNbDiscretizationStepsSignal = "SetNbDiscretizationSteps";
inline constexpr std::string_view kSetBipolarSignal = "SetBipolar";
inline constexpr std::string_view kEnableClickSignal = "EnableClick";
inline constexpr std::string_view kResetSlot = "Reset";
} // namespace ParamSelector
} // namespace Talvesk::ParameterSelectorKeys
