#pragma once
// The parameters an element binds under "param", ready for a widget that takes them by role.
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib
{
// Throws CException for a malformed parameter attribute (GetParametersAttributes).
DeclarativeUI::ParamRoleDescription ReadRoleParams(DeclarativeUI::WidgetRequest& ioRequest,
                                                   const std::vector<std::string>& inRoleNames);
} // namespace Talvesk::JuceTalveskLib
