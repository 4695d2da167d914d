#pragma once
// The factory of the effect section's screens: one element name per screen; the product's UI
// builder calls it for the elements the generic widget factory does not know.
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;
class SShared;
class UIBuilder;
struct ParametersAttributes;
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace UI = DeclarativeUI;

// The element names the factory creates, in the order it compares them.
const std::vector<std::string>& FXScreenElementNames();

// The screen for the element, null for an element name that is not one of the screens'.
// Throws CException for a wrong description (messages of the screens and the readers).
std::unique_ptr<UI::SmartComponent> CreateFXScreen(const rapidxml::xml_node<char>& inNode,
                                                   const std::string& inName,
                                                   UI::UIBuilder& ioBuilder);
// The same over the build context alone.
std::unique_ptr<UI::SmartComponent> CreateFXScreen(const rapidxml::xml_node<char>& inNode,
                                                   const std::string& inName,
                                                   UI::SShared& ioShared);

// The element's "param" entries bound to the roles: titled entries by their titles, untitled
// ones in role order.
UI::ParamRoleDescription ReadScreenParams(const rapidxml::xml_node<char>& inNode,
                                          const std::string& inName, UI::SShared& ioShared,
                                          const std::vector<std::string>& inRoles);
// The same over entries already read (a screen that also registers their tooltip).
UI::ParamRoleDescription ScreenParamsOf(const UI::ParametersAttributes& inParams,
                                        UI::SShared& ioShared,
                                        const std::vector<std::string>& inRoles);
} // namespace Talvesk::JuceTalveskLib::OrvCommon
