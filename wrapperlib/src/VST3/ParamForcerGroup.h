#pragma once
// The parameter group shared by the forcer and the proxy: the "multiple_params" children of an
// element, each naming one parameter in its "param" attribute (constants applied), visited with
// the action files' loops and conditions.
#include <cstdint>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
// The identifiers in document order; an unknown name throws CException
// "ParamForcer: unknown param <name>".
std::vector<uint32_t> ReadParamGroup(const rapidxml::xml_node<char>& inNode,
                                     const ParamIdResolver& inResolver,
                                     JuceTalveskLib::BasicShared* inShared);
} // namespace Talvesk::WrapperLib
