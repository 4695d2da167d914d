/*
 * Declares a parameter listener whose entries are fixed at construction, one of them being applied
 * each time the source changes. Create allocates with new, so the caller receives a raw pointer to
 * an object it has to manage.
 */
#pragma once
// Changes how one parameter presents itself (name, value mapping, unit, default) according to
// the item chosen on a discrete source parameter, optionally resetting it to that default.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class ParamInfoModifier : public IParamAction, public IParamListener
{
public:
    // Stands for one source item, by position. An empty optional leaves that property of the
    // destination as it is.
    struct Entry
    {
        std::string mName;
        bool mResetOnChange = false;
        // Normalized, even when the XML gives a mapped value.
        std::optional<float> mDefault;
        std::optional<MappingTools::ValueMapping> mMapping;
        std::optional<std::string> mUnit;
    };

    static ParamInfoModifier* Create(const rapidxml::xml_node<char>& inNode,
                                     ParamIdResolver inResolver, IActionController* inController,
                                     JuceTalveskLib::BasicShared* inShared);

    ParamInfoModifier(uint32_t inSource, uint32_t inDestination, std::vector<Entry> inEntries,
                      IActionController* inController);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

private:
    std::vector<Entry> mEntries;
    // Not owned; when null, the object does nothing.
    IActionController* mController;
    uint32_t mSource;
    uint32_t mDestination;
};
} // namespace Talvesk::WrapperLib
