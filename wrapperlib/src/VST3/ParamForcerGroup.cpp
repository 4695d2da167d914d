/*
 * Collects the identifiers of a parameter group by walking the "multiple_params" children and
 * resolving each "param" name through the given resolver.
 */
#include "wrapperlib/src/VST3/ParamForcerGroup.h"

#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/actions/ActionReading.h"

namespace Talvesk::WrapperLib
{
std::vector<uint32_t> ReadParamGroup(const rapidxml::xml_node<char>& inNode,
                                     const ParamIdResolver& inResolver,
                                     JuceTalveskLib::BasicShared* inShared)
{
    std::vector<uint32_t> ids;
    // Declared outside the call so that it lives as long as the iteration that may use it.
    JuceTalveskLib::BasicShared fallback;
    JuceTalveskLib::IterateChildNodes(
        &inNode, ActionReading::SharedOrEmpty(inShared, fallback), "multiple_params",
        [&](rapidxml::xml_node<char>& inChild)
        {
            const std::string name = ActionReading::RequiredText(&inChild, "param", inShared);
            const uint32_t id = inResolver(name);
            // Throwing here drops the identifiers gathered so far, so a caller gets the complete
            // list or none. A name listed twice gives its identifier twice.
            if (id == kUnknownParamId)
                THROW_EXCEPTION("ParamForcer: unknown param " << name);
            ids.push_back(id);
        },
        JuceTalveskLib::kActionFileIterateFlags);
    return ids;
}
} // namespace Talvesk::WrapperLib
