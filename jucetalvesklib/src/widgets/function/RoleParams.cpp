/*
 * Turns an element's parameter attributes into the role description that widgets in this folder
 * take in their constructors.
 */
#include "jucetalvesklib/src/widgets/function/RoleParams.h"

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
DeclarativeUI::ParamRoleDescription ReadRoleParams(DeclarativeUI::WidgetRequest& ioRequest,
                                                   const std::vector<std::string>& inRoleNames)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    DeclarativeUI::ParamRoleDescription roles;
    // The names come from the widget and the ids from the element, each in its own order. No count
    // is compared here, so a widget must check for itself that a role is bound.
    roles.mRoleNames = inRoleNames;
    roles.mIds = params.mIds;
    roles.mTitles = params.mTitles;
    roles.mGenerator = params.mGenerator;
    return roles;
}
} // namespace Talvesk::JuceTalveskLib
