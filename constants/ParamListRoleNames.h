#pragma once
// Role-name lists of the function editor, the free piano and velocity rolls and the
// multi-column browser's dispatcher; a role's position is its parameter's index.
#include <array>
#include <string_view>

namespace Talvesk::ParamListRoleNames
{
// Function editor roles 0 to 12; the editor appends kFunctionEditorDataParamNames (role 13).
extern const std::array<std::string_view, 13> kFunctionEditorParamNames;
extern const std::array<std::string_view, 1> kFunctionEditorDataParamNames;
extern const std::array<std::string_view, 6> kFreePianoRollParamNames;
extern const std::array<std::string_view, 3> kFreeVelocityRollParamNames;
extern const std::array<std::string_view, 1> kMCBDispatcherParamNames;
} // namespace Talvesk::ParamListRoleNames
